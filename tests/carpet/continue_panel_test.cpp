// The continue panel: its labels only when no diamond gate has loaded them, paying with no
// diamond, trying again with no life, and the video's refresher that never resumes the
// game by itself, nor lifts a freeze another panel set in the frame its wait ran out.
#include <gtest/gtest.h>

#include "carpet_fixture.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "state/DiamondRefresher.h"
#include "state/GameManager.h"

namespace {

using carpet_test::CarpetMapTest;

// Freezes the game from its update once armed, as a panel opening in that frame would.
class FreezeInFrame : public platform::Component {
 public:
  bool armed = false;
  void update() override {
    if (armed) platform::engine().set_time_scale(0);
  }
};
TARVOSH_COMPONENT(FreezeInFrame, "TestFreezeInFrame") {}
using state::GameManager;

TEST_F(CarpetMapTest, LabelsLoadOnlyWhenNoOtherPanelHasLoadedThem) {
  start_mission(3);
  EXPECT_EQ(text("txtwasted"), "Player is Falling");
  EXPECT_EQ(text("txtback"), "Back");
  EXPECT_TRUE(GameManager::z_Adpoint_is_loaded);

  GameManager::z_Adpoint_is_loaded = true;  // a diamond gate started first
  start_mission(3);
  EXPECT_EQ(text("txtwasted"), "stored");
}

TEST_F(CarpetMapTest, PayingWithNoDiamondTakesNothingButFliesOn) {
  start_flying();
  GameManager::Diamond_Count = 0;
  prefs().set_int("diamond_count", 0);
  flight().respawn_point = obj("R5");
  panel().Show_After_Death_Panel();
  EXPECT_FALSE(obj("btnpay")->active_self());
  panel().A_pay_a_diamond();
  EXPECT_TRUE(platform::log::contains("Diamond_Count less than 1"));
  EXPECT_EQ(GameManager::Diamond_Count, 0);
  EXPECT_EQ(prefs().get_int("diamond_count", -1), 0);
  EXPECT_EQ(engine().time_scale(), 1.0f);
  EXPECT_EQ(carpet().position(), (platform::Vec3{5, 6, 300}));
  EXPECT_TRUE(flight().duo_animation);
}

TEST_F(CarpetMapTest, TryingAgainWithNoLifeDoesNothing) {
  start_flying();
  GameManager::Life_Count = 0;
  panel().Show_After_Death_Panel();
  EXPECT_FALSE(obj("btn_consume_life")->active_self());
  panel().B_consume_life_action();
  EXPECT_EQ(GameManager::Life_Count, 0);
  EXPECT_EQ(engine().time_scale(), 0.0f);
  EXPECT_TRUE(obj("Panel_diamond")->active_self());
  EXPECT_TRUE(GameManager::GAME_STARTED);
}

// From the frozen panel the refresher's 10 s wait runs on the game clock: it never resumes
// the game by itself, and stops 10 s of play after another button has.
TEST_F(CarpetMapTest, TheVideosRefresherWaitsForPlayToResume) {
  start_flying();
  GameManager::Diamond_Count = 1;
  panel().Show_After_Death_Panel();
  panel().C_Get_More_Diamond();
  EXPECT_TRUE(obj("offervideopanel")->active_self());
  panel().a_Watch_video();
  auto* refresher = obj("txt_z_fixBug")->get_component<state::DiamondRefresher>();
  EXPECT_TRUE(refresher->enabled);
  panel().b_close_offervideopanel();
  seconds(30);
  EXPECT_EQ(engine().time_scale(), 0.0f);
  EXPECT_TRUE(refresher->enabled);

  panel().A_pay_a_diamond();
  seconds(9.8);
  EXPECT_TRUE(refresher->enabled);
  seconds(0.3);
  EXPECT_FALSE(refresher->enabled);
}

// The refresher's wait runs out in the frame in which another panel freezes the game (the
// frame's updates run before its timed steps): the new freeze holds.
TEST_F(CarpetMapTest, TheVideosRefresherLeavesAFreezeOfTheSameFrameAlone) {
  auto frames_until_refresher_stops = [this](int freeze_at) {
    start_flying();
    GameManager::Diamond_Count = 1;
    panel().Show_After_Death_Panel();
    panel().a_Watch_video();
    panel().A_pay_a_diamond();
    auto& freezer = obj("Player")->add_component<FreezeInFrame>();
    auto* refresher = obj("txt_z_fixBug")->get_component<state::DiamondRefresher>();
    int n = 0;
    while (refresher->enabled && n < 1200) {
      freezer.armed = (n == freeze_at);
      frames(1);
      ++n;
    }
    return n;
  };
  const int n = frames_until_refresher_stops(-1);
  ASSERT_LT(n, 1200);
  EXPECT_EQ(frames_until_refresher_stops(n - 1), n);
  EXPECT_EQ(engine().time_scale(), 0.0f);
}

}  // namespace
