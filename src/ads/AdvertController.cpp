// The advert controller: start-up (SDK, handlers, the three requests), the two show
// operations, the one-diamond payout and the 4-second message panel. Identifiers come from
// the build settings; texts from the language tables through the shared text routine.
#include "ads/AdvertController.h"

#include "localization/Localization.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/settings.h"
#include "platform/services/prefs.h"
#include "platform/ui/ui.h"
#include "state/GameManager.h"
#include "state/counters.h"
#include "state/saved_keys.h"

namespace ads {
namespace {

// The controller that rewards go to: the most recently started one, until it ends. A
// controller clears it when it goes, so it never names one that is gone.
z_Ads* g_live = nullptr;
int g_reward_route = 0;

}  // namespace

z_Ads::z_Ads() = default;

// The service outlives every scene: a controller that goes without on_destroy (a component
// removed on its own) must not leave a handler pointing at it.
z_Ads::~z_Ads() {
  unsubscribe();
}

void z_Ads::start() {
  platform::initialize_ads(platform::settings().ads_app_id);

  rewardBasedVideo = &platform::RewardBasedVideoAd::instance();
  unsubscribe();
  closed_subscription_ = rewardBasedVideo->closed.subscribe(
      [this](const platform::AdEventArgs& a) { HandleRewardBasedVideoClosed(a); });
  route_rewards();
  g_live = this;

  RequestRewardBasedVideo();
  RequestBanner();
  RequestInterstitial();
}

void z_Ads::on_destroy() {
  unsubscribe();
}

void z_Ads::unsubscribe() {
  if (g_live == this) g_live = nullptr;
  if (rewardBasedVideo == nullptr) return;
  rewardBasedVideo->closed.unsubscribe(closed_subscription_);
  closed_subscription_ = 0;
}

// A video watched to its end over one scene may report its reward after the game has
// moved on (a mission won just after the video started goes through the loading scene,
// which holds no controller): the diamond must not depend on which scene is up.
void z_Ads::route_rewards() {
  if (g_reward_route != 0) return;
  g_reward_route = platform::RewardBasedVideoAd::instance().rewarded.subscribe(
      [](const platform::AdEventArgs& a) {
        if (g_live != nullptr) {
          g_live->HandleRewardBasedVideoRewarded(a);
        } else {
          pay_without_screen();
        }
      });
}

void z_Ads::pay_without_screen() {
  state::GameManager::Diamond_Count = state::saturating_add(state::GameManager::Diamond_Count, 1);
  platform::prefs().set_int(state::keys::kDiamondCount, state::GameManager::Diamond_Count);
  platform::log::info(
      "ads: a reward arrived with no advert controller on screen; +1 diamond "
      "saved");
}

void z_Ads::RequestRewardBasedVideo() {
  if (rewardBasedVideo == nullptr) rewardBasedVideo = &platform::RewardBasedVideoAd::instance();
  rewardBasedVideo->load(platform::AdRequest::default_request(),
                         platform::settings().ads_rewarded_unit);
}

void z_Ads::RequestBanner() {
  bannerView = std::make_unique<platform::BannerView>(platform::settings().ads_banner_unit,
                                                      platform::AdSize::SmartBanner,
                                                      platform::AdPosition::Top);
  bannerView->load(platform::AdRequest::default_request());
}

void z_Ads::RequestInterstitial() {
  interstitial =
      std::make_unique<platform::InterstitialAd>(platform::settings().ads_interstitial_unit);
  interstitial->load(platform::AdRequest::default_request());
}

void z_Ads::Show_intrastatial() {
  if (interstitial && interstitial->is_loaded()) interstitial->show();
}

void z_Ads::Show_Video_Reward() {
  if (rewardBasedVideo == nullptr) rewardBasedVideo = &platform::RewardBasedVideoAd::instance();
  if (rewardBasedVideo->is_loaded()) {
    rewardBasedVideo->show();
  } else {
    start_sequence(Show_No_Video_Now());
  }
}

void z_Ads::HandleRewardBasedVideoRewarded(const platform::AdEventArgs&) {
  pay_one_diamond();
}

void z_Ads::HandleRewardBasedVideoClosed(const platform::AdEventArgs&) {
  // Watched or not, ask for the next one at once so the watch buttons work again soon.
  RequestRewardBasedVideo();
}

// One diamond, whatever the advert network says the reward is worth.
void z_Ads::pay_one_diamond() {
  state::GameManager::Diamond_Count = state::saturating_add(state::GameManager::Diamond_Count, 1);
  platform::prefs().set_int(state::keys::kDiamondCount, state::GameManager::Diamond_Count);
  if (txt_diamond) {
    if (auto* label = txt_diamond->get_component<platform::Label>()) {
      label->text = std::to_string(state::GameManager::Diamond_Count);
    }
  }
  start_sequence(Set_Nu_of_Diamonds("+1"));
}

// Messages are not queued: each shows for 4 s from its start, so the earliest running wait
// hides the panel even if a later message replaced the text.
platform::Sequence z_Ads::Set_Nu_of_Diamonds(std::string nu) {
  if (logdiamondPanel) logdiamondPanel->set_active(true);
  Update_LogUI(txtlogdiamond.get(), nu);
  co_await platform::wait_seconds(4);
  if (logdiamondPanel) logdiamondPanel->set_active(false);
}

platform::Sequence z_Ads::Show_No_Video_Now() {
  if (logdiamondPanel) logdiamondPanel->set_active(true);
  SettxtNoVideo();
  co_await platform::wait_seconds(4);
  if (logdiamondPanel) logdiamondPanel->set_active(false);
}

void z_Ads::SettxtNoVideo() {
  const auto& table = localization::Select_Text_Table(localization::saved_code());
  Update_LogUI(txtlogdiamond.get(),
               localization::entry(table, localization::TextKey::txtVideoNotReady));
}

void z_Ads::Update_LogUI(platform::GameObject* obj, const std::string& txt_to_set) {
  localization::set_text(obj, txt_to_set, localization::saved_code());
}

void z_Ads::test_After_Video() {
  pay_one_diamond();
}

void z_Ads::close_video_test() {
  if (show_video_test_panel) show_video_test_panel->set_active(false);
  if (btnpay) btnpay->set_active(true);
}

void z_Ads::close_intra_test() {
  if (show_intra_test_panel) show_intra_test_panel->set_active(false);
}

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
