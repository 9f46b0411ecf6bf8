// How a scene's 3D world looks, as data: one SceneLook component per scene gives the sky
// (clear) colour, the fog, the sun, the colours of bare floors and walls, and what the
// camera follows. The window reads it every frame; headless runs ignore it.
#pragma once

#include <string>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace platform {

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
  // The object the camera follows ("" picks the game's hero, default_follow(), else the
  // first object tagged "Player"); with none, the camera stands where "Main Camera" is and
  // looks its way.
  std::string follow;
  float camera_distance = 7;  // behind the followed object
  float camera_height = 3.5f;
  float look_height = 1.2f;  // point above the followed object the camera looks at
  // How far ahead of the followed object, along its heading, the camera looks: a carpet's
  // course ahead stays in the picture above it (0: the camera looks at the object itself).
  float look_ahead = 0;
  // On foot the camera keeps at least this far from the hero and this high above his
  // feet: near a wall it rises over him rather than pressing into his back.
  float min_distance = 3.2f;
  float min_height = 1.8f;
  // Figures with this tag within `fight_range` of the followed one are foes: the nearest
  // is framed beside the hero, never straight behind him ("" turns fight framing off).
  std::string fight_tag = "Enemy";
  float fight_range = 7;
};

// The object a camera follows when a scene's look names none: the game names its hero
// from a static initialiser; empty, the first object tagged "Player" is followed.
void set_default_follow(std::string name);
const std::string& default_follow();

}  // namespace platform
