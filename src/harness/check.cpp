// The whole install check. Builds happen in a scratch scene of a scratch engine and nothing
// is started, so no component runs and no saved key is written; whatever a build or a
// loader writes to the error log while it runs counts as a problem too.
#include "harness/check.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>

#include "codes/CodeCenter.h"
#include "platform/animation/animator.h"
#include "platform/animation/figure_library.h"
#include "platform/core/assets.h"
#include "platform/core/engine.h"
#include "platform/core/install_check.h"
#include "platform/core/log.h"
#include "platform/core/scene_loader.h"
#include "platform/navigation/nav_agent.h"
#include "platform/render/ui_view.h"
#include "platform/ui/ui.h"

namespace harness {
namespace {

// The plain names (no extension) of the .json files of an asset folder, sorted.
std::vector<std::string> files_in(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(platform::asset_path(folder), ec)) {
    if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class Checker {
 public:
  explicit Checker(std::ostream& out) : out_(out) {}

  int run() {
    const auto scenes = files_in("scenes");
    // Every scene of the list must be there; the test scenes beside them are checked too.
    std::set<std::string> all(scenes.begin(), scenes.end());
    for (const auto& s : platform::scene_list()) all.insert(s);
    std::vector<std::string> names(all.begin(), all.end());
    platform::clear_template_cache();
    platform::clear_animator_controllers();
    platform::InstallFiles files = platform::check_install_files(names);
    for (auto& p : files.problems) problem(std::move(p));

    for (const auto& s : names) build_scene(s);
    std::set<std::string> templates(files.template_names.begin(), files.template_names.end());
    for (const auto& t : files_in("templates")) templates.insert(t);
    for (const auto& t : templates) {
      std::vector<std::string> unused;
      if (platform::template_json(t, unused) != nullptr) build_template(t);
    }
    const auto animators = files_in("animators");
    for (const auto& a : animators) {
      capture("animators/" + a + ".json", [&] { platform::animator_controller(a); });
    }
    // The figures' files, each read as the window reads it, with its controller's clips.
    std::size_t figures = 0;
    if (const auto list = platform::read_asset("figures/figures.json")) {
      figures = platform::parse_figure_manifest(*list).entries.size();
    }
    for (auto& p : platform::check_figures()) problem(std::move(p));
    capture("codes/codes.json", [] { codes::CodeCenter::reload_tables(); });
    if (codes::CodeCenter::missionsCodes.empty() && problems_ == 0) {
      problem(platform::asset_path("codes/codes.json").string() + ": the code tables are empty");
    }

    out_ << "check: " << names.size() << " scenes, " << templates.size() << " templates, "
         << animators.size() << " animation controllers, " << files.sounds << " sounds, " << figures
         << " figures and the code tables in " << platform::asset_dir().string() << ": ";
    if (problems_ == 0) {
      out_ << "no problems" << std::endl;
      return 0;
    }
    out_ << problems_ << (problems_ == 1 ? " problem" : " problems") << std::endl;
    return 1;
  }

 private:
  void problem(std::string text) {
    ++problems_;
    out_ << "problem: " << text << '\n';
  }

  // Runs `fn` and reports each error line it writes to the log.
  template <class Fn>
  void capture(const std::string& what, Fn&& fn) {
    const std::size_t before = platform::log::lines().size();
    fn();
    const auto& lines = platform::log::lines();
    for (std::size_t i = before; i < lines.size(); ++i) {
      if (lines[i].level == platform::log::Level::Error) problem(what + ": " + lines[i].text);
    }
  }

  void build_scene(const std::string& name) {
    const auto path = platform::asset_path("scenes/" + name + ".json");
    const std::optional<std::string> in = platform::read_file(path);
    if (!in) return;  // the file check said so already
    nlohmann::json doc = nlohmann::json::parse(*in, nullptr, false);
    if (doc.is_discarded()) return;
    platform::Engine engine;
    platform::Scene scene(name, -1);
    capture(path.string(), [&] {
      platform::BuildResult r = platform::build_scene(scene, doc);
      for (auto& e : r.errors) {
        if (!missing_template(e)) problem(path.string() + ": " + e);
      }
    });
    // Boxes the navigation mesh cannot be built with would crash the build at load.
    for (auto& p : platform::scene_nav_problems(scene)) problem(path.string() + ": " + p);
    pictures(scene, path.string());
  }

  // The file check has said so already, with the object and field that name the template.
  static bool missing_template(const std::string& e) {
    return e.rfind("template '", 0) == 0 ||
           (e.rfind("template ", 0) == 0 && e.find("is not valid JSON") != std::string::npos);
  }

  void build_template(const std::string& name) {
    const std::string file = platform::asset_path("templates/" + name + ".json").string();
    platform::Engine engine;
    platform::Scene scene("check", -1);
    capture(file, [&] {
      std::vector<std::string> errors;
      platform::build_template(scene, name, nullptr, errors);
      for (auto& e : errors) {
        // Names outside the copy belong to the scene it is copied into (the hero a touch
        // button calls); the scene builds above check them where they are meant.
        if (e.find("no object named") != std::string::npos ||
            e.find("no component offers the handler") != std::string::npos ||
            e.find("with the wanted component") != std::string::npos) {
          continue;
        }
        problem(file + ": " + e);
      }
    });
    pictures(scene, file);
  }

  void pictures(platform::Scene& scene, const std::string& file) {
    scene.for_each([&](platform::GameObject& o) {
      for (auto* image : o.get_components<platform::Image>()) {
        if (!image->picture.empty() && !platform::render::UiView::known_picture(image->picture)) {
          problem(file + ": object '" + o.path() + "': Image.picture: no picture named '" +
                  image->picture + "'");
        }
      }
    });
  }

  std::ostream& out_;
  int problems_ = 0;
};

}  // namespace

int run_check(std::ostream& out) {
  // The loaders' own error lines are shown as problems; echoing them too would say it twice.
  platform::log::set_echo(false);
  Checker checker(out);
  const int rc = checker.run();
  platform::log::set_echo(true);
  return rc;
}

}  // namespace harness
