// Every shipped scene's UI on the screen shapes players hold: 16:9, 19.5:9 and 20:9 phones
// and a 4:3 tablet, each 1080 pixels tall. As loaded, and with each pop-up panel open in
// turn: every control a finger can reach lies inside the window and under no other, every
// label is at least 14 pixels tall, and every full-screen layer covers the whole window.
// The layout is the window's own (UiView), run without a renderer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/input/joystick.h"
#include "platform/render/ui_view.h"
#include "platform/ui/ui.h"
#include "support/fixture.h"

namespace {

using platform::GameObject;
using platform::render::Rect;
using platform::render::UiView;

struct Shape {
  const char* name;
  int width, height;
};
const Shape kShapes[] = {
    {"16:9", 1920, 1080}, {"19.5:9", 2340, 1080}, {"20:9", 2400, 1080}, {"4:3", 1440, 1080}};
const char* const kScenes[] = {"MainMenu",     "LoadingScene", "GameIIScene",
                               "GameIIScene2", "GameIIScene3", "GameIIScene4"};

bool overlap(Rect a, Rect b) {
  constexpr float e = 0.5f;  // rectangles that only touch do not overlap
  return a.x + a.w > b.x + e && b.x + b.w > a.x + e && a.y + a.h > b.y + e && b.y + b.h > a.y + e;
}
bool inside(Rect r, Rect outer) {
  constexpr float e = 0.5f;
  return r.x >= outer.x - e && r.y >= outer.y - e && r.x + r.w <= outer.x + outer.w + e &&
         r.y + r.h <= outer.y + outer.h + e;
}

bool interactable(const GameObject& o) {
  if (const auto* b = o.get_component<platform::Button>(); b != nullptr && b->enabled)
    return b->interactable;
  const auto on = [](const platform::Component* c) { return c != nullptr && c->enabled; };
  return on(o.get_component<platform::Toggle>()) || on(o.get_component<platform::Slider>()) ||
         on(o.get_component<platform::InputField>()) ||
         on(o.get_component<platform::VirtualJoystick>());
}
bool is_ancestor(const GameObject* a, const GameObject* b) {
  for (const GameObject* p = b->parent(); p != nullptr; p = p->parent()) {
    if (p == a) return true;
  }
  return false;
}

class ScreenShapes : public testing_support::EngineTest {
 protected:
  // The problems of the scene as it is now, on one shape; empty when there are none.
  std::vector<std::string> problems(const Shape& shape, const std::string& state) {
    std::vector<std::string> out;
    UiView ui;
    const platform::UiScreen screen = platform::ui_screen(shape.width, shape.height);
    ui.set_screen(screen);
    const Rect window{screen.window.x, screen.window.y, screen.window.w, screen.window.h};
    const std::vector<UiView::Placed> placed = ui.placed(*engine().scene());
    const std::string where = std::string(shape.name) + ", " + state + ": ";

    std::vector<const UiView::Placed*> reachable;
    for (std::size_t i = 0; i < placed.size(); ++i) {
      const UiView::Placed& p = placed[i];
      const GameObject& o = *p.obj;
      if (const auto* l = o.get_component<platform::Label>(); l != nullptr && l->enabled) {
        const float px = static_cast<float>(l->font_size) * screen.scale;
        if (px < 14.0f) out.push_back(where + o.name + "'s text is " + std::to_string(px) + " px");
      }
      const auto* rt = o.get_component<platform::RectTransform>();
      const auto* panel = o.get_component<platform::Panel>();
      if (panel != nullptr && rt->x <= 0 && rt->y <= 0 && rt->width >= 1280 && rt->height >= 720 &&
          !inside(window, p.rect)) {
        out.push_back(where + o.name + " is a full-screen layer that leaves the window's edges");
      } else if (panel != nullptr && rt->x <= 0 && rt->width >= 1280 &&
                 (p.rect.x > window.x + 0.5f || p.rect.x + p.rect.w < window.x + window.w - 0.5f)) {
        // A dim under the top bar: the whole width, and down to the bottom if it reached it.
        out.push_back(where + o.name + " is a full-width layer that leaves the window's sides");
      }
      if (!interactable(o)) continue;
      // Covered by a panel drawn later (a pop-up over it) it takes no touch: that is meant.
      const float cx = p.rect.x + p.rect.w * 0.5f, cy = p.rect.y + p.rect.h * 0.5f;
      bool covered = false;
      for (std::size_t j = i + 1; j < placed.size() && !covered; ++j) {
        const UiView::Placed& q = placed[j];
        covered = q.obj->get_component<platform::Panel>() != nullptr &&
                  !is_ancestor(q.obj, p.obj) && !is_ancestor(p.obj, q.obj) && cx >= q.rect.x &&
                  cx < q.rect.x + q.rect.w && cy >= q.rect.y && cy < q.rect.y + q.rect.h;
      }
      if (!covered) reachable.push_back(&p);
    }
    for (std::size_t i = 0; i < reachable.size(); ++i) {
      const UiView::Placed& a = *reachable[i];
      if (!inside(a.rect, window))
        out.push_back(where + a.obj->name + " reaches out of the window");
      for (std::size_t j = i + 1; j < reachable.size(); ++j) {
        const UiView::Placed& b = *reachable[j];
        if (is_ancestor(a.obj, b.obj) || is_ancestor(b.obj, a.obj)) continue;
        if (overlap(a.rect, b.rect))
          out.push_back(where + a.obj->name + " and " + b.obj->name + " overlap");
      }
    }
    return out;
  }

  // Panels that start hidden: each is a pop-up the player can open.
  std::vector<GameObject*> hidden_panels() {
    std::vector<GameObject*> out;
    engine().scene()->for_each([&](GameObject& o) {
      if (!o.active_self() && o.get_component<platform::Panel>() != nullptr &&
          (o.parent() == nullptr || o.parent()->active_in_hierarchy()))
        out.push_back(&o);
    });
    return out;
  }
};

TEST_F(ScreenShapes, EveryScenesUiFitsEveryShape) {
  for (const char* scene : kScenes) {
    ASSERT_TRUE(engine().load_scene_now(scene)) << scene;
    frames(2);
    std::vector<std::string> found;
    for (const Shape& shape : kShapes) {
      for (auto& p : problems(shape, std::string(scene) + " as loaded")) found.push_back(p);
      for (GameObject* panel : hidden_panels()) {
        panel->set_active(true);
        for (auto& p : problems(shape, std::string(scene) + " with " + panel->name + " open"))
          found.push_back(p);
        panel->set_active(false);
      }
    }
    std::string all;
    for (const auto& p : found) all += "\n  " + p;
    EXPECT_TRUE(found.empty()) << scene << ":" << all;
  }
}

}  // namespace
