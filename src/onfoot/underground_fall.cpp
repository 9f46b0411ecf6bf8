// Putting fallen characters and items back on the map.
#include "onfoot/underground_fall.h"

#include <array>
#include <string_view>

#include "platform/core/registry.h"
#include "platform/physics/physics.h"

namespace onfoot {
namespace {

constexpr std::array<std::string_view, 4> kCaughtTags{"Player", "Enemy", "inventory", "Ally"};

}  // namespace

void underground_fall::on_collision_enter(platform::Collision& collision) {
  // The object that fell is the one carrying the body: a figure's solid collider may sit
  // on a child of it.
  platform::GameObject* fallen = collision.game_object;
  if (collision.collider != nullptr) {
    if (platform::Rigidbody* body = collision.collider->attached_rigidbody()) {
      fallen = &body->game_object();
    }
  }
  if (fallen == nullptr || !RespawnPoint) return;
  for (std::string_view tag : kCaughtTags) {
    if (fallen->tag == tag) {
      fallen->set_position(RespawnPoint->position());
      return;
    }
  }
}

TARVOSH_COMPONENT(underground_fall, "underground_fall") {
  r.field("RespawnPoint", &underground_fall::RespawnPoint);
}

}  // namespace onfoot
