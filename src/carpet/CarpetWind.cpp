// Plays and levels the carpet's wind loop from the carpet's speed and state each frame.
#include "carpet/CarpetWind.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "carpet/CarpetBehaviour.h"
#include "platform/audio/audio.h"
#include "platform/core/assets.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "state/GameManager.h"

namespace carpet {

float CarpetWind::level_for_step(int step) {
  return std::clamp((static_cast<float>(step) - 1) / 9.0f, 0.0f, 1.0f);
}

int CarpetWind::step_for_speed(float forward_speed) {
  int best = 0;
  const auto& table = CarpetBehaviour::kSpeedTable;
  for (std::size_t i = 1; i < table.size(); ++i) {
    if (std::fabs(table[i] - forward_speed) <
        std::fabs(table[static_cast<std::size_t>(best)] - forward_speed)) {
      best = static_cast<int>(i);
    }
  }
  return best;
}

bool CarpetWind::flying(const CarpetBehaviour& flight) {
  // The carpet's own state, not the game's death flag: that one stays up after a paid
  // respawn for the rest of the flight, and the carpet is flying all the same.
  return state::GameManager::GAME_STARTED && !flight.is_pause && !flight.in_death_mode &&
         !flight.crashed() && platform::engine().time_scale() > 0;
}

void CarpetWind::start() {
  auto* source = game_object().get_component<platform::AudioSource>();
  std::error_code ec;
  has_sound_ =
      source != nullptr && !wind_sound.empty() &&
      (std::filesystem::exists(platform::asset_path("sounds/" + wind_sound + ".ogg"), ec) ||
       std::filesystem::exists(platform::asset_path("sounds/" + wind_sound + ".wav"), ec));
  if (has_sound_) {
    source->clip = wind_sound;
    source->loop = true;
  } else if (source == nullptr) {
    platform::log::warning("CarpetWind: needs an AudioSource beside it; the carpet flies quietly");
  }
}

void CarpetWind::update() {
  if (!has_sound_) return;
  auto* source = game_object().get_component<platform::AudioSource>();
  auto* flight = Player_obj ? Player_obj->get_component<CarpetBehaviour>() : nullptr;
  if (source == nullptr || flight == nullptr) return;
  const float level =
      flying(*flight) ? level_for_step(step_for_speed(flight->forward_speed)) : 0.0f;
  if (level <= 0) {
    if (source->is_playing()) source->stop();
    return;
  }
  source->set_volume(level * top_volume);
  if (!source->is_playing()) source->play();
}

TARVOSH_COMPONENT(CarpetWind, "CarpetWind") {
  r.field("Player_obj", &CarpetWind::Player_obj)
      .field("wind_sound", &CarpetWind::wind_sound)
      .field("top_volume", &CarpetWind::top_volume);
}

}  // namespace carpet
