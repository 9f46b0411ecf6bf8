// The play-script commands, one row each in a table over the engine and the game-state
// record.
//
// Index: words and numbers | running a file | the virtual game controller | frames, probes
// and dumps | objects and buttons | `expect` kinds | `set` kinds | the commands | usage
#include "harness/play_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <span>
#include <utility>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "platform/animation/animator.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_control.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/moments.h"
#include "platform/core/random.h"
#include "platform/core/readout.h"
#include "platform/core/settings.h"
#include "platform/input/gamepad.h"
#include "platform/render/ui_view.h"
#include "platform/services/ads_hooks.h"
#include "platform/services/ads_sdk.h"
#include "platform/services/device.h"
#include "platform/services/http_client.h"
#include "platform/services/prefs.h"
#include "platform/ui/ui.h"
#include "state/GameManager.h"

namespace harness {
namespace {

// A finite number that also fits a float (positions, axes and sliders are floats).
bool to_double(const std::string& s, double& out) {
  // strtod reads the longest number it can and leaves `end` on the first character it did not use,
  // so "1.5x" stops at the x and is refused by the test for the closing zero byte. The empty
  // string needs its own test, because there `end` sits on that zero byte too. "nan" and "inf"
  // parse, and isfinite turns them away. `out` is written even when the result is false.
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end != nullptr && *end == '\0' && std::isfinite(out) &&
         std::fabs(out) <= 3.4e38;
}

bool to_long(const std::string& s, long& out) {
  // from_chars takes no leading blank or plus sign and reports a value too large for a long
  // through `ec`. Comparing `p` with the end of the text refuses leftovers: "12a" parses as 12 but
  // stops one character early.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Equal as text, or as numbers when both read as numbers ("100" and "100.0").
bool same_value(const std::string& a, const std::string& b) {
  // Text equality comes first so that words which are not numbers can match at all. After that,
  // both sides have to read as numbers: "3" and "3.0" are equal, "3" and "three" are not. The
  // tolerance is absolute, so 0.00001 and 0.00002 count as the same value.
  if (a == b) return true;
  double x, y;
  return to_double(a, x) && to_double(b, y) && std::fabs(x - y) < 1e-4;
}

// Quoted as JSON; bytes that are not UTF-8 show as U+FFFD instead of ending the run.
std::string quote(const std::string& s) {
  return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A plain name is tried before a path, so where a word could be read as both, the object found by
// name wins. Null means there is no scene or neither lookup found an object; callers that need a
// message go through need_object.
platform::GameObject* find_object(const std::string& name) {
  platform::Scene* s = platform::engine().scene();
  if (s == nullptr) return nullptr;
  if (platform::GameObject* o = s->find(name)) return o;
  return s->find_path(name);
}

}  // namespace

PlayScript::PlayScript(platform::Engine& engine, int fps, std::ostream& out)
    : engine_(engine), fps_(fps), out_(out) {
  // A script decides when network answers land (`probe wait`), so that it plays the same
  // however fast the network is.
  held_answers_before_ = platform::http_client().manual_delivery();
  // The earlier mode has to be read before this call, since the destructor puts that saved value
  // back. From here on answers are held until probe_wait delivers them.
  platform::http_client().set_manual_delivery(true);
}

PlayScript::~PlayScript() {
  pad_.reset();
  platform::http_client().set_manual_delivery(held_answers_before_);
  if (fresh_prefs_) platform::install_prefs(prefs_before_);
}

// Breaks a line into words at spaces, tabs and carriage returns, and returns false just for a
// quote left open. Besides script lines it also splits the `args` text of a table row in
// Commands::pick, so a change to the quoting rules affects both.
bool PlayScript::split(const std::string& line, std::vector<std::string>& words) {
  words.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size()) break;
    // A # starts a comment only where a word would begin: `press a#b` keeps a#b as one word, while
    // `press a #b` drops the #b.
    if (line[i] == '#') break;
    std::string w;
    // A quote counts only as the first character of a word, so a"b is taken literally. The closing
    // quote ends the word even with no blank after it: "a"b gives the two words a and b. A pair of
    // quotes with nothing between them gives an empty word, which is how a script passes an empty
    // text.
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        // Three escapes are known: \n, \" and \\. Before another character the backslash is kept,
        // so \d stays as the two characters \d. A backslash that ends the line is added as it is,
        // and the word then fails as unclosed.
        if (c == '\\' && i < line.size()) {
          char e = line[i++];
          if (e == 'n') {
            w += '\n';
          } else if (e == '"' || e == '\\') {
            w += e;
          } else {
            w += '\\';
            w += e;
          }
        } else {
          w += c;
        }
      }
      if (!closed) return false;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        w += line[i++];
      }
    }
    // Reached for an empty quoted word as well, so that it still counts towards the number of
    // words a command is given.
    words.push_back(std::move(w));
  }
  return true;
}

int PlayScript::run_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  // The whole script is read before its first command runs. getline removes the line feed but may
  // leave a carriage return, which run_lines strips.
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return run_lines(lines);
}

int PlayScript::run_lines(const std::vector<std::string>& lines) {
  for (std::size_t n = 0; n < lines.size(); ++n) {
    std::vector<std::string> words;
    std::string text = lines[n];
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
    std::size_t first = text.find_first_not_of(" \t");
    std::string command = first == std::string::npos ? std::string() : text.substr(first);
    if (!split(text, words)) {
      out_ << "FAIL line " << n + 1 << ": " << command << ": got a quote that never closes"
           << std::endl;
      return 1;
    }
    if (words.empty()) continue;
    std::string got;
    bool held = false;
    try {
      held = execute(words, got);
    } catch (const std::exception& e) {
      // Whatever a command trips over is that line's failure, never the end of the run.
      got = std::string("an error (") + e.what() + ")";
    }
    if (!held) {
      out_ << "FAIL line " << n + 1 << ": " << command << ": got " << got << std::endl;
      return 1;
    }
    if (engine_.quit_requested()) {
      out_ << "the game quit at line " << n + 1 << std::endl;
      // A check left after the quit never ran: that is no pass. (Frames and input after
      // it have nothing left to act on.)
      for (std::size_t rest = n + 1; rest < lines.size(); ++rest) {
        std::vector<std::string> later;
        if (!split(lines[rest], later) || later.empty() || later[0] != "expect") continue;
        std::string left = lines[rest];
        left.erase(0, left.find_first_not_of(" \t"));
        while (!left.empty() && (left.back() == '\r' || left.back() == ' ')) left.pop_back();
        out_ << "FAIL line " << rest + 1 << ": " << left << ": got the game quit at line " << n + 1
             << std::endl;
        return 1;
      }
      break;
    }
  }
  out_ << "script passed" << std::endl;
  return 0;
}

// --- the virtual game controller ---------------------------------------------------------

// SDL's virtual joystick, seen by SDL as a pad of the standard layout. Headless, the script
// hands its events to a Gamepad of its own (on a UI layer laid out at 1280x720); in the
// window the window's own Gamepad reads them, as it would a pad in the player's hands.
struct PlayScript::Pad {
  int device = -1;
  SDL_Joystick* joystick = nullptr;
  platform::render::UiView ui;
  std::unique_ptr<platform::Gamepad> gamepad;
  std::vector<SDL_GameControllerButton> to_release;  // let go after the next frame

  bool open(platform::Engine& engine, bool own_driver, std::string& got) {
    // SDL drops a pad's input while no window of ours has the focus; a scripted pad plays
    // whatever the focus (a virtual display may give the window none).
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
      got = std::string("no game controller support: ") + SDL_GetError();
      return false;
    }
    device = platform::attach_virtual_pad("Play script pad");
    joystick = device >= 0 ? SDL_JoystickOpen(device) : nullptr;
    if (joystick == nullptr) {
      got = std::string("no virtual game controller: ") + SDL_GetError();
      return false;
    }
    if (own_driver) {
      ui.set_screen(platform::ui_screen(1280, 720));
      gamepad = std::make_unique<platform::Gamepad>(engine, ui.pointers());
    }
    return true;
  }
  ~Pad() {
    gamepad.reset();
    if (joystick != nullptr) SDL_JoystickClose(joystick);
    if (device >= 0) SDL_JoystickDetachVirtual(device);
    if (device >= 0 || joystick != nullptr) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  void before_frame(double dt) {
    if (!gamepad) return;
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_CONTROLLERAXISMOTION,
                          SDL_CONTROLLERSENSORUPDATE) > 0) {
      gamepad->handle(e);
    }
    // Nobody else reads the queue in a headless run: the raw joystick's copies go.
    SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_JOYBATTERYUPDATED);
    gamepad->update(dt);
  }
  // Every change is handed to SDL at once, as a real pad's report is: SDL reads a virtual
  // pad's state only when it updates, and a release and the next press set between two of
  // its updates would leave no trace (two presses a frame apart would count as one).
  void set(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0);
    SDL_JoystickUpdate();
  }
  // One press, down for the next frame; a button still down from a press made since the
  // last frame is let go first, so each press is one.
  void press(SDL_GameControllerButton b) {
    if (std::find(to_release.begin(), to_release.end(), b) != to_release.end()) {
      set(b, false);
    } else {
      to_release.push_back(b);
    }
    set(b, true);
  }
  void after_frame() {
    for (SDL_GameControllerButton b : to_release) set(b, false);
    to_release.clear();
  }
};

void PlayScript::frame(double dt) {
  if (pad_) pad_->before_frame(dt);
  if (runner_) {
    runner_(dt);
  } else {
    engine_.frame(dt);
  }
  if (pad_) pad_->after_frame();
}

bool PlayScript::need_pad(std::string& got) {
  if (pad_) return true;
  auto pad = std::make_unique<Pad>();
  if (!pad->open(engine_, !window_reads_pads_, got)) return false;
  pad_ = std::move(pad);
  // The pad is opened when its arrival is read, before any button of it counts: headless
  // that is now; the window reads it in its next frame, played here.
  if (pad_->gamepad) {
    pad_->before_frame(0);
  } else {
    frame(1.0 / fps_);
  }
  return true;
}

void PlayScript::frames(long n) {
  // A negative limit means no limit. The limit applies to one call, not to the whole script: with
  // a limit of 100, two commands of 600 frames play 100 frames each.
  if (frame_limit_ >= 0 && n > frame_limit_) n = frame_limit_;
  const double dt = 1.0 / fps_;
  // The quit request is tested before each frame, so a game that quits in the third of ten frames
  // does not get a fourth.
  for (long i = 0; i < n && !engine_.quit_requested(); ++i) frame(dt);
}

// Network answers land only here, never in the middle of `frames`: each round waits (in real
// time, at most a time-out and some) until no probe is in flight, hands the answers to the
// game and plays one frame, until a frame ends with nothing sent and nothing held. How many
// frames that takes depends on the game alone, not on how fast the network answered.
bool PlayScript::probe_wait(std::string& got) {
  platform::HttpClient& http = platform::http_client();
  // Five seconds on top of the probe's own time-out let the client report the time-out as an
  // answer before this wait gives up.
  const double cap = platform::settings().probe_timeout_seconds + 5.0;
  constexpr int kMaxRounds = 20;
  for (int round = 0; round < kMaxRounds; ++round) {
    if (!http.wait_until_answered(cap)) {
      got = "a probe still unanswered after " + std::to_string(std::lround(cap)) + " s";
      return false;
    }
    // Delivery comes before the frame so that the game can react to the answers within it, for
    // instance by sending a follow-up probe. That follow-up makes the test below fail and starts
    // another round: a chain of two probes takes two rounds.
    http.deliver_answered();
    frames(1);
    // Both counts matter. A probe sent during the frame may have been answered already, in which
    // case it is no longer in flight but held, and leaving now would keep that answer from the
    // game.
    if (http.in_flight() == 0 && http.held() == 0) return true;
  }
  got = "probes still being sent after " + std::to_string(kMaxRounds) + " frames";
  return false;
}

void PlayScript::dump() {
  nlohmann::json doc;
  doc["scene"] = engine_.scene() ? engine_.scene()->name() : "";
  nlohmann::json objects = nlohmann::json::array();
  if (engine_.scene()) {
    engine_.scene()->for_each([&](platform::GameObject& o) {
      nlohmann::json j;
      j["name"] = o.name;
      j["path"] = o.path();
      j["tag"] = o.tag;
      j["active"] = o.active_in_hierarchy();
      platform::Vec3 p = o.position();
      platform::Vec3 r = o.euler_angles();
      j["position"] = {p.x, p.y, p.z};
      j["rotation"] = {r.x, r.y, r.z};
      // Adds the further properties of the object to the same JSON object. `expect field` calls
      // the same function, so what is shown here can be checked there under the same key.
      platform::read_out(o, j);
      objects.push_back(std::move(j));
    });
  }
  doc["objects"] = std::move(objects);
  // The leading line break puts the document at the start of a line of its own, and an indent of
  // -1 keeps it on that one line. Bytes that are not UTF-8 are replaced; by default the library
  // would throw on them, which would fail the `dump` command.
  out_ << '\n' << doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
}

namespace {

using Line = std::vector<std::string>;

// find_object with the failure text filled in. `got` is touched only when the result is null, so a
// handler can return false straight away.
platform::GameObject* need_object(const std::string& name, std::string& got) {
  platform::GameObject* o = find_object(name);
  if (o == nullptr) got = "no object named '" + name + "'";
  return o;
}

// `on` or `off` after the command word; anything else is the command's error.
bool on_off(const Line& w, bool& value, std::string& got) {
  // The comma operator assigns the message and then yields false; the handlers below use the same
  // form. Reading `w[1]` is valid because the rows that call this ask for exactly one argument and
  // run checks the count first.
  if (w[1] != "on" && w[1] != "off") return got = w[0] + " takes on or off", false;
  value = w[1] == "on";
  return true;
}

const char* showing_advert() {
  switch (platform::ad_network::overlay().showing) {
    case platform::ad_network::Showing::RewardedVideo:
      return "video";
    case platform::ad_network::Showing::Interstitial:
      return "interstitial";
    default:
      return "none";
  }
}

}  // namespace

// One row per command: the help (`--script-words`) and the errors for a wrong number of words
// are printed from these tables, so a new command is one row. A row's handler gets the whole
// line and returns true when the command held, or false with `got` saying what it found.
struct PlayScript::Commands {
  using Run = bool (*)(PlayScript& s, const Line& w, std::string& got);
  // `least` and `most` count the words after the row's own word: `expect position Box 1 2 3` has
  // four, and an optional tolerance makes five. The tables fill these fields by position, so
  // reordering them means changing the rows too. A row with `kinds` is not checked against its own
  // counts.
  struct Form {
    const char* word;  // the command, or the kind after `expect` / `set`
    const char* args;  // the words that follow, as the help shows them
    std::size_t least, most;
    Run run;
    const char* help;
    // `expect` and `set`: their next word picks a row of this table, and `run` only says
    // what is wrong when that word is missing or no row's.
    std::span<const Form> kinds = {};
  };

  static std::span<const Form> commands();
  static std::span<const Form> expect_kinds();
  static std::span<const Form> set_kinds();
  static bool press_button(PlayScript& s, const std::string& handler, std::string& got);

  // A lower-case word among a row's arguments (the `at` of `frames N at DT`) is written as
  // is; it picks between rows of one word.
  static bool fixed(const std::string& arg) {
    // `N` and `yes|no` are not fixed, because of the capital and the bar, while `at`, `wait`,
    // `prefs` and `escape` are. An argument name written in plain lower case would therefore have
    // to be typed literally by the script.
    return !arg.empty() &&
           std::all_of(arg.begin(), arg.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  }

  // The row for the word at `at`: of the rows with that word, the first whose number of
  // words and fixed words fit; else the first of them, whose count error or handler then
  // says what is wrong. Null when no row has the word.
  static const Form* pick(std::span<const Form> table, const Line& w, std::size_t at) {
    // Remembered as the fallback. For `frames 3 in 0.02` the first row has the wrong count and the
    // second wants `at`, so the first is returned and run reports a count error. For `key back`
    // the one `key` row comes back although `escape` differs, and its handler names the unknown
    // key.
    const Form* first = nullptr;
    for (const Form& f : table) {
      if (w[at] != f.word) continue;
      if (first == nullptr) first = &f;
      // The words after the one at `at`, which is what `least` and `most` count. The caller must
      // make sure that `at` is inside the line.
      const std::size_t n = w.size() - at - 1;
      if (n < f.least || n > f.most) continue;
      std::vector<std::string> args;
      if (!PlayScript::split(f.args, args)) continue;
      bool fits = true;
      // Argument i of the row stands at word `at + 1 + i` of the line. The second bound is for
      // optional arguments: `type NAME` is one word shorter than the row's `NAME TEXT`.
      for (std::size_t i = 0; i < args.size() && at + 1 + i < w.size(); ++i) {
        if (fixed(args[i]) && w[at + 1 + i] != args[i]) fits = false;
      }
      if (fits) return &f;
    }
    return first;
  }

  // Builds the text shown both in the help and in count errors. The head ends in a blank of its
  // own: "expect " with the row `scene` gives "expect scene NAME". The test on `args` avoids a
  // trailing blank for commands without arguments.
  static std::string usage_of(const std::string& head, const Form& f) {
    std::string u = head + f.word;
    if (*f.args != '\0') u += std::string(" ") + f.args;
    return u;
  }

  // Runs the row picked for the word at `at` (the command, or its kind at 1).
  static bool run(const Form& f, PlayScript& s, const Line& w, std::size_t at, std::string& got) {
    // A row with kinds hands over to the row picked by the next word, one step further along.
    // `expect scene Menu` goes from the `expect` row at 0 to the `scene` row at 1. If that word is
    // missing or unknown, the parent's own handler runs, and it does nothing but fill in the
    // error.
    if (!f.kinds.empty()) {
      const Form* kind = w.size() > at + 1 ? pick(f.kinds, w, at + 1) : nullptr;
      return kind != nullptr ? run(*kind, s, w, at + 1, got) : f.run(s, w, got);
    }
    const std::size_t n = w.size() - at - 1;
    // Handlers index `w` without testing its length, so this check has to come before the call. A
    // handler with optional words still has to look at `w.size()` itself.
    if (n < f.least || n > f.most) {
      if (f.least == f.most) {
        // The count includes the kind but not the command word: `expect clip Box` has `at` 1 and
        // `least` 2, so the message says 3, for clip, NAME and CLIP.
        got = "wrong number of words (this command takes " + std::to_string(at + f.least) + ")";
      } else {
        std::string head;
        for (std::size_t i = 0; i < at; ++i) head += w[i] + " ";
        got = "wrong number of words (" + usage_of(head, f) + ")";
      }
      return false;
    }
    return f.run(s, w, got);
  }
};

std::span<const PlayScript::Commands::Form> PlayScript::Commands::expect_kinds() {
  static const Form kKinds[] = {
      {"scene", "NAME", 1, 1,
       [](PlayScript& s, const Line& w, std::string& got) -> bool {
         got = s.engine_.scene() ? s.engine_.scene()->name() : "(none)";
         return got == w[2];
       },
       "the active scene"},
      {"text", "NAME TEXT", 2, 2,
       [](PlayScript&, const Line& w, std::string& got) -> bool {
         auto* o = need_object(w[2], got);
         if (o == nullptr) return false;
         auto* l = o->get_component<platform::Label>();
         if (l == nullptr) return got = "'" + w[2] + "' has no label", false;
         got = quote(l->text);
         return l->text == w[3];
       },
       "what the label shows (for a shaped label, the shaped text)"},
      {"active", "NAME yes|no", 2, 2,
       [](PlayScript& s, const Line& w, std::string& got) -> bool {
         if (w[3] != "yes" && w[3] != "no") return got = "expect active takes yes or no", false;
         const bool active = s.engine_.scene() && s.engine_.scene()->find(w[2]) != nullptr;
         got = active ? "yes" : "no";
         return active == (w[3] == "yes");
       },
       "whether an object of that name is active"},
      {"pref", "KEY VALUE|absent", 2, 2,
       [](PlayScript&, const Line& w, std::string& got) -> bool {
         auto row = platform::prefs().row(w[2]);
         got = row ? row->value : "absent";
         if (w[3] == "absent") return !row;
         return row && same_value(row->value, w[3]);
       },
       "a saved key"},
      {"state", "FIELD VALUE", 2, 2,
       [](PlayScript&, const Line& w, std::string& got) -> bool {
         auto v = state::GameManager::field_text(w[2]);
         if (!v) return got = "no field '" + w[2] + "'", false;
         got = *v;
         return same_value(*v, w[3]);
       },
       "a game-state field"},
      {"log", "TEXT", 1, 1,
       [](PlayScript&, const Line& w, std::string& got) -> bool {
         got = "no log line containing " + quote(w[2]);
         return platform::log::contains(w[2]);
       },
       "some log line contains TEXT"},
      {"shared", "TEXT", 1, 1,
       [](PlayScript&, const Line& w, std::string& got) -> bool {
         const platform::SharedText& shared = platform::last_shared();
         got = shared.count == 0 ? "nothing shared" : quote(shared.message);
         return shared.count > 0 && shared.message.find(w[2]) != std::string::npos;
       },
       "the last shared message contains TEXT"},
      {"url", "URL", 1, 1,
       [](PlayScript&, const Line& w, std::string& got) -> bool {
         const std::string& url = platform::last_opened_url();
         got = url.empty() ? "no address opened" : quote(url);
         return url == w[2];
       },
       "the last address opened"},
      {"timescale", "V", 1, 1,
       [](PlayScript& s, const Line& w, std::string& got) -> bool {
         double v = 0;
         if (!to_double(w[2], v)) return got = "a bad number", false;
         got = std::to_string(s.engine_.time_scale());
         return std::fabs(s.engine_.time_scale() - v) < 1e-6;
       },
       "the time scale"},
      {"clock", "stopped|running", 1, 1,
       [](PlayScript& s, const Line& w, std::string& got) -> bool {
         if (w[2] != "stopped" && w[2] != "running") {
           return got = "expect clock takes stopped or running", false;
         }
         got = s.engine_.delta_time() > 0 ? "running" : "stopped";
         return got == w[2];
       },
       "whether the game clock moved in the last frame (it stands at time scale 0 and under an "
       "advert)"},
      {"advert", "none|video|interstitial", 1, 1,
       [](PlayScript&, const Line& w, std::string& got) -> bool {
         if (w[2] != "none" && w[2] != "video" && w[2] != "interstitial") {
           return got = "expect advert takes none, video or interstitial", false;
         }
         got = showing_advert();
         return got == w[2];
       },
       "what the local ad network shows full screen"},
      {"position", "NAME X Y Z [TOL]", 4, 5,
       [](PlayScript&, const Line& w, std::string& got) -> bool {
         double x, y, z, tol = 0.01;
         if (!to_double(w[3], x) || !to_double(w[4], y) || !to_double(w[5], z) ||
             (w.size() == 7 && (!to_double(w[6], tol) || tol < 0))) {
           return got = "a bad position or tolerance", false;
         }
         auto* o = need_object(w[2], got);
         if (o == nullptr) return false;
         platform::Vec3 p = o->position();
         // Shown to three decimals, without a "-0.000".
         auto shown = [](float v) { return std::fabs(v) < 5e-4f ? 0.0 : double(v); };
         char text[96];
         std::snprintf(text, sizeof text, "%.3f %.3f %.3f", shown(p.x), shown(p.y), shown(p.z));
         got = text;
         return std::fabs(p.x - x) <= tol && std::fabs(p.y - y) <= tol && std::fabs(p.z - z) <= tol;
       },
       "the object's world position, each axis within TOL (0.01 by default)"},
      {"field", "NAME KEY VALUE", 3, 3,
       [](PlayScript&, const Line& w, std::string& got) -> bool {
         auto* o = need_object(w[2], got);
         if (o == nullptr) return false;
         nlohmann::json props = nlohmann::json::object();
         platform::read_out(*o, props);
         if (!props.contains(w[3])) return got = "'" + w[2] + "' shows no '" + w[3] + "'", false;
         const nlohmann::json& v = props[w[3]];
         got = v.is_string() ? v.get<std::string>() : v.dump();
         return same_value(got, w[4]);
       },
       "a property the scene dump shows of the object (a slider's value, the carpet's is_pause, "
       "...)"},
      {"clip", "NAME CLIP", 2, 2,
       [](PlayScript&, const Line& w, std::string& got) -> bool {
         auto* o = need_object(w[2], got);
         if (o == nullptr) return false;
         auto* a = o->get_component<platform::Animator>();
         if (a == nullptr) return got = "'" + w[2] + "' has no animator", false;
         got = quote(a->current_clip());
         return a->current_clip() == w[3];
       },
       "the clip the object's animator plays"},
      {"audio", "paused|playing", 1, 1,
       [](PlayScript&, const Line& w, std::string& got) -> bool {
         if (w[2] != "paused" && w[2] != "playing") {
           return got = "expect audio takes paused or playing", false;
         }
         got = platform::audio_paused() ? "paused" : "playing";
         return got == w[2];
       },
       "the global audio pause"},
      {"played", "NAME N", 2, 2,
       [](PlayScript&, const Line& w, std::string& got) -> bool {
         long n = 0;
         if (!to_long(w[3], n) || n < 0) return got = "a bad count", false;
         auto* o = need_object(w[2], got);
         if (o == nullptr) return false;
         auto* source = o->get_component<platform::AudioSource>();
         if (source == nullptr) return got = "'" + w[2] + "' has no audio source", false;
         const platform::RecordingAudio* rec = platform::recording_audio();
         if (rec == nullptr) return got = "no record of the sounds (headless runs keep one)", false;
         long count = 0;
         for (const auto& e : rec->recorded_events()) {
           if (e.kind == platform::AudioEvent::Kind::Play && e.source == source->id()) ++count;
         }
         got = std::to_string(count);
         return count == n;
       },
       "the object's audio source has started its sound N times so far (headless runs)"},
      {"moment", "NAME yes|no", 2, 2,
       [](PlayScript&, const Line& w, std::string& got) -> bool {
         if (w[3] != "yes" && w[3] != "no") return got = "expect moment takes yes or no", false;
         if (!platform::is_known_moment(w[2])) {
           got = "no moment named '" + w[2] + "' (there are:";
           for (const std::string& n : platform::known_moments()) got += " " + n;
           return got += ")", false;
         }
         const bool shown = platform::moments().shown(w[2]);
         got = shown ? "yes" : "no";
         if (const auto names = platform::moments().names_shown(); !names.empty()) {
           got += " (shown:";
           for (const std::string& n : names) got += " " + n;
           got += ")";
         }
         return shown == (w[3] == "yes");
       },
       "whether the front end shows that named moment (win-card, ...), as the window would"},
      {"muted", "NAME yes|no", 2, 2,
       [](PlayScript&, const Line& w, std::string& got) -> bool {
         if (w[3] != "yes" && w[3] != "no") return got = "expect muted takes yes or no", false;
         auto* o = need_object(w[2], got);
         if (o == nullptr) return false;
         got = platform::is_muted(o) ? "yes" : "no";
         return got == w[3];
       },
       "whether the object's audio source is muted"},
  };
  return kKinds;
}

std::span<const PlayScript::Commands::Form> PlayScript::Commands::set_kinds() {
  // Arguments start at `w[2]` here as well, since `w[0]` is `set` and `w[1]` the kind.
  static const Form kKinds[] = {
      {"state", "FIELD VALUE", 2, 2,
       [](PlayScript&, const Line& w, std::string& got) -> bool {
         // One false result covers both an unknown field and a value the field does not accept,
         // which is why the message names the two together.
         if (!state::GameManager::set_field_text(w[2], w[3])) {
           return got = "no field '" + w[2] + "' that takes '" + w[3] + "'", false;
         }
         return true;
       },
       "write a game-state field"},
      {"pref", "KEY int|string VALUE", 3, 3,
       [](PlayScript&, const Line& w, std::string& got) -> bool {
         if (w[3] == "int") {
           long v = 0;
           if (!to_long(w[4], v)) return got = "a bad int '" + w[4] + "'", false;
           platform::prefs().set_int(w[2], static_cast<int>(v));
         } else if (w[3] == "string") {
           platform::prefs().set_string(w[2], w[4]);
         } else {
           return got = "a kind other than int or string", false;
         }
         return true;
       },
       "write a saved key"},
      {"setting", "KEY VALUE", 2, 2,
       // A build setting, such as the probe address: read when a scene starts or a probe is
       // sent, so it takes effect from then on.
       [](PlayScript&, const Line& w, std::string& got) -> bool {
         std::string why;
         if (!platform::settings().set(w[2], w[3], why)) return got = why, false;
         return true;
       },
       "change a build setting of settings.json by its key (read when a scene starts or a probe "
       "goes out)"},
  };
  return kKinds;
}

// Taps the first active, interactable button bound to `handler`, as a finger would: not
// while a full-screen advert covers the screen.
bool PlayScript::Commands::press_button(PlayScript& s, const std::string& handler,
                                        std::string& got) {
  platform::Button* found = nullptr;
  if (s.engine_.scene()) {
    s.engine_.scene()->for_each([&](platform::GameObject& o) {
      if (found != nullptr || !o.active_in_hierarchy()) return;
      for (auto* b : o.get_components<platform::Button>()) {
        if (found == nullptr && b->enabled && b->interactable && b->bound_to(handler)) found = b;
      }
    });
  }
  if (found == nullptr) {
    return got = "no active, interactable button for '" + handler + "'", false;
  }
  // A full-screen advert takes every touch, as it does in the window.
  if (platform::ad_network::overlay().showing != platform::ad_network::Showing::Nothing) {
    return got = "an advert covers the screen ('ad finish' or 'ad close' first)", false;
  }
  found->click();
  return true;
}

std::span<const PlayScript::Commands::Form> PlayScript::Commands::commands() {
  static const Form kCommands[] = {
      {"frames", "N", 1, 1,
       [](PlayScript& s, const Line& w, std::string& got) -> bool {
         long n = 0;
         if (!to_long(w[1], n) || n < 0) return got = "a bad frame count", false;
         s.frames(n);
         return true;
       },
       "advance N frames"},
      {"frames", "N at DT", 3, 3,
       // As a recording plays them: its frame times, run-length encoded.
       [](PlayScript& s, const Line& w, std::string& got) -> bool {
         long n = 0;
         double dt = 0;
         if (!to_long(w[1], n) || n < 0) return got = "a bad frame count", false;
         if (!to_double(w[3], dt) || !(dt >= 0) || dt > 10) return got = "a bad frame time", false;
         if (s.frame_limit_ >= 0 && n > s.frame_limit_) n = s.frame_limit_;
         for (long i = 0; i < n && !s.engine_.quit_requested(); ++i) s.frame(dt);
         return true;
       },
       "N frames of DT real seconds each"},
      {"wait", "S", 1, 1,
       [](PlayScript& s, const Line& w, std::string& got) -> bool {
         double seconds = 0;
         if (!to_double(w[1], seconds) || seconds < 0 || seconds > 1e9) {
           return got = "a bad number of seconds", false;
         }
         s.frames(std::lround(seconds * s.fps_));
         return true;
       },
       "advance S seconds of real time"},
      {"press", "HANDLER", 1, 1,
       [](PlayScript& s, const Line& w, std::string& got) -> bool {
         return press_button(s, w[1], got);
       },
       "tap the first active, interactable button bound to that handler (not under an advert)"},
      {"start-mission", "N", 1, 1,
       // The walk through the menu that most scripts start with, as a player taps it.
       [](PlayScript& s, const Line& w, std::string& got) -> bool {
         long n = 0;
         if (!to_long(w[1], n) || n < 1 || n > 20) {
           return got = "a mission from 1 to 20 (the level panel's buttons)", false;
         }
         if (!press_button(s, "Main_A_startgame", got)) return false;
         s.frames(1);
         if (!press_button(s, "Lvl_" + std::to_string(n), got)) return false;
         s.frames(1);
         return true;
       },
       "from the main menu, open mission N (1-20) as a player does: Play, a frame, the "
       "mission's level button, a frame"},
      {"toggle", "NAME", 1, 1,
       [](PlayScript&, const Line& w, std::string& got) -> bool {
         auto* o = need_object(w[1], got);
         if (o == nullptr) return false;
         auto* t = o->get_component<platform::Toggle>();
         if (t == nullptr) return got = "'" + w[1] + "' is not a toggle", false;
         t->flip();
         return true;
       },
       "flip a toggle"},
      {"slide", "NAME V", 2, 2,
       [](PlayScript&, const Line& w, std::string& got) -> bool {
         double v = 0;
         auto* o = need_object(w[1], got);
         if (o == nullptr) return false;
         auto* slider = o->get_component<platform::Slider>();
         if (slider == nullptr) return got = "'" + w[1] + "' is not a slider", false;
         if (!to_double(w[2], v)) return got = "a bad slider value", false;
         slider->set_value(static_cast<float>(v));
         return true;
       },
       "set a slider"},
      {"type", "NAME TEXT", 1, 2,
       [](PlayScript&, const Line& w, std::string& got) -> bool {
         auto* o = need_object(w[1], got);
         if (o == nullptr) return false;
         auto* f = o->get_component<platform::InputField>();
         if (f == nullptr) return got = "'" + w[1] + "' is not a text entry field", false;
         f->set_text(w.size() == 3 ? w[2] : std::string());
         return true;
       },
       "type into an entry field (without TEXT: empty it)"},
      {"key", "escape", 1, 1,
       [](PlayScript& s, const Line& w, std::string& got) -> bool {
         if (w[1] != "escape") return got = "an unknown key '" + w[1] + "'", false;
         s.engine_.input().press_escape();
         return true;
       },
       "the back key goes down in the next frame"},
      {"stick", "H V", 2, 2,
       [](PlayScript& s, const Line& w, std::string& got) -> bool {
         double h = 0, v = 0;
         if (!to_double(w[1], h) || !to_double(w[2], v)) return got = "bad axis values", false;
         s.engine_.input().set_stick(static_cast<float>(h), static_cast<float>(v));
         return true;
       },
       "joystick axes with the touch held"},
      {"release", "", 0, 0,
       [](PlayScript& s, const Line&, std::string&) -> bool {
         s.engine_.input().release_stick();
         return true;
       },
       "the joystick's touch released"},
      {"axis-key", "on|off", 1, 1,
       [](PlayScript& s, const Line& w, std::string& got) -> bool {
         bool on = false;
         if (!on_off(w, on, got)) return false;
         s.engine_.input().set_axis_key(on);
         return true;
       },
       "an axis key held or let go"},
      {"pad", "a|b|x|y|back|start|lb|rb|up|down|left|right", 1, 1,
       [](PlayScript& s, const Line& w, std::string& got) -> bool {
         static const std::pair<const char*, SDL_GameControllerButton> names[] = {
             {"a", SDL_CONTROLLER_BUTTON_A},
             {"b", SDL_CONTROLLER_BUTTON_B},
             {"x", SDL_CONTROLLER_BUTTON_X},
             {"y", SDL_CONTROLLER_BUTTON_Y},
             {"back", SDL_CONTROLLER_BUTTON_BACK},
             {"start", SDL_CONTROLLER_BUTTON_START},
             {"lb", SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
             {"rb", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
             {"up", SDL_CONTROLLER_BUTTON_DPAD_UP},
             {"down", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
             {"left", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
             {"right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
         };
         const auto* it = std::find_if(std::begin(names), std::end(names),
                                       [&](const auto& n) { return w[1] == n.first; });
         if (it == std::end(names)) return got = "an unknown pad button '" + w[1] + "'", false;
         if (!s.need_pad(got)) return false;
         s.pad_->press(it->second);
         return true;
       },
       "a game controller's button, pressed for the next frame; each word is one press (a virtual "
       "pad; in the window the window reads it)"},
      {"pad-stick", "H V", 2, 2,
       [](PlayScript& s, const Line& w, std::string& got) -> bool {
         double h = 0, v = 0;
         if (!to_double(w[1], h) || !to_double(w[2], v) || std::fabs(h) > 1 || std::fabs(v) > 1) {
           return got = "stick values from -1 to 1", false;
         }
         if (!s.need_pad(got)) return false;
         SDL_JoystickSetVirtualAxis(s.pad_->joystick, SDL_CONTROLLER_AXIS_LEFTX,
                                    static_cast<Sint16>(std::lround(h * 32767)));
         SDL_JoystickSetVirtualAxis(s.pad_->joystick, SDL_CONTROLLER_AXIS_LEFTY,
                                    static_cast<Sint16>(std::lround(-v * 32767)));
         return true;
       },
       "the game controller's left stick held there (up is +V; 0 0 lets go)"},
      {"axes", "H V", 2, 2,
       [](PlayScript& s, const Line& w, std::string& got) -> bool {
         double h = 0, v = 0;
         if (!to_double(w[1], h) || !to_double(w[2], v)) return got = "bad axis values", false;
         s.engine_.input().set_axes(static_cast<float>(h), static_cast<float>(v));
         return true;
       },
       "the axes without a finger on the joystick (the arrow keys)"},
      {"focus", "on|off", 1, 1,
       [](PlayScript& s, const Line& w, std::string& got) -> bool {
         bool on = false;
         if (!on_off(w, on, got)) return false;
         s.engine_.set_focus(on);
         return true;
       },
       "the application gains or loses the input focus"},
      {"post-focus", "on|off", 1, 1,
       [](PlayScript& s, const Line& w, std::string& got) -> bool {
         bool on = false;
         if (!on_off(w, on, got)) return false;
         s.engine_.post_focus(on);
         return true;
       },
       "a focus change arriving with the next frame's input, as the window's events do"},
      {"tap", "PATH", 1, 1,
       [](PlayScript&, const Line& w, std::string& got) -> bool {
         platform::GameObject* o = find_object(w[1]);
         platform::Button* b = o ? o->get_component<platform::Button>() : nullptr;
         if (b == nullptr) return got = "no button at '" + w[1] + "'", false;
         if (platform::ad_network::overlay().showing != platform::ad_network::Showing::Nothing) {
           return got = "an advert covers the screen", false;
         }
         if (!b->click()) return got = "'" + w[1] + "' is not active and interactable", false;
         return true;
       },
       "tap the button at that object path, as a finger taps it"},
      {"move", "NAME X Y Z", 4, 4,
       [](PlayScript&, const Line& w, std::string& got) -> bool {
         double x, y, z;
         auto* o = need_object(w[1], got);
         if (o == nullptr) return false;
         if (!to_double(w[2], x) || !to_double(w[3], y) || !to_double(w[4], z)) {
           return got = "a bad position", false;
         }
         o->set_position({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
         return true;
       },
       "put an object at a position"},
      {"move-to", "NAME OTHER", 2, 2,
       [](PlayScript& s, const Line& w, std::string& got) -> bool {
         auto* o = need_object(w[1], got);
         if (o == nullptr) return false;
         platform::GameObject* target = nullptr;
         if (w[2].rfind("tag:", 0) == 0) {
           // "tag:coin|jar|lamp": the first active object, in scene order, with one of the tags.
           const std::string tags = "|" + w[2].substr(4) + "|";
           if (s.engine_.scene()) {
             s.engine_.scene()->for_each([&](platform::GameObject& g) {
               if (target == nullptr && g.active_in_hierarchy() &&
                   tags.find("|" + g.tag + "|") != std::string::npos) {
                 target = &g;
               }
             });
           }
           if (target == nullptr) return got = "no active object tagged " + w[2].substr(4), false;
         } else {
           target = need_object(w[2], got);
           if (target == nullptr) return false;
         }
         o->set_position(target->position());
         return true;
       },
       "put NAME at OTHER's position (tag:coin|jar|lamp: the first active object with a tag)"},
      {"wait-near", "NAME OTHER DIST MAX", 4, 4,
       // A walker reaching a waypoint, whenever that is.
       [](PlayScript& s, const Line& w, std::string& got) -> bool {
         double dist = 0, max_seconds = 0;
         if (!to_double(w[3], dist) || dist < 0 || !to_double(w[4], max_seconds) ||
             max_seconds < 0) {
           return got = "a bad distance or number of seconds", false;
         }
         if (need_object(w[1], got) == nullptr || need_object(w[2], got) == nullptr) return false;
         long most = std::lround(std::min(max_seconds, 1e9) * s.fps_);
         if (s.frame_limit_ >= 0 && most > s.frame_limit_) most = s.frame_limit_;
         for (long i = 0;; ++i) {
           // Both are looked up again each frame: either may be destroyed on the way.
           platform::GameObject* a = find_object(w[1]);
           platform::GameObject* b = find_object(w[2]);
           if (a == nullptr || b == nullptr) {
             return got = "'" + w[a == nullptr ? 1 : 2] + "' gone after " + std::to_string(i) +
                          " frames",
                    false;
           }
           const float left = platform::distance_xz(a->position(), b->position());
           if (left <= dist) return true;
           if (i >= most || s.engine_.quit_requested()) {
             char text[96];
             std::snprintf(text, sizeof text, "still %.3f away after %.2f s", double(left),
                           max_seconds);
             return got = text, false;
           }
           s.frames(1);
         }
       },
       "advance frames until NAME is within DIST of OTHER on the ground plane, at most MAX s"},
      {"set", "", 0, 0,
       [](PlayScript&, const Line&, std::string& got) -> bool {
         return got = "set takes state, pref or setting", false;
       },
       "", set_kinds()},
      {"load", "SCENE", 1, 1,
       // Any scene file, the game's six or a test scene; like any scene load, it happens at the
       // end of the next frame.
       [](PlayScript& s, const Line& w, std::string& got) -> bool {
         if (!s.engine_.load_scene_file(w[1])) {
           return got = "no scene file '" + w[1] + "' in assets/scenes", false;
         }
         return true;
       },
       "test aid: ask for a scene by file name in assets/scenes (loaded at the next frame's end)"},
      {"ad", "ready|none|finish|close", 1, 1,
       [](PlayScript&, const Line& w, std::string& got) -> bool {
         if (!platform::ads_script_command(w[1])) {
           return got = "ad takes ready, none, finish or close (or the ad service is missing)",
                  false;
         }
         return true;
       },
       "the local ad network fills requests / fills none / the video is watched / closed early"},
      {"probe", "wait", 1, 1,
       [](PlayScript& s, const Line& w, std::string& got) -> bool {
         if (w[1] != "wait") return got = "probe takes wait", false;
         return s.probe_wait(got);
       },
       "let the probes in flight answer and play a frame, until a frame ends with none in flight"},
      {"dump", "", 0, 0,
       [](PlayScript& s, const Line&, std::string&) -> bool {
         s.dump();
         return true;
       },
       "print the scene as one JSON document"},
      {"expect", "", 0, 0,
       [](PlayScript&, const Line& w, std::string& got) -> bool {
         got = w.size() < 2 ? "expect needs something to check"
                            : "an unknown expectation '" + w[1] + "'";
         return false;
       },
       "", expect_kinds()},
      {"seed", "N", 1, 1,
       [](PlayScript&, const Line& w, std::string& got) -> bool {
         std::uint64_t seed = 0;
         auto [p, ec] = std::from_chars(w[1].data(), w[1].data() + w[1].size(), seed);
         if (ec != std::errc() || p != w[1].data() + w[1].size()) return got = "a bad seed", false;
         platform::random().seed(seed);
         return true;
       },
       "reseed the random generator"},
      {"fresh", "prefs", 1, 1,
       // The rest of the script plays on an empty throwaway store, so a replay never writes
       // over the store named with --prefs.
       [](PlayScript& s, const Line& w, std::string& got) -> bool {
         if (w[1] != "prefs") return got = "fresh takes prefs", false;
         if (!s.fresh_prefs_) s.prefs_before_ = &platform::prefs();
         s.fresh_prefs_ = std::make_unique<platform::Prefs>(":memory:");
         platform::install_prefs(s.fresh_prefs_.get());
         return true;
       },
       "play the rest on an empty throwaway preference store (the --prefs file is left alone)"},
      {"start", "SCENE", 1, 1,
       // The scene loads now, before any frame, as the program's first scene does.
       [](PlayScript& s, const Line& w, std::string& got) -> bool {
         if (!s.engine_.load_scene_now(w[1])) return got = "no scene '" + w[1] + "'", false;
         return true;
       },
       "load a scene now, before any frame, as the program's first scene"},
      {"checkpoint", "", 0, 0,
       // What follows are the recording's expect lines; the first one that differs fails.
       [](PlayScript& s, const Line&, std::string&) -> bool {
         s.out_ << "checkpoint after " << s.engine_.frame_count() << " frames" << std::endl;
         return true;
       },
       "the end of a recording: the expect lines after it are the state the game ended in"},
  };
  return kCommands;
}

std::string PlayScript::usage() {
  std::vector<std::pair<std::string, std::string>> lines;
  for (const Commands::Form& f : Commands::commands()) {
    // A parent row such as `expect` gets no help line of its own; its kinds are listed with the
    // parent's word in front.
    if (f.kinds.empty()) {
      lines.emplace_back(Commands::usage_of("", f), f.help);
    } else {
      for (const Commands::Form& kind : f.kinds) {
        lines.emplace_back(Commands::usage_of(std::string(f.word) + " ", kind), kind.help);
      }
    }
  }
  std::size_t column = 0;
  // The help texts start two columns after the longest usage: if that has 30 characters, shorter
  // ones are padded to 32. The width needs the complete list, which is why the lines are collected
  // first and joined in a second pass.
  for (const auto& [usage, help] : lines) column = std::max(column, usage.size() + 2);
  std::string out;
  for (auto& [usage, help] : lines) {
    usage.resize(column, ' ');
    out += usage + help + "\n";
  }
  return out;
}

// Needs at least one word, which run_lines ensures by skipping empty lines. Choosing the row and
// checking the count are separate steps: pick may return a row that does not fit, and run then
// turns that into the error text.
bool PlayScript::execute(const std::vector<std::string>& w, std::string& got) {
  const Commands::Form* f = Commands::pick(Commands::commands(), w, 0);
  if (f == nullptr) return got = "an unknown command", false;
  return Commands::run(*f, *this, w, 0, got);
}

}  // namespace harness
