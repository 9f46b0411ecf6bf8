// A shaping component given its text by the scene: shaped with the scene's own options,
// whatever order the scene lists the label and the component in.
#include <gtest/gtest.h>

#include "platform/ui/rtl_text.h"
#include "platform/ui/shaping.h"
#include "platform/ui/ui.h"
#include "support/fixture.h"

namespace {

class RtlSceneInput : public testing_support::EngineTest {};

TEST_F(RtlSceneInput, SceneTextIsShapedWithTheSceneOptions) {
  // "kataba" with its vowel marks: kept only when show_vowel_marks is on.
  const std::string voweled = "\u0643\u064e\u062a\u064e\u0628\u064e";
  const std::string json = R"({"objects": [
    {"name": "label_first", "components": [
      {"type": "Label", "text": ""},
      {"type": "RtlText", "input": ")" +
                           voweled + R"(", "show_vowel_marks": true}]},
    {"name": "shaper_first", "components": [
      {"type": "RtlText", "input": ")" +
                           voweled + R"(", "show_vowel_marks": true},
      {"type": "Label", "text": ""}]}
  ]})";
  load(json);
  frames(1);
  const std::string want = platform::shape_rtl(voweled, platform::ShapeOptions{true, false});
  ASSERT_NE(want, platform::shape_rtl(voweled));
  for (const char* name : {"label_first", "shaper_first"}) {
    auto* obj = engine().scene()->find(name);
    EXPECT_EQ(obj->get_component<platform::Label>()->text, want) << name;
    EXPECT_EQ(obj->get_component<platform::RtlText>()->input(), voweled) << name;
  }
}

}  // namespace
