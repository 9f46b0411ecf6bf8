// Korean text table (code "KOR"): the 68 texts in TextKey order, translated from the
// English table. Leans on text_key.h for RawTable and the entry order; entry
// Diamond_txt_info keeps the website marker that the lookup fills in.
#include "localization/text_key.h"

namespace localization {

const RawTable kKorRaw = {{
    // 0 GangnamStyle
    "강남 스타일",
    // 1 HouseDancing
    "하우스 댄스",
    // 2 HipHopDance
    "힙합 댄스",
    // 3 SalsaDancing
    "살사 댄스",
    // 4 SambaDancing
    "삼바 댄스",
    // 5 StyleDancing
    "스타일 댄스",
    // 6 ShareTitle
    "Tarvosh 게임 다운로드",
    // 7 ShareContent
    "Google Play에서 Tarvosh 게임을 즐겨 보세요",
    // 8 play
    "플레이",
    // 9 getdiamond
    "다이아몬드 더 받기",
    // 10 shareGame
    "게임 공유",
    // 11 gotoWebsite
    "웹사이트로 이동",
    // 12 Options
    "옵션",
    // 13 Exit
    "종료",
    // 14 WrongcodeMessage
    "잘못된 코드",
    // 15 ShareCode
    "Tarvosh 게임 다이아몬드 코드",
    // 16 gotoLevel
    "레벨로 이동",
    // 17 backtomainmenu
    "메뉴로 돌아가기",
    // 18 Diamond_txt_info
    "코인을 더 얻는 방법은 3가지입니다:\n"
    "- 짧은 동영상 시청하기\n"
    "- 공식 웹사이트 {website}에서 다이아몬드 보상 코드 받기\n"
    "- 친구들과 게임을 공유하고 다이아몬드 코드 주고받기",
    // 19 Watch_Video
    "동영상 보기",
    // 20 Givecodeto_friend
    "이 코드를 친구들에게 주고 다이아몬드를 선물하세요",
    // 21 Share_Code
    "코드 공유",
    // 22 Entercodefroma_friend
    "다이아몬드를 받으려면 친구 또는 저희 웹사이트에서 받은 코드를 입력하세요",
    // 23 ActivateCodeWebsite
    "웹사이트 코드 활성화",
    // 24 ActivateCodeFriend
    "친구 코드 활성화",
    // 25 Language
    "언어",
    // 26 Music
    "음악",
    // 27 Sound
    "사운드",
    // 28 Rate_us
    "평가하기",
    // 29 Rate_us_txt
    "평가해 주세요",
    // 30 continuegame
    "계속하기",
    // 31 restartgame
    "다시 시작",
    // 32 Back
    "뒤로",
    // 33 txtDiamondHead
    "지나가려면 나에게 다이아몬드 1개를 내야 한다",
    // 34 Pay
    "다이아몬드 지불",
    // 35 txtGetMoreDiamonds
    "다이아몬드 더 받기",
    // 36 EndGame
    "게임 종료",
    // 37 txtWatchVideo
    "동영상을 보고 다이아몬드 받기",
    // 38 Watch
    "보기",
    // 39 txtpayandcontinue
    "다이아몬드를 지불하고 계속하기",
    // 40 TryAgain
    "다시 시도",
    // 41 Wasted
    "플레이어가 떨어지고 있습니다",
    // 42 ExitConferm
    "종료하시겠습니까?",
    // 43 Ok
    "확인",
    // 44 Cancel
    "취소",
    // 45 txtnointernet
    "인터넷 연결을 확인해 주세요!",
    // 46 Recheckinternet
    "인터넷 다시 확인",
    // 47 Collected
    "수집 완료",
    // 48 PleaseWait
    "잠시 기다려 주세요",
    // 49 txtwhyloadingscene
    "이 화면이 왜 보이나요?\n"
    "이 게임은 불러올 데이터가 많은 완전한 게임입니다.\n"
    "로딩 속도는 사용 중인 휴대폰에 따라 다릅니다.\n"
    "도움이 필요하시면 문의해 주세요:",
    // 50 GameOver
    "게임 오버",
    // 51 waitforseconds
    "휴대폰에 따라 15초에서 90초 정도 걸릴 수 있습니다",
    // 52 Cave
    "동굴",
    // 53 Castle
    "성",
    // 54 City
    "도시",
    // 55 Winter
    "겨울",
    // 56 txtVideoNotReady
    "30초 후에 다시 시도해 주세요",
    // 57 TarvoshGame
    "Tarvosh 게임",
    // 58 MagicCarpet
    "마법 양탄자",
    // 59 Genie
    "지니",
    // 60 Selvara
    "Selvara",
    // 61 GooglePlay_Title
    "Tarvosh 게임: 완전판",
    // 62 GooglePlay_Short_des
    "Selvara, 지니, Morduk이 함께하는 Tarvosh 완전판 게임",
    // 63 GooglePlay_Long_des
    "Selvara 공주와 함께 마법 양탄자를 타세요. 신비의 동굴 안에서 마법 램프를 찾으세요.\n"
    "이제 4개의 맵에서 100개의 레벨을 즐길 수 있습니다",
    // 64 Cave_des
    "신비의 동굴: 마법 램프를 찾으세요. 하지만 동굴 안에는 신비한 괴물들이 있으니 조심하세요. "
    "다이아몬드를 잃지 않도록 주의하세요.",
    // 65 Castle_des
    "성: 적을 물리치도록 도와줄 지니와 함께 성 안을 걸어 보세요. 성에서 보물을 모으세요.",
    // 66 City_des
    "도시: 공주와 함께 마법 양탄자를 타고 코인을 찾으며 장애물을 피하세요. 양탄자의 속도를 "
    "높이거나 양탄자를 멈추고 보물을 찾을 수 있습니다.",
    // 67 Winter_des
    "겨울: 겨울이 오자 거대한 괴물들이 곳곳을 돌아다니고 있습니다. 괴물들을 피하세요.",
}};

}  // namespace localization
