// The readout list; each module registers the readouts of its own components.
#include "platform/core/readout.h"

#include <vector>

namespace platform {
namespace {

std::vector<Readout>& readouts() {
  static std::vector<Readout> list;
  return list;
}

}  // namespace

void add_readout(Readout readout) {
  readouts().push_back(std::move(readout));
}

void read_out(const GameObject& object, nlohmann::json& out) {
  for (const auto& c : object.components()) {
    for (const auto& i : readouts()) i(*c, out);
  }
}

}  // namespace platform
