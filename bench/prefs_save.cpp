// The game thread's time per saved setting: one set_int on a real preference file (in a
// folder beside this program, on the disk the build is on, not a memory file system), as
// the game makes it when a diamond is earned or paid. Each case reports the median, the
// 99th percentile and the longest call in microseconds. "spaced" leaves one 60 fps frame
// between saves, as play does; "back to back" saves as fast as the caller can.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/prefs.h"

namespace {

namespace fs = std::filesystem;

fs::path bench_folder() {
  std::error_code ec;
  fs::path here = fs::canonical("/proc/self/exe", ec).parent_path();
  if (ec) here = fs::current_path();
  fs::path dir = here / "bench_prefs_files";
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
  return dir;
}

void BM_SaveSetting(benchmark::State& state) {
  platform::log::set_echo(false);
  const auto spacing = std::chrono::microseconds(state.range(0));
  const fs::path dir = bench_folder();
  std::vector<double> micros;
  micros.reserve(4096);
  {
    platform::Prefs prefs(dir / "prefs.sqlite3");
    if (!prefs.saves()) state.SkipWithError("the store cannot save in the bench folder");
    int diamonds = 0;
    for (auto _ : state) {
      const auto t0 = std::chrono::steady_clock::now();
      prefs.set_int("diamond_count", ++diamonds);
      const auto t1 = std::chrono::steady_clock::now();
      micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
      if (spacing.count() > 0) {
        state.PauseTiming();
        std::this_thread::sleep_for(spacing);
        state.ResumeTiming();
      }
    }
    if (prefs.get_int("diamond_count") != diamonds) state.SkipWithError("a save was not read back");
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  const auto at = [&](double q) {
    return micros[std::min(micros.size() - 1, static_cast<std::size_t>(q * micros.size()))];
  };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = micros.back();
}
BENCHMARK(BM_SaveSetting)
    ->ArgName("spaced_us")
    ->Arg(16667)
    ->Arg(0)
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
