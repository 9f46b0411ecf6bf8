// The camera never loses the hero on the on-foot maps: a scripted walk round every wall,
// pillar, rock and ledge of the cave and the castle, drawn frame by frame in a real window
// with the maps' own figures, measures how much of the hero shows. He must show in at
// least 99% of the frames, never be gone for more than a quarter of a second, and no frame
// may be more than half near-black (a wall drawn from inside, the eye behind rock).
// Needs a display (ctest runs it under xvfb-run as window.render).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/figure_library.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/render/scene_view.h"
#include "platform/render/window.h"
#include "support/fixture.h"

namespace {

using namespace platform::render;
using platform::Vec3;

constexpr int kWidth = 480, kHeight = 270;
constexpr float kStep = 0.2f;         // metres a frame: 6 m/s at 30 frames a second
constexpr float kDt = 1.0f / 30;      // seconds a frame
constexpr float kOffset = 1.0f;       // from a face to the hero's middle as he walks along it
constexpr int kHeroShows = 120;       // pixels of him (of about 2000) that count as seen
constexpr float kLongestGap = 0.25f;  // seconds without him at most

class HeroInSightTest : public testing_support::EngineTest,
                        public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    std::string why;
    const char* required = std::getenv("TARVOSH_REQUIRE_DISPLAY");
    if (!display_available(&why)) {
      if (required != nullptr && std::string(required) == "1") FAIL() << "no display: " << why;
      GTEST_SKIP() << "no display (" << why << ")";
    }
    WindowDef def;
    def.width = kWidth;
    def.height = kHeight;
    def.vsync = false;
    def.resizable = false;
    window_ = Window::open(def);
    ASSERT_NE(window_, nullptr);
    renderer_ = std::make_unique<Renderer>(*window_);
    ASSERT_TRUE(renderer_->ok());
    view_.set_figures(&figures_);
  }
  void TearDown() override {
    renderer_.reset();
    window_.reset();
    EngineTest::TearDown();
  }

  // One frame with the hero tinted `c`.
  Image draw_tinted(platform::GameObject& hero, Color c, float dt) {
    view_.set_tints({{hero.handle(), c, 1.0f}});
    const Size size = window_->drawable_size();
    view_.draw(*renderer_, *engine().scene(), size.width, size.height, dt);
    Image img = renderer_->read_pixels();
    renderer_->end_frame();
    return img;
  }

  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
  platform::FigureLibrary figures_;
  SceneView view_;
};

struct Box {
  platform::Mat4 world;
  Vec3 centre, half;
};

// Walks round each solid box (walls, pillars, rocks, the ledges' sides) at kOffset from
// its faces, and straight away from each face, at floor level, keeping to points on the
// floor and outside every solid.
std::vector<std::vector<Vec3>> route(platform::Scene& scene) {
  std::vector<Box> solids;
  float min_x = 1e9f, max_x = -1e9f, min_z = 1e9f, max_z = -1e9f;
  scene.for_each([&](platform::GameObject& o) {
    const auto* box = o.get_component<platform::BoxCollider>();
    if (box == nullptr || box->is_trigger || !o.active_in_hierarchy()) return;
    const platform::Mat4 w = o.world_matrix();
    const Vec3 c = w.transform_point(box->center);
    const Vec3 half{box->size.x * 0.5f, box->size.y * 0.5f, box->size.z * 0.5f};
    if (box->walkable && c.y + half.y < 0.3f) {
      // The ground itself: its top outline bounds the walk.
      min_x = std::min(min_x, c.x - half.x);
      max_x = std::max(max_x, c.x + half.x);
      min_z = std::min(min_z, c.z - half.z);
      max_z = std::max(max_z, c.z + half.z);
      return;
    }
    solids.push_back({w, box->center, half});
  });
  auto inside_any = [&](Vec3 p, float grow) {
    for (const Box& b : solids) {
      const Vec3 l = b.world.inverse().transform_point(p) - b.centre;
      if (std::fabs(l.x) < b.half.x + grow && std::fabs(l.y) < b.half.y + 1.0f &&
          std::fabs(l.z) < b.half.z + grow)
        return true;
    }
    return false;
  };
  std::vector<std::vector<Vec3>> legs;
  for (const Box& b : solids) {
    // Round the box's outline, grown by the offset, in its own frame.
    const float hx = b.half.x + kOffset, hz = b.half.z + kOffset;
    const Vec3 corners[5] = {{-hx, 0, -hz}, {hx, 0, -hz}, {hx, 0, hz}, {-hx, 0, hz}, {-hx, 0, -hz}};
    std::vector<Vec3> leg;
    for (int side = 0; side < 4; ++side) {
      const Vec3 a = corners[side], d = corners[side + 1] - corners[side];
      const int n = std::max(1, static_cast<int>(d.length() / kStep));
      for (int i = 0; i < n; ++i) {
        Vec3 local = a + d * (static_cast<float>(i) / static_cast<float>(n)) + b.centre;
        Vec3 p = b.world.transform_point(Vec3{local.x, b.centre.y, local.z});
        p.y = 0;
        const bool ok = p.x > min_x + 0.5f && p.x < max_x - 0.5f && p.z > min_z + 0.5f &&
                        p.z < max_z - 0.5f && !inside_any(p, 0.4f);
        if (ok) {
          leg.push_back(p);
        } else if (leg.size() > 1) {
          legs.push_back(leg);
          leg.clear();
        } else {
          leg.clear();
        }
      }
    }
    if (leg.size() > 1) legs.push_back(leg);
    // And straight away from each face, the box at his back: between him and the camera.
    const Vec3 faces[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& f : faces) {
      std::vector<Vec3> away;
      for (float d = 0.6f; d < 4.6f; d += kStep) {
        const Vec3 local{b.centre.x + f.x * (b.half.x + d), b.centre.y,
                         b.centre.z + f.z * (b.half.z + d)};
        Vec3 p = b.world.transform_point(local);
        p.y = 0;
        if (p.x < min_x + 0.5f || p.x > max_x - 0.5f || p.z < min_z + 0.5f || p.z > max_z - 0.5f ||
            inside_any(p, 0.4f))
          break;
        away.push_back(p);
      }
      if (away.size() > 1) legs.push_back(away);
    }
  }
  return legs;
}

TEST_P(HeroInSightTest, TheHeroShowsAllAlongWallsPillarsRocksAndLedges) {
  ASSERT_TRUE(engine().load_scene_now(GetParam()));
  platform::Scene& scene = *engine().scene();
  platform::GameObject* hero = scene.find("Tarvosh");
  ASSERT_NE(hero, nullptr);
  const auto legs = route(scene);
  ASSERT_GT(legs.size(), 10u) << "the route found too few walls and pillars";

  int frames = 0, shown = 0, dark_frames = 0;
  float gap = 0, longest_gap = 0;
  for (const auto& leg : legs) {
    // A leg starts where the hero walks in from the open floor: the camera is behind him.
    view_.snap_camera();
    for (std::size_t i = 0; i < leg.size(); ++i) {
      const Vec3 at = leg[i];
      const Vec3 next = leg[std::min(i + 1, leg.size() - 1)];
      const Vec3 way = i + 1 < leg.size() ? next - at : at - leg[i - 1];
      hero->set_position(at);
      hero->set_rotation(
          platform::Quat::from_euler_degrees(0, std::atan2(way.x, way.z) * 57.29578f, 0));
      const Image a = draw_tinted(*hero, Color{1, 0, 1, 1}, kDt);
      const Image b = draw_tinted(*hero, Color{0, 1, 0, 1}, 0);
      int hero_pixels = 0, dark = 0;
      for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
          const std::uint8_t* p = a.pixel(x, y);
          const std::uint8_t* q = b.pixel(x, y);
          if (p[0] > p[1] + 40 && p[2] > p[1] + 40 && q[1] > q[0] + 40 && q[1] > q[2] + 40) {
            ++hero_pixels;
          }
          const float lum = (0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]) / 255;
          if (lum < 0.05f) ++dark;
        }
      }
      ++frames;
      if (dark * 2 > a.width * a.height) ++dark_frames;
      if (hero_pixels >= kHeroShows) {
        ++shown;
        gap = 0;
      } else {
        gap += kDt;
        longest_gap = std::max(longest_gap, gap);
      }
    }
    gap = 0;
  }
  const double share = 100.0 * shown / std::max(frames, 1);
  std::printf(
      "[ %s ] %d frames on a walk of %zu legs: the hero shows in %.2f%%, longest gap "
      "%.2f s, %d frames over half near-black\n",
      GetParam(), frames, legs.size(), share, longest_gap, dark_frames);
  EXPECT_GE(share, 99.0);
  EXPECT_LE(longest_gap, kLongestGap + 1e-4f);
  EXPECT_EQ(dark_frames, 0);
}

INSTANTIATE_TEST_SUITE_P(OnFoot, HeroInSightTest, ::testing::Values("GameIIScene", "GameIIScene2"));

}  // namespace
