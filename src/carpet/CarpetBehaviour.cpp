// The carpet's flight: the per-frame forward step (in parts when it is long, so nothing on
// the way is passed unseen), steering and its points, the height band, the speed slider, the
// pause control, obstacles with their respawn bands, the ignored-obstacle window after a paid
// respawn, and the finish gate.
#include "carpet/CarpetBehaviour.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "carpet/Carpetui.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/readout.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "state/GameManager.h"
#include "state/counters.h"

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

}  // namespace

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
    GameManager::Player_Points = state::saturating_add(
        GameManager::Player_Points, static_cast<int>(std::trunc(dt * kPointsPerSecond)));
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
    // A crash or the finish gate met on the way ends the step where it was met.
    if (flight_stopped_ || platform::engine().pending_scene()) return false;
  }
  return true;
}

void CarpetBehaviour::Respawn_action() {
  start_sequence(co_pausescript());
  if (respawn_point) {
    game_object().set_position(respawn_point->position());
  } else {
    platform::log::error("CarpetBehaviour: no respawn point was chosen; flying on from here");
  }
  duo_animation = true;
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

void CarpetBehaviour::on_collision_enter(platform::Collision& collision) {
  platform::GameObject* other = collision.game_object;
  if (other == nullptr || other->tag != "CarpetObstacle" || pause_collision) return;
  const int band = closest_z_to_RespawnPoints(other->position().z);
  if (band < static_cast<int>(RespawnPoints.size()) &&
      RespawnPoints[static_cast<std::size_t>(band)]) {
    respawn_point = RespawnPoints[static_cast<std::size_t>(band)];
  } else {
    platform::log::error("CarpetBehaviour: the scene gives no respawn point " +
                         std::to_string(band) + " (RespawnPoints needs 8)");
  }
  GameManager::Player_is_Dead = true;
  flight_stopped_ = true;
  auto* ui = Carpetui_obj ? Carpetui_obj->get_component<Carpetui>() : nullptr;
  if (ui == nullptr) {
    platform::log::error("CarpetBehaviour: no continue panel (Carpetui) on Carpetui_obj");
    return;
  }
  ui->Show_After_Death_Panel();
}

void CarpetBehaviour::on_trigger_enter(platform::Collider& other) {
  if (other.game_object().tag != "carpet_gate") return;
  flight_stopped_ = true;
  GameManager::general_mission_number += 1;
  GameManager::Save_Mission_Won();
  GameManager::SceneMovement = GameManager::TraScene_Movement::From_Levels_to_Another_Level;
  platform::engine().load_scene("LoadingScene");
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
