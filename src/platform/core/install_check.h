// The cheap half of the install check, run at every start: each scene file exists and is
// JSON, and so does every template, animation controller and sound that a scene or a
// template names (followed through templates that name other templates). Nothing is built,
// so it costs a few milliseconds; `tarvosh --check` (harness/check.h) adds the rest.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct InstallFiles {
  std::vector<std::string> problems;  // one line each, naming the file and where it is named
  int scenes = 0, templates = 0, animators = 0, sounds = 0;
  std::vector<std::string> template_names;  // every template reached, in the order found
};

// Checks the scenes named in `scenes` (plain names of assets/scenes/ files).
InstallFiles check_install_files(const std::vector<std::string>& scenes);

}  // namespace platform
