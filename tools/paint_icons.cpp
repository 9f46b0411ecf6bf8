// tarvosh_icons OUT_DIR: paints the game's icon (feedback/pictures.h) into OUT_DIR as
// PNG files: the page's home-screen icons (icon-192.png, icon-512.png and the full-bleed
// icon-maskable-512.png) and the desktop's hicolor sizes
// (hicolor/NxN/apps/org.tarvosh.Tarvosh.png). The build runs it; nothing here is drawn by hand. The
// files are deflated for real (zlib), unlike the game's screenshots: a page fetches them, and a
// 512-pixel icon stored raw would be a megabyte. Exit code 0 when every file was written, 1 when
// one could not be, 2 for a bad command line.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "feedback/pictures.h"
#include "platform/render/png.h"

namespace render = platform::render;

namespace {

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(std::vector<std::uint8_t>& out, const char* type,
           const std::vector<std::uint8_t>& body) {
  put32(out, static_cast<std::uint32_t>(body.size()));
  std::vector<std::uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), body.begin(), body.end());
  out.insert(out.end(), typed.begin(), typed.end());
  put32(out, render::png::crc32(typed));
}

// RGBA, every row with the "Sub" filter (each byte less the one a pixel to its left), which
// suits the icon's smooth gradients, then deflated at zlib's best.
std::vector<std::uint8_t> encode(const render::Image& image) {
  const std::size_t row = static_cast<std::size_t>(image.width) * 4;
  std::vector<std::uint8_t> raw;
  raw.reserve((row + 1) * image.height);
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* line = &image.rgba[y * row];
    raw.push_back(1);
    for (std::size_t i = 0; i < row; ++i) {
      raw.push_back(static_cast<std::uint8_t>(line[i] - (i >= 4 ? line[i - 4] : 0)));
    }
  }
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 9) !=
      Z_OK) {
    return {};
  }
  packed.resize(packed_size);
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<std::uint8_t> header;
  put32(header, static_cast<std::uint32_t>(image.width));
  put32(header, static_cast<std::uint32_t>(image.height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, filters, no interlace
  chunk(out, "IHDR", header);
  chunk(out, "IDAT", packed);
  chunk(out, "IEND", {});
  return out;
}

bool write(const std::filesystem::path& path, const render::Image& image) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  const std::vector<std::uint8_t> bytes = encode(image);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  if (bytes.empty() || !file.flush()) {
    std::fprintf(stderr, "tarvosh_icons: cannot write %s\n", path.string().c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]).starts_with("-")) {
    std::fprintf(stderr, "usage: tarvosh_icons OUT_DIR\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  bool ok = true;
  ok &= write(out / "icon-192.png", feedback::paint_app_icon(192));
  ok &= write(out / "icon-512.png", feedback::paint_app_icon(512));
  ok &= write(out / "icon-maskable-512.png", feedback::paint_app_icon(512, true));
  for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
    const std::string dir = std::to_string(size) + "x" + std::to_string(size);
    ok &= write(out / "hicolor" / dir / "apps" / "org.tarvosh.Tarvosh.png",
                feedback::paint_app_icon(size));
  }
  return ok ? 0 : 1;
}
