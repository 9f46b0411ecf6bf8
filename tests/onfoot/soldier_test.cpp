// Enemy soldiers in the fight arena: kind by object name and the templates' controllers,
// the per-step exchange with the hero (who is hurt only while standing or running, and
// hurts only while punching), the hero's death, the soldier's single death with its points
// and removal, the chase, the punch on contact and the 300 s lifetime.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fight_fixture.h"
#include "onfoot/PlayerBehaviour.h"
#include "onfoot/Soldier.h"
#include "platform/audio/audio.h"
#include "platform/navigation/nav_agent.h"
#include "platform/services/prefs.h"
#include "state/GameManager.h"
#include "state/saved_keys.h"

namespace {

using onfoot::SoldierBehaviour;
using state::GameManager;

struct KindCase {
  const char* name;
  const char* tmpl;  // the level manager's template for that kind
  const char* attack;
  const char* idle;
  const char* run;
  const char* die;
  float dur_hand_attack, dur_hurm, dur_die;
};

void PrintTo(const KindCase& c, std::ostream* os) {
  *os << c.name;
}

const KindCase kKinds[] = {
    {"twoheaded", "Soldier_twoheaded", "twoheaded attack punch", "twoheadedidle",
     "twoheaded walking", "twoheaded die", 2.63f, 1.0f, 4.56f},
    {"Lion Warrior", "Soldier_Lion_Warrior", "Zombie Attack", "Idle", "Running",
     "Falling Forward Death", 2.63f, 1.0f, 2.56f},
    {"Orc", "Soldier_Orc", "Zombie Punching", "Idle", "Running", "Falling Back Death", 3.83f, 1.0f,
     2.2f},
    {"OneEye", "Soldier_OneEye", "Zombie Attack", "Idle", "Running", "Falling Forward Death", 2.63f,
     1.0f, 2.56f},
    {"Pirate1", "Soldier_Pirate1", "Attack4", "Stand", "Walk", "Death", 2.43f, 1.0f, 3.0f},
    {"Pirate2", "Soldier_Pirate2", "Attack4", "Stand", "Walk", "Death", 2.43f, 1.0f, 3.0f},
    {"Pirate3", "Soldier_Pirate3", "Attack4", "Stand", "Walk", "Death", 2.43f, 1.0f, 3.0f},
    {"Pirate4", "Soldier_Pirate4", "Attack4", "Stand", "Walk", "Death", 2.43f, 1.0f, 3.0f},
    {"Pirate5", "Soldier_Pirate5", "Attack4", "Stand", "Walk", "Death", 2.43f, 1.0f, 3.0f},
    {"Pirate6", "Soldier_Pirate6", "Attack4", "Stand", "Walk", "Death", 2.43f, 1.0f, 3.0f},
};

std::string soldier_json(const std::string& tmpl, const std::string& name, float x,
                         const std::string& extra_fields = "") {
  return R"({"template": ")" + tmpl + R"(", "name": ")" + name + R"(", "position": [)" +
         std::to_string(x) + R"(, 0, 0], "set": {"man_cave_behaviour": {"enemy_health": 10)" +
         extra_fields + "}}}";
}

class Soldier : public onfoot_test::FightTest {
 protected:
  // A soldier of `name` next to the hero, through start-up (0.03 s).
  SoldierBehaviour& beside_hero(const std::string& name = "Orc", const std::string& fields = "") {
    arena(soldier_json("Soldier_Orc", name, 1.0f, fields));
    steps(2);
    auto& s = comp<SoldierBehaviour>(name);
    EXPECT_TRUE(s.onStart_Completed);
    GameManager::Player_Health = 100;
    return s;
  }
};

// --- kinds ---------------------------------------------------------------------------------

class SoldierKind : public Soldier, public testing::WithParamInterface<KindCase> {};

// The object's name decides the kind, whichever template it was copied from.
TEST_P(SoldierKind, NamePicksClipsAndTimings) {
  const KindCase& k = GetParam();
  arena(soldier_json("Soldier_Orc", k.name, 30));
  steps(1);
  const auto& s = comp<SoldierBehaviour>(k.name);
  EXPECT_EQ(s.this_attack_clip_title, k.attack);
  EXPECT_EQ(s.this_Idle_clip_title, k.idle);
  EXPECT_EQ(s.this_Run_clip_title, k.run);
  EXPECT_EQ(s.this_Die_clip_title, k.die);
  EXPECT_FLOAT_EQ(s.dur_hand_attack, k.dur_hand_attack);
  EXPECT_FLOAT_EQ(s.dur_hurm, k.dur_hurm);
  EXPECT_FLOAT_EQ(s.dur_die, k.dur_die);
  EXPECT_FALSE(platform::log::contains("Can't identify enemy name"));
}

// Each kind's template plays clips of the names its soldier compares, as long as it holds
// them, and is set up to be found, fought and heard.
TEST_P(SoldierKind, TemplateControllerCarriesTheKindsClips) {
  const KindCase& k = GetParam();
  arena(soldier_json(k.tmpl, k.name, 30));
  for (const auto& line : platform::log::lines()) {
    EXPECT_NE(line.level, platform::log::Level::Error) << line.text;
  }
  platform::GameObject* o = obj(k.name);
  EXPECT_EQ(o->tag, "Enemy");
  const platform::AnimatorController* c = comp<platform::Animator>(k.name).controller_data();
  ASSERT_NE(c, nullptr);
  auto length = [c](const char* clip) {
    int i = c->find_clip(clip);
    return i < 0 ? -1.0f : c->clips[static_cast<std::size_t>(i)].length;
  };
  EXPECT_FLOAT_EQ(length(k.attack), k.dur_hand_attack);
  EXPECT_FLOAT_EQ(length(k.die), k.dur_die);
  EXPECT_GT(length(k.idle), 0);
  EXPECT_GT(length(k.run), 0);
  for (const char* p : {"idle_run", "run_idle", "idle_punch", "back_to_idle", "hurm", "die"}) {
    EXPECT_GE(c->find_param(p), 0) << p;
  }
  EXPECT_EQ(comp<platform::AudioSource>(k.name).clip, "soldier_punch");
  EXPECT_GT(comp<SoldierBehaviour>(k.name).enemy_health, 0);
  EXPECT_NE(o->get_component<platform::NavMeshAgent>(), nullptr);
}

// On the maps the hero stands on a body that physics moves. A soldier that reaches him
// stops at arm's length, its volume on him, rather than leaning on him: before, each kind
// pushed a standing (or punching) hero along at its running speed for as long as the fight
// lasted, metres across the floor and under a diamond gate's arch.
TEST_P(SoldierKind, StopsAtArmsLengthWithoutShovingTheHero) {
  const KindCase& k = GetParam();
  std::string scene = onfoot_test::arena_json(soldier_json(k.tmpl, k.name, 6));
  const std::string kinematic =
      R"({"type": "Rigidbody", "is_kinematic": true, "use_gravity": false})";
  const std::size_t at = scene.find(kinematic);  // the hero's, the first body of the arena
  ASSERT_NE(at, std::string::npos);
  scene.replace(at, kinematic.size(),
                R"({"type": "Rigidbody", "mass": 70, "freeze_rotation": true})");
  load(scene, "GameIIScene");
  comp<SoldierBehaviour>(k.name).enemy_health = 1000;  // the fight goes on
  steps(10);
  const platform::Vec3 stood = obj("Tarvosh")->position();
  wait(5);
  EXPECT_LT(platform::distance_xz(obj(k.name)->position(), obj("Tarvosh")->position()), 1.8f)
      << "the soldier reached the hero";
  EXPECT_LT(platform::distance_xz(stood, obj("Tarvosh")->position()), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SoldierKind, testing::ValuesIn(kKinds), [](const auto& p) {
  std::string n = p.param.name;
  std::erase(n, ' ');
  return n;
});

TEST_F(Soldier, UnknownNameIsReportedAndStillChases) {
  arena(soldier_json("Soldier_Orc", "orc", 8));
  steps(1);
  EXPECT_TRUE(platform::log::contains("Can't identify enemy name"));
  const auto& s = comp<SoldierBehaviour>("orc");
  EXPECT_EQ(s.this_attack_clip_title, "");
  EXPECT_EQ(s.this_Idle_clip_title, "");
  EXPECT_EQ(s.this_Run_clip_title, "");
  EXPECT_EQ(s.this_Die_clip_title, "");
  EXPECT_EQ(s.dur_hand_attack, 0);
  EXPECT_EQ(s.dur_hurm, 0);
  EXPECT_EQ(s.dur_die, 0);
  wait(3);
  EXPECT_LT(platform::distance(obj("orc")->position(), obj("Tarvosh")->position()), 2.0f);
}

// --- the exchange with the hero ------------------------------------------------------------

struct HeroPoseCase {
  const char* label;
  int pose;
  float hero_loss;     // per physics step
  float soldier_loss;  // per physics step
};

void PrintTo(const HeroPoseCase& c, std::ostream* os) {
  *os << c.label;
}

class SoldierExchange : public Soldier, public testing::WithParamInterface<HeroPoseCase> {};

TEST_P(SoldierExchange, PerPhysicsStepByTheHerosClip) {
  const HeroPoseCase& c = GetParam();
  auto& s = beside_hero();
  hero_pose(c.pose);
  steps(1);  // the hero's controller takes the pose at this frame's animation step
  ASSERT_EQ(hero_clip(), onfoot_test::kHeroPoses[static_cast<std::size_t>(c.pose)]);
  GameManager::Player_Health = 100;
  comp<platform::Label>("txt_heart").text = "100";
  s.enemy_health = 10;
  steps(1);
  EXPECT_NEAR(GameManager::Player_Health, 100 - c.hero_loss, 1e-4);
  EXPECT_EQ(text("txt_heart"), c.hero_loss > 0 ? "99" : "100");
  steps(9);
  EXPECT_NEAR(GameManager::Player_Health, 100 - 10 * c.hero_loss, 1e-3);
  EXPECT_NEAR(s.enemy_health, 10 - 10 * c.soldier_loss, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(HeroClips, SoldierExchange,
                         testing::Values(HeroPoseCase{"Standing", onfoot_test::kHeroIdle, 0.04f, 0},
                                         HeroPoseCase{"Running", onfoot_test::kHeroRun, 0.04f, 0},
                                         HeroPoseCase{"Punching", onfoot_test::kHeroPunch, 0, 0.3f},
                                         HeroPoseCase{"Hurt", onfoot_test::kHeroHit, 0, 0}),
                         [](const auto& p) { return std::string(p.param.label); });

TEST_F(Soldier, HealthLabelShowsTheTruncatedHealth) {
  beside_hero();
  GameManager::Player_Health = 1.03f;
  steps(1);
  EXPECT_NEAR(GameManager::Player_Health, 0.99f, 1e-4);
  EXPECT_EQ(text("txt_heart"), "0");
}

struct QuietCase {
  const char* label;
  bool game_started;
  bool hero_dead;
};

void PrintTo(const QuietCase& c, std::ostream* os) {
  *os << c.label;
}

class SoldierQuiet : public Soldier, public testing::WithParamInterface<QuietCase> {};

TEST_P(SoldierQuiet, StandingHeroLosesNothing) {
  auto& s = beside_hero();
  GameManager::GAME_STARTED = GetParam().game_started;
  GameManager::Player_is_Dead = GetParam().hero_dead;
  steps(25);
  EXPECT_FLOAT_EQ(GameManager::Player_Health, 100);
  EXPECT_EQ(text("txt_heart"), "100");
  EXPECT_FLOAT_EQ(s.enemy_health, 10);
}

INSTANTIATE_TEST_SUITE_P(States, SoldierQuiet,
                         testing::Values(QuietCase{"LevelPanelShowing", false, false},
                                         QuietCase{"HeroDead", true, true}),
                         [](const auto& p) { return std::string(p.param.label); });

// A soldier with 0.5 health: 0.2 after the first punch step, -0.1 after the second, dead on
// the third. It dies once, stands still, gives 50 points once and is gone 5 s later.
TEST_F(Soldier, DiesOnceGivingFiftyPointsAndGoesFiveSecondsLater) {
  auto& s = beside_hero();
  hero_pose(onfoot_test::kHeroPunch);
  steps(1);
  GameManager::Player_Health = 100;
  s.enemy_health = 0.5f;
  steps(2);
  EXPECT_NEAR(s.enemy_health, -0.1f, 1e-4);
  EXPECT_FALSE(s.this_obj_dead);
  steps(1);
  EXPECT_TRUE(s.this_obj_dead);
  EXPECT_TRUE(platform::log::contains("2 soldier dead"));
  EXPECT_TRUE(platform::log::contains("Orc iS Dead"));
  EXPECT_EQ(GameManager::Player_Points, 50);
  EXPECT_EQ(prefs().get_int(state::keys::kMoney, 0), 50);
  EXPECT_EQ(text("txt_points"), "50");
  EXPECT_TRUE(comp<platform::Animator>("Orc").get_bool("die"));

  // The hero walks off; the dead soldier does not follow.
  const platform::Vec3 at_death = obj("Orc")->position();
  obj("Tarvosh")->set_position({0, 0, 8});
  hero_pose(onfoot_test::kHeroIdle);
  wait(2);
  EXPECT_LT(platform::distance(obj("Orc")->position(), at_death), 0.05f);
  // Back in the volume, with the soldier's health still below zero: no second death.
  obj("Tarvosh")->set_position(at_death + platform::Vec3{1, 0, 0});
  wait(2.8);
  ASSERT_NE(obj("Orc"), nullptr);
  EXPECT_EQ(GameManager::Player_Points, 50);
  EXPECT_FLOAT_EQ(GameManager::Player_Health, 100) << "a dead soldier hurts nobody";
  wait(0.3);
  EXPECT_EQ(obj("Orc"), nullptr);
  EXPECT_EQ(GameManager::Player_Points, 50);
}

TEST_F(Soldier, GlobalDeathFinishesOnce) {
  auto& s = beside_hero();
  GameManager::GAME_STARTED = false;
  s.global_enemy_death();
  s.global_enemy_death();
  EXPECT_TRUE(s.this_obj_dead);
  EXPECT_EQ(GameManager::Player_Points, 50);
  wait(5.1);
  EXPECT_EQ(obj("Orc"), nullptr);
  EXPECT_EQ(GameManager::Player_Points, 50);
}

// Below 1 health the soldier stands and asks the level manager for the hero's death; the
// manager's death runs once, however many steps follow.
TEST_F(Soldier, HeroBelowOneHealthStartsTheDeathOnce) {
  beside_hero();
  GameManager::Player_Health = 0.9f;
  steps(1);
  EXPECT_TRUE(GameManager::Player_is_Dead);
  EXPECT_FLOAT_EQ(GameManager::Player_Health, 0.9f);
  EXPECT_EQ(log_count("Player Dead ||current clip:"), 1);
  wait(4.8);
  EXPECT_EQ(GameManager::Life_Count, 2);
  EXPECT_EQ(log_count("Reset_Level"), 1);
}

// --- chase, punch and hurt ---------------------------------------------------------------

// The soldier runs at the hero, punches when he comes into its volume, plays the punch sound
// and puts the hero through his hurt reaction (control taken away for the hurt).
TEST_F(Soldier, ChasesThenPunchesAndHurtsTheHero) {
  arena(soldier_json("Soldier_Lion_Warrior", "Lion Warrior", 8));
  comp<platform::Animator>("Tarvosh").set_controller("hero");
  auto* recorder = platform::recording_audio();
  ASSERT_NE(recorder, nullptr);
  recorder->clear();
  auto& hero = comp<onfoot::PlayerBehaviour>("Tarvosh");
  bool punched = false, hurt = false, took_control = false;
  for (int i = 0; i < 4 * 50 && !(punched && hurt); ++i) {
    steps(1);
    punched = punched || comp<platform::Animator>("Lion Warrior").current_clip() == "Zombie Attack";
    hurt = hurt || hero_clip() == "hit";
    took_control = took_control || hero.in_attack_mode;
  }
  EXPECT_TRUE(punched);
  EXPECT_TRUE(hurt);
  EXPECT_TRUE(took_control);
  EXPECT_TRUE(recorder->was_played("soldier_punch"));
  EXPECT_LT(platform::distance(obj("Lion Warrior")->position(), obj("Tarvosh")->position()), 1.8f);
  wait(1.2);
  EXPECT_FALSE(hero.in_attack_mode) << "control comes back after the hurt";
  EXPECT_NE(hero_clip(), "hit");
}

TEST_F(Soldier, IsRemovedAfterThreeHundredSeconds) {
  arena(soldier_json("Soldier_Pirate3", "Pirate3", 30, R"(, "chasespeed": 0)"));
  seconds(299.9, 10);
  ASSERT_NE(obj("Pirate3"), nullptr);
  EXPECT_FALSE(platform::log::contains("life_time ended for "));
  seconds(0.5, 10);
  EXPECT_EQ(obj("Pirate3"), nullptr);
  EXPECT_TRUE(platform::log::contains("life_time ended for Pirate3"));
}

// A scene without the health label: each contact step writes an error and is skipped, so the
// hero loses nothing until the label is there.
TEST_F(Soldier, MissingHealthLabelSkipsTheStep) {
  arena(soldier_json("Soldier_Orc", "Orc", 1.0f), /*with_top_panel=*/false);
  steps(2);
  GameManager::Player_Health = 100;
  steps(5);
  EXPECT_FLOAT_EQ(GameManager::Player_Health, 100);
  EXPECT_TRUE(platform::log::contains("no health label"));
}

}  // namespace
