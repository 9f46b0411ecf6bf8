// The advert controller: starts the advertising SDK in every scene that holds it, requests
// a banner, an interstitial and a rewarded video, shows them on request, and is the one
// place where a watched video pays out (one diamond per completed video, whichever scene
// is up when the reward arrives). Leans on platform/ads_sdk.h, the game-state record and
// the shared text routine.
#pragma once

#include <memory>
#include <string>

#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/services/ads_sdk.h"

namespace ads {

class AdvertController : public platform::Component {
 public:
  AdvertController();
  ~AdvertController() override;

  platform::ObjectRef txt_diamond;
  platform::ObjectRef btnpay;
  platform::ObjectRef logdiamondPanel;
  platform::ObjectRef txtlogdiamond;
  platform::ObjectRef show_intra_test_panel;
  platform::ObjectRef show_video_test_panel;
  // Owned by this controller: the banner and the interstitial of its scene end with it.
  std::unique_ptr<platform::BannerView> bannerView;
  std::unique_ptr<platform::InterstitialAd> interstitial;
  // The process-wide service; this controller only holds its own subscriptions to it.
  platform::RewardBasedVideoAd* rewardBasedVideo = nullptr;

  void start() override;
  void on_destroy() override;

  void Show_interstitial();
  void Show_Video_Reward();
  void HandleRewardBasedVideoRewarded(const platform::AdEventArgs& args);
  void HandleRewardBasedVideoClosed(const platform::AdEventArgs& args);
  void RequestRewardBasedVideo();
  void RequestBanner();
  void RequestInterstitial();
  platform::Sequence Set_Nu_of_Diamonds(std::string nu);
  platform::Sequence Show_No_Video_Now();
  void SettxtNoVideo();
  void Update_LogUI(platform::GameObject* obj, const std::string& txt_to_set);
  void test_After_Video();
  void close_video_test();
  void close_intra_test();

 private:
  void pay_one_diamond();
  void unsubscribe();

  // The one registration for rewards, made once for the whole process like the service
  // itself: a reward reaches the controller of the current scene, or, when the scene on
  // screen has none (the loading scene), is paid and saved all the same.
  static void route_rewards();
  static void pay_without_screen();

  // The closed notification's registration, removed with this controller.
  int closed_subscription_ = 0;
};

}  // namespace ads
