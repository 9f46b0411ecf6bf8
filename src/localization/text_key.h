// The names of the 68 texts every language table holds, and the raw tables themselves.
// Each language lives in its own file under tables/, named by its code. A raw table is
// constant data; entry Diamond_txt_info carries the marker kWebsiteMarker where the game's
// website address goes, which the lookup fills in from the build settings once.
#pragma once

#include <array>
#include <string_view>

namespace localization {

enum class TextKey : int {
  GangnamStyle = 0,
  HouseDancing = 1,
  HipHopDance = 2,
  SalsaDancing = 3,
  SambaDancing = 4,
  StyleDancing = 5,
  ShareTitle = 6,
  ShareContent = 7,
  play = 8,
  getdiamond = 9,
  shareGame = 10,
  gotoWebsite = 11,
  Options = 12,
  Exit = 13,
  WrongcodeMessage = 14,
  ShareCode = 15,
  gotoLevel = 16,
  backtomainmenu = 17,
  Diamond_txt_info = 18,
  Watch_Video = 19,
  Givecodeto_friend = 20,
  Share_Code = 21,
  Entercodefroma_friend = 22,
  ActivateCodeWebsite = 23,
  ActivateCodeFriend = 24,
  Language = 25,
  Music = 26,
  Sound = 27,
  Rate_us = 28,
  Rate_us_txt = 29,
  continuegame = 30,
  restartgame = 31,
  Back = 32,
  txtDiamondHead = 33,
  Pay = 34,
  txtGetMoreDiamonds = 35,
  EndGame = 36,
  txtWatchVideo = 37,
  Watch = 38,
  txtpayandcontinue = 39,
  TryAgain = 40,
  Wasted = 41,
  ExitConferm = 42,
  Ok = 43,
  Cancel = 44,
  txtnointernet = 45,
  Recheckinternet = 46,
  Collected = 47,
  PleaseWait = 48,
  txtwhyloadingscene = 49,
  GameOver = 50,
  waitforseconds = 51,
  Cave = 52,
  Castle = 53,
  City = 54,
  Winter = 55,
  txtVideoNotReady = 56,
  TarvoshGame = 57,
  MagicCarpet = 58,
  Genie = 59,
  Selvara = 60,
  GooglePlay_Title = 61,
  GooglePlay_Short_des = 62,
  GooglePlay_Long_des = 63,
  Cave_des = 64,
  Castle_des = 65,
  City_des = 66,
  Winter_des = 67,
};

inline constexpr int kTextCount = 68;

// Where the website address stands in the raw entry Diamond_txt_info.
inline constexpr std::string_view kWebsiteMarker = "{website}";

using RawTable = std::array<std::string_view, kTextCount>;

// One raw table per language, in the order the language panel lists them.
extern const RawTable kEngRaw;
extern const RawTable kAraRaw;
extern const RawTable kDeuRaw;
extern const RawTable kFraRaw;
extern const RawTable kHinRaw;
extern const RawTable kIndRaw;
extern const RawTable kItaRaw;
extern const RawTable kJpnRaw;
extern const RawTable kKorRaw;
extern const RawTable kMsaRaw;
extern const RawTable kNldRaw;
extern const RawTable kPorRaw;
extern const RawTable kRusRaw;
extern const RawTable kSpaRaw;
extern const RawTable kTurRaw;
extern const RawTable kUrdRaw;
extern const RawTable kZhoRaw;

}  // namespace localization
