// The Spanish text table: the 68 texts in TextKey order, as constant data.
// Names of the game and its characters stay in Latin letters; the diamond help text keeps
// the website marker that the lookup replaces with the address from the build settings.
#include "localization/text_key.h"

namespace localization {

extern const RawTable kSpaRaw = {
    // 0 GangnamStyle
    "Gangnam Style",
    // 1 HouseDancing
    "Baile house",
    // 2 HipHopDance
    "Baile hip hop",
    // 3 SalsaDancing
    "Baile de salsa",
    // 4 SambaDancing
    "Baile de samba",
    // 5 StyleDancing
    "Baile con estilo",
    // 6 ShareTitle
    "Descarga Tarvosh Game",
    // 7 ShareContent
    "Disfruta jugando a Tarvosh Game en Google Play",
    // 8 play
    "Jugar",
    // 9 getdiamond
    "Conseguir más diamantes",
    // 10 shareGame
    "Compartir juego",
    // 11 gotoWebsite
    "Ir al sitio web",
    // 12 Options
    "Opciones",
    // 13 Exit
    "Salir",
    // 14 WrongcodeMessage
    "Código incorrecto",
    // 15 ShareCode
    "Código de diamantes para Tarvosh Game",
    // 16 gotoLevel
    "Ir al nivel",
    // 17 backtomainmenu
    "Volver al menú",
    // 18 Diamond_txt_info
    "Hay 3 formas de conseguir más monedas:\n"
    "- Mira un vídeo corto\n"
    "- Consigue un código de recompensa de diamantes en nuestro sitio web oficial {website}\n"
    "- Comparte el juego con tus amigos y envía y recibe códigos de diamantes con ellos",
    // 19 Watch_Video
    "Ver vídeo",
    // 20 Givecodeto_friend
    "Dales este código a tus amigos para regalarles diamantes",
    // 21 Share_Code
    "Compartir código",
    // 22 Entercodefroma_friend
    "Para conseguir diamantes, introduce un código de un amigo o de nuestro sitio web",
    // 23 ActivateCodeWebsite
    "Activar un código del sitio web",
    // 24 ActivateCodeFriend
    "Activar un código de un amigo",
    // 25 Language
    "Idioma",
    // 26 Music
    "Música",
    // 27 Sound
    "Sonido",
    // 28 Rate_us
    "Valóranos",
    // 29 Rate_us_txt
    "Por favor, valóranos",
    // 30 continuegame
    "Continuar",
    // 31 restartgame
    "Reiniciar",
    // 32 Back
    "Atrás",
    // 33 txtDiamondHead
    "Para pasar, debes pagarme 1 diamante",
    // 34 Pay
    "Pagar un diamante",
    // 35 txtGetMoreDiamonds
    "Conseguir más diamantes",
    // 36 EndGame
    "Terminar partida",
    // 37 txtWatchVideo
    "Mira un vídeo para conseguir un diamante",
    // 38 Watch
    "Ver",
    // 39 txtpayandcontinue
    "Pagar un diamante y continuar",
    // 40 TryAgain
    "Intentar de nuevo",
    // 41 Wasted
    "El jugador está cayendo",
    // 42 ExitConferm
    "¿Quieres salir?",
    // 43 Ok
    "Aceptar",
    // 44 Cancel
    "Cancelar",
    // 45 txtnointernet
    "¡Comprueba tu conexión a Internet!",
    // 46 Recheckinternet
    "Volver a comprobar Internet",
    // 47 Collected
    "Recogido",
    // 48 PleaseWait
    "Por favor, espera",
    // 49 txtwhyloadingscene
    "¿Por qué estoy viendo esto?\n"
    "Este es un juego completo con muchos datos que hay que cargar.\n"
    "La velocidad de carga depende de tu teléfono.\n"
    "Si necesitas ayuda, contáctanos:",
    // 50 GameOver
    "Fin de la partida",
    // 51 waitforseconds
    "Puede tardar entre 15 y 90 segundos, según tu teléfono",
    // 52 Cave
    "Cueva",
    // 53 Castle
    "Castillo",
    // 54 City
    "Ciudad",
    // 55 Winter
    "Invierno",
    // 56 txtVideoNotReady
    "Inténtalo de nuevo dentro de 30 segundos",
    // 57 TarvoshGame
    "Tarvosh Game",
    // 58 MagicCarpet
    "Alfombra mágica",
    // 59 Genie
    "Genio",
    // 60 Selvara
    "Selvara",
    // 61 GooglePlay_Title
    "Tarvosh Game: Edición completa",
    // 62 GooglePlay_Short_des
    "El juego completo de Tarvosh con Selvara, el Genio y Morduk",
    // 63 GooglePlay_Long_des
    "Vuela en la alfombra mágica con la princesa Selvara. Busca la lámpara mágica dentro de la "
    "Cueva de las Maravillas.\n"
    "Ahora el juego tiene 100 niveles en 4 mapas",
    // 64 Cave_des
    "Cueva de las Maravillas: busca la lámpara mágica, pero ten cuidado, porque dentro de la cueva "
    "hay monstruos asombrosos. Intenta no perder diamantes.",
    // 65 Castle_des
    "El Castillo: recorre el castillo acompañado del Genio, que te ayudará a vencer a tus "
    "enemigos. Reúne el tesoro del castillo.",
    // 66 City_des
    "La Ciudad: vuela en la alfombra mágica con tu princesa, busca monedas y esquiva los "
    "obstáculos. Puedes acelerar la alfombra o detenerla para buscar tesoros.",
    // 67 Winter_des
    "Invierno: ha llegado el invierno y los monstruos gigantes se mueven por todas partes. Intenta "
    "esquivarlos.",
};

}  // namespace localization
