// Small reusable button actions a scene can bind without game code: show or hide one
// object (close a help panel, open a sub-panel). Bind a button's on_click to the handler
// "Activate" or "Deactivate" of a SetActiveOnClick component whose `target` is the object.
#pragma once

#include "platform/core/object.h"

namespace platform {

class SetActiveOnClick : public Component {
 public:
  ObjectRef target;

  void activate();    // handler "Activate"
  void deactivate();  // handler "Deactivate"
};

}  // namespace platform
