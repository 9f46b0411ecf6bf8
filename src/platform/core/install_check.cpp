// The start-up install check: follows the file names written in scenes and templates.
// Every step looks at the JSON kind before reading; values of a wrong kind are left to the
// scene build, which reports them with the field that holds them.
#include "platform/core/install_check.h"

#include <filesystem>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/assets.h"
#include "platform/core/registry.h"
#include "platform/core/scene_loader.h"

namespace platform {
namespace {

using nlohmann::json;

// Walks each scene's JSON depth first and follows every asset name it meets: a template leads back
// into object(), while animators and sounds are end points checked on disk. Findings go straight
// into the caller's InstallFiles, which must outlive the walker. The seen sets last across scenes,
// so a shared asset is counted and reported once, at the first place that names it.
class Walker {
 public:
  explicit Walker(InstallFiles& out) : out_(out) {}

  void scene(const std::string& name) {
    const std::string file = "scenes/" + name + ".json";
    const auto path = asset_path(file);
    std::string why;
    const std::optional<std::string> in = read_file(path, &why);
    std::error_code ec;
    // The read comes first and existence is asked only after it fails, which separates a missing
    // file from one that is there but unreadable; only the latter has a useful `why`.
    if (!in && !std::filesystem::exists(path, ec)) {
      return problem(path.string() + ": the scene file is missing");
    }
    if (!in) return problem(path.string() + ": the scene file cannot be read: " + why);
    // With exceptions turned off, bad text comes back as a discarded value, so one broken scene
    // does not stop the check of the next.
    json doc = json::parse(*in, nullptr, false);
    if (doc.is_discarded()) return problem(path.string() + ": not valid JSON");
    ++out_.scenes;
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
      return problem(path.string() + ": a scene file needs an \"objects\" list");
    }
    for (const json& o : doc["objects"]) object(o, path.string(), "", 1);
  }

 private:
  void problem(std::string text) { out_.problems.push_back(std::move(text)); }

  // Builds the label used in problem paths only. The checks with contains() must come first, since
  // operator[] on a const json needs the key to exist. An unnamed object with template "Hero" is
  // shown as "Hero".
  static std::string name_of(const json& o) {
    if (o.is_object() && o.contains("name") && o["name"].is_string()) {
      return o["name"].get<std::string>();
    }
    if (o.is_object() && o.contains("template") && o["template"].is_string()) {
      return o["template"].get<std::string>();
    }
    return "GameObject";
  }

  // `depth` counts as the scene loader counts, templates included: what it would refuse
  // to build is said once here, and not walked.
  void object(const json& o, const std::string& file, const std::string& parent, int depth) {
    if (!o.is_object()) return;
    const std::string path = parent.empty() ? name_of(o) : parent + "/" + name_of(o);
    const std::string where = file + ": object '" + path + "'";
    if (depth > kMaxObjectDepth) {
      return problem(where + ": objects nest deeper than " + std::to_string(kMaxObjectDepth) +
                     " levels");
    }
    // Set before the template and fields are followed, because templ() takes its starting depth
    // from here.
    depth_ = depth;
    if (o.contains("template") && o["template"].is_string()) {
      templ(o["template"].get<std::string>(), where + ": template");
    }
    if (o.contains("components") && o["components"].is_array()) {
      for (const json& c : o["components"]) {
        if (c.is_object() && c.contains("type") && c["type"].is_string()) {
          fields(c["type"].get<std::string>(), c, where);
        }
      }
    }
    if (o.contains("set") && o["set"].is_object()) {
      // Each key under "set" is a component type and its value holds that type's fields, so it
      // goes through the same check as a "components" entry.
      for (auto it = o["set"].begin(); it != o["set"].end(); ++it) fields(it.key(), *it, where);
    }
    if (o.contains("children") && o["children"].is_array()) {
      for (const json& c : o["children"]) object(c, file, path, depth + 1);
    }
  }

  void fields(const std::string& type, const json& desc, const std::string& where) {
    const ComponentInfo* info = Registry::instance().find(type);
    if (info == nullptr || !desc.is_object()) return;
    for (auto it = desc.begin(); it != desc.end(); ++it) {
      const FieldInfo* f = info->field(it.key());
      if (f == nullptr || f->asset == AssetKind::None) continue;
      const std::string field_where = where + ": " + type + "." + it.key();
      if (it->is_string()) {
        named(f->asset, it->get<std::string>(), field_where);
      } else if (it->is_array()) {
        for (const json& e : *it) {
          if (e.is_string()) named(f->asset, e.get<std::string>(), field_where);
        }
      }
    }
  }

  void named(AssetKind kind, const std::string& name, const std::string& where) {
    // An empty name counts as no reference, not as a missing file.
    if (name.empty()) return;
    switch (kind) {
      case AssetKind::Template:
        templ(name, where);
        break;
      case AssetKind::Animator:
        animator(name, where);
        break;
      case AssetKind::Sound:
        sound(name, where);
        break;
      case AssetKind::Picture:  // painted pictures, no file: `tarvosh --check` looks
      case AssetKind::None:
        break;
    }
  }

  void templ(const std::string& name, const std::string& where) {
    // Inserting before the walk also ends the recursion when templates name themselves or each
    // other.
    if (!seen_templates_.insert(name).second) return;
    std::vector<std::string> errors;
    const json* doc = template_json(name, errors);
    for (const auto& e : errors) problem(where + ": " + e);
    if (doc == nullptr) return;
    ++out_.templates;
    out_.template_names.push_back(name);
    const int depth = depth_;
    // The template's root counts one level below the object that names it: named at depth 3, it is
    // walked at 4. `doc` must stay valid while nested templates load, as object() can come back
    // here.
    object(*doc, asset_path("templates/" + name + ".json").string(), "", depth + 1);
    // The walk overwrote depth_; the caller may still have fields to follow at its own depth.
    depth_ = depth;
  }

  void animator(std::string name, const std::string& where) {
    // The length test keeps size() - 5 from wrapping below zero. "Run" becomes "Run.json" before
    // the lookup, so both spellings count as one file.
    if (name.size() < 5 || name.compare(name.size() - 5, 5, ".json") != 0) name += ".json";
    if (!seen_files_.insert("animators/" + name).second) return;
    if (!plain(name)) return problem(where + ": '" + name + "' is not a plain file name");
    const auto path = asset_path("animators/" + name);
    std::string why;
    const std::optional<std::string> in = read_file(path, &why);
    std::error_code ec;
    if (!in && !std::filesystem::exists(path, ec)) {
      return problem(where + " names a controller that is missing: " + path.string());
    }
    if (!in) return problem(path.string() + ": cannot be read (named by " + where + "): " + why);
    if (json::parse(*in, nullptr, false).is_discarded()) {
      return problem(path.string() + ": not valid JSON (named by " + where + ")");
    }
    ++out_.animators;
  }

  void sound(const std::string& clip, const std::string& where) {
    // The folder prefix keeps sounds and animators of the same name apart in the shared set.
    if (!seen_files_.insert("sounds/" + clip).second) return;
    if (!plain(clip)) return problem(where + ": '" + clip + "' is not a plain file name");
    const auto path = sound_file(asset_path("sounds/" + clip));
    std::error_code ec;
    // Only the file's presence is tested, not its contents. A failed query also gives false and is
    // reported as missing.
    if (!std::filesystem::is_regular_file(path, ec)) {
      return problem(where + " names a sound that is missing: " + path.string());
    }
    ++out_.sounds;
  }

  // Refuses separators and any "..", even inside a name such as "a..b", so the path built from it
  // stays directly in its asset folder.
  static bool plain(const std::string& name) {
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
  }

  InstallFiles& out_;
  std::set<std::string> seen_templates_, seen_files_;
  int depth_ = 0;  // of the object whose fields are being followed
};

}  // namespace

InstallFiles check_install_files(const std::vector<std::string>& scenes) {
  InstallFiles out;
  Walker walker(out);
  for (const auto& s : scenes) walker.scene(s);
  return out;
}

}  // namespace platform
