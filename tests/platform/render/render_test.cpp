// Draws a real frame in a window (a fogged scene of primitive meshes, item pictures and
// labels in English, Arabic, Urdu, Hindi, Japanese, Korean, Chinese and Russian), writes it
// as a PNG and checks the picture. Needs a display: run under `xvfb-run -a -s "-screen 0
// 1280x720x24"`; without one every test here is skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/pictures.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_view.h"
#include "platform/render/window.h"
#include "support/png_check.h"
#include "support/test_window.h"

namespace {

using namespace platform::render;
using platform::Mat4;
using platform::Quat;
using platform::Vec3;
using test_support::PixelBox;

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::open_test_window(window_, renderer_);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(renderer_->text().ready()) << "the Noto fonts are missing (fonts-noto-core)";
  }

  // Named for this process: two runs on one machine must not read each other's frames.
  std::filesystem::path shot(const std::string& name) {
    return std::filesystem::path(::testing::TempDir()) /
           ("tarvosh-" + std::to_string(::getpid()) + "-" + name);
  }

  PixelBox pixels(Rect canvas_rect) const {
    const Rect p = renderer_->canvas().to_pixels(canvas_rect);
    return {static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(p.w),
            static_cast<int>(p.h)};
  }

  // The fixture's renderer swapped for one of other settings.
  void use_renderer(const RendererDef& def) {
    renderer_.reset();
    renderer_ = std::make_unique<Renderer>(*window_, def);
    ASSERT_TRUE(renderer_->ok());
  }

  // A frame begun on black over the whole window.
  void begin_black_frame() {
    const Size size = window_->drawable_size();
    FrameLook look;
    look.clear = Color::hex(0x000000);
    renderer_->begin_frame(size.width, size.height, look);
  }

  test_support::PngImage finish_and_read(const std::string& name) {
    const auto path = shot(name);
    EXPECT_TRUE(renderer_->read_pixels_png(path));
    renderer_->end_frame();
    std::string error;
    auto img = test_support::read_png(path, &error);
    EXPECT_TRUE(img.has_value()) << error;
    std::cout << "screenshot: " << path.string() << "\n";
    return img.value_or(test_support::PngImage{});
  }

  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
};

constexpr Color kPanel = Color::hex(0x1d2433, 0.92f);
constexpr std::array<std::uint8_t, 3> kPanelRgb = {0x1d, 0x24, 0x33};

TEST_F(RenderTest, SceneWithFogIconsAndLabelsInEveryScript) {
  const Size size = window_->drawable_size();
  FrameLook look;
  look.clear = look.fog_color = Color::hex(0x9cc3e6);
  look.fog_start = 15;
  look.fog_end = 60;
  renderer_->begin_frame(size.width, size.height, look);
  FollowCamera cam;
  renderer_->set_follow_camera({0, 0, 0}, {0, 0, 1}, cam);
  const Mat4 view = Renderer::follow_view({0, 0, 0}, {0, 0, 1}, cam);
  const Mat4 proj =
      Mat4::perspective(cam.fov_y_degrees, static_cast<float>(size.width) / size.height,
                        cam.near_plane, cam.far_plane);

  renderer_->draw_mesh(MeshKind::Plane, Mat4::scaling({400, 1, 400}), Color::hex(0xc9a86a));
  const Color red = Color::hex(0xd83a34);
  renderer_->draw_mesh(MeshKind::Box, Mat4::translation({0, 0.5f, 0}), red);
  // A row of every shape receding into the fog, and a box beyond where the fog ends.
  const MeshKind kinds[] = {MeshKind::Sphere, MeshKind::Capsule, MeshKind::Cylinder, MeshKind::Cone,
                            MeshKind::Box};
  const Color colours[] = {Color::hex(0x3d7fe0), Color::hex(0x3fb95a), Color::hex(0xf4c430),
                           Color::hex(0xf27cbc), Color::hex(0x8a5cd0)};
  for (int i = 0; i < 10; ++i) {
    const float z = 4.0f + 6.0f * i;
    for (float side : {-1.0f, 1.0f}) {
      const int k = (i + (side > 0 ? 2 : 0)) % 5;
      const float y = kinds[k] == MeshKind::Capsule || kinds[k] == MeshKind::Cylinder ? 1.0f : 0.5f;
      renderer_->draw_mesh(kinds[k],
                           Mat4::translation({side * 4.0f, y, z}) *
                               Mat4::rotation(Quat::from_euler_degrees(0, 30.0f * i, 0)),
                           colours[k]);
    }
  }
  const Vec3 far_box{0, 2, 90};
  renderer_->draw_mesh(MeshKind::Box, Mat4::translation(far_box) * Mat4::scaling({4, 4, 4}), red);

  // UI: a title, one label per script, a wrapped paragraph and an inventory bar.
  TextStyle title{44, Color::hex(0xffe9a8), HAlign::Center};
  renderer_->draw_rect({340, 18, 600, 70}, kPanel, 18);
  renderer_->draw_rect_outline({340, 18, 600, 70}, Color::hex(0xffe9a8), 3, 18);
  renderer_->draw_text("Tarvosh Game", {340, 18, 600, 70}, title);

  struct Label {
    const char* name;
    std::string text;
  };
  const std::vector<Label> labels = {
      {"English", "Game Over"},         {"Arabic", "ﺔﺒﻌﻠﻟﺍ ﺖﻬﺘﻧﺍ"},
      {"Urdu", "ﺎﯿﮔ ﻮﮨ ﻢﺘﺧ ﻞﯿﮭﮐ"},      {"Arabic with digits", "ﺓﺪﺣﺍﻭ ﺔﺴﻣﺎﺨﻟﺍ 15"},
      {"Hindi", "खेल खत्म, फिर से शुरू करें"}, {"Japanese", "ゲームオーバー、魔法のランプ"},
      {"Korean", "게임 오버"},          {"Chinese", "游戏结束"},
      {"Russian", "Игра окончена"},
  };
  std::vector<Rect> rects;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const Rect r{24, 110 + 52.0f * static_cast<float>(i), 420, 44};
    rects.push_back(r);
    renderer_->draw_rect(r, kPanel, 10);
    renderer_->draw_text(
        labels[i].text, {r.x + 14, r.y, r.w - 28, r.h},
        TextStyle{
            28, Color{},
            labels[i].name[0] == 'A' || labels[i].name[0] == 'U' ? HAlign::Right : HAlign::Left});
  }
  const Rect para{860, 110, 396, 230};
  renderer_->draw_rect(para, kPanel, 14);
  TextStyle wrapped{24, Color::hex(0xdfe8ff), HAlign::Left, VAlign::Top, true};
  renderer_->draw_text(
      "Search for the Magic Lamp inside the Wonder Cave, but take care: wonder monsters "
      "live there.\nﺔﺒﻌﻠﻟﺍ ﺖﻬﺘﻧﺍ",
      {para.x + 16, para.y + 12, para.w - 32, para.h - 24}, wrapped);

  // The game's pictures, as the UI view gets them by name.
  PictureBook icons(*renderer_);
  auto item = [&](int i) { return icons.get("item:" + std::to_string(i)); };
  const Rect bar{24, 600, 26 * 46.0f + 8, 96};
  renderer_->draw_rect(bar, Color::hex(0x111520, 0.8f), 16);
  for (int i = 0; i < 26; ++i) {
    const Rect slot{32 + 46.0f * i, 606, 44, 44};
    renderer_->draw_texture(icons.get("slot_empty"), slot);
    renderer_->draw_texture(i < 25 ? item(i) : icons.get("slot_empty"), slot);
  }
  for (int i = 0; i < 8; ++i) {
    renderer_->draw_texture(item(i * 3), {32 + 84.0f * i, 650 - 2, 44, 44});
  }

  const auto img = finish_and_read("render_scene.png");
  ASSERT_EQ(img.width, size.width);
  ASSERT_EQ(img.height, size.height);

  EXPECT_GT(test_support::count_distinct_colors(img), 500) << "the frame looks blank";
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const PixelBox box = pixels(rects[i]);
    EXPECT_GT(test_support::count_differing(img, box, kPanelRgb, 60), 60)
        << labels[i].name << " label shows no text";
  }

  // The near box shows its own lit red, and so does the huge ground plane near the camera
  // (fog goes by each pixel's distance, not by that of the plane's far corners); past the
  // fog's end only the fog colour is left.
  auto project = [&](Vec3 p) {
    const Vec3 ndc = (proj * view).transform_point(p);
    return std::pair<int, int>{static_cast<int>((ndc.x * 0.5f + 0.5f) * size.width),
                               static_cast<int>((0.5f - ndc.y * 0.5f) * size.height)};
  };
  const auto [bx, by] = project({0, 0.5f, -0.5f});
  const auto near_px = img.rgb(bx, by + 4);
  EXPECT_GT(near_px[0], 110);
  EXPECT_LT(near_px[1], 80);
  EXPECT_LT(near_px[2], 80);
  const auto [gx, gy] = project({1.5f, 0, 2});
  const auto ground = img.rgb(gx, gy);
  EXPECT_GT(ground[0], ground[2] + 40) << "the ground near the camera is lost in the fog";
  const auto [fx, fy] = project(far_box);
  EXPECT_TRUE(test_support::near(img.rgb(fx, fy), {0x9c, 0xc3, 0xe6}, 3));
}

// A see-through mesh queued before the opaque one behind it must still blend over it, and
// the scene must still go under the UI drawn earlier in the frame.
TEST_F(RenderTest, SeeThroughMeshesBlendOverWhatIsBehindThemWhateverTheCallOrder) {
  const Size size = window_->drawable_size();
  FrameLook look;
  look.clear = Color::hex(0x000000);
  look.fog_end = 0;  // no fog
  look.ambient = Color::hex(0xffffff);
  look.light_color = Color::hex(0x000000);  // flat colours: the test reads exact mixes
  renderer_->begin_frame(size.width, size.height, look);
  renderer_->set_camera(
      Mat4::look_at({0, 0, -5}, {0, 0, 0}),
      Mat4::perspective(60, static_cast<float>(size.width) / size.height, 0.1f, 100));
  renderer_->draw_rect({0, 0, 200, 200}, Color::hex(0x00ff00));
  renderer_->draw_mesh(MeshKind::Box, Mat4::translation({0, 0, -2}), Color::hex(0xff0000, 0.5f));
  renderer_->draw_mesh(MeshKind::Box, Mat4::translation({0, 0, 2}) * Mat4::scaling({3, 3, 0.2f}),
                       Color::hex(0x0000ff));
  EXPECT_EQ(renderer_->stats().mesh_draws, 2);
  const auto img = finish_and_read("render_see_through.png");
  // Face colours come out scaled by the sky-versus-ground ambient term (0.85 + 0.15 y).
  const auto centre = img.rgb(size.width / 2, size.height / 2);
  EXPECT_NEAR(centre[0], 108, 6);
  EXPECT_NEAR(centre[1], 0, 2);
  EXPECT_NEAR(centre[2], 108, 6);
  EXPECT_TRUE(test_support::near(img.rgb(pixels({100, 100, 1, 1}).x, pixels({100, 100, 1, 1}).y),
                                 {0, 255, 0}, 2));
}

// A stale handle must not draw whatever texture took its slot later.
TEST_F(RenderTest, DestroyedTextureHandleDrawsNothing) {
  const Size size = window_->drawable_size();
  Image red(4, 4), green(4, 4);
  for (int i = 0; i < 16; ++i) {
    red.rgba[i * 4] = 255, red.rgba[i * 4 + 3] = 255;
    green.rgba[i * 4 + 1] = 255, green.rgba[i * 4 + 3] = 255;
  }
  const TextureId old_id = renderer_->create_texture(red);
  renderer_->destroy_texture(old_id);
  const TextureId new_id = renderer_->create_texture(green);
  EXPECT_EQ(new_id.slot, old_id.slot);             // the slot is reused...
  EXPECT_FALSE(renderer_->texture_alive(old_id));  // ...but the old handle knows
  EXPECT_TRUE(renderer_->texture_alive(new_id));

  FrameLook look;
  look.clear = Color::hex(0x000000);
  renderer_->begin_frame(size.width, size.height, look);
  renderer_->draw_texture(old_id, {100, 100, 200, 200});
  renderer_->draw_texture(new_id, {600, 100, 200, 200});
  const auto img = finish_and_read("render_stale_texture.png");
  EXPECT_EQ(test_support::count_differing(img, pixels({100, 100, 200, 200}), {0, 0, 0}, 8), 0);
  const auto p = img.rgb(pixels({700, 200, 1, 1}).x, pixels({700, 200, 1, 1}).y);
  EXPECT_TRUE(test_support::near(p, {0, 255, 0}, 2));
}

// With a tiny glyph-run cache, runs drawn early in a frame are evicted by later ones before
// the UI is drawn; every label must still show.
TEST_F(RenderTest, LabelsSurviveCacheEvictionWithinAFrame) {
  RendererDef def;
  def.text_cache_entries = 2;
  def.text_cache_bytes = 4096;
  ASSERT_NO_FATAL_FAILURE(use_renderer(def));
  begin_black_frame();
  for (int i = 0; i < 10; ++i) {
    renderer_->draw_text("Level " + std::to_string(i + 1), {40, 40 + 60.0f * i, 400, 50}, {});
  }
  const auto img = finish_and_read("render_evicted_runs.png");
  for (int i = 0; i < 10; ++i) {
    EXPECT_GT(test_support::count_differing(img, pixels({40, 40 + 60.0f * i, 400, 50}), {0, 0, 0}),
              30)
        << "label " << i + 1;
  }
}

// Panels and labels read from one texture (the text atlas with its white block), so a UI
// of them is one draw whatever their order.
TEST_F(RenderTest, PanelsAndLabelsGoToTheGpuInOneDraw) {
  begin_black_frame();
  for (int i = 0; i < 8; ++i) {
    const Rect row{40, 40 + 80.0f * i, 500, 70};
    renderer_->draw_rect(row, kPanel, 12);
    renderer_->draw_text("Row " + std::to_string(i + 1), row, {});
    renderer_->draw_rect_outline(row, Color::hex(0xf4c430), 3, 12);
  }
  const auto img = finish_and_read("render_one_draw.png");
  EXPECT_EQ(renderer_->stats().ui_draw_calls, 1);
  for (int i = 0; i < 8; ++i) {
    EXPECT_GT(test_support::count_differing(img, pixels({60, 50 + 80.0f * i, 300, 50}), kPanelRgb),
              30)
        << "row " << i + 1;
  }
}

// A small atlas fills up within a frame: it starts over, the labels queued before still show,
// and so does a run too wide for any page (a texture of its own); the next frame draws again.
TEST_F(RenderTest, AFullTextAtlasStartsOverAndEveryLabelStillShows) {
  RendererDef def;
  def.text_atlas_side = 256;
  def.text_atlas_pages = 1;
  ASSERT_NO_FATAL_FAILURE(use_renderer(def));
  TextStyle style;
  style.size = 40;
  auto label = [](int i) { return "Level " + std::to_string(i + 1); };
  auto box = [](int i) { return Rect{40 + 300.0f * (i % 4), 20 + 60.0f * (i / 4), 290, 56}; };
  for (int frame = 0; frame < 2; ++frame) {
    begin_black_frame();
    for (int i = 0; i < 40; ++i) renderer_->draw_text(label(i + frame * 40), box(i), style);
    const Rect wide{40, 640, 1200, 60};
    renderer_->draw_text("A line far wider than one page of this small atlas", wide, style);
    const auto img = finish_and_read("render_atlas_" + std::to_string(frame) + ".png");
    EXPECT_GT(renderer_->stats().atlas_restarts, 0) << "frame " << frame;
    for (int i = 0; i < 40; ++i) {
      EXPECT_GT(test_support::count_differing(img, pixels(box(i)), {0, 0, 0}), 30)
          << "frame " << frame << ", " << label(i + frame * 40);
    }
    EXPECT_GT(test_support::count_differing(img, pixels({900, 640, 300, 60}), {0, 0, 0}), 30)
        << "frame " << frame << ", the wide line's end";
  }
}

// The canvas keeps its aspect: in a window taller than 16:9 the bars above and below show
// the scene, and a full-canvas rectangle covers only the middle.
TEST_F(RenderTest, CanvasIsLetterboxedInANarrowWindow) {
  window_.reset();
  renderer_.reset();
  WindowDef def;
  def.width = 900;
  def.height = 720;
  def.vsync = false;
  window_ = Window::open(def);
  ASSERT_NE(window_, nullptr);
  renderer_ = std::make_unique<Renderer>(*window_);
  const Size size = window_->drawable_size();
  ASSERT_EQ(size.width, 900);
  FrameLook look;
  look.clear = Color::hex(0x0000ff);
  renderer_->begin_frame(size.width, size.height, look);
  renderer_->draw_rect({0, 0, kCanvasWidth, kCanvasHeight}, Color::hex(0xff0000));
  const auto img = finish_and_read("render_letterbox.png");
  const float bar = (720 - 720 * (900 / 1280.0f)) / 2;  // about 106 pixels
  EXPECT_TRUE(test_support::near(img.rgb(450, static_cast<int>(bar) - 4), {0, 0, 255}, 2));
  EXPECT_TRUE(test_support::near(img.rgb(450, static_cast<int>(bar) + 4), {255, 0, 0}, 2));
  EXPECT_TRUE(test_support::near(img.rgb(450, 720 - static_cast<int>(bar) + 4), {0, 0, 255}, 2));
  EXPECT_TRUE(test_support::near(img.rgb(2, 360), {255, 0, 0}, 2));
}

// A window past the sizes every driver takes is checked against what this one reports
// before it gets its size: it opens small and hidden first, and must still end up the size
// asked for, and draw there.
TEST_F(RenderTest, AWindowPastTheGuaranteedSizeIsCheckedAndGetsItsSize) {
  window_.reset();
  renderer_.reset();
  WindowDef def;
  def.width = 2560;
  def.height = 1440;
  def.vsync = false;
  window_ = Window::open(def);
  ASSERT_NE(window_, nullptr);
  renderer_ = std::make_unique<Renderer>(*window_);
  const Size size = window_->drawable_size();
  ASSERT_EQ(size.width, 2560);
  ASSERT_EQ(size.height, 1440);
  FrameLook look;
  look.clear = Color::hex(0x00ff00);
  renderer_->begin_frame(size.width, size.height, look);
  const auto img = finish_and_read("render_large_window.png");
  // The middle: the window reaches past the virtual screen, whose edges are not drawn.
  EXPECT_TRUE(test_support::near(img.rgb(1280, 720), {0, 255, 0}, 2));
}

// At half resolution the scene is drawn into a quarter of the pixels and stretched over the
// frame's whole area (in a window with bars, only its area), with the mesh where it would be
// at full size; the UI over it keeps the window's own resolution, so its edges stay sharp.
TEST_F(RenderTest, AReducedSceneFillsItsFrameUnderAFullResolutionUi) {
  const Size size = window_->drawable_size();
  const struct {
    const char* what;
    FrameArea area;
  } cases[] = {
      {"the whole window", {0, 0, size.width, size.height}},
      {"an area between bars", {0, size.height / 4, size.width, size.height / 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    renderer_->set_window_area(size.width, size.height, c.area);
    renderer_->set_view_scale(0.5f);
    FrameLook look;
    look.clear = Color::hex(0x0000ff);
    look.fog_end = 0;
    look.ambient = Color::hex(0xffffff);
    look.light_color = Color::hex(0x000000);
    const int w = c.area.width, h = c.area.height;
    renderer_->begin_frame(w, h, look);
    EXPECT_EQ(renderer_->view_width(), w / 2);
    EXPECT_EQ(renderer_->view_height(), h / 2);
    renderer_->set_camera(Mat4::look_at({0, 0, -5}, {0, 0, 0}),
                          Mat4::perspective(60, static_cast<float>(w) / h, 0.1f, 100));
    renderer_->draw_mesh(MeshKind::Box, Mat4::identity(), Color::hex(0xff0000));
    const Rect ui = renderer_->canvas().to_pixels({100, 100, 200, 200});
    renderer_->draw_rect({100, 100, 200, 200}, Color::hex(0x00ff00));
    const auto img = finish_and_read("render_half_view.png");
    const int top = c.area.y, bottom = c.area.y + h - 1;
    EXPECT_TRUE(test_support::near(img.rgb(0, top), {0, 0, 255}, 2));
    EXPECT_TRUE(test_support::near(img.rgb(w - 1, bottom), {0, 0, 255}, 2));
    if (top > 0) {
      EXPECT_TRUE(test_support::near(img.rgb(w / 2, top - 1), {0, 0, 0}, 2)) << "a bar";
      EXPECT_TRUE(test_support::near(img.rgb(w / 2, bottom + 1), {0, 0, 0}, 2)) << "a bar";
    }
    const auto centre = img.rgb(w / 2, top + h / 2);
    EXPECT_GT(centre[0], 200);
    EXPECT_LT(centre[2], 40);
    // The UI's left edge: green from its first column, the scene's blue just before it.
    const int ux = static_cast<int>(std::lround(ui.x)), uy = top + static_cast<int>(ui.y + 20);
    EXPECT_TRUE(test_support::near(img.rgb(ux, uy), {0, 255, 0}, 2));
    EXPECT_TRUE(test_support::near(img.rgb(ux - 1, uy), {0, 0, 255}, 2));
  }
  renderer_->set_view_scale(1.0f);
}

// A gamepad's focus: a gold frame round the focused button, none round the others.
TEST_F(RenderTest, TheGamepadsFocusWearsAGoldFrame) {
  platform::Engine engine;
  ASSERT_TRUE(engine.load_scene_from_json("MainMenu", R"({"objects": [
    {"name": "Canvas", "components": [{"type": "RectTransform", "width": 1280, "height": 720}],
     "children": [
      {"name": "box", "components": [{"type": "RectTransform", "x": 300, "y": 150, "width": 680,
                                      "height": 420}, {"type": "Image", "color": [0.11, 0.14, 0.2, 1]},
                                     {"type": "Panel"}],
       "children": [
        {"name": "yes", "components": [{"type": "RectTransform", "x": 60, "y": 160, "width": 240,
                                        "height": 90}, {"type": "Image"}, {"type": "Button"}]},
        {"name": "no", "components": [{"type": "RectTransform", "x": 380, "y": 160, "width": 240,
                                       "height": 90}, {"type": "Image"}, {"type": "Button"}]}]}]}]})"));
  UiView ui;
  ui.set_pad_focus(engine.scene()->find_any("yes"));
  const Size size = window_->drawable_size();
  renderer_->begin_frame(size.width, size.height, {});
  ui.draw(*renderer_, *engine.scene(), size.width, size.height, 0.25);
  const auto img = finish_and_read("render_pad_focus.png");
  auto gold_beside = [&](Rect button) {
    int n = 0;
    const PixelBox above = pixels({button.x, button.y - 8, button.w, 5});
    for (int y = above.y; y < above.y + above.h; ++y) {
      for (int x = above.x; x < above.x + above.w; ++x)
        n += test_support::near(img.rgb(x, y), {0xf4, 0xc4, 0x30}, 70) ? 1 : 0;
    }
    return n;
  };
  EXPECT_GT(gold_beside({360, 310, 240, 90}), 300) << "the focused button";
  EXPECT_EQ(gold_beside({680, 310, 240, 90}), 0) << "the other";
}

}  // namespace
