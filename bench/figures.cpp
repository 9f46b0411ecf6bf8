// The figure files on the CPU: reading the hero's .glb (once per file and window, the first
// time a hero comes into view), and posing a figure for one frame (once per figure drawn: the
// clip's keys into skinning matrices). The GPU's share is in bench_window_frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/animation/figure_model.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"

namespace {

const std::string& hero_bytes() {
  static const std::string bytes = platform::read_asset("figures/hero.glb").value_or("");
  return bytes;
}

void BM_ReadFigure(benchmark::State& state) {
  platform::log::set_echo(false);
  if (hero_bytes().empty()) {
    state.SkipWithError("assets/figures/hero.glb is missing");
    return;
  }
  for (auto _ : state) {
    platform::FigureLoad load = platform::load_figure(hero_bytes(), "hero.glb");
    benchmark::DoNotOptimize(load.model);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * hero_bytes().size()));
}
BENCHMARK(BM_ReadFigure)->Unit(benchmark::kMillisecond);

void BM_PoseFigure(benchmark::State& state) {
  platform::log::set_echo(false);
  platform::FigureLoad load = platform::load_figure(hero_bytes(), "hero.glb");
  if (!load.model || load.model->clips.empty()) {
    state.SkipWithError("assets/figures/hero.glb does not load");
    return;
  }
  const platform::FigureModel& m = *load.model;
  std::vector<platform::Mat4> skin;
  float t = 0;
  std::size_t clip = 0;
  for (auto _ : state) {
    // Each frame another clip and time, as a crowd of figures would ask.
    clip = (clip + 1) % m.clips.size();
    t += 0.017f;
    const float length = m.clips[clip].length;
    platform::pose_figure(m, static_cast<int>(clip), length > 0 ? std::fmod(t, length) : 0,
                          platform::Mat4::translation({1, 0, 2}), skin);
    benchmark::DoNotOptimize(skin.data());
  }
  state.counters["joints"] = static_cast<double>(m.joints.size());
}
BENCHMARK(BM_PoseFigure);

}  // namespace

BENCHMARK_MAIN();
