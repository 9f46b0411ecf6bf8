// The window end to end: starts the real `tarvosh` under a virtual display with a short play
// script, once in English and once with Arabic seeded as the saved language, and checks
// the screenshots: a real picture (not blank) whose main-menu "Play" label holds text
// pixels in each language, different text in the two. Then once in a portrait window
// (720x1280): the landscape game letterboxed, black bars, the banner whole, the label there;
// and once with the 3D view at half resolution under a full-resolution UI.
// Then the genie's dances (tests/play/genie_dances.play) over asset folders with figure files
// of their own: a good file draws him from it, a damaged one is one error line and his shapes.
// Usage: screenshot_check TARVOSH_BINARY WORK_DIR (ctest runs it under xvfb-run).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/render/renderer.h"
#include "platform/render/ui_view.h"
#include "platform/services/prefs.h"
#include "state/saved_keys.h"
#include "support/glb_writer.h"
#include "support/png_check.h"

namespace fs = std::filesystem;
using test_support::PixelBox;
using test_support::PngImage;

namespace {

int failures = 0;

void check(bool ok, const std::string& what) {
  std::cout << (ok ? "ok   " : "FAIL ") << what << std::endl;
  if (!ok) ++failures;
}

// The main menu's "Play" label: its button sits at (850, 162), 360 x 72, on the canvas (a
// little inset keeps the button's edge out). The banner advert has loaded by the time of the
// picture, so the canvas sits below its strip.
PixelBox play_label(int width = 1280, int height = 720) {
  using namespace platform::render;
  const FrameArea a = FrameArea::fit(width, height);
  const CanvasMapping m = CanvasMapping::fit(a.width, a.height, banner_pixels(a.height), 0);
  const Rect r = m.to_pixels({866, 170, 328, 56});
  return {static_cast<int>(r.x) + a.x, static_cast<int>(r.y) + a.y, static_cast<int>(r.w),
          static_cast<int>(r.h)};
}
const PixelBox kPlayLabel = play_label();

std::string shell_quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Plays the script in the window and returns the screenshot, or nothing.
std::optional<PngImage> shoot(const fs::path& tarvosh, const fs::path& dir, const std::string& code,
                              const std::string& size = "1280x720", int view_scale_pct = 100) {
  const std::string name = code + "_" + size + "_" + std::to_string(view_scale_pct);
  const fs::path prefs = dir / (name + ".sqlite3");
  const fs::path shot = dir / (name + ".png");
  const fs::path log = dir / (name + ".log");
  fs::remove(prefs);
  fs::remove(shot);
  {
    // A second start in that language: no first-start language panel over the menu.
    platform::Prefs p(prefs);
    p.set_string(state::keys::kLanguageCode, code);
    p.set_int(state::keys::kCountToRate, 1);
  }
  const fs::path script = dir / "menu_round_trip.play";
  std::ofstream(script) << "# Options and back, in the window with real frames.\n"
                           "wait 0.3\n"
                           "press Main_E_showoptions\n"
                           "wait 0.3\n"
                           "expect active optionpanel yes\n"
                           "press OptPanel_X_backtomain\n"
                           "wait 0.3\n"
                           "expect active Panelmainmenu yes\n";
  const std::string cmd =
      shell_quote(tarvosh.string()) + " --prefs " + shell_quote(prefs.string()) +
      " --seed 7 --size " + size + " --view-scale " + std::to_string(view_scale_pct) +
      " --script " + shell_quote(script.string()) + " --screenshot " + shell_quote(shot.string()) +
      " --after 0.5 > " + shell_quote(log.string()) + " 2>&1";
  const int rc = std::system(cmd.c_str());
  std::ifstream in(log);
  const std::string output((std::istreambuf_iterator<char>(in)), {});
  check(rc == 0, code + ": tarvosh exits 0");
  check(output.find("script passed") != std::string::npos, code + ": the script passed");
  if (rc != 0) std::cout << output;
  std::string error;
  auto img = test_support::read_png(shot, &error);
  check(img.has_value(), code + ": the screenshot reads as a PNG " + error);
  return img;
}

// The shipped assets seen through links, with a figures/ folder of our own holding the
// genie's file (`genie` as its bytes; the folder empty when there are none).
fs::path figure_assets(const fs::path& tarvosh, const fs::path& dir, const std::string& name,
                       const std::string& genie) {
  const fs::path shipped = fs::canonical(tarvosh.parent_path() / "assets");
  const fs::path root = dir / name;
  fs::remove_all(root);
  fs::create_directories(root / "figures");
  for (const auto& e : fs::directory_iterator(shipped)) {
    if (e.path().filename() != "figures")
      fs::create_directory_symlink(e.path(), root / e.path().filename());
  }
  if (!genie.empty()) {
    std::ofstream(root / "figures" / "figures.json")
        << R"({"figures": [{"file": "genie.glb", "controller": "genie", "for": []}]})";
    std::ofstream(root / "figures" / "genie.glb", std::ios::binary) << genie;
  }
  return root;
}

struct Played {
  int rc = -1;
  std::string output;
  std::optional<PngImage> shot;
};

Played play_dances(const fs::path& tarvosh, const fs::path& dir, const std::string& name,
                   const fs::path& assets) {
  const fs::path prefs = dir / (name + ".sqlite3"), shot = dir / (name + ".png"),
                 log = dir / (name + ".log");
  fs::remove(prefs);
  fs::remove(shot);
  {
    platform::Prefs p(prefs);
    p.set_string(state::keys::kLanguageCode, "ENG");
    p.set_int(state::keys::kCountToRate, 1);
  }
  const fs::path script = fs::path(TARVOSH_TEST_DIR) / "play" / "genie_dances.play";
  const std::string cmd =
      "TARVOSH_ASSETS=" + shell_quote(assets.string()) + " " + shell_quote(tarvosh.string()) +
      " --prefs " + shell_quote(prefs.string()) + " --seed 7 --size 1280x720 --script " +
      shell_quote(script.string()) + " --screenshot " + shell_quote(shot.string()) +
      " --after 0.3 > " + shell_quote(log.string()) + " 2>&1";
  Played out;
  out.rc = std::system(cmd.c_str());
  std::ifstream in(log);
  out.output.assign(std::istreambuf_iterator<char>(in), {});
  out.shot = test_support::read_png(shot);
  return out;
}

int count_of(const std::string& text, const std::string& piece) {
  int n = 0;
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

void check_genie_figures(const fs::path& tarvosh, const fs::path& dir) {
  // A stand-in genie with every clip his controller plays, at its lengths.
  test_support::GlbRecipe recipe;
  recipe.clips.clear();
  std::ifstream controller(fs::canonical(tarvosh.parent_path() / "assets") / "animators" /
                           "genie.json");
  // Held by name: a range-for over a member of a temporary would read freed memory.
  const nlohmann::json genie = nlohmann::json::parse(controller);
  for (const auto& c : genie.at("clips")) {
    recipe.clips.push_back({c.at("name").get<std::string>(), c.at("length").get<float>()});
  }
  const std::string good = test_support::make_figure_glb(recipe);
  const Played shapes =
      play_dances(tarvosh, dir, "genie_shapes", figure_assets(tarvosh, dir, "shapes", ""));
  const Played drawn =
      play_dances(tarvosh, dir, "genie_file", figure_assets(tarvosh, dir, "file", good));
  const Played broken = play_dances(tarvosh, dir, "genie_broken",
                                    figure_assets(tarvosh, dir, "broken", good.substr(0, 200)));
  for (const Played* p : {&shapes, &drawn, &broken}) {
    const std::string what = p == &shapes  ? "no figure files"
                             : p == &drawn ? "a genie file"
                                           : "a damaged genie file";
    check(p->rc == 0 && p->output.find("script passed") != std::string::npos,
          "genie dances, " + what + ": the script passed");
    if (p->rc != 0) std::cout << p->output;
    check(p->shot.has_value(), "genie dances, " + what + ": a screenshot");
  }
  check(count_of(drawn.output, "figures: ") == 0, "genie dances, a genie file: no figure error");
  check(count_of(broken.output, "figures: assets/figures/genie.glb") == 1,
        "genie dances, a damaged genie file: one error line names it");
  if (shapes.shot && drawn.shot) {
    const PixelBox all{0, 0, shapes.shot->width, shapes.shot->height};
    int differ = 0;
    for (int y = all.y; y < all.h; ++y) {
      for (int x = all.x; x < all.w; ++x) {
        differ += test_support::near(shapes.shot->rgb(x, y), drawn.shot->rgb(x, y), 48) ? 0 : 1;
      }
    }
    check(differ > 2000, "genie dances: his file draws him otherwise than his shapes (" +
                             std::to_string(differ) + " pixels)");
  }
}

// Pixels of the label box that are not the button's own colour: the glyphs.
int text_pixels(const PngImage& img, const PixelBox& label = kPlayLabel) {
  return test_support::count_differing(img, label, test_support::dominant_color(img, label));
}

// A portrait window: the whole landscape game in a 16:9 band across the middle, black
// above and below; the banner's strip runs across the whole band with its button drawn.
void check_portrait(const PngImage& p) {
  using namespace platform::render;
  check(p.width == 720 && p.height == 1280, "portrait: the picture is 720x1280");
  const FrameArea a = FrameArea::fit(720, 1280);
  int lit = 0;
  for (int y = 0; y < p.height; ++y) {
    if (y >= a.y && y < a.y + a.height) continue;
    for (int x = 0; x < p.width; ++x) lit += test_support::near(p.rgb(x, y), {0, 0, 0}, 8) ? 0 : 1;
  }
  check(lit == 0,
        "portrait: the bars above and below are black (" + std::to_string(lit) + " pixels lit)");
  const int strip = static_cast<int>(banner_pixels(a.height));
  int cream_edges = 0, green = 0;
  for (int y = a.y + 4; y < a.y + strip - 4; ++y) {
    cream_edges += test_support::near(p.rgb(2, y), {0xfd, 0xf6, 0xe3}, 24) ? 1 : 0;
    cream_edges += test_support::near(p.rgb(a.width - 3, y), {0xfd, 0xf6, 0xe3}, 24) ? 1 : 0;
    for (int x = 0; x < a.width; ++x)
      green += test_support::near(p.rgb(x, y), {0x2f, 0x9e, 0x4f}, 24) ? 1 : 0;
  }
  check(cream_edges > strip, "portrait: the banner runs edge to edge across the game");
  check(green > 200,
        "portrait: the banner's button is drawn (" + std::to_string(green) + " pixels)");
  const int n = text_pixels(p, play_label(720, 1280));
  check(n > 60, "portrait: the Play label holds text (" + std::to_string(n) + " pixels)");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: screenshot_check TARVOSH_BINARY WORK_DIR" << std::endl;
    return 2;
  }
  const fs::path tarvosh = argv[1], dir = argv[2];
  fs::create_directories(dir);
  const auto eng = shoot(tarvosh, dir, "ENG");
  const auto ara = shoot(tarvosh, dir, "ARA");
  for (const auto* img : {&eng, &ara}) {
    if (!img->has_value()) continue;
    const PngImage& p = **img;
    const std::string code = img == &eng ? "ENG" : "ARA";
    check(p.width == 1280 && p.height == 720, code + ": the picture is 1280x720");
    // A blank or single-colour frame has a handful of colours; a drawn menu has thousands.
    check(test_support::count_distinct_colors(p) > 500, code + ": the picture is not blank");
    const int n = text_pixels(p);
    check(n > 150, code + ": the Play label holds text (" + std::to_string(n) + " pixels)");
  }
  if (const auto portrait = shoot(tarvosh, dir, "ENG", "720x1280")) check_portrait(*portrait);
  // The 3D view at half resolution: the menu's scene behind still fills the window and the
  // UI over it is drawn at full resolution, so the label's text is as sharp as before (a
  // stretched label would smear its glyphs into many more, paler pixels).
  if (const auto half = shoot(tarvosh, dir, "ENG", "1280x720", 50); half && eng) {
    check(test_support::count_distinct_colors(*half) > 500, "half view: the picture is not blank");
    const int full_text = text_pixels(*eng), half_text = text_pixels(*half);
    check(std::abs(half_text - full_text) <= full_text / 20,
          "half view: the Play label is as sharp (" + std::to_string(half_text) + " text pixels, " +
              std::to_string(full_text) + " at full)");
    int bare = 0;  // pixels of the scene's corner strip still the clear colour of no frame
    for (int y = 700; y < 720; ++y) {
      for (int x = 0; x < 20; ++x) bare += test_support::near(half->rgb(x, y), {0, 0, 0}, 4);
    }
    check(bare == 0, "half view: the scene reaches the window's corner");
  }
  check_genie_figures(tarvosh, dir);
  if (eng && ara) {
    int differ = 0;
    const PixelBox b = test_support::clip(*eng, kPlayLabel);
    for (int y = b.y; y < b.y + b.h; ++y) {
      for (int x = b.x; x < b.x + b.w; ++x) {
        differ += test_support::near(eng->rgb(x, y), ara->rgb(x, y), 48) ? 0 : 1;
      }
    }
    check(differ > 300,
          "the English and Arabic labels differ (" + std::to_string(differ) + " pixels)");
  }
  std::cout << (failures == 0 ? "window screenshots passed" : "window screenshots FAILED")
            << std::endl;
  return failures == 0 ? 0 : 1;
}
