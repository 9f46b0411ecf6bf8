// Stand-in animation parameters: values stored per object handle and parameter name.
// Handles carry a generation, so an object made later never sees an old object's values.
#include "platform/anim_control.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

namespace platform {
namespace {

// Holds bool and int parameters in two separate tables, keyed first by the object's handle and
// then by parameter name. The public functions only choose the table, while set_value and
// get_value do the lookup. Because the tables are separate, one name can hold a bool and an int on
// the same object at once.
template <class T>
using ParameterTable = std::unordered_map<std::uint64_t, std::map<std::string, T, std::less<>>>;

ParameterTable<bool>& bools() {
  static ParameterTable<bool> table;
  return table;
}

ParameterTable<int>& ints() {
  static ParameterTable<int> table;
  return table;
}

template <class T>
void set_value(ParameterTable<T>& table, GameObject* obj, std::string_view parameter, T value) {
  if (obj == nullptr) return;
  // The object's inner map is created here on its first set.
  auto& params = table[obj->handle().key()];
  // std::less<> lets the map be searched by string_view, so a string is built only for a new name.
  auto it = params.find(parameter);
  if (it == params.end()) {
    params.emplace(std::string(parameter), value);
  } else {
    it->second = value;
  }
}

template <class T>
std::optional<T> get_value(const ParameterTable<T>& table, GameObject* obj,
                           std::string_view parameter) {
  if (obj == nullptr) return std::nullopt;
  // find is used instead of [] so that reading adds no empty entry.
  auto params = table.find(obj->handle().key());
  if (params == table.end()) return std::nullopt;
  auto it = params->second.find(parameter);
  if (it == params->second.end()) return std::nullopt;
  return it->second;
}

}  // namespace

void anim_set_bool(GameObject* obj, std::string_view parameter, bool value) {
  set_value(bools(), obj, parameter, value);
}

void anim_set_int(GameObject* obj, std::string_view parameter, int value) {
  set_value(ints(), obj, parameter, value);
}

std::optional<bool> anim_get_bool(GameObject* obj, std::string_view parameter) {
  return get_value(bools(), obj, parameter);
}

std::optional<int> anim_get_int(GameObject* obj, std::string_view parameter) {
  return get_value(ints(), obj, parameter);
}

}  // namespace platform
