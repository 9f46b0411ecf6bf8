// What a fight looks like beyond the figures: a red flash at the screen's edges when the
// hero is hit and a slow red glow while his health is low, the screen dimming while he
// falls and lies, sparks where his punch lands on a soldier, and on the last pickup of a
// won mission a burst of gold and a card of pictures and numbers (the mission, points,
// lives, diamonds) for the seconds before the next mission loads. On the carpet: speed
// streaks at the fast steps, and the carpet glowing and flickering while a paid respawn
// lets it through obstacles. Drawn between the 3D scene and the UI (the glow as a tint of
// the scene view), from what the game state and the figures' clips say; no words.
// When the win card shows is the moments' (platform/core/moments.h, fed by src/feedback/).
// Leans on platform/render (Renderer), the on-foot game's state and the scene's objects.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/scene.h"
#include "platform/render/renderer.h"
#include "platform/render/scene_view.h"
#include "platform/ui/ui.h"

namespace platform {
class Scene;
}

namespace app {

class Feedback {
 public:
  // The scene view's tints for this frame (before the scene is drawn).
  std::vector<platform::render::Tint> tints(platform::Scene& scene) const;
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
  void draw_streaks(platform::render::Renderer& r, platform::render::Rect window,
                    platform::Vec2 centre, float strength, float dt);
  void buzz(int milliseconds);
  static constexpr int kHitBuzzMs = 40;
  static constexpr int kWinBuzzMs = 120;
  // `t`: seconds since the card showed.
  void draw_win_card(platform::render::Renderer& r, const platform::UiScreen& screen, float t);
  struct Pictures {
    platform::render::TextureId flag, coin, life, diamond;
  };
  struct Streak {
    float angle = 0, from = 0, speed = 1, length = 40;
  };

  float health_ = -1;
  float flash_ = 0;  // seconds left of the hit flash
  float dim_ = 0;    // how far the death dim has come, 0..1
  float time_ = 0;
  std::uint64_t win_showings_ = 0;  // the win card's showings burst for so far
  std::vector<Streak> streaks_;
  Pictures pictures_{};
  platform::render::Renderer* painted_for_ = nullptr;
  std::map<std::uint64_t, std::string> clips_;  // soldiers' clips last frame
  platform::KeptTagged soldiers_{{"Enemy"}};
  std::vector<Spark> sparks_;
  std::uint32_t seed_ = 12345;
};

}  // namespace app
