// What a map shows a player around the rules, decided in one place so that a headless run
// sees the same as the window: the objective in the top bar (the mission's items as
// pictures and "collected / wanted"), the items' beacons and the nearest one's bearing,
// the pickup lock's ring, the first-time hints over the controls (remembered in the saved
// keys), the lives card after a death, the game-over card and the carpet's shield ring.
// It changes no rule: it only reads the game state and the maps' components. The window's
// feedback layer draws from it (src/feedback/feedback.cpp).
// Leans on the engine, the on-foot and carpet components, the game state and the prefs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace platform {
class AudioSource;
class Slider;
}  // namespace platform

namespace feedback {

// The hints, in the order they come; each is shown until its control is used once.
enum class Hint { None, Joystick, Punch, Jump, CarpetJoystick, SpeedSlider };
// The moment name a play script asks for (`hint-joystick`...), "" for None.
std::string_view hint_moment(Hint hint);
// The saved key that remembers a hint was met (int 1), "" for None.
std::string_view hint_key(Hint hint);

class Guide : public platform::Component {
 public:
  // Fields set in the scene.
  platform::ObjectRef txt_objective;    // "collected / wanted" in the top bar
  platform::ObjectRef objective_items;  // the top bar's item pictures (image children)
  platform::ObjectRef level_items;      // the level card's item pictures (image children)
  platform::ObjectRef level_panel;
  platform::ObjectRef loading_panel;
  platform::ObjectRef obj_not_yet;  // the soft tick of an item touched while locked
  // The carpet's continue panel: the lives and diamonds left, beside its buttons.
  platform::ObjectRef txt_continue_lives;
  platform::ObjectRef txt_continue_diamonds;

  void start() override;
  void update() override;

  // --- what the window draws ---
  struct Item {
    platform::ObjectHandle object;
    platform::Vec3 position;
    int type = -1;  // index into the item picture table
  };
  // The items that still count, in the scene's order.
  const std::vector<Item>& items() const { return items_; }
  // The nearest of them to the hero (or the carpet), or none.
  const Item* nearest() const { return nearest_ < 0 ? nullptr : &items_[std::size_t(nearest_)]; }
  // The nearest item's bearing from the hero's facing, degrees in (-180, 180], + to his right.
  float nearest_bearing() const { return bearing_; }
  int collected() const { return collected_; }
  int wanted() const { return wanted_; }
  // The pickup lock: on while it holds, with how much of it has run (0 at the pickup, 1 free).
  bool locked() const { return locked_; }
  float lock_progress() const { return lock_progress_; }
  Hint hint() const { return hint_; }
  // A death's card while it shows: the lives before it (the last of them breaking); the
  // game-over card is the one for the last life.
  bool death_card() const { return death_lives_ > 1; }
  bool game_over_card() const { return death_lives_ == 1; }
  int lives_before_death() const { return death_lives_; }
  float since_death() const { return since_death_; }
  // The carpet after a paid respawn: on while obstacles are ignored, with the share left.
  bool shield() const { return shield_; }
  float shield_left() const { return shield_left_; }
  // A fight: each soldier in contact strikes in step with the health ticks the contact
  // costs, its blow landing as the shown health drops by one. `phase` runs from 0 at a
  // tick to 1 just before the next; `clip` is the soldier's strike clip.
  struct Strike {
    platform::ObjectHandle soldier;
    std::string clip;
    float phase = 0;
  };
  const std::vector<Strike>& strikes() const { return strikes_; }
  // The point of the strike clip (0..1) where the blow lands.
  static constexpr float kStrikeImpact = 0.42f;
  // Blows landed in this scene (each a tick of the shown health with a soldier in contact).
  int blows() const { return blows_; }
  // The health shown before the last blows, easing down after them: the bar's lost part.
  float health_trail() const { return trail_; }
  // Whether the named moment shows now (`death-card`, `hint-punch`, `shield-ring`...).
  bool moment(std::string_view name) const;
  // Every moment this component knows of.
  static const std::vector<std::string>& moment_names();

 private:
  void find_actors();
  void refresh_items();
  void show_pictures(platform::GameObject* panel, bool dim_collected);
  void update_hints();
  void update_lock();
  void update_death();
  void update_shield();
  void update_strikes();

  platform::GameObject* hero_ = nullptr;    // the on-foot hero
  platform::GameObject* carpet_ = nullptr;  // the flying carpet
  platform::GameObject* manager_ = nullptr;
  platform::CompRef<platform::AudioSource> not_yet_;
  platform::CompRef<platform::Slider> slider_;

  std::vector<Item> items_;
  // Every object tagged as an item, and every soldier, shown or not, in scene order.
  platform::KeptTagged item_objects_{{"coin", "jar", "lamp"}};
  platform::KeptTagged soldiers_{{"Enemy"}};
  std::vector<int> mission_types_;  // every item of the mission, collected or not
  std::vector<bool> mission_left_;
  int nearest_ = -1;
  float bearing_ = 0;
  int collected_ = 0, wanted_ = 0;
  std::string objective_text_;

  bool locked_ = false;
  double lock_since_ = 0;
  float lock_progress_ = 1;
  platform::ObjectHandle touching_;  // the locked item the hero stands on

  Hint hint_ = Hint::None;
  float slider_at_hint_ = -1;

  int death_lives_ = 0;  // lives when the hero fell, while his card shows; 0 otherwise
  bool death_seen_ = false;
  float since_death_ = 0;

  bool shield_ = false;
  double shield_since_ = 0;
  float shield_left_ = 0;

  std::vector<Strike> strikes_;
  float last_health_ = -1;
  double drained_at_ = -1;
  int blows_ = 0;
  float trail_ = 100;
  double trail_hold_ = 0;
};

}  // namespace feedback
