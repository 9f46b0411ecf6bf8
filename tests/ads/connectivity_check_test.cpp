// The connectivity check from its template, probing the local test server on 127.0.0.1:
// which answers open the no-internet panel, check-again, the 160-second cycle that only
// ever opens it, results applied in the order their probes went out, frames that keep
// coming while a probe hangs, the panel's texts in the player's language, the end-game
// button, and the check switched off without a probe address.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "ads/ConnectivityCheck.h"
#include "localization/Localization.h"
#include "platform/core/settings.h"
#include "platform/services/http_client.h"
#include "platform/ui/rtl_text.h"
#include "platform/ui/shaping.h"
#include "platform/ui/ui.h"
#include "state/saved_keys.h"
#include "support/fixture.h"
#include "support/local_http_server.h"

namespace {

constexpr const char* kScene = R"({"objects": [
  {"template": "InternetCheck", "name": "InternetCheck"}
]})";

class InternetCheck : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    saved_settings_ = platform::settings();
    platform::settings().probe_marker = std::string(test_support::kMarker);
    platform::settings().probe_timeout_seconds = 1;
  }
  void TearDown() override {
    EngineTest::TearDown();
    platform::settings() = saved_settings_;
  }

  void probe_at(const std::string& url) { platform::settings().probe_url = url; }
  // Loads the scene: its start-up probe goes out, the first periodic one with the next frame.
  void start_scene(const std::string& url) {
    probe_at(url);
    load(kScene, "GameIIScene");
  }
  ads::ConnectivityCheck& check() {
    return *engine().scene()->find_any("InternetCheck")->get_component<ads::ConnectivityCheck>();
  }
  bool panel_shown() {
    platform::GameObject* p = engine().scene()->find_any("panelchknet");
    return p != nullptr && p->active_in_hierarchy();
  }
  // Plays frames until every probe sent has been applied; returns how many frames it took.
  // The real-time bound only keeps a broken check from hanging the test.
  int settle() {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int n = 0;
    do {
      frames(1);
      ++n;
      if (check().probes_pending() == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < give_up);
    EXPECT_EQ(check().probes_pending(), 0u) << "probes still unanswered";
    return n;
  }
  std::string text(const char* name) {
    return engine().scene()->find_any(name)->get_component<platform::Label>()->text;
  }
  std::string shaping_input(const char* name) {
    return engine().scene()->find_any(name)->get_component<platform::RtlText>()->input();
  }

  test_support::LocalHttpServer server;
  test_support::RefusedPort refused;

 private:
  platform::Settings saved_settings_;
};

TEST_F(InternetCheck, TheStartUpAndFirstPeriodicProbesOpenThePanelOnlyWhenThePageCannotBeHad) {
  struct Case {
    std::string url;
    bool panel;
  };
  const Case cases[] = {
      {server.url("/page"), false},
      // Reachable pages without the marker, where it is or too late to be read: no panel.
      {server.url("/plain"), false},
      {server.url("/late"), false},
      {server.url("/status/200"), false},
      {server.url("/status/298"), false},
      {server.url("/status/299"), true},
      {server.url("/status/199"), true},
      {server.url("/status/301"), true},
      {server.url("/missing"), true},
      {server.url("/hang"), true},
      {refused.url("/page"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    start_scene(c.url);
    EXPECT_FALSE(panel_shown());
    settle();
    EXPECT_EQ(panel_shown(), c.panel);
  }
  // Both the start-up and the first periodic check went out.
  EXPECT_EQ(server.requests("/page"), 2);
  EXPECT_EQ(server.requests("/missing"), 2);
}

TEST_F(InternetCheck, ThePanelSpeaksThePlayersLanguage) {
  start_scene(refused.url("/"));
  settle();
  ASSERT_TRUE(panel_shown());
  EXPECT_EQ(text("txtnointernet"), "Please Check Internet !");
  EXPECT_EQ(text("txtbtn_recheck"), "Recheck internet");
  EXPECT_EQ(text("txt_endgame"), "End Game");

  // A language takes effect when a scene starts (choosing one restarts the menu).
  prefs().set_string(state::keys::kLanguageCode, "ARA");
  start_scene(refused.url("/"));
  settle();
  ASSERT_TRUE(panel_shown());
  const auto& ara = localization::Select_Text_Table("ara");
  using localization::TextKey;
  EXPECT_EQ(shaping_input("txtnointernet"), localization::entry(ara, TextKey::txtnointernet));
  EXPECT_EQ(shaping_input("txtbtn_recheck"), localization::entry(ara, TextKey::Recheckinternet));
  EXPECT_EQ(shaping_input("txt_endgame"), localization::entry(ara, TextKey::EndGame));
  EXPECT_EQ(text("txt_endgame"), platform::shape_rtl(localization::entry(ara, TextKey::EndGame)));
}

TEST_F(InternetCheck, CheckAgainHidesThePanelOnlyForThePageWithTheMarker) {
  struct Case {
    const char* then;
    bool panel_after;
  };
  const Case cases[] = {
      {"/page", false},       // the network is back
      {"/plain", true},       // reachable, not the page: left as it is
      {"/late", true},        // the marker past the 80 characters read
      {"/status/301", true},  // the marker in a redirect's body does not count
      {"/missing", true},    {"/hang", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.then);
    start_scene(refused.url("/"));
    settle();
    ASSERT_TRUE(panel_shown());
    probe_at(server.url(c.then));
    check().Recheck_action();
    settle();
    EXPECT_EQ(panel_shown(), c.panel_after);
  }

  // With the panel closed, check-again on a reachable page without the marker leaves it closed.
  start_scene(server.url("/plain"));
  settle();
  check().Recheck_action();
  settle();
  EXPECT_FALSE(panel_shown());
}

TEST_F(InternetCheck, ResultsApplyInTheOrderTheirProbesWentOut) {
  // Start-up and periodic probes hang; then the network is back and the player checks
  // again. The check-again answer comes first but must not be undone by the older failures.
  start_scene(server.url("/hang"));
  frames(1);
  probe_at(server.url("/page"));
  check().Recheck_action();
  settle();
  EXPECT_FALSE(panel_shown());
  EXPECT_EQ(server.requests("/hang"), 2);
  EXPECT_EQ(server.requests("/page"), 1);
}

TEST_F(InternetCheck, FramesKeepComingWhileAProbeHangs) {
  start_scene(server.url("/hang"));
  const double clock_before = engine().time();
  int frames_played = 0;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!panel_shown() && std::chrono::steady_clock::now() < give_up) {
    frames(1);
    ++frames_played;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(panel_shown()) << "the time-out never came";
  // A frame that waited for the network would have shown the panel in the frame that sent
  // the probe; about 200 frames fit into the one-second time-out.
  EXPECT_GT(frames_played, 3);
  EXPECT_GT(engine().time(), clock_before);
}

TEST_F(InternetCheck, ThePeriodicCheckComesEvery160SecondsAndOnlyEverOpensThePanel) {
  start_scene(server.url("/page"));
  settle();
  EXPECT_FALSE(panel_shown());

  probe_at(server.url("/missing"));
  seconds(158, 10);
  settle();
  EXPECT_FALSE(panel_shown());
  EXPECT_EQ(server.requests("/missing"), 0);
  seconds(3, 10);
  settle();
  EXPECT_TRUE(panel_shown());
  EXPECT_EQ(server.requests("/missing"), 1);

  // Back online: the next periodic check finds the page but leaves the panel open.
  probe_at(server.url("/page"));
  seconds(161, 10);
  settle();
  EXPECT_EQ(server.requests("/page"), 3);
  EXPECT_TRUE(panel_shown());
}

TEST_F(InternetCheck, ProbesInFlightAreDroppedWithTheirScene) {
  platform::settings().probe_timeout_seconds = 60;
  start_scene(server.url("/hang"));
  frames(1);
  EXPECT_EQ(check().probes_pending(), 2u);
  load(R"({"objects": []})", "GameIIScene2");
  EXPECT_EQ(platform::http_client().in_flight(), 0u);
}

TEST_F(InternetCheck, EndGameOpensTheMainMenuDirectlyAndUnfrozen) {
  start_scene(refused.url("/"));
  settle();
  ASSERT_TRUE(panel_shown());
  engine().set_time_scale(0);  // opened over the pause menu
  check().out_action();
  EXPECT_EQ(engine().pending_scene(), "MainMenu");
  frames(1);
  EXPECT_EQ(engine().scene()->name(), "MainMenu");
  EXPECT_FLOAT_EQ(engine().time_scale(), 1.0f);
}

TEST_F(InternetCheck, WithoutAFetchableProbeAddressTheCheckIsOff) {
  start_scene(server.url("/page"));
  EXPECT_TRUE(check().check_on());
  start_scene("");
  EXPECT_FALSE(check().check_on());
  EXPECT_TRUE(platform::log::contains("internet check: off, no probe_url in the settings"));
  frames(2);
  EXPECT_EQ(check().probes_pending(), 0u);
  check().Recheck_action();
  EXPECT_EQ(check().probes_pending(), 0u);
  EXPECT_FALSE(panel_shown());

  start_scene("file:///etc/passwd");
  EXPECT_FALSE(check().check_on());
  EXPECT_TRUE(platform::log::contains("is not an http:// or https:// address"));
  frames(2);
  EXPECT_FALSE(panel_shown());
}

}  // namespace
