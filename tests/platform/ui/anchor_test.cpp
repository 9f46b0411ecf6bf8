// Anchored rectangles and the screen they are laid out on: where each anchor holds an
// element in a parent larger than its layout, and the safe area of the window shapes
// phones and tablets have.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"
#include "support/fixture.h"

namespace {

using platform::Anchor;
using platform::UiRect;

class Anchors : public testing_support::EngineTest {};

TEST_F(Anchors, EachAnchorHoldsItsEdgeInALargerParent) {
  // A 100x40 element at (10, 20) of a 1280x720 layout, laid out in a parent 320 units wider
  // and 240 taller that starts at (-160, -120).
  const UiRect parent{-160, -120, 1600, 960};
  const UiRect window{-200, -150, 1680, 1020};
  struct Case {
    Anchor anchor;
    UiRect want;
  };
  const Case cases[] = {
      {Anchor::Center, {10, 20, 100, 40}},
      {Anchor::TopLeft, {-150, -100, 100, 40}},
      {Anchor::Top, {10, -100, 100, 40}},
      {Anchor::BottomRight, {170, 140, 100, 40}},
      {Anchor::Left, {-150, 20, 100, 40}},
      {Anchor::StretchTop, {-150, -100, 420, 40}},
      {Anchor::StretchBottom, {-150, 140, 420, 40}},
      {Anchor::Stretch, {-150, -100, 420, 280}},
      {Anchor::Cover, window},
  };
  ASSERT_TRUE(engine().load_scene_from_json("T", R"({"objects": [{"name": "e", "components": [
      {"type": "RectTransform", "x": 10, "y": 20, "width": 100, "height": 40}]}]})"));
  auto* rt = engine().scene()->find("e")->get_component<platform::RectTransform>();
  for (const Case& c : cases) {
    rt->anchor = c.anchor;
    EXPECT_EQ(rt->place(parent, 1280, 720, window), c.want) << platform::anchor_name(c.anchor);
  }
}

TEST_F(Anchors, SceneFilesNameAnchorsAndABadOneIsAnError) {
  EXPECT_TRUE(engine().load_scene_from_json("T", R"({"objects": [{"name": "e", "components": [
      {"type": "RectTransform", "anchor": "bottom_left"}]}]})"));
  EXPECT_EQ(engine().scene()->find("e")->get_component<platform::RectTransform>()->anchor,
            Anchor::BottomLeft);
  // A word it does not know is reported and leaves the default.
  platform::log::clear();
  ASSERT_TRUE(engine().load_scene_from_json("T", R"({"objects": [{"name": "e", "components": [
      {"type": "RectTransform", "anchor": "upper_left"}]}]})"));
  EXPECT_EQ(engine().scene()->find("e")->get_component<platform::RectTransform>()->anchor,
            Anchor::Center);
  bool reported = false;
  for (const auto& l : platform::log::lines())
    reported |= l.text.find("\"upper_left\" is not one of center, top_left") != std::string::npos;
  EXPECT_TRUE(reported);
}

TEST_F(Anchors, TheSafeAreaFillsTheWindowLessTheBannerStrip) {
  struct Case {
    int w, h;
    float top;
    UiRect window, safe;
  };
  const Case cases[] = {
      {1280, 720, 0, {0, 0, 1280, 720}, {0, 0, 1280, 720}},
      {2400, 1080, 0, {-160, 0, 1600, 720}, {-160, 0, 1600, 720}},  // 20:9
      {2048, 1536, 0, {0, -120, 1280, 960}, {0, -120, 1280, 960}},  // 4:3
      // A 64-pixel banner on top: the rest of the window, full width, holds the layout.
      {1280, 720, 64, {-62.4390f, -70.2439f, 1404.878f, 790.2439f}, {-62.4390f, 0, 1404.878f, 720}},
  };
  for (const Case& c : cases) {
    const platform::UiScreen s = platform::ui_screen(c.w, c.h, c.top, 0);
    EXPECT_NEAR(s.window.x, c.window.x, 0.01f) << c.w << "x" << c.h;
    EXPECT_NEAR(s.window.y, c.window.y, 0.01f) << c.w << "x" << c.h;
    EXPECT_NEAR(s.window.w, c.window.w, 0.01f) << c.w << "x" << c.h;
    EXPECT_NEAR(s.window.h, c.window.h, 0.01f) << c.w << "x" << c.h;
    EXPECT_NEAR(s.safe.y, c.safe.y, 0.01f) << c.w << "x" << c.h;
    EXPECT_NEAR(s.safe.h, c.safe.h, 0.01f) << c.w << "x" << c.h;
  }
}

}  // namespace
