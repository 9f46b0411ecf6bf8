// Command-line parsing with a clear one-line error for anything it does not accept.
#include "harness/options.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include "platform/core/assets.h"
#include "platform/services/platform_paths.h"

namespace harness {
namespace {

// The whole string must be the number: from_chars stops at the first character it cannot use, so
// "60fps" yields 60 but fails the end-pointer test. Empty text, leading spaces, a plus sign and
// values too large for T are refused as well. On a false return `out` may already hold the leading
// digits, so callers must not use it then.
template <class T>
bool parse_number(const std::string& s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool parse_double(const std::string& s, double& out) {
  // strtod converts nothing from an empty string and leaves `end` on its terminator, which would
  // look like a complete parse of 0; the test for emptiness rules that out.
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end != nullptr && *end == '\0';
}

}  // namespace

// Both the help text and parse_options take the default from here, so the path shown is the one
// used when --prefs is absent.
std::filesystem::path default_prefs_path() {
  return platform::default_prefs_path();
}

namespace {

// One row per option: the help text and the errors are printed from this table, so a new
// option is one row. `arg` names the value an option takes ("" for a switch); `read` gets
// that value (or nothing) and returns an error, empty when the value is good.
struct OptionRow {
  const char* word;
  const char* arg;
  const char* help;  // lines after the first are indented under it
  // A plain function pointer, so a row's lambda can capture nothing and has to leave its result in
  // `o`.
  std::string (*read)(Options& o, const std::string& value);
};

// The help lists the options in this order. Each word must be unique, because the lookup in
// parse_options keeps the last row that matches.
const OptionRow kOptions[] = {
    {"--headless", "", "play without a window",
     [](Options& o, const std::string&) {
       o.headless = true;
       return std::string();
     }},
    {"--script", "FILE",
     "play a play script (headless, or in the window with real\n"
     "frames); exit 0 when every expect held",
     [](Options& o, const std::string& v) {
       // An empty name passes here and is turned down later, when parse_options looks for a
       // regular file.
       o.script = v;
       return std::string();
     }},
    {"--script-words", "",
     "list the play-script commands, one a line: the words\n"
     "each takes and what it does",
     [](Options& o, const std::string&) {
       o.script_words = true;
       return std::string();
     }},
    {"--frames", "N", "(headless) play N frames from the main menu and exit",
     [](Options& o, const std::string& v) {
       long n = 0;
       // The number goes into a local first, so `o.frames` changes only once the value has passed;
       // 0 is accepted.
       if (!parse_number(v, n) || n < 0) {
         return std::string("--frames needs a whole number of frames, 0 or more");
       }
       o.frames = n;
       return std::string();
     }},
    {"--autoplay", "",
     "the player bot plays missions from the main menu: headless\n"
     "one line each and a summary; in the window an attract\n"
     "mode until a key or a tap",
     [](Options& o, const std::string&) {
       o.autoplay = true;
       return std::string();
     }},
    {"--missions", "A-B", "the missions the bot plays (default 1-100)",
     [](Options& o, const std::string& v) {
       // The text splits at the first dash: "5-12" gives 5 and 12, and "7-7" is one mission. The
       // npos test has to come first, since for a plain "7" both substr calls would return the
       // whole text and it would pass as 7-7.
       const std::size_t dash = v.find('-');
       if (dash == std::string::npos || !parse_number(v.substr(0, dash), o.missions_from) ||
           !parse_number(v.substr(dash + 1), o.missions_to) || o.missions_from < 1 ||
           o.missions_to > 100 || o.missions_from > o.missions_to) {
         return std::string(
             "--missions needs A-B, two mission numbers from 1 to 100, A not above B");
       }
       return std::string();
     }},
    {"--record", "FILE",
     "write the game as a play script while it is played; the\n"
     "file replays it: tarvosh --headless --script FILE",
     [](Options& o, const std::string& v) {
       if (v.empty()) return std::string("--record needs a file");
       o.record = v;
       return std::string();
     }},
    {"--audio-out", "FILE.wav",
     "headless: write what a player would have heard (the mixer's\n"
     "sound, rendered from the run) as a 16-bit stereo WAV at the end",
     [](Options& o, const std::string& v) {
       // This also answers a missing value: the row's arg is "FILE.wav", which needs() does not
       // match, so parse_options calls this with an empty string.
       if (v.empty()) return std::string("--audio-out needs a file");
       o.audio_out = v;
       return std::string();
     }},
    {"--prefs", "PATH", "the preference database (default: see below)",
     [](Options& o, const std::string& v) {
       if (v.empty()) return std::string("--prefs needs a path");
       o.prefs = v;
       return std::string();
     }},
    {"--seed", "N", "seed of the random generator (default: from the clock)",
     [](Options& o, const std::string& v) {
       // With an unsigned type from_chars takes no minus sign, so "-1" is refused instead of
       // wrapping round to a huge seed.
       std::uint64_t seed = 0;
       if (!parse_number(v, seed)) return std::string("--seed needs a whole number");
       o.seed = seed;
       return std::string();
     }},
    {"--fps", "N", "frames per second of a headless run (default 60)",
     [](Options& o, const std::string& v) {
       int f = 0;
       if (!parse_number(v, f) || f < 1 || f > 1000) {
         return std::string("--fps needs a whole number from 1 to 1000");
       }
       o.fps = f;
       return std::string();
     }},
    {"--settings", "PATH",
     "the build settings file (default settings.json in the\n"
     "asset folder)",
     [](Options& o, const std::string& v) {
       o.settings = v;
       return std::string();
     }},
    {"--assets", "DIR",
     "the asset folder (default: $TARVOSH_ASSETS, else assets/\n"
     "beside the program, else ../share/tarvosh from its folder)",
     [](Options& o, const std::string& v) {
       if (v.empty()) return std::string("--assets needs a folder");
       o.assets = v;
       return std::string();
     }},
    {"--log", "PATH", "also write the log to this file",
     [](Options& o, const std::string& v) {
       o.log_file = v;
       return std::string();
     }},
    {"--fullscreen", "", "open the window full screen",
     [](Options& o, const std::string&) {
       o.fullscreen = true;
       return std::string();
     }},
    {"--windowed", "", "open a window (the default)",
     [](Options& o, const std::string&) {
       // Writes the same flag as --fullscreen; arguments are read left to right, so the later of
       // the two wins.
       o.fullscreen = false;
       return std::string();
     }},
    {"--size", "WxH", "window size (default 1280x720)",
     [](Options& o, const std::string& v) {
       // Only a lower-case x separates the sizes: "1280x720" gives 1280 and 720, while "1280X720"
       // is refused. The limits are inclusive, from 160 by 120 up to 16384 each way.
       const std::size_t x = v.find('x');
       if (x == std::string::npos || !parse_number(v.substr(0, x), o.width) ||
           !parse_number(v.substr(x + 1), o.height) || o.width < 160 || o.height < 120 ||
           o.width > 16384 || o.height > 16384) {
         return std::string("--size needs WIDTHxHEIGHT, for example 1280x720");
       }
       return std::string();
     }},
    {"--view-scale", "PCT",
     "draw the 3D view at this share of the window's resolution,\n"
     "50 to 100 (default: chosen from the frame times as the game\n"
     "plays, 100 for scripts and screenshots); the UI is always full",
     [](Options& o, const std::string& v) {
       int pct = 0;
       // Digits only, so "75" passes and "75%" does not.
       if (!parse_number(v, pct) || pct < 50 || pct > 100) {
         return std::string("--view-scale needs a whole number from 50 to 100");
       }
       o.view_scale_pct = pct;
       return std::string();
     }},
    {"--screenshot", "FILE", "write a PNG of the window after --after seconds and exit",
     [](Options& o, const std::string& v) {
       o.screenshot = v;
       return std::string();
     }},
    {"--after", "SECONDS",
     "when to take the screenshot, counted from the end of the\n"
     "script if there is one (default 1)",
     [](Options& o, const std::string& v) {
       // Fractions such as "0.5" are fine, and 0 is allowed.
       if (!parse_double(v, o.screenshot_after) || o.screenshot_after < 0) {
         return std::string("--after needs a number of seconds");
       }
       return std::string();
     }},
    {"--check", "",
     "check the install (every scene, template, animation\n"
     "controller, sound, picture and the code tables), print\n"
     "each problem and exit: 0 when sound, 1 with problems",
     [](Options& o, const std::string&) {
       o.check = true;
       return std::string();
     }},
    {"--help", "", "this text (also -h)",
     [](Options& o, const std::string&) {
       o.help = true;
       return std::string();
     }},
    {"--version", "", "the program's version",
     [](Options& o, const std::string&) {
       o.version = true;
       return std::string();
     }},
};

// What an option that names a file, a path or a folder needs when its value is missing;
// empty for the options that take a number or a form of their own.
std::string needs(const OptionRow& row) {
  // A string_view compares the characters; comparing the bare pointers with the literals would
  // compare addresses. The match is exact.
  const std::string_view arg = row.arg;
  if (arg == "FILE") return "a file";
  if (arg == "PATH") return "a path";
  if (arg == "DIR") return "a folder";
  return "";
}

}  // namespace

// Builds the help by walking kOptions: each row gets a padded head with its first help line, and
// its further lines are indented to the same column.
std::string usage() {
  std::string out =
      "Usage: tarvosh [options]\n"
      "Plays Tarvosh Game in a window, or headless for scripted runs.\n\n";
  constexpr std::size_t kColumn = 24;
  for (const OptionRow& row : kOptions) {
    std::string head = std::string("  ") + row.word;
    if (*row.arg != '\0') head += std::string(" ") + row.arg;
    // At least two spaces follow the head. The longest, "--audio-out FILE.wav", is 22 characters
    // with its indent and so just fills the 24; a longer one would push its first help line to the
    // right of its continuation lines.
    head.resize(std::max(head.size() + 2, kColumn), ' ');
    const std::string help = row.help;
    std::size_t from = 0;
    bool first = true;
    // The loop ends at the break after the last line; `<=` lets a row with empty help still print
    // its head.
    while (from <= help.size()) {
      const std::size_t nl = help.find('\n', from);
      // A count of npos makes substr run to the end of the text, which is the case for the last
      // line.
      const std::string line = help.substr(from, nl == std::string::npos ? nl : nl - from);
      out += (first ? head : std::string(kColumn, ' ')) + line + "\n";
      first = false;
      if (nl == std::string::npos) break;
      from = nl + 1;
    }
  }
  out += "\nThe preference database is " + default_prefs_path().string() +
         " unless --prefs names another.\n";
  return out;
}

// Works in two passes: first each argument is matched to its row and read, then the combined
// result is checked against the files and for options that exclude each other. Checks that involve
// several options wait for the second pass, so their order on the command line does not matter.
// The first error ends the parse, even with --help present, and the options returned with it are
// only partly filled.
ParseResult parse_options(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  // Set before the loop so that --prefs can replace it.
  o.prefs = default_prefs_path();
  bool settings_given = false;  // a settings file named beats the one in the asset folder
  auto fail = [&](std::string msg) {
    r.error = std::move(msg);
    return r;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // `a` keeps what was typed for the error message; only the lookup uses the long form.
    const std::string word = a == "-h" ? "--help" : a;
    const OptionRow* row = nullptr;
    for (const OptionRow& candidate : kOptions) {
      if (word == candidate.word) row = &candidate;
    }
    if (row == nullptr) return fail("unknown option '" + a + "' (see --help)");
    std::string value;
    if (*row->arg != '\0') {
      // The next argument is taken as the value whatever it looks like, so "--frames -5" reaches
      // the row's own range check and gets its message.
      if (i + 1 >= args.size()) {
        // A value named by its kind ("a file") says so; the others say what they take.
        const std::string noun = needs(*row);
        if (!noun.empty()) return fail(std::string(row->word) + " needs " + noun);
        // Relies on the row refusing an empty value, since its error is the message. A new row
        // whose arg needs() does not name must do the same, or the parse would stop here with no
        // error text.
        return fail(row->read(o, ""));
      }
      value = args[++i];
    }
    if (std::string_view(row->word) == "--settings") settings_given = true;
    if (std::string error = row->read(o, value); !error.empty()) return fail(error);
  }
  // Asking for help, the version or the script commands needs no data files.
  if (o.help || o.version || o.script_words) return r;
  const platform::AssetSearchResult found =
      platform::find_asset_dir(platform::default_asset_search(o.assets));
  if (!found.error.empty()) return fail(found.error);
  o.asset_dir = found.dir;
  // Has to follow the asset search, as the default lies in the folder just found.
  if (!settings_given) o.settings = o.asset_dir / "settings.json";
  std::error_code ec;
  if (o.script && !std::filesystem::is_regular_file(*o.script)) {
    return fail("play script not found: " + o.script->string());
  }
  // Read the way the game reads it, so a settings file inside a phone's package counts too.
  if (std::string why; !platform::read_file(o.settings, &why)) {
    return fail(std::filesystem::exists(o.settings, ec)
                    ? "settings file " + o.settings.string() + " cannot be read: " + why
                    : "settings file not found: " + o.settings.string());
  }
  // Compares the files themselves rather than their spelling, so "run.txt" and "./run.txt" count
  // as the same. A record file that does not exist yet makes equivalent report through `ec` and
  // return false, which lets a new recording through.
  if (o.record && o.script && std::filesystem::equivalent(*o.script, *o.record, ec)) {
    return fail("--record would write over the play script it plays");
  }
  if (o.autoplay && (o.script || o.frames)) {
    return fail("--autoplay cannot be used with --script or --frames");
  }
  if (o.script && o.frames) return fail("--script and --frames cannot be used together");
  if (o.headless && o.screenshot) return fail("--screenshot needs a window; leave out --headless");
  if (o.audio_out && !o.headless) {
    return fail("--audio-out is for headless runs (the window plays to the sound device)");
  }
  return r;
}

}  // namespace harness
