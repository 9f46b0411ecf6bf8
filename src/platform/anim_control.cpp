// Stand-in for the animator's parameter access: values kept per object handle, so a
// destroyed object's parameters never reach an object made later in its slot.
#include "platform/anim_control.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/object.h"

namespace platform {
namespace {

struct Parameters {
  std::map<std::string, bool, std::less<>> bools;
  std::map<std::string, int, std::less<>> ints;
};

std::unordered_map<std::uint64_t, Parameters>& parameters() {
  static std::unordered_map<std::uint64_t, Parameters> table;
  return table;
}

template <class Map>
auto read(const Map& m, std::string_view name) -> std::optional<typename Map::mapped_type> {
  auto it = m.find(name);
  if (it == m.end()) return std::nullopt;
  return it->second;
}

}  // namespace

void anim_set_bool(GameObject* obj, std::string_view parameter, bool value) {
  if (obj == nullptr) return;
  parameters()[obj->handle().key()].bools.insert_or_assign(std::string(parameter), value);
}

void anim_set_int(GameObject* obj, std::string_view parameter, int value) {
  if (obj == nullptr) return;
  parameters()[obj->handle().key()].ints.insert_or_assign(std::string(parameter), value);
}

std::optional<int> anim_get_int(GameObject* obj, std::string_view parameter) {
  if (obj == nullptr) return std::nullopt;
  auto it = parameters().find(obj->handle().key());
  if (it == parameters().end()) return std::nullopt;
  return read(it->second.ints, parameter);
}

std::optional<bool> anim_get_bool(GameObject* obj, std::string_view parameter) {
  if (obj == nullptr) return std::nullopt;
  auto it = parameters().find(obj->handle().key());
  if (it == parameters().end()) return std::nullopt;
  return read(it->second.bools, parameter);
}

}  // namespace platform
