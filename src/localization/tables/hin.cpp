// Hindi text table in Devanagari, with ASCII digits and the names Tarvosh, Selvara and
// Morduk in Latin letters, as the other tables write them.
// Leans on text_key.h for the entry order and the website marker of entry 18.
#include "localization/text_key.h"

namespace localization {

extern const RawTable kHinRaw = {
    // 0 GangnamStyle
    "गंगनम स्टाइल",
    // 1 HouseDancing
    "हाउस डांस",
    // 2 HipHopDance
    "हिप हॉप डांस",
    // 3 SalsaDancing
    "साल्सा डांस",
    // 4 SambaDancing
    "सांबा डांस",
    // 5 StyleDancing
    "स्टाइल डांस",
    // 6 ShareTitle
    "Tarvosh गेम डाउनलोड करें",
    // 7 ShareContent
    "गूगल प्ले पर Tarvosh गेम खेलने का आनंद लें",
    // 8 play
    "खेलें",
    // 9 getdiamond
    "और हीरे पाएँ",
    // 10 shareGame
    "गेम शेयर करें",
    // 11 gotoWebsite
    "वेबसाइट पर जाएँ",
    // 12 Options
    "विकल्प",
    // 13 Exit
    "बाहर निकलें",
    // 14 WrongcodeMessage
    "गलत कोड",
    // 15 ShareCode
    "Tarvosh गेम के लिए हीरा कोड",
    // 16 gotoLevel
    "लेवल पर जाएँ",
    // 17 backtomainmenu
    "मेन्यू पर वापस जाएँ",
    // 18 Diamond_txt_info
    "और सिक्के पाने के 3 तरीके हैं:\n"
    "- एक छोटा वीडियो देखें\n"
    "- हमारी आधिकारिक वेबसाइट {website} से हीरा इनाम कोड पाएँ\n"
    "- अपने दोस्तों के साथ गेम शेयर करें और उनके साथ हीरा कोड भेजें और पाएँ",
    // 19 Watch_Video
    "वीडियो देखें",
    // 20 Givecodeto_friend
    "यह कोड अपने दोस्तों को देकर उन्हें हीरे दें",
    // 21 Share_Code
    "कोड शेयर करें",
    // 22 Entercodefroma_friend
    "हीरे पाने के लिए किसी दोस्त का या हमारी वेबसाइट का कोड डालें",
    // 23 ActivateCodeWebsite
    "वेबसाइट का कोड सक्रिय करें",
    // 24 ActivateCodeFriend
    "दोस्त का कोड सक्रिय करें",
    // 25 Language
    "भाषा",
    // 26 Music
    "संगीत",
    // 27 Sound
    "ध्वनि",
    // 28 Rate_us
    "हमें रेट करें",
    // 29 Rate_us_txt
    "कृपया हमें रेट करें",
    // 30 continuegame
    "जारी रखें",
    // 31 restartgame
    "फिर से शुरू करें",
    // 32 Back
    "वापस",
    // 33 txtDiamondHead
    "आगे जाने के लिए आपको मुझे 1 हीरा देना होगा",
    // 34 Pay
    "एक हीरा चुकाएँ",
    // 35 txtGetMoreDiamonds
    "और हीरे पाएँ",
    // 36 EndGame
    "गेम खत्म करें",
    // 37 txtWatchVideo
    "हीरा पाने के लिए वीडियो देखें",
    // 38 Watch
    "देखें",
    // 39 txtpayandcontinue
    "एक हीरा चुकाएँ और जारी रखें",
    // 40 TryAgain
    "फिर से कोशिश करें",
    // 41 Wasted
    "खिलाड़ी गिर रहा है",
    // 42 ExitConferm
    "क्या आप बाहर निकलना चाहते हैं?",
    // 43 Ok
    "ठीक है",
    // 44 Cancel
    "रद्द करें",
    // 45 txtnointernet
    "कृपया इंटरनेट जाँचें!",
    // 46 Recheckinternet
    "इंटरनेट दोबारा जाँचें",
    // 47 Collected
    "एकत्रित",
    // 48 PleaseWait
    "कृपया प्रतीक्षा करें",
    // 49 txtwhyloadingscene
    "मुझे यह क्यों दिख रहा है?\n"
    "यह एक पूरा गेम है और इसमें बहुत सारा डेटा है जिसे लोड करना ज़रूरी है।\n"
    "लोडिंग की गति आपके फ़ोन पर निर्भर करती है।\n"
    "अगर आपको मदद चाहिए तो हमसे संपर्क करें:",
    // 50 GameOver
    "गेम ओवर",
    // 51 waitforseconds
    "आपके फ़ोन के अनुसार इसमें 15 सेकंड से 90 सेकंड तक लग सकते हैं",
    // 52 Cave
    "गुफा",
    // 53 Castle
    "किला",
    // 54 City
    "शहर",
    // 55 Winter
    "सर्दी",
    // 56 txtVideoNotReady
    "कृपया 30 सेकंड बाद फिर से कोशिश करें",
    // 57 TarvoshGame
    "Tarvosh गेम",
    // 58 MagicCarpet
    "जादुई कालीन",
    // 59 Genie
    "जिन्न",
    // 60 Selvara
    "Selvara",
    // 61 GooglePlay_Title
    "Tarvosh गेम: संपूर्ण संस्करण",
    // 62 GooglePlay_Short_des
    "Selvara, जिन्न और Morduk के साथ Tarvosh का संपूर्ण गेम",
    // 63 GooglePlay_Long_des
    "राजकुमारी Selvara के साथ जादुई कालीन की सवारी करें। अद्भुत गुफा के अंदर जादुई चिराग खोजें।\n"
    "अब गेम में 4 नक्शों में फैले 100 लेवल हैं",
    // 64 Cave_des
    "अद्भुत गुफा: जादुई चिराग खोजें, लेकिन सावधान रहें क्योंकि गुफा के अंदर अजीब राक्षस हैं, हीरे "
    "खोने से बचने की कोशिश करें।",
    // 65 Castle_des
    "किला: जिन्न के साथ किले के अंदर चलें, जो दुश्मनों को हराने में आपकी मदद करेगा। किले से खज़ाना "
    "इकट्ठा करें।",
    // 66 City_des
    "शहर: अपनी राजकुमारी के साथ जादुई कालीन की सवारी करें, सिक्के खोजें और बाधाओं से बचें। खज़ाने "
    "खोजने के लिए आप कालीन की गति बढ़ा सकते हैं या उसे रोक सकते हैं।",
    // 67 Winter_des
    "सर्दी: सर्दी आ गई है और विशाल राक्षस हर जगह घूम रहे हैं, उनसे बचने की कोशिश करें।",
};

}  // namespace localization
