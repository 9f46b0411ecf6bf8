// A cave mission under load: one frame of game logic, physics and navigation with 30
// soldiers chasing the hero, 2 allies and 6 civilians (aim: under 1 ms), and the time from
// asking for the map scene to the end of its first frame (aim: under 100 ms). Leans on the
// real cave scene and the soldier, ally and civilian templates.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "onfoot/Ally.h"
#include "onfoot/CivilianBehaviour.h"
#include "onfoot/OnFootLevelManager.h"
#include "onfoot/Soldier.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene_loader.h"
#include "state/GameManager.h"

namespace {

using state::GameManager;

void start_cave_game(int mission) {
  platform::log::set_echo(false);
  platform::random().seed(7);
  GameManager::reset();
  GameManager::general_mission_number = mission;
  GameManager::Life_Count = 3;
  GameManager::Player_Health = 100.0f;
}

int count_tagged(const platform::Scene& scene, std::string_view tag) {
  return static_cast<int>(scene.find_all_with_tag(tag).size());
}

void BM_CaveMissionFrame(benchmark::State& state) {
  start_cave_game(1);
  platform::Engine engine;
  if (!engine.load_scene_now("GameIIScene")) {
    state.SkipWithError("the cave scene did not load");
    return;
  }
  platform::Scene& scene = *engine.scene();
  auto* hero = scene.find("Tarvosh");
  auto* manager = scene.find("StartPoint")->get_component<onfoot::OnFootLevelManager>();
  if (hero == nullptr || manager == nullptr) {
    state.SkipWithError("the cave has no hero or no level manager (is the hero template there?)");
    return;
  }
  // Play starts 5 s after the load.
  for (int i = 0; i < 330; ++i) engine.frame(1.0 / 60.0);

  const int points = static_cast<int>(manager->Ai_Patrol.size());
  for (int i = 0; i < 30; ++i) manager->instantiate_soldier_at(i % points);
  for (int i = 0; i < 2; ++i) {
    auto* genie = engine.instantiate("GenieAlly", hero->position() + platform::Vec3{1.5f * i, 0, 2},
                                     platform::Quat{});
    if (genie != nullptr) genie->name = "genie";
  }
  // The cave has three civilians of its own; three more walk the same loops.
  std::vector<platform::GameObject*> civilians;
  scene.for_each([&](platform::GameObject& o) {
    if (o.get_component<onfoot::CivilianBehaviour>() != nullptr) civilians.push_back(&o);
  });
  const std::size_t own = civilians.size();
  for (std::size_t i = 0; own > 0 && civilians.size() < 6; ++i) {
    auto* model = civilians[i % own]->get_component<onfoot::CivilianBehaviour>();
    auto* extra = engine.instantiate("Civilian", model->points.front()->position(), {});
    if (extra == nullptr) break;
    extra->get_component<onfoot::CivilianBehaviour>()->points = model->points;
    civilians.push_back(extra);
  }
  engine.frame(1.0 / 60.0);
  // Nobody dies during the run: the frame measured is the chase and the contact fights.
  scene.for_each([](platform::GameObject& o) {
    if (auto* s = o.get_component<onfoot::SoldierBehaviour>()) s->enemy_health = 1e9f;
    if (auto* a = o.get_component<onfoot::Ally>()) a->Ally_Health = 1e9f;
  });

  // The hero runs a circle through the middle of the cave so the chase keeps re-planning.
  double t = 0;
  for (auto _ : state) {
    t += 1.0 / 60.0;
    GameManager::Player_Health = 100.0f;
    hero->set_position({static_cast<float>(12 * std::cos(t * 0.4)), 0,
                        static_cast<float>(-14 + 8 * std::sin(t * 0.4))});
    engine.frame(1.0 / 60.0);
  }
  // How close the chase keeps up: the soldiers' mean distance to the hero at the end.
  double gap = 0;
  const auto soldiers = scene.find_all_with_tag("Enemy");
  for (auto* s : soldiers) gap += (s->position() - hero->position()).length();
  state.counters["mean_gap_m"] = soldiers.empty() ? 0 : gap / static_cast<double>(soldiers.size());
  state.counters["soldiers"] = count_tagged(scene, "Enemy");
  state.counters["allies"] = count_tagged(scene, "Ally");
  state.counters["civilians"] = static_cast<double>(civilians.size());
  state.counters["objects"] = static_cast<double>(scene.object_count());
}
// A fixed run (50 s of game time) keeps every soldier inside its 300 s lifetime.
BENCHMARK(BM_CaveMissionFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// From the load request (made in a frame of the loading scene) to the end of the map's first
// frame. With `cold` the template files are read again, as on the first visit of a map.
void BM_CaveLoadToFirstFrame(benchmark::State& state) {
  const bool cold = state.range(0) != 0;
  start_cave_game(1);
  platform::Engine engine;
  engine.load_scene_now("LoadingScene");
  for (auto _ : state) {
    state.PauseTiming();
    GameManager::general_mission_number = 1;
    engine.load_scene_now("LoadingScene");
    if (cold) platform::clear_template_cache();
    state.ResumeTiming();
    engine.load_scene("GameIIScene");
    engine.frame(1.0 / 60.0);  // the request is carried out at the end of this frame
    engine.frame(1.0 / 60.0);  // the map's first frame
  }
  if (engine.scene()->name() != "GameIIScene") state.SkipWithError("the cave never opened");
}
BENCHMARK(BM_CaveLoadToFirstFrame)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"cold"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
