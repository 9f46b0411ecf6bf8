// The drawing layer's matrices in the game's left-handed world (x right, y up, +z forward),
// the follow camera and how the 1280x720 canvas fits windows of other shapes.
#include "platform/render/render_math.h"

#include <gtest/gtest.h>

#include "platform/render/renderer.h"

namespace {

using namespace platform::render;

void expect_near(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(RenderMath, TurnsFollowTheGameAxes) {
  expect_near(transform_point(rotate({0, 1, 0}, deg_to_rad(90)), {0, 0, 1}), {1, 0, 0});
  expect_near(transform_point(rotate({1, 0, 0}, deg_to_rad(90)), {0, 0, 1}), {0, -1, 0});
  expect_near(transform_point(rotate({0, 0, 1}, deg_to_rad(90)), {1, 0, 0}), {0, 1, 0});
  // z first, then x, then y.
  const Mat4 r = rotate_euler_degrees({90, 90, 0});
  expect_near(transform_point(r, {0, 0, 1}), {0, -1, 0});
  expect_near(transform_point(r, {0, 1, 0}), {1, 0, 0});
  const Mat4 trs = translate({1, 2, 3}) * scale({2, 2, 2});
  expect_near(transform_point(trs, {1, 1, 1}), {3, 4, 5});
}

TEST(RenderMath, CameraKeepsRightOnTheRightAndDepthInRange) {
  const Mat4 view = look_at({0, 0, -10}, {0, 0, 0});
  expect_near(transform_point(view, {0, 0, 0}), {0, 0, 10});
  const Mat4 proj = perspective(deg_to_rad(60), 16.0f / 9.0f, 0.5f, 100);
  const Mat4 vp = proj * view;
  EXPECT_GT(transform_point(vp, {1, 0, 0}).x, 0) << "+x must show on the right";
  EXPECT_GT(transform_point(vp, {0, 1, 0}).y, 0);
  EXPECT_NEAR(transform_point(vp, {0, 0, -9.5f}).z, -1, 1e-4f);  // near plane
  EXPECT_NEAR(transform_point(vp, {0, 0, 90}).z, 1, 1e-4f);      // far plane
  // Looking straight down still gives a usable view.
  const Vec3 p = transform_point(look_at({0, 10, 0}, {0, 0, 0}), {0, 0, 0});
  expect_near(p, {0, 0, 10});
}

TEST(RenderMath, NormalMatrixKeepsNormalsPerpendicularUnderSquash) {
  const Mat4 m = scale({4, 1, 1});
  // A 45-degree slope in x/y: surface direction (1, 1), normal (1, -1).
  const auto n = normal_matrix(m);
  const Vec3 surface = transform_point(m, {1, 1, 0});
  const Vec3 normal{n[0] * 1 + n[3] * -1, n[1] * 1 + n[4] * -1, 0};
  EXPECT_NEAR(dot(surface, normal), 0, 1e-5f);
  EXPECT_EQ(normal_matrix(scale({0, 0, 0}))[0], 1.0f);  // degenerate: identity, not NaN
}

TEST(RenderMath, FollowCameraSitsBehindAndAboveItsTarget) {
  FollowCamera cam;
  cam.distance = 5;
  cam.height = 2;
  cam.look_height = 0;
  const Vec3 target{10, 0, 10};
  // Facing +x: the eye is 5 behind on x, 2 up, and the target is straight ahead.
  const Mat4 view = Renderer::follow_view(target, {3, 7, 0}, cam);  // the upward part is ignored
  const Vec3 t = transform_point(view, target);
  EXPECT_NEAR(t.x, 0, 1e-4f);
  EXPECT_NEAR(t.z, std::sqrt(29.0f), 1e-4f);
  const Vec3 eye_in_view = transform_point(view, {5, 2, 10});
  expect_near(eye_in_view, {0, 0, 0});
  // No facing at all falls back to +z instead of producing NaNs.
  expect_near(transform_point(Renderer::follow_view(target, {0, 0, 0}, cam), {10, 2, 5}),
              {0, 0, 0});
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
