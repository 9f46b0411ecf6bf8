// Setting and reading the parameters of an object's animation controller by name ("is_pause"
// on a menu panel, "is_walk" on a character), for game code that only flips parameters.
// The animator routes these to the controller of the object; until then a stand-in keeps
// the values per object so that the game's side can be built and tested.
#pragma once

#include <optional>
#include <string_view>

namespace platform {

class GameObject;

void anim_set_bool(GameObject* obj, std::string_view parameter, bool value);
void anim_set_int(GameObject* obj, std::string_view parameter, int value);
// The parameter's value, or nothing when the object is null or the parameter was never set.
std::optional<int> anim_get_int(GameObject* obj, std::string_view parameter);
std::optional<bool> anim_get_bool(GameObject* obj, std::string_view parameter);

}  // namespace platform
