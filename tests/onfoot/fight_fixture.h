// A small fight arena for the soldier and ally tests: a walkable floor, the hero "Tarvosh"
// on a kinematic body, a disabled level manager on "StartPoint" (no mission runs, but its
// points and death work when called), the HUD's "top_panel" with the health label as its
// second child, and the level and loading panels the manager's death uses. Two stand-in
// controllers pin a clip by an int "pose", so each physics step's exchange is exact; they
// carry every bool the fighters write, so nothing warns. Frames run at 50 fps: one physics
// step per frame.
#pragma once

#include <string>
#include <vector>

#include "onfoot/OnFootLevelManager.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"
#include "state/GameManager.h"
#include "support/fixture.h"

namespace onfoot_test {

// Clips of the hero's stand-in controller, by pose.
inline const std::vector<std::string> kHeroPoses{"idle correct", "walking", "attack 3 big", "hit"};
enum HeroPose { kHeroIdle = 0, kHeroRun = 1, kHeroPunch = 2, kHeroHit = 3 };

// Every clip name of the soldier kinds, plus their shared hurt clip, by pose.
inline const std::vector<std::string> kSoldierPoses{
    "twoheadedidle", "Idle",           "Stand", "twoheaded walking", "Running",
    "Walk",          "Hit Reaction",   "Death", "Attack4",           "twoheaded attack punch",
    "Zombie Attack", "Zombie Punching"};

inline int soldier_pose(const std::string& clip) {
  for (std::size_t i = 0; i < kSoldierPoses.size(); ++i) {
    if (kSoldierPoses[i] == clip) return static_cast<int>(i);
  }
  return -1;
}

inline std::string pose_controller(const std::vector<std::string>& clips,
                                   const std::vector<std::string>& bools) {
  std::string c = R"({"clips": [)", s = R"("states": [)", t = R"("transitions": [)";
  std::string p = R"("parameters": [{"name": "pose", "type": "int"})";
  for (std::size_t i = 0; i < clips.size(); ++i) {
    const std::string sep = i > 0 ? "," : "";
    c += sep + R"({"name": ")" + clips[i] + R"(", "length": 1.0, "loop": true})";
    s += sep + R"({"name": "s)" + std::to_string(i) + R"(", "clip": ")" + clips[i] + R"("})";
    t += sep + R"({"from": "any", "to": "s)" + std::to_string(i) + R"(", "when": ["pose == )" +
         std::to_string(i) + R"("]})";
  }
  for (const auto& b : bools) p += R"(,{"name": ")" + b + R"(", "type": "bool"})";
  return c + "]," + p + "]," + s + R"(], "default_state": "s0",)" + t + "]}";
}

inline std::string arena_json(const std::string& extra_objects, bool with_top_panel = true) {
  std::string objects = R"(
    {"name": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": [80, 1, 80], "walkable": true}]},
    {"name": "Tarvosh", "tag": "Player", "position": [0, 0, 0], "components": [
      {"type": "Rigidbody", "is_kinematic": true, "use_gravity": false},
      {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
      {"type": "Animator", "controller": "test_hero_pose"},
      {"type": "PlayerBehaviour"}]},
    {"name": "StartPoint", "components": [{"type": "SceneAManager", "enabled": false,
      "Player": "Tarvosh", "Respawn_point": "RespawnPoint", "level_panel": "level_panel",
      "loading_panel": "loading_panel", "txt_Log": "txt_Log", "txt_heart": "txt_heart",
      "txt_points": "txt_points", "txt_life": "txt_life", "txt_diamond": "txt_diamond"}]},
    {"name": "RespawnPoint", "position": [0, 0, -20]},
    {"name": "txt_Log", "components": [{"type": "Label"}]},
    {"name": "level_panel", "active": false, "children": [
      {"name": "txt_level", "components": [{"type": "Label"}]},
      {"name": "txt_level_title", "components": [{"type": "Label"}]},
      {"name": "txt_level_des", "components": [{"type": "Label"}]}]},
    {"name": "loading_panel", "active": false, "components": [{"type": "Panel"}]})";
  // Without "top_panel" the labels are still there for the manager, under another name.
  objects += std::string(R"(,
    {"name": ")") +
             (with_top_panel ? "top_panel" : "hud") + R"(", "children": [
      {"name": "heart_icon", "components": [{"type": "Image"}]},
      {"name": "txt_heart", "components": [{"type": "Label", "text": "100"}]},
      {"name": "txt_points", "components": [{"type": "Label"}]},
      {"name": "txt_life", "components": [{"type": "Label"}]},
      {"name": "txt_diamond", "components": [{"type": "Label"}]}]})";
  if (!extra_objects.empty()) objects += "," + extra_objects;
  return R"({"objects": [)" + objects + "]}";
}

class FightTest : public testing_support::EngineTest {
 protected:
  static constexpr double kFps = 50.0;  // one physics step per frame

  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(platform::define_animator_controller(
        "test_hero_pose",
        pose_controller(kHeroPoses,
                        {"idle_running", "running_idle", "attack_hand", "attack_idle", "idle_jump",
                         "jump_idle", "hurm", "hurm_idle", "die", "respawn"})));
    ASSERT_TRUE(platform::define_animator_controller(
        "test_soldier_pose", pose_controller(kSoldierPoses, {"idle_run", "run_idle", "idle_punch",
                                                             "back_to_idle", "hurm", "die"})));
    using state::GameManager;
    GameManager::Player_Health = 100;
    GameManager::GAME_STARTED = true;
    GameManager::Player_is_Dead = false;
    GameManager::Life_Count = 3;
  }

  // Loads the arena with the given extra objects (their start-up runs with the load) and
  // fails on any error in the scene or template files.
  void arena(const std::string& extra, bool with_top_panel = true) {
    load(arena_json(extra, with_top_panel), "GameIIScene");
    for (const auto& line : platform::log::lines()) {
      EXPECT_EQ(line.text.rfind("scene '", 0), std::string::npos) << line.text;
    }
  }

  void steps(int n) { frames(n, kFps); }
  void wait(double s) { seconds(s, kFps); }

  platform::GameObject* obj(const std::string& name) const {
    return platform::engine().scene()->find_any(name);
  }
  template <class T>
  T& comp(const std::string& name) const {
    platform::GameObject* o = obj(name);
    EXPECT_NE(o, nullptr) << name;
    T* c = o != nullptr ? o->get_component<T>() : nullptr;
    EXPECT_NE(c, nullptr) << name;
    return *c;
  }
  std::string text(const std::string& name) const { return comp<platform::Label>(name).text; }
  void hero_pose(int pose) { comp<platform::Animator>("Tarvosh").set_integer("pose", pose); }
  std::string hero_clip() const { return comp<platform::Animator>("Tarvosh").current_clip(); }

  int log_count(const std::string& fragment) const {
    int n = 0;
    for (const auto& line : platform::log::lines()) {
      if (line.text.find(fragment) != std::string::npos) ++n;
    }
    return n;
  }
};

}  // namespace onfoot_test
