// The component registry and reference resolution for scene files.
#include "platform/core/registry.h"

#include "platform/core/scene.h"

namespace platform {

// Stores component classes by name and by C++ type, and turns object names from scene files into
// references. by_name_ owns each ComponentInfo, and by_type_ points at the same one. An ObjectRef
// field is filled in two steps: set() queues a lookup in ctx.deferred, and running that entry
// calls LoadContext::resolve, which tries the template copy before the scene.
const FieldInfo* ComponentInfo::field(std::string_view field_name) const {
  for (const FieldInfo& f : fields) {
    if (f.name == field_name) return &f;
  }
  return nullptr;
}

Registry& Registry::instance() {
  // Built on first use, because TARVOSH_COMPONENT registers classes from static initialisers,
  // whose order across source files is not fixed.
  static Registry r;
  return r;
}

ComponentInfo& Registry::add_info(std::string name, std::type_index type,
                                  std::function<std::unique_ptr<Component>()> create) {
  auto info = std::make_unique<ComponentInfo>();
  info->name = name;
  info->type = type;
  info->create = std::move(create);
  ComponentInfo& ref = *info;
  by_type_[type] = &ref;
  // Moving the owning pointer leaves the ComponentInfo at the same address, so ref and the
  // by_type_ entry stay valid.
  by_name_[std::move(name)] = std::move(info);
  return ref;
}

const ComponentInfo* Registry::find(std::string_view name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second.get();
}

const ComponentInfo* Registry::find(std::type_index type) const {
  auto it = by_type_.find(type);
  return it == by_type_.end() ? nullptr : it->second;
}

std::vector<std::string> Registry::names() const {
  std::vector<std::string> out;
  for (const auto& [name, info] : by_name_) out.push_back(name);
  return out;
}

namespace {

GameObject* find_below(GameObject* root, std::string_view name) {
  if (root->name == name) return root;
  for (GameObject* c : root->children()) {
    if (GameObject* f = find_below(c, name)) return f;
  }
  return nullptr;
}

// The path starts below root and leaves out root's own name: "Panel/txt" means root's child Panel,
// then its child txt.
GameObject* find_path_below(GameObject* root, std::string_view path) {
  GameObject* cur = root;
  while (!path.empty() && cur != nullptr) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    cur = cur->find_child(part);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return cur;
}

}  // namespace

GameObject* LoadContext::resolve(const std::string& name_or_path) const {
  if (root != nullptr) {
    // Inside a template: "." is the copy itself, other names are searched in the copy first.
    if (name_or_path == ".") return root;
    GameObject* f = name_or_path.find('/') == std::string::npos
                        ? find_below(root, name_or_path)
                        : find_path_below(root, name_or_path);
    if (f != nullptr) return f;
  }
  return scene != nullptr ? scene->find_path(name_or_path) : nullptr;
}

void FieldTraits<ObjectRef>::set(ObjectRef& f, const nlohmann::json& j, LoadContext& ctx) {
  // A JSON null leaves the field as it was and queues nothing.
  if (j.is_null()) return;
  std::string target = read_string(j);
  // The field and the context are captured by address, so both must stay in place until the
  // deferred entries have run. The vector setter resizes its list before setting elements, which
  // keeps these slots fixed while it fills them.
  ObjectRef* slot = &f;
  LoadContext* c = &ctx;
  std::string where = ctx.where;
  ctx.deferred.push_back([slot, target, c, where] {
    GameObject* o = c->resolve(target);
    if (o == nullptr) c->errors.push_back(where + ": no object named '" + target + "'");
    *slot = ObjectRef(o);
  });
}

}  // namespace platform
