// Keeping colliders and bodies in step with their objects, and delivering contacts.
#include "platform/physics/physics.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/core/log.h"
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

// The contact callbacks a component's class takes. A class the registry does not know (one
// made in code only) is assumed to take them all.
std::uint8_t contact_kinds(const Component& c) {
  const ComponentInfo* info = Registry::instance().find(c);
  return info == nullptr ? std::uint8_t{kTakesAllContacts} : info->contact_callbacks;
}

std::uint8_t kind_bit(ContactKind kind) {
  switch (kind) {
    case ContactKind::TriggerEnter:
      return kTakesTriggerEnter;
    case ContactKind::TriggerStay:
      return kTakesTriggerStay;
    case ContactKind::TriggerExit:
      return kTakesTriggerExit;
    case ContactKind::CollisionEnter:
      return kTakesCollisionEnter;
  }
  return 0;
}

}  // namespace

class PhysicsSystem : public Subsystem {
 public:
  void on_scene_loaded(Scene& scene) override {
    world_ = std::make_unique<PhysicsWorld>();
    colliders_.clear();
    clear_registry();
    // One walk at load; later colliders arrive through on_component_added.
    for (Component* comp : scene.components()) on_component_added(*comp);
  }
  void on_scene_unloading(Scene&) override {
    colliders_.clear();
    clear_registry();
    world_.reset();
  }
  void on_component_added(Component& comp) override {
    if (!world_) return;  // the scene is being built: on_scene_loaded lists it
    if (auto* c = dynamic_cast<Collider*>(&comp)) {
      c->registry_index_ = registry_.size();
      registry_.push_back(c);
    }
  }

  void fixed_step(Scene&, float dt) override {
    if (!world_) return;
    sync();
    world_->step(dt);
    write_back();
    // A copy into a buffer kept between steps: handlers may destroy objects or add
    // colliders, and the world's list must not be walked while they do.
    delivering_.assign(world_->events().begin(), world_->events().end());
    deliver(delivering_);
  }

  void contact_pass(GameObject& o) {
    if (!world_) return;
    std::vector<CompRef<Collider>> own;
    for (const auto& comp : o.components()) {
      if (auto* c = dynamic_cast<Collider*>(comp.get())) own.emplace_back(c);
    }
    for (const CompRef<Collider>& ref : own) {
      Collider* c = ref.get();
      if (c == nullptr || !c->body_ || !c->body_enabled_ || c->owner()->destroyed()) continue;
      if (!(c->game_object().active_in_hierarchy() && c->enabled)) continue;
      place(*c);
      // Its own copy: a handler may start another pass.
      const std::vector<ContactEvent> events = world_->contact_pass(c->body_);
      deliver(events);
    }
  }

  PhysicsWorld* world() { return world_.get(); }

  void forget(Collider& c) {
    if (world_ && c.body_) world_->remove_body(c.body_);
    if (c.body_.index < colliders_.size() &&
        colliders_[c.body_.index].generation == c.body_.generation)
      colliders_[c.body_.index] = {};
    c.body_ = {};
    if (c.registry_index_ < registry_.size() && registry_[c.registry_index_] == &c) {
      registry_[c.registry_index_] = nullptr;
      ++holes_;
    }
    c.registry_index_ = ~std::size_t{0};
  }

  Collider* collider_of(BodyHandle b) {
    if (b.index >= colliders_.size()) return nullptr;
    const BodyCollider& e = colliders_[b.index];
    return e.generation == b.generation ? e.collider.get() : nullptr;
  }

 private:
  void clear_registry() {
    for (Collider* c : registry_)
      if (c != nullptr) c->registry_index_ = ~std::size_t{0};
    registry_.clear();
    holes_ = 0;
  }

  // Drops the slots of destroyed colliders, keeping the order bodies are made in.
  void compact() {
    if (holes_ == 0) return;
    std::erase(registry_, nullptr);
    for (std::size_t i = 0; i < registry_.size(); ++i) registry_[i]->registry_index_ = i;
    holes_ = 0;
  }

  void sync() {
    compact();
    // Index loop: nothing here adds colliders, but keep to the registry's own order.
    for (std::size_t i = 0; i < registry_.size(); ++i) {
      Collider* c = registry_[i];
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
      wants_contacts(*c);  // components added to the object may change who hears its contacts
      if (active) place(*c);
    }
  }

  // Puts the body where its object stands, if game code moved the object since.
  void place(Collider& c) {
    GameObject& o = c.game_object();
    const std::uint64_t stamp = pose_stamp(o);
    if (c.synced_stamp_ == stamp) return;
    if (world_->type(c.body_) == BodyType::Kinematic) {
      world_->move_kinematic(c.body_, o.position(), o.rotation());
    } else {
      world_->set_transform(c.body_, o.position(), o.rotation());
    }
    c.synced_stamp_ = stamp;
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
    // Floors and walls share a layer of their own, so that volumes which only care about
    // figures can leave the map out of their masks.
    def.layer =
        c.layer.given || !(c.walkable || c.nav_obstacle) ? c.layer.bit : *collision_layer("Level");
    def.mask = c.mask.bits;
    list_listeners(c);
    def.reports_contacts = c.reports_;
    Rigidbody* rb = c.attached_rigidbody();
    c.rigidbody_ = CompRef<Rigidbody>(rb);
    if (rb != nullptr) {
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
    if (c.body_.index >= colliders_.size()) colliders_.resize(c.body_.index + 1);
    colliders_[c.body_.index] = {c.body_.generation, CompRef<Collider>(&c)};
    if (def.type == BodyType::Dynamic) dynamic_.emplace_back(&c);
    if (rb != nullptr && rb->owner() == c.owner() && !rb->collider_) rb->collider_ = &c;
  }

  void write_back() {
    std::erase_if(dynamic_, [](const CompRef<Collider>& r) {
      Collider* c = r.get();
      return c == nullptr || !c->body_;
    });
    for (const CompRef<Collider>& ref : dynamic_) {
      Collider* c = ref.get();
      if (!c->body_enabled_) continue;
      auto t = world_->get_transform(c->body_);
      if (!t) continue;
      GameObject& o = c->game_object();
      o.set_position(t->position);
      Rigidbody* rb = c->rigidbody_.get();
      if (rb == nullptr || !rb->freeze_rotation) o.set_rotation(t->rotation);
      c->synced_stamp_ = pose_stamp(o);  // our own write is not a teleport
    }
  }

  void deliver(const std::vector<ContactEvent>& events) {
    for (const ContactEvent& e : events) {
      Collider* a = collider_of(e.a);
      Collider* b = collider_of(e.b);
      if (a == nullptr || b == nullptr) continue;
      ObjectHandle ha = a->game_object().handle(), hb = b->game_object().handle();
      if (wants_contacts(*a)) send(ha, *a, *b, e, e.normal);
      if (ha.alive() && hb.alive() && wants_contacts(*b)) send(hb, *b, *a, e, -e.normal);
    }
  }

  // Lists the components of the collider's object that take contact callbacks.
  static void list_listeners(Collider& c) {
    const auto& comps = c.game_object().components();
    c.seen_components_ = comps.size();
    c.listeners_.clear();
    for (std::size_t i = 0; i < comps.size(); ++i) {
      if (const std::uint8_t kinds = contact_kinds(*comps[i]))
        c.listeners_.push_back({static_cast<std::uint32_t>(i), kinds});
    }
    c.reports_ = !c.listeners_.empty();
  }

  // Whether the collider's object has a component taking contact callbacks (looked at again
  // when components were added, even by a handler earlier in this delivery).
  bool wants_contacts(Collider& c) {
    if (c.game_object().components().size() != c.seen_components_) {
      const bool before = c.reports_;
      list_listeners(c);
      if (before != c.reports_ && c.body_) world_->set_reports_contacts(c.body_, c.reports_);
    }
    return c.reports_;
  }

  // The event goes to the components of self's object whose classes take its kind, in
  // component order, and to any that a handler adds to the object meanwhile.
  void send(ObjectHandle target, Collider& self, Collider& other, const ContactEvent& e,
            const Vec3& normal) {
    GameObject* obj = target.get();
    if (obj == nullptr || obj->destroyed() || other.owner()->destroyed()) return;
    const ObjectHandle other_handle = other.game_object().handle();
    const std::uint8_t bit = kind_bit(e.kind);
    const std::size_t listed = self.seen_components_;
    auto call = [&](Component& comp) {
      if (!comp.enabled || !comp.started() || !other_handle.alive()) return true;
      switch (e.kind) {
        case ContactKind::TriggerEnter:
          comp.on_trigger_enter(other);
          break;
        case ContactKind::TriggerStay:
          comp.on_trigger_stay(other);
          break;
        case ContactKind::TriggerExit:
          comp.on_trigger_exit(other);
          break;
        case ContactKind::CollisionEnter: {
          Collision col{&other.game_object(), &other, e.point, normal};
          comp.on_collision_enter(col);
          break;
        }
      }
      return target.alive();
    };
    // By position and read afresh each time: a handler that adds components has the list
    // made again, and a list made again starts with the same entries.
    for (std::size_t p = 0; p < self.listeners_.size(); ++p) {
      const Collider::Listener l = self.listeners_[p];
      if (l.index >= listed) break;
      if ((l.kinds & bit) != 0 && !call(*obj->components()[l.index])) return;
    }
    for (std::size_t i = listed; i < obj->components().size(); ++i) {
      Component& comp = *obj->components()[i];
      if ((contact_kinds(comp) & bit) != 0 && !call(comp)) return;
    }
  }

  std::unique_ptr<PhysicsWorld> world_;
  // The collider of each body, by the body's slot in the world (a handle's index), so that a
  // contact event finds its two colliders without a hash lookup each.
  struct BodyCollider {
    std::uint32_t generation = 0;  // of the body it belongs to; 0 for none
    CompRef<Collider> collider;
  };
  std::vector<BodyCollider> colliders_;
  std::vector<Collider*> registry_;  // every collider of the scene, in the order added
  std::size_t holes_ = 0;            // destroyed colliders' slots in registry_
  std::vector<CompRef<Collider>> dynamic_;
  std::vector<ContactEvent> delivering_;
};

namespace {

const SubsystemRegistration physics_registration(SubsystemPlace::Physics, [] {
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

// The collider that carries the rigid body's own body: remembered when the body is made.
Collider* body_collider(const Rigidbody& rb) {
  Collider* c = rb.collider_.get();
  if (c != nullptr && c->body()) return c;
  for (const auto& comp : rb.game_object().components()) {
    if (auto* col = dynamic_cast<Collider*>(comp.get()); col != nullptr && col->body()) return col;
  }
  return nullptr;
}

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

void contact_pass(GameObject& object) {
  if (PhysicsSystem* s = system()) s->contact_pass(object);
}

std::optional<Bounds> world_bounds(const Collider& collider) {
  PhysicsSystem* s = system();
  if (s == nullptr || s->world() == nullptr || !collider.body()) return std::nullopt;
  return s->world()->bounds(collider.body());
}

PhysicsWorld* current_physics_world() {
  PhysicsSystem* s = system();
  return s != nullptr ? s->world() : nullptr;
}

// --- collision layers --------------------------------------------------------------------

namespace {

std::vector<std::string>& layer_table() {
  static std::vector<std::string> names{"Default", "Level"};
  return names;
}

std::string known_layers() {
  std::string out;
  for (const std::string& n : layer_table()) out += (out.empty() ? "" : ", ") + n;
  return out;
}

std::uint32_t layer_bit_or_throw(const nlohmann::json& j) {
  const std::string name = read_string(j);
  if (auto bit = collision_layer(name)) return *bit;
  throw std::invalid_argument("no collision layer '" + name + "'; the layers are " +
                              known_layers());
}

}  // namespace

void define_collision_layers(std::initializer_list<std::string_view> names) {
  auto& table = layer_table();
  for (std::string_view n : names) {
    if (std::find(table.begin(), table.end(), n) != table.end()) continue;
    if (table.size() == 32) {
      log::error("physics: no room for collision layer '" + std::string(n) +
                 "'; 32 layers at most");
      continue;
    }
    table.emplace_back(n);
  }
}

std::optional<std::uint32_t> collision_layer(std::string_view name) {
  const auto& table = layer_table();
  auto it = std::find(table.begin(), table.end(), name);
  if (it == table.end()) return std::nullopt;
  return std::uint32_t{1} << static_cast<unsigned>(it - table.begin());
}

std::vector<std::string> collision_layer_names() {
  return layer_table();
}

// "layer": "Enemy"
template <>
struct FieldTraits<CollisionLayer> {
  static void set(CollisionLayer& f, const nlohmann::json& j, LoadContext&) {
    f.bit = layer_bit_or_throw(j);
    f.given = true;
  }
};
// "mask": ["Player", "Ally"]; [] meets nothing.
template <>
struct FieldTraits<CollisionMask> {
  static void set(CollisionMask& f, const nlohmann::json& j, LoadContext&) {
    if (!j.is_array()) throw std::invalid_argument("a mask is a list of layer names");
    std::uint32_t bits = 0;
    for (const nlohmann::json& name : j) bits |= layer_bit_or_throw(name);
    f.bits = bits;
  }
};

TARVOSH_COMPONENT(BoxCollider, "BoxCollider") {
  r.field("is_trigger", &BoxCollider::is_trigger)
      .field("layer", &BoxCollider::layer)
      .field("mask", &BoxCollider::mask)
      .field("center", &BoxCollider::center)
      .field("size", &BoxCollider::size)
      .field("walkable", &BoxCollider::walkable)
      .field("nav_obstacle", &BoxCollider::nav_obstacle);
}
TARVOSH_COMPONENT(SphereCollider, "SphereCollider") {
  r.field("is_trigger", &SphereCollider::is_trigger)
      .field("layer", &SphereCollider::layer)
      .field("mask", &SphereCollider::mask)
      .field("center", &SphereCollider::center)
      .field("radius", &SphereCollider::radius);
}
TARVOSH_COMPONENT(CapsuleCollider, "CapsuleCollider") {
  r.field("is_trigger", &CapsuleCollider::is_trigger)
      .field("layer", &CapsuleCollider::layer)
      .field("mask", &CapsuleCollider::mask)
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
