// tarvosh_icons OUT_DIR: paints the game's icon (feedback/pictures.h) into OUT_DIR as
// PNG files: the page's home-screen icons (icon-192.png, icon-512.png and the full-bleed
// icon-maskable-512.png) and the desktop's hicolor sizes
// (hicolor/NxN/apps/org.tarvosh.Tarvosh.png). The build runs it; nothing here is drawn by hand. The
// files are packed small (png::Packing::small), unlike the game's screenshots: a page fetches
// them, and a 512-pixel icon should cost a phone as little as it can. Exit code 0 when every file
// was written, 1 when one could not be, 2 for a bad command line.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "feedback/pictures.h"
#include "platform/render/png.h"

namespace render = platform::render;

namespace {

bool write(const std::filesystem::path& path, const render::Image& image) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (!render::png::write_file(path, image.width, image.height, 4, image.rgba,
                               render::png::Packing::small)) {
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
