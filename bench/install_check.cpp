// The start-up install check (every file the six scenes and their templates name exists
// and parses) against what it guards: loading the first scene. Cold: the template cache
// is emptied before each check, as at a real start.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/core/install_check.h"
#include "platform/core/log.h"
#include "platform/core/scene_loader.h"

namespace {

void BM_StartCheck(benchmark::State& state) {
  platform::log::set_echo(false);
  for (auto _ : state) {
    platform::clear_template_cache();
    platform::InstallFiles files = platform::check_install_files(platform::scene_list());
    if (!files.problems.empty()) state.SkipWithError(files.problems.front().c_str());
    benchmark::DoNotOptimize(files);
  }
}
BENCHMARK(BM_StartCheck)->Unit(benchmark::kMillisecond);

void BM_FirstSceneLoad(benchmark::State& state) {
  platform::log::set_echo(false);
  for (auto _ : state) {
    platform::Engine engine;
    if (!engine.load_scene_now(platform::scene_list().front())) {
      state.SkipWithError("the first scene did not load");
    }
  }
}
BENCHMARK(BM_FirstSceneLoad)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
