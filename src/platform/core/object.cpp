// Game objects, components, handles and the scene that owns them.
#include "platform/core/object.h"

#include <algorithm>
#include <cassert>

#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/sequence.h"

namespace platform {

// --- handles ---------------------------------------------------------------------------

namespace {

// Implements the object tree, its handles and the scene that owns it all. A scene holds each
// object by unique_ptr, while parents, children and roots are plain pointers into that storage;
// outside code can hold a handle, checked against a process-wide slot table. Changes to the tree
// or to active flags bump scene counters, which the kept searches compare to know when to search
// again. Destruction takes two steps: destroy marks a whole branch, and flush_destroyed later
// calls on_destroy, unhooks and frees it.
struct Slot {
  GameObject* object = nullptr;
  std::uint32_t generation = 0;
};

struct Table {
  std::vector<Slot> slots{Slot{}};  // slot 0 stays empty so a default handle is null
  std::vector<std::uint32_t> free_list;
};

Table& table() {
  static Table t;
  return t;
}

}  // namespace

// Reuses the most recently freed slot, or grows the table. The generation goes up on both add and
// remove: the first object gets slot 1, generation 1; removing it makes that 2, and the next
// object there gets 3, so the old handle no longer matches.
ObjectHandle ObjectTable::add(GameObject* object) {
  Table& t = table();
  std::uint32_t index;
  if (!t.free_list.empty()) {
    index = t.free_list.back();
    t.free_list.pop_back();
  } else {
    index = static_cast<std::uint32_t>(t.slots.size());
    t.slots.push_back({});
  }
  Slot& s = t.slots[index];
  s.object = object;
  // Zero is skipped on wrap-around, because generation 0 is kept for the null handle.
  if (++s.generation == 0) s.generation = 1;
  return ObjectHandle(index, s.generation);
}

void ObjectTable::remove(ObjectHandle handle) {
  Table& t = table();
  if (handle.index_ == 0 || handle.index_ >= t.slots.size()) return;
  Slot& s = t.slots[handle.index_];
  // A stale handle, or a second removal with the same one, stops here; otherwise the index could
  // enter the free list twice and two objects would share a slot.
  if (s.generation != handle.generation_) return;
  s.object = nullptr;
  if (++s.generation == 0) s.generation = 1;
  t.free_list.push_back(handle.index_);
}

GameObject* ObjectTable::resolve(ObjectHandle handle) {
  const Table& t = table();
  if (handle.index_ == 0 || handle.index_ >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[handle.index_];
  return s.generation == handle.generation_ ? s.object : nullptr;
}

GameObject* ObjectHandle::get() const {
  return ObjectTable::resolve(*this);
}

ObjectRef::ObjectRef(GameObject* object) : handle_(object ? object->handle() : ObjectHandle{}) {}

// --- game objects ----------------------------------------------------------------------

GameObject::GameObject(Scene& scene, std::string object_name)
    : name(std::move(object_name)), scene_(&scene) {
  handle_ = ObjectTable::add(this);
}

GameObject::~GameObject() {
  ObjectTable::remove(handle_);
}

// Works from the parent's stored flag, not from a walk to the root, so the parent must be up to
// date first. That is why the own flag is set before the children are refreshed.
void GameObject::refresh_active() {
  const bool now =
      active_self_ && !destroyed_ && (parent_ == nullptr || parent_->active_in_hierarchy_);
  if (now == active_in_hierarchy_) return;  // the branch below reads the same as before
  active_in_hierarchy_ = now;
  for (GameObject* c : children_) c->refresh_active();
}

void GameObject::set_active(bool active) {
  if (active == active_self_) return;
  active_self_ = active;
  // Noted even when an inactive parent means the effective flag will not change.
  scene_->note_activity();
  refresh_active();
}

GameObject* GameObject::child(int index) const {
  if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

GameObject* GameObject::find_child(std::string_view child_name) const {
  for (GameObject* c : children_) {
    if (c->name == child_name) return c;
  }
  return nullptr;
}

// Puts the object last among its new siblings or the roots. The loop check starts at the new
// parent itself, so an object cannot become its own parent either. With keep_world false the local
// values stay, and the world pose follows from the new parent.
void GameObject::set_parent(GameObject* new_parent, bool keep_world) {
  if (new_parent == parent_) return;
  for (GameObject* p = new_parent; p != nullptr; p = p->parent_) {
    if (p == this) return;  // would make a loop
  }
  // Read before the links change, since both are worked out through parent_. Scale is not carried
  // over.
  Vec3 wp = position();
  Quat wr = rotation();
  if (parent_ != nullptr) {
    std::erase(parent_->children_, this);
  } else {
    scene_->detach_root(this);
  }
  parent_ = new_parent;
  if (parent_ != nullptr) {
    parent_->children_.push_back(this);
  } else {
    scene_->attach_root(this);
  }
  scene_->note_structure();
  refresh_active();
  if (keep_world) {
    set_position(wp);
    set_rotation(wr);
  }
}

Vec3 GameObject::position() const {
  if (parent_ == nullptr) return transform.local_position;
  return parent_->world_matrix().transform_point(transform.local_position);
}

// Undoes the parent's translation, rotation and scale in that order. With an unrotated parent at x
// 10 and scale 2, a target x of 16 gives an offset of 6 and a local x of 3.
void GameObject::set_position(const Vec3& p) {
  if (parent_ == nullptr) {
    transform.local_position = p;
  } else {
    Vec3 rel = p - parent_->position();
    Vec3 local = parent_->rotation().conjugate() * rel;
    Vec3 s = parent_->lossy_scale();
    // An axis the parent scales to zero gets 0 rather than a division by zero.
    transform.local_position = {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0,
                                s.z != 0 ? local.z / s.z : 0};
  }
  mark_moved();
}

Quat GameObject::rotation() const {
  if (parent_ == nullptr) return transform.local_rotation;
  return (parent_->rotation() * transform.local_rotation).normalized();
}

void GameObject::set_rotation(const Quat& q) {
  if (parent_ == nullptr) {
    transform.local_rotation = q.normalized();
  } else {
    transform.local_rotation = (parent_->rotation().conjugate() * q).normalized();
  }
  mark_moved();
}

void GameObject::rotate(const Vec3& euler_degrees_local) {
  // Multiplying on the right turns the object about its own axes, not the world's.
  set_rotation(rotation() * Quat::from_euler_degrees(euler_degrees_local));
}

// Multiplies the scales axis by axis up to the root and leaves the rotations between them out.
Vec3 GameObject::lossy_scale() const {
  Vec3 s = transform.local_scale;
  for (const GameObject* p = parent_; p != nullptr; p = p->parent_) {
    s = scale(s, p->transform.local_scale);
  }
  return s;
}

// Nothing is cached: each call rebuilds the matrices up to the root, so its cost grows with depth.
Mat4 GameObject::world_matrix() const {
  Mat4 local = Mat4::trs(transform.local_position, transform.local_rotation, transform.local_scale);
  return parent_ == nullptr ? local : parent_->world_matrix() * local;
}

Component& GameObject::add_component(std::unique_ptr<Component> component) {
  assert(component);
  // The owner is set before the scene is told of the component, so the scene never receives one
  // without an owner.
  component->owner_ = this;
  Component& ref = *component;
  components_.push_back(std::move(component));
  scene_->note_structure();
  scene_->register_component(&ref);
  return ref;
}

std::string GameObject::path() const {
  std::string p = name;
  for (const GameObject* o = parent_; o != nullptr; o = o->parent_) p = o->name + "/" + p;
  return p;
}

// --- components ------------------------------------------------------------------------

Component::~Component() = default;

std::string_view Component::type_name() const {
  // typeid on *this gives the derived class, so this one method serves every component; an
  // unregistered class reads as "Component".
  const ComponentInfo* info = Registry::instance().find(std::type_index(typeid(*this)));
  return info != nullptr ? std::string_view(info->name) : std::string_view("Component");
}

SequenceHandle Component::start_sequence(Sequence sequence) {
  return scheduler().start(*this, std::move(sequence));
}

void Component::stop_sequence(SequenceHandle handle) {
  scheduler().stop(handle.id());
}

void Component::stop_all_sequences() {
  scheduler().stop_owned_by(*this);
}

// --- scene -----------------------------------------------------------------------------

Scene::Scene(std::string scene_name, int build_index)
    : name_(std::move(scene_name)), build_index_(build_index) {
  // Serials start at 1 and differ for each scene made, so a kept search can tell a new scene from
  // an old one even at the same address.
  static std::uint64_t scenes_made = 0;
  serial_ = ++scenes_made;
}

Scene::~Scene() {
  // Every on_destroy runs while all objects and components still exist, so a callback can reach
  // others in the scene.
  for (auto& o : objects_) {
    for (auto& c : o->components_) c->on_destroy();
  }
  // Children point at parents: drop components first so none reads a freed parent.
  for (auto& o : objects_) o->components_.clear();
  objects_.clear();
}

GameObject& Scene::create_object(std::string object_name, GameObject* parent) {
  auto obj = std::make_unique<GameObject>(*this, std::move(object_name));
  GameObject& ref = *obj;
  objects_.push_back(std::move(obj));
  if (parent != nullptr) {
    ref.parent_ = parent;
    parent->children_.push_back(&ref);
    // The parent's flag can simply be copied: a new object is active itself and has no children to
    // refresh.
    ref.active_in_hierarchy_ = parent->active_in_hierarchy_;
  } else {
    roots_.push_back(&ref);
  }
  note_structure();
  return ref;
}

namespace {

// Depth first, parents before children: a match deep under the first root wins over a later root
// of the same name. A destroyed object is passed over with its whole branch.
GameObject* find_in(const std::vector<GameObject*>& list, std::string_view name, bool need_active) {
  for (GameObject* o : list) {
    if (o->destroyed()) continue;
    if (o->name == name && (!need_active || o->active_in_hierarchy())) return o;
    if (GameObject* f = find_in(o->children(), name, need_active)) return f;
  }
  return nullptr;
}

// Walks the live child lists, so fn must not add, remove or move objects. Inactive objects, and
// destroyed ones not yet flushed, are visited too.
void visit(const std::vector<GameObject*>& list, const std::function<void(GameObject&)>& fn) {
  for (GameObject* o : list) {
    fn(*o);
    visit(o->children(), fn);
  }
}

}  // namespace

GameObject* Scene::find(std::string_view object_name) const {
  return find_in(roots_, object_name, true);
}

GameObject* Scene::find_any(std::string_view object_name) const {
  return find_in(roots_, object_name, false);
}

// A bare name is searched for in the whole tree, active or not; with a slash, the first part must
// name a root. Each level takes the first live match and does not go back: if two roots are called
// A and only the second has a child B, "A/B" gives null.
GameObject* Scene::find_path(std::string_view path) const {
  if (path.find('/') == std::string_view::npos) return find_any(path);
  const std::vector<GameObject*>* level = &roots_;
  GameObject* found = nullptr;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    found = nullptr;
    for (GameObject* o : *level) {
      if (o->name == part && !o->destroyed()) {
        found = o;
        break;
      }
    }
    if (found == nullptr) return nullptr;
    level = &found->children();
    // An empty rest ends the loop, so "Canvas/" finds the same object as the first part alone.
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return found;
}

GameObject* Scene::find_with_tag(std::string_view tag) const {
  GameObject* result = nullptr;
  visit(roots_, [&](GameObject& o) {
    // The walk cannot stop early, so the null check is what keeps the first match. Destroyed
    // objects drop out because marking clears their active flag.
    if (result == nullptr && o.tag == tag && o.active_in_hierarchy()) result = &o;
  });
  return result;
}

std::vector<GameObject*> Scene::find_all_with_tag(std::string_view tag) const {
  std::vector<GameObject*> out;
  visit(roots_, [&](GameObject& o) {
    if (o.tag == tag && o.active_in_hierarchy()) out.push_back(&o);
  });
  return out;
}

void Scene::for_each(const std::function<void(GameObject&)>& fn) const {
  visit(roots_, fn);
}

// Searches again only when the scene, its structure or its activity count differs from last time.
// asked_ lets a search that found nothing be kept as well, and holding a handle makes a freed
// object read as null.
GameObject* KeptFind::get(const Scene& scene) {
  if (!asked_ || scene.serial() != serial_ || scene.structure_version() != structure_ ||
      scene.activity_version() != activity_) {
    GameObject* o = scene.find(name_);
    found_ = o != nullptr ? o->handle() : ObjectHandle{};
    serial_ = scene.serial();
    structure_ = scene.structure_version();
    activity_ = scene.activity_version();
    asked_ = true;
  }
  return found_.get();
}

// Activity is not compared because the list takes in inactive objects too; callers check each
// object's state themselves. The returned reference is to the kept list, which a later call may
// refill.
const std::vector<ObjectHandle>& KeptTagged::get(const Scene& scene) {
  if (!asked_ || scene.serial() != serial_ || scene.structure_version() != structure_) {
    found_.clear();
    scene.for_each([&](GameObject& o) {
      if (std::find(tags_.begin(), tags_.end(), o.tag) != tags_.end()) found_.push_back(o.handle());
    });
    serial_ = scene.serial();
    structure_ = scene.structure_version();
    asked_ = true;
  }
  return found_;
}

void Scene::attach_root(GameObject* object) {
  roots_.push_back(object);
}
void Scene::detach_root(GameObject* object) {
  std::erase(roots_, object);
}

void Scene::mark_destroyed(GameObject& object) {
  // Keeps an object from entering the pending list twice, as when a child is destroyed and then
  // its parent.
  if (object.destroyed_) return;
  object.destroyed_ = true;
  object.active_in_hierarchy_ = false;  // and its children's, marked below
  note_structure();
  pending_destroy_.push_back(&object);
  for (GameObject* c : object.children_) mark_destroyed(*c);
}

void Scene::destroy(GameObject& object) {
  mark_destroyed(object);
}

// Frees all objects marked so far and returns how many went, descendants included: a parent with
// two children counts as 3.
std::size_t Scene::flush_destroyed() {
  if (pending_destroy_.empty()) return 0;
  std::vector<GameObject*> dying;
  dying.swap(pending_destroy_);
  note_structure();
  // All callbacks run before anything is unhooked, so on_destroy can still read parents, children
  // and other components.
  for (GameObject* o : dying) {
    for (auto& c : o->components_) c->on_destroy();
  }
  // Unhook from the tree and the component list, then free.
  for (GameObject* o : dying) {
    // Only the top of a dying branch is unhooked; below it, the parent's child list goes with the
    // parent.
    if (o->parent_ != nullptr && !o->parent_->destroyed_) {
      std::erase(o->parent_->children_, o);
    } else if (o->parent_ == nullptr) {
      std::erase(roots_, o);
    }
  }
  // This list holds plain pointers and the test reads each component's owner, so it must be pruned
  // before the components and objects are freed.
  std::erase_if(components_, [](Component* c) { return c->owner()->destroyed(); });
  // Components go while every object still stands, so a component's destructor never meets a freed
  // owner or parent.
  for (GameObject* o : dying) o->components_.clear();
  std::size_t before = objects_.size();
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed(); });
  return before - objects_.size();
}

}  // namespace platform
