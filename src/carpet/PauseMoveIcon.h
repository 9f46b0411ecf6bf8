// The sign on the carpet's pause control: two bars while the carpet flies (a tap stops
// it), a triangle while it stands (a tap sets it going), read from the carpet's pause flag
// every frame so every way of stopping it (the control, a crash, a retry) shows. Sits on
// the control's picture; leans on CarpetBehaviour of the object it names.
#pragma once

#include "platform/core/object.h"

namespace carpet {

class PauseMoveIcon : public platform::Component {
 public:
  platform::ObjectRef Player_obj;

  void update() override;

  // The picture for a carpet whose pause flag is `is_pause`.
  static const char* picture_for(bool is_pause) { return is_pause ? "icon:play" : "icon:pause"; }
};

}  // namespace carpet
