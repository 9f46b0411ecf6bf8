// Japanese text table (code "JPN"): the 68 texts in TextKey order, translated from the
// English table. Leans on text_key.h for RawTable and the entry order; entry
// Diamond_txt_info keeps the website marker that the lookup fills in.
#include "localization/text_key.h"

namespace localization {

const RawTable kJpnRaw = {{
    // 0 GangnamStyle
    "カンナムスタイル",
    // 1 HouseDancing
    "ハウスダンス",
    // 2 HipHopDance
    "ヒップホップダンス",
    // 3 SalsaDancing
    "サルサダンス",
    // 4 SambaDancing
    "サンバダンス",
    // 5 StyleDancing
    "スタイルダンス",
    // 6 ShareTitle
    "Tarvoshゲームをダウンロード",
    // 7 ShareContent
    "Google PlayでTarvoshゲームを楽しもう",
    // 8 play
    "プレイ",
    // 9 getdiamond
    "ダイヤモンドをもっと入手",
    // 10 shareGame
    "ゲームをシェア",
    // 11 gotoWebsite
    "ウェブサイトへ",
    // 12 Options
    "オプション",
    // 13 Exit
    "終了",
    // 14 WrongcodeMessage
    "コードが間違っています",
    // 15 ShareCode
    "Tarvoshゲームのダイヤモンドコード",
    // 16 gotoLevel
    "レベルへ進む",
    // 17 backtomainmenu
    "メニューに戻る",
    // 18 Diamond_txt_info
    "コインをもっと手に入れる方法は3つあります：\n"
    "- 短い動画を見る\n"
    "- 公式ウェブサイト {website} でダイヤモンドの報酬コードを入手する\n"
    "- 友達とゲームをシェアして、ダイヤモンドコードを送ったり受け取ったりする",
    // 19 Watch_Video
    "動画を見る",
    // 20 Givecodeto_friend
    "このコードを友達に渡して、ダイヤモンドをプレゼントしよう",
    // 21 Share_Code
    "コードをシェア",
    // 22 Entercodefroma_friend
    "ダイヤモンドを手に入れるには、友達または公式ウェブサイトのコードを入力してください",
    // 23 ActivateCodeWebsite
    "ウェブサイトのコードを有効化",
    // 24 ActivateCodeFriend
    "友達のコードを有効化",
    // 25 Language
    "言語",
    // 26 Music
    "音楽",
    // 27 Sound
    "サウンド",
    // 28 Rate_us
    "評価する",
    // 29 Rate_us_txt
    "評価をお願いします",
    // 30 continuegame
    "続ける",
    // 31 restartgame
    "リスタート",
    // 32 Back
    "戻る",
    // 33 txtDiamondHead
    "ここを通りたければ、ダイヤモンドを1個支払うのだ",
    // 34 Pay
    "ダイヤモンドを支払う",
    // 35 txtGetMoreDiamonds
    "ダイヤモンドをもっと入手",
    // 36 EndGame
    "ゲーム終了",
    // 37 txtWatchVideo
    "動画を見てダイヤモンドを入手",
    // 38 Watch
    "見る",
    // 39 txtpayandcontinue
    "ダイヤモンドを支払って続ける",
    // 40 TryAgain
    "もう一度",
    // 41 Wasted
    "プレイヤーが落下中",
    // 42 ExitConferm
    "終了しますか？",
    // 43 Ok
    "OK",
    // 44 Cancel
    "キャンセル",
    // 45 txtnointernet
    "インターネット接続を確認してください！",
    // 46 Recheckinternet
    "インターネットを再確認",
    // 47 Collected
    "収集済み",
    // 48 PleaseWait
    "お待ちください",
    // 49 txtwhyloadingscene
    "なぜこの画面が表示されるのですか？\n"
    "これは読み込むデータが多い本格的なゲームです。\n"
    "読み込み速度はお使いのスマートフォンによって異なります。\n"
    "お困りの場合はこちらまでお問い合わせください：",
    // 50 GameOver
    "ゲームオーバー",
    // 51 waitforseconds
    "お使いのスマートフォンによっては、15秒から90秒ほどかかる場合があります",
    // 52 Cave
    "洞窟",
    // 53 Castle
    "城",
    // 54 City
    "街",
    // 55 Winter
    "冬",
    // 56 txtVideoNotReady
    "30秒後にもう一度お試しください",
    // 57 TarvoshGame
    "Tarvoshゲーム",
    // 58 MagicCarpet
    "魔法のじゅうたん",
    // 59 Genie
    "ジーニー",
    // 60 Selvara
    "Selvara",
    // 61 GooglePlay_Title
    "Tarvoshゲーム：完全版",
    // 62 GooglePlay_Short_des
    "Selvara、ジーニー、Mordukが登場するTarvoshの完全版ゲーム",
    // 63 GooglePlay_Long_des
    "Selvara姫と一緒に魔法のじゅうたんに乗ろう。不思議の洞窟で魔法のランプを探そう。\n"
    "今なら全4マップ・100レベルを収録",
    // 64 Cave_des
    "不思議の洞窟：魔法のランプを探そう。でも気をつけて、洞窟の中には不思議なモンスターがいるよ。"
    "ダイヤモンドを失わないようにしよう。",
    // 65 Castle_des
    "城：ジーニーと一緒に城の中を進もう。ジーニーが敵を倒す手助けをしてくれるよ。"
    "城で宝物を集めよう。",
    // 66 City_des
    "街：姫と一緒に魔法のじゅうたんに乗って、コインを探しながら障害物をよけよう。"
    "じゅうたんを加速させたり、止めて宝物を探したりできるよ。",
    // 67 Winter_des
    "冬：冬が来て、巨大なモンスターがあちこちを動き回っている。うまくよけよう。",
}};

}  // namespace localization
