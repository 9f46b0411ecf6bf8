// A city mission in flight: one frame of game logic and physics while the carpet flies the
// designers' line through the course at slider step 4, with its items placed and the
// obstacles, houses and gate all in the physics world (aim: under 0.3 ms), and the time from
// asking for the city scene to the end of its first frame (aim: under 100 ms). Leans on the
// real city scene and the carpet template.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "carpet/CarpetBehaviour.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene_loader.h"
#include "platform/ui/ui.h"
#include "state/GameManager.h"

namespace {

using state::GameManager;

void start_carpet_game(int mission) {
  platform::log::set_echo(false);
  platform::random().seed(7);
  GameManager::reset();
  GameManager::general_mission_number = mission;
  GameManager::Life_Count = 3;
  GameManager::Player_Health = 100.0f;
}

// Where the flight line is at depth z (x and y between its corners).
platform::Vec3 on_line(const std::vector<platform::Vec3>& line, float z) {
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const platform::Vec3 a = line[i], b = line[i + 1];
    if (z >= a.z && z <= b.z) {
      const float t = b.z > a.z ? (z - a.z) / (b.z - a.z) : 0.0f;
      return a + (b - a) * t;
    }
  }
  return line.front();
}

void BM_CityMissionFrame(benchmark::State& state) {
  start_carpet_game(23);  // the most items a mission places
  platform::Engine engine;
  if (!engine.load_scene_now("GameIIScene3")) {
    state.SkipWithError("the city scene did not load");
    return;
  }
  platform::Scene& scene = *engine.scene();
  platform::GameObject* carpet = scene.find("Player");
  platform::GameObject* line_root = scene.find("FlightLine");
  if (carpet == nullptr || line_root == nullptr) {
    state.SkipWithError("the city has no carpet or no flight line");
    return;
  }
  std::vector<platform::Vec3> line;
  for (auto* p : line_root->children()) line.push_back(p->position());
  // The flight starts 2.5 s after the load.
  for (int i = 0; i < 160; ++i) engine.frame(1.0 / 60.0);
  scene.find("sliderUI")->get_component<platform::Slider>()->set_value(4);
  auto* flight = carpet->get_component<carpet::CarpetBehaviour>();
  engine.input().set_stick(0, 0);  // the pilot's thumb on the stick: steering runs too
  // The carpet picks up what it flies through, but the mission must not end mid-run.
  GameManager::inventory_wanted_in_this_mission = 1000;

  int laps = 0;
  for (auto _ : state) {
    // The forward step carries the carpet on; the pilot keeps it on the line, and turns back
    // to the start before the gate so the mission never ends.
    float z = carpet->position().z;
    if (z > 350.0f) {
      z = 1.0f;
      ++laps;
    }
    carpet->set_position(on_line(line, z));
    engine.frame(1.0 / 60.0);
  }
  if (engine.scene() != &scene) {
    state.SkipWithError("the city was left during the run");
    return;
  }
  if (GameManager::Player_is_Dead || !flight->duo_animation) {
    state.SkipWithError("the carpet crashed on the line");
  }
  state.counters["laps"] = laps;
  state.counters["objects"] = static_cast<double>(scene.object_count());
  state.counters["obstacles"] =
      static_cast<double>(scene.find_all_with_tag("CarpetObstacle").size());
}
BENCHMARK(BM_CityMissionFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// From the load request (made in a frame of the loading scene) to the end of the city's first
// frame. With `cold` the template files are read again, as on the first visit of a map.
void BM_CityLoadToFirstFrame(benchmark::State& state) {
  const bool cold = state.range(0) != 0;
  start_carpet_game(3);
  platform::Engine engine;
  engine.load_scene_now("LoadingScene");
  for (auto _ : state) {
    state.PauseTiming();
    GameManager::general_mission_number = 3;
    engine.load_scene_now("LoadingScene");
    if (cold) platform::clear_template_cache();
    state.ResumeTiming();
    engine.load_scene("GameIIScene3");
    engine.frame(1.0 / 60.0);  // the request is carried out at the end of this frame
    engine.frame(1.0 / 60.0);  // the city's first frame
  }
  if (engine.scene()->name() != "GameIIScene3") state.SkipWithError("the city never opened");
}
BENCHMARK(BM_CityLoadToFirstFrame)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"cold"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
