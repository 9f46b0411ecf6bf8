// The collision layers of the on-foot maps, by the names the templates give. A soldier's
// contact volume meets the hero, the allies and the Default layer, never another soldier
// nor the map's floors and walls (the Level layer), and an ally's meets soldiers and the
// Default layer, so a crowd of soldiers pressing together makes no contacts among itself.
#include "platform/physics/physics.h"

namespace onfoot {
namespace {

const platform::CollisionLayers kLayers{"Player", "Ally", "Enemy"};

}  // namespace
}  // namespace onfoot
