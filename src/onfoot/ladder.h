// A ladder: a trigger volume that puts the hero at its destination point when he enters
// and for as long as he stays inside. Leans on the engine's trigger events.
#pragma once

#include "platform/core/object.h"

namespace platform {
class Collider;
}

namespace onfoot {

class ladder : public platform::Component {
 public:
  platform::ObjectRef destination;

  void on_trigger_enter(platform::Collider& other) override;
  void on_trigger_stay(platform::Collider& other) override;

 private:
  void carry(platform::Collider& other);
};

}  // namespace onfoot
