// French text table. The six dance names keep their English titles, as French players
// know them that way; the names Tarvosh, Selvara and Morduk are written as everywhere.
// Leans on text_key.h for the entry order and the website marker of entry 18.
#include "localization/text_key.h"

namespace localization {

extern const RawTable kFraRaw = {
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
    "Téléchargez le jeu Tarvosh",
    // 7 ShareContent
    "Amusez-vous avec le jeu Tarvosh sur Google Play",
    // 8 play
    "Jouer",
    // 9 getdiamond
    "Obtenir plus de diamants",
    // 10 shareGame
    "Partager le jeu",
    // 11 gotoWebsite
    "Aller sur le site",
    // 12 Options
    "Options",
    // 13 Exit
    "Quitter",
    // 14 WrongcodeMessage
    "Code incorrect",
    // 15 ShareCode
    "Code diamant pour le jeu Tarvosh",
    // 16 gotoLevel
    "Aller au niveau",
    // 17 backtomainmenu
    "Retour au menu",
    // 18 Diamond_txt_info
    "Il existe 3 façons d'obtenir plus de pièces :\n"
    "- Regarder une courte vidéo\n"
    "- Obtenir un code de récompense en diamants sur notre site officiel {website}\n"
    "- Partager le jeu avec vos amis et échanger des codes diamants avec eux",
    // 19 Watch_Video
    "Regarder la vidéo",
    // 20 Givecodeto_friend
    "Donnez ce code à vos amis pour leur offrir des diamants",
    // 21 Share_Code
    "Partager le code",
    // 22 Entercodefroma_friend
    "Pour obtenir des diamants, entrez le code d'un ami ou de notre site",
    // 23 ActivateCodeWebsite
    "Activer un code du site",
    // 24 ActivateCodeFriend
    "Activer le code d'un ami",
    // 25 Language
    "Langue",
    // 26 Music
    "Musique",
    // 27 Sound
    "Son",
    // 28 Rate_us
    "Notez-nous",
    // 29 Rate_us_txt
    "Merci de nous noter",
    // 30 continuegame
    "Continuer",
    // 31 restartgame
    "Recommencer",
    // 32 Back
    "Retour",
    // 33 txtDiamondHead
    "Pour passer, vous devez me payer 1 diamant",
    // 34 Pay
    "Payer un diamant",
    // 35 txtGetMoreDiamonds
    "Obtenir plus de diamants",
    // 36 EndGame
    "Terminer la partie",
    // 37 txtWatchVideo
    "Regardez une vidéo pour obtenir un diamant",
    // 38 Watch
    "Regarder",
    // 39 txtpayandcontinue
    "Payer un diamant et continuer",
    // 40 TryAgain
    "Réessayer",
    // 41 Wasted
    "Le joueur tombe",
    // 42 ExitConferm
    "Voulez-vous quitter ?",
    // 43 Ok
    "OK",
    // 44 Cancel
    "Annuler",
    // 45 txtnointernet
    "Veuillez vérifier votre connexion Internet !",
    // 46 Recheckinternet
    "Revérifier la connexion",
    // 47 Collected
    "Collecté",
    // 48 PleaseWait
    "Veuillez patienter",
    // 49 txtwhyloadingscene
    "Pourquoi est-ce que je vois ceci ?\n"
    "C'est un jeu complet qui contient beaucoup de données à charger.\n"
    "La vitesse de chargement dépend de votre téléphone.\n"
    "Si vous avez besoin d'aide, contactez-nous :",
    // 50 GameOver
    "Partie terminée",
    // 51 waitforseconds
    "Cela peut prendre entre 15 et 90 secondes selon votre téléphone",
    // 52 Cave
    "Grotte",
    // 53 Castle
    "Château",
    // 54 City
    "Ville",
    // 55 Winter
    "Hiver",
    // 56 txtVideoNotReady
    "Veuillez réessayer dans 30 secondes",
    // 57 TarvoshGame
    "Jeu Tarvosh",
    // 58 MagicCarpet
    "Tapis magique",
    // 59 Genie
    "Génie",
    // 60 Selvara
    "Selvara",
    // 61 GooglePlay_Title
    "Jeu Tarvosh : édition complète",
    // 62 GooglePlay_Short_des
    "Le jeu complet de Tarvosh avec Selvara, le Génie et Morduk",
    // 63 GooglePlay_Long_des
    "Chevauchez le tapis magique avec la princesse Selvara. Cherchez la lampe magique dans la "
    "Grotte des merveilles.\n"
    "Le jeu contient désormais 100 niveaux répartis sur 4 cartes",
    // 64 Cave_des
    "Grotte des merveilles : cherchez la lampe magique, mais attention, d'étranges monstres "
    "rôdent dans la grotte. Essayez de ne pas perdre de diamants.",
    // 65 Castle_des
    "Le Château : parcourez le château avec le Génie, qui vous aidera à vaincre vos ennemis. "
    "Récoltez les trésors du château.",
    // 66 City_des
    "La Ville : chevauchez le tapis magique avec votre princesse, cherchez des pièces et évitez "
    "les obstacles. Vous pouvez accélérer le tapis ou l'arrêter pour chercher des trésors.",
    // 67 Winter_des
    "L'Hiver : l'hiver est arrivé et des monstres géants rôdent partout. Essayez de les éviter.",
};

}  // namespace localization
