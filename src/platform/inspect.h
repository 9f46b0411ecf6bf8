// Inspectors: each engine module that owns a kind of component says what a scene dump
// should show of it (a label's text, an animator's clip, an audio source's state).
// Play scripts' `dump` and tools read objects through these.
#pragma once

#include <functional>

#include <nlohmann/json.hpp>

#include "platform/object.h"

namespace platform {

using Inspector = std::function<void(const Component&, nlohmann::json&)>;

void add_inspector(Inspector inspector);
// Every property the inspectors know of this object's components.
void inspect(const GameObject& object, nlohmann::json& out);

// Registers an inspector from a static initialiser.
struct InspectorRegistration {
  explicit InspectorRegistration(Inspector inspector) { add_inspector(std::move(inspector)); }
};

}  // namespace platform
