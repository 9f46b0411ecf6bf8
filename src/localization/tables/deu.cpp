// German text table. The six dance names keep their English titles, as German players
// know them that way; the names Tarvosh, Selvara and Morduk are written as everywhere.
// Leans on text_key.h for the entry order and the website marker of entry 18.
#include "localization/text_key.h"

namespace localization {

extern const RawTable kDeuRaw = {
    // 0 GangnamStyle
    "Gangnam Style",
    // 1 HouseDancing
    "House Dancing",
    // 2 HipHopDance
    "Hip Hop Dance",
    // 3 SalsaDancing
    "Salsa Dancing",
    // 4 SambaDancing
    "Samba Dancing",
    // 5 StyleDancing
    "Style Dancing",
    // 6 ShareTitle
    "Tarvosh-Spiel herunterladen",
    // 7 ShareContent
    "Viel Spaß mit dem Tarvosh-Spiel auf Google Play",
    // 8 play
    "Spielen",
    // 9 getdiamond
    "Mehr Diamanten holen",
    // 10 shareGame
    "Spiel teilen",
    // 11 gotoWebsite
    "Zur Website",
    // 12 Options
    "Optionen",
    // 13 Exit
    "Beenden",
    // 14 WrongcodeMessage
    "Falscher Code",
    // 15 ShareCode
    "Diamanten-Code für das Tarvosh-Spiel",
    // 16 gotoLevel
    "Zum Level",
    // 17 backtomainmenu
    "Zurück zum Menü",
    // 18 Diamond_txt_info
    "Es gibt 3 Wege, mehr Münzen zu bekommen:\n"
    "- Sieh dir ein kurzes Video an\n"
    "- Hol dir einen Diamanten-Belohnungscode auf unserer offiziellen Website {website}\n"
    "- Teile das Spiel mit deinen Freunden und tausche mit ihnen Diamanten-Codes aus",
    // 19 Watch_Video
    "Video ansehen",
    // 20 Givecodeto_friend
    "Gib diesen Code deinen Freunden und schenke ihnen Diamanten",
    // 21 Share_Code
    "Code teilen",
    // 22 Entercodefroma_friend
    "Um Diamanten zu bekommen, gib einen Code von einem Freund oder von unserer Website ein",
    // 23 ActivateCodeWebsite
    "Code von der Website aktivieren",
    // 24 ActivateCodeFriend
    "Code von einem Freund aktivieren",
    // 25 Language
    "Sprache",
    // 26 Music
    "Musik",
    // 27 Sound
    "Ton",
    // 28 Rate_us
    "Bewerte uns",
    // 29 Rate_us_txt
    "Bitte bewerte uns",
    // 30 continuegame
    "Weiter",
    // 31 restartgame
    "Neustart",
    // 32 Back
    "Zurück",
    // 33 txtDiamondHead
    "Um vorbeizukommen, musst du mir 1 Diamanten zahlen",
    // 34 Pay
    "Einen Diamanten zahlen",
    // 35 txtGetMoreDiamonds
    "Mehr Diamanten holen",
    // 36 EndGame
    "Spiel beenden",
    // 37 txtWatchVideo
    "Sieh dir ein Video an, um einen Diamanten zu bekommen",
    // 38 Watch
    "Ansehen",
    // 39 txtpayandcontinue
    "Einen Diamanten zahlen und weiterspielen",
    // 40 TryAgain
    "Erneut versuchen",
    // 41 Wasted
    "Der Spieler stürzt ab",
    // 42 ExitConferm
    "Möchtest du das Spiel beenden?",
    // 43 Ok
    "OK",
    // 44 Cancel
    "Abbrechen",
    // 45 txtnointernet
    "Bitte überprüfe deine Internetverbindung!",
    // 46 Recheckinternet
    "Internet erneut prüfen",
    // 47 Collected
    "Gesammelt",
    // 48 PleaseWait
    "Bitte warten",
    // 49 txtwhyloadingscene
    "Warum sehe ich das?\n"
    "Dies ist ein vollständiges Spiel mit vielen Daten, die geladen werden müssen.\n"
    "Die Ladegeschwindigkeit hängt von deinem Handy ab.\n"
    "Wenn du Hilfe brauchst, kontaktiere uns:",
    // 50 GameOver
    "Spiel vorbei",
    // 51 waitforseconds
    "Das kann je nach Handy zwischen 15 und 90 Sekunden dauern",
    // 52 Cave
    "Höhle",
    // 53 Castle
    "Burg",
    // 54 City
    "Stadt",
    // 55 Winter
    "Winter",
    // 56 txtVideoNotReady
    "Bitte versuche es in 30 Sekunden erneut",
    // 57 TarvoshGame
    "Tarvosh-Spiel",
    // 58 MagicCarpet
    "Zauberteppich",
    // 59 Genie
    "Dschinn",
    // 60 Selvara
    "Selvara",
    // 61 GooglePlay_Title
    "Tarvosh-Spiel: Komplettausgabe",
    // 62 GooglePlay_Short_des
    "Das komplette Tarvosh-Spiel mit Selvara, dem Dschinn und Morduk",
    // 63 GooglePlay_Long_des
    "Fliege mit Prinzessin Selvara auf dem Zauberteppich. Suche die Zauberlampe in der "
    "Wunderhöhle.\n"
    "Das Spiel enthält jetzt 100 Level in 4 Welten",
    // 64 Cave_des
    "Wunderhöhle: Suche die Zauberlampe, aber sei vorsichtig, denn in der Höhle lauern "
    "seltsame Monster. Versuche, keine Diamanten zu verlieren.",
    // 65 Castle_des
    "Die Burg: Geh mit dem Dschinn durch die Burg, er hilft dir, deine Feinde zu besiegen. "
    "Sammle die Schätze der Burg.",
    // 66 City_des
    "Die Stadt: Fliege mit deiner Prinzessin auf dem Zauberteppich, suche nach Münzen und "
    "weiche den Hindernissen aus. Du kannst den Teppich beschleunigen oder anhalten, um nach "
    "Schätzen zu suchen.",
    // 67 Winter_des
    "Winter: Der Winter ist da und riesige Monster sind überall unterwegs. Versuche, ihnen "
    "auszuweichen.",
};

}  // namespace localization
