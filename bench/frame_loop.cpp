// One frame of the engine's loop with 1,000 objects whose components update and 100
// running timed sequences (a busy map scene without physics).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/sequence.h"

namespace {

// Builds a scene from JSON text in which each object carries one component that turns it, then
// times whole engine frames at a fixed 1/60 s step. Before timing starts, some of the components
// also start a coroutine that the engine resumes between waits. The type name in the JSON must
// match the registered one.
class Spinner : public platform::Component {
 public:
  float angle = 0;
  void update() override {
    angle += 90.0f * platform::engine().delta_time();
    game_object().transform.local_rotation = platform::Quat::from_axis_angle({0, 1, 0}, angle);
  }
  platform::Sequence co_blink() {
    // Never returns, so a started sequence stays alive for the whole run instead of finishing and
    // lightening later frames.
    for (;;) {
      game_object().tag = "a";
      co_await platform::wait_seconds(0.05);
      game_object().tag = "b";
      co_await platform::next_frame();
    }
  }
};

TARVOSH_COMPONENT(Spinner, "BenchSpinner") {}

void BM_FrameWith1000ObjectsAnd100Sequences(benchmark::State& state) {
  platform::log::set_echo(false);
  platform::Engine engine;
  std::string json = R"({"objects": [)";
  for (int i = 0; i < 1000; ++i) {
    if (i) json += ',';
    json +=
        R"({"name": "o)" + std::to_string(i) + R"(", "components": [{"type": "BenchSpinner"}]})";
  }
  json += "]}";
  engine.load_scene_from_json("GameIIScene", json);
  int started = 0;
  for (auto& c : engine.scene()->components()) {
    if (started++ >= 100) break;
    // The cast is unchecked and holds because the JSON gives every object this one component type.
    auto* s = static_cast<Spinner*>(c);
    s->start_sequence(s->co_blink());
  }
  for (auto _ : state) {
    engine.frame(1.0 / 60.0);
  }
  state.counters["sequences"] = static_cast<double>(engine.sequences().count());
}
BENCHMARK(BM_FrameWith1000ObjectsAnd100Sequences)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
