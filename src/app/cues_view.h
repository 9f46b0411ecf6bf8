// How the map's guide (src/feedback/Guide.h) looks in the window: a soft light column over each
// item that counts, a ring filling round the items while the pickup lock runs, an arrow at
// the screen's edge towards the nearest item when none is in view, an animated hand (or the
// pad's button) over a control the player has not used yet, the lives card after a death,
// the game-over card and the ring round the carpet that counts its shield down. No words.
// Leans on platform/render (Renderer, UiView's placements) and the guide.
#pragma once

#include <string>
#include <vector>

#include "platform/render/renderer.h"
#include "platform/render/scene_view.h"
#include "platform/render/ui_view.h"
#include "platform/ui/ui.h"

namespace platform {
class Scene;
}

namespace feedback {
class Guide;
}

namespace app {

class CuesView {
 public:
  // Under the UI: beacons, the lock ring, the shield ring, the arrow.
  void draw_world(platform::render::Renderer& r, platform::Scene& scene,
                  const platform::UiScreen& screen, float dt);
  // Over the UI: hints over the controls, the lives and game-over cards. `pad`: the last
  // input came from a game controller, so its buttons are shown instead of a hand.
  void draw_over(platform::render::Renderer& r, platform::Scene& scene,
                 const platform::UiScreen& screen,
                 const std::vector<platform::render::UiView::Placed>& placed, bool pad);
  void reset();
  // The soldiers' strikes for the scene view: each in the pose of its strike clip where the
  // blow lands on the next health tick.
  std::vector<platform::render::PoseOverride> poses(platform::Scene& scene) const;

 private:
  struct Pictures {
    platform::render::TextureId hand, life;
  };
  void paint(platform::render::Renderer& r);
  void ring(platform::render::Renderer& r, platform::Vec2 at, float radius, float filled,
            platform::render::Color on, platform::render::Color off, float dot);
  void arrow(platform::render::Renderer& r, const feedback::Guide& g, platform::render::Rect view);
  void hint(platform::render::Renderer& r, const feedback::Guide& g,
            const std::vector<platform::render::UiView::Placed>& placed, bool pad);
  void health_trail(platform::render::Renderer& r, const feedback::Guide& g,
                    const std::vector<platform::render::UiView::Placed>& placed);
  void lives_card(platform::render::Renderer& r, const feedback::Guide& g,
                  const platform::UiScreen& screen);

  float time_ = 0;
  Pictures pictures_{};
  platform::render::Renderer* painted_for_ = nullptr;
};

}  // namespace app
