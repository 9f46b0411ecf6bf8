// The hero in the HeroTest scene through the real frame loop (60 fps frames, 50 Hz physics):
// stick turning and moving, the run/stand switch, the punch, jump and hurt sequences and
// how they hand control back, the death lock, the ground check and the grounded jump.
// Leans on tests/support/fixture.h, the hero template and the recording audio back end.
#include "onfoot/PlayerBehaviour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "platform/animation/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "state/GameManager.h"
#include "support/fixture.h"

namespace {

using onfoot::PlayerBehaviour;
using platform::Vec3;
using state::GameManager;

// Heading in degrees: 0 along +z, positive toward +x.
float yaw_of(const platform::GameObject& o) {
  const Vec3 f = o.forward();
  return std::atan2(f.x, f.z) * platform::kRadToDeg;
}

class PlayerBehaviourTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    platform::set_audio_backend(std::make_unique<platform::RecordingAudio>());
    audio = platform::recording_audio();
    ASSERT_NE(audio, nullptr);
    ASSERT_TRUE(engine().load_scene_now("HeroTest"));
    hero_obj = engine().scene()->find("Tarvosh");
    ASSERT_NE(hero_obj, nullptr);
    hero = hero_obj->get_component<PlayerBehaviour>();
    ASSERT_NE(hero, nullptr);
    frames(6);  // the body settles on the floor
    audio->clear();
  }

  const std::string& clip() const { return hero->anim->current_clip(); }
  platform::Input& input() { return engine().input(); }

  // Taps the HUD button bound to the handler, as a player would.
  void press(const std::string& handler) {
    platform::Button* found = nullptr;
    engine().scene()->for_each([&](platform::GameObject& o) {
      for (auto* b : o.get_components<platform::Button>()) {
        if (found == nullptr && b->bound_to(handler)) found = b;
      }
    });
    ASSERT_NE(found, nullptr) << handler;
    ASSERT_TRUE(found->click());
  }

  // Holds the stick for a while and says how far the hero went.
  float hold_stick(float h, float v, double s) {
    const Vec3 before = hero_obj->position();
    input().set_stick(h, v);
    seconds(s);
    return platform::distance_xz(before, hero_obj->position());
  }

  platform::RecordingAudio* audio = nullptr;
  platform::GameObject* hero_obj = nullptr;
  PlayerBehaviour* hero = nullptr;
};

TEST_F(PlayerBehaviourTest, StartUpTakesItsPartsAndClearsTheDeathFlag) {
  GameManager::Player_is_Dead = true;
  // A copy whose body would tumble: start-up freezes it.
  load(R"({"objects": [
    {"template": "Tarvosh", "set": {"Rigidbody": {"freeze_rotation": false}}}]})",
       "GameIIScene");
  auto* h = engine().scene()->find("Tarvosh")->get_component<PlayerBehaviour>();
  EXPECT_FALSE(GameManager::Player_is_Dead);
  EXPECT_TRUE(h->body()->freeze_rotation);
  EXPECT_NE(h->anim.get(), nullptr);
  EXPECT_NE(h->m_Capsule.get(), nullptr);
  ASSERT_NE(h->sound_punch.get(), nullptr);
  EXPECT_EQ(h->sound_punch->clip, "punch");
  EXPECT_EQ(h->game_object().tag, "Player");
}

// --- movement ------------------------------------------------------------------------------

struct StickCase {
  const char* name;
  float start_yaw;  // the hero's heading before the stick is held
  float h, v;
  float forward;  // units moved along the starting heading in one second
  float turn;     // degrees turned in one second
};
void PrintTo(const StickCase& c, std::ostream* os) {
  *os << c.name;
}

class HeroStick : public PlayerBehaviourTest, public ::testing::WithParamInterface<StickCase> {};

TEST_P(HeroStick, OneSecondOfStick) {
  const StickCase& c = GetParam();
  hero_obj->set_rotation(platform::Quat::from_axis_angle(Vec3::up(), c.start_yaw));
  frames(2);
  const Vec3 start = hero_obj->position();
  const Vec3 facing = hero_obj->forward();

  input().set_stick(c.h, c.v);
  seconds(1.0);
  EXPECT_EQ(clip(), "walking");
  input().release_stick();
  frames(2);

  const Vec3 moved = hero_obj->position() - start;
  EXPECT_NEAR(platform::dot(moved, facing), c.forward, 0.05f);
  if (c.h == 0) {
    EXPECT_NEAR(platform::distance_xz({}, moved), std::fabs(c.forward), 0.05f);
  }
  float turned = yaw_of(*hero_obj) - c.start_yaw;
  if (turned > 180) turned -= 360;
  if (turned < -180) turned += 360;
  EXPECT_NEAR(turned, c.turn, 0.5f);
  EXPECT_NEAR(hero_obj->position().y, start.y, 0.02f);  // still standing on the floor
  EXPECT_EQ(clip(), "idle correct");
}

INSTANTIATE_TEST_SUITE_P(Cases, HeroStick,
                         ::testing::Values(StickCase{"forward", 0, 0, 1, 8, 0},
                                           StickCase{"forward_when_facing_right", 90, 0, 1, 8, 0},
                                           StickCase{"forward_at_an_angle", -35, 0, 1, 8, 0},
                                           StickCase{"backward", 0, 0, -1, -8, 0},
                                           StickCase{"right", 0, 1, 0, 0, 150},
                                           StickCase{"left", 0, -1, 0, 0, -150}),
                         [](const auto& p) { return std::string(p.param.name); });

// What counts as input without the stick leaving the centre.
struct StillInputCase {
  const char* name;
  bool touch, axis_key, keep_running_button;
};
void PrintTo(const StillInputCase& c, std::ostream* os) {
  *os << c.name;
}

class HeroStillInput : public PlayerBehaviourTest,
                       public ::testing::WithParamInterface<StillInputCase> {};

TEST_P(HeroStillInput, RunsOnTheSpot) {
  const StillInputCase& c = GetParam();
  const Vec3 start = hero_obj->position();
  const float yaw = yaw_of(*hero_obj);
  if (c.touch) input().set_stick(0, 0);
  input().set_axis_key(c.axis_key);
  if (c.keep_running_button) press("testing_keep_running");
  EXPECT_FALSE(input().touched() && !c.touch);
  seconds(0.5);
  EXPECT_EQ(clip(), "walking");
  EXPECT_TRUE(hero->anim->get_bool("idle_running"));
  EXPECT_FALSE(hero->anim->get_bool("running_idle"));
  EXPECT_NEAR(platform::distance_xz(start, hero_obj->position()), 0.0f, 1e-3f);
  EXPECT_NEAR(yaw_of(*hero_obj), yaw, 1e-3f);

  // Taking the input away stands him again.
  input().release_stick();
  input().set_axis_key(false);
  if (c.keep_running_button) press("testing_keep_running");
  frames(3);
  EXPECT_EQ(clip(), "idle correct");
  EXPECT_TRUE(hero->anim->get_bool("running_idle"));
}

INSTANTIATE_TEST_SUITE_P(Cases, HeroStillInput,
                         ::testing::Values(StillInputCase{"touch", true, false, false},
                                           StillInputCase{"axis_key", false, true, false},
                                           StillInputCase{"keep_running", false, false, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// Neither a soldier's hurt nor the level manager's death lets the stick through.
TEST_F(PlayerBehaviourTest, LockedWhileHurtOrDying) {
  for (bool* flag : {&hero->in_death_mode, &hero->in_attack_mode}) {
    *flag = true;
    const float yaw = yaw_of(*hero_obj);
    EXPECT_NEAR(hold_stick(0.7f, 1, 1.0), 0.0f, 1e-3f);
    EXPECT_NEAR(yaw_of(*hero_obj), yaw, 1e-3f);
    EXPECT_EQ(clip(), "idle correct");
    *flag = false;
    EXPECT_GT(hold_stick(0, 1, 0.25), 1.5f);
    input().release_stick();
    frames(3);
  }
}

// --- punch ----------------------------------------------------------------------------

TEST_F(PlayerBehaviourTest, PunchFromStandingPlaysAndGivesControlBack) {
  press("hand_attack");
  EXPECT_FALSE(hero->duo_animation);
  EXPECT_EQ(hero->bug_attack_fix, 1);
  frames(3);
  EXPECT_TRUE(audio->was_played("punch"));
  EXPECT_EQ(clip(), "attack 3 big");
  // The stick does nothing while he punches.
  EXPECT_NEAR(hold_stick(0, 1, 2.0), 0.0f, 1e-3f);
  EXPECT_EQ(clip(), "attack 3 big");
  input().release_stick();
  seconds(2.30 - 2.0 - 3 / 60.0);
  EXPECT_FALSE(hero->duo_animation);
  seconds(0.10);  // 2.40 s after the press
  EXPECT_TRUE(hero->duo_animation);
  EXPECT_EQ(hero->bug_attack_fix, 0);
  EXPECT_FALSE(hero->anim->get_bool("attack_hand"));
  EXPECT_FALSE(hero->anim->get_bool("attack_idle"));
  EXPECT_EQ(clip(), "idle correct");
  EXPECT_GT(hold_stick(0, 1, 0.25), 1.5f);
}

TEST_F(PlayerBehaviourTest, PunchWhileRunningOnlyStopsHimUntilTheNextPress) {
  hold_stick(0, 1, 0.3);
  ASSERT_EQ(clip(), "walking");
  press("hand_attack");
  frames(3);
  EXPECT_EQ(clip(), "idle correct");
  EXPECT_FALSE(audio->was_played("punch"));
  EXPECT_EQ(hero->bug_attack_fix, 0);
  // Stick still held: he stays put, without control, for as long as nobody presses.
  EXPECT_NEAR(hold_stick(0, 1, 3.0), 0.0f, 1e-3f);
  EXPECT_FALSE(hero->duo_animation);
  EXPECT_EQ(clip(), "idle correct");

  press("hand_attack");
  frames(3);
  EXPECT_TRUE(audio->was_played("punch"));
  EXPECT_EQ(clip(), "attack 3 big");
  seconds(2.4);
  EXPECT_TRUE(hero->duo_animation);
  EXPECT_GT(hold_stick(0, 1, 0.25), 1.5f);  // the stick is still held
  EXPECT_EQ(clip(), "walking");
}

TEST_F(PlayerBehaviourTest, SecondPunchDuringAPunchGivesControlBackAtOnce) {
  press("hand_attack");
  seconds(0.5);
  ASSERT_EQ(clip(), "attack 3 big");
  press("hand_attack");
  EXPECT_TRUE(hero->duo_animation);
  EXPECT_EQ(hero->bug_attack_fix, 1);  // the first punch runs on
  EXPECT_FALSE(hero->anim->get_bool("attack_hand"));
  EXPECT_FALSE(hero->anim->get_bool("attack_idle"));
  int plays = 0;
  for (const auto& e : audio->recorded_events()) {
    if (e.kind == platform::AudioEvent::Kind::Play && e.clip == "punch") ++plays;
  }
  EXPECT_EQ(plays, 1);
  // Control is back, but the punch clip plays to its end before he can run.
  EXPECT_EQ(clip(), "attack 3 big");
  seconds(2.0);
  EXPECT_EQ(clip(), "idle correct");
  EXPECT_EQ(hero->bug_attack_fix, 0);
  EXPECT_TRUE(hero->duo_animation);
}

// --- jump -------------------------------------------------------------------------------

TEST_F(PlayerBehaviourTest, QuickJumpPressesGiveControlBackAndAThirdJumpsAgain) {
  hero->dur_jump = 3.0f;  // long enough to press again while the first jump still waits
  press("jump");
  EXPECT_EQ(hero->bugfix_jump, 1);
  frames(3);
  EXPECT_EQ(clip(), "jump");
  press("jump");
  EXPECT_TRUE(hero->duo_animation);
  EXPECT_EQ(hero->bugfix_jump, 0);
  EXPECT_FALSE(hero->anim->get_bool("idle_jump"));
  EXPECT_FALSE(hero->anim->get_bool("jump_idle"));
  // The jump clip runs out, and he can be steered at once.
  seconds(1.1);
  EXPECT_EQ(clip(), "idle correct");
  input().set_stick(0, 0);
  frames(2);
  EXPECT_EQ(clip(), "walking");
  input().release_stick();
  frames(3);

  // The first sequence is still waiting out its 3 s; a third press jumps all the same.
  press("jump");
  EXPECT_EQ(hero->bugfix_jump, 1);
  EXPECT_FALSE(hero->duo_animation);
  frames(3);
  EXPECT_EQ(clip(), "jump");
  EXPECT_TRUE(hero->anim->get_bool("idle_jump"));
}

TEST_F(PlayerBehaviourTest, JumpGivesControlBackAfterItsDuration) {
  press("jump");
  seconds(0.9);
  EXPECT_FALSE(hero->duo_animation);
  EXPECT_EQ(clip(), "jump");
  seconds(0.2);
  EXPECT_TRUE(hero->duo_animation);
  EXPECT_EQ(hero->bugfix_jump, 0);
  EXPECT_EQ(clip(), "idle correct");
}

// --- hurt and respawn --------------------------------------------------------------------

struct HurtCase {
  const char* name;
  float health;
  bool dies;
};
void PrintTo(const HurtCase& c, std::ostream* os) {
  *os << c.name;
}

class HeroHurt : public PlayerBehaviourTest, public ::testing::WithParamInterface<HurtCase> {};

TEST_P(HeroHurt, EndsInDeathOnlyWithoutHealth) {
  GameManager::Player_Health = GetParam().health;
  hero->hit();
  EXPECT_FALSE(hero->duo_animation);
  seconds(1.0);
  EXPECT_EQ(clip(), "hit");
  bool saw_death = false;
  for (int i = 0; i < 60 * 4; ++i) {
    frames(1);
    saw_death = saw_death || clip() == "death";
  }
  EXPECT_EQ(saw_death, GetParam().dies);
  EXPECT_EQ(clip(), GetParam().dies ? "death" : "idle correct");
  EXPECT_TRUE(hero->duo_animation);
  EXPECT_EQ(platform::log::contains("TODO dead"), GetParam().dies);
  EXPECT_FALSE(hero->anim->get_bool("hurm"));
  EXPECT_FALSE(hero->anim->get_bool("hurm_idle"));
  EXPECT_FALSE(hero->anim->get_bool("die"));
}

INSTANTIATE_TEST_SUITE_P(Cases, HeroHurt,
                         ::testing::Values(HurtCase{"healthy", 40, false},
                                           HurtCase{"barely_alive", 0.5f, false},
                                           HurtCase{"zero", 0, true},
                                           HurtCase{"below_zero", -12, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PlayerBehaviourTest, HurtWhileRunningOnlyStopsHim) {
  GameManager::Player_Health = 0;
  hold_stick(0, 1, 0.3);
  hero->hit();
  seconds(3.0);
  EXPECT_EQ(clip(), "idle correct");
  EXPECT_FALSE(hero->duo_animation);
  EXPECT_FALSE(platform::log::contains("TODO dead"));
}

TEST_F(PlayerBehaviourTest, RespawnBringsHimUpOnlyFromDeath) {
  hero->respawn();  // standing: nothing to get up from
  frames(3);
  EXPECT_EQ(clip(), "idle correct");
  EXPECT_FALSE(hero->duo_animation);
  EXPECT_FALSE(hero->anim->get_bool("respawn"));

  hero->anim->set_bool("die", true);
  frames(2);
  ASSERT_EQ(clip(), "death");
  hero->anim->set_bool("die", false);
  hero->respawn();
  EXPECT_TRUE(hero->anim->get_bool("respawn"));
  frames(3);
  EXPECT_FALSE(hero->anim->get_bool("respawn"));
  EXPECT_EQ(clip(), "idle correct");
  EXPECT_FALSE(hero->duo_animation);  // the level manager hands control back
}

// --- ground -----------------------------------------------------------------------------

TEST_F(PlayerBehaviourTest, GroundCheckFindsTheFloorAndNotTheAir) {
  EXPECT_TRUE(hero->CheckGroundStatus_if_is_grounded());
  EXPECT_TRUE(hero->m_IsGrounded);
  EXPECT_NEAR(hero->m_GroundNormal.y, 1.0f, 1e-3f);

  hero_obj->set_position({0, 3, 0});
  EXPECT_FALSE(hero->CheckGroundStatus_if_is_grounded());
  EXPECT_FALSE(hero->m_IsGrounded);
  EXPECT_EQ(hero->m_GroundNormal, Vec3::up());

  // Just above the ray's reach (0.1 above the feet, 0.3 long) is still air.
  hero_obj->set_position({0, 0.25f, 0});
  EXPECT_FALSE(hero->CheckGroundStatus_if_is_grounded());
  hero_obj->set_position({0, 0.15f, 0});
  EXPECT_TRUE(hero->CheckGroundStatus_if_is_grounded());
}

// A soldier who runs into the hero gives his body a shove of some 6 m/s. On the floor his
// footing stops him within a metre (the floor's grip alone slid him about 9 m: across the
// map, under a diamond gate's arch); in the air the shove carries him on.
TEST_F(PlayerBehaviourTest, AShoveOnTheFloorDiesAwayWithinAMetre) {
  const Vec3 start = hero_obj->position();
  hero->body()->set_velocity({6, 0, 0});
  seconds(2.0);
  const float slid = platform::distance_xz(start, hero_obj->position());
  EXPECT_GT(slid, 0.3f) << "still knocked back";
  EXPECT_LT(slid, 1.0f);
  EXPECT_LT(std::fabs(hero->body()->velocity().x), 0.01f);

  hero_obj->set_position({0, 8, 0});
  frames(1);
  hero->body()->set_velocity({6, 0, 0});
  seconds(0.5);
  EXPECT_GT(hero_obj->position().x, 2.5f) << "no footing in the air";
}

TEST_F(PlayerBehaviourTest, GroundedJumpLiftsTheBodyAndGravityBringsItBack) {
  const float floor_y = hero_obj->position().y;
  hero->jump_HandleGroundedMovement();
  EXPECT_NEAR(hero->body()->velocity().y, hero->m_JumpPower, 1e-3f);
  float highest = floor_y;
  for (int i = 0; i < 30; ++i) {
    frames(1);
    highest = std::max(highest, hero_obj->position().y);
  }
  // v²/2g = 25 / 19.62 ≈ 1.27 m
  EXPECT_NEAR(highest - floor_y, 1.27f, 0.1f);
  // A second call in the air gives no second lift.
  const float vy = hero->body()->velocity().y;
  hero->jump_HandleGroundedMovement();
  EXPECT_FALSE(hero->m_IsGrounded);
  EXPECT_FLOAT_EQ(hero->body()->velocity().y, vy);
  seconds(1.5);
  EXPECT_NEAR(hero_obj->position().y, floor_y, 0.03f);
  EXPECT_TRUE(hero->CheckGroundStatus_if_is_grounded());
}

}  // namespace
