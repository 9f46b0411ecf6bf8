// On the carpet: the nearest item, steered and climbed to, unless an obstacle shows close
// ahead, which wins: turn away from it and climb.
#include <algorithm>
#include <cmath>
#include <limits>

#include "harness/bot_pilots.h"
#include "harness/bot_senses.h"
#include "platform/core/object.h"

namespace harness {

void CarpetPilot::reset() {
  *this = CarpetPilot{};
}

void CarpetPilot::step(const Senses& senses, double /*dt*/) {
  platform::GameObject* carpet = senses.visible("Player");
  if (carpet == nullptr) {
    senses.let_go();
    return;
  }
  const platform::Vec3 p = carpet->position();
  platform::GameObject* item = nullptr;
  float best = std::numeric_limits<float>::max();
  for (const char* tag : {"coin", "jar", "lamp"}) {
    senses.each_tagged(tag, [&](platform::GameObject& o) {
      const float d = flat_distance(o.position(), p);
      if (d < best) best = d, item = &o;
    });
  }
  if (item == nullptr) {
    senses.let_go();
    return;
  }
  // A slow carpet turns in less room: the slider goes to its second step, as a finger drags it.
  senses.slide("sliderUI", 2);
  platform::GameObject* ahead = nullptr;
  float ahead_d = 9.0f, ahead_b = 0;
  senses.each_tagged("CarpetObstacle", [&](platform::GameObject& o) {
    const float d = flat_distance(o.position(), p);
    if (d >= ahead_d) return;
    const float ob = bearing(*carpet, o.position());
    if (std::fabs(ob) < 35) ahead = &o, ahead_d = d, ahead_b = ob;
  });
  if (ahead != nullptr) {
    senses.stick(ahead_b > 0 ? -1.0f : 1.0f, 1);
    return;
  }
  const float b = bearing(*carpet, item->position());
  const float climb = std::clamp((item->position().y - p.y) / 3.0f, -1.0f, 1.0f);
  senses.stick(std::clamp(b / 20.0f, -1.0f, 1.0f), climb);
}

}  // namespace harness
