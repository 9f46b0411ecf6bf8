// PhysicsWorld on Bullet: one btRigidBody per body in a btDiscreteDynamicsWorld, triggers as
// bodies without contact response, and contact events from the narrow phase's manifolds
// compared step to step. Leans on Bullet (LinearMath, BulletCollision, BulletDynamics) and
// the engine log for bad definitions.
#include "platform/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <string>

#include "platform/core/log.h"
#include "platform/physics/layered_broadphase.h"

namespace platform {

// Index
//   conversions ...... Vec3/Quat <-> Bullet
//   filtering ........ layers and masks, and which pairs are worth a narrow-phase test
//   Impl ............. slots, body creation, contact pair bookkeeping
//   PhysicsWorld ..... public functions

namespace {

// --- conversions -------------------------------------------------------------------------

btVector3 to_bt(Vec3 v) {
  return {v.x, v.y, v.z};
}
btQuaternion to_bt(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
Vec3 from_bt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
Quat from_bt(const btQuaternion& q) {
  return {q.x(), q.y(), q.z(), q.w()};
}

// Surfaces closer than this count as touching. Bullet keeps contact points a little beyond
// the surfaces (its breaking threshold is 2 cm); a resting box jitters well inside 1 cm.
constexpr float kTouchSlop = 0.01f;
// Smallest size a shape may have; smaller sizes in a definition are content mistakes.
constexpr float kMinSize = 0.001f;

// --- filtering ---------------------------------------------------------------------------

// What the filters need to know of a body, kept on its btCollisionObject's user pointer.
struct FilterInfo {
  std::uint32_t layer = kDefaultLayer;
  std::uint32_t mask = kAllLayers;
  bool is_static = false;
  bool dynamic = false;
  bool trigger = false;
  bool reports = true;
};

const FilterInfo& filter_of(const btCollisionObject* o) {
  return *static_cast<const FilterInfo*>(o->getUserPointer());
}

class PairDispatcher : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  // Bullet skips a pair when neither body is awake, which would end a sleeping body's stay in
  // a trigger (statics count as asleep), so every pair the broadphase lets through is tested
  // unless nothing could come of it: no one wants its events and no body would be pushed.
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    if (!a->checkCollideWith(b) || !b->checkCollideWith(a)) return false;
    const FilterInfo& fa = filter_of(a);
    const FilterInfo& fb = filter_of(b);
    if (fa.is_static && fb.is_static) return false;
    if (fa.reports || fb.reports) return true;
    return !fa.trigger && !fb.trigger && (fa.dynamic || fb.dynamic);
  }
};

float positive_size(float v, const char* what) {
  if (v >= kMinSize) return v;
  log::warning(std::string("physics: body ") + what + " must be positive, using " +
               std::to_string(kMinSize) + " instead; fix the collider's size");
  return kMinSize;
}

std::unique_ptr<btCollisionShape> make_shape(const ShapeDef& s) {
  switch (s.type) {
    case ShapeType::Box: {
      const Vec3 h{positive_size(s.half_extents.x, "box half extent x"),
                   positive_size(s.half_extents.y, "box half extent y"),
                   positive_size(s.half_extents.z, "box half extent z")};
      auto box = std::make_unique<btBoxShape>(to_bt(h));
      // Keep the collision margin inside small boxes, so thin walls are not fattened.
      const float smallest = std::min({h.x, h.y, h.z});
      if (smallest < 0.04f) box->setMargin(smallest * 0.5f);
      return box;
    }
    case ShapeType::Sphere:
      return std::make_unique<btSphereShape>(positive_size(s.radius, "sphere radius"));
    case ShapeType::Capsule: {
      const float r = positive_size(s.radius, "capsule radius");
      // Our height is tip to tip; Bullet wants the length of the straight part.
      const float straight = std::max(0.0f, s.height - 2.0f * r);
      return std::make_unique<btCapsuleShape>(r, straight);
    }
  }
  return std::make_unique<btSphereShape>(0.5f);
}

// Bullet's world, with one thing less to do each step: static and kinematic bodies only move
// when we place them, and placing one refreshes its box there (Impl::place), so the step only
// refreshes the boxes of the awake dynamic bodies, which it moves itself (and those of the
// kinematic bodies that came into the world since the last step, PhysicsWorld::step). A
// crowd of kinematic soldiers no longer has every box worked out twice a step.
class StepWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void updateAabbs() override {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
      btCollisionObject* o = m_collisionObjects[i];
      if (!o->isStaticOrKinematicObject() && o->isActive()) updateSingleAabb(o);
    }
  }
};

struct Pair {
  std::uint64_t key_a;  // handle values, key_a < key_b
  std::uint64_t key_b;
  BodyHandle a;
  BodyHandle b;
  bool trigger;
  float depth;  // smallest surface distance (negative when overlapping)
  Vec3 point;
  Vec3 normal;  // on b, toward a

  bool operator<(const Pair& o) const {
    return key_a != o.key_a ? key_a < o.key_a : key_b < o.key_b;
  }
  bool same(const Pair& o) const { return key_a == o.key_a && key_b == o.key_b; }
};

}  // namespace

// --- Impl --------------------------------------------------------------------------------

struct PhysicsWorld::Impl {
  struct Body {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btRigidBody> rigid;
    btTransform offset;  // collider relative to the body pose
    BodyType type = BodyType::Static;
    bool trigger = false;
    bool enabled = true;
    std::uint64_t user_data = 0;
    Vec3 kinematic_velocity;
    FilterInfo filter;
  };
  struct Slot {
    std::uint32_t generation = 1;
    std::unique_ptr<Body> body;  // null while free
  };

  btDefaultCollisionConfiguration config;
  PairDispatcher dispatcher{&config};
  LayeredBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  StepWorld world{&dispatcher, &broadphase, &solver, &config};

  std::vector<Slot> slots;
  std::vector<std::uint32_t> free_slots;
  std::size_t live = 0;

  std::vector<BodyHandle> arrived_kinematic;  // added or enabled since the last step
  std::vector<Pair> previous;                 // touching pairs of the last step, sorted
  std::vector<Pair> current;                  // scratch for this step
  std::vector<ContactEvent> events;
  std::vector<Pair> pass_now, pass_before;  // scratch for contact_pass
  std::vector<ContactEvent> pass_events;

  Impl() = default;

  ~Impl() {
    for (Slot& s : slots)
      if (s.body && s.body->enabled) world.removeRigidBody(s.body->rigid.get());
  }

  Body* find(BodyHandle h) {
    if (h.is_null() || h.index >= slots.size()) return nullptr;
    Slot& s = slots[h.index];
    return (s.generation == h.generation) ? s.body.get() : nullptr;
  }
  const Body* find(BodyHandle h) const { return const_cast<Impl*>(this)->find(h); }

  BodyHandle handle_of(const btCollisionObject* o) const {
    const auto index = static_cast<std::uint32_t>(o->getUserIndex());
    return {index, slots[index].generation};
  }

  void add_to_world(Body& b, BodyHandle h) {
    // Bullet gives a body that comes into the world a box without the contact threshold;
    // the next step refreshes it, as it did when it refreshed every awake body.
    if (b.type == BodyType::Kinematic) arrived_kinematic.push_back(h);
    // The layer is the broadphase group and the mask its mask: bodies of one layer and mask
    // share a tree, and two trees are only walked against each other when the rule, each
    // group in the other's mask, lets their bodies meet (layered_broadphase.h).
    world.addRigidBody(b.rigid.get(), static_cast<int>(b.filter.layer),
                       static_cast<int>(b.filter.mask));
    if (b.type == BodyType::Dynamic) b.rigid->activate(true);
  }

  // The body leaves quietly: its pairs vanish from the step comparison without an exit.
  void forget_pairs(BodyHandle h) {
    const std::uint64_t v = h.value();
    std::erase_if(previous, [v](const Pair& p) { return p.key_a == v || p.key_b == v; });
  }

  btTransform collider_pose(const Body& b, Vec3 position, Quat rotation) const {
    return btTransform(to_bt(rotation.normalized()), to_bt(position)) * b.offset;
  }

  void place(Body& b, const btTransform& pose, bool sweep) {
    btRigidBody& r = *b.rigid;
    r.setWorldTransform(pose);
    // Kinematic bodies get their velocity from the gap between the interpolation pose and the
    // new one; closing the gap makes a teleport carry no velocity.
    if (!sweep) r.setInterpolationWorldTransform(pose);
    if (b.type == BodyType::Dynamic) r.activate(true);
    if (!b.enabled) return;
    world.updateSingleAabb(&r);
    // A jump leaves the contact points of the old pose behind, and Bullet keeps a point that
    // seems to go deeper along its normal however far the body went: start its pairs afresh.
    // The pairs themselves stay, so a body that lands inside the same volume still stays.
    if (!sweep && r.getBroadphaseHandle() != nullptr)
      world.getPairCache()->cleanProxyFromPairs(r.getBroadphaseHandle(), &dispatcher);
  }

  // The pair a manifold stands for, if its deepest point is touching.
  std::optional<Pair> touching_pair(const btPersistentManifold* m) const {
    const int n = m->getNumContacts();
    if (n == 0) return std::nullopt;
    int deepest = 0;
    for (int c = 1; c < n; ++c)
      if (m->getContactPoint(c).getDistance() < m->getContactPoint(deepest).getDistance())
        deepest = c;
    const btManifoldPoint& pt = m->getContactPoint(deepest);
    if (pt.getDistance() > kTouchSlop) return std::nullopt;

    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    BodyHandle h0 = handle_of(o0);
    BodyHandle h1 = handle_of(o1);
    // Bullet's normal is on body 1 pointing toward body 0.
    Vec3 normal = from_bt(pt.m_normalWorldOnB);
    if (h1.value() < h0.value()) {
      std::swap(h0, h1);
      normal = -normal;
    }
    const bool trigger = (o0->getCollisionFlags() | o1->getCollisionFlags()) &
                         btCollisionObject::CF_NO_CONTACT_RESPONSE;
    const Vec3 point =
        (from_bt(pt.getPositionWorldOnA()) + from_bt(pt.getPositionWorldOnB())) * 0.5f;
    return Pair{h0.value(), h1.value(), h0, h1, trigger, pt.getDistance(), point, normal};
  }

  void collect_pairs() {
    current.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
      if (auto p = touching_pair(dispatcher.getManifoldByIndexInternal(i))) current.push_back(*p);
    }
    // Bullet keeps its manifolds in a stable order from step to step, so the list is usually
    // sorted already and only pairs that came or went need moving.
    if (!std::is_sorted(current.begin(), current.end())) std::sort(current.begin(), current.end());
    // Convex shapes give one manifold per pair, but keep the rule "one pair, one event" even
    // if Bullet ever splits one.
    current.erase(std::unique(current.begin(), current.end(),
                              [](const Pair& x, const Pair& y) { return x.same(y); }),
                  current.end());
  }

  void diff_pairs() {
    events.clear();
    auto emit = [this](ContactKind kind, const Pair& p, bool with_contact) {
      events.push_back(
          {kind, p.a, p.b, with_contact ? p.point : Vec3{}, with_contact ? p.normal : Vec3{}});
    };
    std::size_t i = 0, j = 0;
    while (i < previous.size() || j < current.size()) {
      if (j == current.size() || (i < previous.size() && previous[i] < current[j])) {
        if (previous[i].trigger) emit(ContactKind::TriggerExit, previous[i], false);
        ++i;
      } else if (i == previous.size() || current[j] < previous[i]) {
        emit(current[j].trigger ? ContactKind::TriggerEnter : ContactKind::CollisionEnter,
             current[j], true);
        ++j;
      } else {
        if (current[j].trigger) emit(ContactKind::TriggerStay, current[j], true);
        ++i;
        ++j;
      }
    }
    previous.swap(current);
  }

  // The touching pairs of one body at its pose now, sorted: the boxes the broadphase finds
  // round it, the step's own filters, and the step's narrow phase on a manifold made for the
  // test and released after it, so the step's persistent contacts stay as they were.
  void measure(btRigidBody& r, std::vector<Pair>& out) {
    out.clear();
    const btBroadphaseProxy* self = r.getBroadphaseHandle();
    if (self == nullptr) return;
    struct Boxes : btBroadphaseAabbCallback {
      std::vector<const btCollisionObject*> found;
      bool process(const btBroadphaseProxy* proxy) override {
        found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
      }
    } boxes;
    broadphase.aabbTest(self->m_aabbMin, self->m_aabbMax, boxes);
    for (const btCollisionObject* o : boxes.found) {
      const btBroadphaseProxy* other = o->getBroadphaseHandle();
      if (o == &r || other == nullptr) continue;
      // The broadphase's layer rule, then the dispatcher's.
      if (!(self->m_collisionFilterGroup & other->m_collisionFilterMask) ||
          !(other->m_collisionFilterGroup & self->m_collisionFilterMask))
        continue;
      if (!dispatcher.needsCollision(&r, o)) continue;
      btCollisionObjectWrapper w0(nullptr, r.getCollisionShape(), &r, r.getWorldTransform(), -1,
                                  -1);
      btCollisionObjectWrapper w1(nullptr, o->getCollisionShape(), o, o->getWorldTransform(), -1,
                                  -1);
      btPersistentManifold* m = dispatcher.getNewManifold(&r, o);
      if (btCollisionAlgorithm* algo =
              dispatcher.findAlgorithm(&w0, &w1, m, BT_CONTACT_POINT_ALGORITHMS)) {
        btManifoldResult result(&w0, &w1);
        result.setPersistentManifold(m);
        algo->processCollision(&w0, &w1, world.getDispatchInfo(), &result);
        // Some algorithms (box against box) keep a manifold of their own and put the points
        // there: read whichever the result was given, before the algorithm goes.
        if (auto p = touching_pair(result.getPersistentManifold())) out.push_back(*p);
        algo->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(algo);
      }
      dispatcher.releaseManifold(m);
    }
    std::sort(out.begin(), out.end());
  }

  // Compares one body's pairs now with its pairs of the last step or pass (enters and trigger
  // exits, no stays) and puts the new ones in the step's record.
  void pass(BodyHandle h, btRigidBody& r) {
    pass_events.clear();
    measure(r, pass_now);
    const std::uint64_t v = h.value();
    auto involves = [v](const Pair& p) { return p.key_a == v || p.key_b == v; };
    pass_before.clear();
    for (const Pair& p : previous)
      if (involves(p)) pass_before.push_back(p);
    std::size_t i = 0, j = 0;
    while (i < pass_before.size() || j < pass_now.size()) {
      if (j == pass_now.size() || (i < pass_before.size() && pass_before[i] < pass_now[j])) {
        const Pair& p = pass_before[i++];
        if (p.trigger) pass_events.push_back({ContactKind::TriggerExit, p.a, p.b, {}, {}});
      } else if (i == pass_before.size() || pass_now[j] < pass_before[i]) {
        const Pair& p = pass_now[j++];
        pass_events.push_back({p.trigger ? ContactKind::TriggerEnter : ContactKind::CollisionEnter,
                               p.a, p.b, p.point, p.normal});
      } else {
        ++i;
        ++j;
      }
    }
    std::erase_if(previous, involves);
    previous.insert(previous.end(), pass_now.begin(), pass_now.end());
    std::sort(previous.begin(), previous.end());
  }
};

// --- PhysicsWorld ------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(const PhysicsWorldDef& def) : impl_(std::make_unique<Impl>()) {
  impl_->world.setGravity(to_bt(def.gravity));
}

PhysicsWorld::~PhysicsWorld() = default;

BodyHandle PhysicsWorld::add_body(const BodyDef& def) {
  Impl& w = *impl_;
  auto body = std::make_unique<Impl::Body>();
  body->shape = make_shape(def.shape);
  body->offset = btTransform(btQuaternion::getIdentity(), to_bt(def.center));
  body->type = def.type;
  body->trigger = def.is_trigger;
  body->enabled = def.enabled;
  body->user_data = def.user_data;
  if (def.layer == 0 || (def.layer & (def.layer - 1)) != 0)
    log::warning("physics: a body's layer must be exactly one bit; it meets nothing until fixed");
  body->filter = {def.layer,
                  def.mask,
                  def.type == BodyType::Static,
                  def.type == BodyType::Dynamic,
                  def.is_trigger,
                  def.reports_contacts};

  float mass = 0.0f;
  btVector3 inertia(0, 0, 0);
  if (def.type == BodyType::Dynamic) {
    mass = def.mass;
    if (!(mass > 0.0f)) {
      log::warning("physics: a dynamic body needs a positive mass, using 1; fix its mass");
      mass = 1.0f;
    }
    if (!def.freeze_rotation) body->shape->calculateLocalInertia(mass, inertia);
  }
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, body->shape.get(), inertia);
  info.m_friction = def.friction;
  info.m_startWorldTransform = w.collider_pose(*body, def.position, def.rotation);
  body->rigid = std::make_unique<btRigidBody>(info);
  btRigidBody& r = *body->rigid;

  int flags = r.getCollisionFlags();
  if (def.is_trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (def.type == BodyType::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  r.setCollisionFlags(flags);
  if (def.type == BodyType::Kinematic) r.setActivationState(DISABLE_DEACTIVATION);
  if (def.type == BodyType::Dynamic) {
    if (def.freeze_rotation) r.setAngularFactor(0.0f);
    if (!def.use_gravity) {
      r.setFlags(r.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      r.setGravity(btVector3(0, 0, 0));
    }
  }

  std::uint32_t index;
  if (!w.free_slots.empty()) {
    index = w.free_slots.back();
    w.free_slots.pop_back();
  } else {
    index = static_cast<std::uint32_t>(w.slots.size());
    w.slots.emplace_back();
  }
  r.setUserIndex(static_cast<int>(index));
  r.setUserPointer(&body->filter);
  Impl::Slot& slot = w.slots[index];
  slot.body = std::move(body);
  ++w.live;
  if (slot.body->enabled) w.add_to_world(*slot.body, {index, slot.generation});
  return {index, slot.generation};
}

bool PhysicsWorld::remove_body(BodyHandle h) {
  Impl& w = *impl_;
  Impl::Body* b = w.find(h);
  if (!b) return false;
  if (b->enabled) w.world.removeRigidBody(b->rigid.get());
  w.forget_pairs(h);
  Impl::Slot& slot = w.slots[h.index];
  slot.body.reset();
  if (++slot.generation == 0) slot.generation = 1;  // never hand out the null generation
  w.free_slots.push_back(h.index);
  --w.live;
  return true;
}

bool PhysicsWorld::contains(BodyHandle h) const {
  return impl_->find(h) != nullptr;
}
std::size_t PhysicsWorld::body_count() const {
  return impl_->live;
}

void PhysicsWorld::set_transform(BodyHandle h, Vec3 position, Quat rotation) {
  if (Impl::Body* b = impl_->find(h))
    impl_->place(*b, impl_->collider_pose(*b, position, rotation), false);
}

void PhysicsWorld::move_kinematic(BodyHandle h, Vec3 position, Quat rotation) {
  if (Impl::Body* b = impl_->find(h))
    impl_->place(*b, impl_->collider_pose(*b, position, rotation), b->type == BodyType::Kinematic);
}

std::optional<BodyTransform> PhysicsWorld::get_transform(BodyHandle h) const {
  const Impl::Body* b = impl_->find(h);
  if (!b) return std::nullopt;
  const btTransform pose = b->rigid->getWorldTransform() * b->offset.inverse();
  return BodyTransform{from_bt(pose.getOrigin()), from_bt(pose.getRotation())};
}

std::optional<Bounds> PhysicsWorld::bounds(BodyHandle h) const {
  const Impl::Body* b = impl_->find(h);
  if (!b) return std::nullopt;
  btVector3 lo, hi;
  b->shape->getAabb(b->rigid->getWorldTransform(), lo, hi);
  return Bounds{from_bt(lo), from_bt(hi)};
}

void PhysicsWorld::set_velocity(BodyHandle h, Vec3 velocity) {
  Impl::Body* b = impl_->find(h);
  if (!b) return;
  if (b->type == BodyType::Dynamic) {
    b->rigid->setLinearVelocity(to_bt(velocity));
    b->rigid->activate(true);
  } else if (b->type == BodyType::Kinematic) {
    b->kinematic_velocity = velocity;
  }
}

Vec3 PhysicsWorld::get_velocity(BodyHandle h) const {
  const Impl::Body* b = impl_->find(h);
  return b ? from_bt(b->rigid->getLinearVelocity()) : Vec3{};
}

void PhysicsWorld::set_enabled(BodyHandle h, bool enabled) {
  Impl& w = *impl_;
  Impl::Body* b = w.find(h);
  if (!b || b->enabled == enabled) return;
  b->enabled = enabled;
  if (enabled) {
    w.add_to_world(*b, h);
  } else {
    w.world.removeRigidBody(b->rigid.get());
    w.forget_pairs(h);
  }
}

void PhysicsWorld::set_reports_contacts(BodyHandle h, bool reports) {
  if (Impl::Body* b = impl_->find(h)) b->filter.reports = reports;
}

bool PhysicsWorld::is_enabled(BodyHandle h) const {
  const Impl::Body* b = impl_->find(h);
  return b && b->enabled;
}

std::uint64_t PhysicsWorld::user_data(BodyHandle h) const {
  const Impl::Body* b = impl_->find(h);
  return b ? b->user_data : 0;
}

BodyType PhysicsWorld::type(BodyHandle h) const {
  const Impl::Body* b = impl_->find(h);
  return b ? b->type : BodyType::Static;
}

bool PhysicsWorld::is_trigger(BodyHandle h) const {
  const Impl::Body* b = impl_->find(h);
  return b && b->trigger;
}

void PhysicsWorld::set_gravity(Vec3 g) {
  impl_->world.setGravity(to_bt(g));
}
Vec3 PhysicsWorld::gravity() const {
  return from_bt(impl_->world.getGravity());
}

void PhysicsWorld::step(float dt) {
  Impl& w = *impl_;
  if (!(dt > 0.0f)) {
    w.events.clear();
    return;
  }
  // Kinematic bodies with a velocity sweep forward, so what they run into is pushed.
  for (Impl::Slot& s : w.slots) {
    Impl::Body* b = s.body.get();
    if (!b || !b->enabled || b->type != BodyType::Kinematic) continue;
    if (b->kinematic_velocity.length_squared() == 0.0f) continue;
    btTransform pose = b->rigid->getWorldTransform();
    pose.setOrigin(pose.getOrigin() + to_bt(b->kinematic_velocity * dt));
    w.place(*b, pose, true);
  }
  for (BodyHandle h : w.arrived_kinematic) {
    Impl::Body* b = w.find(h);
    if (b != nullptr && b->enabled) w.world.updateSingleAabb(b->rigid.get());
  }
  w.arrived_kinematic.clear();
  // maxSubSteps 0: exactly one step of dt; the frame loop owns the fixed rate.
  w.world.stepSimulation(dt, 0);
  w.collect_pairs();
  w.diff_pairs();
}

const std::vector<ContactEvent>& PhysicsWorld::events() const {
  return impl_->events;
}

const std::vector<ContactEvent>& PhysicsWorld::contact_pass(BodyHandle h) {
  Impl& w = *impl_;
  Impl::Body* b = w.find(h);
  if (b == nullptr || !b->enabled) {
    w.pass_events.clear();
    return w.pass_events;
  }
  w.pass(h, *b->rigid);
  return w.pass_events;
}

std::optional<RayHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float max_distance,
                                            const RaycastOptions& options) const {
  const Vec3 dir = direction.normalized();
  if (dir.length_squared() == 0.0f || !(max_distance >= 0.0f)) return std::nullopt;

  struct Callback : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    bool hit_triggers = false;
    const btCollisionObject* ignore = nullptr;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (o == ignore) return false;
      if (!hit_triggers && (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
        return false;
      return true;
    }
  };
  const btVector3 from = to_bt(origin);
  const btVector3 to = to_bt(origin + dir * max_distance);
  Callback cb(from, to);
  cb.hit_triggers = options.hit_triggers;
  if (const Impl::Body* ignored = impl_->find(options.ignore)) cb.ignore = ignored->rigid.get();
  impl_->world.rayTest(from, to, cb);
  if (!cb.hasHit() || !cb.m_collisionObject) return std::nullopt;
  return RayHit{from_bt(cb.m_hitPointWorld), from_bt(cb.m_hitNormalWorld).normalized(),
                cb.m_closestHitFraction * max_distance, impl_->handle_of(cb.m_collisionObject)};
}

}  // namespace platform
