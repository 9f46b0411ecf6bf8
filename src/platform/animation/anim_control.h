// Setting and reading the parameters of an object's animation controller by name ("is_pause"
// on a menu panel, "dance" on the genie), for game code that only flips parameters and
// holds the object rather than its Animator. An object without an Animator is skipped.
#pragma once

#include <optional>
#include <string_view>

namespace platform {

class GameObject;

void anim_set_bool(GameObject* obj, std::string_view parameter, bool value);
void anim_set_int(GameObject* obj, std::string_view parameter, int value);
// The parameter's value, or nothing when the object is null, has no animator, or its
// controller has no such parameter.
std::optional<int> anim_get_int(GameObject* obj, std::string_view parameter);
std::optional<bool> anim_get_bool(GameObject* obj, std::string_view parameter);

}  // namespace platform
