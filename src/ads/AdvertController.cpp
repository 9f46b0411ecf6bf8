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
#include "state/game_rules.h"
#include "state/saved_keys.h"

namespace ads {
namespace {

// The controller that rewards go to: the most recently started one, until it ends. A
// controller clears it when it goes, so it never names one that is gone.
AdvertController* g_live = nullptr;
int g_reward_route = 0;

}  // namespace

AdvertController::AdvertController() = default;

// The service outlives every scene: a controller that goes without on_destroy (a component
// removed on its own) must not leave a handler pointing at it.
AdvertController::~AdvertController() {
  unsubscribe();
}

void AdvertController::start() {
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

void AdvertController::on_destroy() {
  unsubscribe();
}

void AdvertController::unsubscribe() {
  if (g_live == this) g_live = nullptr;
  if (rewardBasedVideo == nullptr) return;
  rewardBasedVideo->closed.unsubscribe(closed_subscription_);
  closed_subscription_ = 0;
}

// A video watched to its end over one scene may report its reward after the game has
// moved on (a mission won just after the video started goes through the loading scene,
// which holds no controller): the diamond must not depend on which scene is up.
void AdvertController::route_rewards() {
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

void AdvertController::pay_without_screen() {
  state::earn_diamonds(1);
  platform::log::info(
      "ads: a reward arrived with no advert controller on screen; +1 diamond "
      "saved");
}

void AdvertController::RequestRewardBasedVideo() {
  if (rewardBasedVideo == nullptr) rewardBasedVideo = &platform::RewardBasedVideoAd::instance();
  rewardBasedVideo->load(platform::AdRequest::default_request(),
                         platform::settings().ads_rewarded_unit);
}

void AdvertController::RequestBanner() {
  bannerView = std::make_unique<platform::BannerView>(platform::settings().ads_banner_unit,
                                                      platform::AdSize::SmartBanner,
                                                      platform::AdPosition::Top);
  bannerView->load(platform::AdRequest::default_request());
}

void AdvertController::RequestInterstitial() {
  interstitial =
      std::make_unique<platform::InterstitialAd>(platform::settings().ads_interstitial_unit);
  interstitial->load(platform::AdRequest::default_request());
}

void AdvertController::Show_interstitial() {
  if (interstitial && interstitial->is_loaded()) interstitial->show();
}

void AdvertController::Show_Video_Reward() {
  if (rewardBasedVideo == nullptr) rewardBasedVideo = &platform::RewardBasedVideoAd::instance();
  if (rewardBasedVideo->is_loaded()) {
    rewardBasedVideo->show();
  } else {
    start_sequence(Show_No_Video_Now());
  }
}

void AdvertController::HandleRewardBasedVideoRewarded(const platform::AdEventArgs&) {
  pay_one_diamond();
}

void AdvertController::HandleRewardBasedVideoClosed(const platform::AdEventArgs&) {
  // Watched or not, ask for the next one at once so the watch buttons work again soon.
  RequestRewardBasedVideo();
}

// One diamond, whatever the advert network says the reward is worth.
void AdvertController::pay_one_diamond() {
  state::earn_diamonds(1);
  if (txt_diamond) {
    if (auto* label = txt_diamond->get_component<platform::Label>()) {
      label->text = std::to_string(state::GameManager::Diamond_Count);
    }
  }
  start_sequence(Set_Nu_of_Diamonds("+1"));
}

// Messages are not queued: each shows for 4 s from its start, so the earliest running wait
// hides the panel even if a later message replaced the text.
platform::Sequence AdvertController::Set_Nu_of_Diamonds(std::string nu) {
  if (logdiamondPanel) logdiamondPanel->set_active(true);
  Update_LogUI(txtlogdiamond.get(), nu);
  co_await platform::wait_seconds(4);
  if (logdiamondPanel) logdiamondPanel->set_active(false);
}

platform::Sequence AdvertController::Show_No_Video_Now() {
  if (logdiamondPanel) logdiamondPanel->set_active(true);
  SettxtNoVideo();
  co_await platform::wait_seconds(4);
  if (logdiamondPanel) logdiamondPanel->set_active(false);
}

void AdvertController::SettxtNoVideo() {
  const auto& table = localization::Select_Text_Table(localization::saved_code());
  Update_LogUI(txtlogdiamond.get(),
               localization::entry(table, localization::TextKey::txtVideoNotReady));
}

void AdvertController::Update_LogUI(platform::GameObject* obj, const std::string& txt_to_set) {
  localization::set_text(obj, txt_to_set, localization::saved_code());
}

void AdvertController::test_After_Video() {
  pay_one_diamond();
}

void AdvertController::close_video_test() {
  if (show_video_test_panel) show_video_test_panel->set_active(false);
  if (btnpay) btnpay->set_active(true);
}

void AdvertController::close_intra_test() {
  if (show_intra_test_panel) show_intra_test_panel->set_active(false);
}

TARVOSH_COMPONENT(AdvertController, "z_Ads") {
  r.field("txt_diamond", &AdvertController::txt_diamond)
      .field("btnpay", &AdvertController::btnpay)
      .field("logdiamondPanel", &AdvertController::logdiamondPanel)
      .field("txtlogdiamond", &AdvertController::txtlogdiamond)
      .field("show_intra_test_panel", &AdvertController::show_intra_test_panel)
      .field("show_video_test_panel", &AdvertController::show_video_test_panel)
      .handler("Show_intrastatial", &AdvertController::Show_interstitial)
      .handler("Show_Video_Reward", &AdvertController::Show_Video_Reward)
      .handler("test_After_Video", &AdvertController::test_After_Video)
      .handler("close_video_test", &AdvertController::close_video_test)
      .handler("close_intra_test", &AdvertController::close_intra_test);
}

}  // namespace ads
