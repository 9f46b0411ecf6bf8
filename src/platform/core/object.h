// Game objects and their components: names, tags, own and effective active flags,
// ordered children, transforms, and handles that know when their object is gone.
//
// Callback order, written down once: when a scene loads, every component of an active
// object gets `start` (scene order) before the first frame; objects made later get
// `start` at the next start pass of the frame loop (see engine.h). A destroyed object
// stays readable until the end of the frame, then goes, and every handle to it reads null.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/math.h"

namespace platform {

class GameObject;
class Component;
class Scene;
class Collider;
struct Collision;
class Sequence;
class SequenceHandle;

// A generation-checked reference to a game object.
class ObjectHandle {
 public:
  ObjectHandle() = default;
  GameObject* get() const;
  bool alive() const { return get() != nullptr; }
  explicit operator bool() const { return alive(); }
  bool operator==(const ObjectHandle&) const = default;
  std::uint64_t key() const { return (std::uint64_t(index_) << 32) | generation_; }

 private:
  friend class ObjectTable;
  ObjectHandle(std::uint32_t index, std::uint32_t generation)
      : index_(index), generation_(generation) {}
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;  // 0 never names a live object
};

// The process-wide slot table behind ObjectHandle.
class ObjectTable {
 public:
  static ObjectHandle add(GameObject* object);
  static void remove(ObjectHandle handle);
  static GameObject* resolve(ObjectHandle handle);
};

// A scene-object reference held in a component field. Resolves to null once the object
// is gone; set from a scene file by object name or path ("Canvas/Panel/txt").
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(GameObject* object);  // NOLINT(google-explicit-constructor): fields take objects
  GameObject* get() const { return handle_.get(); }
  GameObject* operator->() const { return get(); }
  GameObject& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  ObjectHandle handle() const { return handle_; }

 private:
  ObjectHandle handle_;
};

// A reference to one component of an object; null once the object is gone.
template <class T>
class CompRef {
 public:
  CompRef() = default;
  CompRef(T* component);  // NOLINT(google-explicit-constructor)
  T* get() const;
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  ObjectHandle owner_;
  T* component_ = nullptr;
};

struct Transform {
  // Relative to the parent (or the world for a root object).
  Vec3 local_position;
  Quat local_rotation;
  Vec3 local_scale = Vec3::one();
};

class GameObject {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag = "Untagged";
  Transform transform;

  // --- activity ---
  bool active_self() const { return active_self_; }
  // Active in the scene: its own flag and every parent's flag are set, and it is not destroyed.
  // Kept as a flag, set again down the branch whenever a flag, a parent or a destruction
  // above changes it (asked of every object every frame; changed rarely).
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  void set_active(bool active);
  bool destroyed() const { return destroyed_; }

  // --- hierarchy (children keep their order) ---
  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  GameObject* child(int index) const;
  int child_count() const { return static_cast<int>(children_.size()); }
  // Keeps the world position and rotation (like a designer dragging it in the tree).
  void set_parent(GameObject* parent, bool keep_world = true);
  GameObject* find_child(std::string_view child_name) const;

  // --- world-space transform ---
  Vec3 position() const;
  void set_position(const Vec3& p);
  Quat rotation() const;
  void set_rotation(const Quat& q);
  Vec3 euler_angles() const { return rotation().to_euler_degrees(); }
  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }
  Vec3 lossy_scale() const;
  Mat4 world_matrix() const;
  void translate(const Vec3& world_delta) { set_position(position() + world_delta); }
  void rotate(const Vec3& euler_degrees_local);
  // Changes whenever game code moves the object, so physics knows to teleport its body.
  // Stamps come from one process-wide counter, so the newest stamp along a parent chain
  // also tells when a parent moved its children.
  std::uint64_t moved_stamp() const { return moved_stamp_; }
  void mark_moved() { moved_stamp_ = ++move_counter_; }

  // --- components ---
  template <class T>
  T* get_component() const;
  template <class T>
  T* get_component_in_children() const;
  template <class T>
  std::vector<T*> get_components() const;
  template <class T, class... Args>
  T& add_component(Args&&... args);
  Component& add_component(std::unique_ptr<Component> component);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  ObjectHandle handle() const { return handle_; }
  Scene& scene() const { return *scene_; }
  // Path from the root, "Canvas/Panel/txt", for messages and dumps.
  std::string path() const;

 private:
  friend class Scene;
  Scene* scene_;
  ObjectHandle handle_;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  // Sets active_in_hierarchy_ from the own flags and the parent's, and again down the
  // branch where that changed it.
  void refresh_active();
  bool active_self_ = true;
  bool destroyed_ = false;
  bool active_in_hierarchy_ = true;
  std::uint64_t moved_stamp_ = 0;
  static inline std::uint64_t move_counter_ = 0;

 public:
  // The stem of the assets/templates/ file this object was copied from ("" for one written
  // in a scene): the window picks a figure's drawing by it. Last, after what the frame loop
  // reads of every object each frame.
  std::string template_name;
};

class Component {
 public:
  virtual ~Component();

  bool enabled = true;

  GameObject& game_object() const { return *owner_; }
  GameObject* owner() const { return owner_; }
  bool is_active_and_enabled() const {
    return enabled && owner_ != nullptr && owner_->active_in_hierarchy();
  }
  bool started() const { return started_; }

  // Callbacks from the engine. Defaults do nothing.
  virtual void awake() {}  // once, when the component is attached and its fields are set
  virtual void start() {}
  virtual void update() {}
  virtual void fixed_update() {}
  virtual void on_trigger_enter(Collider&) {}
  virtual void on_trigger_stay(Collider&) {}
  virtual void on_trigger_exit(Collider&) {}
  virtual void on_collision_enter(Collision&) {}
  virtual void on_application_focus(bool) {}
  virtual void on_destroy() {}

  // The name this component's class is registered under ("Label", "OnFootLevelManager").
  std::string_view type_name() const;

  // Timed sequences owned by this component (see sequence.h). The first step runs
  // inside this call; the sequence ends with the object or its scene.
  SequenceHandle start_sequence(Sequence sequence);
  void stop_sequence(SequenceHandle handle);
  void stop_all_sequences();

 private:
  friend class GameObject;
  friend class Scene;
  friend class Engine;
  GameObject* owner_ = nullptr;
  bool started_ = false;
};

// ---------------------------------------------------------------------------------------
// Template definitions.

template <class T>
CompRef<T>::CompRef(T* component)
    : owner_(component ? component->game_object().handle() : ObjectHandle{}),
      component_(component) {}

template <class T>
T* CompRef<T>::get() const {
  return owner_.alive() ? component_ : nullptr;
}

template <class T>
T* GameObject::get_component() const {
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
T* GameObject::get_component_in_children() const {
  if (T* t = get_component<T>()) return t;
  for (GameObject* ch : children_) {
    if (T* t = ch->get_component_in_children<T>()) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::get_components() const {
  std::vector<T*> out;
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  return out;
}

template <class T, class... Args>
T& GameObject::add_component(Args&&... args) {
  return static_cast<T&>(add_component(std::make_unique<T>(std::forward<Args>(args)...)));
}

}  // namespace platform
