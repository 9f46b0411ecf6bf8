// How the on-foot frame scales with the crowd: the cave with N soldiers chasing the hero
// (a path every frame), 2 allies and 6 civilians, over 1,000 frames once the soldiers have
// closed in, at 30, 100, 300, 1,000, 3,000 and 10,000 soldiers (the two largest over fewer
// frames). The aim is a cost per soldier that stays flat: at 3,000 and at 10,000 within 1.2
// times that at 30. Both wall and thread CPU time per soldier are given; on a loaded machine
// the CPU time is the steadier of the two.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>

#include "onfoot/Ally.h"
#include "onfoot/CivilianBehaviour.h"
#include "onfoot/OnFootLevelManager.h"
#include "onfoot/Soldier.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/physics.h"
#include "state/GameManager.h"

namespace {

using state::GameManager;

// CPU time of this thread in microseconds: what the frame costs whatever else the machine runs.
double thread_cpu_us() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

// The hero's loop through the middle of the cave; the soldiers keep re-planning after him.
platform::Vec3 hero_at(double t) {
  return {static_cast<float>(12 * std::cos(t * 0.4)), 0,
          static_cast<float>(-14 + 8 * std::sin(t * 0.4))};
}

void BM_CaveCrowdFrame(benchmark::State& state) {
  const int soldiers = static_cast<int>(state.range(0));
  platform::log::set_echo(false);
  platform::random().seed(7);
  GameManager::reset();
  GameManager::general_mission_number = 1;
  GameManager::Life_Count = 3;
  GameManager::Player_Health = 100.0f;

  platform::Engine engine;
  if (!engine.load_scene_now("GameIIScene")) {
    state.SkipWithError("the cave scene did not load");
    return;
  }
  platform::Scene& scene = *engine.scene();
  auto* hero = scene.find("Tarvosh");
  auto* manager = scene.find("StartPoint")->get_component<onfoot::OnFootLevelManager>();
  if (hero == nullptr || manager == nullptr) {
    state.SkipWithError("the cave has no hero or no level manager");
    return;
  }
  for (int i = 0; i < 330; ++i) engine.frame(1.0 / 60.0);  // play starts 5 s after the load

  const int points = static_cast<int>(manager->Ai_Patrol.size());
  for (int i = 0; i < soldiers; ++i) manager->instantiate_soldier_at(i % points);
  for (int i = 0; i < 2; ++i) {
    engine.instantiate("GenieAlly", hero->position() + platform::Vec3{1.5f * i, 0, 2},
                       platform::Quat{});
  }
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
  // Nobody dies: the frame measured is the chase and the contact fights.
  scene.for_each([](platform::GameObject& o) {
    if (auto* s = o.get_component<onfoot::SoldierBehaviour>()) s->enemy_health = 1e9f;
    if (auto* a = o.get_component<onfoot::Ally>()) a->Ally_Health = 1e9f;
  });

  // 10 s of chase first, so the measured frames are the crowd packed around the hero.
  double t = 0;
  for (int i = 0; i < 600; ++i) {
    t += 1.0 / 60.0;
    GameManager::Player_Health = 100.0f;
    hero->set_position(hero_at(t));
    engine.frame(1.0 / 60.0);
  }
  const auto began = std::chrono::steady_clock::now();
  const double cpu_began = thread_cpu_us();
  for (auto _ : state) {
    t += 1.0 / 60.0;
    GameManager::Player_Health = 100.0f;
    hero->set_position(hero_at(t));
    engine.frame(1.0 / 60.0);
  }
  const double frames = static_cast<double>(state.iterations());
  const double us_per_frame =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - began).count() /
      frames;
  const double cpu_us_per_frame = (thread_cpu_us() - cpu_began) / frames;
  const auto enemies = scene.find_all_with_tag("Enemy");
  double gap = 0;
  int near = 0, walking = 0, waiting = 0;
  for (auto* s : enemies) {
    const double d = (s->position() - hero->position()).length();
    gap += d;
    if (d < 5.0) ++near;
    if (auto* agent = s->get_component<platform::NavMeshAgent>()) {
      if (agent->velocity().length() > 0.5f) ++walking;
      if (agent->path_pending()) ++waiting;
    }
  }
  // What the crowd was doing at the end, since the cost per soldier depends on it: how many
  // walk, how many wait for a path, and how many contact events the last step had.
  state.counters["walking"] = walking;
  state.counters["path_pending"] = waiting;
  if (const platform::PhysicsWorld* world = platform::current_physics_world())
    state.counters["contacts"] = static_cast<double>(world->events().size());
  state.counters["soldiers"] = static_cast<double>(enemies.size());
  state.counters["mean_gap_m"] = enemies.empty() ? 0 : gap / static_cast<double>(enemies.size());
  state.counters["within_5m"] = near;
  // Wall and CPU time per soldier and frame, in microseconds.
  state.counters["us_per_soldier"] = us_per_frame / soldiers;
  state.counters["cpu_us_per_soldier"] = cpu_us_per_frame / soldiers;
}
BENCHMARK(BM_CaveCrowdFrame)
    ->Arg(30)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->ArgNames({"soldiers"})
    ->Iterations(1000)
    ->Unit(benchmark::kMillisecond);
// The largest crowd over fewer frames, so that a run stays within a few minutes.
BENCHMARK(BM_CaveCrowdFrame)
    ->Arg(3000)
    ->ArgNames({"soldiers"})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaveCrowdFrame)
    ->Arg(10000)
    ->ArgNames({"soldiers"})
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
