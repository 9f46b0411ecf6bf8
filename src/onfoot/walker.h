// How the walking figures of the on-foot maps (soldiers, allies, civilians) set up their
// navigation agent: the agent moves the figure along the mesh, the character motor turns
// it, and nobody brakes before the destination (they chase or loop without stopping).
#pragma once

#include "platform/navigation/nav_agent.h"

namespace onfoot {

inline void set_up_walker_agent(platform::NavMeshAgent& agent) {
  agent.update_rotation = false;
  agent.update_position = true;
  agent.auto_braking = false;
}

}  // namespace onfoot
