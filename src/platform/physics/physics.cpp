// Keeping colliders and bodies in step with their objects, and delivering contacts.
#include "platform/physics/physics.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/core/registry.h"

namespace platform {
namespace {

// The newest move along the object's parent chain: it changes when the object or any
// parent was moved, which is when the body has to be placed again.
std::uint64_t pose_stamp(const GameObject& o) {
  std::uint64_t stamp = 0;
  for (const GameObject* p = &o; p != nullptr; p = p->parent()) {
    stamp = std::max(stamp, p->moved_stamp());
  }
  return stamp;
}

}  // namespace

class PhysicsSystem : public Subsystem {
 public:
  void on_scene_loaded(Scene&) override {
    world_ = std::make_unique<PhysicsWorld>();
    colliders_.clear();
  }
  void on_scene_unloading(Scene&) override {
    colliders_.clear();
    world_.reset();
  }

  void fixed_step(Scene& scene, float dt) override {
    if (!world_) return;
    sync(scene);
    world_->step(dt);
    write_back();
    deliver();
  }

  PhysicsWorld* world() { return world_.get(); }

  void forget(Collider& c) {
    if (world_ && c.body_) world_->remove_body(c.body_);
    colliders_.erase(c.body_.value());
    c.body_ = {};
  }

  Collider* collider_of(BodyHandle b) {
    auto it = colliders_.find(b.value());
    if (it == colliders_.end()) return nullptr;
    return it->second.get();
  }

 private:
  void sync(Scene& scene) {
    for (Component* comp : scene.components()) {
      auto* c = dynamic_cast<Collider*>(comp);
      if (c == nullptr || c->owner()->destroyed()) continue;
      GameObject& o = c->game_object();
      bool active = o.active_in_hierarchy() && c->enabled;
      if (!c->body_) {
        if (!active) continue;
        create_body(*c);
        continue;
      }
      if (active != c->body_enabled_) {
        world_->set_enabled(c->body_, active);
        c->body_enabled_ = active;
      }
      const std::uint64_t stamp = pose_stamp(o);
      if (active && c->synced_stamp_ != stamp) {
        if (world_->type(c->body_) == BodyType::Kinematic) {
          world_->move_kinematic(c->body_, o.position(), o.rotation());
        } else {
          world_->set_transform(c->body_, o.position(), o.rotation());
        }
        c->synced_stamp_ = stamp;
      }
    }
  }

  void create_body(Collider& c) {
    GameObject& o = c.game_object();
    BodyDef def;
    def.shape = c.shape();
    Vec3 s = o.lossy_scale();
    def.shape.half_extents = scale(def.shape.half_extents, s);
    float radial = std::max(std::fabs(s.x), std::fabs(s.z));
    def.shape.radius *=
        def.shape.type == ShapeType::Sphere ? std::max(radial, std::fabs(s.y)) : radial;
    def.shape.height *= std::fabs(s.y);
    def.center = scale(c.center, s);
    def.is_trigger = c.is_trigger;
    def.position = o.position();
    def.rotation = o.rotation();
    if (Rigidbody* rb = c.attached_rigidbody()) {
      // Only the rigid body's own object is simulated; colliders on its children follow it.
      const bool own = rb->owner() == c.owner();
      def.type = (rb->is_kinematic || !own) ? BodyType::Kinematic : BodyType::Dynamic;
      def.mass = rb->mass;
      def.use_gravity = rb->use_gravity;
      def.freeze_rotation = rb->freeze_rotation;
    } else {
      def.type = BodyType::Static;
    }
    c.body_ = world_->add_body(def);
    c.synced_stamp_ = pose_stamp(o);
    c.body_enabled_ = true;
    colliders_[c.body_.value()] = CompRef<Collider>(&c);
  }

  void write_back() {
    for (auto& [key, ref] : colliders_) {
      Collider* c = ref.get();
      if (c == nullptr || !c->body_enabled_) continue;
      if (world_->type(c->body_) != BodyType::Dynamic) continue;
      auto t = world_->get_transform(c->body_);
      if (!t) continue;
      GameObject& o = c->game_object();
      o.set_position(t->position);
      Rigidbody* rb = c->attached_rigidbody();
      if (rb == nullptr || !rb->freeze_rotation) o.set_rotation(t->rotation);
      c->synced_stamp_ = pose_stamp(o);  // our own write is not a teleport
    }
  }

  void deliver() {
    // Copy: handlers may destroy objects or add colliders.
    std::vector<ContactEvent> events = world_->events();
    for (const ContactEvent& e : events) {
      Collider* a = collider_of(e.a);
      Collider* b = collider_of(e.b);
      if (a == nullptr || b == nullptr) continue;
      ObjectHandle ha = a->game_object().handle(), hb = b->game_object().handle();
      send(ha, *b, e, e.normal);
      if (ha.alive() && hb.alive()) send(hb, *a, e, -e.normal);
    }
  }

  void send(ObjectHandle target, Collider& other, const ContactEvent& e, const Vec3& normal) {
    GameObject* obj = target.get();
    if (obj == nullptr || obj->destroyed() || other.owner()->destroyed()) return;
    ObjectHandle other_handle = other.game_object().handle();
    // Index loop: a handler may add components to the object.
    for (std::size_t i = 0; i < obj->components().size(); ++i) {
      Component* comp = obj->components()[i].get();
      if (!comp->enabled || !comp->started() || !other_handle.alive()) continue;
      switch (e.kind) {
        case ContactKind::TriggerEnter:
          comp->on_trigger_enter(other);
          break;
        case ContactKind::TriggerStay:
          comp->on_trigger_stay(other);
          break;
        case ContactKind::TriggerExit:
          comp->on_trigger_exit(other);
          break;
        case ContactKind::CollisionEnter: {
          Collision col{&other.game_object(), &other, e.point, normal};
          comp->on_collision_enter(col);
          break;
        }
      }
      if (!target.alive()) return;
    }
  }

  std::unique_ptr<PhysicsWorld> world_;
  std::unordered_map<std::uint64_t, CompRef<Collider>> colliders_;
};

namespace {

const SubsystemRegistration physics_registration([] {
  return std::unique_ptr<Subsystem>(new PhysicsSystem());
});

PhysicsSystem* system() {
  return has_engine() ? engine().subsystem<PhysicsSystem>() : nullptr;
}

}  // namespace

Rigidbody* Collider::attached_rigidbody() const {
  for (const GameObject* o = owner(); o != nullptr; o = o->parent()) {
    if (auto* rb = o->get_component<Rigidbody>()) return rb;
  }
  return nullptr;
}

void Collider::on_destroy() {
  if (PhysicsSystem* s = system()) s->forget(*this);
}

ShapeDef BoxCollider::shape() const {
  return ShapeDef::box(size * 0.5f);
}
ShapeDef SphereCollider::shape() const {
  return ShapeDef::sphere(radius);
}
ShapeDef CapsuleCollider::shape() const {
  return ShapeDef::capsule(radius, height);
}

namespace {

Collider* body_collider(const Rigidbody& rb) {
  for (const auto& c : rb.game_object().components()) {
    if (auto* col = dynamic_cast<Collider*>(c.get()); col != nullptr && col->body()) return col;
  }
  return nullptr;
}

}  // namespace

Vec3 Rigidbody::velocity() const {
  PhysicsSystem* s = system();
  Collider* c = body_collider(*this);
  if (s == nullptr || s->world() == nullptr || c == nullptr) return {};
  return s->world()->get_velocity(c->body());
}

void Rigidbody::set_velocity(const Vec3& v) {
  PhysicsSystem* s = system();
  Collider* c = body_collider(*this);
  if (s == nullptr || s->world() == nullptr || c == nullptr) return;
  s->world()->set_velocity(c->body(), v);
}

std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float max_distance,
                                  const GameObject* ignore) {
  PhysicsSystem* s = system();
  if (s == nullptr || s->world() == nullptr) return std::nullopt;
  RaycastOptions opts;
  if (ignore != nullptr) {
    for (const auto& c : ignore->components()) {
      if (auto* col = dynamic_cast<Collider*>(c.get()); col != nullptr && col->body()) {
        opts.ignore = col->body();
      }
    }
  }
  auto hit = s->world()->raycast(origin, direction, max_distance, opts);
  if (!hit) return std::nullopt;
  return RaycastHit{hit->point, hit->normal, hit->distance, s->collider_of(hit->body)};
}

PhysicsWorld* current_physics_world() {
  PhysicsSystem* s = system();
  return s != nullptr ? s->world() : nullptr;
}

TARVOSH_COMPONENT(BoxCollider, "BoxCollider") {
  r.field("is_trigger", &BoxCollider::is_trigger)
      .field("center", &BoxCollider::center)
      .field("size", &BoxCollider::size)
      .field("walkable", &BoxCollider::walkable)
      .field("nav_obstacle", &BoxCollider::nav_obstacle);
}
TARVOSH_COMPONENT(SphereCollider, "SphereCollider") {
  r.field("is_trigger", &SphereCollider::is_trigger)
      .field("center", &SphereCollider::center)
      .field("radius", &SphereCollider::radius);
}
TARVOSH_COMPONENT(CapsuleCollider, "CapsuleCollider") {
  r.field("is_trigger", &CapsuleCollider::is_trigger)
      .field("center", &CapsuleCollider::center)
      .field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height);
}
TARVOSH_COMPONENT(Rigidbody, "Rigidbody") {
  r.field("mass", &Rigidbody::mass)
      .field("use_gravity", &Rigidbody::use_gravity)
      .field("is_kinematic", &Rigidbody::is_kinematic)
      .field("freeze_rotation", &Rigidbody::freeze_rotation);
}

}  // namespace platform
