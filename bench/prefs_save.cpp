// The game thread's time per saved setting: one set_int on a real preference file (in a
// folder beside this program, on the disk the build is on, not a memory file system), as
// the game makes it when a diamond is earned or paid. Each case reports the median, the
// 99th percentile and the longest call in microseconds. "spaced" leaves one 60 fps frame
// between saves, as play does; "back to back" saves as fast as the caller can; with
// "disk_writer" another process writes to the same disk meanwhile.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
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

// Another process keeping the disk busy: it writes and syncs 4 MB at a time beside the
// store until it is stopped, as an app installing or copying files would.
class DiskWriter {
 public:
  explicit DiskWriter(const fs::path& dir) {
    const std::string file = (dir / "disk_load.bin").string();
    pid_ = fork();
    if (pid_ != 0) return;
    std::vector<char> chunk(4 << 20, 'x');
    for (;;) {
      const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0) _exit(1);
      for (int i = 0; i < 8; ++i) {
        if (write(fd, chunk.data(), chunk.size()) < 0) _exit(1);
        fsync(fd);
      }
      close(fd);
    }
  }
  ~DiskWriter() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  DiskWriter(const DiskWriter&) = delete;
  DiskWriter& operator=(const DiskWriter&) = delete;

 private:
  pid_t pid_ = -1;
};

void BM_SaveSetting(benchmark::State& state) {
  platform::log::set_echo(false);
  const auto spacing = std::chrono::microseconds(state.range(0));
  const fs::path dir = bench_folder();
  std::optional<DiskWriter> disk_load;
  if (state.range(1) != 0) disk_load.emplace(dir);
  std::vector<double> micros;
  micros.reserve(4096);
  {
    platform::Prefs prefs(dir / "prefs.sqlite3");
    if (!prefs.saves()) state.SkipWithError("the store cannot save in the bench folder");
    int diamonds = 0;
    for (auto _ : state) {
      const auto t0 = std::chrono::steady_clock::now();
      prefs.set_int("diamond_count", ++diamonds);
      // A frame apart, the frame then ends, which is when the game wakes the writer: the
      // game thread's share of a save is both.
      if (spacing.count() > 0) prefs.frame_end();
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
  disk_load.reset();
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
    ->ArgNames({"spaced_us", "disk_writer"})
    ->Args({16667, 0})
    ->Args({0, 0})
    ->Args({16667, 1})
    ->Args({0, 1})
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
