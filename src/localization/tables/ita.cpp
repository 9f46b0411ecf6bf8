// Italian text table (code "ITA"): the 68 texts in TextKey order, translated from the
// English table. Leans on text_key.h for RawTable and the entry order; entry
// Diamond_txt_info keeps the website marker that the lookup fills in.
#include "localization/text_key.h"

namespace localization {

const RawTable kItaRaw = {{
    // 0 GangnamStyle
    "Gangnam Style",
    // 1 HouseDancing
    "Danza House",
    // 2 HipHopDance
    "Danza Hip Hop",
    // 3 SalsaDancing
    "Danza Salsa",
    // 4 SambaDancing
    "Danza Samba",
    // 5 StyleDancing
    "Danza di Stile",
    // 6 ShareTitle
    "Scarica Tarvosh Game",
    // 7 ShareContent
    "Divertiti a giocare a Tarvosh Game su Google Play",
    // 8 play
    "Gioca",
    // 9 getdiamond
    "Ottieni più diamanti",
    // 10 shareGame
    "Condividi il gioco",
    // 11 gotoWebsite
    "Vai al sito web",
    // 12 Options
    "Opzioni",
    // 13 Exit
    "Esci",
    // 14 WrongcodeMessage
    "Codice errato",
    // 15 ShareCode
    "Codice diamanti per Tarvosh Game",
    // 16 gotoLevel
    "Vai al livello",
    // 17 backtomainmenu
    "Torna al menu",
    // 18 Diamond_txt_info
    "Ci sono 3 modi per ottenere più monete:\n"
    "- Guarda un breve video\n"
    "- Ottieni un codice premio diamanti dal nostro sito web ufficiale {website}\n"
    "- Condividi il gioco con i tuoi amici per inviare e ricevere codici diamanti",
    // 19 Watch_Video
    "Guarda il video",
    // 20 Givecodeto_friend
    "Dai questo codice ai tuoi amici per regalare loro dei diamanti",
    // 21 Share_Code
    "Condividi il codice",
    // 22 Entercodefroma_friend
    "Per ottenere diamanti, inserisci un codice ricevuto da un amico o dal nostro sito web",
    // 23 ActivateCodeWebsite
    "Attiva un codice dal sito web",
    // 24 ActivateCodeFriend
    "Attiva un codice di un amico",
    // 25 Language
    "Lingua",
    // 26 Music
    "Musica",
    // 27 Sound
    "Suoni",
    // 28 Rate_us
    "Valutaci",
    // 29 Rate_us_txt
    "Per favore, valutaci",
    // 30 continuegame
    "Continua",
    // 31 restartgame
    "Ricomincia",
    // 32 Back
    "Indietro",
    // 33 txtDiamondHead
    "Per passare devi pagarmi 1 diamante",
    // 34 Pay
    "Paga un diamante",
    // 35 txtGetMoreDiamonds
    "Ottieni più diamanti",
    // 36 EndGame
    "Termina la partita",
    // 37 txtWatchVideo
    "Guarda un video per ottenere un diamante",
    // 38 Watch
    "Guarda",
    // 39 txtpayandcontinue
    "Paga un diamante e continua",
    // 40 TryAgain
    "Riprova",
    // 41 Wasted
    "Il giocatore sta cadendo",
    // 42 ExitConferm
    "Vuoi uscire?",
    // 43 Ok
    "OK",
    // 44 Cancel
    "Annulla",
    // 45 txtnointernet
    "Controlla la connessione a Internet!",
    // 46 Recheckinternet
    "Ricontrolla la connessione",
    // 47 Collected
    "Raccolti",
    // 48 PleaseWait
    "Attendere prego",
    // 49 txtwhyloadingscene
    "Perché vedo questa schermata?\n"
    "Questo è un gioco completo con molti dati da caricare.\n"
    "La velocità di caricamento dipende dal tuo telefono.\n"
    "Se hai bisogno di aiuto, contattaci:",
    // 50 GameOver
    "Fine partita",
    // 51 waitforseconds
    "Può richiedere da 15 a 90 secondi, a seconda del tuo telefono",
    // 52 Cave
    "Grotta",
    // 53 Castle
    "Castello",
    // 54 City
    "Città",
    // 55 Winter
    "Inverno",
    // 56 txtVideoNotReady
    "Riprova tra 30 secondi",
    // 57 TarvoshGame
    "Tarvosh Game",
    // 58 MagicCarpet
    "Tappeto Magico",
    // 59 Genie
    "Genio",
    // 60 Selvara
    "Selvara",
    // 61 GooglePlay_Title
    "Tarvosh Game: Edizione Completa",
    // 62 GooglePlay_Short_des
    "Il gioco completo di Tarvosh con Selvara, il Genio e Morduk",
    // 63 GooglePlay_Long_des
    "Vola sul Tappeto Magico insieme alla principessa Selvara. Cerca la Lampada Magica dentro la "
    "Grotta delle Meraviglie.\n"
    "Ora il gioco contiene 100 livelli in 4 mappe",
    // 64 Cave_des
    "Grotta delle Meraviglie: cerca la Lampada Magica, ma fai attenzione, perché nella grotta ci "
    "sono mostri straordinari. Cerca di non perdere diamanti.",
    // 65 Castle_des
    "Il Castello: cammina nel Castello insieme al Genio, che ti aiuterà a sconfiggere i tuoi "
    "nemici. Raccogli i tesori del castello.",
    // 66 City_des
    "La Città: vola sul tappeto magico con la tua principessa, cerca le monete ed evita gli "
    "ostacoli. Puoi accelerare il tappeto o fermarlo per cercare i tesori.",
    // 67 Winter_des
    "Inverno: l'inverno è arrivato e i mostri giganti si muovono ovunque. Cerca di evitarli.",
}};

}  // namespace localization
