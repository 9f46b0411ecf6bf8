// The advert controller in a map scene built from its template: the one-diamond payout,
// the no-video message, the 4-second message panel, handlers across scene reloads and the
// interstitial's once-per-scene rule.
#include <gtest/gtest.h>

#include <string>

#include "ads/AdvertController.h"
#include "localization/Localization.h"
#include "platform/services/ads_sdk.h"
#include "platform/ui/rtl_text.h"
#include "platform/ui/ui.h"
#include "state/saved_keys.h"
#include "support/fixture.h"

namespace {

namespace net = platform::ad_network;
using state::GameManager;

// The controller as a map scene holds it, with the screen's counter and pay button set.
constexpr const char* kScene = R"({"objects": [
  {"name": "txt_diamond", "components": [{"type": "Label", "text": "?"}]},
  {"name": "btnpay", "active": false, "components": [{"type": "Button"}]},
  {"template": "AdsController", "name": "AdsController",
   "set": {"z_Ads": {"txt_diamond": "txt_diamond", "btnpay": "btnpay"}}}
]})";

class AdsController : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    net::reset();
    load_map();
  }
  void TearDown() override {
    EngineTest::TearDown();
    // Every controller has gone with its engine and taken its handlers along; only the
    // process-wide reward route stays, one for all scenes.
    EXPECT_EQ(platform::RewardBasedVideoAd::instance().rewarded.size(), 1u);
    EXPECT_EQ(platform::RewardBasedVideoAd::instance().closed.size(), 0u);
    net::reset();
  }
  void load_map() {
    load(kScene, "GameIIScene");
    frames(1);
  }
  platform::GameObject* obj(const char* name) { return engine().scene()->find_any(name); }
  ads::AdvertController& ads() {
    return *obj("AdsController")->get_component<ads::AdvertController>();
  }
  std::string text(const char* name) { return obj(name)->get_component<platform::Label>()->text; }
  bool panel_shown() { return obj("logdiamondPanel")->active_in_hierarchy(); }
  int saved_diamonds() { return prefs().get_int(state::keys::kDiamondCount, -1); }
  void fill_and_load() {
    net::set_fill(true);
    seconds(1);
    ASSERT_TRUE(platform::RewardBasedVideoAd::instance().is_loaded());
  }
};

TEST_F(AdsController, AWatchedVideoPaysOneDiamondAndSaysSoForFourSeconds) {
  GameManager::Diamond_Count = 5;
  prefs().set_int(state::keys::kDiamondCount, 5);
  fill_and_load();

  ads().Show_Video_Reward();
  EXPECT_EQ(net::overlay().showing, net::Showing::RewardedVideo);
  ASSERT_TRUE(net::finish());
  frames(1);
  EXPECT_EQ(GameManager::Diamond_Count, 6);
  EXPECT_EQ(saved_diamonds(), 6);
  EXPECT_EQ(text("txt_diamond"), "6");
  EXPECT_TRUE(panel_shown());
  EXPECT_EQ(text("txtlogdiamond"), "+1");
  EXPECT_FALSE(obj("btnpay")->active_self()) << "the payout leaves the screen's buttons alone";

  seconds(3.9);
  EXPECT_TRUE(panel_shown());
  seconds(0.2);
  EXPECT_FALSE(panel_shown());
  EXPECT_EQ(saved_diamonds(), 6);

  // The closed handler asked for the next video at once.
  seconds(1);
  EXPECT_TRUE(platform::RewardBasedVideoAd::instance().is_loaded());
}

TEST_F(AdsController, AVideoClosedEarlyPaysNothing) {
  GameManager::Diamond_Count = 2;
  fill_and_load();
  ads().Show_Video_Reward();
  seconds(2);
  ASSERT_TRUE(net::close());
  seconds(5);
  EXPECT_EQ(GameManager::Diamond_Count, 2);
  EXPECT_EQ(saved_diamonds(), -1);
  EXPECT_FALSE(panel_shown());
  EXPECT_TRUE(platform::RewardBasedVideoAd::instance().is_loaded()) << "requested again";
}

TEST_F(AdsController, WithNoVideoLoadedAWatchPressShowsTheNoVideoMessage) {
  struct Case {
    const char* code;
    bool rtl;
  };
  for (const Case& c : {Case{"ENG", false}, Case{"DEU", false}, Case{"URD", true}}) {
    SCOPED_TRACE(c.code);
    prefs().set_string(state::keys::kLanguageCode, c.code);
    // A fresh scene per language: a left-to-right text switches the label's shaping off
    // for the rest of its scene, as the shared text routine does everywhere.
    load_map();
    const std::string& want = localization::entry(localization::Select_Text_Table(c.code),
                                                  localization::TextKey::txtVideoNotReady);
    if (std::string(c.code) == "ENG") {
      EXPECT_EQ(want, "Please try again after 30 seconds");
    }
    ads().Show_Video_Reward();
    EXPECT_TRUE(panel_shown());
    EXPECT_EQ(net::overlay().showing, net::Showing::Nothing);
    auto* label = obj("txtlogdiamond");
    if (c.rtl) {
      EXPECT_EQ(label->get_component<platform::RtlText>()->input(), want);
      EXPECT_EQ(text("txtlogdiamond"), platform::shape_rtl(want));
    } else {
      EXPECT_EQ(text("txtlogdiamond"), want);
    }
    seconds(4.05);
    EXPECT_FALSE(panel_shown());
  }
  EXPECT_EQ(GameManager::Diamond_Count, 0);
  EXPECT_EQ(saved_diamonds(), -1);
}

TEST_F(AdsController, AfterTwoReloadsARewardPaysOnceToTheLiveController) {
  load_map();
  load_map();
  auto& service = platform::RewardBasedVideoAd::instance();
  EXPECT_EQ(service.rewarded.size(), 1u);
  EXPECT_EQ(service.closed.size(), 1u);

  fill_and_load();
  ads().Show_Video_Reward();
  ASSERT_TRUE(net::finish());
  frames(1);
  EXPECT_EQ(GameManager::Diamond_Count, 1);
  EXPECT_EQ(saved_diamonds(), 1);
  EXPECT_EQ(text("txt_diamond"), "1");
  EXPECT_EQ(text("txtlogdiamond"), "+1");
}

// A video started over one scene may report its reward after the game has moved on to a
// scene with no controller (the loading scene): the diamond is paid and saved all the same,
// once, and a later controller pays nothing more for it.
TEST_F(AdsController, ARewardWithNoControllerOnScreenIsPaidOnce) {
  struct Case {
    const char* how_it_went;
    bool destroy_only;  // the controller removed in its scene, or a whole scene without one
  };
  for (Case c : {Case{"controller destroyed", true}, Case{"scene without one", false}}) {
    SCOPED_TRACE(c.how_it_went);
    GameManager::Diamond_Count = 2;
    prefs().set_int(state::keys::kDiamondCount, 2);
    load_map();
    fill_and_load();
    ads().Show_Video_Reward();
    ASSERT_EQ(net::overlay().showing, net::Showing::RewardedVideo);
    if (c.destroy_only) {
      engine().destroy(obj("AdsController"));
    } else {
      load(R"({"objects": [{"name": "txtmission", "components": [{"type": "Label"}]}]})",
           "LoadingScene");
    }
    frames(1);
    EXPECT_EQ(platform::RewardBasedVideoAd::instance().closed.size(), 0u);
    ASSERT_TRUE(net::finish());
    frames(1);
    EXPECT_EQ(GameManager::Diamond_Count, 3);
    EXPECT_EQ(saved_diamonds(), 3);
    load_map();
    seconds(1);
    EXPECT_EQ(saved_diamonds(), 3);
    net::set_fill(false);
  }
}

TEST_F(AdsController, InterstitialShowsAtMostOncePerSceneStart) {
  ads().Show_interstitial();
  EXPECT_EQ(net::overlay().showing, net::Showing::Nothing) << "nothing loaded yet";

  net::set_fill(true);
  seconds(1);
  for (int scene_start = 0; scene_start < 2; ++scene_start) {
    SCOPED_TRACE(scene_start);
    ads().Show_interstitial();
    EXPECT_EQ(net::overlay().showing, net::Showing::Interstitial);
    ASSERT_TRUE(net::close());
    seconds(2);
    ads().Show_interstitial();
    EXPECT_EQ(net::overlay().showing, net::Showing::Nothing);
    load_map();
    seconds(1);
  }
}

TEST_F(AdsController, BannerAcrossTheTopOnceLoaded) {
  net::set_fill(true);
  seconds(1);
  EXPECT_TRUE(net::banner().shown);
  EXPECT_EQ(net::banner().position, platform::AdPosition::Top);
  EXPECT_EQ(net::banner().size, platform::AdSize::SmartBanner);
  EXPECT_TRUE(platform::ads_initialized());
}

TEST_F(AdsController, MessagesAreNotQueuedTheEarliestWaitHidesThePanel) {
  ads().test_After_Video();
  EXPECT_EQ(text("txtlogdiamond"), "+1");
  seconds(2);
  ads().Show_Video_Reward();
  EXPECT_EQ(text("txtlogdiamond"), "Please try again after 30 seconds");
  seconds(1.9);
  EXPECT_TRUE(panel_shown());
  seconds(0.2);
  EXPECT_FALSE(panel_shown()) << "the first message's 4 s are over";
  EXPECT_EQ(text("txtlogdiamond"), "Please try again after 30 seconds");
  seconds(2);
  EXPECT_FALSE(panel_shown());
}

TEST_F(AdsController, TestHandlers) {
  ads().test_After_Video();
  EXPECT_EQ(GameManager::Diamond_Count, 1);
  EXPECT_EQ(saved_diamonds(), 1);
  EXPECT_EQ(text("txt_diamond"), "1");

  obj("show_video_test_panel")->set_active(true);
  obj("show_intra_test_panel")->set_active(true);
  ads().close_video_test();
  EXPECT_FALSE(obj("show_video_test_panel")->active_self());
  EXPECT_TRUE(obj("btnpay")->active_self());
  EXPECT_TRUE(obj("show_intra_test_panel")->active_self());
  ads().close_intra_test();
  EXPECT_FALSE(obj("show_intra_test_panel")->active_self());
}

// The map scenes hold the controller with its message panel hidden, and no button of its
// own that starts a video over the running game: videos come from the panels that freeze it.
TEST_F(AdsController, EveryMapSceneHoldsAController) {
  for (const char* name : {"GameIIScene", "GameIIScene2", "GameIIScene3", "GameIIScene4"}) {
    SCOPED_TRACE(name);
    platform::log::clear();
    ASSERT_TRUE(engine().load_scene_now(name));
    EXPECT_FALSE(platform::log::contains("scene '")) << "the scene loads without errors";
    ASSERT_NE(engine().find("AdsController"), nullptr);
    EXPECT_FALSE(panel_shown());
    EXPECT_FALSE(obj("show_video_test_panel")->active_self());
    EXPECT_FALSE(obj("show_intra_test_panel")->active_self());
    EXPECT_EQ(platform::RewardBasedVideoAd::instance().rewarded.size(), 1u);
    bool video_button = false;
    engine().scene()->for_each([&](platform::GameObject& o) {
      for (auto* b : o.get_components<platform::Button>()) {
        video_button = video_button || b->bound_to("Show_Video_Reward");
      }
    });
    EXPECT_FALSE(video_button);
  }
}

}  // namespace
