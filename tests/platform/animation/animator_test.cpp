// Animation controllers through the real frame loop: the shipped controllers answer the
// parameters the game sets with the clips the game compares, exit times, the frozen
// clock, and what happens with unknown parameters and broken controller files.
#include "platform/animation/animator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {

using platform::Animator;

// A log line counts once however often the fragment occurs in it, and the total covers everything
// logged since the last clear. That is what lets a test assert "warned exactly once" with 1 and
// "never warned" with 0.
int count_lines(const std::string& fragment) {
  int n = 0;
  // The comparison binds tighter than +=, so each line adds 0 or 1.
  for (const auto& l : platform::log::lines()) n += l.text.find(fragment) != std::string::npos;
  return n;
}

// Googletest builds a new fixture for each test, so every test gets its own engine. The log and
// the definitions made by define_animator_controller are reached through free functions, not
// through that engine, so SetUp clears the log and each test defines its controllers under names
// of its own.
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::log::set_echo(false);
    platform::log::clear();
    platform::install_animation(engine);
  }

  // One object per (name, controller) pair.
  void load(const std::vector<std::pair<std::string, std::string>>& objects) {
    // The text is joined without escaping, so names must not contain quotes or backslashes. The
    // pair {"a", "hero"} gives {"objects": [{"name": "a", "components": [{"type": "Animator",
    // "controller": "hero"}]}]}.
    std::string json = R"({"objects": [)";
    for (std::size_t i = 0; i < objects.size(); ++i) {
      // The comma goes before every object but the first, since JSON allows none after the last
      // one.
      if (i) json += ',';
      json += R"({"name": ")" + objects[i].first +
              R"(", "components": [{"type": "Animator", "controller": ")" + objects[i].second +
              R"("}]})";
    }
    json += "]}";
    ASSERT_TRUE(engine.load_scene_from_json("GameIIScene", json));
  }
  // The object must exist in the loaded scene and carry an Animator, as both lookups are
  // dereferenced directly. The reference belongs to that scene, so fetch it again after another
  // load. The lookup also has to reach inactive objects, which the time scale test relies on.
  Animator& anim(const std::string& name) {
    return *engine.scene()->find_any(name)->get_component<Animator>();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(1.0 / 60.0);
  }
  // Rounds to the nearest whole frame: 0.01 s is 0.6 and runs one frame, 0.02 s is 1.2 and also
  // runs one, 2.56 s is 153.6 and runs 154. Anything under half a frame would run none, and the
  // parameters just set would not be acted on.
  void seconds(double s) { frames(static_cast<int>(std::lround(s * 60))); }

  platform::Engine engine;
};

// Every name the game's code uses exists in the controller it talks to, and each starts
// where the game expects it to.
TEST_F(AnimatorTest, ShippedControllersHaveTheGameNames) {
  struct Case {
    const char* controller;
    const char* default_clip;
    std::vector<const char*> params;
  };
  const Case cases[] = {
      {"hero",
       "idle correct",
       {"idle_running", "running_idle", "attack_hand", "attack_idle", "idle_jump", "jump_idle",
        "hurm", "hurm_idle", "die", "respawn"}},
      {"soldier", "Idle", {"idle_run", "run_idle", "idle_punch", "back_to_idle", "hurm", "die"}},
      {"genie", "Idle", {"is_dance", "dance"}},
      {"pause_panel", "panel hidden", {"is_pause"}},
      {"option_panel", "panel hidden", {"is_option_panel"}},
  };
  for (const Case& c : cases) {
    // Each pass loads a scene of its own with an object called "a", so the animator is looked up
    // anew instead of being kept across passes.
    load({{"a", c.controller}});
    SCOPED_TRACE(c.controller);
    // No frame has run yet, so this is the clip of the default state, before any transition could
    // fire.
    EXPECT_EQ(anim("a").current_clip(), c.default_clip);
    for (const char* p : c.params) EXPECT_TRUE(anim("a").has_parameter(p)) << p;
  }
  // The log is not cleared between passes, so this one check covers the loading of all five
  // controllers.
  EXPECT_EQ(count_lines("animation controller"), 0);
}

// The hero's parameters written in the order the game's sequences, its level manager and
// the soldiers write them, with the clip that must be playing afterwards.
struct Step {
  // The writes are made in list order before any frame runs, so the controller sees them together.
  // Parameters not listed keep their values from earlier steps, and an empty list just lets time
  // pass.
  std::vector<std::pair<const char*, bool>> set;
  double then_seconds;
  const char* clip;
};

struct Flow {
  const char* name;
  std::vector<Step> steps;
};

// Googletest finds this by argument lookup and prints the flow's name in failure messages instead
// of the raw bytes of the struct.
void PrintTo(const Flow& flow, std::ostream* os) {
  *os << flow.name;
}

class HeroFlow : public AnimatorTest, public ::testing::WithParamInterface<Flow> {};

TEST_P(HeroFlow, PlaysTheClipsTheGameCompares) {
  load({{"Tarvosh", "hero"}});
  Animator& hero = anim("Tarvosh");
  int i = 0;
  // All steps drive one animator without a reload, so state and flags carry over, and the clip is
  // compared only once a step's time has run.
  for (const Step& s : GetParam().steps) {
    for (const auto& [p, v] : s.set) hero.set_bool(p, v);
    seconds(s.then_seconds);
    EXPECT_EQ(hero.current_clip(), s.clip) << "after step " << i;
    ++i;
  }
  // Catches a misspelt name in the table, which would otherwise leave a step passing because
  // nothing changed.
  EXPECT_EQ(count_lines("has no parameter"), 0);
}

// Both flags are written each time, as in kStand, so the opposite request never lingers from an
// earlier step. The flow BothRunFlagsStand departs from this on purpose.
const Step kRun{{{"idle_running", true}, {"running_idle", false}}, 0.1, "walking"};
const Step kStand{{{"running_idle", true}, {"idle_running", false}}, 0.1, "idle correct"};

// The durations bracket the clip ends. The held punch still plays after 3 + 135 = 138 frames,
// while the unheld one plays at 120 and is over by 144, so its clip must end in between. Likewise
// the jump still plays at 30 + 18 = 48 frames and is over by 66. Changing a clip length in the
// hero controller can therefore break these steps. The closing lambda turns flow names into test
// names, so they must be unique and contain only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Hero, HeroFlow,
    ::testing::Values(
        Flow{"RunAndStand", {kRun, {{}, 2.0, "walking"}, kStand, {{}, 2.0, "idle correct"}}},
        Flow{"PunchHeldForItsDurationThenBack",
             {{{{"attack_hand", true}}, 0.05, "attack 3 big"},
              {{}, 2.25, "attack 3 big"},
              {{{"attack_idle", true}}, 0.01, "idle correct"},
              {{{"attack_hand", false}, {"attack_idle", false}}, 1.0, "idle correct"}}},
        // A second press clears the punch flags in the same frame: the punch plays out
        // and ends with its clip, and the late attack_idle of the first press changes nothing.
        Flow{"SecondPunchPressLetsThePunchEnd",
             {{{{"attack_hand", true}}, 0.5, "attack 3 big"},
              {{{"attack_hand", false}, {"attack_idle", false}}, 1.5, "attack 3 big"},
              {{}, 0.4, "idle correct"},
              {{{"attack_idle", true}}, 0.02, "idle correct"}}},
        Flow{"JumpAndSecondPress",
             {{{{"idle_jump", true}}, 0.5, "jump"},
              {{{"idle_jump", false}, {"jump_idle", false}}, 0.3, "jump"},
              {{}, 0.3, "idle correct"}}},
        // A soldier stops a running hero by raising running_idle while idle_running is
        // still set: the hero stands and stays standing.
        Flow{"BothRunFlagsStand",
             {kRun, {{{"running_idle", true}}, 0.5, "idle correct"}, {{}, 0.5, "idle correct"}}},
        // The soldier's hurt leaves hurm_idle set; the next hurt still holds the hit clip.
        Flow{"HurtTwice",
             {{{{"hurm", true}}, 0.5, "hit"},
              {{{"hurm", false}, {"hurm_idle", true}}, 0.1, "idle correct"},
              {{{"hurm", true}}, 1.0, "hit"},
              {{{"hurm", false}}, 0.1, "idle correct"}}},
        // The level manager's death of a running hero, then its respawn.
        Flow{
            "DeathAndRespawn",
            {kRun,
             {{{"hurm_idle", false}, {"hurm", true}}, 0.02, "hit"},
             {{{"die", true}, {"hurm", false}}, 4.6, "death"},
             {{{"respawn", true}}, 0.02, "idle correct"},
             {{{"die", false}, {"respawn", false}, {"running_idle", true}, {"idle_running", false}},
              0.5,
              "idle correct"}}},
        // The hurt sequence with no health left ends on the death clip, which stays.
        Flow{"HurtToDeath",
             {{{{"hurm", true}}, 1.7, "hit"},
              {{{"hurm", false}, {"die", true}}, 2.56, "death"},
              {{{"die", false}}, 1.0, "death"}}}),
    [](const auto& flow) { return std::string(flow.param.name); });

TEST_F(AnimatorTest, SoldierPunchesAgainAndStaysDead) {
  load({{"OneEye", "soldier"}});
  Animator& s = anim("OneEye");
  s.set_bool("idle_run", true);
  frames(2);
  EXPECT_EQ(s.current_clip(), "Running");
  // Contact: stop running and punch, in the same frame.
  s.set_bool("idle_run", false);
  // Three writes land before the next frame. Only the clip after two seconds is checked, so the
  // controller may pass through Idle on its way to the attack.
  s.set_bool("run_idle", true);
  s.set_bool("idle_punch", true);
  seconds(2.0);
  EXPECT_EQ(s.current_clip(), "Zombie Attack");
  // The punch flag is lowered together with raising back_to_idle; left up, it would ask for
  // another punch as soon as the soldier stands.
  s.set_bool("idle_punch", false);
  s.set_bool("back_to_idle", true);
  frames(2);
  EXPECT_EQ(s.current_clip(), "Idle");
  // back_to_idle is never cleared by the soldier; the second punch must still hold.
  s.set_bool("idle_punch", true);
  seconds(1.0);
  EXPECT_EQ(s.current_clip(), "Zombie Attack");
  // idle_punch and back_to_idle are both still set here, so death has to win over them and then
  // hold for 300 frames.
  s.set_bool("die", true);
  seconds(5.0);
  EXPECT_EQ(s.current_clip(), "Falling Forward Death");
}

TEST_F(AnimatorTest, GenieDanceNumberPicksTheDance) {
  load({{"Genie", "genie"}});
  Animator& g = anim("Genie");
  // The number alone must not start a dance; is_dance is what opens the way out of Idle.
  g.set_integer("dance", 3);
  frames(2);
  EXPECT_EQ(g.current_clip(), "Idle") << "no dance before is_dance";
  const char* names[] = {"Gangnam Style", "House Dancing", "Hip Hop Dance",
                         "Salsa Dancing", "Samba Dancing", "Style Dancing"};
  g.set_bool("is_dance", true);
  // After counting up, the list jumps from 6 to 1 and back to 6, so a dance must be reachable from
  // a distant one and not just from its neighbour. Each switch has a single frame to happen.
  for (int n : {1, 2, 3, 4, 5, 6, 1, 6}) {
    g.set_integer("dance", n);
    frames(1);
    // Dance numbers start at 1 and the array at 0, so 3 picks names[2], "Hip Hop Dance".
    EXPECT_EQ(g.current_clip(), names[n - 1]) << n;
    EXPECT_EQ(g.get_integer("dance"), n);
  }
  // The loop ended on 6, so "Style Dancing" is the dance that has to stay.
  g.set_integer("dance", 0);
  frames(2);
  EXPECT_EQ(g.current_clip(), "Style Dancing") << "an unknown number keeps the dance";
}

TEST_F(AnimatorTest, ExitTimeFiresAtTheClipEndAndCarriesTheRest) {
  // exit_time is a fraction of the clip's length, not seconds: 1.0 on the one-second "a" is 1 s,
  // and 0.5 on the five-second "b" is 2.5 s.
  ASSERT_TRUE(platform::define_animator_controller("exit_probe", R"({
    "clips": [{"name": "a", "length": 1.0}, {"name": "b", "length": 5.0, "loop": true},
              {"name": "c", "length": 1.0}],
    "parameters": [{"name": "go", "type": "bool"}],
    "states": [{"clip": "a"}, {"clip": "b"}, {"clip": "c"}],
    "default_state": "a",
    "transitions": [{"from": "a", "to": "b", "exit_time": 1.0},
                    {"from": "b", "to": "c", "exit_time": 0.5, "when": "go"}]
  })"));
  load({{"x", "exit_probe"}});
  Animator& a = anim("x");
  frames(59);
  EXPECT_EQ(a.current_clip(), "a");
  EXPECT_NEAR(a.normalized_time(), 59.0 / 60.0, 1e-4);
  frames(1);
  EXPECT_EQ(a.current_clip(), "b");
  EXPECT_NEAR(a.clip_time(), 0.0, 1e-4);
  // The time run past the exit goes on in the next clip.
  a.set_controller("exit_probe");
  // Two coarse steps make the remainder large enough to measure. After the first, "a" stands at
  // 0.7 s; the second brings it to 1.4 s, which is 0.4 s past its exit, and "b" must start with
  // that 0.4 s.
  engine.frame(0.7);
  engine.frame(0.7);
  EXPECT_EQ(a.current_clip(), "b");
  EXPECT_NEAR(a.clip_time(), 0.4, 1e-4);
  // With a condition, the exit time is the earliest moment, not a deadline.
  seconds(4.0);
  // "b" is now at about 4.4 s, well past its 2.5 s exit, and stays because "go" is still false.
  EXPECT_EQ(a.current_clip(), "b");
  a.set_bool("go", true);
  frames(1);
  EXPECT_EQ(a.current_clip(), "c");
  // The pause panel's hide clip ends in the hidden state.
  load({{"pausepanel", "pause_panel"}});
  Animator& p = anim("pausepanel");
  p.set_bool("is_pause", true);
  seconds(1.0);
  p.set_bool("is_pause", false);
  frames(1);
  EXPECT_EQ(p.current_clip(), "panel hide");
  // Ten frames after is_pause was cleared the hide clip must still be playing, and six frames
  // later it must have given way to the hidden state.
  seconds(0.15);
  EXPECT_EQ(p.current_clip(), "panel hide");
  seconds(0.1);
  EXPECT_EQ(p.current_clip(), "panel hidden");
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesCharactersButNotPausePanels) {
  load({{"Tarvosh", "hero"}, {"pausepanel", "pause_panel"}, {"Off", "hero"}});
  Animator& hero = anim("Tarvosh");
  Animator& panel = anim("pausepanel");
  // Switched off before the first frame, so its clip time never gets a chance to move.
  engine.scene()->find_any("Off")->set_active(false);
  hero.set_bool("idle_running", true);
  seconds(0.5);
  const float t = hero.clip_time();
  EXPECT_GT(t, 0.3f);

  engine.set_time_scale(0);
  panel.set_bool("is_pause", true);
  // The write is accepted while time stands still but not acted on. The flag waits, and the first
  // frame after the scale returns to 1 makes the hero stand.
  hero.set_bool("running_idle", true);
  seconds(1.0);
  EXPECT_EQ(hero.current_clip(), "walking") << "a frozen game keeps its poses";
  EXPECT_FLOAT_EQ(hero.clip_time(), t);
  EXPECT_EQ(panel.current_clip(), "panel show");
  // A full second ran, yet the time stops at 0.25, so a clip that does not loop is held at its end
  // and does not count on.
  EXPECT_FLOAT_EQ(panel.clip_time(), 0.25f) << "the panel ran on real time to its end";

  engine.set_time_scale(1);
  frames(1);
  EXPECT_EQ(hero.current_clip(), "idle correct");
  EXPECT_FLOAT_EQ(anim("Off").normalized_time(), 0.0f) << "an inactive object does not animate";
}

TEST_F(AnimatorTest, UnknownOrMistypedParameterWarnsOncePerName) {
  load({{"Tarvosh", "hero"}, {"Tarvosh2", "hero"}, {"Genie", "genie"}});
  // Three passes over two animators make six writes and three reads of the unknown name, and all
  // of them together may log one line. The warning is therefore not kept per animator or per call.
  for (int i = 0; i < 3; ++i) {
    anim("Tarvosh").set_bool("is_run_probe", true);
    anim("Tarvosh2").set_bool("is_run_probe", true);
    EXPECT_FALSE(anim("Tarvosh").get_bool("is_run_probe"));
    anim("Genie").set_bool("dance", true);  // an int set as a bool
  }
  frames(2);
  EXPECT_EQ(count_lines("'is_run_probe'"), 1);
  EXPECT_EQ(count_lines("'dance' is a parameter of type int, not bool"), 1);
  // The mistyped write is dropped and not converted: true does not become 1.
  EXPECT_EQ(anim("Genie").get_integer("dance"), 0);
  EXPECT_EQ(anim("Tarvosh").current_clip(), "idle correct");
}

TEST_F(AnimatorTest, TriggersAreUsedUpAndUninterruptibleStatesFinish) {
  ASSERT_TRUE(platform::define_animator_controller("trigger_probe", R"({
    "clips": [{"name": "rest", "length": 1.0, "loop": true}, {"name": "kick", "length": 0.5},
              {"name": "fall", "length": 1.0}],
    "parameters": [{"name": "kick", "type": "trigger"}, {"name": "fall", "type": "bool"}],
    "states": [{"clip": "rest"}, {"clip": "kick", "interruptible": false}, {"clip": "fall"}],
    "default_state": "rest",
    "transitions": [{"from": "rest", "to": "kick", "when": "kick"},
                    {"from": "kick", "to": "rest", "exit_time": 1.0},
                    {"from": "any", "to": "fall", "when": "fall"}]
  })"));
  load({{"x", "trigger_probe"}});
  Animator& a = anim("x");
  a.set_trigger("kick");
  frames(1);
  EXPECT_EQ(a.current_clip(), "kick");
  // The kick lasts 0.5 s, so 36 frames take it past its exit and back to "rest".
  seconds(0.6);
  EXPECT_EQ(a.current_clip(), "rest");
  seconds(0.5);
  EXPECT_EQ(a.current_clip(), "rest") << "the trigger was used by the first kick";

  a.set_trigger("kick");
  // This frame lets the kick begin before "fall" is raised. Set together, the transition from
  // "any" could be taken straight from "rest" and the uninterruptible state would not be tested.
  frames(1);
  a.set_bool("fall", true);
  seconds(0.4);
  EXPECT_EQ(a.current_clip(), "kick") << "not interruptible before its end";
  // The kick passes its 0.5 s during these frames. "fall" is a bool and stays set, unlike a
  // trigger, so the request held back earlier is still there to be honoured.
  seconds(0.2);
  EXPECT_EQ(a.current_clip(), "fall");
}

TEST_F(AnimatorTest, MissingOrUnsafeControllerLeavesAnEmptyClip) {
  // "a" and "c" share a missing name to show that it is reported once, while "b" tries to leave
  // the animators folder through its name.
  load({{"a", "no_such_controller"}, {"b", "../settings"}, {"c", "no_such_controller"}});
  EXPECT_EQ(count_lines("'no_such_controller' not found"), 1) << "one line per file";
  EXPECT_TRUE(platform::log::contains("assets/animators"));
  EXPECT_TRUE(platform::log::contains("'../settings'"));
  for (const char* n : {"a", "b"}) {
    Animator& a = anim(n);
    a.set_bool("anything", true);
    frames(1);
    EXPECT_EQ(a.current_clip(), "");
    // With no clip there is no length to divide by, so the result has to be a plain 0.
    EXPECT_EQ(a.normalized_time(), 0.0f);
  }
}

TEST_F(AnimatorTest, MalformedControllersAreRefusedWithTheReason) {
  struct Case {
    // An owning string, because several cases are joined from ok_start at run time.
    std::string json;
    const char* reason;
  };
  // The inside of a valid controller without its outer braces. Cases built on it add one faulty
  // part, so the refusal can come only from that part.
  const std::string ok_start =
      R"("clips": [{"name": "a", "length": 1}], "states": [{"clip": "a"}], "default_state": "a")";
  // Each entry pairs one mistake with a fragment of the message it must cause. The last two are
  // for files with a "base": they may replace only clips the base has, and may not bring states of
  // their own.
  const Case cases[] = {
      {R"({"clips": [)", "not valid JSON"},
      {R"({"clips": [{"name": "a", "length": 0}], "states": [{"clip": "a"}],
           "default_state": "a"})",
       "above 0"},
      {R"({"clips": [{"name": "a", "length": 1}], "states": [{"clip": "b"}],
           "default_state": "b"})",
       "plays \"b\""},
      {R"({"clips": [{"name": "a", "length": 1}], "states": [{"clip": "a"}],
           "default_state": "z"})",
       "\"default_state\" names no state"},
      {R"({"clips": [{"name": "a", "length": 1, "looop": true}], "states": [{"clip": "a"}],
           "default_state": "a"})",
       "unknown key \"looop\""},
      {("{" + ok_start + R"(, "transitions": [{"from": "a", "to": "a", "when": "go"}]})"),
       "names no parameter"},
      {("{" + ok_start +
        R"(, "parameters": [{"name": "n", "type": "int"}],
            "transitions": [{"from": "a", "to": "a", "when": "n"}]})"),
       "needs a comparison"},
      {("{" + ok_start +
        R"(, "parameters": [{"name": "n", "type": "int"}],
            "transitions": [{"from": "a", "to": "a", "when": "n == x"}]})"),
       "whole number"},
      {("{" + ok_start + R"(, "transitions": [{"from": "a", "to": "a"}]})"), "fires every frame"},
      {("{" + ok_start + R"(, "transitions": [{"from": "any", "to": "a", "exit_time": 1}]})"),
       "exit time needs a \"from\" state"},
      {R"({"base": "soldier", "clips": [{"replaces": "Nope", "name": "x"}]})", "lacks"},
      {R"({"base": "soldier", "states": []})", "unknown key \"states\""},
  };
  int i = 0;
  for (const Case& c : cases) {
    // Without this, a reason logged for an earlier case could satisfy a later one.
    platform::log::clear();
    // A separate name per case, bad_probe_0 and upwards, ties the logged line to the case that
    // caused it.
    const std::string name = "bad_probe_" + std::to_string(i++);
    EXPECT_FALSE(platform::define_animator_controller(name, c.json)) << c.json;
    EXPECT_TRUE(platform::log::contains(c.reason)) << c.json;
    EXPECT_TRUE(platform::log::contains("'" + name + "'")) << "the line names the controller";
  }
  // An animator naming a refused controller plays nothing.
  load({{"x", "bad_probe_0"}});
  EXPECT_EQ(anim("x").current_clip(), "");
}

TEST_F(AnimatorTest, KindFileReusesTheSoldierWithItsOwnClips) {
  // Only clips are listed; states, parameters and transitions come from the soldier. That is why
  // the test can go on using idle_punch and die while expecting the new clip names.
  ASSERT_TRUE(platform::define_animator_controller("pirate_probe", R"({
    "base": "soldier",
    "clips": [{"replaces": "Idle", "name": "Stand"}, {"replaces": "Running", "name": "Walk"},
              {"replaces": "Zombie Attack", "name": "Attack4", "length": 2.43},
              {"replaces": "Falling Forward Death", "name": "Death", "length": 3.0}]
  })"));
  load({{"Pirate1", "pirate_probe"}});
  Animator& s = anim("Pirate1");
  EXPECT_EQ(s.current_clip(), "Stand");
  s.set_bool("idle_punch", true);
  frames(1);
  EXPECT_EQ(s.current_clip(), "Attack4");
  // The replacement's own length has to take effect along with its name, since exit times are
  // measured against it.
  EXPECT_FLOAT_EQ(s.clip_length(), 2.43f);
  s.set_bool("die", true);
  frames(1);
  EXPECT_EQ(s.current_clip(), "Death");

  // A base that leads back to itself is refused, not followed for ever.
  EXPECT_FALSE(platform::define_animator_controller("loop_probe", R"({"base": "loop_probe"})"));
  EXPECT_TRUE(platform::log::contains("its own base"));
}

}  // namespace
