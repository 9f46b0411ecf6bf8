// The camera's fight framing: which soldier is framed with the hero, when the hero is shown
// falling, and what of the hero (or the carpet) must stay in sight.
#include "feedback/camera_framing.h"

#include <cmath>

#include "platform/animation/animator.h"
#include "platform/animation/figure_pose.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"

namespace feedback {
namespace {

bool falling(const platform::Animator* anim) {
  return anim != nullptr && anim->enabled &&
         platform::pose_for_clip(anim->current_clip()).kind == platform::PoseKind::Death;
}

// The nearest foe standing within the look's range of `at` (and near its height), or null.
const platform::GameObject* nearest_foe(const platform::Scene& scene,
                                        const platform::SceneLook& look, platform::Vec3 at) {
  if (look.fight_tag.empty() || look.fight_range <= 0) return nullptr;
  const platform::GameObject* best = nullptr;
  float best_d = look.fight_range;
  for (platform::GameObject* o : scene.find_all_with_tag(look.fight_tag)) {
    if (!o->active_in_hierarchy() || o->get_component<platform::RectTransform>() != nullptr)
      continue;
    // A soldier already falling is no longer the fight.
    if (falling(o->get_component<platform::Animator>())) continue;
    platform::Vec3 d = o->position() - at;
    if (std::fabs(d.y) > 3) continue;
    d.y = 0;
    const float len = d.length();
    if (len < best_d) {
      best_d = len;
      best = o;
    }
  }
  return best;
}

// The follow camera frames the game's fights from the start.
const bool registered = [] {
  platform::set_framing_rule(frame_the_fight);
  return true;
}();

}  // namespace

platform::Framing frame_the_fight(const platform::Scene& scene,
                                  const platform::GameObject& followed,
                                  const platform::SceneLook& look) {
  platform::Framing framing;
  if (look.look_ahead > 0) {
    // A camera looking ahead along a course follows the carpet: no fights up there, and
    // what must show is the rug and the riders on it.
    framing.low_sight = 0.3f;
    framing.high_sight = 1.4f;
    return framing;
  }
  // On foot, the hero's legs and head.
  framing.low_sight = 0.45f;
  framing.high_sight = 1.75f;
  if (falling(followed.get_component<platform::Animator>())) {
    framing.down = true;
    return framing;
  }
  if (const platform::GameObject* foe = nearest_foe(scene, look, followed.position()))
    framing.partner = foe->position();
  return framing;
}

}  // namespace feedback
