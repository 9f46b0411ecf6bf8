// What a fight looks like beyond the figures: a red flash at the screen's edges when the
// hero is hit and a slow red glow while his health is low, the screen dimming while he
// falls and lies, sparks where his punch lands on a soldier, and a burst of gold around
// him on the last pickup of a won mission. Drawn between the 3D scene and the UI, from
// what the game state and the figures' clips say; no text.
// Leans on platform/render (Renderer), the on-foot game's state and the scene's objects.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui.h"

namespace platform {
class Scene;
}

namespace app {

class Feedback {
 public:
  // Queues this frame's effects; `dt` is the real time since the last frame.
  void draw(platform::render::Renderer& renderer, platform::Scene& scene,
            const platform::UiScreen& screen, float dt);
  // A new scene: nothing carries over.
  void reset();

 private:
  struct Spark {
    platform::Vec2 at, velocity;
    float age = 0, life = 1, size = 8;
    platform::render::Color color;
  };
  void burst(platform::Vec2 at, int count, float speed, platform::render::Color a,
             platform::render::Color b, float life);
  void edge_glow(platform::render::Renderer& r, platform::render::Rect window,
                 platform::render::Color color, float strength);

  float health_ = -1;
  float flash_ = 0;  // seconds left of the hit flash
  float dim_ = 0;    // how far the death dim has come, 0..1
  float time_ = 0;
  int collected_ = -1;
  std::map<std::uint64_t, std::string> clips_;  // soldiers' clips last frame
  std::vector<Spark> sparks_;
  std::uint32_t seed_ = 12345;
};

}  // namespace app
