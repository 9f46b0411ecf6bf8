// The figure manifest, the choice of a file for an object, and the models read once each.
#include "platform/animation/figure_library.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/animation/animator.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"

namespace platform {
namespace {

// A file name inside the figure folder: no folders, no way out of it.
bool plain_file_name(const std::string& name) {
  // The ".." test refuses any name holding two dots in a row, even "a..glb". The length must pass
  // 4 so that something stands before the ending, and the ending is matched by case, so "A.GLB" is
  // refused.
  return !name.empty() && name.size() <= 128 && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name.find("..") == std::string::npos &&
         name.size() > 4 && name.compare(name.size() - 4, 4, ".glb") == 0;
}

}  // namespace

// The result is a view into the caller's text, valid only as long as that text is. A bare ".json"
// is returned whole, since cutting it would leave no name.
std::string_view controller_stem(std::string_view controller) {
  if (controller.size() > 5 && controller.substr(controller.size() - 5) == ".json") {
    controller.remove_suffix(5);
  }
  return controller;
}

// One bad entry costs only itself: it adds a problem line and the loop goes on. Text of the wrong
// overall shape gives no entries and a single problem.
FigureManifest parse_figure_manifest(std::string_view text) {
  FigureManifest out;
  // The false turns parser exceptions off; bad JSON comes back as a discarded value, tested next.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("figures") ||
      !doc.at("figures").is_array()) {
    out.problems.push_back("it is not JSON of the form {\"figures\": [...]}");
    return out;
  }
  std::size_t i = 0;
  for (const nlohmann::json& e : doc.at("figures")) {
    // The number goes up for refused entries too, so it is the entry's place in the list, counted
    // from 0.
    const std::string where = "entry " + std::to_string(i++);
    if (!e.is_object() || !e.contains("file") || !e.at("file").is_string() ||
        !e.contains("controller") || !e.at("controller").is_string()) {
      out.problems.push_back(where + " wants a \"file\" and a \"controller\"");
      continue;
    }
    FigureEntry entry;
    entry.file = e.at("file").get<std::string>();
    // The string from get() dies at the end of this statement, so the stem must be copied here; a
    // kept view would dangle.
    entry.controller = std::string(controller_stem(e.at("controller").get<std::string>()));
    if (!plain_file_name(entry.file)) {
      out.problems.push_back(where + ": '" + entry.file + "' is not a plain .glb file name");
      continue;
    }
    if (e.contains("for")) {
      if (!e.at("for").is_array()) {
        out.problems.push_back(where + " (" + entry.file + "): \"for\" wants a list of names");
        continue;
      }
      for (const nlohmann::json& n : e.at("for")) {
        if (n.is_string()) entry.for_names.push_back(n.get<std::string>());
      }
    }
    out.entries.push_back(std::move(entry));
  }
  return out;
}

FigureLibrary::FigureLibrary(std::string folder) : folder_(std::move(folder)) {}
FigureLibrary::~FigureLibrary() = default;

const FigureManifest& FigureLibrary::manifest() {
  ensure_read();
  return manifest_;
}

// The public lookups call this first. The flag is set before the file is read, so a missing
// manifest is warned about once and then leaves the library empty.
void FigureLibrary::ensure_read() {
  if (read_) return;
  read_ = true;
  const std::string path = folder_ + "/figures.json";
  const auto text = read_asset(path);
  if (!text) {
    log::warning("figures: assets/" + path + " is missing; every figure is drawn from its shapes");
    return;
  }
  manifest_ = parse_figure_manifest(*text);
  for (const std::string& p : manifest_.problems) {
    log::error("figures: assets/" + path + ": " + p +
               "; those figures are drawn from their shapes");
  }
  for (std::size_t i = 0; i < manifest_.entries.size(); ++i) {
    const FigureEntry& e = manifest_.entries[i];
    // emplace leaves an existing key alone, so when two entries claim one name the earlier in the
    // file wins. The same holds for two controller entries below.
    for (const std::string& n : e.for_names) by_name_.emplace(n, i);
    if (e.for_names.empty()) by_controller_.emplace(e.controller, i);
  }
  // Both lists run parallel to manifest_.entries, so an index from either map fits all three. The
  // entries must not be added to or reordered after this.
  models_.resize(manifest_.entries.size());
  tried_.assign(manifest_.entries.size(), false);
}

const FigureEntry* FigureLibrary::entry_for(std::string_view controller,
                                            std::string_view template_stem,
                                            std::string_view object_name) {
  ensure_read();
  if (manifest_.entries.empty()) return nullptr;
  // The template is tried before the object's own name, so it wins when both are listed under
  // different entries. Empty keys are passed over.
  for (const std::string_view key : {template_stem, object_name}) {
    if (key.empty()) continue;
    if (const auto it = by_name_.find(key); it != by_name_.end()) {
      return &manifest_.entries[it->second];
    }
  }
  if (controller.empty()) return nullptr;
  if (const auto it = by_controller_.find(controller_stem(controller));
      it != by_controller_.end()) {
    return &manifest_.entries[it->second];
  }
  return nullptr;
}

// This asks the same index that entry_for tries before the controller, so a yes here means
// entry_for finds an entry whatever the controller is.
bool FigureLibrary::names(std::string_view template_stem, std::string_view object_name) {
  ensure_read();
  if (by_name_.empty()) return false;
  return (!template_stem.empty() && by_name_.find(template_stem) != by_name_.end()) ||
         (!object_name.empty() && by_name_.find(object_name) != by_name_.end());
}

const FigureModel* FigureLibrary::find(std::string_view controller, std::string_view template_stem,
                                       std::string_view object_name) {
  const FigureEntry* e = entry_for(controller, template_stem, object_name);
  if (e == nullptr) return nullptr;
  // entry_for returns a pointer into manifest_.entries, so its distance from the start is the
  // entry's index.
  return model_of(static_cast<std::size_t>(e - manifest_.entries.data()));
}

// The mark is set before loading, so a file that fails is neither read nor reported again: later
// calls return the null left in models_. A loaded model is held by unique_ptr and stays at one
// address while the library lives.
const FigureModel* FigureLibrary::model_of(std::size_t i) {
  if (tried_[i]) return models_[i].get();
  tried_[i] = true;
  const FigureEntry& e = manifest_.entries[i];
  const std::string relative = folder_ + "/" + e.file;
  FigureLoad load = load_figure_file(asset_path(relative).string(), e.file);
  if (!load.model) {
    log::error("figures: assets/" + relative + ": " + load.error +
               "; drawn from its shapes instead");
    return nullptr;
  }
  models_[i] = std::make_unique<FigureModel>(std::move(*load.model));
  return models_[i].get();
}

// This goes through the manifest without a FigureLibrary and loads every listed file at once. Each
// failure moves on to the next file, so one run gathers the problems of them all.
std::vector<std::string> check_figures(std::string_view folder) {
  std::vector<std::string> problems;
  const std::string dir(folder);
  const std::string path = dir + "/figures.json";
  const auto text = read_asset(path);
  if (!text) {
    // The error_code form of exists does not throw; a folder that cannot be looked at counts as
    // absent, and then a missing manifest is no problem.
    std::error_code ec;
    if (std::filesystem::exists(asset_path(dir), ec)) {
      problems.push_back("assets/" + path +
                         " is missing (the figures are drawn from their shapes)");
    }
    return problems;
  }
  const FigureManifest manifest = parse_figure_manifest(*text);
  for (const std::string& p : manifest.problems) problems.push_back("assets/" + path + ": " + p);
  for (const FigureEntry& e : manifest.entries) {
    const std::string where = "assets/" + dir + "/" + e.file;
    FigureLoad load = load_figure_file(asset_path(dir + "/" + e.file).string(), e.file);
    if (!load.model) {
      problems.push_back(where + ": " + load.error);
      continue;
    }
    if (e.controller.empty()) continue;  // a thing with no animator (a rug): no clips asked
    const auto ctrl = animator_controller(e.controller);
    if (!ctrl) {
      problems.push_back(where + ": its controller '" + e.controller + "' cannot be read");
      continue;
    }
    for (const AnimatorClip& c : ctrl->clips) {
      const int k = load.model->find_clip(c.name);
      if (k < 0) {
        problems.push_back(where + ": it has no clip '" + c.name + "' (controller " + e.controller +
                           ")");
        continue;
      }
      const float have = load.model->clips[static_cast<std::size_t>(k)].length;
      // The allowed difference is 0.05 s or 2 percent of the controller's length, whichever is
      // more: 0.05 s for a 1 s clip, 0.2 s for a 10 s one. The two meet at 2.5 s.
      if (std::fabs(have - c.length) > std::max(0.05f, c.length * 0.02f)) {
        problems.push_back(where + ": clip '" + c.name + "' lasts " + std::to_string(have) +
                           " s, its controller says " + std::to_string(c.length) + " s");
      }
    }
  }
  return problems;
}

}  // namespace platform
