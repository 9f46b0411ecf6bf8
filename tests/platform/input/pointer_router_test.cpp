// The pointer routing over a layout of its own, with no UI view: a press goes where the
// layout says a widget is drawn (not where its RectTransform alone would put it), a widget
// the layout leaves out takes none, and what the drawing asks back (held, tapped from a
// key a moment ago) follows the presses and the clock it is given.
#include "platform/input/pointer_router.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "support/fixture.h"

namespace {

using platform::PlacedWidget;
using platform::UiRect;
using platform::Vec2;

// A button laid out at 100,100 (200x80); the layout below draws it wherever a case says.
constexpr const char* kScene = R"({"objects": [
  {"name": "btn", "components": [{"type": "RectTransform", "x": 100, "y": 100, "width": 200, "height": 80},
                                 {"type": "Image"}, {"type": "Button"}]}]})";

struct DrawnAt : platform::WidgetLayout {
  std::vector<PlacedWidget> drawn;
  std::vector<PlacedWidget> widgets(platform::Scene&) const override { return drawn; }
  UiRect advert_close() const override { return {1200, 0, 80, 80}; }
};

class PointerRouterTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    load(kScene);
    btn = engine().scene()->find_any("btn");
    btn->get_component<platform::Button>()->listeners.push_back([this] { ++taps; });
  }
  platform::Scene& scene() { return *engine().scene(); }
  void draw_button_at(UiRect rect) {
    layout.drawn = {{btn, rect, btn->get_component<platform::Button>()}};
  }

  DrawnAt layout;
  platform::PointerRouter router{layout};
  platform::GameObject* btn = nullptr;
  int taps = 0;
};

TEST_F(PointerRouterTest, APressGoesWhereTheLayoutDrawsTheWidget) {
  struct Case {
    const char* what;
    bool drawn;
    UiRect at;
    Vec2 touch;
    int taps;
  };
  const Case cases[] = {
      {"where it is drawn", true, {100, 100, 200, 80}, {150, 140}, 1},
      {"shrunk by a panel's pop: outside the drawn part", true, {140, 116, 120, 48}, {110, 105}, 0},
      {"shrunk by a panel's pop: inside it", true, {140, 116, 120, 48}, {200, 140}, 1},
      {"not drawn at all", false, {}, {150, 140}, 0},
  };
  for (const Case& c : cases) {
    taps = 0;
    layout.drawn.clear();
    if (c.drawn) draw_button_at(c.at);
    router.pointer_down(scene(), 0, c.touch);
    router.pointer_up(scene(), 0, c.touch);
    EXPECT_EQ(taps, c.taps) << c.what;
  }
}

TEST_F(PointerRouterTest, WhatTheDrawingShowsPressedFollowsFingersAndTheClock) {
  draw_button_at({100, 100, 200, 80});
  router.set_time(10);
  router.pointer_down(scene(), 3, {150, 140});
  EXPECT_TRUE(router.pressed(btn)) << "held under the finger";
  router.pointer_move(scene(), 3, {150, 400});
  EXPECT_FALSE(router.pressed(btn)) << "slid off, it springs back";
  router.pointer_up(scene(), 3, {150, 400});
  EXPECT_EQ(taps, 0);

  ASSERT_TRUE(router.tap(*btn));  // a key or a pad
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(router.pressed(btn)) << "shown pressed for a moment";
  router.set_time(10.1);
  EXPECT_TRUE(router.pressed(btn));
  router.set_time(10.2);
  EXPECT_FALSE(router.pressed(btn));
}

}  // namespace
