// Frame time of a cave mission in the window at 1280x720 and 2400x1080 (a 20:9 phone): the
// game's frame (logic, physics, navigation, animation) plus the scene view and the UI drawn
// through the renderer, as the front end plays it. Under xvfb-run this measures Mesa's
// software renderer; aim 60 fps or better. A case with viewport_pct below 100 draws the same
// frame into a smaller part of its window: the difference from the full frame is what
// filling the pixels costs. cpu_ms is the whole process's CPU time per frame, the software
// renderer's threads included. view_scale 0 lets the 3D view's resolution follow the frame
// times as the window does (scale_pct: the median scale it settled at, scale_min_pct its
// lowest); 50 to 100 fixes it. busy_pct 50: other processes keep half the machine's cores
// busy meanwhile (one spinning process a core, started and stopped by the case), as a phone's
// other apps would. BM_CaveMissionSceneOnly draws the frame without the UI pass: the gap to
// BM_CaveMissionDrawOnly is what the UI costs; ui_ms is the part of it on the game's thread
// (laying out and queueing the widgets), ui_draws the draws the UI took in the last frame;
// DrawOnlyRunTextures gives every text run a texture of its own, as before the text atlas.
// Without a display every benchmark is skipped. Leans on the real cave scene.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "onfoot/OnFootLevelManager.h"
#include "onfoot/Soldier.h"
#include "platform/animation/figure_library.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/render/renderer.h"
#include "platform/render/scene_view.h"
#include "platform/render/ui_view.h"
#include "platform/render/view_scale.h"
#include "platform/render/window.h"
#include "platform/services/ads_sdk.h"
#include "platform/services/prefs.h"
#include "state/GameManager.h"

namespace {

namespace render = platform::render;
using state::GameManager;

struct Stage {
  std::unique_ptr<render::Window> window;
  std::unique_ptr<render::Renderer> renderer;
  std::string error;
};

// One window at a time, of the size the case asks for (opened again when that changes).
// `atlas` false: a text atlas too small for nearly any run, so that runs get a texture each
// and the UI a draw per run, as before the atlas (to compare).
Stage& stage(int width, int height, bool atlas) {
  static Stage s;
  static int open_w = 0, open_h = 0;
  static bool open_atlas = true;
  if (open_w == width && open_h == height) {
    if (s.window && open_atlas != atlas) {
      s.renderer.reset();
      render::RendererDef def;
      if (!atlas) def.text_atlas_side = 64;
      s.renderer = std::make_unique<render::Renderer>(*s.window, def);
      open_atlas = atlas;
    }
    return s;
  }
  open_atlas = atlas;
  // The same allocator settings as the front end (see app/front_end.cpp for why).
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  s.renderer.reset();
  s.window.reset();
  open_w = width, open_h = height;
  // A virtual display on a busy machine now and then refuses a connection: ask again.
  bool available = render::display_available(&s.error);
  for (int attempt = 1; !available && attempt < 5; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    available = render::display_available(&s.error);
  }
  if (!available) return s;
  render::WindowDef def;
  def.width = width;
  def.height = height;
  def.resizable = false;
  def.vsync = false;  // measure the frame, not the display's refresh
  s.window = render::Window::open(def);
  if (!s.window) {
    s.error = "cannot open a window";
    return s;
  }
  render::RendererDef text;
  if (!atlas) text.text_atlas_side = 64;
  s.renderer = std::make_unique<render::Renderer>(*s.window, text);
  return s;
}

// Processes that each keep a core busy until the case ends (or the bench dies).
class BusyCores {
 public:
  explicit BusyCores(int count) {
    for (int i = 0; i < count; ++i) {
      const pid_t pid = fork();
      if (pid < 0) break;
      if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        volatile unsigned spin = 0;
        for (;;) spin = spin + 1;
      }
      pids_.push_back(pid);
    }
  }
  ~BusyCores() {
    for (const pid_t pid : pids_) kill(pid, SIGKILL);
    for (const pid_t pid : pids_) waitpid(pid, nullptr, 0);
  }
  BusyCores(const BusyCores&) = delete;
  BusyCores& operator=(const BusyCores&) = delete;

 private:
  std::vector<pid_t> pids_;
};

double process_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A cave mission a few seconds in: its soldiers chasing the hero, who runs a loop through
// the middle of the cave; nobody dies, so every frame is the same kind of frame.
enum class Part { GameAndDrawing, Drawing, SceneOnly };

void run(benchmark::State& state, Part part) {
  const bool step_game = part == Part::GameAndDrawing;
  const int soldiers = static_cast<int>(state.range(0));
  const int pct = static_cast<int>(state.range(3));
  Stage& st = stage(static_cast<int>(state.range(1)), static_cast<int>(state.range(2)),
                    state.range(6) != 0);
  if (!st.renderer || !st.renderer->ok()) {
    state.SkipWithError(("no display: " + st.error).c_str());
    return;
  }
  platform::log::set_echo(false);
  platform::random().seed(7);
  platform::Prefs prefs(":memory:");
  platform::install_prefs(&prefs);
  GameManager::reset();
  GameManager::general_mission_number = 1;
  platform::ad_network::set_fill(true);  // the banner shows, as in the window
  {
    platform::Engine engine;
    if (!engine.load_scene_now("GameIIScene")) {
      state.SkipWithError("the cave scene did not load");
      platform::install_prefs(nullptr);
      return;
    }
    platform::Scene& scene = *engine.scene();
    platform::GameObject* hero = scene.find("Tarvosh");
    auto* manager = scene.find("StartPoint")->get_component<onfoot::OnFootLevelManager>();
    for (int i = 0; i < 330; ++i) engine.frame(1.0 / 60.0);  // play starts 5 s after the load
    const int points = static_cast<int>(manager->Ai_Patrol.size());
    for (int i = 0; i < soldiers; ++i) manager->instantiate_soldier_at(i % points);
    engine.frame(1.0 / 60.0);
    scene.for_each([](platform::GameObject& o) {
      if (auto* s = o.get_component<onfoot::SoldierBehaviour>()) s->enemy_health = 1e9f;
    });

    platform::FigureLibrary figures;  // as the window draws them
    render::SceneView view;
    view.set_figures(&figures);
    render::UiView ui;
    render::Renderer& r = *st.renderer;
    const render::Size full = st.window->drawable_size();
    const render::Size size{std::max(1, full.width * pct / 100),
                            std::max(1, full.height * pct / 100)};
    // view_scale 0: the 3D view's resolution chosen from the frame times, as the window
    // does; otherwise fixed at that percentage.
    const int fixed_scale = static_cast<int>(state.range(4));
    render::ViewScaler scaler;
    r.set_view_scale(fixed_scale > 0 ? static_cast<float>(fixed_scale) / 100.0f : 1.0f);
    r.set_wait_for_drawing(true);
    std::vector<float> scales;
    scales.reserve(static_cast<std::size_t>(state.max_iterations));
    const auto steady_now = [] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
          .count();
    };
    const auto busy_pct = static_cast<unsigned>(state.range(5));
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    BusyCores busy(static_cast<int>(cores * busy_pct / 100));
    double t = 0;
    double ui_seconds = 0;
    const double cpu0 = process_cpu_seconds();
    for (auto _ : state) {
      const double began = steady_now();
      t += 1.0 / 60.0;
      if (step_game) {
        GameManager::Player_Health = 100.0f;
        hero->set_position({static_cast<float>(12 * std::cos(t * 0.4)), 0,
                            static_cast<float>(-14 + 8 * std::sin(t * 0.4))});
        engine.frame(1.0 / 60.0);
      }
      render::UiView::place_banner(r, size.height);
      view.draw(r, scene, size.width, size.height, 1.0f / 60.0f);
      if (part != Part::SceneOnly) {
        const double ui_began = steady_now();
        ui.draw(r, scene, size.width, size.height, t);
        ui_seconds += steady_now() - ui_began;
      }
      scales.push_back(r.view_scale());
      r.end_frame();  // waits for the (software) GPU to draw the frame before presenting it
      if (fixed_scale == 0) {
        scaler.frame_took(r.frame_drawn_at() - began);
        r.set_view_scale(scaler.scale());
      }
    }
    const double cpu = process_cpu_seconds() - cpu0;
    state.counters["cpu_ms"] =
        cpu * 1e3 / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["ui_ms"] =
        ui_seconds * 1e3 / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // The scale over the second half of the frames, once it has settled: its median and
    // its lowest.
    if (!scales.empty()) {
      std::vector<float> settled(scales.begin() + static_cast<std::ptrdiff_t>(scales.size() / 2),
                                 scales.end());
      std::sort(settled.begin(), settled.end());
      state.counters["scale_pct"] = 100.0 * settled[settled.size() / 2];
      state.counters["scale_min_pct"] = 100.0 * settled.front();
    }
    r.set_view_scale(1.0f);
    r.set_wait_for_drawing(false);
    state.counters["ui_draws"] = r.stats().ui_draw_calls;
    state.counters["meshes"] = view.stats().meshes;
    state.counters["culled"] = view.stats().culled;
    state.counters["soldiers"] = static_cast<double>(scene.find_all_with_tag("Enemy").size());
  }
  platform::ad_network::reset();
  platform::install_prefs(nullptr);
}

void BM_CaveMissionWindowFrame(benchmark::State& s) {
  run(s, Part::GameAndDrawing);
}
void BM_CaveMissionDrawOnly(benchmark::State& s) {
  run(s, Part::Drawing);
}
void BM_CaveMissionSceneOnly(benchmark::State& s) {
  run(s, Part::SceneOnly);
}

BENCHMARK(BM_CaveMissionWindowFrame)
    ->ArgNames({"soldiers", "width", "height", "viewport_pct", "view_scale", "busy_pct", "atlas"})
    ->Args({6, 1280, 720, 100, 100, 0, 1})
    ->Args({20, 1280, 720, 100, 100, 0, 1})
    ->Args({6, 2400, 1080, 100, 100, 0, 1})
    ->Args({20, 2400, 1080, 100, 100, 0, 1})
    ->Args({6, 2400, 1080, 10, 100, 0, 1})
    ->Args({6, 2400, 1080, 100, 0, 0, 1})
    ->Args({20, 2400, 1080, 100, 0, 0, 1})
    ->Args({6, 2400, 1080, 100, 50, 0, 1})
    ->Args({6, 2400, 1080, 100, 0, 50, 1})
    ->Args({20, 2400, 1080, 100, 0, 50, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(600);
BENCHMARK(BM_CaveMissionDrawOnly)
    ->ArgNames({"soldiers", "width", "height", "viewport_pct", "view_scale", "busy_pct", "atlas"})
    ->Args({6, 1280, 720, 100, 100, 0, 1})
    ->Args({6, 2400, 1080, 100, 100, 0, 1})
    ->Args({6, 2400, 1080, 10, 100, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(600);
BENCHMARK(BM_CaveMissionDrawOnly)
    ->Name("BM_CaveMissionDrawOnlyRunTextures")
    ->ArgNames({"soldiers", "width", "height", "viewport_pct", "view_scale", "busy_pct", "atlas"})
    ->Args({6, 2400, 1080, 100, 100, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(600);
BENCHMARK(BM_CaveMissionSceneOnly)
    ->ArgNames({"soldiers", "width", "height", "viewport_pct", "view_scale", "busy_pct", "atlas"})
    ->Args({6, 2400, 1080, 100, 100, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
