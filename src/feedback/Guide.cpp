// The map's guide: reads the mission, the pickup lock, the controls, the hero's death and
// the carpet's respawn every frame, and keeps what the window should show of them.
#include "feedback/Guide.h"
#include "mission/items.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "carpet/CarpetBehaviour.h"
#include "carpet/CarpetCollection.h"
#include "carpet/CarpetLevelManager.h"
#include "onfoot/HeroCollection.h"
#include "onfoot/OnFootLevelManager.h"
#include "onfoot/PlayerBehaviour.h"
#include "onfoot/Soldier.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/moments.h"
#include "platform/core/readout.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/services/prefs.h"
#include "platform/ui/ui.h"
#include "state/GameManager.h"
#include "state/saved_keys.h"

namespace feedback {
namespace {

using state::GameManager;

constexpr double kPickupLockSeconds = 7.0;       // as long as the inventory's own lock
constexpr double kIgnoreObstaclesSeconds = 8.0;  // as long as the carpet's paid respawn
// The hero counts as standing on an item this close to it (its trigger's radius and his).
constexpr float kTouchDistance = 0.9f;
// A soldier this close to the hero is in contact (his trigger and the hero's capsule).
constexpr float kContactDistance = 1.6f;
// A stick held past this, or a touch on the joystick, uses it.
constexpr float kStickUsed = 0.2f;

int type_of(std::string_view name) {
  const auto& names = mission::kItemNames;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return -1;
}

float ground_distance(platform::Vec3 a, platform::Vec3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

}  // namespace

std::string_view hint_moment(Hint hint) {
  switch (hint) {
    case Hint::Joystick:
      return "hint-joystick";
    case Hint::Punch:
      return "hint-punch";
    case Hint::Jump:
      return "hint-jump";
    case Hint::CarpetJoystick:
      return "hint-carpet-joystick";
    case Hint::SpeedSlider:
      return "hint-speed-slider";
    case Hint::None:
      break;
  }
  return "";
}

std::string_view hint_key(Hint hint) {
  switch (hint) {
    case Hint::Joystick:
      return state::keys::kHintJoystick;
    case Hint::Punch:
      return state::keys::kHintPunch;
    case Hint::Jump:
      return state::keys::kHintJump;
    case Hint::CarpetJoystick:
      return state::keys::kHintCarpetJoystick;
    case Hint::SpeedSlider:
      return state::keys::kHintSpeedSlider;
    case Hint::None:
      break;
  }
  return "";
}

const std::vector<std::string>& Guide::moment_names() {
  static const std::vector<std::string> names = {
      "hint-joystick", "hint-punch", "hint-jump",      "hint-carpet-joystick", "hint-speed-slider",
      "lock-ring",     "death-card", "game-over-card", "shield-ring"};
  return names;
}

bool Guide::moment(std::string_view name) const {
  if (name == "lock-ring") return locked_ && !items_.empty();
  if (name == "death-card") return death_card();
  if (name == "game-over-card") return game_over_card();
  if (name == "shield-ring") return shield_;
  return hint_ != Hint::None && hint_moment(hint_) == name;
}

void Guide::start() {
  find_actors();
  if (obj_not_yet) not_yet_ = obj_not_yet->get_component<platform::AudioSource>();
}

void Guide::find_actors() {
  platform::Scene& scene = game_object().scene();
  platform::GameObject* hero = scene.find("Tarvosh");
  hero_ =
      hero != nullptr && hero->get_component<onfoot::PlayerBehaviour>() != nullptr ? hero : nullptr;
  platform::GameObject* carpet = scene.find("Player");
  carpet_ = carpet != nullptr && carpet->get_component<carpet::CarpetBehaviour>() != nullptr
                ? carpet
                : nullptr;
  manager_ = scene.find(hero_ != nullptr ? "StartPoint" : "Scenemanager_obj");
  if (carpet_ != nullptr) {
    slider_ = carpet_->get_component<carpet::CarpetBehaviour>()->sliderUI;
  }
}

void Guide::update() {
  refresh_items();
  update_lock();
  update_hints();
  update_death();
  update_shield();
  update_strikes();
}

void Guide::refresh_items() {
  // The mission's items: the level manager's list names every one placed (its types), and
  // those still in the scene are the ones left to take.
  const std::vector<std::string>* placed = nullptr;
  if (manager_ != nullptr) {
    if (auto* m = manager_->get_component<onfoot::OnFootLevelManager>()) {
      placed = &m->list_inventory_names_on_scene;
    } else if (auto* c = manager_->get_component<carpet::CarpetLevelManager>()) {
      placed = &c->list_inventory_names_on_scene;
    }
  }
  items_.clear();
  platform::Vec3 from{};
  platform::Vec3 facing{0, 0, 1};
  if (platform::GameObject* who = hero_ != nullptr ? hero_ : carpet_) {
    from = who->position();
    facing = who->forward();
  }
  for (const platform::ObjectHandle& h : item_objects_.get(game_object().scene())) {
    platform::GameObject* o = h.get();
    if (o == nullptr || !o->active_in_hierarchy()) continue;
    items_.push_back({o->handle(), o->position(), type_of(o->name)});
  }
  mission_types_.clear();
  mission_left_.clear();
  if (placed != nullptr) {
    std::vector<bool> taken(items_.size(), false);
    for (const std::string& name : *placed) {
      mission_types_.push_back(type_of(name));
      bool left = false;
      for (std::size_t i = 0; i < items_.size(); ++i) {
        platform::GameObject* o = items_[i].object.get();
        if (!taken[i] && o != nullptr && o->name == name) {
          taken[i] = left = true;
          break;
        }
      }
      mission_left_.push_back(left);
    }
  }
  nearest_ = -1;
  float best = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const float d = ground_distance(items_[i].position, from);
    if (nearest_ < 0 || d < best) {
      best = d;
      nearest_ = static_cast<int>(i);
    }
  }
  if (nearest_ >= 0) {
    const platform::Vec3 to = items_[std::size_t(nearest_)].position - from;
    const float a = std::atan2(to.x, to.z) - std::atan2(facing.x, facing.z);
    float deg = a * 57.29578f;
    while (deg > 180) deg -= 360;
    while (deg <= -180) deg += 360;
    bearing_ = deg;
  }

  collected_ = hero_ != nullptr ? onfoot::HeroCollection::inventory_collected_in_current_mission
                                : carpet::CarpetCollection::inventory_collected_in_current_mission;
  wanted_ = GameManager::inventory_wanted_in_this_mission;
  if (txt_objective) {
    // The numbers the rules keep; nothing before a mission has asked for any.
    const std::string text = wanted_ > 0 ? std::to_string(std::min(collected_, wanted_)) + " / " +
                                               std::to_string(wanted_)
                                         : std::string();
    if (text != objective_text_) {
      objective_text_ = text;
      if (auto* label = txt_objective->get_component<platform::Label>()) label->text = text;
    }
  }
  for (auto [ref, value] : {std::pair{&txt_continue_lives, GameManager::Life_Count},
                            std::pair{&txt_continue_diamonds, GameManager::Diamond_Count}}) {
    if (!*ref) continue;
    auto* label = (*ref)->get_component<platform::Label>();
    const std::string text = std::to_string(value);
    if (label != nullptr && label->text != text) label->text = text;
  }
  show_pictures(objective_items.get(), true);
  if (level_panel && level_panel->active_self()) show_pictures(level_items.get(), false);
}

void Guide::show_pictures(platform::GameObject* panel, bool dim_collected) {
  if (panel == nullptr) return;
  const int slots = panel->child_count();
  const int count = std::min(slots, static_cast<int>(mission_types_.size()));
  auto* row = panel->get_component<platform::RectTransform>();
  for (int i = 0; i < slots; ++i) {
    platform::GameObject* slot = panel->child(i);
    if (slot == nullptr) continue;
    const bool shown = i < static_cast<int>(mission_types_.size());
    if (slot->active_self() != shown) slot->set_active(shown);
    if (!shown) continue;
    // The level card's pictures stand centred under its texts, however many there are;
    // the top bar's run on from the count.
    if (auto* rect = slot->get_component<platform::RectTransform>(); rect != nullptr && row) {
      const float pitch = rect->width * 1.1f;
      const float left = dim_collected ? 0 : (row->width - pitch * static_cast<float>(count)) / 2;
      rect->x = left + pitch * static_cast<float>(i) + (pitch - rect->width) / 2;
    }
    auto* image = slot->get_component<platform::Image>();
    if (image == nullptr) continue;
    const int type = mission_types_[std::size_t(i)];
    image->picture = type >= 0 ? "item:" + std::to_string(type) : "slot_empty";
    // A collected item stays in the row, faded, so the row reads as a count.
    const bool left = mission_left_[std::size_t(i)];
    image->color =
        dim_collected && !left ? platform::Color{1, 1, 1, 0.3f} : platform::Color{1, 1, 1, 1};
  }
}

void Guide::update_lock() {
  bool lock = false;
  if (hero_ != nullptr) {
    if (auto* inv = hero_->get_component<onfoot::HeroCollection>()) lock = inv->disable_script;
  } else if (carpet_ != nullptr) {
    if (auto* inv = carpet_->get_component<carpet::CarpetCollection>()) lock = inv->disable_script;
  }
  const double now = platform::engine().time();
  if (lock && !locked_) lock_since_ = now;
  locked_ = lock;
  lock_progress_ =
      lock ? static_cast<float>(std::clamp((now - lock_since_) / kPickupLockSeconds, 0.0, 1.0))
           : 1.0f;

  // Walking onto an item that cannot be taken yet: a soft tick, once per item touched.
  platform::ObjectHandle touching;
  if (lock && hero_ != nullptr) {
    for (const Item& item : items_) {
      if (ground_distance(item.position, hero_->position()) < kTouchDistance) {
        touching = item.object;
        break;
      }
    }
  }
  if (touching.get() != nullptr && touching.get() != touching_.get() && not_yet_) {
    not_yet_->play();
  }
  touching_ = touching;
}

void Guide::update_hints() {
  platform::Input& in = platform::engine().input();
  const bool stick = in.touched() || in.axis_key_held() ||
                     std::fabs(in.axis_horizontal()) > kStickUsed ||
                     std::fabs(in.axis_vertical()) > kStickUsed;
  platform::Prefs& prefs = platform::prefs();
  auto met = [&](Hint h) { return prefs.get_int(hint_key(h), 0) == 1; };
  auto remember = [&](Hint h) {
    if (!met(h)) prefs.set_int(hint_key(h), 1);
  };

  // A control used counts as met whether or not its hint was up.
  const bool playing = GameManager::GAME_STARTED && !GameManager::Player_is_Dead &&
                       platform::engine().time_scale() > 0;
  std::vector<Hint> order;
  if (hero_ != nullptr) {
    auto* p = hero_->get_component<onfoot::PlayerBehaviour>();
    if (playing && stick) remember(Hint::Joystick);
    if (playing && p != nullptr && p->bug_attack_fix == 1) remember(Hint::Punch);
    if (playing && p != nullptr && p->bugfix_jump == 1) remember(Hint::Jump);
    order = {Hint::Joystick, Hint::Punch, Hint::Jump};
  } else if (carpet_ != nullptr) {
    if (playing && stick) remember(Hint::CarpetJoystick);
    if (playing && hint_ == Hint::SpeedSlider && slider_ && slider_->value != slider_at_hint_) {
      remember(Hint::SpeedSlider);
    }
    order = {Hint::CarpetJoystick, Hint::SpeedSlider};
  }
  Hint next = Hint::None;
  if (playing) {
    for (Hint h : order) {
      if (!met(h)) {
        next = h;
        break;
      }
    }
  }
  if (next == Hint::SpeedSlider && hint_ != Hint::SpeedSlider) {
    slider_at_hint_ = slider_ ? slider_->value : -1;
  }
  hint_ = next;
}

void Guide::update_death() {
  // From the fall until the mission is back (its level card) or the game is over, the
  // lives card shows: the lives before the death, the last of them breaking.
  if (hero_ == nullptr) return;
  auto* p = hero_->get_component<onfoot::PlayerBehaviour>();
  const bool dying = GameManager::Player_is_Dead || (p != nullptr && p->in_death_mode);
  const bool waiting = loading_panel && loading_panel->active_self();
  if (dying && !death_seen_) {
    death_seen_ = true;
    death_lives_ = std::max(1, GameManager::Life_Count);
    since_death_ = 0;
  }
  if (death_seen_) {
    since_death_ += platform::engine().delta_time();
    if (!dying && !waiting) {
      death_seen_ = false;
      death_lives_ = 0;
    }
  }
}

void Guide::update_shield() {
  bool on = false;
  if (carpet_ != nullptr) {
    if (auto* c = carpet_->get_component<carpet::CarpetBehaviour>()) on = c->pause_collision;
  }
  const double now = platform::engine().time();
  if (on && !shield_) shield_since_ = now;
  shield_ = on;
  shield_left_ = on ? static_cast<float>(std::clamp(
                          1.0 - (now - shield_since_) / kIgnoreObstaclesSeconds, 0.0, 1.0))
                    : 0.0f;
}

void Guide::update_strikes() {
  // A soldier in contact takes health a little every physics step; the shown health drops
  // by one every so many steps. Each soldier in reach strikes once per drop: its wind-up
  // and swing run while the fraction wears down, the blow lands as the shown number drops,
  // with the soldier's hit sound.
  if (hero_ == nullptr) return;
  const float health = GameManager::Player_Health;
  const double now = platform::engine().time();
  if (last_health_ < 0 || health > last_health_) {
    last_health_ = health;
    trail_ = std::max(trail_, health);
  }
  const bool drained = health < last_health_;
  const bool ticked = std::trunc(health) < std::trunc(last_health_);
  if (drained) drained_at_ = now;
  std::vector<Strike> strikes;
  if (drained_at_ >= 0 && now - drained_at_ < 0.15 && !GameManager::Player_is_Dead) {
    const float phase = 1 - (health - std::floor(health));
    const platform::Vec3 hero_at = hero_->position();
    for (const platform::ObjectHandle& h : soldiers_.get(game_object().scene())) {
      platform::GameObject* o = h.get();
      if (o == nullptr || !o->active_in_hierarchy()) continue;
      if (ground_distance(o->position(), hero_at) > kContactDistance) continue;
      auto* s = o->get_component<onfoot::SoldierBehaviour>();
      if (s == nullptr || s->this_obj_dead || s->this_attack_clip_title.empty()) continue;
      strikes.push_back({o->handle(), s->this_attack_clip_title, ticked ? 0.0f : phase});
      if (ticked && s->audio_enemy) s->audio_enemy->play();
    }
    if (ticked && !strikes.empty()) ++blows_;
  }
  strikes_ = std::move(strikes);
  if (ticked) trail_hold_ = now + 0.45;
  // The lost part holds a moment, then slides down to the health left.
  if (now > trail_hold_)
    trail_ += (health - trail_) * std::min(1.0f, platform::engine().delta_time() * 4);
  trail_ = std::max(trail_, health);
  last_health_ = health;
}

TARVOSH_COMPONENT(Guide, "Guide") {
  r.field("txt_objective", &Guide::txt_objective)
      .field("objective_items", &Guide::objective_items)
      .field("level_items", &Guide::level_items)
      .field("level_panel", &Guide::level_panel)
      .field("loading_panel", &Guide::loading_panel)
      .field("obj_not_yet", &Guide::obj_not_yet)
      .field("txt_continue_lives", &Guide::txt_continue_lives)
      .field("txt_continue_diamonds", &Guide::txt_continue_diamonds);
}

namespace {

// The guide's moments follow what it decided this frame: each shows while the guide says
// so and ends when it stops, so a scene without a guide shows none of them.
class GuideWatch : public platform::MomentWatch {
 public:
  void watch(platform::Scene& scene, platform::Moments& moments) override {
    platform::GameObject* o = guide_.get(scene);
    const Guide* g = o != nullptr ? o->get_component<Guide>() : nullptr;
    for (const std::string& name : Guide::moment_names()) {
      const bool on = g != nullptr && g->enabled && g->moment(name);
      if (on && !moments.shown(name)) moments.show(name);
      if (!on && moments.shown(name)) moments.end(name);
    }
  }

 private:
  platform::KeptFind guide_{"Guide"};
};

const platform::MomentWatchRegistration guide_watch(Guide::moment_names(),
                                                    [] { return std::make_unique<GuideWatch>(); });

// What a scene dump (and a play script's `expect field Guide ...`) shows of the guide.
const platform::ReadoutRegistration guide_readout([](const platform::Component& c,
                                                     nlohmann::json& out) {
  const auto* g = dynamic_cast<const Guide*>(&c);
  if (g == nullptr) return;
  const Guide::Item* n = g->nearest();
  platform::GameObject* o = n != nullptr ? n->object.get() : nullptr;
  out["beacon_target"] = o != nullptr ? o->name : "";
  const float b = g->nearest_bearing();
  out["beacon_side"] = o == nullptr         ? ""
                       : std::fabs(b) < 45  ? "ahead"
                       : std::fabs(b) > 135 ? "behind"
                       : b > 0              ? "right"
                                            : "left";
  out["beacons"] = static_cast<int>(g->items().size());
  out["hint"] = std::string(hint_moment(g->hint()));
  out["locked"] = g->locked();
  out["blows"] = g->blows();
});

}  // namespace

}  // namespace feedback
