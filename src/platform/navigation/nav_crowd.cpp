// NavCrowd: the DetourCrowd agents that walk the figures over a built mesh, their slots and
// targets, braking and stopping, and the per-frame step.
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/core/log.h"
#include "platform/navigation/navigation.h"
#include "platform/navigation/navmesh_internal.h"
#include "platform/navigation/path_tree.h"

namespace platform {

using nav_internal::kMaxStraightPoints;
using nav_internal::kQueryHalfExtents;
using nav_internal::RcPtr;
using nav_internal::vec;
using nav_internal::xyz;

namespace {

// A destination that slides less than this off the surface path is not a new search.
constexpr float kGlideTolerance = 0.05f;
// A non-braking agent this close to its destination has arrived and settles normally.
constexpr float kArriveDistance = 0.05f;
// How far ahead avoidance looks, in seconds. With DetourCrowd's 2.5 s an agent walking to a
// point near a wall starts slowing for the wall 3 m early, as if it were braking.
constexpr float kAvoidanceHorizon = 1.0f;
// Shared ways kept at once (one per destination polygon that several agents head for): the
// chased figure's current polygon and the few he just left, plus a waypoint or two that
// walkers share.
constexpr std::size_t kMaxFields = 8;
// A corridor read off a shared way holds at most this many polygons: DetourCrowd gives each
// corridor room for 256 and wants fewer than that in it. An agent farther out walks to the
// last of them, by when the rest of the way fits.
constexpr int kMaxFieldCorridor = 255;
// Agents on a shared way sample their avoidance velocities fully within this distance of
// their destination, where they meet and surround it; farther out, on the way there, a
// coarser pattern does (a few samples instead of a couple of dozen).
constexpr float kFullAvoidanceRange = 8.0f;
// How far ahead the coarse avoidance looks, in seconds; its agents also look for neighbours
// and walls only as far as they can cover in that time.
constexpr float kCoarseHorizon = 0.5f;
// A path is never shorter than the straight line between its ends: an agent farther than a
// limit from its path's end, by more than this slack (the path's ends are the agent's and
// the target's points held onto their polygons), is farther than the limit along the path
// too, and the path need not be walked to know it.
constexpr float kStraightLineSlack = 0.1f;
// Avoidance parameter sets: full, and the coarse one for the way there.
constexpr unsigned char kFullAvoidance = 0;
constexpr unsigned char kCoarseAvoidance = 1;

bool pending_state(unsigned char s) {
  return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

unsigned char steer_flags(const AgentDef& d) {
  unsigned char f = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  if (d.avoid_others) f |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  return f;
}

AgentDef sanitized(AgentDef d, float max_radius) {
  d.radius = std::clamp(d.radius, 0.01f, max_radius);
  d.height = std::max(d.height, 0.01f);
  d.speed = std::max(d.speed, 0.0f);
  d.acceleration = std::max(d.acceleration, 0.0f);
  d.stopping_distance = std::max(d.stopping_distance, 0.0f);
  return d;
}

}  // namespace

struct NavCrowd::Impl {
  struct Slot {
    std::uint32_t generation = 1;
    bool alive = false;
    AgentDef def;
    bool has_destination = false;
    Vec3 destination;
    dtPolyRef destination_ref = 0;
    bool deferred = false;  // a new destination waits for the search in flight to finish
    bool arrived = false;   // non-braking agents: reached the destination once
    Vec3 arrived_at;
    float applied_speed = -1.0f;  // what the crowd currently has, to skip needless updates
    unsigned char applied_flags = 0;
    float applied_range = -1.0f;
    unsigned char applied_avoidance = kFullAvoidance;
    bool cache_valid = false;
    float cached_remaining = 0.0f;
    // Its corridor is read off the shared way to its destination (no search of its own).
    bool on_field = false;
  };

  std::shared_ptr<const NavMesh> mesh;
  RcPtr<dtCrowd> crowd;
  RcPtr<dtNavMeshQuery> query;  // our own, so crowd queries never disturb the mesh's
  dtQueryFilter filter;
  float max_radius = 1.0f;
  float widest = 0.0f;            // the widest agent the crowd has had
  float frame_dt = 1.0f / 60.0f;  // the last update's time step
  std::vector<Slot> slots;
  std::size_t live = 0;
  // The last destination looked up on the mesh: a crowd chasing one figure asks for the
  // same point once per agent and frame, and the mesh never changes, so the polygon is
  // found once and handed to all of them.
  struct Nearest {
    float asked[3] = {0, 0, 0};
    float pos[3] = {0, 0, 0};
    dtPolyRef ref = 0;
    bool valid = false;
  };
  Nearest last_destination;

  struct Field {
    nav_internal::PathTree tree;
    std::uint64_t used = 0;  // the update it was last read in
  };
  std::vector<Field> fields;  // at most kMaxFields
  std::uint64_t updates = 0;
  int field_builds = 0;

  // The shared way to the destination polygon, searched when a second agent heads there;
  // null for a destination only one agent has (its own corridor search costs no more).
  const nav_internal::PathTree* field_for(const Slot& self) {
    const dtPolyRef ref = self.destination_ref;
    for (Field& f : fields) {
      if (f.tree.goal() != ref) continue;
      f.used = updates;
      return &f.tree;
    }
    const bool shared = std::any_of(slots.begin(), slots.end(), [&](const Slot& o) {
      return &o != &self && o.alive && o.has_destination && o.destination_ref == ref;
    });
    if (!shared) return nullptr;
    Field* f = nullptr;
    if (fields.size() < kMaxFields) {
      f = &fields.emplace_back();
    } else {
      f = &*std::min_element(fields.begin(), fields.end(),
                             [](const Field& a, const Field& b) { return a.used < b.used; });
    }
    f->tree.build(*mesh->impl_->nav, filter, ref, xyz(self.destination));
    f->used = updates;
    ++field_builds;
    return &f->tree;
  }

  // Puts the agent on the shared way to its destination: its corridor becomes the tree's
  // polygons from where it stands, and its move request is met at once. False when there
  // is no shared way, or it cannot reach the destination along it (it then searches alone).
  bool follow_field(int idx, Slot& s) {
    dtCrowdAgent* ag = crowd->getEditableAgent(idx);
    if (ag->state != DT_CROWDAGENT_STATE_WALKING) return false;
    const nav_internal::PathTree* tree = field_for(s);
    if (tree == nullptr) return false;
    dtPolyRef path[kMaxFieldCorridor];
    const int n = tree->chain(ag->corridor.getFirstPoly(), path, kMaxFieldCorridor);
    if (n == 0) return false;
    const float* pos = xyz(s.destination);
    ag->corridor.setCorridor(pos, path, n);
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    ag->targetRef = s.destination_ref;
    dtVcopy(ag->targetPos, pos);
    ag->partial = false;
    ag->targetReplan = false;
    ag->targetReplanTime = 0.0f;
    ag->targetPathqRef = DT_PATHQ_INVALID;
    s.deferred = false;
    s.on_field = true;
    return true;
  }

  dtPolyRef nearest_destination(const Vec3& target, float* pos) {
    Nearest& n = last_destination;
    const float* p = xyz(target);
    if (!n.valid || std::memcmp(n.asked, p, sizeof n.asked) != 0) {
      dtVcopy(n.asked, p);
      n.ref = 0;
      query->findNearestPoly(p, kQueryHalfExtents, &filter, &n.ref, n.pos);
      n.valid = true;
    }
    dtVcopy(pos, n.pos);
    return n.ref;
  }

  // DetourCrowd wants a mutable mesh pointer but only reads it.
  dtNavMesh* nav() const { return const_cast<dtNavMesh*>(mesh->impl_->nav.get()); }

  RcPtr<dtCrowd> make_crowd(int max_agents) const {
    RcPtr<dtCrowd> made(dtAllocCrowd());
    if (!made || !made->init(max_agents, max_radius, nav())) return nullptr;
    // Medium quality avoidance: smooth enough for a few dozen figures, cheap enough for
    // phones.
    dtObstacleAvoidanceParams oa = *made->getObstacleAvoidanceParams(0);
    oa.velBias = 0.5f;
    oa.adaptiveDivs = 5;
    oa.adaptiveRings = 2;
    oa.adaptiveDepth = 2;
    oa.horizTime = kAvoidanceHorizon;
    made->setObstacleAvoidanceParams(kFullAvoidance, &oa);
    // Seven samples round the desired velocity, no refinement, a shorter look ahead.
    oa.horizTime = kCoarseHorizon;
    oa.adaptiveDivs = 6;
    oa.adaptiveRings = 1;
    oa.adaptiveDepth = 1;
    made->setObstacleAvoidanceParams(kCoarseAvoidance, &oa);
    return made;
  }

  // DetourCrowd's room is fixed when it is made: move every agent, at the same index and in
  // the same state, into a crowd twice the size. A search still queued in the old crowd is
  // asked for again in the new one.
  bool grow() {
    const int old_max = static_cast<int>(slots.size());
    const int new_max = old_max * 2;
    RcPtr<dtCrowd> bigger = make_crowd(new_max);
    if (!bigger) return false;
    for (int i = 0; i < old_max; ++i) {
      const dtCrowdAgent* from = crowd->getAgent(i);
      if (bigger->addAgent(from->npos, &from->params) != i) return false;
    }
    for (int i = 0; i < old_max; ++i) {
      const dtCrowdAgent* from = crowd->getAgent(i);
      if (!from->active) {
        bigger->removeAgent(i);
        continue;
      }
      dtCrowdAgent* to = bigger->getEditableAgent(i);
      to->state = from->state;
      to->partial = from->partial;
      to->corridor.reset(from->corridor.getFirstPoly(), from->corridor.getPos());
      to->corridor.setCorridor(from->corridor.getTarget(), from->corridor.getPath(),
                               from->corridor.getPathCount());
      to->boundary.reset();  // gathered again at the next update
      to->topologyOptTime = from->topologyOptTime;
      to->nneis = 0;
      to->desiredSpeed = from->desiredSpeed;
      dtVcopy(to->npos, from->npos);
      dtVcopy(to->disp, from->disp);
      dtVcopy(to->dvel, from->dvel);
      dtVcopy(to->nvel, from->nvel);
      dtVcopy(to->vel, from->vel);
      to->ncorners = 0;
      to->targetState = from->targetState;
      to->targetRef = from->targetRef;
      dtVcopy(to->targetPos, from->targetPos);
      to->targetReplan = from->targetReplan;
      to->targetReplanTime = from->targetReplanTime;
      to->targetPathqRef = DT_PATHQ_INVALID;
      if (from->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH)
        to->targetState = DT_CROWDAGENT_TARGET_REQUESTING;
    }
    crowd = std::move(bigger);
    slots.resize(static_cast<std::size_t>(new_max));
    return true;
  }

  Slot* find(AgentHandle h) {
    if (!crowd || h.is_null() || h.index >= slots.size()) return nullptr;
    Slot& s = slots[h.index];
    return (s.alive && s.generation == h.generation) ? &s : nullptr;
  }
  dtCrowdAgent* agent(AgentHandle h) { return crowd->getEditableAgent(static_cast<int>(h.index)); }

  // How far the agent looks for other agents and for walls: what it can cover within the
  // avoidance look-ahead (full or coarse) and the coming frame at its top speed, plus its own
  // radius and the widest neighbour's, so that an agent it touches is within range. What is
  // farther it could not reach within the look-ahead; a shorter range would miss what it
  // can. (DetourCrowd takes the nearest 6 of the first 32 agents its grid finds in range, so
  // in a pack of more than 32 a touching one can still be missed.)
  float query_range(const AgentDef& d, unsigned char avoidance = kFullAvoidance) const {
    const float horizon = avoidance == kCoarseAvoidance ? kCoarseHorizon : kAvoidanceHorizon;
    return d.radius + std::max(widest, d.radius) + d.speed * (horizon + frame_dt);
  }

  dtCrowdAgentParams params(const AgentDef& d, float speed, unsigned char flags,
                            unsigned char avoidance = kFullAvoidance) const {
    dtCrowdAgentParams p{};
    p.radius = d.radius;
    p.height = d.height;
    p.maxAcceleration = d.acceleration;
    p.maxSpeed = speed;
    p.collisionQueryRange = query_range(d, avoidance);
    p.pathOptimizationRange = d.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = flags;
    p.obstacleAvoidanceType = avoidance;
    p.queryFilterType = 0;
    return p;
  }

  void apply(int idx, Slot& s, float speed, unsigned char flags,
             unsigned char avoidance = kFullAvoidance) {
    const float range = query_range(s.def, avoidance);
    if (s.applied_speed == speed && s.applied_flags == flags && s.applied_range == range &&
        s.applied_avoidance == avoidance)
      return;
    const dtCrowdAgentParams p = params(s.def, speed, flags, avoidance);
    crowd->updateAgentParameters(idx, &p);
    s.applied_speed = speed;
    s.applied_flags = flags;
    s.applied_range = range;
    s.applied_avoidance = avoidance;
  }

  // Slide the current path's end to the new destination along the mesh surface. Works for a
  // target that moved a little in open ground; anything else needs a fresh search.
  bool glide(dtCrowdAgent* ag, dtPolyRef ref, const float* pos) {
    if (ag->corridor.getPathCount() == 0) return false;
    if (!ag->corridor.moveTargetPosition(pos, query.get(), &filter)) return false;
    if (ag->corridor.getLastPoly() != ref) return false;
    if (dtVdist2DSqr(ag->corridor.getTarget(), pos) > kGlideTolerance * kGlideTolerance)
      return false;
    ag->targetRef = ref;
    dtVcopy(ag->targetPos, pos);
    return true;
  }

  // Hand the slot's destination to the crowd in the cheapest way its state allows.
  void route(int idx, Slot& s) {
    if (follow_field(idx, s)) return;
    s.on_field = false;
    dtCrowdAgent* ag = crowd->getEditableAgent(idx);
    const float* pos = xyz(s.destination);
    if (pending_state(ag->targetState) && ag->targetState != DT_CROWDAGENT_TARGET_REQUESTING) {
      // Requesting again would throw away the search already queued; wait for it instead.
      s.deferred = true;
      return;
    }
    s.deferred = false;
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->targetRef == s.destination_ref &&
        dtVequal(ag->targetPos, pos))
      return;
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && glide(ag, s.destination_ref, pos)) return;
    crowd->requestMoveTarget(idx, s.destination_ref, pos);
  }

  void apply_deferred() {
    for (std::size_t i = 0; i < slots.size(); ++i) {
      Slot& s = slots[i];
      if (!s.alive || !s.deferred) continue;
      const int idx = static_cast<int>(i);
      if (!pending_state(crowd->getAgent(idx)->targetState)) route(idx, s);
    }
  }

  struct Corners {
    float verts[DT_CROWDAGENT_MAX_CORNERS * 3];
    unsigned char flags[DT_CROWDAGENT_MAX_CORNERS];
    dtPolyRef polys[DT_CROWDAGENT_MAX_CORNERS];
    int count = 0;
    bool reaches_end() const { return count > 0 && (flags[count - 1] & DT_STRAIGHTPATH_END); }
  };
  Corners corners(dtCrowdAgent* ag) {
    Corners c;
    c.count = ag->corridor.findCorners(c.verts, c.flags, c.polys, DT_CROWDAGENT_MAX_CORNERS,
                                       query.get(), &filter);
    return c;
  }
  static float corner_path_length(const float* from, const Corners& c) {
    float sum = 0.0f;
    const float* prev = from;
    for (int i = 0; i < c.count; ++i) {
      sum += dtVdist(prev, &c.verts[i * 3]);
      prev = &c.verts[i * 3];
    }
    return sum;
  }

  float remaining(AgentHandle h, Slot& s) {
    if (s.cache_valid) return s.cached_remaining;
    const dtCrowdAgent* ag = crowd->getAgent(static_cast<int>(h.index));
    float d = 0.0f;
    if (!s.has_destination) {
      d = 0.0f;
    } else if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED ||
               ag->targetState == DT_CROWDAGENT_TARGET_NONE || ag->corridor.getPathCount() == 0) {
      d = dtVdist(ag->npos, xyz(s.destination));
    } else {
      float pts[kMaxStraightPoints * 3];
      int n = 0;
      query->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(),
                              ag->corridor.getPathCount(), pts, nullptr, nullptr, &n,
                              kMaxStraightPoints);
      for (int i = 1; i < n; ++i) d += dtVdist(&pts[(i - 1) * 3], &pts[i * 3]);
      if (s.deferred || pending_state(ag->targetState))
        d += dtVdist(ag->corridor.getTarget(), xyz(s.destination));
    }
    s.cached_remaining = d;
    s.cache_valid = true;
    return d;
  }

  // Whether remaining(h, s) > limit, the same answer without walking the whole corridor when
  // its first corners already go farther: the sum only grows along the path, and a prefix
  // of the straight path is the same points whatever room is given for the rest.
  bool farther_than(AgentHandle h, Slot& s, float limit) {
    if (s.cache_valid) return s.cached_remaining > limit;
    const dtCrowdAgent* ag = crowd->getAgent(static_cast<int>(h.index));
    if (s.has_destination && ag->targetState != DT_CROWDAGENT_TARGET_FAILED &&
        ag->targetState != DT_CROWDAGENT_TARGET_NONE && ag->corridor.getPathCount() > 0) {
      if (dtVdist(ag->npos, ag->corridor.getTarget()) > limit + kStraightLineSlack) return true;
      constexpr int kFirst = 4;
      float pts[kFirst * 3];
      int n = 0;
      query->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(),
                              ag->corridor.getPathCount(), pts, nullptr, nullptr, &n, kFirst);
      float d = 0.0f;
      for (int i = 1; i < n; ++i) d += dtVdist(&pts[(i - 1) * 3], &pts[i * 3]);
      if (d > limit) return true;
    }
    return remaining(h, s) > limit;
  }

  // Speed and steering for the coming update: stop inside the stopping distance; when
  // braking, cap the speed so that the agent can still stop there at its acceleration
  // (v = sqrt(2 a d)); when not braking, undo DetourCrowd's own slow-down on the last stretch.
  void plan(AgentHandle h, Slot& s) {
    const int idx = static_cast<int>(h.index);
    dtCrowdAgent* ag = crowd->getEditableAgent(idx);
    const AgentDef& d = s.def;
    float speed = d.speed;
    unsigned char flags = steer_flags(d);
    unsigned char avoidance = kFullAvoidance;
    if (s.on_field) {
      // The shared way is already the shortest and is read afresh at each new destination:
      // the corridor's own shortcuts would only be thrown away.
      flags &= static_cast<unsigned char>(~(DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO));
      if (dtVdist2DSqr(ag->npos, xyz(s.destination)) > kFullAvoidanceRange * kFullAvoidanceRange)
        avoidance = kCoarseAvoidance;
    }
    const bool moving = s.has_destination && ag->state == DT_CROWDAGENT_STATE_WALKING &&
                        ag->targetState == DT_CROWDAGENT_TARGET_VALID;
    const bool brakes = d.auto_braking && d.acceleration > 0.0f;
    // Farthest from the destination that the speed may need to change.
    const float horizon =
        d.stopping_distance + (brakes ? d.speed * d.speed / (2.0f * d.acceleration) : 0.0f);
    // Nothing below changes the speed of an agent farther than this from its path's end.
    const float nearest_change = std::max(horizon, d.auto_braking ? 0.0f : d.radius * 2.0f);
    const bool near_end = dtVdist2DSqr(ag->npos, ag->corridor.getTarget()) <=
                          dtSqr(nearest_change + kStraightLineSlack);
    if (moving && near_end && (d.stopping_distance > 0.0f || brakes || !d.auto_braking)) {
      const Corners c = corners(ag);
      float path_left = corner_path_length(ag->npos, c);
      if (!c.reaches_end() && path_left <= horizon) {
        s.cache_valid = false;
        path_left = remaining(h, s);
      }
      if (d.stopping_distance > 0.0f && path_left <= d.stopping_distance) {
        speed = 0.0f;
      } else if (brakes) {
        if (path_left < horizon)
          speed =
              std::min(speed, std::sqrt(2.0f * d.acceleration * (path_left - d.stopping_distance)));
      } else if (!d.auto_braking && c.reaches_end()) {
        // DetourCrowd scales speed by (straight distance to the end / (2 * radius)) inside
        // that distance; scaling the top speed up by the inverse keeps the agent at speed.
        const float slow_radius = d.radius * 2.0f;
        const float to_end = dtVdist2D(ag->npos, &c.verts[(c.count - 1) * 3]);
        if (to_end < slow_radius && !s.arrived) {
          if (to_end > kArriveDistance) {
            speed = d.speed * slow_radius / to_end;
            // Avoidance samples velocities up to the top speed; with the raised one it could
            // pick a sideways dash, so steer straight for the last stretch.
            flags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
          } else {
            s.arrived = true;
            s.arrived_at = vec(ag->npos);
          }
        }
      }
    }
    // An agent that may not move this update (arrived within its stopping distance, or
    // stood still by the game) needs no velocity sampling: with a top speed of zero every
    // sample is the zero velocity, which is what it gets without them.
    if (moving && speed == 0.0f) flags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
    apply(idx, s, speed, flags, avoidance);
  }
};

NavCrowd::NavCrowd(std::shared_ptr<const NavMesh> mesh, const NavCrowdDef& def)
    : impl_(std::make_unique<Impl>()) {
  Impl& c = *impl_;
  c.mesh = std::move(mesh);
  if (!c.mesh) {
    log::error("navigation: a crowd needs a built navigation mesh; its agents will not move");
    return;
  }
  const int max_agents = std::max(def.max_agents, 1);
  c.max_radius = def.max_agent_radius > 0.0f ? def.max_agent_radius : 1.0f;
  c.query.reset(dtAllocNavMeshQuery());
  c.crowd = c.make_crowd(max_agents);
  if (!c.crowd || !c.query || dtStatusFailed(c.query->init(c.nav(), 512))) {
    log::error("navigation: could not create the crowd; its agents will not move");
    c.crowd.reset();
    return;
  }
  c.slots.resize(static_cast<std::size_t>(max_agents));
}

NavCrowd::~NavCrowd() = default;

AgentHandle NavCrowd::add_agent(Vec3 position, const AgentDef& def) {
  Impl& c = *impl_;
  if (!c.crowd) return {};
  const AgentDef d = sanitized(def, c.max_radius);
  float start[3];
  dtPolyRef ref = 0;
  c.query->findNearestPoly(xyz(position), kQueryHalfExtents, &c.filter, &ref, start);
  if (!ref) {
    log::warning("navigation: an agent was placed off the navigation mesh and will not move");
    dtVcopy(start, xyz(position));
  }
  const unsigned char flags = steer_flags(d);
  c.widest = std::max(c.widest, d.radius);
  const dtCrowdAgentParams p = c.params(d, d.speed, flags);
  int idx = c.crowd->addAgent(start, &p);
  if (idx < 0 && c.grow()) idx = c.crowd->addAgent(start, &p);
  if (idx < 0) {
    log::error("navigation: no memory for a crowd of " + std::to_string(c.slots.size() * 2) +
               " agents; this one will not move");
    return {};
  }
  Impl::Slot& s = c.slots[static_cast<std::size_t>(idx)];
  const std::uint32_t generation = s.generation;
  s = Impl::Slot{};
  s.generation = generation;
  s.alive = true;
  s.def = d;
  s.applied_speed = d.speed;
  s.applied_flags = flags;
  s.applied_range = c.query_range(d);
  ++c.live;
  return {static_cast<std::uint32_t>(idx), generation};
}

bool NavCrowd::remove_agent(AgentHandle h) {
  Impl& c = *impl_;
  Impl::Slot* s = c.find(h);
  if (!s) return false;
  c.crowd->removeAgent(static_cast<int>(h.index));
  s->alive = false;
  if (++s->generation == 0) s->generation = 1;
  --c.live;
  return true;
}

bool NavCrowd::contains(AgentHandle h) const {
  return impl_->find(h) != nullptr;
}
std::size_t NavCrowd::agent_count() const {
  return impl_->live;
}
std::size_t NavCrowd::capacity() const {
  return impl_->crowd ? impl_->slots.size() : 0;
}

bool NavCrowd::set_destination(AgentHandle h, Vec3 target) {
  Impl& c = *impl_;
  Impl::Slot* s = c.find(h);
  if (!s) return false;
  float pos[3];
  const dtPolyRef ref = c.nearest_destination(target, pos);
  if (!ref) return false;
  const Vec3 dest = vec(pos);
  if (s->arrived && distance(dest, s->arrived_at) > s->def.radius * 2.0f) s->arrived = false;
  s->has_destination = true;
  s->destination = dest;
  s->destination_ref = ref;
  s->cache_valid = false;
  c.route(static_cast<int>(h.index), *s);
  return true;
}

void NavCrowd::reset_path(AgentHandle h) {
  Impl& c = *impl_;
  Impl::Slot* s = c.find(h);
  if (!s) return;
  c.crowd->resetMoveTarget(static_cast<int>(h.index));
  s->has_destination = false;
  s->on_field = false;
  s->deferred = false;
  s->arrived = false;
  s->cache_valid = false;
}

std::optional<Vec3> NavCrowd::destination(AgentHandle h) const {
  const Impl::Slot* s = impl_->find(h);
  if (!s || !s->has_destination) return std::nullopt;
  return s->destination;
}

bool NavCrowd::path_pending(AgentHandle h) const {
  Impl& c = *impl_;
  const Impl::Slot* s = c.find(h);
  if (!s || !s->has_destination) return false;
  return s->deferred || pending_state(c.agent(h)->targetState);
}

bool NavCrowd::has_path(AgentHandle h) const {
  Impl& c = *impl_;
  const Impl::Slot* s = c.find(h);
  return s && s->has_destination && c.agent(h)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

Vec3 NavCrowd::position(AgentHandle h) const {
  Impl& c = *impl_;
  return c.find(h) ? vec(c.agent(h)->npos) : Vec3{};
}

bool NavCrowd::warp(AgentHandle h, Vec3 position) {
  Impl& c = *impl_;
  Impl::Slot* s = c.find(h);
  if (!s) return false;
  float pos[3];
  dtPolyRef ref = 0;
  c.query->findNearestPoly(xyz(position), kQueryHalfExtents, &c.filter, &ref, pos);
  if (!ref) return false;
  // The same reset DetourCrowd does for a new agent, without giving up the slot.
  dtCrowdAgent* ag = c.agent(h);
  ag->corridor.reset(ref, pos);
  ag->boundary.reset();
  ag->partial = false;
  ag->topologyOptTime = 0.0f;
  ag->targetReplanTime = 0.0f;
  ag->nneis = 0;
  ag->ncorners = 0;
  dtVset(ag->dvel, 0, 0, 0);
  dtVset(ag->nvel, 0, 0, 0);
  dtVset(ag->vel, 0, 0, 0);
  dtVset(ag->disp, 0, 0, 0);
  dtVcopy(ag->npos, pos);
  ag->desiredSpeed = 0.0f;
  ag->state = DT_CROWDAGENT_STATE_WALKING;
  ag->targetState = DT_CROWDAGENT_TARGET_NONE;
  s->deferred = false;
  s->arrived = false;
  s->cache_valid = false;
  s->on_field = false;
  if (s->has_destination && !c.follow_field(static_cast<int>(h.index), *s))
    c.crowd->requestMoveTarget(static_cast<int>(h.index), s->destination_ref, xyz(s->destination));
  return true;
}

Vec3 NavCrowd::velocity(AgentHandle h) const {
  Impl& c = *impl_;
  return c.find(h) ? vec(c.agent(h)->vel) : Vec3{};
}

Vec3 NavCrowd::desired_velocity(AgentHandle h) const {
  Impl& c = *impl_;
  return c.find(h) ? vec(c.agent(h)->nvel) : Vec3{};
}

float NavCrowd::remaining_distance(AgentHandle h) const {
  Impl& c = *impl_;
  Impl::Slot* s = c.find(h);
  return s ? c.remaining(h, *s) : 0.0f;
}

bool NavCrowd::remaining_distance_exceeds(AgentHandle h, float limit) const {
  Impl& c = *impl_;
  Impl::Slot* s = c.find(h);
  return s ? c.farther_than(h, *s, limit) : 0.0f > limit;
}

bool NavCrowd::is_on_mesh(AgentHandle h) const {
  Impl& c = *impl_;
  return c.find(h) && c.agent(h)->state != DT_CROWDAGENT_STATE_INVALID;
}

void NavCrowd::set_speed(AgentHandle h, float speed) {
  Impl& c = *impl_;
  Impl::Slot* s = c.find(h);
  if (!s) return;
  s->def.speed = std::max(speed, 0.0f);
  c.apply(static_cast<int>(h.index), *s, s->def.speed, steer_flags(s->def));
}

float NavCrowd::speed(AgentHandle h) const {
  const Impl::Slot* s = impl_->find(h);
  return s ? s->def.speed : 0.0f;
}

void NavCrowd::set_agent_def(AgentHandle h, const AgentDef& def) {
  Impl& c = *impl_;
  Impl::Slot* s = c.find(h);
  if (!s) return;
  s->def = sanitized(def, c.max_radius);
  c.widest = std::max(c.widest, s->def.radius);
  s->applied_speed = -1.0f;  // radius or acceleration may have changed: push everything
  c.apply(static_cast<int>(h.index), *s, s->def.speed, steer_flags(s->def));
}

AgentDef NavCrowd::agent_def(AgentHandle h) const {
  const Impl::Slot* s = impl_->find(h);
  return s ? s->def : AgentDef{};
}

void NavCrowd::update(float dt) {
  Impl& c = *impl_;
  if (!c.crowd || !(dt > 0.0f)) return;
  c.frame_dt = dt;
  c.apply_deferred();
  for (std::size_t i = 0; i < c.slots.size(); ++i) {
    Impl::Slot& s = c.slots[i];
    if (s.alive) c.plan({static_cast<std::uint32_t>(i), s.generation}, s);
  }
  c.crowd->update(dt, nullptr);
  c.apply_deferred();
  ++c.updates;
  for (Impl::Slot& s : c.slots) s.cache_valid = false;
}

}  // namespace platform
