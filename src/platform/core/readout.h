// Readouts: each engine module that owns a kind of component says what a scene dump
// should show of it (a label's text, an animator's clip, an audio source's state).
// Play scripts' `dump` and tools read objects through these.
#pragma once

#include <functional>

#include <nlohmann/json.hpp>

#include "platform/core/object.h"

namespace platform {

using Readout = std::function<void(const Component&, nlohmann::json&)>;

void add_readout(Readout readout);
// Every property the readouts know of this object's components.
void read_out(const GameObject& object, nlohmann::json& out);

// Registers a readout from a static initialiser.
struct ReadoutRegistration {
  explicit ReadoutRegistration(Readout readout) { add_readout(std::move(readout)); }
};

}  // namespace platform
