// The bot's round: to the main menu, a mission started by its level button or its code, the
// map played by the pilot for its kind, panels answered as a player would, and a line when
// the loading screen shows the next mission (won) or the game comes back to the menu (lost).
#include "harness/bot.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <ostream>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/quit_signals.h"
#include "platform/services/ads_sdk.h"

namespace harness {
namespace {

constexpr double kMissionCapSeconds = 240;  // of game time: past this a mission is a stall
constexpr int kTries = 3;                   // goes at a mission before the bot moves on

// The four maps: their scenes, what a player calls them, and how they are played.
struct Map {
  const char* scene;
  const char* word;
  bool carpet;
};
constexpr Map kMaps[] = {{"GameIIScene", "cave", false},
                         {"GameIIScene2", "castle", false},
                         {"GameIIScene3", "city", true},
                         {"GameIIScene4", "winter", true}};

const Map* map_of(const std::string& scene) {
  for (const Map& m : kMaps) {
    if (scene == m.scene) return &m;
  }
  return nullptr;
}

}  // namespace

Bot::Bot(platform::Engine& engine, int fps, std::ostream& out)
    : engine_(engine), senses_(engine), fps_(fps), out_(out) {}

bool Bot::done() const {
  return stopped_ || engine_.quit_requested() || platform::quit_signal_received();
}

void Bot::frame() {
  if (runner_) {
    runner_(1.0 / fps_);
  } else {
    engine_.frame(1.0 / fps_);
  }
}

bool Bot::to_main_menu() {
  for (int i = 0; i < fps_ * 20 && !done(); ++i) {
    if (senses_.scene_name() == "MainMenu") return true;
    // Out of a map by its pause menu; an advert or a panel is answered first.
    if (senses_.advert_showing() || !senses_.tap("pause") || !senses_.tap("exit")) {
      answer_panels();
    }
    frame();
  }
  return false;
}

bool Bot::start_mission(int mission) {
  if (!to_main_menu()) return false;
  // The level panel: a level button for the first twenty, the code field for the rest (a
  // mission's number is its code once the player has reached it).
  senses_.tap("Main_A_startgame");
  frame();
  const std::string button = "Lvl_" + std::to_string(mission);
  if (!senses_.tap(button)) {
    if (!senses_.type("mission_code_txt", std::to_string(mission)) || !senses_.tap("submit_code")) {
      return false;
    }
  }
  frame();
  return senses_.scene_name() != "MainMenu";
}

// Panels that ask (a diamond gate, the carpet's continue panel) and adverts: pay with a
// diamond when the pay button shows (it does only with diamonds to pay), else earn one with a
// video from the offer panel (it counts from the next gate or crash on: the pay button
// stays as the panel opened), else try again while a life is left, else end the game. True
// when one was on screen (the map waits then).
bool Bot::answer_panels() {
  if (senses_.advert_showing()) {
    if (senses_.advert_may_close()) senses_.close_advert();
    return true;
  }
  // A panel that asks stops the game behind it.
  if (!senses_.frozen()) {
    asking_frames_ = 0;
    videos_asked_ = 0;
    return false;
  }
  ++asking_frames_;
  if (tap_any({"pay_a_diamond", "A_pay_a_diamond"})) return true;
  if (videos_asked_ == 0) {
    if (tap_any({"Watch_video", "a_Watch_video"})) {
      ++videos_asked_;
      return true;
    }
    if (tap_any({"Get_More_Diamond", "C_Get_More_Diamond"})) return true;
  }
  // Back from the offer to the panel's other buttons.
  if (tap_any({"close_offervideopanel", "b_close_offervideopanel"})) return true;
  if (tap_any({"B_consume_life_action"})) return true;  // shows while a life is left
  // Nothing left to try (no diamonds, no life left): after a moment, the player gives up
  // and the game ends.
  if (asking_frames_ > 3 * fps_ && tap_any({"end_game", "D_end_game"})) {
    asking_frames_ = 0;
  }
  return true;
}

bool Bot::tap_any(std::initializer_list<const char*> handlers) {
  for (const char* h : handlers) {
    if (senses_.tap(h)) {
      if (bot_trace_level() > 0) {
        std::fprintf(stderr, "bot: t %.1f tapped %s (lives %d, diamonds %d)\n", engine_.time(), h,
                     seen_.lives, seen_.diamonds);
      }
      return true;
    }
  }
  return false;
}

void Bot::look_at_top_bar() {
  if (auto lives = senses_.number_on("txt_life")) seen_.lives = *lives;
  if (auto diamonds = senses_.number_on("txt_diamond")) seen_.diamonds = *diamonds;
  // The panel shows for a while after each pickup; between, the count is remembered.
  if (auto items = senses_.items_in_panel()) seen_.items = *items;
}

Bot::Outcome Bot::play_mission(int mission, double& seconds) {
  const double start = engine_.time();
  seen_.items = 0;  // a new go collects from none
  on_foot_.reset();
  carpet_.reset();
  // Counted in frames too: a game frozen at time scale 0 must still end as a stall.
  const long cap_frames = static_cast<long>(kMissionCapSeconds * fps_);
  Outcome outcome = Outcome::Stalled;
  for (long f = 0; f < cap_frames && !done(); ++f) {
    const std::string name = senses_.scene_name();
    if (name == "LoadingScene") {
      // The loading screen names the mission it opens: the next one after a win.
      if (senses_.number_on("txtmission").value_or(0) > mission) {
        outcome = Outcome::Won;
        break;
      }
      if (senses_.visible("txtgameover") != nullptr) {
        outcome = Outcome::Lost;
        break;
      }
    } else if (name == "MainMenu") {
      outcome = Outcome::Lost;  // the game was ended
      break;
    } else if (const Map* map = map_of(name)) {
      seen_.map = map->word;
      look_at_top_bar();
      if (answer_panels()) {
        senses_.let_go();
      } else if (map->carpet) {
        carpet_.step(senses_, 1.0 / fps_);
      } else {
        on_foot_.step(senses_, 1.0 / fps_);
      }
    }
    frame();
  }
  // Ended from outside before the mission did: not a stall, whatever the time.
  if (outcome == Outcome::Stalled && done()) outcome = Outcome::Interrupted;
  senses_.let_go();
  seconds = engine_.time() - start;
  return outcome;
}

int Bot::run(int first, int last) {
  // A phone with adverts to show: the local ad network fills requests, as in the window.
  platform::ad_network::set_fill(true);
  int unstarted = 0;
  for (int m = first; m <= last && !done(); ++m) {
    // After a win the next mission is already loading: the bot plays straight on.
    const bool continuing = m > first && senses_.scene_name() == "LoadingScene";
    if (!continuing && !start_mission(m)) {
      if (done()) break;  // ended on the way to the level panel: nothing was started
      out_ << "mission " << m << ": locked (no level button or code opens it)" << std::endl;
      ++unstarted;
      continue;
    }
    seen_ = Seen{};
    double seconds = 0;
    // A lost mission is played again from the level panel, as a player would.
    Outcome o = Outcome::Stalled;
    int tries = 0;
    for (;;) {
      double s = 0;
      ++tries;
      o = play_mission(m, s);
      seconds += s;
      if (o != Outcome::Lost || tries >= kTries) break;
      if (done() || !start_mission(m)) {
        // Ended before the next try began: the mission was not lost for good.
        if (done()) o = Outcome::Interrupted;
        break;
      }
    }
    result_.game_seconds += seconds;
    const char* word = o == Outcome::Won           ? "won"
                       : o == Outcome::Lost        ? "lost"
                       : o == Outcome::Interrupted ? "interrupted"
                                                   : "stalled";
    (o == Outcome::Won           ? result_.won
     : o == Outcome::Lost        ? result_.lost
     : o == Outcome::Interrupted ? result_.interrupted
                                 : result_.stalled)++;
    char secs[32];
    std::snprintf(secs, sizeof secs, "%.1f", seconds);
    out_ << "mission " << m << " " << seen_.map << " " << word << " items " << seen_.items
         << " lives " << seen_.lives << " diamonds " << seen_.diamonds << " seconds " << secs
         << " tries " << tries << std::endl;
  }
  out_ << "autoplay: " << result_.won << " won, " << result_.lost << " lost, " << result_.stalled
       << " stalled, " << unstarted << " not started, ";
  if (result_.interrupted > 0) out_ << result_.interrupted << " interrupted, ";
  out_ << std::lround(result_.game_seconds) << " s of game time" << std::endl;
  return result_.stalled == 0 && unstarted == 0 ? 0 : 1;
}

}  // namespace harness
