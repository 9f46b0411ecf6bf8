// The Portuguese (Brazilian usage) text table: the 68 texts in TextKey order, as constant data.
// Names of the game and its characters stay in Latin letters; the diamond help text keeps
// the website marker that the lookup replaces with the address from the build settings.
#include "localization/text_key.h"

namespace localization {

extern const RawTable kPorRaw = {
    // 0 GangnamStyle
    "Gangnam Style",
    // 1 HouseDancing
    "Dança House",
    // 2 HipHopDance
    "Dança Hip Hop",
    // 3 SalsaDancing
    "Dança de Salsa",
    // 4 SambaDancing
    "Dança de Samba",
    // 5 StyleDancing
    "Dança com Estilo",
    // 6 ShareTitle
    "Baixe Tarvosh Game",
    // 7 ShareContent
    "Divirta-se jogando Tarvosh Game no Google Play",
    // 8 play
    "Jogar",
    // 9 getdiamond
    "Obter mais diamantes",
    // 10 shareGame
    "Compartilhar jogo",
    // 11 gotoWebsite
    "Ir para o site",
    // 12 Options
    "Opções",
    // 13 Exit
    "Sair",
    // 14 WrongcodeMessage
    "Código incorreto",
    // 15 ShareCode
    "Código de diamantes para Tarvosh Game",
    // 16 gotoLevel
    "Ir para a fase",
    // 17 backtomainmenu
    "Voltar ao menu",
    // 18 Diamond_txt_info
    "Há 3 maneiras de conseguir mais moedas:\n"
    "- Assista a um vídeo curto\n"
    "- Obtenha um código de recompensa de diamantes no nosso site oficial {website}\n"
    "- Compartilhe o jogo com seus amigos e envie e receba códigos de diamantes com eles",
    // 19 Watch_Video
    "Assistir vídeo",
    // 20 Givecodeto_friend
    "Dê este código aos seus amigos para dar diamantes a eles",
    // 21 Share_Code
    "Compartilhar código",
    // 22 Entercodefroma_friend
    "Para ganhar diamantes, insira um código de um amigo ou do nosso site",
    // 23 ActivateCodeWebsite
    "Ativar código do site",
    // 24 ActivateCodeFriend
    "Ativar código de amigo",
    // 25 Language
    "Idioma",
    // 26 Music
    "Música",
    // 27 Sound
    "Som",
    // 28 Rate_us
    "Avalie-nos",
    // 29 Rate_us_txt
    "Por favor, avalie-nos",
    // 30 continuegame
    "Continuar",
    // 31 restartgame
    "Reiniciar",
    // 32 Back
    "Voltar",
    // 33 txtDiamondHead
    "Para passar, você precisa me pagar 1 diamante",
    // 34 Pay
    "Pagar um diamante",
    // 35 txtGetMoreDiamonds
    "Obter mais diamantes",
    // 36 EndGame
    "Encerrar jogo",
    // 37 txtWatchVideo
    "Assista a um vídeo para ganhar um diamante",
    // 38 Watch
    "Assistir",
    // 39 txtpayandcontinue
    "Pagar um diamante e continuar",
    // 40 TryAgain
    "Tentar novamente",
    // 41 Wasted
    "O jogador está caindo",
    // 42 ExitConferm
    "Deseja sair?",
    // 43 Ok
    "OK",
    // 44 Cancel
    "Cancelar",
    // 45 txtnointernet
    "Verifique sua conexão com a internet!",
    // 46 Recheckinternet
    "Verificar a internet novamente",
    // 47 Collected
    "Coletado",
    // 48 PleaseWait
    "Por favor, aguarde",
    // 49 txtwhyloadingscene
    "Por que estou vendo isto?\n"
    "Este é um jogo completo, com muitos dados que precisam ser carregados.\n"
    "A velocidade de carregamento depende do seu celular.\n"
    "Se precisar de ajuda, fale conosco:",
    // 50 GameOver
    "Fim de jogo",
    // 51 waitforseconds
    "Isso pode levar de 15 a 90 segundos, dependendo do seu celular",
    // 52 Cave
    "Caverna",
    // 53 Castle
    "Castelo",
    // 54 City
    "Cidade",
    // 55 Winter
    "Inverno",
    // 56 txtVideoNotReady
    "Tente novamente daqui a 30 segundos",
    // 57 TarvoshGame
    "Tarvosh Game",
    // 58 MagicCarpet
    "Tapete Mágico",
    // 59 Genie
    "Gênio",
    // 60 Selvara
    "Selvara",
    // 61 GooglePlay_Title
    "Tarvosh Game: Edição Completa",
    // 62 GooglePlay_Short_des
    "O jogo completo de Tarvosh com Selvara, o Gênio e Morduk",
    // 63 GooglePlay_Long_des
    "Voe no Tapete Mágico com a princesa Selvara. Procure a Lâmpada Mágica dentro da Caverna das "
    "Maravilhas.\n"
    "Agora o jogo tem 100 fases em 4 mapas",
    // 64 Cave_des
    "Caverna das Maravilhas: procure a Lâmpada Mágica, mas tome cuidado, pois há monstros "
    "fantásticos dentro da caverna. Tente não perder diamantes.",
    // 65 Castle_des
    "O Castelo: caminhe pelo castelo com o Gênio, que vai ajudar você a derrotar seus inimigos. "
    "Colete o tesouro do castelo.",
    // 66 City_des
    "A Cidade: voe no tapete mágico com sua princesa, procure moedas e desvie dos obstáculos. Você "
    "pode acelerar o tapete ou pará-lo para procurar tesouros.",
    // 67 Winter_des
    "Inverno: o inverno chegou e monstros gigantes estão andando por toda parte. Tente evitá-los.",
};

}  // namespace localization
