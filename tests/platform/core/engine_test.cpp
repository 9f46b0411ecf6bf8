// The frame loop, timed sequences, object lifetimes and scene loading.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/sequence.h"
#include "platform/ui/ui.h"
#include "support/fixture.h"

namespace {

using platform::Sequence;
using platform::wait_seconds;

// Counts its callbacks and runs whatever sequences a test gives it.
class Probe : public platform::Component {
 public:
  int starts = 0, updates = 0, fixed = 0;
  std::vector<bool> focus;
  // Borrowed from the running test, whose vector must outlive the sequences that write to it. Set
  // it before starting one of the co_ sequences, as they push through it without a null check.
  std::vector<std::string>* trace = nullptr;
  void start() override { ++starts; }
  void update() override { ++updates; }
  void fixed_update() override { ++fixed; }
  void on_application_focus(bool f) override { focus.push_back(f); }

  // The tag is taken by value so the suspended coroutine keeps its own copy; a reference to the
  // caller's temporary would dangle after the first wait. With count 2 and wait 1.0 it records
  // "a0" at 0 s, "a1" at 1 s and "aend" at 2 s.
  Sequence co_steps(std::string tag, double wait, int count) {
    for (int i = 0; i < count; ++i) {
      trace->push_back(tag + std::to_string(i));
      co_await wait_seconds(wait);
    }
    trace->push_back(tag + "end");
  }
  Sequence co_throw() {
    trace->push_back("before");
    // Puts the throw in a later frame, so it comes out while the engine resumes the sequence and
    // not inside the test's own start_sequence call.
    co_await platform::next_frame();
    throw std::runtime_error("boom");
  }
  Sequence co_wait_for(platform::SequenceHandle other) {
    co_await other;
    trace->push_back("after-other");
  }
  Sequence co_sub_then(std::string tag) {
    // Awaits the inner sequence directly, without start_sequence, so it runs as part of this one:
    // tag "s" gives "s0", then "send" half a second later, then "s-outer".
    co_await co_steps(tag, 0.5, 1);
    trace->push_back(tag + "-outer");
  }
  // Reads the caller's flag through a pointer on each check, so the flag must live until the
  // sequence ends.
  Sequence co_until(const bool* flag) {
    co_await platform::wait_until([flag] { return *flag; });
    trace->push_back("until");
  }
};

TARVOSH_COMPONENT(Probe, "TestProbe") {}

// The smallest scene the tests need: one live probe, and a parent with a hidden child for the
// lookups by activity and path.
constexpr const char* kOneProbe = R"({"objects": [
  {"name": "P", "components": [{"type": "TestProbe"}]},
  {"name": "Holder", "children": [{"name": "Child", "active": false}]}
]})";

class EngineLoop : public testing_support::EngineTest {
 protected:
  // Looks the probe up afresh on each call, so it follows a scene change. There is no null check:
  // do not call it once P is destroyed or in a scene without P.
  Probe& probe() { return *engine().scene()->find("P")->get_component<Probe>(); }
};

TEST_F(EngineLoop, FixedStepsFollowScaledTime) {
  load(kOneProbe);
  struct Case {
    float scale;
    int frames;
    int fixed;
  };
  // 50 fixed steps per second of scaled time, none while frozen; frames always run.
  for (Case c : {Case{1.0f, 60, 50}, Case{0.5f, 120, 50}, Case{0.0f, 60, 0}, Case{2.0f, 30, 50}}) {
    // The cases share one scene, so both counters go back to zero before each. At 60 frames a
    // second, 120 frames at scale 0.5 and 30 frames at scale 2 both make one second of scaled
    // time, hence 50 fixed steps; the tolerance of 1 allows for a step falling just across the
    // edge.
    probe().fixed = 0;
    probe().updates = 0;
    engine().set_time_scale(c.scale);
    frames(c.frames);
    EXPECT_NEAR(probe().fixed, c.fixed, 1) << "time scale " << c.scale;
    EXPECT_EQ(probe().updates, c.frames);
  }
}

TEST_F(EngineLoop, StartRunsOnceBeforeFirstUpdate) {
  load(kOneProbe);
  // The start has already happened when load returns, before any frame has run.
  EXPECT_EQ(probe().starts, 1);
  EXPECT_EQ(probe().updates, 0);
  frames(3);
  EXPECT_EQ(probe().starts, 1);
  EXPECT_EQ(probe().updates, 3);
}

TEST_F(EngineLoop, SequencesRunFirstStepAtOnceAndWaitOnTheGameClock) {
  load(kOneProbe);
  std::vector<std::string> trace;
  probe().trace = &trace;
  probe().start_sequence(probe().co_steps("a", 1.0, 2));
  // The first step ran inside start_sequence itself; no frame has passed yet.
  EXPECT_EQ(trace, (std::vector<std::string>{"a0"}));
  seconds(0.5);
  EXPECT_EQ(trace.size(), 1u);
  engine().set_time_scale(0);
  seconds(5);  // frozen: the wait does not run out
  EXPECT_EQ(trace.size(), 1u);
  engine().set_time_scale(1);
  // Only scaled time counts toward the wait: 0.5 s before the freeze plus 0.55 s now makes 1.05 s,
  // just past the 1 s asked for.
  seconds(0.55);
  EXPECT_EQ(trace, (std::vector<std::string>{"a0", "a1"}));
  seconds(1.0);
  EXPECT_EQ(trace, (std::vector<std::string>{"a0", "a1", "aend"}));
}

// A freeze belongs to the scene whose panel set it: the next scene's clock runs, or a load
// asked for in the frame that froze the game would open a scene whose waits never end.
TEST_F(EngineLoop, ASceneAskedForInAFrozenFrameStartsWithItsClockRunning) {
  load(kOneProbe);
  engine().set_time_scale(0);
  ASSERT_TRUE(engine().load_scene_file("HeroTest"));
  frames(1);
  ASSERT_EQ(engine().scene()->name(), "HeroTest");
  EXPECT_FLOAT_EQ(engine().time_scale(), 1.0f);
  // Read after the load, so the check below measures only how far the clock moves in the new
  // scene.
  const double clock = engine().time();
  seconds(1);
  EXPECT_NEAR(engine().time(), clock + 1.0, 0.05);
}

TEST_F(EngineLoop, SequencesInterleaveOnlyAtTheirWaits) {
  load(kOneProbe);
  std::vector<std::string> trace;
  probe().trace = &trace;
  probe().start_sequence(probe().co_steps("a", 1.0, 2));
  probe().start_sequence(probe().co_steps("b", 0.5, 3));
  // Sequence a is due at 1 and 2 s, b at 0.5, 1 and 1.5 s. Both fall due at 1 s, where a, started
  // first, goes first: "a1" comes before "b2".
  seconds(2.1);
  EXPECT_EQ(trace, (std::vector<std::string>{"a0", "b0", "b1", "a1", "b2", "bend", "aend"}));
}

TEST_F(EngineLoop, AwaitingAnotherSequenceAndSubSteps) {
  load(kOneProbe);
  std::vector<std::string> trace;
  probe().trace = &trace;
  auto h = probe().start_sequence(probe().co_steps("a", 1.0, 1));
  probe().start_sequence(probe().co_wait_for(h));
  probe().start_sequence(probe().co_sub_then("s"));
  // The sub-sequence finishes at 0.5 s, and a ends at 1 s. The one awaiting a's handle must then
  // follow within the remaining 0.1 s.
  seconds(1.1);
  EXPECT_EQ(trace,
            (std::vector<std::string>{"a0", "s0", "send", "s-outer", "aend", "after-other"}));
  EXPECT_FALSE(h.running());
}

TEST_F(EngineLoop, WaitUntilChecksEveryFrameEvenWhenFrozen) {
  load(kOneProbe);
  std::vector<std::string> trace;
  probe().trace = &trace;
  bool flag = false;
  engine().set_time_scale(0);
  probe().start_sequence(probe().co_until(&flag));
  frames(3);
  EXPECT_TRUE(trace.empty());
  flag = true;
  // One frame is enough once the flag is set, with the time scale still 0: the condition does not
  // depend on the game clock moving.
  frames(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"until"}));
}

TEST_F(EngineLoop, ThrowingSequenceLogsAndEndsAlone) {
  load(kOneProbe);
  std::vector<std::string> trace;
  probe().trace = &trace;
  probe().start_sequence(probe().co_throw());
  // Started beside the throwing sequence to show that the exception does not reach its neighbours:
  // its 0.1 s wait still ends normally.
  probe().start_sequence(probe().co_steps("a", 0.1, 1));
  seconds(0.5);
  EXPECT_EQ(trace, (std::vector<std::string>{"before", "a0", "aend"}));
  EXPECT_TRUE(platform::log::contains("boom"));
  // Zero covers both endings: the sequence that threw is removed just like the one that ran to its
  // end.
  EXPECT_EQ(engine().sequences().count(), 0u);
}

TEST_F(EngineLoop, SequenceEndsWithItsObject) {
  load(kOneProbe);
  std::vector<std::string> trace;
  probe().trace = &trace;
  probe().start_sequence(probe().co_steps("a", 1.0, 3));
  // Taken before the destroy, because a handle can still be asked whether the object lives, while
  // a plain pointer would dangle after the frame.
  platform::ObjectHandle h = engine().scene()->find("P")->handle();
  engine().destroy(engine().scene()->find("P"));
  EXPECT_TRUE(h.alive());  // gone only at the end of the frame
  frames(1);
  EXPECT_FALSE(h.alive());
  // Long enough for the remaining steps at 1, 2 and 3 s, so a sequence that had survived its
  // object would show up in the trace.
  seconds(5);
  EXPECT_EQ(trace, (std::vector<std::string>{"a0"}));
  EXPECT_EQ(engine().sequences().count(), 0u);
}

TEST_F(EngineLoop, SceneLoadHappensAtTheEndOfTheFrameAndEndsOldSequences) {
  load(kOneProbe);
  std::vector<std::string> trace;
  probe().trace = &trace;
  // A hundred short waits keep this sequence unfinished, so a count of zero after the load means
  // that the load ended it.
  probe().start_sequence(probe().co_steps("a", 0.01, 100));
  platform::ObjectHandle old = engine().scene()->find("P")->handle();
  ASSERT_TRUE(engine().load_scene_from_json("LoadingScene", kOneProbe));
  // No frame has run since the call: loading from text swaps the scene at once, unlike load_scene
  // below, which only leaves a request.
  EXPECT_FALSE(old.alive());
  EXPECT_EQ(engine().sequences().count(), 0u);
  EXPECT_EQ(engine().scene()->name(), "LoadingScene");

  EXPECT_FALSE(engine().load_scene("NoSuchScene"));
  EXPECT_TRUE(engine().load_scene(0));
  EXPECT_EQ(engine().scene()->name(), "LoadingScene");  // still until the frame ends
}

// Test scenes outside the scene list load by file name, at the end of the frame like any
// load; names that would leave the scene folder, or have no file, are refused.
TEST_F(EngineLoop, SceneFilesOutsideTheListLoadByName) {
  load(kOneProbe);
  EXPECT_FALSE(engine().load_scene("HeroTest"));
  for (const char* bad : {"", "../scenes/HeroTest", "sub/HeroTest", "NoSuchScene"}) {
    EXPECT_FALSE(engine().load_scene_file(bad)) << bad;
  }
  // A refused name must not leave a request behind, or the next frame would try to load it.
  EXPECT_FALSE(engine().pending_scene().has_value());
  EXPECT_FALSE(engine().load_scene_now("../scenes/HeroTest"));
  ASSERT_TRUE(engine().load_scene_file("HeroTest"));
  EXPECT_EQ(engine().scene()->name(), "MainMenu");
  frames(1);
  EXPECT_EQ(engine().scene()->name(), "HeroTest");
  // A scene that is not in the scene list has no place in it, which shows as index -1.
  EXPECT_EQ(engine().scene()->build_index(), -1);
  EXPECT_NE(engine().find("Tarvosh"), nullptr);
}

// A scene adds its own parts to a template copy: the copy keeps the template's components
// and children and gains the scene's, whose references find the copy's objects.
TEST_F(EngineLoop, TemplateCopiesTakeExtraComponentsAndChildren) {
  load(R"({"objects": [
    {"template": "Tarvosh", "name": "Tarvosh", "position": [1, 0, 2],
     "components": [{"type": "TestProbe"},
                    {"type": "Label", "text": "hero"}],
     "children": [{"name": "extra", "components": [{"type": "TestProbe"}]}]}]})");
  // The text after << is evaluated only when the expectation fails, so front() is never called on
  // an empty list.
  EXPECT_TRUE(platform::log::lines().empty()) << platform::log::lines().front().text;
  platform::GameObject* hero = engine().find("Tarvosh");
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->tag, "Player");
  EXPECT_NE(hero->get_component<Probe>(), nullptr);
  EXPECT_EQ(hero->get_component<platform::Label>()->text, "hero");
  // The template's own children (its sound, then the parts of its figure) come first.
  ASSERT_GE(hero->child_count(), 2);
  EXPECT_EQ(hero->child(0)->name, "punch_sound");
  // The scene's own children are added after the template's, so the last child is the extra one,
  // however many parts the template has.
  platform::GameObject* extra = hero->child(hero->child_count() - 1);
  EXPECT_EQ(extra->name, "extra");
  frames(1);
  EXPECT_EQ(hero->get_component<Probe>()->starts, 1);
  EXPECT_EQ(extra->get_component<Probe>()->starts, 1);
}

TEST_F(EngineLoop, ADirectLoadSupersedesARequestedOne) {
  load(kOneProbe);
  ASSERT_TRUE(engine().load_scene("LoadingScene"));
  load(kOneProbe, "GameIIScene");
  // Gives the earlier request for LoadingScene a frame end at which it would take over, had the
  // direct load not dropped it.
  frames(2);
  EXPECT_EQ(engine().scene()->name(), "GameIIScene");
}

TEST_F(EngineLoop, TimedDestroyFollowsTheGameClock) {
  load(kOneProbe);
  auto h = engine().scene()->find("P")->handle();
  engine().destroy(h.get(), 5.0f);
  // The two waits straddle the 5 s delay: 4.9 s is just short of it, 5.1 s just past.
  seconds(4.9);
  EXPECT_TRUE(h.alive());
  seconds(0.2);
  EXPECT_FALSE(h.alive());
}

TEST_F(EngineLoop, LookupsByNameActivityAndPath) {
  load(kOneProbe);
  platform::Scene& s = *engine().scene();
  EXPECT_EQ(s.find("Child"), nullptr);  // inactive
  ASSERT_NE(s.find_any("Child"), nullptr);
  EXPECT_EQ(s.find_path("Holder/Child"), s.find_any("Child"));
  EXPECT_EQ(s.find("Holder")->child(0), s.find_any("Child"));
  EXPECT_EQ(s.find("Holder")->child(1), nullptr);
  s.find_any("Child")->set_active(true);
  EXPECT_NE(s.find("Child"), nullptr);
  s.find("Holder")->set_active(false);
  // Hiding the parent leaves the child's own flag alone; only the combined answer changes.
  EXPECT_TRUE(s.find_any("Child")->active_self());
  EXPECT_FALSE(s.find_any("Child")->active_in_hierarchy());
}

// The active flag kept on each object follows every change above it: its own flag, a
// parent's, a new parent, a destruction; and a kept lookup answers as the scene's own would.
TEST(SceneActivity, KeptFlagsAndLookupsFollowEveryChangeAbove) {
  // The scene stands alone with no engine to run frames, so destroyed objects stay in memory until
  // flush_destroyed is called by hand.
  platform::Scene s("T", 0);
  platform::GameObject& a = s.create_object("A");
  platform::GameObject& b = s.create_object("B", &a);
  platform::GameObject& c = s.create_object("Item", &b);
  platform::GameObject& d = s.create_object("D");
  d.set_active(false);
  platform::GameObject& e = s.create_object("Item", &d);  // made under a hidden parent
  platform::GameObject& late = s.create_object("Item");
  // One object serves the whole table, so an answer remembered from an earlier step and not
  // refreshed would show as a mismatch.
  platform::KeptFind item("Item");
  // A change and the state expected after it: the combined active flags of A, B, the first Item
  // and the Item under D, then the Item a lookup must find.
  struct Step {
    const char* what;
    std::function<void()> act;
    bool a, b, c, e;
    platform::GameObject* found;
  };
  // The steps build on each other, so their order matters. The search goes down the tree in order
  // and skips inactive objects: the Item under B wins while it shows, then the one under D, and
  // the last root Item is the fallback.
  const Step steps[] = {
      {"as made", [] {}, true, true, true, false, &c},
      {"B hidden", [&] { b.set_active(false); }, true, false, false, false, &late},
      {"Item hidden, B shown", [&] { c.set_active(false), b.set_active(true); }, true, true, false,
       false, &late},
      {"Item shown", [&] { c.set_active(true); }, true, true, true, false, &c},
      {"Item under D", [&] { c.set_parent(&d); }, true, true, false, false, &late},
      {"D shown", [&] { d.set_active(true); }, true, true, true, true, &e},  // D holds E first
      {"Item back under A, A hidden", [&] { c.set_parent(&a), a.set_active(false); }, false, false,
       false, true, &e},
      {"D destroyed", [&] { s.destroy(d); }, false, false, false, false, &late},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(a.active_in_hierarchy(), step.a);
    EXPECT_EQ(b.active_in_hierarchy(), step.b);
    EXPECT_EQ(c.active_in_hierarchy(), step.c);
    // Still valid after the last step, where D and its child are marked destroyed but not yet
    // freed. Do not read it after the flush below.
    EXPECT_EQ(e.active_in_hierarchy(), step.e);
    EXPECT_EQ(s.find("Item"), step.found);
    EXPECT_EQ(item.get(s), step.found);
  }
  s.flush_destroyed();
  EXPECT_EQ(item.get(s), &late);
}

TEST_F(EngineLoop, MalformedSceneFilesAreReportedNotFatal) {
  load(kOneProbe);
  EXPECT_FALSE(engine().load_scene_from_json("MainMenu", "{ not json"));
  EXPECT_EQ(engine().scene()->find("P") != nullptr, true);  // the old scene stays
  load(R"({"objects": [{"name": "X", "components": [{"type": "NoSuchThing"},
                        {"type": "Label", "nofield": 1, "font_size": "big"}]}]})");
  EXPECT_TRUE(platform::log::contains("unknown component type 'NoSuchThing'"));
  EXPECT_TRUE(platform::log::contains("has no field 'nofield'"));
  EXPECT_TRUE(platform::log::contains("Label.font_size: wants a whole number"));
  // Errors cost only the part at fault: the Label is built although both of its fields were
  // refused and the component before it is unknown.
  EXPECT_NE(engine().scene()->find("X")->get_component<platform::Label>(), nullptr);
}

TEST_F(EngineLoop, ButtonsBindHandlersByName) {
  // The handler "Quit" is offered by a component on another object, so binding has to search
  // beyond the button's own object.
  load(R"({"objects": [
    {"name": "Q", "components": [{"type": "ApplicationManager"}]},
    {"name": "B", "components": [{"type": "Button", "on_click": ["Quit"]}]},
    {"name": "Bad", "components": [{"type": "Button", "on_click": [{"handler": "Nope"}]}]}
  ]})");
  EXPECT_TRUE(platform::log::contains("no component offers the handler 'Nope'"));
  auto* b = engine().scene()->find("B")->get_component<platform::Button>();
  b->interactable = false;
  // A button that cannot be used reports false and leaves its handler uncalled, which the quit
  // flag confirms.
  EXPECT_FALSE(b->click());
  EXPECT_FALSE(engine().quit_requested());
  b->interactable = true;
  EXPECT_TRUE(b->click());
  EXPECT_TRUE(engine().quit_requested());
}

// Another screen over the whole game while `on` is set, as the ad network's overlay is.
class Cover : public platform::Subsystem {
 public:
  bool on = false;
  int covered_steps = 0, frame_steps = 0;
  double real_seconds = 0;
  bool covers_game() const override { return on; }
  void covered_step(platform::Scene&, double real_dt) override {
    ++covered_steps;
    real_seconds += real_dt;
  }
  void frame_step(platform::Scene&, float) override { ++frame_steps; }
};

TEST_F(EngineLoop, NothingOfTheGameRunsWhileAnotherScreenCoversIt) {
  load(kOneProbe);
  auto owned = std::make_unique<Cover>();
  // The engine takes ownership below. Moving the unique_ptr leaves the object where it is, so this
  // reference stays good while the engine keeps the subsystem.
  Cover& cover = *owned;
  engine().add_subsystem(std::move(owned));
  std::vector<std::string> trace;
  probe().trace = &trace;
  probe().start_sequence(probe().co_steps("a", 1.0, 1));
  // Moves the clock and the counters off zero first, so a cover that reset them would be noticed
  // as well as one that let them run.
  frames(6);
  const double clock = engine().time();
  const int updates = probe().updates, fixed = probe().fixed;

  cover.on = true;
  seconds(3);
  EXPECT_TRUE(engine().covered());
  EXPECT_EQ(probe().updates, updates);
  EXPECT_EQ(probe().fixed, fixed);
  EXPECT_EQ(trace, (std::vector<std::string>{"a0"})) << "the 1 s wait does not run out";
  EXPECT_DOUBLE_EQ(engine().time(), clock);
  EXPECT_EQ(engine().delta_time(), 0.0f);
  EXPECT_FLOAT_EQ(engine().time_scale(), 1.0f) << "the game's own time scale is left alone";
  // Three seconds at 60 frames each: the covered step still runs once per frame and is given real
  // time, though the game's delta is 0.
  EXPECT_EQ(cover.covered_steps, 180);
  EXPECT_NEAR(cover.real_seconds, 3.0, 1e-6);
  // A scene load asked for meanwhile still happens; its objects start once uncovered.
  ASSERT_TRUE(engine().load_scene_file("HeroTest"));
  frames(1);
  ASSERT_EQ(engine().scene()->name(), "HeroTest");
  const platform::Component& hero = *engine().find("Tarvosh")->components().back();
  EXPECT_FALSE(hero.started());

  cover.on = false;
  frames(1);
  EXPECT_FALSE(engine().covered());
  EXPECT_TRUE(hero.started());
  EXPECT_GT(engine().delta_time(), 0.0f);
}

TEST_F(EngineLoop, ASubsystemAddedAfterALookupIsFound) {
  load(kOneProbe);
  // Looked up (and remembered as missing) before it exists.
  EXPECT_EQ(engine().subsystem<Cover>(), nullptr);
  auto owned = std::make_unique<Cover>();
  Cover* cover = owned.get();
  engine().add_subsystem(std::move(owned));
  EXPECT_EQ(engine().subsystem<Cover>(), cover);
  // Asked twice, so that the remembered answer is checked as well as the fresh one.
  EXPECT_EQ(engine().subsystem<Cover>(), cover);
}

TEST_F(EngineLoop, CoveredGameLosesTheFocusAndGetsItBack) {
  load(kOneProbe);
  auto owned = std::make_unique<Cover>();
  Cover& cover = *owned;
  engine().add_subsystem(std::move(owned));
  frames(1);
  cover.on = true;
  frames(3);
  engine().post_focus(true);  // the window regains its focus behind the advert
  frames(1);
  cover.on = false;
  frames(2);
  // The first false comes when the cover goes up. The window's focus arriving behind it is passed
  // on as another false, and the true comes only once the cover is gone.
  EXPECT_EQ(probe().focus, (std::vector<bool>{false, false, true}));
  EXPECT_TRUE(engine().has_focus());
}

}  // namespace
