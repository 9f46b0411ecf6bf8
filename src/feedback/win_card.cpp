// When the win card shows: from the last wanted pickup of a mission, on foot or on the
// carpet, for the seconds the game waits before the next mission loads (and the card's
// fade after). The card is the front end's, but a run without a window tracks it here all
// the same, so a play script can ask whether it shows.
// Leans on platform/core/moments.h, the game state and the two maps' collections.
#include "feedback/win_card.h"

#include "carpet/CarpetBehaviour.h"
#include "carpet/CarpetCollection.h"
#include "onfoot/HeroCollection.h"
#include "onfoot/PlayerBehaviour.h"
#include "platform/core/scene.h"
#include "state/GameManager.h"

namespace feedback {
namespace {

using state::GameManager;

class WinCardWatch : public platform::MomentWatch {
 public:
  void watch(platform::Scene& scene, platform::Moments& moments) override {
    const int wanted = GameManager::inventory_wanted_in_this_mission;
    int collected = -1;
    if (platform::GameObject* hero = hero_.get(scene);
        hero != nullptr && hero->get_component<onfoot::PlayerBehaviour>() != nullptr) {
      collected = onfoot::HeroCollection::inventory_collected_in_current_mission;
    } else if (platform::GameObject* carpet = carpet_.get(scene);
               carpet != nullptr && carpet->get_component<carpet::CarpetBehaviour>() != nullptr) {
      collected = carpet::CarpetCollection::inventory_collected_in_current_mission;
    }
    if (collected < 0) return;
    if (collected_ >= 0 && collected != collected_ && wanted > 0 && collected >= wanted) {
      moments.show(kWinCard, kWinCardSeconds);
    }
    collected_ = collected;
    // The mission starting over (a retry after a crash) takes back the win: the flight
    // stops for the new start at once, and the count empties a moment later.
    if (moments.shown(kWinCard) && (!GameManager::GAME_STARTED || collected < wanted)) {
      moments.end(kWinCard);
    }
  }

 private:
  platform::KeptFind hero_{"Tarvosh"}, carpet_{"Player"};
  int collected_ = -1;  // the mission's count last frame; -1 before the first look
};

const platform::MomentWatchRegistration win_card_watch({kWinCard}, [] {
  return std::make_unique<WinCardWatch>();
});

}  // namespace
}  // namespace feedback
