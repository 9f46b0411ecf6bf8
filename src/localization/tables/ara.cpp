// Arabic text table, stored in logical order; the label's right-to-left shaping turns it
// into display form. Numbers stay ASCII digits (the display converts them when asked) and
// the names Tarvosh, Selvara and Morduk stay in Latin letters.
// Leans on text_key.h for the entry order and the website marker of entry 18.
#include "localization/text_key.h"

namespace localization {

extern const RawTable kAraRaw = {
    // 0 GangnamStyle
    "غانغنام ستايل",
    // 1 HouseDancing
    "رقص الهاوس",
    // 2 HipHopDance
    "رقص الهيب هوب",
    // 3 SalsaDancing
    "رقص السالسا",
    // 4 SambaDancing
    "رقص السامبا",
    // 5 StyleDancing
    "رقص الستايل",
    // 6 ShareTitle
    "تحميل لعبة Tarvosh",
    // 7 ShareContent
    "استمتع بلعب لعبة Tarvosh على Google Play",
    // 8 play
    "العب",
    // 9 getdiamond
    "احصل على المزيد من الماس",
    // 10 shareGame
    "شارك اللعبة",
    // 11 gotoWebsite
    "اذهب إلى الموقع",
    // 12 Options
    "الخيارات",
    // 13 Exit
    "خروج",
    // 14 WrongcodeMessage
    "رمز خاطئ",
    // 15 ShareCode
    "رمز الماس للعبة Tarvosh",
    // 16 gotoLevel
    "اذهب إلى المرحلة",
    // 17 backtomainmenu
    "العودة إلى القائمة",
    // 18 Diamond_txt_info
    "هناك 3 طرق للحصول على المزيد من العملات:\n"
    "- شاهد فيديو قصيرا\n"
    "- احصل على رمز مكافأة من الماس من موقعنا الرسمي {website}\n"
    "- شارك اللعبة مع أصدقائك وتبادل معهم رموز الماس إرسالا واستقبالا",
    // 19 Watch_Video
    "شاهد الفيديو",
    // 20 Givecodeto_friend
    "أعط هذا الرمز لأصدقائك وامنحهم الماس",
    // 21 Share_Code
    "شارك الرمز",
    // 22 Entercodefroma_friend
    "للحصول على الماس، أدخل رمزا من صديق أو من موقعنا",
    // 23 ActivateCodeWebsite
    "تفعيل رمز من الموقع",
    // 24 ActivateCodeFriend
    "تفعيل رمز من صديق",
    // 25 Language
    "اللغة",
    // 26 Music
    "الموسيقى",
    // 27 Sound
    "الصوت",
    // 28 Rate_us
    "تقييم اللعبة",
    // 29 Rate_us_txt
    "يرجى تقييم اللعبة",
    // 30 continuegame
    "متابعة",
    // 31 restartgame
    "إعادة البدء",
    // 32 Back
    "رجوع",
    // 33 txtDiamondHead
    "لكي تمر يجب أن تدفع لي 1 ماسة",
    // 34 Pay
    "ادفع ماسة",
    // 35 txtGetMoreDiamonds
    "احصل على المزيد من الماس",
    // 36 EndGame
    "إنهاء اللعبة",
    // 37 txtWatchVideo
    "شاهد فيديو للحصول على ماسة",
    // 38 Watch
    "شاهد",
    // 39 txtpayandcontinue
    "ادفع ماسة وتابع",
    // 40 TryAgain
    "حاول مرة أخرى",
    // 41 Wasted
    "اللاعب يسقط",
    // 42 ExitConferm
    "هل تريد الخروج؟",
    // 43 Ok
    "موافق",
    // 44 Cancel
    "إلغاء",
    // 45 txtnointernet
    "يرجى التحقق من الإنترنت!",
    // 46 Recheckinternet
    "أعد التحقق من الإنترنت",
    // 47 Collected
    "تم الجمع",
    // 48 PleaseWait
    "يرجى الانتظار",
    // 49 txtwhyloadingscene
    "لماذا أرى هذا؟\n"
    "هذه لعبة كاملة وفيها الكثير من البيانات التي يجب تحميلها.\n"
    "سرعة التحميل تعتمد على هاتفك.\n"
    "إذا احتجت إلى مساعدة فتواصل معنا:",
    // 50 GameOver
    "انتهت اللعبة",
    // 51 waitforseconds
    "قد يستغرق الأمر ما بين 15 ثانية و90 ثانية حسب هاتفك",
    // 52 Cave
    "الكهف",
    // 53 Castle
    "القلعة",
    // 54 City
    "المدينة",
    // 55 Winter
    "الشتاء",
    // 56 txtVideoNotReady
    "يرجى المحاولة مرة أخرى بعد 30 ثانية",
    // 57 TarvoshGame
    "لعبة Tarvosh",
    // 58 MagicCarpet
    "البساط السحري",
    // 59 Genie
    "الجني",
    // 60 Selvara
    "Selvara",
    // 61 GooglePlay_Title
    "لعبة Tarvosh: الإصدار الكامل",
    // 62 GooglePlay_Short_des
    "لعبة Tarvosh الكاملة مع Selvara والجني و Morduk",
    // 63 GooglePlay_Long_des
    "اركب البساط السحري مع الأميرة Selvara. ابحث عن المصباح السحري داخل كهف العجائب.\n"
    "تحتوي اللعبة الآن على 100 مرحلة في 4 خرائط",
    // 64 Cave_des
    "كهف العجائب: ابحث عن المصباح السحري، لكن احذر لأن داخل الكهف وحوشا عجيبة، وحاول ألا "
    "تخسر الماس.",
    // 65 Castle_des
    "القلعة: تجول داخل القلعة مع الجني الذي سيساعدك على هزيمة أعدائك. اجمع الكنوز من القلعة.",
    // 66 City_des
    "المدينة: اركب البساط السحري مع أميرتك، وابحث عن العملات وتجنب العقبات. يمكنك تسريع "
    "البساط أو إيقافه للبحث عن الكنوز.",
    // 67 Winter_des
    "الشتاء: حل الشتاء والوحوش العملاقة تتحرك في كل مكان، حاول تجنبها.",
};

}  // namespace localization
