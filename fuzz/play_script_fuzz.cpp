// Fuzzes the play-script interpreter: any text, run from the main menu. Whatever the lines
// say, the run ends with "script passed" or a FAIL line, never a crash or a sanitizer
// report. Each `frames`/`wait` is capped at 10 frames so one input stays cheap.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "harness/play_script.h"
#include "platform/core/engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
    } else {
      line += c;
    }
  }
  lines.push_back(std::move(line));
  if (lines.size() > 64) lines.resize(64);

  fuzz::FreshState state;
  platform::Engine engine;
  if (!engine.load_scene_now("MainMenu")) __builtin_trap();
  harness::PlayScript script(engine, 60, fuzz::null_stream());
  script.set_frame_limit(10);
  script.run_lines(lines);
  return 0;
}
