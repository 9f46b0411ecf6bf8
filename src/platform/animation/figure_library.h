// Which figure file draws which object, and the figures themselves, read when first drawn.
// assets/figures/figures.json lists the files:
//   {"figures": [{"file": "soldier-red.glb", "controller": "soldier", "for": ["Soldier_red"]},
//                {"file": "soldier.glb", "controller": "soldier", "for": []}, ...]}
// An object is drawn with the file whose "for" names its template (the stem of the
// assets/templates/ file it was copied from) or its own name; else with its controller's
// entry whose "for" is empty; else from its shapes, as before there were figure files.
// A file that is missing or refused is one error line, once, and the objects it would have
// drawn are drawn from their shapes. Only a window draws figures: a headless run never
// reads one.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/animation/figure_model.h"

namespace platform {

struct FigureEntry {
  std::string file;        // in assets/figures/, a plain file name
  std::string controller;  // the animation controller's name
  std::vector<std::string> for_names;
};

struct FigureManifest {
  std::vector<FigureEntry> entries;
  std::vector<std::string> problems;  // one line each; the entries kept are usable
};

// Reads the manifest's text. Entries with a bad file name or missing fields are left out,
// each with a problem line.
FigureManifest parse_figure_manifest(std::string_view text);

class FigureLibrary {
 public:
  // The manifest of assets/FOLDER/ (read at the first find).
  explicit FigureLibrary(std::string folder = "figures");
  ~FigureLibrary();
  FigureLibrary(const FigureLibrary&) = delete;
  FigureLibrary& operator=(const FigureLibrary&) = delete;

  // The figure for an object (see above), or null to draw it from its shapes. `controller`
  // may be empty (an object with no animator: only "for" can name it).
  const FigureModel* find(std::string_view controller, std::string_view template_stem,
                          std::string_view object_name);
  // The entry find() would use, or null.
  const FigureEntry* entry_for(std::string_view controller, std::string_view template_stem,
                               std::string_view object_name);
  // Whether any entry could draw an object of no controller by this template or name (the
  // scene view asks before it looks further).
  bool names(std::string_view template_stem, std::string_view object_name);
  const FigureManifest& manifest();

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Index = std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>>;
  void ensure_read();
  const FigureModel* model_of(std::size_t entry);

  std::string folder_;
  bool read_ = false;
  FigureManifest manifest_;
  Index by_name_, by_controller_;
  std::vector<std::unique_ptr<FigureModel>> models_;
  std::vector<bool> tried_;
};

// For the install check: the manifest (if the figure folder is there) and every file it
// lists load, each with every clip its controller names. One line per problem.
std::vector<std::string> check_figures(std::string_view folder = "figures");

// The controller's name as an entry gives it: "hero" for "hero" or "hero.json".
std::string_view controller_stem(std::string_view controller);

}  // namespace platform
