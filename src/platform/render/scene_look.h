// How a scene's 3D world looks, as data: one SceneLook component per scene gives the sky
// (clear) colour, the fog, the sun, the colours of bare floors and walls, and what the
// camera follows. The window reads it every frame; headless runs ignore it. And what the
// camera frames with the object it follows, as a rule the game registers (set_framing_rule).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace platform {

class Scene;

// Colours are [red, green, blue] from 0 to 1, like MeshHint's.
class SceneLook : public Component {
 public:
  Vec3 clear_color{0.56f, 0.72f, 0.87f};  // what shows where nothing is drawn
  Vec3 fog_color{0.56f, 0.72f, 0.87f};
  float fog_start = 40;  // distance from the eye where fog begins
  float fog_end = 160;   // ... and where it hides everything (end <= start: no fog)
  Vec3 light_direction{-0.35f, -1.0f, 0.45f};  // the way the sunlight travels
  Vec3 light_color{1.0f, 0.96f, 0.88f};
  Vec3 ambient_color{0.35f, 0.38f, 0.43f};
  // Colliders with no MeshHint on their object are drawn as their shape in these colours:
  // walkable ones as floor, the rest as walls. Trigger volumes are never drawn.
  Vec3 ground_color{0.45f, 0.42f, 0.36f};
  Vec3 wall_color{0.55f, 0.52f, 0.48f};
  // What those floors and walls are made of: "" (flat colour), "stone" or "rock".
  std::string surface;
  // The object the camera follows ("" picks the one the game names, default_follow(), else
  // the first object tagged "Player"); with none, the camera stands where "Main Camera" is
  // and looks its way.
  std::string follow;
  float camera_distance = 7;  // behind the followed object
  float camera_height = 3.5f;
  float look_height = 1.2f;  // point above the followed object the camera looks at
  // How far ahead of the followed object, along its heading, the camera looks: the course
  // ahead of a vehicle stays in the picture above it (0: the camera looks at the object
  // itself). Such a camera keeps up with the object along its course and eases only in
  // height.
  float look_ahead = 0;
  // Looking at the object itself, the camera keeps at least this far from it and this high
  // above its feet: near a wall it rises over it rather than pressing into its back.
  float min_distance = 3.2f;
  float min_height = 1.8f;
  // Which figures, and how near, the game's framing rule frames with the followed one
  // (its foes; "" turns that off). The engine only hands them to the rule.
  std::string fight_tag = "Enemy";
  float fight_range = 7;
};

// The object a camera follows when a scene's look names none: the game names its hero
// from a static initialiser; empty, the first object tagged "Player" is followed.
void set_default_follow(std::string name);
const std::string& default_follow();

// What the follow camera keeps in view besides the object it follows, as the game's framing
// rule tells it every frame.
struct Framing {
  // A point framed with the followed object: the camera turns until the line between them
  // is seen over one of the object's shoulders (so the point stands beside it on screen,
  // never hidden behind it), looks between the two and draws back by part of the distance.
  // None: the object alone, seen from behind along its heading.
  std::optional<Vec3> partner;
  // The followed object is going down: the camera draws back and up to show it fall and
  // where it lies.
  bool down = false;
  // Heights above the object's feet, besides the look height, that the camera keeps clear
  // lines of sight to: a wall in any of the lines brings it in along its arm, or swings and
  // raises the arm round the object.
  float low_sight = 0.45f, high_sight = 1.75f;
};

// The rule: given the scene, the followed object and the scene's look (the defaults for a
// scene with none), what to frame this frame. The game registers it from a static
// initialiser; with none the camera frames the object alone.
using FramingRule =
    std::function<Framing(const Scene& scene, const GameObject& followed, const SceneLook& look)>;
void set_framing_rule(FramingRule rule);
const FramingRule& framing_rule();

}  // namespace platform
