// Skinned figures in a real window: every clip of every shipped figure (and of a small
// fixture) moves the drawn pixels; a figure with a file is drawn from it instead of its
// shapes, with a shadow at its feet; a damaged file is one error line and the shapes drawn.
// Needs a display (ctest runs it under xvfb-run as window.render).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/animation/animator.h"
#include "platform/animation/figure_library.h"
#include "platform/core/assets.h"
#include "platform/render/scene_view.h"
#include "support/fixture.h"
#include "support/glb_writer.h"
#include "support/test_window.h"

namespace {

using namespace platform::render;
using platform::FigureModel;
using platform::Mat4;
using platform::Vec3;

class FigureDrawTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    test_support::open_test_window(window_, renderer_);
  }
  void TearDown() override {
    renderer_.reset();
    window_.reset();
    EngineTest::TearDown();
  }

  // The figure alone, posed, seen from in front at a distance that frames it.
  Image pose_picture(const FigureModel& m, int clip, float seconds) {
    const Size size = window_->drawable_size();
    FrameLook look;
    look.clear = Color::hex(0x000000);
    renderer_->begin_frame(size.width, size.height, look);
    const Vec3 centre = (m.low + m.high) * 0.5f;
    const Vec3 extent = m.high - m.low;
    const float reach = std::max({extent.x, extent.y, extent.z, 0.5f});
    renderer_->set_camera(
        Mat4::look_at(centre + Vec3{0.0f, reach * 0.3f, reach * 1.6f}, centre),
        Mat4::perspective(60, static_cast<float>(size.width) / static_cast<float>(size.height),
                          0.05f, 100));
    std::vector<Mat4> skin;
    platform::pose_figure(m, clip, seconds, Mat4::identity(), skin);
    renderer_->draw_figure(m, skin, Color{}, 0, 1);
    Image img = renderer_->read_pixels();
    renderer_->end_frame();
    return img;
  }

  static int changed(const Image& a, const Image& b) {
    int n = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
      int d = 0;
      for (std::size_t c = 0; c < 3; ++c) d += std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
      n += d > 24 ? 1 : 0;
    }
    return n;
  }
  static int lit(const Image& a) {
    int n = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size(); i += 4)
      n += a.rgba[i] + a.rgba[i + 1] + a.rgba[i + 2] > 30;
    return n;
  }

  // A few frames of each clip: at least one pair of them must differ.
  void expect_clips_move(const FigureModel& m, const std::vector<std::string>& clips) {
    for (const std::string& name : clips) {
      SCOPED_TRACE(m.name + ": " + name);
      const int clip = m.find_clip(name);
      ASSERT_GE(clip, 0);
      const float length = m.clips[static_cast<std::size_t>(clip)].length;
      const Image a = pose_picture(m, clip, length * 0.1f);
      const Image b = pose_picture(m, clip, length * 0.4f);
      const Image c = pose_picture(m, clip, length * 0.7f);
      EXPECT_GT(lit(a), 500) << "the figure is not in the picture";
      EXPECT_GT(std::max({changed(a, b), changed(b, c), changed(a, c)}), 40)
          << "the clip does not move the figure";
    }
  }

  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
};

TEST_F(FigureDrawTest, EveryClipOfEveryFigureMovesItsPixels) {
  platform::FigureLoad fixture =
      platform::load_figure(test_support::make_figure_glb(), "fixture.glb");
  ASSERT_TRUE(fixture.model) << fixture.error;
  expect_clips_move(*fixture.model, {"Idle", "Running"});

  // The shipped files, each with the clips its controller plays.
  const auto text = platform::read_asset("figures/figures.json");
  if (!text) return;  // no figures shipped: every figure is drawn from its shapes
  for (const platform::FigureEntry& e : platform::parse_figure_manifest(*text).entries) {
    platform::FigureLoad load =
        platform::load_figure_file(platform::asset_path("figures/" + e.file).string(), e.file);
    ASSERT_TRUE(load.model) << e.file << ": " << load.error;
    if (e.controller.empty()) continue;  // a thing with no animator plays no clips
    const auto ctrl = platform::animator_controller(e.controller);
    ASSERT_NE(ctrl, nullptr) << e.file << ": controller " << e.controller;
    std::vector<std::string> clips;
    for (const platform::AnimatorClip& c : ctrl->clips) clips.push_back(c.name);
    expect_clips_move(*load.model, clips);
  }
}

// The scene: a blue floor in flat light, and a figure with a magenta box for a torso.
constexpr const char* kScene = R"({"objects": [
  {"name": "SceneLook", "components": [{"type": "SceneLook",
    "clear_color": [0, 0, 0], "fog_color": [0, 0, 0], "fog_start": 100, "fog_end": 300,
    "light_color": [0, 0, 0], "ambient_color": [1, 1, 1], "ground_color": [0, 0, 1]}]},
  {"name": "Main Camera", "position": [0, 1.6, 4], "rotation": [12, 180, 0]},
  {"name": "floor", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "size": [20, 1, 20], "walkable": true}]},
  {"name": "Walker",
   "components": [{"type": "Animator", "controller": "figure_draw_test"}],
   "children": [{"name": "torso", "position": [0, 0.9, 0], "components": [
     {"type": "MeshHint", "mesh": "box", "color": [1, 0, 1], "size": [0.5, 0.8, 0.3],
      "offset": [0, 0.3, 0]}]}]}]})";

class FigureSceneTest : public FigureDrawTest {
 protected:
  void SetUp() override {
    FigureDrawTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(platform::define_animator_controller("figure_draw_test", R"({
        "clips": [{"name": "Idle", "length": 2.0, "loop": true}],
        "states": [{"name": "idle", "clip": "Idle"}], "default_state": "idle"})"));
    old_ = platform::asset_dir();
    std::filesystem::create_directories(dir() / "assets" / "figures");
    platform::set_asset_dir(dir() / "assets");
    std::ofstream(dir() / "assets" / "figures" / "figures.json")
        << R"({"figures": [{"file": "walker.glb", "controller": "figure_draw_test", "for": []}]})";
  }
  void TearDown() override {
    if (!old_.empty()) platform::set_asset_dir(old_);
    platform::clear_animator_controllers();
    FigureDrawTest::TearDown();
  }
  void write_figure(const std::string& bytes) {
    std::ofstream(dir() / "assets" / "figures" / "walker.glb", std::ios::binary) << bytes;
  }
  Image draw_scene() {
    load(kScene);
    frames(2);
    const Size size = window_->drawable_size();
    view_.set_figures(&library_);
    view_.draw(*renderer_, *engine().scene(), size.width, size.height, 1.0f / 60);
    Image img = renderer_->read_pixels();
    renderer_->end_frame();
    return img;
  }
  template <class Pick>
  static int count(const Image& img, Pick pick) {
    int n = 0;
    for (std::size_t i = 0; i + 3 < img.rgba.size(); i += 4) {
      n += pick(img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]) ? 1 : 0;
    }
    return n;
  }
  static bool magenta(int r, int g, int b) { return r > 150 && b > 150 && g < 80; }
  static bool green(int r, int g, int b) { return g > 150 && r < 100 && b < 100; }
  // The floor darkened by a shadow: blue, but well short of the lit floor's.
  static bool shaded_floor(int r, int g, int b) { return b > 60 && b < 200 && r < 30 && g < 30; }
  static int errors() {
    int n = 0;
    for (const auto& l : platform::log::lines()) n += l.level == platform::log::Level::Error;
    return n;
  }

  std::filesystem::path old_;
  platform::FigureLibrary library_;
  SceneView view_;
};

TEST_F(FigureSceneTest, AFigureWithAFileIsDrawnFromItWithAShadowAtItsFeet) {
  test_support::GlbRecipe recipe;
  recipe.colour[0] = 0.1f, recipe.colour[1] = 0.9f, recipe.colour[2] = 0.1f;
  write_figure(test_support::make_figure_glb(recipe));
  const Image img = draw_scene();
  EXPECT_GT(count(img, green), 2000) << "the figure's file";
  EXPECT_EQ(count(img, magenta), 0) << "its shapes were drawn too";
  EXPECT_GT(count(img, shaded_floor), 200) << "no shadow under it";
  EXPECT_EQ(errors(), 0);
}

TEST_F(FigureSceneTest, ADamagedFileIsOneErrorLineAndItsShapesAreDrawn) {
  write_figure(test_support::make_figure_glb().substr(0, 300));
  const Image img = draw_scene();
  EXPECT_GT(count(img, magenta), 2000) << "the shapes it falls back to";
  EXPECT_EQ(count(img, green), 0);
  EXPECT_EQ(errors(), 1);
  EXPECT_TRUE(platform::log::contains("figures: assets/figures/walker.glb"));
}

}  // namespace
