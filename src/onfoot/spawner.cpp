// The spawn point's roll and its odds by mission.
#include "onfoot/spawner.h"

#include <string>

#include "onfoot/OnFootLevelManager.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"
#include "state/GameManager.h"

namespace onfoot {

// Decides, once per spawn point, whether the hero's arrival brings a soldier. The mission number
// gives the divisor here, and on_trigger_enter() rolls from 0 up to it and asks the level manager
// for a soldier on a 0: mission 5 gives 4, so one chance in four.
int spawner::maxvalue() const {
  const int m = state::GameManager::general_mission_number;
  if (m <= 0) return 0;
  if (m <= 3) return 5;
  if (m <= 7) return 4;
  if (m <= 11) return 3;
  return 2;
}

void spawner::on_trigger_enter(platform::Collider& other) {
  if (other.game_object().tag != "Player" || spawned) return;
  const std::string& own_name = game_object().name;
  // The loop does not stop at a match, so two points with this name mean two separate rolls. The
  // index p is what the level manager receives as the placement.
  for (std::size_t p = 0; p < Ai_check_point.size(); ++p) {
    const platform::GameObject* point = Ai_check_point[p].get();
    if (point == nullptr || point->name != own_name) continue;
    const int r = platform::random().range(0, maxvalue());  // 0 when maxvalue() is 0
    if (r == 0) {
      auto* manager =
          gamemanager_obj ? gamemanager_obj->get_component<OnFootLevelManager>() : nullptr;
      if (manager != nullptr) {
        manager->instantiate_soldier_at(static_cast<int>(p));
      } else {
        platform::log::error("spawn point '" + own_name + "': no SceneAManager on its " +
                             "gamemanager_obj, so no soldier");
      }
    } else {
      platform::log::info("no soldier this time Rand nu:" + std::to_string(r));
    }
  }
  // Set even when the roll failed or no point matched, so walking out and in again gives no second
  // try.
  spawned = true;
}

TARVOSH_COMPONENT(spawner, "spawner") {
  r.field("spawned", &spawner::spawned)
      .field("gamemanager_obj", &spawner::gamemanager_obj)
      .field("Ai_check_point", &spawner::Ai_check_point);
}

}  // namespace onfoot
