// The carpet's flight: the per-frame forward step (in parts when it is long, so nothing on
// the way is passed unseen), steering and its points, the height band, the speed slider, the
// pause control, obstacles with their respawn bands, the ignored-obstacle window after a paid
// respawn, and the finish gate.
#include "carpet/CarpetBehaviour.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "carpet/ContinuePanel.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/readout.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "state/GameManager.h"
#include "state/counters.h"
#include "state/game_rules.h"

namespace carpet {
namespace {

using state::GameManager;

constexpr float kTurnDegreesPerSecond = 150.0f;
constexpr float kClimbPerSecond = 8.0f;
constexpr float kPointsPerSecond = 100.0f;
constexpr double kIgnoreObstaclesSeconds = 8.0;
// The longest forward move made without a look at what the carpet touches. The slider's
// steps from 6 up move 3 to 10 units a frame; the carpet's box (3.4 long) overlaps a 2-thick
// wall or the gate's volume over only 5.4 units of its way, and at 60 frames on 50 physics
// steps a second the steps look at some frames only, at 3 units a frame 6 units apart. So such
// a step is made in parts no longer than this, with a contact pass after each. Up to this
// length the steps alone see enough: they look at most 2 units apart, inside the carpet's
// own length.
constexpr float kLongestUnseenMove = 1.0f;
// A scene's own start speed could be anything; past this many parts a part grows instead.
constexpr int kMostParts = 1024;
// Two things met closer together than this along the carpet's way were met at one moment.
constexpr float kSameMoment = 1e-3f;

float axis(const platform::Vec3& v, int i) {
  return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

// The fraction of the move (0 its start, 1 its end) at which the carpet's box, sliding along
// it to `carpet`, first touched `other`. An axis the carpet did not move along overlapped
// all along, so only the moved axes say when the boxes came together.
float touched_at(const platform::Bounds& carpet, const platform::Vec3& move,
                 const platform::Bounds& other) {
  float t = 0;
  for (int i = 0; i < 3; ++i) {
    const float m = axis(move, i);
    if (std::fabs(m) < 1e-6f) continue;
    const float depth =
        m > 0 ? axis(carpet.max, i) - axis(other.min, i) : axis(other.max, i) - axis(carpet.min, i);
    t = std::max(t, 1.0f - depth / std::fabs(m));
  }
  return std::clamp(t, 0.0f, 1.0f);
}

// How much of the carpet's box lies inside `other`.
float held_in(const platform::Bounds& carpet, const platform::Bounds& other) {
  float volume = 1;
  for (int i = 0; i < 3; ++i) {
    const float lo = std::max(axis(carpet.min, i), axis(other.min, i));
    const float hi = std::min(axis(carpet.max, i), axis(other.max, i));
    volume *= std::max(0.0f, hi - lo);
  }
  return volume;
}

// The box round a collider that has just reported a contact (it has a body by then).
platform::Bounds bounds_of(const platform::Collider& c) {
  if (auto b = platform::world_bounds(c)) return *b;
  const platform::Vec3 p = c.game_object().position();
  return {p, p};
}

}  // namespace

void CarpetBehaviour::fixed_update() {
  settle_contacts();
}

void CarpetBehaviour::update() {
  if (!duo_animation || !GameManager::GAME_STARTED) return;
  // A frozen game (the pause menu, a diamond gate) holds the carpet too: the step is per
  // frame and blind to the time scale, so without this it would fly on under the menu,
  // through obstacles the stopped physics no longer reports.
  if (platform::engine().time_scale() == 0.0f) return;
  platform::GameObject& carpet = game_object();
  if (!fly_forward()) return;

  const platform::Input& in = platform::engine().input();
  const bool steering = in.axis_key_held() || in.touched() || keep_running;
  if (steering && !in_death_mode) {
    const float dt = platform::engine().delta_time();
    move_hor = in.get_axis("Horizontal") * dt * kTurnDegreesPerSecond;
    carpet.rotate({0, move_hor, 0});
    move_ver = in.get_axis("Vertical") * dt * kClimbPerSecond;
    carpet.translate(carpet.up() * move_ver);
    state::earn_flight_points(static_cast<int>(std::trunc(dt * kPointsPerSecond)));
    if (Point_txt) {
      if (auto* label = Point_txt->get_component<platform::Label>()) {
        label->text = std::to_string(GameManager::Player_Points);
      }
    }
  }

  platform::Vec3 p = carpet.position();
  if (p.y > static_cast<float>(Max_possible_flight_height)) {
    p.y = static_cast<float>(Max_possible_flight_height);
    carpet.set_position(p);
  } else if (p.y < static_cast<float>(Min_possible_flight_height)) {
    p.y = static_cast<float>(Min_possible_flight_height);
    carpet.set_position(p);
  }
}

float CarpetBehaviour::speed_for_slider(float value, float current) {
  const float whole = std::trunc(value);
  // Comparisons written so a NaN keeps the current speed too.
  if (!(whole >= 0.0f && whole <= 10.0f)) return current;
  return kSpeedTable[static_cast<std::size_t>(whole)];
}

void CarpetBehaviour::ShowSliderValue() {
  if (!sliderUI) {
    platform::log::error("CarpetBehaviour: the scene gives no speed slider (sliderUI)");
    return;
  }
  forward_speed = speed_for_slider(sliderUI->value, forward_speed);
}

void CarpetBehaviour::ui_pause_move() {
  if (is_pause) {
    Start_Move_Action();
  } else {
    pause_forward_move();
  }
}

void CarpetBehaviour::pause_forward_move() {
  is_pause = true;
  duo_animation = false;
}

void CarpetBehaviour::Start_Move_Action() {
  crashed_ = false;
  // A crash on this first step has stopped the carpet already; it stays stopped.
  if (!fly_forward()) return;
  is_pause = false;
  duo_animation = true;
}

bool CarpetBehaviour::fly_forward() {
  platform::GameObject& carpet = game_object();
  const platform::Vec3 step = carpet.forward() * forward_speed;
  const float length = std::fabs(forward_speed);
  // NaN and infinite speeds move as they always did.
  if (!(length > kLongestUnseenMove) || !std::isfinite(length)) {
    carpet.translate(step);
    return true;
  }
  const int parts = static_cast<int>(
      std::min(std::ceil(length / kLongestUnseenMove), static_cast<float>(kMostParts)));
  const platform::Vec3 from = carpet.position();
  flight_stopped_ = false;
  for (int k = 1; k <= parts; ++k) {
    // The last part lands exactly where one whole step would.
    carpet.set_position(k == parts
                            ? from + step
                            : from + step * (static_cast<float>(k) / static_cast<float>(parts)));
    platform::contact_pass(carpet);
    settle_contacts();
    // A crash or the finish gate met on the way ends the step where it was met.
    if (flight_stopped_ || platform::engine().pending_scene()) return false;
  }
  return true;
}

void CarpetBehaviour::Respawn_action() {
  start_sequence(co_pausescript());
  if (respawn_point) {
    // The heading is kept: a paid respawn goes on with the same flight, and the 8 s in which
    // obstacles are ignored leave time to steer back along the course.
    game_object().set_position(respawn_point->position());
  } else {
    platform::log::error("CarpetBehaviour: no respawn point was chosen; flying on from here");
  }
  settled_at_.reset();  // a jump, not a move along the way
  crashed_ = false;
  duo_animation = true;
  // The carpet flies, so the pause control shows it flying and its first press stops it.
  is_pause = false;
}

platform::Sequence CarpetBehaviour::co_pausescript() {
  pause_collision = true;
  co_await platform::wait_seconds(kIgnoreObstaclesSeconds);
  pause_collision = false;
}

int CarpetBehaviour::closest_z_to_RespawnPoints(float zii) {
  // Cut towards zero first, then the bands; comparing the cut value as a float keeps very
  // large or NaN coordinates well defined (a NaN lands in the first band).
  const float z = std::trunc(zii);
  if (!(z >= 50.0f)) return 0;
  if (z <= 74.0f) return 1;
  if (z <= 99.0f) return 2;
  if (z <= 214.0f) return 3;
  if (z <= 264.0f) return 4;
  if (z <= 314.0f) return 5;
  if (z <= 354.0f) return 6;
  return 7;
}

bool CarpetBehaviour::met_first(const platform::Bounds& carpet, const platform::Vec3& move,
                                const platform::Bounds& a, const platform::Bounds& b) {
  const float ta = touched_at(carpet, move, a), tb = touched_at(carpet, move, b);
  if (std::fabs(ta - tb) * move.length() > kSameMoment) return ta < tb;
  return held_in(carpet, a) >= held_in(carpet, b);
}

// Both rules only note what was met; settle_contacts acts once the step (or the contact
// pass) has delivered everything. A mission already ended (a load is asked for) or a crash
// waiting for its panel meets nothing more.
void CarpetBehaviour::on_collision_enter(platform::Collision& collision) {
  platform::GameObject* other = collision.game_object;
  if (other == nullptr || other->tag != "CarpetObstacle" || pause_collision) return;
  if (crashed_ || obstacle_met_ || platform::engine().pending_scene()) return;
  obstacle_met_ =
      Met{collision.collider != nullptr ? bounds_of(*collision.collider)
                                        : platform::Bounds{other->position(), other->position()},
          other->position().z};
}

void CarpetBehaviour::on_trigger_enter(platform::Collider& other) {
  if (other.game_object().tag != "carpet_gate") return;
  if (crashed_ || gate_met_ || platform::engine().pending_scene()) return;
  gate_met_ = Met{bounds_of(other), other.game_object().position().z};
}

void CarpetBehaviour::settle_contacts() {
  const platform::Vec3 here = game_object().position();
  const platform::Vec3 from = settled_at_.value_or(here);
  settled_at_ = here;
  std::optional<Met> obstacle = std::exchange(obstacle_met_, std::nullopt);
  std::optional<Met> gate = std::exchange(gate_met_, std::nullopt);
  if (!obstacle && !gate) return;
  if (platform::engine().pending_scene()) return;  // the mission ended meanwhile
  if (obstacle && gate) {
    // A carpet flying through the gate close to a post meets both in one step: the one met
    // first along the way counts.
    const auto* own = game_object().get_component<platform::Collider>();
    const std::optional<platform::Bounds> carpet =
        own != nullptr ? platform::world_bounds(*own) : std::nullopt;
    if (carpet && met_first(*carpet, here - from, obstacle->bounds, gate->bounds)) {
      gate.reset();
    } else {
      obstacle.reset();
    }
  }
  if (gate) {
    win();
  } else {
    crash(obstacle->z);
  }
}

void CarpetBehaviour::crash(float obstacle_z) {
  const int band = closest_z_to_RespawnPoints(obstacle_z);
  if (band < static_cast<int>(RespawnPoints.size()) &&
      RespawnPoints[static_cast<std::size_t>(band)]) {
    respawn_point = RespawnPoints[static_cast<std::size_t>(band)];
  } else {
    platform::log::error("CarpetBehaviour: the scene gives no respawn point " +
                         std::to_string(band) + " (RespawnPoints needs 8)");
  }
  GameManager::Player_is_Dead = true;
  flight_stopped_ = true;
  crashed_ = true;
  auto* ui = Carpetui_obj ? Carpetui_obj->get_component<ContinuePanel>() : nullptr;
  if (ui == nullptr) {
    platform::log::error("CarpetBehaviour: no continue panel (Carpetui) on Carpetui_obj");
    return;
  }
  ui->Show_After_Death_Panel();
}

void CarpetBehaviour::win() {
  flight_stopped_ = true;
  state::win_mission();
}

TARVOSH_COMPONENT(CarpetBehaviour, "CarpetBehaviour") {
  r.field("Carpetui_obj", &CarpetBehaviour::Carpetui_obj)
      .field("Point_txt", &CarpetBehaviour::Point_txt)
      .field("forward_speed", &CarpetBehaviour::forward_speed)
      .field("Max_possible_flight_height", &CarpetBehaviour::Max_possible_flight_height)
      .field("Min_possible_flight_height", &CarpetBehaviour::Min_possible_flight_height)
      .field("duo_animation", &CarpetBehaviour::duo_animation)
      .field("in_death_mode", &CarpetBehaviour::in_death_mode)
      .field("keep_running", &CarpetBehaviour::keep_running)
      .field("is_pause", &CarpetBehaviour::is_pause)
      .field("RespawnPoints", &CarpetBehaviour::RespawnPoints)
      .field("pause_collision", &CarpetBehaviour::pause_collision)
      .field("sliderUI", &CarpetBehaviour::sliderUI)
      .handler("ShowSliderValue", &CarpetBehaviour::ShowSliderValue)
      .handler("ui_pause_move", &CarpetBehaviour::ui_pause_move);
}

namespace {

// What a scene dump (and a play script's `expect field`) shows of the flight.
const platform::ReadoutRegistration flight_readout([](const platform::Component& c,
                                                      nlohmann::json& out) {
  if (const auto* f = dynamic_cast<const CarpetBehaviour*>(&c)) {
    out["forward_speed"] = f->forward_speed;
    out["duo_animation"] = f->duo_animation;
    out["is_pause"] = f->is_pause;
    out["pause_collision"] = f->pause_collision;
    out["respawn_point"] = f->respawn_point ? f->respawn_point->name : "";
  }
});

}  // namespace

}  // namespace carpet
