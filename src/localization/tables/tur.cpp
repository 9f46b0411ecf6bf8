// The Turkish text table: the 68 texts in TextKey order, as constant data.
// Names of the game and its characters stay in Latin letters; the diamond help text keeps
// the website marker that the lookup replaces with the address from the build settings.
#include "localization/text_key.h"

namespace localization {

extern const RawTable kTurRaw = {
    // 0 GangnamStyle
    "Gangnam Style",
    // 1 HouseDancing
    "House Dansı",
    // 2 HipHopDance
    "Hip Hop Dansı",
    // 3 SalsaDancing
    "Salsa Dansı",
    // 4 SambaDancing
    "Samba Dansı",
    // 5 StyleDancing
    "Stil Dansı",
    // 6 ShareTitle
    "Tarvosh Game'i İndir",
    // 7 ShareContent
    "Tarvosh Game'i Google Play'de oynamanın keyfini çıkarın",
    // 8 play
    "Oyna",
    // 9 getdiamond
    "Daha Fazla Elmas Al",
    // 10 shareGame
    "Oyunu Paylaş",
    // 11 gotoWebsite
    "Web Sitesine Git",
    // 12 Options
    "Seçenekler",
    // 13 Exit
    "Çıkış",
    // 14 WrongcodeMessage
    "Yanlış Kod",
    // 15 ShareCode
    "Tarvosh Game için Elmas Kodu",
    // 16 gotoLevel
    "Bölüme Git",
    // 17 backtomainmenu
    "Menüye Dön",
    // 18 Diamond_txt_info
    "Daha fazla altın kazanmanın 3 yolu var:\n"
    "- Kısa bir video izleyin\n"
    "- Resmi web sitemiz {website} üzerinden elmas ödül kodu alın\n"
    "- Oyunu arkadaşlarınızla paylaşın ve onlarla elmas kodu gönderip alın",
    // 19 Watch_Video
    "Video İzle",
    // 20 Givecodeto_friend
    "Arkadaşlarınıza elmas vermek için bu kodu onlara verin",
    // 21 Share_Code
    "Kodu Paylaş",
    // 22 Entercodefroma_friend
    "Elmas kazanmak için bir arkadaşınızdan veya web sitemizden aldığınız kodu girin",
    // 23 ActivateCodeWebsite
    "Web Sitesinden Kod Etkinleştir",
    // 24 ActivateCodeFriend
    "Arkadaştan Kod Etkinleştir",
    // 25 Language
    "Dil",
    // 26 Music
    "Müzik",
    // 27 Sound
    "Ses",
    // 28 Rate_us
    "Bizi Değerlendirin",
    // 29 Rate_us_txt
    "Lütfen Bizi Değerlendirin",
    // 30 continuegame
    "Devam Et",
    // 31 restartgame
    "Yeniden Başlat",
    // 32 Back
    "Geri",
    // 33 txtDiamondHead
    "Geçmek İçin Bana 1 Elmas Ödemelisin",
    // 34 Pay
    "Bir Elmas Öde",
    // 35 txtGetMoreDiamonds
    "Daha Fazla Elmas Al",
    // 36 EndGame
    "Oyunu Bitir",
    // 37 txtWatchVideo
    "Elmas kazanmak için video izle",
    // 38 Watch
    "İzle",
    // 39 txtpayandcontinue
    "Bir Elmas Öde ve Devam Et",
    // 40 TryAgain
    "Tekrar Dene",
    // 41 Wasted
    "Oyuncu Düşüyor",
    // 42 ExitConferm
    "Çıkmak istiyor musunuz?",
    // 43 Ok
    "Tamam",
    // 44 Cancel
    "İptal",
    // 45 txtnointernet
    "Lütfen İnternet bağlantınızı kontrol edin!",
    // 46 Recheckinternet
    "İnterneti Yeniden Kontrol Et",
    // 47 Collected
    "Toplandı",
    // 48 PleaseWait
    "Lütfen Bekleyin",
    // 49 txtwhyloadingscene
    "Bunu neden görüyorum?\n"
    "Bu tam bir oyun ve yüklenmesi gereken çok fazla veri var.\n"
    "Yükleme hızı telefonunuza bağlıdır.\n"
    "Yardıma ihtiyacınız olursa bize ulaşın:",
    // 50 GameOver
    "Oyun Bitti",
    // 51 waitforseconds
    "Telefonunuza bağlı olarak 15 saniye ile 90 saniye arasında sürebilir",
    // 52 Cave
    "Mağara",
    // 53 Castle
    "Kale",
    // 54 City
    "Şehir",
    // 55 Winter
    "Kış",
    // 56 txtVideoNotReady
    "Lütfen 30 saniye sonra tekrar deneyin",
    // 57 TarvoshGame
    "Tarvosh Game",
    // 58 MagicCarpet
    "Sihirli Halı",
    // 59 Genie
    "Cin",
    // 60 Selvara
    "Selvara",
    // 61 GooglePlay_Title
    "Tarvosh Game: Tam Sürüm",
    // 62 GooglePlay_Short_des
    "Selvara, Cin ve Morduk ile eksiksiz Tarvosh oyunu",
    // 63 GooglePlay_Long_des
    "Prenses Selvara ile Sihirli Halı'ya binin. Harikalar Mağarası'nda Sihirli Lamba'yı arayın.\n"
    "Oyunda artık 4 haritada 100 bölüm var",
    // 64 Cave_des
    "Harikalar Mağarası: Sihirli Lamba'yı arayın ama dikkatli olun, çünkü mağaranın içinde tuhaf "
    "canavarlar var. Elmas kaybetmemeye çalışın.",
    // 65 Castle_des
    "Kale: Düşmanlarınızı yenmenize yardım edecek Cin ile kalenin içinde dolaşın. Kaledeki "
    "hazineleri toplayın.",
    // 66 City_des
    "Şehir: Prensesinizle sihirli halıya binin, altın arayın ve engellerden kaçının. Hazine aramak "
    "için halıyı hızlandırabilir veya durdurabilirsiniz.",
    // 67 Winter_des
    "Kış: Kış geldi ve dev canavarlar her yerde dolaşıyor. Onlardan kaçmaya çalışın.",
};

}  // namespace localization
