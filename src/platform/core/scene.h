// A scene: the objects of one level or menu, in scene order, with lookups by name, path
// and tag, template copies and deferred destruction. Scenes are loaded by the engine
// (engine.h) from JSON files (scene_loader.h); everything in a scene ends with it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace platform {

class Scene {
 public:
  Scene(std::string name, int build_index);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int build_index() const { return build_index_; }

  GameObject& create_object(std::string name, GameObject* parent = nullptr);

  // The first active object of that name in scene order (depth first over the roots).
  GameObject* find(std::string_view name) const;
  // The first object of that name whether active or not.
  GameObject* find_any(std::string_view name) const;
  // "A/B/C" from a root; a plain name falls back to find_any.
  GameObject* find_path(std::string_view path) const;
  GameObject* find_with_tag(std::string_view tag) const;
  std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;

  const std::vector<GameObject*>& roots() const { return roots_; }
  // Visits every object depth first in scene order; the tree must not change meanwhile.
  void for_each(const std::function<void(GameObject&)>& fn) const;

  // Marks the object and its children destroyed; they go at the end of the frame.
  void destroy(GameObject& object);
  bool has_pending_destroy() const { return !pending_destroy_.empty(); }
  // Removes what was destroyed; returns how many objects went.
  std::size_t flush_destroyed();

  // Every component of the scene in the order it was added (destroyed ones are null
  // until the next flush). The frame loop walks this list by index.
  const std::vector<Component*>& components() const { return components_; }

  std::size_t object_count() const { return objects_.size(); }

  // Counters that change whenever the tree does (an object made, destroyed or given another
  // parent) and whenever an object's own active flag does: a lookup kept from before is
  // still the answer while both read as they did. Names and tags are set as an object is
  // made (a scene file, a template copy renamed at once), so they count with the making.
  std::uint64_t structure_version() const { return structure_version_; }
  std::uint64_t activity_version() const { return activity_version_; }
  // Tells this scene from any other made in this process (one may take a gone one's place).
  std::uint64_t serial() const { return serial_; }

  // Called with every component added from now on (the engine tells its subsystems, which
  // keep lists of the kinds they drive instead of searching the scene).
  void set_component_observer(std::function<void(Component&)> observer) {
    component_observer_ = std::move(observer);
  }

 private:
  friend class GameObject;
  void register_component(Component* c) {
    components_.push_back(c);
    if (component_observer_) component_observer_(*c);
  }
  void attach_root(GameObject* object);
  void detach_root(GameObject* object);
  void mark_destroyed(GameObject& object);
  void note_structure() { ++structure_version_; }
  void note_activity() { ++activity_version_; }

  std::string name_;
  int build_index_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<Component*> components_;
  std::vector<GameObject*> pending_destroy_;
  std::function<void(Component&)> component_observer_;
  std::uint64_t serial_;
  std::uint64_t structure_version_ = 0;
  std::uint64_t activity_version_ = 0;
};

// Every object whose tag is one of a few, shown or not, in scene order, asked for every
// frame: the scene is walked again only when its tree has changed since.
class KeptTagged {
 public:
  explicit KeptTagged(std::vector<std::string> tags) : tags_(std::move(tags)) {}
  const std::vector<ObjectHandle>& get(const Scene& scene);

 private:
  std::vector<std::string> tags_;
  std::uint64_t serial_ = 0, structure_ = 0;
  bool asked_ = false;
  std::vector<ObjectHandle> found_;
};

// A lookup by name (Scene::find) asked every frame: the scene is walked again only when its
// tree or an active flag has changed since the last answer, which otherwise still holds.
class KeptFind {
 public:
  explicit KeptFind(std::string name) : name_(std::move(name)) {}
  GameObject* get(const Scene& scene);

 private:
  std::string name_;
  std::uint64_t serial_ = 0, structure_ = 0, activity_ = 0;
  bool asked_ = false;
  ObjectHandle found_;
};

}  // namespace platform
