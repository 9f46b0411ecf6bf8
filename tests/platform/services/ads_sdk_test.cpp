// The advertising SDK and the local ad network behind it: fill and load delays, the
// video's reward and closed notifications, interstitials, banners, and the `ad` commands.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/services/ads_hooks.h"
#include "platform/services/ads_sdk.h"
#include "support/fixture.h"

namespace {

namespace net = platform::ad_network;
using platform::AdRequest;
using platform::RewardBasedVideoAd;

constexpr const char* kUnit = "unit/video";

// A fresh network with the SDK initialised, and a record of the video's notifications.
class AdNetwork : public testing_support::EngineTest {
 protected:
  // The order matters: reset() also takes initialisation away, which
  // LoadsBeforeInitialisationAreRefused relies on, so initialize_ads() has to come after it.
  void SetUp() override {
    EngineTest::SetUp();
    net::reset();
    platform::initialize_ads("app~1");
    auto& v = RewardBasedVideoAd::instance();
    // The video ad is one instance shared by all the tests, and both handlers capture this
    // fixture. Their ids are kept so that TearDown can take them off before the fixture is
    // destroyed; left on, they would write into a dead object.
    rewarded_id_ = v.rewarded.subscribe([this](const auto& a) {
      events.push_back("rewarded");
      reward_amount = a.reward_amount;
    });
    closed_id_ = v.closed.subscribe([this](const auto&) { events.push_back("closed"); });
  }
  void TearDown() override {
    auto& v = RewardBasedVideoAd::instance();
    v.rewarded.unsubscribe(rewarded_id_);
    v.closed.unsubscribe(closed_id_);
    net::reset();
    EngineTest::TearDown();
  }
  RewardBasedVideoAd& video() { return RewardBasedVideoAd::instance(); }
  // A failed ASSERT leaves just this helper, so the calling test would carry on without a loaded
  // video. The tick has to follow load(), because the delay is counted while the request is
  // waiting.
  void load_video() {
    net::set_fill(true);
    video().load(AdRequest::default_request(), kUnit);
    net::tick(net::kLoadDelaySeconds);
    ASSERT_TRUE(video().is_loaded());
  }

  // Notifications in the order they arrived; a test that reuses the fixture for several videos
  // clears it itself. reward_amount is not cleared with it and keeps the last reward heard.
  std::vector<std::string> events;
  double reward_amount = 0;

 private:
  int rewarded_id_ = 0, closed_id_ = 0;
};

TEST_F(AdNetwork, RequestsLoadOnlyWithFillAndAfterTheDelay) {
  video().load(AdRequest::default_request(), kUnit);
  net::tick(30);
  EXPECT_FALSE(video().is_loaded()) << "headless runs start without fill";

  net::set_fill(true);
  // The 30 seconds ticked without fill do not count: the request is still waiting, but its full
  // delay starts when fill is switched on. It is therefore not loaded 0.1 s before the end of that
  // delay.
  net::tick(net::kLoadDelaySeconds - 0.1);
  EXPECT_FALSE(video().is_loaded());
  net::tick(0.1);
  EXPECT_TRUE(video().is_loaded());

  // No fill drops what had loaded; the request does not come back by itself.
  net::set_fill(false);
  EXPECT_FALSE(video().is_loaded());
  net::set_fill(true);
  net::tick(5);
  EXPECT_FALSE(video().is_loaded());
}

TEST_F(AdNetwork, LoadsBeforeInitialisationAreRefused) {
  // Undoes the initialisation done in SetUp. Fill is on and 5 seconds pass, so a lack of fill or
  // time cannot be what stops the load.
  net::reset();
  net::set_fill(true);
  video().load(AdRequest::default_request(), kUnit);
  net::tick(5);
  EXPECT_FALSE(video().is_loaded());
  EXPECT_TRUE(platform::log::contains("before the SDK was initialised"));
}

// How a shown video leaves the screen, and what the game hears of it.
TEST_F(AdNetwork, OnlyAVideoWatchedToItsEndPays) {
  // The text in `how` also picks the branch in the loop below, and a text that matches none of the
  // first three lands in the last one. A new row therefore needs a branch of its own.
  struct Case {
    const char* how;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"finish", {"rewarded", "closed"}},
      {"close early", {"closed"}},
      {"play to the end, then close", {"rewarded", "closed"}},
      {"close just before the end", {"closed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    events.clear();
    load_video();
    video().show();
    EXPECT_FALSE(video().is_loaded()) << "a shown video is used up";
    EXPECT_EQ(net::overlay().showing, net::Showing::RewardedVideo);
    EXPECT_TRUE(net::overlay().close_offered);
    const std::string how = c.how;
    if (how == "finish") {
      EXPECT_TRUE(net::finish());
      EXPECT_TRUE(events.empty()) << "notifications wait for the frame loop";
    } else if (how == "close early") {
      net::tick(1);
      EXPECT_TRUE(net::close());
    } else if (how == "play to the end, then close") {
      // The tick that reaches the end also delivers the reward, so it is heard while the video is
      // still on screen. The close that follows adds just "closed".
      net::tick(net::kVideoSeconds);
      EXPECT_EQ(events, std::vector<std::string>{"rewarded"});
      EXPECT_TRUE(net::overlay().watched);
      EXPECT_EQ(net::overlay().seconds_left, 0);
      EXPECT_TRUE(net::close());
    } else {
      // Stopping 0.05 s short leaves the video unwatched, so the close brings no reward.
      net::tick(net::kVideoSeconds - 0.05);
      EXPECT_TRUE(net::close());
    }
    // A tick of zero seconds moves no clock but delivers the notifications that finish() and
    // close() left queued.
    net::tick(0);
    EXPECT_EQ(events, c.heard);
    EXPECT_EQ(net::overlay().showing, net::Showing::Nothing);
    // Two notifications mean a reward was paid. In the other cases reward_amount still holds the
    // value from an earlier row, so checking it there would prove nothing.
    if (c.heard.size() == 2) {
      EXPECT_EQ(reward_amount, 1);
    }
  }
}

TEST_F(AdNetwork, FinishAndCloseNeedSomethingOnScreen) {
  EXPECT_FALSE(net::finish());
  EXPECT_FALSE(net::close());
  video().show();  // nothing loaded: nothing shows
  EXPECT_EQ(net::overlay().showing, net::Showing::Nothing);
}

TEST_F(AdNetwork, AHandlerRemovedDuringANotificationIsNotCalled) {
  platform::AdEvent event;
  std::vector<int> calls;
  int second = 0;
  // The handler captures `second` by reference because that id is known only after the next
  // subscribe(). By the time emit() runs it is set, so the first handler removes one that emit()
  // has not reached yet.
  int first = event.subscribe([&](const auto&) {
    calls.push_back(1);
    event.unsubscribe(second);
  });
  second = event.subscribe([&](const auto&) { calls.push_back(2); });
  EXPECT_NE(first, 0);
  event.emit({});
  EXPECT_EQ(calls, std::vector<int>{1});
  event.unsubscribe(first);
  // An id that belongs to no handler is ignored. The size is zero afterwards because the second
  // handler went during emit() and the first one just above.
  event.unsubscribe(12345);
  EXPECT_EQ(event.size(), 0u);
}

TEST_F(AdNetwork, InterstitialShowsOnceAndOffersItsCloseButtonAfterAMoment) {
  net::set_fill(true);
  platform::InterstitialAd ad("unit/inter");
  ad.load(AdRequest::default_request());
  net::tick(net::kLoadDelaySeconds);
  ASSERT_TRUE(ad.is_loaded());
  ad.show();
  EXPECT_EQ(net::overlay().showing, net::Showing::Interstitial);
  EXPECT_EQ(net::overlay().ad_unit_id, "unit/inter");
  // Unlike the rewarded video, which offers its close button as soon as it shows, an interstitial
  // holds it back for kInterstitialCloseAfterSeconds.
  EXPECT_FALSE(net::overlay().close_offered);
  net::tick(net::kInterstitialCloseAfterSeconds);
  EXPECT_TRUE(net::overlay().close_offered);
  EXPECT_TRUE(net::close());
  EXPECT_FALSE(ad.is_loaded());
  ad.show();
  EXPECT_EQ(net::overlay().showing, net::Showing::Nothing);
  net::tick(0);
  EXPECT_TRUE(events.empty()) << "an interstitial sends no video notifications";
}

TEST_F(AdNetwork, BannerShowsWhileLoadedAndGoesWithItsView) {
  net::set_fill(true);
  {
    platform::BannerView banner("unit/banner", platform::AdSize::SmartBanner,
                                platform::AdPosition::Top);
    banner.load(AdRequest::default_request());
    EXPECT_FALSE(net::banner().shown);
    net::tick(net::kLoadDelaySeconds);
    EXPECT_TRUE(net::banner().shown);
    EXPECT_EQ(net::banner().ad_unit_id, "unit/banner");
    EXPECT_EQ(net::banner().position, platform::AdPosition::Top);
    net::set_fill(false);
    EXPECT_FALSE(net::banner().shown);
    // Asked for while there is no fill, this request waits and is served once fill is back and the
    // delay has passed. The banner dropped by set_fill(false) would not return without it.
    banner.load(AdRequest::default_request());
    net::set_fill(true);
    net::tick(net::kLoadDelaySeconds);
    EXPECT_TRUE(net::banner().shown);
  }
  EXPECT_FALSE(net::banner().shown);
}

TEST_F(AdNetwork, FrameLoopTicksWithRealTimeWhileTheGameIsFrozen) {
  load("{\"objects\": []}");
  engine().set_time_scale(0);
  net::set_fill(true);
  video().load(AdRequest::default_request(), kUnit);
  // With the time scale at 0 the game clock stands still, yet the load completes on the 30th or
  // 31st frame, so the delay is fed from the frame loop's own time.
  frames(29);
  EXPECT_FALSE(video().is_loaded());
  frames(2);
  ASSERT_TRUE(video().is_loaded());
  video().show();
  ASSERT_TRUE(net::finish());
  frames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"rewarded", "closed"}));
}

TEST_F(AdNetwork, PlayScriptCommands) {
  EXPECT_FALSE(platform::ads_script_command("finish")) << "nothing is showing";
  EXPECT_FALSE(platform::ads_script_command("close"));
  EXPECT_FALSE(platform::ads_script_command("fill"));
  EXPECT_TRUE(platform::ads_script_command("ready"));
  EXPECT_TRUE(net::fill());
  video().load(AdRequest::default_request(), kUnit);
  net::tick(1);
  EXPECT_TRUE(video().is_loaded()) << "ready loads within a second";
  EXPECT_TRUE(platform::ads_script_command("none"));
  EXPECT_FALSE(net::fill());
  EXPECT_FALSE(video().is_loaded());
}

// What the recorder hears: a word per change made from outside, the one a script would use to
// make it again; a finish is one word (its close is part of it), and nothing that changed
// nothing is heard.
TEST_F(AdNetwork, TheListenerHearsEachOutsideChangeOnceAsItsScriptWord) {
  std::vector<std::string> heard;
  net::set_listener([&](std::string_view w) { heard.emplace_back(w); });
  // Gives "ready", because fill goes from off to on. The next two calls change nothing, since fill
  // is already on and no advert is showing, so neither is heard.
  load_video();
  net::set_fill(true);
  net::close();
  video().show();
  net::finish();
  net::finish();
  // Fill is still on from the first load, so this one adds no second "ready".
  load_video();
  video().show();
  net::close();
  net::set_fill(false);
  net::set_fill(false);
  // Taken off before the last set_fill(true), which is a real change and would add another
  // "ready". The listener also refers to the local `heard`, so it must not outlive this test.
  net::set_listener(nullptr);
  net::set_fill(true);
  EXPECT_EQ(heard, (std::vector<std::string>{"ready", "finish", "close", "none"}));
}

}  // namespace
