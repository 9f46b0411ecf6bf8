// The parameters of a character's animation controller as game code sets and reads them:
// named booleans and integers per object ("is_dance", "dance"). A minimal stand-in that
// only stores the values per object handle until the animator takes these calls over.
#pragma once

#include <optional>
#include <string_view>

#include "platform/object.h"

namespace platform {

// Setting on a null object does nothing; reading from one gives nothing.
void anim_set_bool(GameObject* obj, std::string_view parameter, bool value);
void anim_set_int(GameObject* obj, std::string_view parameter, int value);
// The value last set, or nothing when the parameter was never set on this object.
std::optional<bool> anim_get_bool(GameObject* obj, std::string_view parameter);
std::optional<int> anim_get_int(GameObject* obj, std::string_view parameter);

}  // namespace platform
