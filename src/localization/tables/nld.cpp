// The Dutch text table: the 68 texts in TextKey order, as constant data.
// Names of the game and its characters stay in Latin letters; the diamond help text keeps
// the website marker that the lookup replaces with the address from the build settings.
#include "localization/text_key.h"

namespace localization {

extern const RawTable kNldRaw = {
    // 0 GangnamStyle
    "Gangnam Style",
    // 1 HouseDancing
    "Housedansen",
    // 2 HipHopDance
    "Hiphopdans",
    // 3 SalsaDancing
    "Salsadansen",
    // 4 SambaDancing
    "Sambadansen",
    // 5 StyleDancing
    "Stijldansen",
    // 6 ShareTitle
    "Download Tarvosh Game",
    // 7 ShareContent
    "Veel plezier met Tarvosh Game op Google Play",
    // 8 play
    "Spelen",
    // 9 getdiamond
    "Meer diamanten krijgen",
    // 10 shareGame
    "Spel delen",
    // 11 gotoWebsite
    "Naar de website",
    // 12 Options
    "Opties",
    // 13 Exit
    "Afsluiten",
    // 14 WrongcodeMessage
    "Verkeerde code",
    // 15 ShareCode
    "Diamantcode voor Tarvosh Game",
    // 16 gotoLevel
    "Naar level",
    // 17 backtomainmenu
    "Terug naar menu",
    // 18 Diamond_txt_info
    "Er zijn 3 manieren om meer munten te krijgen:\n"
    "- Bekijk een korte video\n"
    "- Haal een beloningscode voor diamanten op onze officiële website {website}\n"
    "- Deel het spel met je vrienden en stuur elkaar diamantcodes",
    // 19 Watch_Video
    "Video bekijken",
    // 20 Givecodeto_friend
    "Geef deze code aan je vrienden om ze diamanten te geven",
    // 21 Share_Code
    "Code delen",
    // 22 Entercodefroma_friend
    "Voer een code van een vriend of van onze website in om diamanten te krijgen",
    // 23 ActivateCodeWebsite
    "Code van website activeren",
    // 24 ActivateCodeFriend
    "Code van vriend activeren",
    // 25 Language
    "Taal",
    // 26 Music
    "Muziek",
    // 27 Sound
    "Geluid",
    // 28 Rate_us
    "Beoordeel ons",
    // 29 Rate_us_txt
    "Beoordeel ons alsjeblieft",
    // 30 continuegame
    "Doorgaan",
    // 31 restartgame
    "Opnieuw beginnen",
    // 32 Back
    "Terug",
    // 33 txtDiamondHead
    "Om te passeren moet je me 1 diamant betalen",
    // 34 Pay
    "Betaal een diamant",
    // 35 txtGetMoreDiamonds
    "Meer diamanten krijgen",
    // 36 EndGame
    "Spel beëindigen",
    // 37 txtWatchVideo
    "Bekijk een video om een diamant te krijgen",
    // 38 Watch
    "Bekijken",
    // 39 txtpayandcontinue
    "Betaal een diamant en ga verder",
    // 40 TryAgain
    "Opnieuw proberen",
    // 41 Wasted
    "Speler valt",
    // 42 ExitConferm
    "Wil je afsluiten?",
    // 43 Ok
    "OK",
    // 44 Cancel
    "Annuleren",
    // 45 txtnointernet
    "Controleer je internetverbinding!",
    // 46 Recheckinternet
    "Internet opnieuw controleren",
    // 47 Collected
    "Verzameld",
    // 48 PleaseWait
    "Even geduld",
    // 49 txtwhyloadingscene
    "Waarom zie ik dit?\n"
    "Dit is een volledig spel met veel gegevens die geladen moeten worden.\n"
    "De laadsnelheid hangt af van je telefoon.\n"
    "Hulp nodig? Neem contact met ons op:",
    // 50 GameOver
    "Game over",
    // 51 waitforseconds
    "Dit kan tussen 15 en 90 seconden duren, afhankelijk van je telefoon",
    // 52 Cave
    "Grot",
    // 53 Castle
    "Kasteel",
    // 54 City
    "Stad",
    // 55 Winter
    "Winter",
    // 56 txtVideoNotReady
    "Probeer het over 30 seconden opnieuw",
    // 57 TarvoshGame
    "Tarvosh Game",
    // 58 MagicCarpet
    "Vliegend tapijt",
    // 59 Genie
    "Geest",
    // 60 Selvara
    "Selvara",
    // 61 GooglePlay_Title
    "Tarvosh Game: complete editie",
    // 62 GooglePlay_Short_des
    "Het complete spel van Tarvosh met Selvara, de Geest en Morduk",
    // 63 GooglePlay_Long_des
    "Vlieg op het vliegende tapijt met prinses Selvara. Zoek de wonderlamp in de Wondergrot.\n"
    "Het spel bevat nu 100 levels op 4 kaarten",
    // 64 Cave_des
    "Wondergrot: zoek de wonderlamp, maar pas op, want in de grot wonen wonderlijke monsters. "
    "Probeer geen diamanten te verliezen.",
    // 65 Castle_des
    "Het kasteel: loop door het kasteel met de Geest, die je helpt je vijanden te verslaan. "
    "Verzamel de schat van het kasteel.",
    // 66 City_des
    "De stad: vlieg op het vliegende tapijt met je prinses, zoek munten en ontwijk de obstakels. "
    "Je kunt het tapijt versnellen of laten stoppen om naar schatten te zoeken.",
    // 67 Winter_des
    "Winter: de winter is gekomen en overal lopen reusachtige monsters rond. Probeer ze te "
    "ontwijken.",
};

}  // namespace localization
