// Command-line parsing with a clear one-line error for anything it does not accept.
#include "harness/options.h"

#include <charconv>
#include <cstdlib>

#include "platform/core/assets.h"
#include "platform/services/platform_paths.h"

namespace harness {
namespace {

template <class T>
bool parse_number(const std::string& s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool parse_double(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end != nullptr && *end == '\0';
}

}  // namespace

std::filesystem::path default_prefs_path() {
  return platform::default_prefs_path();
}

std::string usage() {
  return "Usage: tarvosh [options]\n"
         "Plays Tarvosh Game in a window, or headless for scripted runs.\n"
         "\n"
         "  --headless            play without a window\n"
         "  --script FILE         play a play script (headless, or in the window with real\n"
         "                        frames); exit 0 when every expect held\n"
         "  --frames N            (headless) play N frames from the main menu and exit\n"
         "  --autoplay            the player bot plays missions from the main menu: headless\n"
         "                        one line each and a summary; in the window an attract\n"
         "                        mode until a key or a tap\n"
         "  --missions A-B        the missions the bot plays (default 1-100)\n"
         "  --record FILE         write the game as a play script while it is played; the\n"
         "                        file replays it: tarvosh --headless --script FILE\n"
         "  --prefs PATH          the preference database (default " +
         default_prefs_path().string() +
         ")\n"
         "  --seed N              seed of the random generator (default: from the clock)\n"
         "  --fps N               frames per second of a headless run (default 60)\n"
         "  --settings PATH       the build settings file (default settings.json in the\n"
         "                        asset folder)\n"
         "  --assets DIR          the asset folder (default: $TARVOSH_ASSETS, else assets/\n"
         "                        beside the program, else ../share/tarvosh from its folder)\n"
         "  --log PATH            also write the log to this file\n"
         "  --fullscreen          open the window full screen\n"
         "  --windowed            open a window (the default)\n"
         "  --size WxH            window size (default 1280x720)\n"
         "  --screenshot FILE     write a PNG of the window after --after seconds and exit\n"
         "  --after SECONDS       when to take the screenshot, counted from the end of the\n"
         "                        script if there is one (default 1)\n"
         "  --check               check the install (every scene, template, animation\n"
         "                        controller, sound, picture and the code tables), print\n"
         "                        each problem and exit: 0 when sound, 1 with problems\n"
         "  --help, --version     the usual\n";
}

ParseResult parse_options(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  o.prefs = default_prefs_path();
  bool settings_given = false;
  auto fail = [&](std::string msg) {
    r.error = std::move(msg);
    return r;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--check") {
      o.check = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--windowed") {
      o.fullscreen = false;
    } else if (a == "--script") {
      if (!value(v)) return fail("--script needs a file");
      o.script = v;
    } else if (a == "--record") {
      if (!value(v) || v.empty()) return fail("--record needs a file");
      o.record = v;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--missions") {
      std::size_t dash = std::string::npos;
      if (!value(v) || (dash = v.find('-')) == std::string::npos ||
          !parse_number(v.substr(0, dash), o.missions_from) ||
          !parse_number(v.substr(dash + 1), o.missions_to) || o.missions_from < 1 ||
          o.missions_to > 100 || o.missions_from > o.missions_to) {
        return fail("--missions needs A-B, two mission numbers from 1 to 100, A not above B");
      }
    } else if (a == "--frames") {
      long n = 0;
      if (!value(v) || !parse_number(v, n) || n < 0) {
        return fail("--frames needs a whole number of frames, 0 or more");
      }
      o.frames = n;
    } else if (a == "--prefs") {
      if (!value(v) || v.empty()) return fail("--prefs needs a path");
      o.prefs = v;
    } else if (a == "--seed") {
      std::uint64_t s = 0;
      if (!value(v) || !parse_number(v, s)) return fail("--seed needs a whole number");
      o.seed = s;
    } else if (a == "--fps") {
      int f = 0;
      if (!value(v) || !parse_number(v, f) || f < 1 || f > 1000) {
        return fail("--fps needs a whole number from 1 to 1000");
      }
      o.fps = f;
    } else if (a == "--settings") {
      if (!value(v)) return fail("--settings needs a path");
      o.settings = v;
      settings_given = true;
    } else if (a == "--assets") {
      if (!value(v) || v.empty()) return fail("--assets needs a folder");
      o.assets = v;
    } else if (a == "--log") {
      if (!value(v)) return fail("--log needs a path");
      o.log_file = v;
    } else if (a == "--size") {
      std::size_t x = std::string::npos;
      if (!value(v) || (x = v.find('x')) == std::string::npos ||
          !parse_number(v.substr(0, x), o.width) || !parse_number(v.substr(x + 1), o.height) ||
          o.width < 160 || o.height < 120 || o.width > 16384 || o.height > 16384) {
        return fail("--size needs WIDTHxHEIGHT, for example 1280x720");
      }
    } else if (a == "--screenshot") {
      if (!value(v)) return fail("--screenshot needs a file");
      o.screenshot = v;
    } else if (a == "--after") {
      if (!value(v) || !parse_double(v, o.screenshot_after) || o.screenshot_after < 0) {
        return fail("--after needs a number of seconds");
      }
    } else {
      return fail("unknown option '" + a + "' (see --help)");
    }
  }
  // Asking for help or the version needs no data files.
  if (o.help || o.version) return r;
  const platform::AssetSearchResult found =
      platform::find_asset_dir(platform::default_asset_search(o.assets));
  if (!found.error.empty()) return fail(found.error);
  o.asset_dir = found.dir;
  if (!settings_given) o.settings = o.asset_dir / "settings.json";
  std::error_code ec;
  if (o.script && !std::filesystem::is_regular_file(*o.script)) {
    return fail("play script not found: " + o.script->string());
  }
  // Read the way the game reads it, so a settings file inside a phone's package counts too.
  if (!platform::read_file(o.settings)) {
    return fail("settings file not found: " + o.settings.string());
  }
  if (o.record && o.script && std::filesystem::equivalent(*o.script, *o.record, ec)) {
    return fail("--record would write over the play script it plays");
  }
  if (o.autoplay && (o.script || o.frames)) {
    return fail("--autoplay cannot be used with --script or --frames");
  }
  if (o.script && o.frames) return fail("--script and --frames cannot be used together");
  if (o.headless && o.screenshot) return fail("--screenshot needs a window; leave out --headless");
  return r;
}

}  // namespace harness
