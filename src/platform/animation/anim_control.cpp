// Parameter access through an object's Animator.
#include "platform/animation/anim_control.h"

#include "platform/animation/animator.h"
#include "platform/core/object.h"

namespace platform {
namespace {

// Forwards parameter calls to the Animator found on the object, and quietly does nothing or
// returns nothing where there is none.
Animator* animator_of(GameObject* obj) {
  return obj != nullptr ? obj->get_component<Animator>() : nullptr;
}

}  // namespace

void anim_set_bool(GameObject* obj, std::string_view parameter, bool value) {
  if (Animator* a = animator_of(obj)) a->set_bool(parameter, value);
}

void anim_set_int(GameObject* obj, std::string_view parameter, int value) {
  if (Animator* a = animator_of(obj)) a->set_integer(parameter, value);
}

std::optional<int> anim_get_int(GameObject* obj, std::string_view parameter) {
  Animator* a = animator_of(obj);
  // Asking first avoids the Animator's warning about an unknown name. A parameter of another type
  // passes this test and reads as 0, with a warning.
  if (a == nullptr || !a->has_parameter(parameter)) return std::nullopt;
  return a->get_integer(parameter);
}

std::optional<bool> anim_get_bool(GameObject* obj, std::string_view parameter) {
  Animator* a = animator_of(obj);
  // As above, except that a parameter of another type reads as false.
  if (a == nullptr || !a->has_parameter(parameter)) return std::nullopt;
  return a->get_bool(parameter);
}

}  // namespace platform
