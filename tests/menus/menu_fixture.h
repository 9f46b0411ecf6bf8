// The real main menu scene on a fresh engine and preference store, with shortcuts to its
// controller and objects, and a restart that loads the menu again like a language choice.
#pragma once

#include <string>

#include "menus/LevelScript.h"
#include "menus/MainMenuScript.h"
#include "platform/audio/audio_control.h"
#include "platform/ui/rtl_text.h"
#include "platform/ui/ui.h"
#include "support/fixture.h"

namespace menus_testing {

class MenuTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    platform::set_audio_paused(false);
  }

  void start_menu() { ASSERT_TRUE(engine().load_scene_now("MainMenu")); }

  menus::MainMenuScript& menu() {
    return *obj("MenuController").get_component<menus::MainMenuScript>();
  }
  platform::GameObject& obj(const std::string& name) {
    platform::GameObject* o = engine().scene()->find_any(name);
    if (o == nullptr) throw std::runtime_error("the menu scene has no object " + name);
    return *o;
  }
  std::string text(const std::string& name) {
    return obj(name).get_component<platform::Label>()->text;
  }
  platform::RtlText* rtl(const std::string& name) {
    return obj(name).get_component<platform::RtlText>();
  }
  bool shown(const std::string& name) { return obj(name).active_in_hierarchy(); }
  void type(const std::string& field, const std::string& what) {
    obj(field).get_component<platform::InputField>()->set_text(what);
  }
};

}  // namespace menus_testing
