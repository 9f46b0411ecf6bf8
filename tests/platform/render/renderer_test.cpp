// The renderer's follow camera in the game's left-handed world (x right, y up, +z forward)
// and how the 1280x720 canvas fits windows of other shapes. Needs no display.
#include "platform/render/renderer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace platform::render;
using platform::Mat4;
using platform::Vec2;
using platform::Vec3;

void expect_near(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Renderer, FollowCameraSitsBehindAndAboveItsTarget) {
  FollowCamera cam;
  cam.distance = 5;
  cam.height = 2;
  cam.look_height = 0;
  const Vec3 target{10, 0, 10};
  // Facing +x: the eye is 5 behind on x, 2 up, and the target is straight ahead.
  const Mat4 view = Renderer::follow_view(target, {3, 7, 0}, cam);  // the upward part is ignored
  const Vec3 t = view.transform_point(target);
  EXPECT_NEAR(t.x, 0, 1e-4f);
  EXPECT_NEAR(t.z, std::sqrt(29.0f), 1e-4f);
  const Vec3 eye_in_view = view.transform_point({5, 2, 10});
  expect_near(eye_in_view, {0, 0, 0});
  // No facing at all falls back to +z instead of producing NaNs.
  expect_near(Renderer::follow_view(target, {0, 0, 0}, cam).transform_point({10, 2, 5}), {0, 0, 0});
}

struct Fit {
  int width, height;
  float scale, offset_x, offset_y;
  float top = 0, bottom = 0;  // strips kept free of the canvas (a banner's)
};

class CanvasFit : public ::testing::TestWithParam<Fit> {};

TEST_P(CanvasFit, KeepsTheAspectAndCentres) {
  const Fit f = GetParam();
  const CanvasMapping m = CanvasMapping::fit(f.width, f.height, f.top, f.bottom);
  EXPECT_NEAR(m.scale, f.scale, 1e-5f);
  EXPECT_NEAR(m.offset_x, f.offset_x, 1e-3f);
  EXPECT_NEAR(m.offset_y, f.offset_y, 1e-3f);
  const Rect full = m.to_pixels({0, 0, kCanvasWidth, kCanvasHeight});
  const Vec2 back = m.to_canvas({full.x + full.w, full.y + full.h});
  EXPECT_NEAR(back.x, kCanvasWidth, 1e-2f);
  EXPECT_NEAR(back.y, kCanvasHeight, 1e-2f);
  const Rect visible = m.visible(f.width, f.height);
  EXPECT_NEAR(visible.x, -f.offset_x / f.scale, 1e-2f);
  EXPECT_NEAR(visible.w, f.width / f.scale, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Windows, CanvasFit,
                         ::testing::Values(Fit{1280, 720, 1, 0, 0}, Fit{2560, 1440, 2, 0, 0},
                                           Fit{2400, 1080, 1.5f, 240, 0},  // wide phone
                                           Fit{900, 720, 900 / 1280.0f, 0, 106.875f},
                                           Fit{720, 1280, 0.5625f, 0, 437.5f},  // portrait
                                           // A banner strip above: the canvas fits below it.
                                           Fit{1280, 720, 656 / 720.0f, 56.8889f, 64, 64, 0},
                                           Fit{1280, 784, 1, 0, 64, 64, 0},
                                           Fit{1280, 784, 1, 0, 0, 0, 64}));

}  // namespace
