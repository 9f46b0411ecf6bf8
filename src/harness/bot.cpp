// The bot's senses are the scene's active objects (what the window draws) and the state the
// top bar shows; its hands are the same calls a tap, the joystick and the slider make.
#include "harness/bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <ostream>

#include "platform/core/engine.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/navigation.h"
#include "platform/services/ads_sdk.h"
#include "platform/ui/ui.h"
#include "state/GameManager.h"

namespace harness {
namespace {

constexpr double kMissionCapSeconds = 240;
constexpr int kTries = 3;  // goes at a mission before the bot moves on  // of game time: past this
                           // a mission is a stall

bool is_item(const platform::GameObject& o) {
  return o.tag == "coin" || o.tag == "jar" || o.tag == "lamp";
}

// Degrees from the hero's facing to `to`, positive to the right (turning by +h).
float bearing(const platform::GameObject& hero, platform::Vec3 to) {
  const platform::Vec3 f = hero.forward();
  const platform::Vec3 p = hero.position();
  const float want = std::atan2(to.x - p.x, to.z - p.z);
  const float have = std::atan2(f.x, f.z);
  float d = (want - have) * 180.0f / 3.14159265f;
  while (d > 180) d -= 360;
  while (d < -180) d += 360;
  return d;
}

float flat_distance(platform::Vec3 a, platform::Vec3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

}  // namespace

Bot::Bot(platform::Engine& engine, int fps, std::ostream& out)
    : engine_(engine), fps_(fps), out_(out) {}

bool Bot::done() const {
  return stopped_ || engine_.quit_requested();
}

void Bot::frame() {
  if (runner_) {
    runner_(1.0 / fps_);
  } else {
    engine_.frame(1.0 / fps_);
  }
  punch_cooldown_ -= 1.0 / fps_;
}

bool Bot::press(const std::string& handler) {
  platform::Button* found = nullptr;
  if (platform::Scene* s = engine_.scene()) {
    s->for_each([&](platform::GameObject& o) {
      if (found != nullptr || !o.active_in_hierarchy()) return;
      for (auto* b : o.get_components<platform::Button>()) {
        if (found == nullptr && b->enabled && b->interactable && b->bound_to(handler)) found = b;
      }
    });
  }
  return found != nullptr && found->click();
}

bool Bot::start_mission(int mission) {
  // From wherever the game is, back to the main menu and its level list.
  for (int i = 0; i < fps_ * 20 && !done(); ++i) {
    platform::Scene* s = engine_.scene();
    if (s != nullptr && s->name() == "MainMenu") {
      press("Main_A_startgame");
      frame();
      if (press("Lvl_" + std::to_string(mission))) return true;
      return false;
    }
    if (!press("pause") || !press("exit")) frame();
    frame();
  }
  return false;
}

// Panels that ask (a diamond gate, the carpet's continue panel) and adverts: pay with
// diamonds, else watch a video, else spend a life; a finished advert is closed. True when one
// was on screen (the map waits then).
bool Bot::step_panels() {
  const platform::ad_network::Overlay ad = platform::ad_network::overlay();
  if (ad.showing != platform::ad_network::Showing::Nothing) {
    const bool done = ad.showing == platform::ad_network::Showing::Interstitial || ad.watched;
    if (ad.close_offered && done) platform::ad_network::close();
    return true;
  }
  if (state::GameManager::Diamond_Count > 0 &&
      (press("pay_a_diamond") || press("A_pay_a_diamond"))) {
    return true;
  }
  if (press("Watch_video") || press("a_Watch_video")) return true;
  if (state::GameManager::Life_Count > 1 && press("B_consume_life_action")) return true;
  // Nothing left to try (no diamonds, no video, no life to spare): after a moment to let a
  // video load, the player gives up and the game ends.
  if (panel_frames_ > 3 * fps_ && (press("end_game") || press("D_end_game"))) {
    panel_frames_ = 0;
    return true;
  }
  const bool asking = engine_.time_scale() == 0.0f;
  panel_frames_ = asking ? panel_frames_ + 1 : 0;
  return asking;
}

void Bot::step_on_foot() {
  platform::Scene& s = *engine_.scene();
  platform::GameObject* hero = s.find("Tarvosh");
  platform::Input& in = engine_.input();
  if (hero == nullptr || !state::GameManager::GAME_STARTED) {
    in.release_stick();
    return;
  }
  const platform::Vec3 p = hero->position();
  // A soldier close in front gets punched.
  platform::GameObject* enemy = nullptr;
  float enemy_d = 3.0f;
  s.for_each([&](platform::GameObject& o) {
    if (!o.active_in_hierarchy() || o.tag != "Enemy") return;
    const float d = flat_distance(o.position(), p);
    if (d < enemy_d) enemy = &o, enemy_d = d;
  });
  if (enemy != nullptr) {
    const float b = bearing(*hero, enemy->position());
    if (std::fabs(b) > 25) {
      in.set_stick(b > 0 ? 1.0f : -1.0f, 0);
    } else if (punch_cooldown_ <= 0) {
      in.release_stick();
      press("hand_attack");
      punch_cooldown_ = 0.8;
    }
    return;
  }
  // The nearest item along the mesh, and the next corner on the way there.
  const platform::NavMesh* mesh = platform::current_nav_mesh();
  platform::Vec3 target{};
  float best = std::numeric_limits<float>::max();
  bool any = false;
  float item_y = 0;
  platform::GameObject* chosen = nullptr;
  s.for_each([&](platform::GameObject& o) {
    if (!o.active_in_hierarchy() || !is_item(o)) return;
    if (auto it = skipped_.find(o.handle().key());
        it != skipped_.end() && it->second > engine_.time()) {
      return;
    }
    float d = flat_distance(o.position(), p);
    platform::Vec3 next = o.position();
    if (mesh != nullptr) {
      const platform::NavPath path = mesh->find_path(p, o.position());
      if (path.points.size() >= 2) {
        d = path.length();
        next = path.points[1];
        if (flat_distance(next, p) < 0.3f && path.points.size() >= 3) next = path.points[2];
      }
    }
    if (d < best) best = d, target = next, any = true, item_y = o.position().y, chosen = &o;
  });
  if (!any) {
    in.release_stick();
    return;
  }
  // An item up on a ledge is reached by the ladder that shows beside it: the walk goes to
  // the ladder's foot first, which carries the hero up.
  if (item_y - p.y > 1.5f) {
    if (platform::GameObject* ladder = s.find("Ladder"); ladder && ladder->active_in_hierarchy()) {
      target = ladder->position();
      if (mesh != nullptr) {
        const platform::NavPath path = mesh->find_path(p, target);
        if (path.points.size() >= 2) {
          target = path.points[1];
          if (flat_distance(target, p) < 0.3f && path.points.size() >= 3) target = path.points[2];
        }
      }
      best = flat_distance(ladder->position(), p) + 2;  // not "on the item" at the foot
    }
  }
  // Standing on an item that stays (pickups lock for a while after each one) picks nothing
  // up: the pickup comes on walking in, so the hero steps out and walks in again.
  if (back_off_ > 0) {
    back_off_ -= 1.0 / fps_;
    in.set_stick(0, 1);
    return;
  }
  near_frames_ = best < 1.5f ? near_frames_ + 1 : 0;
  if (near_frames_ > fps_) {
    // Every other time it jumps instead: the item may hang above a ledge or a step.
    near_frames_ = 0;
    // An item it cannot get at after a few goes (up on something with no way found) is left
    // for a while; another one may do.
    if (++lingers_ >= 6 && chosen != nullptr) {
      skipped_[chosen->handle().key()] = engine_.time() + 30;
      lingers_ = 0;
    } else if (lingers_ % 2 == 0) {
      press("jump");
    } else {
      back_off_ = 0.6;
    }
  }
  const float b = bearing(*hero, target);
  if (std::getenv("TARVOSH_BOT_TRACE") && engine_.frame_count() % 60 == 0) {
    std::fprintf(stderr, "bot: hero %.1f %.1f %.1f, next corner %.1f %.1f, item %.1f up\n", p.x,
                 p.y, p.z, target.x, target.z, item_y);
  }
  if (std::fabs(b) > 30) {
    in.set_stick(b > 0 ? 1.0f : -1.0f, 0);
  } else {
    in.set_stick(std::clamp(b / 30.0f, -1.0f, 1.0f), 1);
  }
}

void Bot::step_carpet() {
  platform::Scene& s = *engine_.scene();
  platform::GameObject* carpet = s.find("Player");
  platform::Input& in = engine_.input();
  if (carpet == nullptr || !state::GameManager::GAME_STARTED) {
    in.release_stick();
    return;
  }
  const platform::Vec3 p = carpet->position();
  platform::GameObject* item = nullptr;
  float best = std::numeric_limits<float>::max();
  s.for_each([&](platform::GameObject& o) {
    if (!o.active_in_hierarchy() || !is_item(o)) return;
    const float d = flat_distance(o.position(), p);
    if (d < best) best = d, item = &o;
  });
  if (item == nullptr) {
    in.release_stick();
    return;
  }
  // A slow carpet turns in less room: the slider goes to its second step, as a finger drags it.
  if (platform::GameObject* so = s.find("sliderUI")) {
    if (auto* slider = so->get_component<platform::Slider>(); slider && slider->value != 2) {
      slider->set_value(2);
    }
  }
  // An obstacle close ahead wins over the item: turn away from it and climb.
  platform::GameObject* ahead = nullptr;
  float ahead_d = 9.0f, ahead_b = 0;
  s.for_each([&](platform::GameObject& o) {
    if (!o.active_in_hierarchy() || o.tag != "CarpetObstacle") return;
    const float d = flat_distance(o.position(), p);
    if (d >= ahead_d) return;
    const float ob = bearing(*carpet, o.position());
    if (std::fabs(ob) < 35) ahead = &o, ahead_d = d, ahead_b = ob;
  });
  if (ahead != nullptr) {
    in.set_stick(ahead_b > 0 ? -1.0f : 1.0f, 1);
    return;
  }
  const float b = bearing(*carpet, item->position());
  const float climb = std::clamp((item->position().y - p.y) / 3.0f, -1.0f, 1.0f);
  in.set_stick(std::clamp(b / 20.0f, -1.0f, 1.0f), climb);
}

Bot::Outcome Bot::play_mission(int mission, std::string& map, double& seconds) {
  const double start = engine_.time();
  // Counted in frames too: a game frozen at time scale 0 must still end as a stall.
  const long cap_frames = static_cast<long>(kMissionCapSeconds * fps_);
  for (long f = 0; f < cap_frames && !done(); ++f) {
    platform::Scene* s = engine_.scene();
    const std::string name = s ? s->name() : "";
    if (name.rfind("GameIIScene", 0) == 0) map = name;
    if (state::GameManager::general_mission_number > mission) {
      seconds = engine_.time() - start;
      return Outcome::Won;
    }
    if (name == "MainMenu" && engine_.time() - start > 1) {
      seconds = engine_.time() - start;
      return Outcome::Lost;
    }
    if (step_panels()) {
      engine_.input().release_stick();
    } else if (name == "GameIIScene" || name == "GameIIScene2") {
      step_on_foot();
    } else if (name == "GameIIScene3" || name == "GameIIScene4") {
      step_carpet();
    }
    frame();
  }
  seconds = engine_.time() - start;
  return Outcome::Stalled;
}

int Bot::run(int first, int last) {
  // A phone with adverts to show: the local ad network fills requests, as in the window.
  platform::ad_network::set_fill(true);
  for (int m = first; m <= last && !done(); ++m) {
    const bool continuing = state::GameManager::general_mission_number == m &&
                            engine_.scene() != nullptr && engine_.scene()->name() != "MainMenu";
    if (!continuing && !start_mission(m)) {
      out_ << "mission " << m << ": locked (no level button for it)" << std::endl;
      ++result_.stalled;
      continue;
    }
    std::string map = "?";
    double seconds = 0;
    // A lost mission is played again from its level button, as a player would.
    Outcome o = Outcome::Stalled;
    int tries = 0;
    for (;;) {
      double s = 0;
      ++tries;
      o = play_mission(m, map, s);
      seconds += s;
      if (o != Outcome::Lost || tries >= kTries || !start_mission(m)) break;
    }
    if (stopped_) break;
    result_.game_seconds += seconds;
    const char* word = o == Outcome::Won ? "won" : o == Outcome::Lost ? "lost" : "stalled";
    (o == Outcome::Won ? result_.won : o == Outcome::Lost ? result_.lost : result_.stalled)++;
    char secs[32];
    std::snprintf(secs, sizeof secs, "%.1f", seconds);
    out_ << "mission " << m << " " << map << " " << word << " items "
         << state::GameManager::inventory_wanted_in_this_mission << " lives "
         << state::GameManager::Life_Count << " diamonds " << state::GameManager::Diamond_Count
         << " seconds " << secs << " tries " << tries << std::endl;
  }
  out_ << "autoplay: " << result_.won << " won, " << result_.lost << " lost, " << result_.stalled
       << " stalled, " << std::lround(result_.game_seconds) << " s of game time" << std::endl;
  return result_.stalled == 0 ? 0 : 1;
}

}  // namespace harness
