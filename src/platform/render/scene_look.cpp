// Registers SceneLook so each scene file can set its own sky, fog, light and camera.
#include "platform/render/scene_look.h"

#include <utility>

#include "platform/core/registry.h"

namespace platform {
namespace {

// The string is a function-local static, built on the first call, so a static initialiser in
// another source file can set it whatever order the files are initialised in.
std::string& default_follow_slot() {
  static std::string name;
  return name;
}

// Built on first use for the same reason. Until a rule is set the std::function is empty, and
// calling it would throw, so place_camera tests it first and falls back to a default Framing.
FramingRule& framing_rule_slot() {
  static FramingRule rule;
  return rule;
}

}  // namespace

// The last call wins; an empty name brings back the search by "Player" tag.
void set_default_follow(std::string name) {
  default_follow_slot() = std::move(name);
}

const std::string& default_follow() {
  return default_follow_slot();
}

void set_framing_rule(FramingRule rule) {
  framing_rule_slot() = std::move(rule);
}

// Refers to the slot itself, so a later set_framing_rule changes what a kept reference sees.
const FramingRule& framing_rule() {
  return framing_rule_slot();
}

TARVOSH_COMPONENT(SceneLook, "SceneLook") {
  // The keys are string literals, so renaming a member leaves its key unchanged; a new member
  // needs its own entry here.
  r.field("clear_color", &SceneLook::clear_color)
      .field("fog_color", &SceneLook::fog_color)
      .field("fog_start", &SceneLook::fog_start)
      .field("fog_end", &SceneLook::fog_end)
      .field("light_direction", &SceneLook::light_direction)
      .field("light_color", &SceneLook::light_color)
      .field("ambient_color", &SceneLook::ambient_color)
      .field("ground_color", &SceneLook::ground_color)
      .field("wall_color", &SceneLook::wall_color)
      .field("surface", &SceneLook::surface)
      .field("follow", &SceneLook::follow)
      .field("camera_distance", &SceneLook::camera_distance)
      .field("camera_height", &SceneLook::camera_height)
      .field("look_height", &SceneLook::look_height)
      .field("look_ahead", &SceneLook::look_ahead)
      .field("min_distance", &SceneLook::min_distance)
      .field("min_height", &SceneLook::min_height)
      .field("fight_tag", &SceneLook::fight_tag)
      .field("fight_range", &SceneLook::fight_range);
}

}  // namespace platform
