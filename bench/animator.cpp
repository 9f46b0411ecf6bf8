// The animation step of one frame with 1,000 hero animators (the budget is well under
// 0.1 ms), with the parameters changing as a busy map changes them, so that transitions
// fire every frame; and the same through the engine's whole frame for comparison.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {

constexpr int kAnimators = 1000;

struct Rig {
  platform::Engine engine;
  platform::AnimationSystem* system = nullptr;
  std::vector<platform::Animator*> animators;
  int frame = 0;

  Rig() {
    platform::log::set_echo(false);
    system = &platform::install_animation(engine);
    std::string json = R"({"objects": [)";
    for (int i = 0; i < kAnimators; ++i) {
      if (i) json += ',';
      json += R"({"name": "h)" + std::to_string(i) +
              R"(", "components": [{"type": "Animator", "controller": "hero"}]})";
    }
    json += "]}";
    engine.load_scene_from_json("GameIIScene", json);
    for (platform::Component* c : engine.scene()->components()) {
      animators.push_back(static_cast<platform::Animator*>(c));
    }
  }

  // Every animator switches between running and standing once a second, at its own frame.
  void drive() {
    ++frame;
    for (int i = 0; i < kAnimators; ++i) {
      if ((frame + i) % 30 != 0) continue;
      platform::Animator* a = animators[static_cast<std::size_t>(i)];
      const bool run = !a->get_bool("idle_running");
      a->set_bool("idle_running", run);
      a->set_bool("running_idle", !run);
    }
  }
};

void BM_AnimationStep1000Heroes(benchmark::State& state) {
  Rig rig;
  platform::Scene& scene = *rig.engine.scene();
  for (auto _ : state) {
    rig.drive();
    rig.system->frame_step(scene, 1.0f / 60.0f);
  }
  state.counters["stepped"] = static_cast<double>(rig.system->stepped_last_frame());
}
BENCHMARK(BM_AnimationStep1000Heroes)->Unit(benchmark::kMicrosecond);

void BM_EngineFrame1000Heroes(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) {
    rig.drive();
    rig.engine.frame(1.0 / 60.0);
  }
}
BENCHMARK(BM_EngineFrame1000Heroes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
