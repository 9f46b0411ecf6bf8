// Placeholder for the advert controller until the advert service lands: it registers the
// component and answers every request with "no advert".
#include "ads/z_Ads.h"

#include "platform/registry.h"

namespace ads {

// Every body here is empty, so a call returns at once, touches none of the registered fields, and
// pays no diamond. Callers get no signal that nothing was shown.
z_Ads::z_Ads() = default;
z_Ads::~z_Ads() = default;
void z_Ads::start() {}
void z_Ads::on_destroy() {}
void z_Ads::Show_intrastatial() {}
void z_Ads::Show_Video_Reward() {}
void z_Ads::HandleRewardBasedVideoRewarded(const platform::AdEventArgs&) {}
void z_Ads::HandleRewardBasedVideoClosed(const platform::AdEventArgs&) {}
void z_Ads::RequestRewardBasedVideo() {}
void z_Ads::RequestBanner() {}
void z_Ads::RequestInterstitial() {}
// The bare co_return makes this a coroutine, so the caller still gets a valid Sequence, one that
// ends without waiting. An empty body would be a function that returns no value.
platform::Sequence z_Ads::Set_Nu_of_Diamonds(std::string) { co_return; }
platform::Sequence z_Ads::Show_No_Video_Now() { co_return; }
void z_Ads::SettxtNoVideo() {}
void z_Ads::Update_LogUI(platform::GameObject*, const std::string&) {}
void z_Ads::test_After_Video() {}
void z_Ads::close_video_test() {}
void z_Ads::close_intra_test() {}

// The quoted names are separate from the C++ identifiers: renaming a member leaves its registered
// name as it was, and changing a string changes the name it is registered under.
TARVOSH_COMPONENT(z_Ads, "z_Ads") {
  r.field("txt_diamond", &z_Ads::txt_diamond)
      .field("btnpay", &z_Ads::btnpay)
      .field("logdiamondPanel", &z_Ads::logdiamondPanel)
      .field("txtlogdiamond", &z_Ads::txtlogdiamond)
      .field("show_intra_test_panel", &z_Ads::show_intra_test_panel)
      .field("show_video_test_panel", &z_Ads::show_video_test_panel)
      .handler("Show_intrastatial", &z_Ads::Show_intrastatial)
      .handler("Show_Video_Reward", &z_Ads::Show_Video_Reward)
      .handler("test_After_Video", &z_Ads::test_After_Video)
      .handler("close_video_test", &z_Ads::close_video_test)
      .handler("close_intra_test", &z_Ads::close_intra_test);
}

}  // namespace ads
