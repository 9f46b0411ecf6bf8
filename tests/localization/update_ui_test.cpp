// The text routine behind every screen's Update_UI, driven through the loading scene's
// copy (keyed on its own Language_Code): right-to-left codes feed only the shaping input,
// left-to-right codes switch the shaping off and set the label, a missing label is skipped.
#include <gtest/gtest.h>

#include <string>

#include "menus/LoadingScene.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/ui/rtl_text.h"
#include "platform/ui/ui.h"
#include "support/fixture.h"

namespace {

struct UpdateCase {
  const char* name;
  const char* code;
  bool has_shaping;      // the label carries an RtlText
  bool shaping_enabled;  // ... enabled in the scene
  bool label_gets_text;  // the label shows the text as given
  bool label_shaped;     // the label shows the shaped text
  bool input_gets_text;  // the shaping input holds the text
  bool shaping_enabled_after;
};

void PrintTo(const UpdateCase& c, std::ostream* os) {
  *os << c.name;
}

const char* const kArabic = "انتهت اللعبة";

const UpdateCase kCases[] = {
    // Right to left: the text goes to the shaping input; an enabled component shows it.
    {"ara_enabled", "ARA", true, true, false, true, true, true},
    {"urd_lower_case", "urd", true, true, false, true, true, true},
    // ... a disabled one shows nothing new and stays disabled.
    {"ara_disabled", "ara", true, false, false, false, true, false},
    // A right-to-left label without the component still gets readable text.
    {"ara_plain_label", "ARA", false, false, false, true, false, false},
    // Left to right: shaping switched off, then the plain text.
    {"eng_enabled", "ENG", true, true, true, false, false, false},
    {"unknown_code", "xyz", true, true, true, false, false, false},
    {"empty_code", "", true, false, true, false, false, false},
    {"eng_plain_label", "Eng", false, false, true, false, false, false},
};

class UpdateUi : public testing_support::EngineTest,
                 public testing::WithParamInterface<UpdateCase> {};

TEST_P(UpdateUi, PutsTheTextWhereTheLanguageWantsIt) {
  const UpdateCase& c = GetParam();
  load(R"({"objects": []})", "LoadingScene");
  platform::GameObject& label_obj = engine().scene()->create_object("txtgameover");
  auto& label = label_obj.add_component<platform::Label>();
  platform::RtlText* rtl = nullptr;
  if (c.has_shaping) {
    rtl = &label_obj.add_component<platform::RtlText>();
    rtl->set_input("before");
    rtl->enabled = c.shaping_enabled;
  }
  label.text = "old";
  // Not attached to the scene's start pass: only its text routine is used.
  state::LoadingScene screen;
  screen.Language_Code = c.code;

  screen.Update_UI(&label_obj, kArabic);

  if (c.label_gets_text) {
    EXPECT_EQ(label.text, kArabic);
  } else if (c.label_shaped) {
    EXPECT_EQ(label.text, platform::shape_rtl(kArabic));
  } else {
    EXPECT_EQ(label.text, "old");
  }
  if (rtl != nullptr) {
    EXPECT_EQ(rtl->input(), c.input_gets_text ? kArabic : "before");
    EXPECT_EQ(rtl->enabled, c.shaping_enabled_after);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, UpdateUi, testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

class UpdateUiMissingLabel : public testing_support::EngineTest {};

TEST_F(UpdateUiMissingLabel, WarnsAndCarriesOn) {
  for (const char* code : {"ENG", "ARA"}) {
    platform::log::clear();
    state::LoadingScene screen;
    screen.Language_Code = code;
    screen.Update_UI(nullptr, "Game Over");
    ASSERT_FALSE(platform::log::lines().empty()) << code;
    EXPECT_EQ(platform::log::lines().back().level, platform::log::Level::Warning) << code;
  }
}

}  // namespace
