// The genie ally in the fight arena: start-up by name and following the hero at its offset;
// the per-step exchange with a soldier in its volume by the soldier's clip (a stand-in
// soldier controller pins the clip); finishing soldiers once; its own single death.
#include <gtest/gtest.h>

#include <string>

#include "fight_fixture.h"
#include "onfoot/Ally.h"
#include "onfoot/Soldier.h"
#include "platform/navigation/nav_agent.h"
#include "state/GameManager.h"

namespace {

using onfoot::Ally;
using onfoot::SoldierBehaviour;
using state::GameManager;

class AllyFight : public onfoot_test::FightTest {
 protected:
  // The genie and a Lion Warrior stand still side by side, well away from the hero; the
  // soldier's clip is pinned by the stand-in controller.
  void SetUp() override {
    FightTest::SetUp();
    arena(R"(
      {"template": "GenieAlly", "position": [10, 0, 0], "set": {"Ally": {"speed": 0}}},
      {"template": "Soldier_Lion_Warrior", "name": "Lion Warrior", "position": [11, 0, 0],
       "set": {"man_cave_behaviour": {"chasespeed": 0, "enemy_health": 10},
               "Animator": {"controller": "test_soldier_pose"}}})");
    steps(3);
    ASSERT_TRUE(ally().onstart_completed);
    ASSERT_TRUE(ally().enemy_anim) << "the soldier came into the ally's volume";
  }
  Ally& ally() { return comp<Ally>("genie"); }
  SoldierBehaviour& soldier() { return comp<SoldierBehaviour>("Lion Warrior"); }
  void soldier_clip(const std::string& clip) {
    comp<platform::Animator>("Lion Warrior").set_integer("pose", onfoot_test::soldier_pose(clip));
    steps(1);  // taken at this frame's animation step
    ASSERT_EQ(comp<platform::Animator>("Lion Warrior").current_clip(), clip);
  }
};

struct ExchangeCase {
  const char* clip;
  bool game_started;
  float soldier_loss;  // per physics step
  float ally_loss;     // per physics step
};

void PrintTo(const ExchangeCase& c, std::ostream* os) {
  *os << c.clip << (c.game_started ? "" : " before the game starts");
}

class AllyExchange : public AllyFight, public testing::WithParamInterface<ExchangeCase> {};

TEST_P(AllyExchange, PerPhysicsStepBySoldiersClip) {
  const ExchangeCase& c = GetParam();
  soldier_clip(c.clip);
  GameManager::GAME_STARTED = c.game_started;
  soldier().enemy_health = 10;
  ally().Ally_Health = 10;
  steps(10);
  EXPECT_NEAR(soldier().enemy_health, 10 - 10 * c.soldier_loss, 1e-3);
  EXPECT_NEAR(ally().Ally_Health, 10 - 10 * c.ally_loss, 1e-3);
  EXPECT_FALSE(ally().this_obj_dead);
  EXPECT_FALSE(soldier().this_obj_dead);
}

INSTANTIATE_TEST_SUITE_P(
    SoldierClips, AllyExchange,
    testing::Values(ExchangeCase{"twoheadedidle", true, 0.2f, 0},
                    ExchangeCase{"Idle", true, 0.2f, 0}, ExchangeCase{"Stand", true, 0.2f, 0},
                    ExchangeCase{"twoheaded walking", true, 0.2f, 0},
                    ExchangeCase{"Running", true, 0.2f, 0}, ExchangeCase{"Walk", true, 0.2f, 0},
                    ExchangeCase{"twoheaded attack punch", true, 0, 0.3f},
                    ExchangeCase{"Zombie Attack", true, 0, 0.3f},
                    ExchangeCase{"Zombie Punching", true, 0, 0.3f},
                    ExchangeCase{"Attack4", true, 0, 0.3f},
                    ExchangeCase{"Hit Reaction", true, 0, 0}, ExchangeCase{"Idle", false, 0, 0},
                    ExchangeCase{"Zombie Attack", false, 0, 0.3f}),
    [](const auto& p) {
      std::string n = std::string(p.param.clip) + (p.param.game_started ? "" : "_NotStarted");
      std::erase(n, ' ');
      return n;
    });

// A soldier at exactly 0 takes one more hit; once below 0 it is finished, once: 50 points
// however long the ally stays in contact, and the soldier is gone 5 s later.
TEST_F(AllyFight, FinishesASoldierBelowZeroOnce) {
  soldier_clip("Idle");
  soldier().enemy_health = 0;
  steps(1);
  EXPECT_NEAR(soldier().enemy_health, -0.2f, 1e-4);
  EXPECT_FALSE(soldier().this_obj_dead);
  steps(1);
  EXPECT_TRUE(soldier().this_obj_dead);
  EXPECT_EQ(GameManager::Player_Points, 50);
  wait(4.9);
  ASSERT_NE(obj("Lion Warrior"), nullptr);
  EXPECT_EQ(GameManager::Player_Points, 50);
  wait(0.2);
  EXPECT_EQ(obj("Lion Warrior"), nullptr);
  EXPECT_EQ(GameManager::Player_Points, 50);
}

// 0.5 health: 0.2 after the first punch step, -0.1 after the second, dead on the third. The
// dead ally stops wearing soldiers down, still finishes one below 0, and goes 5 s later.
TEST_F(AllyFight, DiesOnceAndThenOnlyFinishes) {
  ASSERT_TRUE(GameManager::is_Ally1_alive);
  soldier_clip("Zombie Attack");
  ally().Ally_Health = 0.5f;
  steps(2);
  EXPECT_NEAR(ally().Ally_Health, -0.1f, 1e-4);
  EXPECT_FALSE(ally().this_obj_dead);
  steps(1);
  EXPECT_TRUE(ally().this_obj_dead);
  EXPECT_FALSE(GameManager::is_Ally1_alive);
  EXPECT_TRUE(platform::log::contains("genie iS Dead"));
  EXPECT_FLOAT_EQ(comp<platform::NavMeshAgent>("genie").speed, 0);
  EXPECT_TRUE(comp<platform::Animator>("genie").get_bool("die"));

  // A second death would clear the flag again.
  GameManager::is_Ally1_alive = true;
  soldier_clip("Idle");
  soldier().enemy_health = 10;
  steps(10);
  EXPECT_FLOAT_EQ(soldier().enemy_health, 10) << "a dead ally no longer wears soldiers down";
  EXPECT_TRUE(GameManager::is_Ally1_alive) << "the death runs once";

  soldier().enemy_health = -0.5f;
  steps(1);
  EXPECT_TRUE(soldier().this_obj_dead);
  EXPECT_EQ(GameManager::Player_Points, 50);
  wait(4.7);
  ASSERT_NE(obj("genie"), nullptr);
  wait(0.3);
  EXPECT_EQ(obj("genie"), nullptr);
}

// --- start-up and following ----------------------------------------------------------------

struct FollowCase {
  const char* name;
  bool known;  // named like Ally1
  platform::Vec3 offset;
};

void PrintTo(const FollowCase& c, std::ostream* os) {
  *os << c.name;
}

class AllyFollow : public onfoot_test::FightTest, public testing::WithParamInterface<FollowCase> {};

TEST_P(AllyFollow, StartsAndKeepsToTheHerosOffset) {
  const FollowCase& c = GetParam();
  GameManager::GAME_STARTED = false;
  arena(std::string(R"({"template": "GenieAlly", "name": ")") + c.name +
        R"(", "position": [6, 0, 6]})");
  EXPECT_TRUE(GameManager::GAME_STARTED);
  EXPECT_EQ(GameManager::is_Ally1_alive, c.known);
  EXPECT_EQ(GameManager::Ally1_name.has_value(), c.known);
  EXPECT_EQ(GameManager::Ally1_name.value_or(""), c.known ? c.name : "");
  const Ally& a = comp<Ally>(c.name);
  EXPECT_EQ(a.this_attack_clip_title, c.known ? "Punching" : "");
  EXPECT_EQ(a.this_Idle_clip_title, c.known ? "Idle" : "");
  EXPECT_EQ(a.this_Run_clip_title, c.known ? "Running" : "");
  EXPECT_FLOAT_EQ(a.dur_hand_attack, c.known ? 1.46f : 0);
  EXPECT_FLOAT_EQ(a.dur_die, c.known ? 4.6f : 0);
  if (c.known) {
    // The ally's controller has the clips and parameters its component uses.
    const auto* ctrl = comp<platform::Animator>(c.name).controller_data();
    ASSERT_NE(ctrl, nullptr);
    for (const char* clip : {"Punching", "Idle", "Running"}) EXPECT_GE(ctrl->find_clip(clip), 0);
    for (const char* p : {"idle_run", "run_idle", "idle_punch", "back_to_idle", "die"}) {
      EXPECT_GE(ctrl->find_param(p), 0) << p;
    }
    EXPECT_EQ(obj(c.name)->tag, "Ally");
  }

  const platform::Vec3 hero{-3, 0, 2};
  obj("Tarvosh")->set_position(hero);
  wait(4);
  EXPECT_LT(platform::distance(a.calling_position, hero + c.offset), 1e-4f);
  EXPECT_LT(platform::distance(obj(c.name)->position(), hero + c.offset), 0.8f);
}

INSTANTIATE_TEST_SUITE_P(Names, AllyFollow,
                         testing::Values(FollowCase{"genie", true, {1, 0, 1}},
                                         FollowCase{"helper", false, {0, 0, 0}}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
