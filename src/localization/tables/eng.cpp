// English text table: the reference every other language translates, and the table the
// lookup falls back to for a language code it does not know. The texts are kept exactly as
// the game has always shown them, odd spacing and spelling included.
// Leans on text_key.h for the entry order and the website marker of entry 18.
#include "localization/text_key.h"

namespace localization {

extern const RawTable kEngRaw = {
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
    "Download Tarvosh Game",
    // 7 ShareContent
    "Enjoy Playing Tarvosh Game On google play",
    // 8 play
    "Play",
    // 9 getdiamond
    "Get More Diamonds",
    // 10 shareGame
    "Share Game",
    // 11 gotoWebsite
    "Go to Website",
    // 12 Options
    "Options",
    // 13 Exit
    "Exit",
    // 14 WrongcodeMessage
    "Wrong Code",
    // 15 ShareCode
    "Diamond Code for Tarvosh Game",
    // 16 gotoLevel
    "Go to Level",
    // 17 backtomainmenu
    "Back to Menu",
    // 18 Diamond_txt_info
    "There are 3 ways to get more coins:\n"
    "- Watch a short video\n"
    "- Get a diamond reward code from our official website {website}\n"
    "- Share the game with your friends and send and receive diamond codes with them",
    // 19 Watch_Video
    "Watch Video",
    // 20 Givecodeto_friend
    "Give this code to your friends give them Diamonds",
    // 21 Share_Code
    "Share Code",
    // 22 Entercodefroma_friend
    "To get Diamonds, Enter code from a friend or from our website ",
    // 23 ActivateCodeWebsite
    "Activate a Code from Website",
    // 24 ActivateCodeFriend
    "Activate a Code from Friend",
    // 25 Language
    "Language",
    // 26 Music
    "Music",
    // 27 Sound
    "Sound",
    // 28 Rate_us
    "Rate us",
    // 29 Rate_us_txt
    "Please Rate us",
    // 30 continuegame
    "Continue",
    // 31 restartgame
    "Restart",
    // 32 Back
    "Back",
    // 33 txtDiamondHead
    "To Pass You Must Pay me 1 Diamond",
    // 34 Pay
    "Pay a Diamond",
    // 35 txtGetMoreDiamonds
    "Get More Diamonds",
    // 36 EndGame
    "End Game",
    // 37 txtWatchVideo
    "watch Video to get Diamond",
    // 38 Watch
    "Watch",
    // 39 txtpayandcontinue
    "Pay a Diamond and Continue",
    // 40 TryAgain
    "Try Again",
    // 41 Wasted
    "Player is Falling",
    // 42 ExitConferm
    "Do you want to Exit?",
    // 43 Ok
    "Ok",
    // 44 Cancel
    "Cancel",
    // 45 txtnointernet
    "Please Check Internet !",
    // 46 Recheckinternet
    "Recheck internet",
    // 47 Collected
    "Collected",
    // 48 PleaseWait
    "Please Wait",
    // 49 txtwhyloadingscene
    "Why am i seeing this? \n"
    "this is a full game and has many data that needs to be loaded.\n"
    "the loading speed depends on yuor phone.\n"
    "if you need help contact us :",
    // 50 GameOver
    "Game Over",
    // 51 waitforseconds
    "it can take between 15 Seconds to 90 Seconds depends on your phone",
    // 52 Cave
    "Cave",
    // 53 Castle
    "Castle",
    // 54 City
    "City",
    // 55 Winter
    "Winter",
    // 56 txtVideoNotReady
    "Please try again after 30 seconds",
    // 57 TarvoshGame
    "Tarvosh Game",
    // 58 MagicCarpet
    "Magic Carpet",
    // 59 Genie
    "Genie",
    // 60 Selvara
    "Selvara",
    // 61 GooglePlay_Title
    "Tarvosh Game : Complete Edition",
    // 62 GooglePlay_Short_des
    "The Complete Game of Tarvosh with Selvara, Genie and Morduk",
    // 63 GooglePlay_Long_des
    "Ride the Magic Carpet with princess Selvara. Search for the Magic Lamp  inside the Wonder "
    "Cave.\n"
    "Now the Game Contains 100 Level in 4 Maps",
    // 64 Cave_des
    "Wonder Cave : Search for the Magic Lamp but take care because there are wonder monsters "
    "inside the cave, try to avoid losing diamonds.",
    // 65 Castle_des
    "The Castle : walk inside the Castle with Genie that will help you beating your enemies . "
    "collect treature from the castle.",
    // 66 City_des
    "The City : ride the magic carpet with your princess search for coins and avoid the "
    "obstacles you can accelorate the speed of the carpet or stop the carpet to search for "
    "treasures.",
    // 67 Winter_des
    "Winter: winter came and the giant monsters are moving every where try to void them.",
};

}  // namespace localization
