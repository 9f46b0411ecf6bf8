// The language panel as its buttons reach it, through the handler names a scene binds:
// each language saves its own upper-case code and restarts the main menu; R restarts it
// without saving; closing hides the panel.
#include <gtest/gtest.h>

#include <string>

#include "localization/LanguagePanelScript.h"
#include "localization/Localization.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "state/saved_keys.h"
#include "support/fixture.h"

namespace {

class LanguagePanel : public testing_support::EngineTest {
 protected:
  // A menu with the panel and its script; loaded afresh after each restart.
  void build_menu() {
    load(R"({"objects": [
      {"name": "lang_panel", "components": [{"type": "RectTransform"}]},
      {"name": "panel_script", "components": [
        {"type": "LanguagePanelScript", "lang_panel": "lang_panel"}]}]})");
  }
  // Calls a handler the way a bound button does: by its registered name.
  void press(const std::string& handler) {
    auto* script = engine()
                       .scene()
                       ->find_any("panel_script")
                       ->get_component<localization::LanguagePanelScript>();
    const auto* info = platform::Registry::instance().find("LanguagePanelScript");
    ASSERT_NE(info, nullptr);
    auto it = info->handlers.find(handler);
    ASSERT_NE(it, info->handlers.end()) << "no handler " << handler;
    it->second(*script);
  }
  std::string saved() { return prefs().get_string(state::keys::kLanguageCode, "absent"); }
};

TEST_F(LanguagePanel, EachLanguageButtonSavesItsCodeAndRestartsTheMenu) {
  for (const auto code : localization::language_codes()) {
    build_menu();
    press("lang_" + std::string(code));
    EXPECT_EQ(saved(), code);
    EXPECT_EQ(engine().pending_scene().value_or("none"), "MainMenu") << code;
    frames(1);
  }
}

TEST_F(LanguagePanel, SameLanguageAgainStillRestarts) {
  prefs().set_string(state::keys::kLanguageCode, "URD");
  build_menu();
  press("lang_URD");
  EXPECT_EQ(saved(), "URD");
  EXPECT_EQ(engine().pending_scene().value_or("none"), "MainMenu");
}

TEST_F(LanguagePanel, RestartKeepsTheLanguageAndCloseHidesThePanel) {
  build_menu();
  press("close_language_panel");
  EXPECT_FALSE(engine().scene()->find_any("lang_panel")->active_self());
  EXPECT_FALSE(engine().pending_scene().has_value());
  press("R");
  EXPECT_EQ(saved(), "absent");
  EXPECT_EQ(engine().pending_scene().value_or("none"), "MainMenu");
}

}  // namespace
