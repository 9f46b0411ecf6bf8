// The shared math: Euler angles round trip in the engine's axis convention, look rotations,
// and the matrices the engine and the renderer share: turns, the camera, winding, normals.
// Leans on platform/math.h only.
#include "platform/core/math.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

void expect_near(Vec3 a, Vec3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// A positive yaw turns forward toward right; pitch down is positive x; roll is about z.
TEST(Math, EulerAxesFollowEngineConvention) {
  struct Case {
    Vec3 euler;
    Vec3 forward;
    Vec3 up;
  };
  const Case cases[] = {
      {{0, 0, 0}, Vec3::forward(), Vec3::up()},    {{0, 90, 0}, Vec3::right(), Vec3::up()},
      {{0, -90, 0}, Vec3::left(), Vec3::up()},     {{90, 0, 0}, Vec3::down(), Vec3::forward()},
      {{0, 0, 90}, Vec3::forward(), Vec3::left()}, {{0, 180, 0}, Vec3::back(), Vec3::up()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    const Quat q = Quat::from_euler_degrees(c.euler);
    expect_near(q.forward(), c.forward);
    expect_near(q.up(), c.up);
    expect_near(cross(q.up(), q.forward()), q.right());
  }
}

TEST(Math, EulerRoundTripsIntoZeroTo360) {
  const Vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {-30, 45, -10}, {80, 350, 5}, {0, 0, 0}};
  for (const Vec3 e : cases) {
    SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
    const Quat q = Quat::from_euler_degrees(e);
    const Vec3 back = q.to_euler_degrees();
    for (float v : {back.x, back.y, back.z}) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LT(v, 360.0f);
    }
    EXPECT_LT(angle_degrees(Quat::from_euler_degrees(back), q), 0.01f);
  }
  // Looking straight down folds roll into yaw but keeps the rotation.
  const Quat down = Quat::from_euler_degrees(90, 30, 20);
  EXPECT_LT(angle_degrees(Quat::from_euler_degrees(down.to_euler_degrees()), down), 0.05f);
}

TEST(Math, LookRotationAndFromTo) {
  const Vec3 dirs[] = {{1, 0, 1}, {0, 0, -1}, {0.3f, -0.8f, 0.2f}, {0, 1, 0}, {0, -1, 0}};
  for (const Vec3 d : dirs) {
    const Quat q = Quat::look_rotation(d);
    expect_near(q.forward(), d.normalized());
    if (std::fabs(d.normalized().y) < 0.99f) {
      EXPECT_NEAR(q.right().y, 0.0f, 1e-5f);
    }
    expect_near(Quat::from_to(Vec3::forward(), d).forward(), d.normalized());
  }
  EXPECT_EQ(Quat::look_rotation(Vec3::zero()), Quat::identity());
  expect_near(Quat::from_axis_angle(Vec3::up(), 90).rotate({0, 0, 2}), {2, 0, 0});
  expect_near(slerp(Quat::identity(), Quat::from_euler_degrees(0, 90, 0), 0.5f).forward(),
              Vec3{1, 0, 1}.normalized());
}

TEST(Math, MatricesPlaceAndProject) {
  const Quat q = Quat::from_euler_degrees(0, 90, 0);
  const Mat4 m = Mat4::trs({1, 2, 3}, q, {2, 2, 2});
  expect_near(m.transform_point({0, 0, 1}), {3, 2, 3});
  expect_near(m.inverse().transform_point({3, 2, 3}), {0, 0, 1});
  expect_near((Mat4::translation({1, 0, 0}) * Mat4::rotation(q)).transform_point({0, 0, 1}),
              {2, 0, 0});

  // A camera at (0, 5, -10) looking at the origin sees it dead centre; a point to the world's
  // right shows on the right of the screen, a point above shows up; near/far go to -1/1.
  const Mat4 view = Mat4::look_at({0, 5, -10}, {0, 0, 0});
  const Mat4 proj = Mat4::perspective(60.0f, 16.0f / 9.0f, 0.5f, 100.0f);
  const Mat4 vp = proj * view;
  const Vec3 centre = vp.transform_point({0, 0, 0});
  EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
  EXPECT_NEAR(centre.y, 0.0f, 1e-5f);
  EXPECT_GT(vp.transform_point({1, 0, 0}).x, 0.0f);
  EXPECT_GT(vp.transform_point({0, 1, 0}).y, 0.0f);
  EXPECT_NEAR(proj.transform_point({0, 0, 0.5f}).z, -1.0f, 1e-5f);
  EXPECT_NEAR(proj.transform_point({0, 0, 100.0f}).z, 1.0f, 1e-4f);
  const Mat4 ui = Mat4::orthographic(0, 1280, 0, 720, -1, 1);
  expect_near(ui.transform_point({1280, 720, 0}), {1, 1, 0});
}

// The matrices turn the same way as the quaternions they are built from, in the order the
// scene files' Euler angles use (z first, then x, then y).
TEST(Math, MatrixTurnsFollowTheGameAxes) {
  auto turn = [](Vec3 axis, float degrees) {
    return Mat4::rotation(Quat::from_axis_angle(axis, degrees));
  };
  expect_near(turn(Vec3::up(), 90).transform_point(Vec3::forward()), Vec3::right());
  expect_near(turn(Vec3::right(), 90).transform_point(Vec3::forward()), Vec3::down());
  expect_near(turn(Vec3::forward(), 90).transform_point(Vec3::right()), Vec3::up());
  const Mat4 r = Mat4::rotation(Quat::from_euler_degrees(90, 90, 0));
  expect_near(r.transform_point(Vec3::forward()), Vec3::down());
  expect_near(r.transform_point(Vec3::up()), Vec3::right());
  const Mat4 placed = Mat4::translation({1, 2, 3}) * Mat4::scaling({2, 2, 2});
  expect_near(placed.transform_point({1, 1, 1}), {3, 4, 5});
}

// The camera looks along +z with +x on the right of the screen, and a triangle facing it
// ((b - a) x (c - a) toward the eye) lands clockwise on screen: the renderer's front faces.
TEST(Math, CameraLooksAlongZAndFrontFacesWindClockwise) {
  const Mat4 view = Mat4::look_at({0, 0, -10}, {0, 0, 0});
  expect_near(view.transform_point({0, 0, 0}), {0, 0, 10});
  const Mat4 proj = Mat4::perspective(60.0f, 16.0f / 9.0f, 0.5f, 100.0f);
  const Mat4 vp = proj * view;
  EXPECT_GT(vp.transform_point({1, 0, 0}).x, 0.0f) << "+x must show on the right";
  EXPECT_GT(vp.transform_point({0, 1, 0}).y, 0.0f);
  EXPECT_NEAR(vp.transform_point({0, 0, -9.5f}).z, -1.0f, 1e-4f);  // near plane
  EXPECT_NEAR(vp.transform_point({0, 0, 90}).z, 1.0f, 1e-4f);      // far plane

  const Vec3 a{0, 0, 0}, b{0, 1, 0}, c{1, 0, 0};
  ASSERT_GT(dot(cross(b - a, c - a), Vec3::back()), 0.0f);  // faces the eye at z = -10
  const Vec3 sa = vp.transform_point(a), sb = vp.transform_point(b), sc = vp.transform_point(c);
  const float signed_area = (sb.x - sa.x) * (sc.y - sa.y) - (sb.y - sa.y) * (sc.x - sa.x);
  EXPECT_LT(signed_area, 0.0f) << "front faces must wind clockwise on screen";

  // Looking straight down still gives a usable view, right staying the world's right.
  const Mat4 down = Mat4::look_at({0, 10, 0}, {0, 0, 0});
  expect_near(down.transform_point({0, 0, 0}), {0, 0, 10});
  expect_near(down.transform_direction(Vec3::right()), Vec3::right());
  // A window with no size yet projects without infinities.
  EXPECT_TRUE(std::isfinite(Mat4::perspective(60.0f, 0.0f, 0.5f, 100.0f).at(0, 0)));
}

TEST(Math, NormalMatrixKeepsNormalsPerpendicularUnderSquash) {
  const Mat4 m = Mat4::scaling({4, 1, 1});
  // A 45-degree slope in x/y: surface direction (1, 1), normal (1, -1).
  const auto n = m.normal_matrix();
  const Vec3 surface = m.transform_point({1, 1, 0});
  const Vec3 normal{n[0] * 1 + n[3] * -1, n[1] * 1 + n[4] * -1, 0};
  EXPECT_NEAR(dot(surface, normal), 0.0f, 1e-5f);
  EXPECT_EQ(Mat4::scaling({0, 0, 0}).normal_matrix()[0], 1.0f);  // degenerate: identity, not NaN
}

}  // namespace
}  // namespace platform
