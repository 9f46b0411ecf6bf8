// How the walking figures (soldiers, allies, civilians, and the carpet maps' street walkers)
// set up their navigation agent, and the waypoint loop the civilians and the carpet walkers
// share: the agent moves the figure along the mesh, the character motor turns it, and
// nobody brakes before the destination (they chase or loop without stopping).
#pragma once

#include <cstddef>
#include <vector>

#include "platform/animation/character_motor.h"
#include "platform/core/object.h"
#include "platform/navigation/nav_agent.h"

namespace onfoot {

inline void set_up_walker_agent(platform::NavMeshAgent& agent) {
  agent.update_rotation = false;
  agent.update_position = true;
  agent.auto_braking = false;
}

// A looping walker is due for its next waypoint once its path is known and it is within
// half a unit of where it was heading (with no destination yet the distance left is 0).
inline bool reached_waypoint(const platform::NavMeshAgent& agent) {
  return !agent.path_pending() && agent.remaining_distance() < 0.5f;
}

// Gives the agent the walking speed and sends it to points[destPoint], then moves
// destPoint on round the loop. With no points only the speed is set.
inline void head_for_next_point(platform::NavMeshAgent* agent, float speed,
                                const std::vector<platform::ObjectRef>& points, int& destPoint) {
  if (agent != nullptr) agent->speed = speed;
  if (points.empty()) return;
  const int count = static_cast<int>(points.size());
  // A scene may set destPoint past the end of the list; the walk goes on from the loop.
  destPoint = ((destPoint % count) + count) % count;
  platform::GameObject* point = points[static_cast<std::size_t>(destPoint)].get();
  if (point != nullptr && agent != nullptr) agent->set_destination(point->position());
  destPoint = (destPoint + 1) % count;
}

// The motor follows the agent's wish while there is ground left to cover, and stands the
// figure still once it is within the stopping distance. Walkers never crouch or jump.
inline void drive_motor_from_agent(const platform::NavMeshAgent& agent,
                                   platform::ThirdPersonCharacter* character) {
  if (character == nullptr) return;
  const bool walking = agent.remaining_distance() > agent.stopping_distance;
  character->Move(walking ? agent.desired_velocity() : platform::Vec3{}, false, false);
}

}  // namespace onfoot
