// The Chinese, simplified characters text table: the 68 texts in TextKey order, as constant data.
// Names of the game and its characters stay in Latin letters; the diamond help text keeps
// the website marker that the lookup replaces with the address from the build settings.
#include "localization/text_key.h"

namespace localization {

extern const RawTable kZhoRaw = {
    // 0 GangnamStyle
    "江南Style",
    // 1 HouseDancing
    "浩室舞",
    // 2 HipHopDance
    "嘻哈舞",
    // 3 SalsaDancing
    "萨尔萨舞",
    // 4 SambaDancing
    "桑巴舞",
    // 5 StyleDancing
    "潮流舞",
    // 6 ShareTitle
    "下载 Tarvosh Game",
    // 7 ShareContent
    "在 Google Play 上畅玩 Tarvosh Game",
    // 8 play
    "开始游戏",
    // 9 getdiamond
    "获取更多钻石",
    // 10 shareGame
    "分享游戏",
    // 11 gotoWebsite
    "访问网站",
    // 12 Options
    "选项",
    // 13 Exit
    "退出",
    // 14 WrongcodeMessage
    "兑换码错误",
    // 15 ShareCode
    "Tarvosh Game 钻石兑换码",
    // 16 gotoLevel
    "前往关卡",
    // 17 backtomainmenu
    "返回菜单",
    // 18 Diamond_txt_info
    "有3种方法可以获得更多金币：\n"
    "- 观看一段短视频\n"
    "- 在我们的官方网站 {website} 领取钻石奖励兑换码\n"
    "- 把游戏分享给好友，与他们互相发送和接收钻石兑换码",
    // 19 Watch_Video
    "观看视频",
    // 20 Givecodeto_friend
    "把这个兑换码送给好友，让他们获得钻石",
    // 21 Share_Code
    "分享兑换码",
    // 22 Entercodefroma_friend
    "输入好友或我们网站提供的兑换码即可获得钻石",
    // 23 ActivateCodeWebsite
    "激活网站兑换码",
    // 24 ActivateCodeFriend
    "激活好友兑换码",
    // 25 Language
    "语言",
    // 26 Music
    "音乐",
    // 27 Sound
    "音效",
    // 28 Rate_us
    "给我们评分",
    // 29 Rate_us_txt
    "请给我们评分",
    // 30 continuegame
    "继续",
    // 31 restartgame
    "重新开始",
    // 32 Back
    "返回",
    // 33 txtDiamondHead
    "要通过，你必须付给我1颗钻石",
    // 34 Pay
    "支付一颗钻石",
    // 35 txtGetMoreDiamonds
    "获取更多钻石",
    // 36 EndGame
    "结束游戏",
    // 37 txtWatchVideo
    "观看视频获得钻石",
    // 38 Watch
    "观看",
    // 39 txtpayandcontinue
    "支付一颗钻石并继续",
    // 40 TryAgain
    "再试一次",
    // 41 Wasted
    "玩家正在坠落",
    // 42 ExitConferm
    "确定要退出吗？",
    // 43 Ok
    "确定",
    // 44 Cancel
    "取消",
    // 45 txtnointernet
    "请检查网络连接！",
    // 46 Recheckinternet
    "重新检测网络",
    // 47 Collected
    "已收集",
    // 48 PleaseWait
    "请稍候",
    // 49 txtwhyloadingscene
    "为什么会看到这个画面？\n"
    "这是一款完整的游戏，有大量数据需要加载。\n"
    "加载速度取决于你的手机。\n"
    "如需帮助，请联系我们：",
    // 50 GameOver
    "游戏结束",
    // 51 waitforseconds
    "根据你的手机性能，可能需要15到90秒",
    // 52 Cave
    "洞穴",
    // 53 Castle
    "城堡",
    // 54 City
    "城市",
    // 55 Winter
    "冬季",
    // 56 txtVideoNotReady
    "请在30秒后重试",
    // 57 TarvoshGame
    "Tarvosh Game",
    // 58 MagicCarpet
    "魔毯",
    // 59 Genie
    "灯神",
    // 60 Selvara
    "Selvara",
    // 61 GooglePlay_Title
    "Tarvosh Game：完整版",
    // 62 GooglePlay_Short_des
    "Tarvosh 完整版游戏，Selvara、灯神和 Morduk 悉数登场",
    // 63 GooglePlay_Long_des
    "与 Selvara 公主一同乘坐魔毯，在奇迹洞穴中寻找神灯。\n"
    "游戏现已包含4张地图共100个关卡",
    // 64 Cave_des
    "奇迹洞穴：寻找神灯，但要小心，洞穴里有奇异的怪物，尽量不要丢失钻石。",
    // 65 Castle_des
    "城堡：与灯神一起在城堡中探索，他会帮你击败敌人。收集城堡中的宝藏。",
    // 66 City_des
    "城市：与你的公主一同乘坐魔毯，寻找金币并避开障碍物。你可以让魔毯加速，也可以让它停下来寻找宝藏"
    "。",
    // 67 Winter_des
    "冬季：冬天来了，巨大的怪物四处游荡，设法避开它们。",
};

}  // namespace localization
