// Frame time of the drawing layer at 1280x720 and 2400x1080 (a 20:9 phone): ~300 lit, fogged
// meshes plus 40 text labels in several scripts, the two halves on their own, and the meshes
// in the maps' stone and rock. Each case runs in a window of its size; a case with
// viewport_pct below 100 draws the same frame into a smaller part of that window, so the
// difference from the full frame is what filling the pixels costs. Needs a display (under
// xvfb-run it measures Mesa's software renderer); without one every benchmark is skipped.
// cpu_ms counts the whole process's CPU time per frame, the software renderer's threads too.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/pictures.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"

namespace {

using namespace platform::render;
using platform::Mat4;
using platform::Quat;

struct Stage {
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<PictureBook> icons;  // the game's pictures, as the UI shows them
  std::vector<TextureId> items;        // items 0, 3, 6, ... 21
  std::string error;
};

// One window at a time, of the size the case asks for (opened again when that changes).
Stage& stage(int width, int height) {
  static Stage s;
  static int open_w = 0, open_h = 0;
  if (open_w == width && open_h == height) return s;
  s.icons.reset();
  s.renderer.reset();
  s.window.reset();
  open_w = width, open_h = height;
  // A virtual display on a busy machine now and then refuses a connection: ask again.
  bool available = display_available(&s.error);
  for (int attempt = 1; !available && attempt < 5; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    available = display_available(&s.error);
  }
  if (!available) return s;
  WindowDef def;
  def.width = width;
  def.height = height;
  def.resizable = false;
  def.vsync = false;  // measure the frame, not the display's refresh
  s.window = Window::open(def);
  if (!s.window) {
    s.error = "cannot open a window";
    return s;
  }
  s.renderer = std::make_unique<Renderer>(*s.window);
  s.icons = std::make_unique<PictureBook>(*s.renderer);
  s.items.clear();
  for (int i = 0; i < 8; ++i) s.items.push_back(s.icons->get("item:" + std::to_string(i * 3)));
  return s;
}

double process_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

const std::vector<std::string>& label_texts() {
  static const std::vector<std::string> texts = {
      "Game Over", "ﺔﺒﻌﻠﻟﺍ ﺖﻬﺘﻧﺍ",  "खेल खत्म",          "ゲームオーバー", "게임 오버",
      "游戏结束",  "Игра окончена", "ﺎﯿﮔ ﻮﮨ ﻢﺘﺧ ﻞﯿﮭﮐ", "Diamonds: 120",  "Level 37"};
  return texts;
}

// With `materials` the ground is rock and every other mesh stone or rock, as on the maps.
void draw_meshes(Renderer& r, bool materials) {
  r.draw_mesh(MeshKind::Plane, Mat4::scaling({400, 1, 400}), Color::hex(0xc9a86a),
              materials ? Surface::Rock : Surface::Plain);
  const MeshKind kinds[] = {MeshKind::Box, MeshKind::Sphere, MeshKind::Capsule, MeshKind::Cylinder,
                            MeshKind::Cone};
  for (int i = 0; i < 299; ++i) {
    const float x = static_cast<float>(i % 15 - 7) * 2.5f;
    const float z = 2.0f + static_cast<float>(i / 15) * 3.0f;
    r.draw_mesh(
        kinds[i % 5],
        Mat4::translation({x, 0.6f, z}) * Mat4::rotation(Quat::from_euler_degrees(0, 17.0f * i, 0)),
        Color::hex(0x3d7fe0 + 0x101010 * (i % 7)),
        materials ? (i % 2 ? Surface::Stone : Surface::Rock) : Surface::Plain);
  }
}

void draw_labels(Renderer& r, const std::vector<TextureId>& items, int frame, int changing) {
  const auto& texts = label_texts();
  for (int i = 0; i < 40; ++i) {
    const Rect rect{20 + 316.0f * (i % 4), 20 + 66.0f * (i / 4), 300, 56};
    r.draw_rect(rect, Color::hex(0x1d2433, 0.85f), 10);
    std::string text = texts[i % texts.size()];
    if (i < changing) text = "Time " + std::to_string(frame * 7 + i);  // a fresh run every frame
    r.draw_text(text, rect, TextStyle{26, Color{}, HAlign::Center});
  }
  for (int i = 0; i < 8; ++i)
    r.draw_texture(items[static_cast<std::size_t>(i)], {400 + 60.0f * i, 660, 52, 52});
}

void run(benchmark::State& state, bool meshes, bool labels, int changing, bool materials = false) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const int pct = static_cast<int>(state.range(2));
  Stage& st = stage(width, height);
  if (!st.renderer || !st.renderer->ok()) {
    state.SkipWithError(("no display: " + st.error).c_str());
    return;
  }
  FrameLook look;
  look.fog_start = 20;
  look.fog_end = 80;
  const int w = std::max(1, width * pct / 100), h = std::max(1, height * pct / 100);
  int frame = 0;
  const double cpu0 = process_cpu_seconds();
  for (auto _ : state) {
    st.renderer->begin_frame(w, h, look);
    st.renderer->set_follow_camera({0, 0, 0}, {0, 0, 1});
    if (meshes) draw_meshes(*st.renderer, materials);
    if (labels) draw_labels(*st.renderer, st.items, frame, changing);
    st.renderer->end_frame();
    glFinish();  // count the frame only once the (software) GPU has drawn it
    ++frame;
  }
  const double cpu = process_cpu_seconds() - cpu0;
  state.counters["cpu_ms"] =
      cpu * 1e3 / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["mesh_draws"] = st.renderer->stats().mesh_draws;
  state.counters["ui_draw_calls"] = st.renderer->stats().ui_draw_calls;
}

void BM_Frame300MeshesAnd40Labels(benchmark::State& s) {
  run(s, true, true, 0);
}
void BM_Frame300MeshesAnd40Labels5Changing(benchmark::State& s) {
  run(s, true, true, 5);
}
void BM_Frame300MeshesOnly(benchmark::State& s) {
  run(s, true, false, 0);
}
void BM_Frame40LabelsOnly(benchmark::State& s) {
  run(s, false, true, 0);
}
void BM_Frame300MaterialMeshesAnd40Labels(benchmark::State& s) {
  run(s, true, true, 0, true);
}

void sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"width", "height", "viewport_pct"})
      ->Args({1280, 720, 100})
      ->Args({2400, 1080, 100})
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}
// The same frames drawn into a tenth of the width and height: what is left is everything
// but filling the pixels.
void sizes_and_tiny(benchmark::internal::Benchmark* b) {
  sizes(b);
  b->Args({2400, 1080, 10});
}

BENCHMARK(BM_Frame300MeshesAnd40Labels)->Apply(sizes_and_tiny);
BENCHMARK(BM_Frame300MeshesAnd40Labels5Changing)->Apply(sizes);
BENCHMARK(BM_Frame300MeshesOnly)->Apply(sizes);
BENCHMARK(BM_Frame40LabelsOnly)->Apply(sizes);
BENCHMARK(BM_Frame300MaterialMeshesAnd40Labels)->Apply(sizes_and_tiny);

}  // namespace

BENCHMARK_MAIN();
