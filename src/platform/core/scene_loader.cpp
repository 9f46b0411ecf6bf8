// Scene and template building: objects, components and their fields, handler bindings.
#include "platform/core/scene_loader.h"

#include <map>

#include "platform/core/assets.h"
#include "platform/core/json_read.h"
#include "platform/core/registry.h"

namespace platform {
namespace {

using nlohmann::json;

}  // namespace

// Declared here, outside the unnamed namespace, because add_component below calls it before its
// definition and the definition has external linkage.
void apply_fields(Component& comp, const ComponentInfo& info, const nlohmann::json& desc,
                  LoadContext& ctx, const std::string& where);

namespace {

// Parsed template files by name. Adding an entry to a std::map leaves the others where they are,
// so the pointers template_json hands out stay good while nested templates are loaded. The
// transparent std::less<> lets a string_view be looked up without building a string.
std::map<std::string, json, std::less<>>& template_cache() {
  static std::map<std::string, json, std::less<>> cache;
  return cache;
}

// Throws BadValue unless the value is a list of exactly three entries, so [1, 2] is refused rather
// than padded. apply_common catches that and leaves the transform member as it was.
Vec3 read_vec3(const json& j) {
  if (!j.is_array() || j.size() != 3) bad_value("a list of three numbers [x, y, z]", j);
  return {read_float<float>(j[0]), read_float<float>(j[1]), read_float<float>(j[2])};
}

// A list entry of the file ("components", "children"): a list, or nothing at all.
const json& list_member(const json& desc, const char* key) {
  // Static because a reference to it is returned: an absent list must outlive the call just as a
  // list inside desc does.
  static const json empty = json::array();
  const json* m = member(desc, key);
  if (m == nullptr) return empty;
  if (!m->is_array()) bad_value("a list", *m);
  return *m;
}

// Finds the component that offers `handler` on the target (or anywhere in the scene).
// Throws BadValue for an entry that is neither "Handler" nor {"handler": "H", "target": "o"}.
void bind_handler(HandlerBinding& b, const json& desc, LoadContext& ctx, std::string where,
                  const EventInfo& event, Component* source) {
  const HandlerKind kind = event.kind;
  std::string target_name;
  if (desc.is_string()) {
    b.handler = desc.get<std::string>();
  } else if (desc.is_object()) {
    const json* h = member(desc, "handler");
    if (h == nullptr) throw BadValue("an entry {\"handler\": ...} without a \"handler\"");
    b.handler = read_string(*h);
    // Without a "target" the name stays empty, which the search below takes as leave to look
    // beyond one object.
    if (const json* t = member(desc, "target")) target_name = read_string(*t);
  } else {
    bad_value("a handler name or {\"handler\": \"H\", \"target\": \"object\"}", desc);
  }
  HandlerBinding* slot = &b;
  LoadContext* c = &ctx;
  // The search waits until the objects are built, since the handler may sit on one that comes
  // later in the file. The closure takes copies of the names and of the event, and no reference to
  // desc, which may be gone by then.
  ctx.deferred.push_back([slot, target_name, c, where, kind, event, source] {
    // A toggle or slider event also accepts a plain handler, which is then called without the
    // argument. A plain event accepts nothing but plain handlers, as it has no toggle or value to
    // pass.
    auto offers = [&](Component& comp) -> bool {
      const ComponentInfo* info = Registry::instance().find(comp);
      if (info == nullptr) return false;
      if (kind == HandlerKind::Plain) return info->handlers.count(slot->handler) > 0;
      if (kind == HandlerKind::Toggle) {
        return info->toggle_handlers.count(slot->handler) > 0 ||
               info->handlers.count(slot->handler) > 0;
      }
      return info->slider_handlers.count(slot->handler) > 0 ||
             info->handlers.count(slot->handler) > 0;
    };
    Component* found = nullptr;
    // Keeps the first match: once found is set, later visits return at once, because the tree
    // walks that call this do not stop by themselves.
    auto search = [&](GameObject& o) {
      if (found != nullptr) return;
      for (const auto& comp : o.components()) {
        if (offers(*comp)) {
          found = comp.get();
          return;
        }
      }
    };
    // A named target is searched alone, without its children and without falling back to the
    // scene, so a wrong target gives an error instead of a binding to some other object.
    if (!target_name.empty()) {
      GameObject* t = c->resolve(target_name);
      if (t != nullptr) search(*t);
    } else {
      // Inside a template copy its own tree comes first. Two copies that each hold a handler
      // "close" therefore bind to their own, and not both to whichever comes first in the scene.
      if (c->root != nullptr) {
        std::function<void(GameObject&)> walk = [&](GameObject& o) {
          search(o);
          for (GameObject* ch : o.children()) walk(*ch);
        };
        walk(*c->root);
      }
      if (found == nullptr) c->scene->for_each(search);
    }
    // The entry stays in the list with its handler name, a null component and an empty call.
    if (found == nullptr) {
      c->errors.push_back(where + ": no component offers the handler '" + slot->handler + "'" +
                          (target_name.empty() ? "" : " on '" + target_name + "'"));
      return;
    }
    const ComponentInfo* info = Registry::instance().find(*found);
    slot->target = found->game_object().handle();
    slot->component = found;
    ObjectHandle owner = slot->target;
    std::string h = slot->handler;
    // The typed handler wins when a component offers both forms under one name. The last branch
    // can use find()->second unchecked, since offers() has already seen the name in one of the two
    // maps.
    if (kind == HandlerKind::Toggle && info->toggle_handlers.count(h) > 0) {
      auto fn = info->toggle_handlers.find(h)->second;
      Toggle* toggle = event.toggle(*source);
      slot->call = [owner, found, fn, toggle] {
        if (owner.alive()) fn(*found, *toggle);
      };
    } else if (kind == HandlerKind::Slider && info->slider_handlers.count(h) > 0) {
      auto fn = info->slider_handlers.find(h)->second;
      auto value = event.value;
      // The value is read from the source when the event fires, not when it is bound, so the
      // handler gets the slider's current number. The owner's handle is tested before the raw
      // component pointer is used.
      slot->call = [owner, found, fn, value, source] {
        if (owner.alive()) fn(*found, value(*source));
      };
    } else {
      auto fn = info->handlers.find(h)->second;
      slot->call = [owner, found, fn] {
        if (owner.alive()) fn(*found);
      };
    }
  });
}

void add_component(GameObject& obj, const json& desc, LoadContext& ctx) {
  std::string where = "object '" + obj.path() + "'";
  // A bad entry is recorded and skipped: the object stays, and its other components are still
  // added.
  if (!desc.is_object() || !desc.contains("type") || !desc.at("type").is_string()) {
    ctx.errors.push_back(where + ": a component needs a \"type\" name");
    return;
  }
  std::string type = desc.at("type").get<std::string>();
  const ComponentInfo* info = Registry::instance().find(type);
  if (info == nullptr) {
    ctx.errors.push_back(where + ": unknown component type '" + type + "'");
    return;
  }
  Component& comp = obj.add_component(info->create());
  apply_fields(comp, *info, desc, ctx, where);
}

}  // namespace

// Sets the fields a JSON object names on a component (shared with template overrides).
void apply_fields(Component& comp, const ComponentInfo& info, const json& desc, LoadContext& ctx,
                  const std::string& where) {
  // add_component has already checked its description, so this matters for the "set" member of a
  // template copy, as in {"Button": 5}.
  if (!desc.is_object()) {
    ctx.errors.push_back(where + ": " + info.name + ": the fields to set must be an object, got " +
                         json_kind(desc));
    return;
  }
  // nlohmann::json keeps object keys sorted, so fields are applied in key order, not in the order
  // the file lists them. A setter must not count on another field having been set first.
  for (auto it = desc.begin(); it != desc.end(); ++it) {
    const std::string& key = it.key();
    if (key == "type") continue;
    const std::string field_where = where + ": " + info.name + "." + key;
    try {
      if (key == "enabled") {
        comp.enabled = read_bool(it.value());
        continue;
      }
      // Event names are looked up before fields, so an event hides a field of the same name.
      // Bindings are appended: those a template made stay when a copy's "set" adds more.
      if (auto ev = info.events.find(key); ev != info.events.end()) {
        std::vector<HandlerBinding>* list = ev->second.list(comp);
        // A single entry may stand without a list: "on_click": "openWhyPanel" is read as
        // ["openWhyPanel"].
        json entries = it.value().is_array() ? it.value() : json::array({it.value()});
        // Reserved up front: the deferred binders keep pointers into the list.
        list->reserve(list->size() + entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
          list->emplace_back();
          try {
            bind_handler(list->back(), entries[i], ctx, field_where, ev->second, &comp);
          } catch (const BadValue& e) {
            // bind_handler throws before it defers anything, so no closure points at the entry
            // taken off here. The rethrow ends this event's list: with a bad entry 1 of three,
            // entry 0 stays bound and entry 2 is not read.
            list->pop_back();
            throw BadValue("entry " + std::to_string(i) + " " + e.what());
          }
        }
        continue;
      }
      const FieldInfo* f = info.field(key);
      if (f == nullptr) {
        ctx.errors.push_back(where + ": " + info.name + " has no field '" + key + "'");
        continue;
      }
      // Must be set before the setter runs: reference fields copy it into their deferred closure,
      // and the next field overwrites it.
      ctx.where = field_where;
      f->set(comp, it.value(), ctx);
    } catch (const std::exception& e) {
      // BadValue says what was wanted; anything else from a setter is still one line here.
      ctx.errors.push_back(field_where + ": " + e.what());
    }
  }
}

namespace {

GameObject* build_object(Scene& scene, const json& desc, GameObject* parent, LoadContext& ctx,
                         int depth);

// Serves both a new object and the root of a template copy. A member that is absent changes
// nothing, so a copy keeps the template's value for whatever its entry leaves out.
void apply_common(GameObject& obj, const json& desc, LoadContext& ctx) {
  // Each member on its own, so one bad value names its field and the others still apply.
  auto one = [&](const char* key, auto&& apply) {
    const json* m = desc.find(key) != desc.end() ? &desc.at(key) : nullptr;
    if (m == nullptr) return;
    try {
      apply(*m);
    } catch (const std::exception& e) {
      ctx.errors.push_back("object '" + obj.path() + "': " + key + ": " + e.what());
    }
  };
  // The name goes first so that errors from the members after it show the object's path under its
  // new name.
  one("name", [&](const json& j) { obj.name = read_string(j); });
  one("tag", [&](const json& j) { obj.tag = read_string(j); });
  one("active", [&](const json& j) { obj.set_active(read_bool(j)); });
  one("position", [&](const json& j) { obj.transform.local_position = read_vec3(j); });
  one("rotation", [&](const json& j) {
    obj.transform.local_rotation = Quat::from_euler_degrees(read_vec3(j));
  });
  one("scale", [&](const json& j) { obj.transform.local_scale = read_vec3(j); });
}

// Runs `fn` over the entries of the list `key` of `desc`; a member that is not a list is
// one error for `where`.
template <class Fn>
void each_entry(const json& desc, const char* key, LoadContext& ctx, const std::string& where,
                Fn&& fn) {
  const json* list = nullptr;
  try {
    // Only the lookup is inside the try; what fn throws for an entry is not caught here.
    list = &list_member(desc, key);
  } catch (const BadValue& e) {
    ctx.errors.push_back(where + ": " + key + ": " + e.what());
    return;
  }
  for (const json& entry : *list) fn(entry);
}

// Builds the template's own tree first, then lays the entry's members over it: common members,
// extra components, extra children, and last "set". The caller has checked that "template" is
// present. Null means no root was made, with the reason in outer.errors.
GameObject* build_from_template(Scene& scene, const json& desc, GameObject* parent,
                                LoadContext& outer, int depth) {
  const json& tj = desc.at("template");
  if (!tj.is_string()) {
    outer.errors.push_back("an object entry" +
                           (desc.contains("name") && desc.at("name").is_string()
                                ? " '" + desc.at("name").get<std::string>() + "'"
                                : std::string()) +
                           ": template: wants a template name, got " + json_kind(tj));
    return nullptr;
  }
  std::string tname = tj.get<std::string>();
  const json* doc = template_json(tname, outer.errors);
  if (doc == nullptr) return nullptr;
  // The copy gets a context of its own, kept alive until its references are resolved,
  // so names inside the template find the copy's own objects first.
  auto ctx = std::make_shared<LoadContext>();
  ctx->scene = &scene;
  // The extra level counts the step into the template, so a template whose root names itself still
  // runs into the depth limit instead of recursing without end.
  GameObject* obj = build_object(scene, *doc, parent, *ctx, depth + 1);
  if (obj == nullptr) {
    for (const auto& e : ctx->errors) {
      outer.errors.push_back("in a copy of template '" + tname + "': " + e);
    }
    return nullptr;
  }
  // Set after the tree is built, yet in time for its references, because the deferred closures
  // read root when they run.
  ctx->root = obj;
  // If the template's root is itself a template copy, the inner call has already stored its name,
  // and the outer name replaces it here.
  obj->template_name = tname;
  apply_common(*obj, desc, *ctx);
  // A copy may carry more than its template: extra components and children go on its root
  // after the template's own (a scene adds its own parts to a shared character this way).
  const std::string copy_where = "template copy '" + obj->path() + "'";
  each_entry(desc, "components", *ctx, copy_where,
             [&](const json& c) { add_component(*obj, c, *ctx); });
  each_entry(desc, "children", *ctx, copy_where,
             [&](const json& c) { build_object(scene, c, obj, *ctx, depth + 1); });
  if (desc.contains("set") && !desc.at("set").is_object()) {
    ctx->errors.push_back(copy_where + ": set: wants an object {\"Component\": {fields}}, got " +
                          json_kind(desc.at("set")));
  } else if (desc.contains("set")) {
    // Runs after the extra components are added, so "set" can reach those too.
    for (auto it = desc.at("set").begin(); it != desc.at("set").end(); ++it) {
      const ComponentInfo* info = Registry::instance().find(it.key());
      Component* target = nullptr;
      if (info != nullptr) {
        for (const auto& c : obj->components()) {
          const Component& comp = *c;
          // The exact class must match, not a base class. There is no break, so of two components
          // of one class on the root the last is the one set.
          if (std::type_index(typeid(comp)) == info->type) target = c.get();
        }
      }
      if (target == nullptr) {
        ctx->errors.push_back(copy_where + ": set: it has no component '" + it.key() + "' to set");
        continue;
      }
      apply_fields(*target, *info, it.value(), *ctx, copy_where);
    }
  }
  LoadContext* outer_ptr = &outer;
  // Holding ctx by shared_ptr keeps it alive for the raw pointers its closures carry. They run
  // before the errors are copied, so what they report is passed on too. Nested copies stack their
  // prefixes: "in a copy of template 'a': in a copy of template 'b': ...".
  outer.deferred.push_back([ctx, outer_ptr, tname] {
    for (std::size_t i = 0; i < ctx->deferred.size(); ++i) ctx->deferred[i]();
    for (const auto& e : ctx->errors) {
      outer_ptr->errors.push_back("in a copy of template '" + tname + "': " + e);
    }
  });
  return obj;
}

// Adds one object with its subtree, or returns null after recording why. References are not
// resolved and awake() is not called here; build_scene and build_template do both once the tree
// stands. Top entries have depth 0, and each child or template step adds one.
GameObject* build_object(Scene& scene, const json& desc, GameObject* parent, LoadContext& ctx,
                         int depth) {
  if (depth > kMaxObjectDepth) {
    ctx.errors.push_back("objects nest deeper than " + std::to_string(kMaxObjectDepth) +
                         " levels (a template that copies itself?)");
    return nullptr;
  }
  if (!desc.is_object()) {
    ctx.errors.push_back("an object entry must be a JSON object");
    return nullptr;
  }
  if (desc.contains("template")) return build_from_template(scene, desc, parent, ctx, depth);
  GameObject& obj = scene.create_object("GameObject", parent);
  apply_common(obj, desc, ctx);
  // Taken after apply_common so that it carries the name from the file rather than the placeholder
  // "GameObject".
  const std::string where = "object '" + obj.path() + "'";
  each_entry(desc, "components", ctx, where, [&](const json& c) { add_component(obj, c, ctx); });
  each_entry(desc, "children", ctx, where,
             [&](const json& c) { build_object(scene, c, &obj, ctx, depth + 1); });
  return &obj;
}

}  // namespace

// Works in three passes: build the objects, resolve references and handlers, then awake the
// components. Errors do not stop it, so a scene can come back partly built with a list of what
// went wrong.
BuildResult build_scene(Scene& scene, const json& doc) {
  BuildResult result;
  LoadContext ctx;
  ctx.scene = &scene;
  if (!doc.is_object() || !doc.contains("objects") || !doc.at("objects").is_array()) {
    result.errors.push_back("a scene file needs an \"objects\" list");
    return result;
  }
  for (const json& o : doc.at("objects")) {
    if (GameObject* g = build_object(scene, o, nullptr, ctx, 0)) result.roots.push_back(g);
  }
  // Must follow the whole build loop, so that the first object can refer to the last one, and come
  // before awake(), which may then use those references.
  for (std::size_t i = 0; i < ctx.deferred.size(); ++i) ctx.deferred[i]();
  for (GameObject* g : result.roots) {
    // An object's components awake in list order and before those of its children. Inactive
    // objects are included, as no active flag is tested.
    std::function<void(GameObject&)> awake = [&](GameObject& o) {
      for (const auto& c : o.components()) c->awake();
      for (GameObject* ch : o.children()) awake(*ch);
    };
    awake(*g);
  }
  result.errors.insert(result.errors.end(), ctx.errors.begin(), ctx.errors.end());
  return result;
}

// Makes one copy while the program runs, through the same path as a scene entry, and awakes it
// before returning. Messages are added after those already in errors, and a copy can be returned
// along with some.
GameObject* build_template(Scene& scene, std::string_view template_name, GameObject* parent,
                           std::vector<std::string>& errors) {
  LoadContext ctx;
  ctx.scene = &scene;
  // The nested braces make the JSON object {"template": name}, the shape build_object sends on to
  // build_from_template.
  json desc = {{"template", std::string(template_name)}};
  GameObject* obj = build_object(scene, desc, parent, ctx, 0);
  for (std::size_t i = 0; i < ctx.deferred.size(); ++i) ctx.deferred[i]();
  if (obj != nullptr) {
    std::function<void(GameObject&)> awake = [&](GameObject& o) {
      for (const auto& c : o.components()) c->awake();
      for (GameObject* ch : o.children()) awake(*ch);
    };
    awake(*obj);
  }
  errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
  return obj;
}

// The pointer stays valid until clear_template_cache. Failures are not cached, so a file that was
// missing or malformed is read again at the next request.
const json* template_json(std::string_view template_name, std::vector<std::string>& errors) {
  auto& cache = template_cache();
  if (auto it = cache.find(template_name); it != cache.end()) return &it->second;
  // Template names are plain file names: nothing from a scene file walks out of the folder.
  if (template_name.empty() || template_name.find('/') != std::string_view::npos ||
      template_name.find('\\') != std::string_view::npos ||
      template_name.find("..") != std::string_view::npos) {
    errors.push_back("template name '" + std::string(template_name) + "' is not a plain name");
    return nullptr;
  }
  auto path = asset_path("templates/" + std::string(template_name) + ".json");
  std::string why;
  const std::optional<std::string> in = read_file(path, &why);
  if (!in) {
    // With an error_code, exists() reports a failed check as false instead of throwing, and the
    // message then says "not found".
    std::error_code ec;
    errors.push_back(std::filesystem::exists(path, ec)
                         ? "template " + path.string() + " cannot be read: " + why
                         : "template '" + std::string(template_name) + "' not found at " +
                               path.string());
    return nullptr;
  }
  try {
    json doc = json::parse(*in);
    auto [it, inserted] = cache.emplace(std::string(template_name), std::move(doc));
    return &it->second;
  } catch (const std::exception& e) {
    errors.push_back("template " + path.string() + " is not valid JSON: " + e.what());
    return nullptr;
  }
}

// Pointers from template_json dangle after this, so it must not run while a template is being
// built. Objects already copied hold their own values, and the next request reads the file again.
void clear_template_cache() {
  template_cache().clear();
}

}  // namespace platform
