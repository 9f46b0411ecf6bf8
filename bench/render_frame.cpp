// Frame time of the drawing layer at 1280x720: ~300 lit, fogged meshes plus 40 text labels
// in several scripts, and the two halves on their own. Needs a display (under xvfb-run it
// measures Mesa's software renderer); without one every benchmark is skipped.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/render/icons.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"

namespace {

using namespace platform::render;
using platform::Mat4;
using platform::Quat;

// Times drawing through one window and renderer that are opened on first use and then shared by
// all the benchmarks here. Each benchmark calls run() with its choice of meshes, labels and
// changing texts, and run() draws complete frames from begin_frame to glFinish. If opening fails,
// the stage keeps the reason and a null renderer, which run() turns into a skip. Members are
// destroyed in reverse order, so the icons and renderer go before the window they depend on.
struct Stage {
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<ItemIcons> icons;
  std::string error;
};

Stage& stage() {
  // The lambda runs once, on the first call. An early return leaves the renderer null for the rest
  // of the process, as opening is not tried again.
  static Stage s = [] {
    Stage st;
    if (!display_available(&st.error)) return st;
    WindowDef def;
    def.vsync = false;  // measure the frame, not the display's refresh
    st.window = Window::open(def);
    if (!st.window) {
      st.error = "cannot open a window";
      return st;
    }
    st.renderer = std::make_unique<Renderer>(*st.window);
    st.icons = std::make_unique<ItemIcons>(*st.renderer);
    return st;
  }();
  return s;
}

const std::vector<std::string>& label_texts() {
  static const std::vector<std::string> texts = {
      "Game Over", "ﺔﺒﻌﻠﻟﺍ ﺖﻬﺘﻧﺍ",  "खेल खत्म",          "ゲームオーバー", "게임 오버",
      "游戏结束",  "Игра окончена", "ﺎﯿﮔ ﻮﮨ ﻢﺘﺧ ﻞﯿﮭﮐ", "Diamonds: 120",  "Level 37"};
  return texts;
}

void draw_meshes(Renderer& r) {
  r.draw_mesh(MeshKind::Plane, Mat4::scaling({400, 1, 400}), Color::hex(0xc9a86a));
  const MeshKind kinds[] = {MeshKind::Box, MeshKind::Sphere, MeshKind::Capsule, MeshKind::Cylinder,
                            MeshKind::Cone};
  // With the ground plane this makes 300 draws. Columns run from x = -17.5 to 17.5 and rows from z
  // = 2 to 59, so i = 298 lands at x = 15, z = 59, well inside the fog range that run() sets.
  for (int i = 0; i < 299; ++i) {
    const float x = static_cast<float>(i % 15 - 7) * 2.5f;
    const float z = 2.0f + static_cast<float>(i / 15) * 3.0f;
    r.draw_mesh(
        kinds[i % 5],
        Mat4::translation({x, 0.6f, z}) * Mat4::rotation(Quat::from_euler_degrees(0, 17.0f * i, 0)),
        Color::hex(0x3d7fe0 + 0x101010 * (i % 7)));
  }
}

void draw_labels(Renderer& r, int frame, int changing) {
  const auto& texts = label_texts();
  for (int i = 0; i < 40; ++i) {
    // Four columns by ten rows: the last label, i = 39, starts at (968, 614) and ends at (1268,
    // 670), within the 1280x720 frame.
    const Rect rect{20 + 316.0f * (i % 4), 20 + 66.0f * (i / 4), 300, 56};
    r.draw_rect(rect, Color::hex(0x1d2433, 0.85f), 10);
    std::string text = texts[i % texts.size()];
    // Stepping by 7 keeps the numbers from recurring while fewer than 8 labels change: with 5,
    // frame 0 shows 0 to 4 and frame 1 shows 7 to 11.
    if (i < changing) text = "Time " + std::to_string(frame * 7 + i);  // a fresh run every frame
    r.draw_text(text, rect, TextStyle{26, Color{}, HAlign::Center});
  }
  for (int i = 0; i < 8; ++i)
    r.draw_texture(stage().icons->item_icon(i * 3), {400 + 60.0f * i, 660, 52, 52});
}

void run(benchmark::State& state, bool meshes, bool labels, int changing) {
  Stage& st = stage();
  if (!st.renderer || !st.renderer->ok()) {
    state.SkipWithError(("no display: " + st.error).c_str());
    return;
  }
  FrameLook look;
  look.fog_start = 20;
  look.fog_end = 80;
  int frame = 0;
  for (auto _ : state) {
    st.renderer->begin_frame(1280, 720, look);
    st.renderer->set_follow_camera({0, 0, 0}, {0, 0, 1});
    if (meshes) draw_meshes(*st.renderer);
    if (labels) draw_labels(*st.renderer, frame, changing);
    st.renderer->end_frame();
    glFinish();  // count the frame only once the (software) GPU has drawn it
    ++frame;
  }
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

// Real time is used because drawing work may run outside this thread, where its CPU time would
// miss it; the fps rate follows the same clock.
BENCHMARK(BM_Frame300MeshesAnd40Labels)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Frame300MeshesAnd40Labels5Changing)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Frame300MeshesOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Frame40LabelsOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
