// The right-to-left shaping component of a label: game code puts text into its input and
// the component writes the shaped form (shaping.h) into the Label of its object, whenever
// the input changes and only while the component is enabled. Its options are set per label
// in the scene; the game never changes them. A scene may also give a fixed text ("input")
// for labels whose text it writes itself.
#pragma once

#include <string>

#include "platform/core/object.h"
#include "platform/ui/shaping.h"

namespace platform {

class RtlText : public Component {
 public:
  bool show_vowel_marks = false;
  bool hindu_digits = false;

  const std::string& input() const { return input_; }
  void set_input(std::string text);

  // A scene-given input is shaped again once every option of the scene is in place.
  void awake() override {
    if (!input_.empty()) dirty_ = true;
    refresh();
  }
  void start() override { refresh(); }
  void update() override { refresh(); }

 private:
  void refresh();
  std::string input_;
  bool dirty_ = false;
};

}  // namespace platform
