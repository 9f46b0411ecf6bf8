// The player bot headless: missions per second of wall-clock time, from the main menu
// through the missions it can start (aim: the 100 missions in under 60 s). Each run starts
// from an empty store with the same seed, so every run plays the same games.
#include <benchmark/benchmark.h>

#include <sstream>

#include "harness/bot.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/services/ads_sdk.h"
#include "platform/services/prefs.h"
#include "state/GameManager.h"

namespace {

void BM_AutoplayMissions(benchmark::State& state) {
  platform::log::set_echo(false);
  const int last = static_cast<int>(state.range(0));
  long missions = 0, won = 0;
  double game_seconds = 0;
  for (auto _ : state) {
    platform::Prefs prefs(":memory:");
    platform::install_prefs(&prefs);
    platform::random().seed(7);
    platform::ad_network::reset();
    state::GameManager::reset();
    {
      platform::Engine engine;
      engine.load_scene_now("MainMenu");
      std::ostringstream out;
      harness::Bot bot(engine, 60, out);
      bot.run(1, last);
      missions += bot.result().won + bot.result().lost + bot.result().stalled;
      won += bot.result().won;
      game_seconds += bot.result().game_seconds;
    }
    platform::install_prefs(nullptr);
  }
  state.counters["missions_played"] =
      benchmark::Counter(static_cast<double>(missions), benchmark::Counter::kIsRate);
  state.counters["won"] = static_cast<double>(won) / static_cast<double>(state.iterations());
  state.counters["game_s_per_wall_s"] =
      benchmark::Counter(game_seconds, benchmark::Counter::kIsRate);
}
// The first four (one of each map), and the whole game once (a run takes seconds). Timed on
// the wall clock, so the rates are per second a player would wait, not per CPU second of
// this thread (which leaves out the time the process was not running it).
BENCHMARK(BM_AutoplayMissions)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoplayMissions)
    ->Arg(100)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
