// Writing a 2400x1080 screenshot (a 20:9 phone's frame) as `--screenshot` and the drawing
// tests do: the README's real frames of that size (a fight, the main menu, the pause card),
// read back to RGB pixels and written to a file by png::write_file. The file's size is
// reported as `bytes`: the writer trades it against time.
#include <png.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/png.h"

namespace {

struct Frame {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
};

// The picture's RGB pixels, read with libpng's simple reader; empty when it cannot be read.
Frame read_frame(const std::string& name) {
  Frame f;
  const std::string path = std::string(TARVOSH_DOCS_DIR) + "/" + name + ".png";
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return f;
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return f;
  f.width = static_cast<int>(image.width);
  f.height = static_cast<int>(image.height);
  f.rgb = std::move(pixels);
  return f;
}

void BM_WriteScreenshot(benchmark::State& state, const std::string& name) {
  const Frame frame = read_frame(name);
  if (frame.rgb.empty()) {
    state.SkipWithError(("cannot read docs/" + name + ".png").c_str());
    return;
  }
  const std::filesystem::path out =
      std::filesystem::temp_directory_path() /
      ("bench_png_write_" + std::to_string(::getpid()) + "_" + name + ".png");
  for (auto _ : state) {
    if (!platform::render::png::write_file(out, frame.width, frame.height, 3, frame.rgb)) {
      state.SkipWithError("cannot write the screenshot");
      break;
    }
  }
  std::error_code ec;
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(out, ec));
  std::filesystem::remove(out, ec);
}
BENCHMARK_CAPTURE(BM_WriteScreenshot, fight, std::string("shape_fight_2400x1080"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteScreenshot, menu, std::string("shape_menu_2400x1080"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteScreenshot, pause, std::string("shape_pause_2400x1080"))
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
