// On foot: the nearest item along the navigation mesh, the next corner on the way there, and
// a punch for any soldier close in front.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "harness/bot_pilots.h"
#include "harness/bot_senses.h"
#include "platform/core/object.h"
#include "platform/navigation/navigation.h"

namespace harness {
namespace {

// The next corner of the mesh path from `from` to `to` (or `to` itself with no path).
platform::Vec3 next_corner(const platform::NavMesh* mesh, platform::Vec3 from, platform::Vec3 to,
                           float* length = nullptr) {
  if (length != nullptr) *length = flat_distance(from, to);
  if (mesh == nullptr) return to;
  const platform::NavPath path = mesh->find_path(from, to);
  if (path.points.size() < 2) return to;
  if (length != nullptr) *length = path.length();
  platform::Vec3 next = path.points[1];
  if (flat_distance(next, from) < 0.3f && path.points.size() >= 3) next = path.points[2];
  return next;
}

}  // namespace

void OnFootPilot::reset() {
  *this = OnFootPilot{};
}

void OnFootPilot::step(const Senses& senses, double dt) {
  punch_cooldown_ -= dt;
  platform::GameObject* hero = senses.visible("Tarvosh");
  if (hero == nullptr) {
    senses.let_go();
    return;
  }
  const platform::Vec3 p = hero->position();
  // A soldier close in front gets punched.
  platform::GameObject* enemy = nullptr;
  float enemy_d = 3.0f;
  senses.each_tagged("Enemy", [&](platform::GameObject& o) {
    const float d = flat_distance(o.position(), p);
    if (d < enemy_d) enemy = &o, enemy_d = d;
  });
  if (enemy != nullptr) {
    const float b = bearing(*hero, enemy->position());
    if (std::fabs(b) > 25) {
      senses.stick(b > 0 ? 1.0f : -1.0f, 0);
    } else if (punch_cooldown_ <= 0) {
      senses.let_go();
      senses.tap("hand_attack");
      punch_cooldown_ = 0.8;
    }
    return;
  }
  // The nearest item along the mesh, and the next corner on the way there.
  const platform::NavMesh* mesh = senses.walkable();
  platform::Vec3 target{};
  float best = std::numeric_limits<float>::max();
  float item_y = 0;
  platform::GameObject* chosen = nullptr;
  for (const char* tag : {"coin", "jar", "lamp"}) {
    senses.each_tagged(tag, [&](platform::GameObject& o) {
      if (auto it = skipped_.find(o.handle().key());
          it != skipped_.end() && it->second > senses.time()) {
        return;
      }
      float d = 0;
      const platform::Vec3 next = next_corner(mesh, p, o.position(), &d);
      if (d < best) best = d, target = next, item_y = o.position().y, chosen = &o;
    });
  }
  if (chosen == nullptr) {
    senses.let_go();
    return;
  }
  // An item up on a ledge is reached by the ladder that shows beside it: the walk goes to
  // the ladder's foot first, which carries the hero up.
  if (item_y - p.y > 1.5f) {
    if (platform::GameObject* ladder = senses.visible("Ladder")) {
      target = next_corner(mesh, p, ladder->position());
      best = flat_distance(ladder->position(), p) + 2;  // not "on the item" at the foot
    }
  }
  // Standing on an item that stays (pickups lock for a while after each one) picks nothing
  // up: the pickup comes on walking in, so the hero steps out and walks in again.
  if (back_off_ > 0) {
    back_off_ -= dt;
    senses.stick(0, 1);
    return;
  }
  near_seconds_ = best < 1.5f ? near_seconds_ + dt : 0;
  if (near_seconds_ > 1) {
    near_seconds_ = 0;
    // An item it cannot get at after a few goes (up on something with no way found) is left
    // for a while; another one may do. Every other go it jumps: the item may hang above a
    // ledge or a step.
    if (++lingers_ >= 6) {
      skipped_[chosen->handle().key()] = senses.time() + 30;
      lingers_ = 0;
    } else if (lingers_ % 2 == 0) {
      senses.tap("jump");
    } else {
      back_off_ = 0.6;
    }
  }
  const float b = bearing(*hero, target);
  if (std::getenv("TARVOSH_BOT_TRACE") != nullptr) {
    std::fprintf(stderr, "bot: t %.1f hero %.1f %.1f %.1f, next corner %.1f %.1f, item %.1f up\n",
                 senses.time(), p.x, p.y, p.z, target.x, target.z, item_y);
  }
  if (std::fabs(b) > 30) {
    senses.stick(b > 0 ? 1.0f : -1.0f, 0);
  } else {
    senses.stick(std::clamp(b / 30.0f, -1.0f, 1.0f), 1);
  }
}

}  // namespace harness
