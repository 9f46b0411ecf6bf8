// Urdu text table, stored in logical order; the label's right-to-left shaping turns it into
// display form. Written with the Urdu letters (ک, ی, ہ, ے, ٹ, ڈ, ڑ, ں), ASCII digits (the
// display converts them when asked) and the names Tarvosh, Selvara and Morduk in Latin.
// Leans on text_key.h for the entry order and the website marker of entry 18.
#include "localization/text_key.h"

namespace localization {

extern const RawTable kUrdRaw = {
    // 0 GangnamStyle
    "گنگنم اسٹائل",
    // 1 HouseDancing
    "ہاؤس ڈانس",
    // 2 HipHopDance
    "ہپ ہاپ ڈانس",
    // 3 SalsaDancing
    "سالسا ڈانس",
    // 4 SambaDancing
    "سامبا ڈانس",
    // 5 StyleDancing
    "اسٹائل ڈانس",
    // 6 ShareTitle
    "Tarvosh گیم ڈاؤن لوڈ کریں",
    // 7 ShareContent
    "گوگل پلے پر Tarvosh گیم کھیلنے کا لطف اٹھائیں",
    // 8 play
    "کھیلیں",
    // 9 getdiamond
    "مزید ہیرے حاصل کریں",
    // 10 shareGame
    "گیم شیئر کریں",
    // 11 gotoWebsite
    "ویب سائٹ پر جائیں",
    // 12 Options
    "اختیارات",
    // 13 Exit
    "باہر نکلیں",
    // 14 WrongcodeMessage
    "غلط کوڈ",
    // 15 ShareCode
    "Tarvosh گیم کے لیے ہیرے کا کوڈ",
    // 16 gotoLevel
    "لیول پر جائیں",
    // 17 backtomainmenu
    "مینو پر واپس جائیں",
    // 18 Diamond_txt_info
    "مزید سکے حاصل کرنے کے 3 طریقے ہیں:\n"
    "- ایک مختصر ویڈیو دیکھیں\n"
    "- ہماری آفیشل ویب سائٹ {website} سے ہیرے کا انعامی کوڈ حاصل کریں\n"
    "- گیم اپنے دوستوں کے ساتھ شیئر کریں اور ان کے ساتھ ہیرے کے کوڈ بھیجیں اور وصول کریں",
    // 19 Watch_Video
    "ویڈیو دیکھیں",
    // 20 Givecodeto_friend
    "یہ کوڈ اپنے دوستوں کو دے کر انہیں ہیرے دیں",
    // 21 Share_Code
    "کوڈ شیئر کریں",
    // 22 Entercodefroma_friend
    "ہیرے حاصل کرنے کے لیے کسی دوست کا یا ہماری ویب سائٹ کا کوڈ درج کریں",
    // 23 ActivateCodeWebsite
    "ویب سائٹ کا کوڈ فعال کریں",
    // 24 ActivateCodeFriend
    "دوست کا کوڈ فعال کریں",
    // 25 Language
    "زبان",
    // 26 Music
    "موسیقی",
    // 27 Sound
    "آواز",
    // 28 Rate_us
    "ہمیں ریٹ کریں",
    // 29 Rate_us_txt
    "براہ کرم ہمیں ریٹ کریں",
    // 30 continuegame
    "جاری رکھیں",
    // 31 restartgame
    "دوبارہ شروع کریں",
    // 32 Back
    "واپس",
    // 33 txtDiamondHead
    "آگے جانے کے لیے آپ کو مجھے 1 ہیرا دینا ہوگا",
    // 34 Pay
    "ایک ہیرا ادا کریں",
    // 35 txtGetMoreDiamonds
    "مزید ہیرے حاصل کریں",
    // 36 EndGame
    "گیم ختم کریں",
    // 37 txtWatchVideo
    "ہیرا حاصل کرنے کے لیے ویڈیو دیکھیں",
    // 38 Watch
    "دیکھیں",
    // 39 txtpayandcontinue
    "ایک ہیرا ادا کریں اور جاری رکھیں",
    // 40 TryAgain
    "دوبارہ کوشش کریں",
    // 41 Wasted
    "کھلاڑی گر رہا ہے",
    // 42 ExitConferm
    "کیا آپ باہر نکلنا چاہتے ہیں؟",
    // 43 Ok
    "ٹھیک ہے",
    // 44 Cancel
    "منسوخ کریں",
    // 45 txtnointernet
    "براہ کرم انٹرنیٹ چیک کریں!",
    // 46 Recheckinternet
    "انٹرنیٹ دوبارہ چیک کریں",
    // 47 Collected
    "جمع شدہ",
    // 48 PleaseWait
    "براہ کرم انتظار کریں",
    // 49 txtwhyloadingscene
    "میں یہ کیوں دیکھ رہا ہوں؟\n"
    "یہ ایک مکمل گیم ہے اور اس میں بہت سا ڈیٹا ہے جسے لوڈ کرنا ضروری ہے۔\n"
    "لوڈنگ کی رفتار آپ کے فون پر منحصر ہے۔\n"
    "اگر آپ کو مدد چاہیے تو ہم سے رابطہ کریں:",
    // 50 GameOver
    "گیم ختم",
    // 51 waitforseconds
    "آپ کے فون کے لحاظ سے اس میں 15 سیکنڈ سے 90 سیکنڈ تک لگ سکتے ہیں",
    // 52 Cave
    "غار",
    // 53 Castle
    "قلعہ",
    // 54 City
    "شہر",
    // 55 Winter
    "موسم سرما",
    // 56 txtVideoNotReady
    "براہ کرم 30 سیکنڈ بعد دوبارہ کوشش کریں",
    // 57 TarvoshGame
    "Tarvosh گیم",
    // 58 MagicCarpet
    "جادوئی قالین",
    // 59 Genie
    "جن",
    // 60 Selvara
    "Selvara",
    // 61 GooglePlay_Title
    "Tarvosh گیم: مکمل ایڈیشن",
    // 62 GooglePlay_Short_des
    "Selvara، جن اور Morduk کے ساتھ Tarvosh کا مکمل گیم",
    // 63 GooglePlay_Long_des
    "شہزادی Selvara کے ساتھ جادوئی قالین پر سواری کریں۔ حیرت انگیز غار کے اندر جادوئی چراغ "
    "تلاش کریں۔\n"
    "اب گیم میں 4 نقشوں پر پھیلے ہوئے 100 لیول ہیں",
    // 64 Cave_des
    "حیرت انگیز غار: جادوئی چراغ تلاش کریں لیکن ہوشیار رہیں کیونکہ غار کے اندر عجیب و غریب "
    "عفریت ہیں، ہیرے کھونے سے بچنے کی کوشش کریں۔",
    // 65 Castle_des
    "قلعہ: جن کے ساتھ قلعے کے اندر چلیں جو دشمنوں کو ہرانے میں آپ کی مدد کرے گا۔ قلعے سے خزانہ "
    "جمع کریں۔",
    // 66 City_des
    "شہر: اپنی شہزادی کے ساتھ جادوئی قالین پر سواری کریں، سکے تلاش کریں اور رکاوٹوں سے بچیں۔ "
    "خزانے تلاش کرنے کے لیے آپ قالین کی رفتار بڑھا سکتے ہیں یا اسے روک سکتے ہیں۔",
    // 67 Winter_des
    "موسم سرما: سردی آ گئی ہے اور دیو ہیکل عفریت ہر جگہ گھوم رہے ہیں، ان سے بچنے کی کوشش کریں۔",
};

}  // namespace localization
