// The diamond refresher: while enabled, shows the saved diamond count on its label every
// frame, so a video reward paid at any time shows on the counter. Diamond panels enable it.
#pragma once

#include "platform/core/object.h"

namespace state {

class DiamondRefresher : public platform::Component {
 public:
  platform::ObjectRef txt_diamond;
  void update() override;
};

}  // namespace state
