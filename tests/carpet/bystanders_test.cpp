// The carpet maps' bystanders through the frame loop, on a small walkable floor with a
// kinematic body standing in for the carpet: the walker's loop and when it picks its next
// waypoint; the chase, which holds the loop and resumes it at the next waypoint; a walker
// without waypoints; repeated passes of the carpet; tags other than "Player"; and the
// carpet inside a volume from the very start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "carpet/StreetWalker.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/navigation/nav_agent.h"
#include "state/GameManager.h"
#include "support/fixture.h"

namespace {

using platform::Vec3;

constexpr const char* kThreePoints = R"("Waypoints/W0", "Waypoints/W1", "Waypoints/W2")";
const std::vector<Vec3> kWaypoints{{-8, 0, 0}, {-8, 0, 12}, {8, 0, 12}};
const Vec3 kTarget{-4, 0, 16};
const Vec3 kAway{0, 6, 80};  // where the carpet is out of everybody's reach
const Vec3 kStanderAt{12, 0, -12};

class Bystanders : public testing_support::EngineTest {
 protected:
  static constexpr double kFps = 50.0;  // one physics step per frame
  void steps(int n) { frames(n, kFps); }
  void wait(double s) { seconds(s, kFps); }

  // The floor, the loop W0..W2, the Target, a walker with `points`, a stander, and a
  // rug-sized kinematic body tagged `carpet_tag` at `carpet_at`.
  void scene(const std::string& points, const std::string& carpet_tag = "Player",
             Vec3 carpet_at = kAway,
             const std::string& carpet_body =
                 R"({"type": "Rigidbody", "is_kinematic": true, "use_gravity": false},)") {
    auto v = [](Vec3 p) {
      return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) +
             "]";
    };
    load(R"({"objects": [
      {"name": "Floor", "position": [0, -0.5, 0],
       "components": [{"type": "BoxCollider", "size": [40, 1, 40], "walkable": true}]},
      {"name": "Waypoints", "children": [
        {"name": "W0", "position": )" +
             v(kWaypoints[0]) + R"(}, {"name": "W1", "position": )" + v(kWaypoints[1]) +
             R"(}, {"name": "W2", "position": )" + v(kWaypoints[2]) + R"(}]},
      {"name": "Target", "position": )" +
             v(kTarget) + R"(},
      {"template": "CarpetWalker", "name": "walker", "position": [0, 0, 0],
       "set": {"man1_carpet_behaviour": {"points": [)" +
             points + R"(], "Target": "Target"}}},
      {"template": "CarpetStander", "name": "stander", "position": )" +
             v(kStanderAt) + R"(},
      {"name": "Carpet", "tag": ")" +
             carpet_tag + R"(", "position": )" + v(carpet_at) + R"(, "components": [)" +
             carpet_body + R"(
        {"type": "BoxCollider", "size": [2.2, 0.2, 3.4]}]}
    ]})",
         "CarpetBystanderTest");
    for (const auto& line : platform::log::lines()) {
      EXPECT_NE(line.level, platform::log::Level::Error) << line.text;
    }
  }

  platform::GameObject* obj(const std::string& name) const {
    return platform::engine().scene()->find_any(name);
  }
  carpet::StreetWalker& walker() const {
    return *obj("walker")->get_component<carpet::StreetWalker>();
  }
  platform::NavMeshAgent& agent() const {
    return *obj("walker")->get_component<platform::NavMeshAgent>();
  }
  platform::Animator& anim(const std::string& name) const {
    return *obj(name)->get_component<platform::Animator>();
  }
  std::string clip(const std::string& name) const { return anim(name).current_clip(); }
  int plays(const std::string& name) const {
    const auto id = obj(name)->get_component<platform::AudioSource>()->id();
    int n = 0;
    for (const auto& e : platform::recording_audio()->recorded_events()) {
      if (e.kind == platform::AudioEvent::Kind::Play && e.source == id) ++n;
    }
    return n;
  }
  float walker_to(Vec3 p) const { return platform::distance_xz(obj("walker")->position(), p); }
  // The carpet over the walker (it enters at the next physics step) or away again.
  void carpet_over_walker() {
    Vec3 p = obj("walker")->position();
    obj("Carpet")->set_position({p.x, 6, p.z});
  }
  void carpet_to(Vec3 p) { obj("Carpet")->set_position(p); }
  // Steps until the walker heads for the waypoint with index `dest` next (at most `s`).
  bool until_heading_after(int dest, double s) {
    for (int i = 0; i < static_cast<int>(s * kFps); ++i) {
      if (walker().onstart_completed && walker().destPoint == dest) return true;
      steps(1);
    }
    return false;
  }
};

// Three waypoints: the walker is sent to 0, 1, 2, 0, 1 in turn, and each next one is
// picked in the frame after it has come within 0.5 of the one it was heading for.
TEST_F(Bystanders, WalkerLoopsInOrderAndPicksTheNextWithinHalfAUnit) {
  scene(kThreePoints);
  std::vector<int> sent;
  for (int i = 0; i < 14 * 50 && sent.size() < 5; ++i) {
    const int before = walker().destPoint;
    const bool heading = walker().onstart_completed;
    const float left = agent().remaining_distance();
    const Vec3 at = obj("walker")->position();
    steps(1);
    if (walker().destPoint == before) continue;
    sent.push_back(before);
    if (sent.size() == 1) continue;  // the first pick needs no arrival: no destination yet
    ASSERT_TRUE(heading);
    EXPECT_LT(left, 0.5f) << "pick " << sent.size();
    const Vec3 reached = kWaypoints[static_cast<std::size_t>(sent[sent.size() - 2])];
    EXPECT_LT(platform::distance_xz(at, reached), 0.6f) << "pick " << sent.size();
  }
  EXPECT_EQ(sent, (std::vector<int>{0, 1, 2, 0, 1}));
  EXPECT_FLOAT_EQ(agent().speed, 7);
  EXPECT_EQ(clip("walker"), "Running");
}

// While the carpet is near the walker runs at where Target stood when it came (a Target
// moved later does not pull it along) and its loop stands still; when the carpet has gone
// it resumes at the waypoint after the one it last headed for.
TEST_F(Bystanders, ChaseHoldsTheLoopAndLeavingResumesIt) {
  scene(kThreePoints);
  ASSERT_TRUE(until_heading_after(2, 6));  // on its way to W1
  steps(10);
  carpet_over_walker();
  steps(2);
  EXPECT_TRUE(walker().start_chase);
  EXPECT_EQ(clip("walker"), "Attack");
  obj("Target")->set_position({10, 0, -10});
  // Keep the carpet over the walker, as a carpet hovering by it would.
  for (int i = 0; i < 4 * 50; ++i) {
    carpet_over_walker();
    steps(1);
  }
  EXPECT_LT(walker_to(kTarget), 0.6f);
  EXPECT_EQ(walker().destPoint, 2) << "no waypoint is picked during the chase";
  EXPECT_EQ(clip("walker"), "Attack");

  carpet_to(kAway);
  steps(2);
  EXPECT_FALSE(walker().start_chase);
  EXPECT_EQ(walker().destPoint, 0) << "sent on to W2";
  EXPECT_TRUE(anim("walker").get_bool("run"));
  EXPECT_FALSE(anim("walker").get_bool("attack"));
  float closest = 1e9f;
  for (int i = 0; i < 4 * 50; ++i) {
    steps(1);
    closest = std::min(closest, walker_to(kWaypoints[2]));
  }
  EXPECT_LT(closest, 0.6f);
}

// No waypoints: the walker stands until the carpet comes, then runs to Target and stays.
TEST_F(Bystanders, WalkerWithoutWaypointsStandsThenRunsToTarget) {
  scene("");
  wait(2);
  EXPECT_LT(walker_to({0, 0, 0}), 0.05f);
  EXPECT_EQ(clip("walker"), "Idle");
  EXPECT_FLOAT_EQ(agent().speed, 7);

  carpet_over_walker();
  steps(2);
  EXPECT_EQ(clip("walker"), "Attack");
  wait(1);
  carpet_to(kAway);  // it left the carpet behind long ago; this only makes sure
  wait(4);
  EXPECT_LT(walker_to(kTarget), 0.3f);
  EXPECT_EQ(walker().destPoint, 0);
  EXPECT_EQ(clip("walker"), "Idle");
}

// Every pass of the carpet restarts the shout and the attack clip from its beginning, for
// both figures.
TEST_F(Bystanders, EveryEntryRestartsTheShoutAndTheAttack) {
  scene("");
  wait(0.5);
  struct Figure {
    const char* name;
    const char* clip_after;  // the walker without waypoints runs on to its target
  };
  for (const Figure f : {Figure{"walker", "Running"}, Figure{"stander", "Idle"}}) {
    SCOPED_TRACE(f.name);
    for (int pass = 1; pass <= 3; ++pass) {
      const Vec3 at = obj(f.name)->position();
      carpet_to({at.x, 6, at.z});
      steps(2);
      EXPECT_EQ(plays(f.name), pass);
      EXPECT_EQ(clip(f.name), "Attack");
      EXPECT_LT(anim(f.name).normalized_time(), 0.1f);
      steps(5);  // the shout is still going when the carpet comes again
      carpet_to(kAway);
      steps(3);
      EXPECT_EQ(clip(f.name), f.clip_after);
    }
  }
}

// Only an object tagged exactly "Player" counts; any other body in either volume changes
// nothing: no shout, no attack, no chase, and the walk goes on.
TEST_F(Bystanders, OnlyThePlayerTagCounts) {
  for (const char* tag : {"player", "PLAYER", "Untagged", "Enemy", "CarpetObstacle"}) {
    SCOPED_TRACE(tag);
    scene(kThreePoints, tag, {0, 6, 0});
    wait(1);
    carpet_to({kStanderAt.x, 6, kStanderAt.z});
    wait(1);
    EXPECT_EQ(plays("walker"), 0);
    EXPECT_EQ(plays("stander"), 0);
    EXPECT_FALSE(walker().start_chase);
    EXPECT_FALSE(anim("walker").get_bool("attack"));
    EXPECT_FALSE(anim("stander").get_bool("attack"));
    EXPECT_EQ(clip("stander"), "Idle");
    EXPECT_EQ(clip("walker"), "Running");
    EXPECT_GT(walker().destPoint, 0) << "the loop goes on";
  }
}

// A carpet already inside the walker's volume when the scene starts is met like any other:
// shout, attack and the run at Target, though start-up has not finished at that step.
TEST_F(Bystanders, CarpetInsideFromTheStartIsMet) {
  scene(kThreePoints, "Player", {0, 6, 0});
  steps(1);
  wait(0.5);
  EXPECT_EQ(plays("walker"), 1);
  EXPECT_EQ(clip("walker"), "Attack");
  EXPECT_TRUE(walker().start_chase);
}

// Whatever body the carpet flies with (none at all, moved by its own code, included), both
// figures sense it.
TEST_F(Bystanders, CarpetOfAnyBodyKindIsSensed) {
  for (const char* body :
       {"", R"({"type": "Rigidbody", "is_kinematic": true, "use_gravity": false},)",
        R"({"type": "Rigidbody", "use_gravity": false},)"}) {
    SCOPED_TRACE(body);
    scene(kThreePoints, "Player", kAway, body);
    wait(0.5);
    carpet_over_walker();
    steps(3);
    carpet_to({kStanderAt.x, 6, kStanderAt.z});
    steps(3);
    EXPECT_EQ(plays("walker"), 1);
    EXPECT_EQ(plays("stander"), 1);
  }
}

// Neither figure takes health, points or lives, or ends anything.
TEST_F(Bystanders, NoGameStateChanges) {
  state::GameManager::Player_Health = 100;
  state::GameManager::Player_Points = 40;
  state::GameManager::Life_Count = 3;
  scene(kThreePoints, "Player", {0, 6, 0});
  wait(3);
  carpet_to({kStanderAt.x, 6, kStanderAt.z});
  wait(2);
  EXPECT_FLOAT_EQ(state::GameManager::Player_Health, 100);
  EXPECT_EQ(state::GameManager::Player_Points, 40);
  EXPECT_EQ(state::GameManager::Life_Count, 3);
  EXPECT_FALSE(state::GameManager::Player_is_Dead);
  EXPECT_EQ(platform::engine().scene()->name(), "CarpetBystanderTest");
}

}  // namespace
