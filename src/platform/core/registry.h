// The registry of component classes: how to make each one, the fields a scene file may
// set on it, and the handlers a button, toggle or slider can be bound to by name.
//
//   TARVOSH_COMPONENT(LoadingScene, "LoadingScene") {
//     r.field("txtmission", &LoadingScene::txtmission)
//      .handler("openWhyPanel", &LoadingScene::openWhyPanel);
//   }
//
// Field values come from JSON: numbers, booleans, strings, [x, y, z] vectors, object
// references by name or path, lists of those, and template names for Prefab fields.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/json_read.h"
#include "platform/core/object.h"

namespace platform {

class Toggle;
class Slider;
class Scene;

// A template from assets/templates/, named in a field; copied with Engine::instantiate.
struct Prefab {
  std::string name;
  explicit operator bool() const { return !name.empty(); }
};

// Reference fields are resolved after every object of the scene (or template) exists.
struct LoadContext {
  Scene* scene = nullptr;
  GameObject* root = nullptr;  // the template copy being built, searched first
  std::vector<std::function<void()>> deferred;
  std::vector<std::string> errors;
  // The object and field being set ("object 'Canvas/Btn': Button.target"), so a reference
  // that cannot be resolved later still says where it was written.
  std::string where;
  GameObject* resolve(const std::string& name_or_path) const;
};

// Which kind of file a field names, for the install check: a template, an animation
// controller, a sound, or a built-in picture.
enum class AssetKind { None, Template, Animator, Sound, Picture };

// The contact callbacks a component class may override, as bits of
// ComponentInfo::contact_callbacks.
enum ContactCallback : std::uint8_t {
  kTakesTriggerEnter = 1,
  kTakesTriggerStay = 2,
  kTakesTriggerExit = 4,
  kTakesCollisionEnter = 8,
  kTakesAllContacts = 15,
};

using FieldSetter = std::function<void(Component&, const nlohmann::json&, LoadContext&)>;

struct FieldInfo {
  std::string name;
  FieldSetter set;
  AssetKind asset = AssetKind::None;  // what kind of file the field's text names, if any
};

// A handler bound by name from a scene file: the component on `target` that has it.
struct HandlerBinding {
  std::string handler;
  ObjectHandle target;
  Component* component = nullptr;
  std::function<void()> call;
};

// Which handlers a scene may bind to an event list: plain ones, or those that also take
// the toggle or the slider that fired.
enum class HandlerKind { Plain, Toggle, Slider };

// An event a widget offers to scene files ("on_click", "on_value_changed"): the list of
// bindings it fills on a component of that class.
struct EventInfo {
  std::function<std::vector<HandlerBinding>*(Component&)> list;
  HandlerKind kind = HandlerKind::Plain;
  std::function<Toggle*(Component&)> toggle;     // the toggle that fired (Toggle kind)
  std::function<float(const Component&)> value;  // the slider's value (Slider kind)
};

struct ComponentInfo {
  std::string name;
  std::type_index type = std::type_index(typeid(void));
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::map<std::string, std::function<void(Component&)>, std::less<>> handlers;
  std::map<std::string, std::function<void(Component&, Toggle&)>, std::less<>> toggle_handlers;
  std::map<std::string, std::function<void(Component&, float)>, std::less<>> slider_handlers;
  std::map<std::string, EventInfo, std::less<>> events;
  // Which contact callbacks the class overrides (ContactCallback bits): physics delivers an
  // event only to components whose class takes that kind, and skips pairs no one would hear
  // about.
  std::uint8_t contact_callbacks = 0;
  bool takes_contacts = false;  // any of them
  // The class has its own update / fixed_update: the frame loop calls only those.
  bool has_update = true;
  bool has_fixed_update = true;

  const FieldInfo* field(std::string_view field_name) const;
};

// --- JSON to field values ------------------------------------------------------------

template <class T, class = void>
struct FieldTraits;

template <>
struct FieldTraits<bool> {
  static void set(bool& f, const nlohmann::json& j, LoadContext&) { f = read_bool(j); }
};
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void set(T& f, const nlohmann::json& j, LoadContext&) { f = read_int<T>(j); }
};
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void set(T& f, const nlohmann::json& j, LoadContext&) { f = read_float<T>(j); }
};
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
  static void set(T& f, const nlohmann::json& j, LoadContext&) {
    f = static_cast<T>(read_int<std::underlying_type_t<T>>(j));
  }
};
template <>
struct FieldTraits<std::string> {
  static void set(std::string& f, const nlohmann::json& j, LoadContext&) { f = read_string(j); }
};
template <>
struct FieldTraits<Vec3> {
  static void set(Vec3& f, const nlohmann::json& j, LoadContext&) {
    if (!j.is_array() || j.size() != 3) bad_value("a list of three numbers [x, y, z]", j);
    f = {read_float<float>(j[0]), read_float<float>(j[1]), read_float<float>(j[2])};
  }
};
template <>
struct FieldTraits<Prefab> {
  static void set(Prefab& f, const nlohmann::json& j, LoadContext&) { f.name = read_string(j); }
};
template <>
struct FieldTraits<ObjectRef> {
  static void set(ObjectRef& f, const nlohmann::json& j, LoadContext& ctx);
};
template <class T>
struct FieldTraits<CompRef<T>> {
  static void set(CompRef<T>& f, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_null()) return;
    if (!j.is_string()) bad_value("an object name or path", j);
    std::string target = j.get<std::string>();
    CompRef<T>* slot = &f;
    LoadContext* c = &ctx;
    std::string where = ctx.where;
    ctx.deferred.push_back([slot, target, c, where] {
      GameObject* o = c->resolve(target);
      T* comp = o != nullptr ? o->get_component<T>() : nullptr;
      if (comp == nullptr) {
        c->errors.push_back(where + ": no object '" + target + "' with the wanted component");
      }
      *slot = CompRef<T>(comp);
    });
  }
};
template <class T>
struct FieldTraits<std::vector<T>> {
  static void set(std::vector<T>& f, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_array()) bad_value("a list", j);
    f.clear();
    f.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      try {
        FieldTraits<T>::set(f[i], j[i], ctx);
      } catch (const BadValue& e) {
        throw BadValue("entry " + std::to_string(i) + " " + e.what());
      }
    }
  }
};

template <class T>
constexpr AssetKind asset_kind_of() {
  if constexpr (std::is_same_v<T, Prefab> || std::is_same_v<T, std::vector<Prefab>>) {
    return AssetKind::Template;
  } else {
    return AssetKind::None;
  }
}

// --- builder -------------------------------------------------------------------------

template <class C>
class ComponentBuilder {
 public:
  explicit ComponentBuilder(ComponentInfo& info) : info_(info) {}

  // `Owner` may be a base class of C, so inherited fields register like the class's own.
  template <class T, class Owner>
  ComponentBuilder& field(std::string name, T Owner::*member) {
    static_assert(std::is_base_of_v<Owner, C>);
    info_.fields.push_back({std::move(name),
                            [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                              FieldTraits<T>::set(static_cast<C&>(c).*member, j, ctx);
                            },
                            asset_kind_of<T>()});
    return *this;
  }

  // Marks the field registered last as naming a file of the install (a sound, a
  // controller, a picture), so `tarvosh --check` and the start-up check can look for it.
  ComponentBuilder& names(AssetKind kind) {
    if (!info_.fields.empty()) info_.fields.back().asset = kind;
    return *this;
  }

  // A value a scene may give through a setter of the class (for state the class keeps to
  // itself). Plain values only: references to objects resolve after the setter would run.
  template <class T>
  ComponentBuilder& property(std::string name, void (C::*setter)(T)) {
    using Value = std::remove_cvref_t<T>;
    static_assert(std::is_arithmetic_v<Value> || std::is_enum_v<Value> ||
                      std::is_same_v<Value, std::string> || std::is_same_v<Value, Vec3>,
                  "a property takes a plain value");
    info_.fields.push_back(
        {std::move(name), [setter](Component& c, const nlohmann::json& j, LoadContext& ctx) {
           Value v{};
           FieldTraits<Value>::set(v, j, ctx);
           (static_cast<C&>(c).*setter)(std::move(v));
         }});
    return *this;
  }

  // An event list scene files may bind handlers to by name.
  ComponentBuilder& event(std::string name, std::vector<HandlerBinding> C::*member,
                          HandlerKind kind) {
    EventInfo e;
    e.list = [member](Component& c) { return &(static_cast<C&>(c).*member); };
    e.kind = kind;
    if constexpr (std::is_same_v<C, Toggle>) {
      e.toggle = [](Component& c) { return &static_cast<C&>(c); };
    }
    if constexpr (std::is_same_v<C, Slider>) {
      e.value = [](const Component& c) { return static_cast<const C&>(c).value; };
    }
    info_.events[std::move(name)] = std::move(e);
    return *this;
  }

  ComponentBuilder& handler(std::string name, void (C::*fn)()) {
    info_.handlers[std::move(name)] = [fn](Component& c) { (static_cast<C&>(c).*fn)(); };
    return *this;
  }
  ComponentBuilder& toggle_handler(std::string name, void (C::*fn)(Toggle&)) {
    info_.toggle_handlers[std::move(name)] = [fn](Component& c, Toggle& t) {
      (static_cast<C&>(c).*fn)(t);
    };
    return *this;
  }
  ComponentBuilder& slider_handler(std::string name, void (C::*fn)(float)) {
    info_.slider_handlers[std::move(name)] = [fn](Component& c, float v) {
      (static_cast<C&>(c).*fn)(v);
    };
    return *this;
  }

 private:
  ComponentInfo& info_;
};

class Registry {
 public:
  static Registry& instance();

  template <class C>
  ComponentBuilder<C> add(std::string name) {
    ComponentInfo& info = add_info(std::move(name), std::type_index(typeid(C)),
                                   [] { return std::unique_ptr<Component>(new C()); });
    // &C::f names Component's own function unless C (or a base between) overrides it.
    using TriggerFn = void (Component::*)(Collider&);
    using CollisionFn = void (Component::*)(Collision&);
    info.contact_callbacks = static_cast<std::uint8_t>(
        (std::is_same_v<decltype(&C::on_trigger_enter), TriggerFn> ? 0 : kTakesTriggerEnter) |
        (std::is_same_v<decltype(&C::on_trigger_stay), TriggerFn> ? 0 : kTakesTriggerStay) |
        (std::is_same_v<decltype(&C::on_trigger_exit), TriggerFn> ? 0 : kTakesTriggerExit) |
        (std::is_same_v<decltype(&C::on_collision_enter), CollisionFn> ? 0 : kTakesCollisionEnter));
    info.takes_contacts = info.contact_callbacks != 0;
    info.has_update = !std::is_same_v<decltype(&C::update), void (Component::*)()>;
    info.has_fixed_update = !std::is_same_v<decltype(&C::fixed_update), void (Component::*)()>;
    return ComponentBuilder<C>(info);
  }

  const ComponentInfo* find(std::string_view name) const;
  const ComponentInfo* find(std::type_index type) const;
  const ComponentInfo* find(const Component& c) const { return find(std::type_index(typeid(c))); }
  std::vector<std::string> names() const;

 private:
  ComponentInfo& add_info(std::string name, std::type_index type,
                          std::function<std::unique_ptr<Component>()> create);
  std::map<std::string, std::unique_ptr<ComponentInfo>, std::less<>> by_name_;
  std::map<std::type_index, ComponentInfo*> by_type_;
};

}  // namespace platform

#define TARVOSH_CONCAT_INNER(a, b) a##b
#define TARVOSH_CONCAT(a, b) TARVOSH_CONCAT_INNER(a, b)

// Registers component class Type under Name; the body that follows fills in its fields
// and handlers through `r`.
#define TARVOSH_COMPONENT(Type, Name)                                                              \
  static void TARVOSH_CONCAT(tarvosh_register_, __LINE__)(::platform::ComponentBuilder<Type> & r); \
  [[maybe_unused]] static const bool TARVOSH_CONCAT(tarvosh_registered_, __LINE__) = [] {          \
    auto b = ::platform::Registry::instance().add<Type>(Name);                                     \
    TARVOSH_CONCAT(tarvosh_register_, __LINE__)(b);                                                \
    return true;                                                                                   \
  }();                                                                                             \
  static void TARVOSH_CONCAT(tarvosh_register_,                                                    \
                             __LINE__)([[maybe_unused]] ::platform::ComponentBuilder<Type> & r)
