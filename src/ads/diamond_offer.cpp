// The diamond offer's video wait and end of the game.
#include "ads/diamond_offer.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "state/DiamondRefresher.h"
#include "state/game_rules.h"

namespace ads {

// An empty label and a label without the component end the same way: the optional error line, then
// a return with nothing switched.
void set_diamond_refresher(const platform::ObjectRef& label, bool on, const char* missing) {
  auto* refresher = label ? label->get_component<state::DiamondRefresher>() : nullptr;
  if (refresher == nullptr) {
    if (missing != nullptr) platform::log::error(missing);
    return;
  }
  refresher->enabled = on;
}

// `label` comes by value, so the coroutine keeps its own reference across the wait; `missing` is a
// bare pointer and must stay valid until the sequence ends.
platform::Sequence refresh_while_video_pays(platform::ObjectRef label, const char* missing) {
  co_await platform::wait_seconds(kVideoRefreshSeconds);
  // A scale of 0.5 becomes 1, while exactly 0 stays 0.
  if (platform::engine().time_scale() != 0.0f) platform::engine().set_time_scale(1);
  set_diamond_refresher(label, false, missing);
}

bool pay_for_way_on(const platform::ObjectRef& panel) {
  const bool paid = state::spend_diamond();
  if (!paid) platform::log::error("Diamond_Count less than 1");
  platform::engine().set_time_scale(1);
  if (panel) panel->set_active(false);
  return paid;
}

void end_game_from_panel() {
  platform::engine().set_time_scale(1);
  state::end_game(state::GameEnd::ByPlayer);
}

}  // namespace ads
