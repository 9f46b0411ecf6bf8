// The window's UI input, without a window: taps reach the top-most widget under the finger,
// panels take touches meant for what is under them (unless they only show a message),
// buttons tap on release over them,
// toggles, sliders, text entry and the virtual joystick, and a full-screen advert takes
// every touch but its close button.
#include "platform/render/ui_view.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/input/joystick.h"
#include "platform/services/ads_sdk.h"
#include "platform/ui/ui.h"
#include "support/fixture.h"

namespace {

using platform::Vec2;
using platform::render::Rect;
using platform::render::UiView;

// A menu box with two buttons (one with a picture and a label inside it), a disabled
// button, a toggle, a slider, a text field and a joystick; and a closed dialog that covers
// the box's left half when it opens.
constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "RectTransform", "x": 0, "y": 0, "width": 1280, "height": 720}],
   "children": [
    {"name": "box", "components": [{"type": "RectTransform", "x": 100, "y": 100, "width": 800, "height": 500},
                                   {"type": "Panel"}],
     "children": [
      {"name": "btn_a", "components": [{"type": "RectTransform", "x": 20, "y": 20, "width": 200, "height": 80},
                                       {"type": "Image"}, {"type": "Button"}],
       "children": [
        {"name": "icon_a", "components": [{"type": "RectTransform", "x": 10, "y": 10, "width": 60, "height": 60},
                                          {"type": "Image", "picture": "diamond"}]},
        {"name": "txt_a", "components": [{"type": "RectTransform", "x": 0, "y": 0, "width": 200, "height": 80},
                                         {"type": "Label", "text": "A"}]}]},
      {"name": "btn_b", "components": [{"type": "RectTransform", "x": 420, "y": 20, "width": 200, "height": 80},
                                       {"type": "Image"}, {"type": "Button"}]},
      {"name": "btn_off", "components": [{"type": "RectTransform", "x": 420, "y": 120, "width": 200, "height": 80},
                                         {"type": "Image"}, {"type": "Button", "interactable": false}]},
      {"name": "tgl", "components": [{"type": "RectTransform", "x": 20, "y": 220, "width": 96, "height": 56},
                                     {"type": "Image"}, {"type": "Toggle", "is_on": true}]},
      {"name": "sld", "components": [{"type": "RectTransform", "x": 20, "y": 300, "width": 400, "height": 40},
                                     {"type": "Slider", "min_value": 0, "max_value": 2}]},
      {"name": "field", "components": [{"type": "RectTransform", "x": 450, "y": 300, "width": 300, "height": 60},
                                       {"type": "Image"}, {"type": "Label", "text": ""},
                                       {"type": "InputField", "max_length": 5}]},
      {"name": "stick", "components": [{"type": "RectTransform", "x": 450, "y": 380, "width": 100, "height": 100},
                                       {"type": "VirtualJoystick", "dead_zone": 0.1}]}]},
    {"name": "dialog", "active": false,
     "components": [{"type": "RectTransform", "x": 0, "y": 0, "width": 500, "height": 720},
                    {"type": "Panel"}]},
    {"name": "note", "active": false,
     "components": [{"type": "RectTransform", "x": 100, "y": 100, "width": 400, "height": 100},
                    {"type": "Panel", "takes_touches": false}],
     "children": [
      {"name": "note_icon", "components": [{"type": "RectTransform", "x": 20, "y": 20, "width": 60, "height": 60},
                                           {"type": "Image", "picture": "diamond"}]}]}]}]})";

class UiInput : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    load(kScene);
    for (const char* name : {"btn_a", "btn_b", "btn_off"}) {
      auto* b = engine().scene()->find_any(name)->get_component<platform::Button>();
      b->listeners.push_back([this, name] { taps.push_back(name); });
    }
  }
  void TearDown() override {
    platform::ad_network::reset();
    EngineTest::TearDown();
  }
  platform::Scene& scene() { return *engine().scene(); }
  template <class T>
  T& comp(const char* name) {
    return *scene().find_any(name)->get_component<T>();
  }
  void tap(Vec2 at, int pointer = 0) {
    ui.pointer_down(scene(), pointer, at);
    ui.pointer_up(scene(), pointer, at);
  }

  UiView ui;
  std::vector<std::string> taps;
};

TEST_F(UiInput, ButtonsTapOnReleaseOverThemWhoeverIsOnTop) {
  struct Case {
    const char* what;
    Vec2 down, up;
    std::vector<std::string> taps;
  };
  const Case cases[] = {
      {"the button itself", {600, 140}, {600, 140}, {"btn_b"}},
      {"its label", {220, 160}, {220, 160}, {"btn_a"}},
      {"the picture inside it", {140, 140}, {140, 140}, {"btn_a"}},
      {"slid off before release", {600, 140}, {600, 300}, {}},
      {"a disabled button", {620, 260}, {620, 260}, {}},
      {"the panel behind", {800, 500}, {800, 500}, {}},
      {"nothing at all", {1200, 700}, {1200, 700}, {}},
  };
  for (const Case& c : cases) {
    taps.clear();
    ui.pointer_down(scene(), 0, c.down);
    ui.pointer_up(scene(), 0, c.up);
    EXPECT_EQ(taps, c.taps) << c.what;
  }
  // An open dialog over the box takes the touch that would have hit the first button.
  scene().find_any("dialog")->set_active(true);
  taps.clear();
  tap({220, 160});
  EXPECT_TRUE(taps.empty());
  tap({620, 160});  // right of the dialog
  EXPECT_EQ(taps, std::vector<std::string>{"btn_b"});
}

// A message that is only shown (the "+1" after a video) lies over the first button, picture
// and all, and the button still takes its taps.
TEST_F(UiInput, APanelThatOnlyShowsLetsTouchesThrough) {
  scene().find_any("note")->set_active(true);
  tap({220, 160});  // over the note's text
  tap({150, 150});  // over its picture
  EXPECT_EQ(taps, (std::vector<std::string>{"btn_a", "btn_a"}));
}

TEST_F(UiInput, TogglesFlipAndSlidersFollowTheFinger) {
  tap({150, 350});
  EXPECT_FALSE(comp<platform::Toggle>("tgl").is_on);
  tap({150, 350});
  EXPECT_TRUE(comp<platform::Toggle>("tgl").is_on);

  auto& s = comp<platform::Slider>("sld");
  ui.pointer_down(scene(), 0, {220, 420});  // a quarter along: 0.5 of 0..2
  EXPECT_NEAR(s.value, 0.5f, 1e-4);
  ui.pointer_move(scene(), 0, {420, 420});
  EXPECT_NEAR(s.value, 1.5f, 1e-4);
  ui.pointer_move(scene(), 0, {2000, 420});  // past the end holds at the end
  EXPECT_NEAR(s.value, 2.0f, 1e-4);
  ui.pointer_up(scene(), 0, {2000, 420});
}

TEST_F(UiInput, TextEntryTypesCharactersNotBytes) {
  std::vector<bool> keyboard;
  ui.on_text_entry = [&](bool on, Rect) { keyboard.push_back(on); };
  tap({700, 430});
  ASSERT_TRUE(ui.editing());
  ui.text_input("ab");
  ui.text_input("ü");
  auto& label = comp<platform::Label>("field");
  EXPECT_EQ(label.text, "abü");
  ui.backspace();  // the whole ü, both of its bytes
  EXPECT_EQ(label.text, "ab");
  ui.text_input("كلمة");  // five characters at most, however many bytes they take
  EXPECT_EQ(label.text, "abكلم");
  tap({1200, 700});  // a touch elsewhere puts the keyboard away
  EXPECT_FALSE(ui.editing());
  EXPECT_EQ(keyboard, (std::vector<bool>{true, false}));
  ui.text_input("x");
  EXPECT_EQ(label.text, "abكلم");
}

TEST_F(UiInput, JoystickHoldsTheTouchedFlagFromPressToRelease) {
  platform::Input& in = engine().input();
  const Vec2 centre{600, 530};
  ui.pointer_down(scene(), 3, {centre.x + 49, centre.y});  // right at the pad's edge
  EXPECT_TRUE(in.touched());
  EXPECT_NEAR(in.axis_horizontal(), 0.98, 1e-4);
  EXPECT_NEAR(in.axis_vertical(), 0, 1e-4);
  ui.pointer_move(scene(), 3, {centre.x, centre.y - 500});  // far up: clamped to the rim
  EXPECT_NEAR(in.axis_horizontal(), 0, 1e-4);
  EXPECT_NEAR(in.axis_vertical(), 1, 1e-4);
  ui.pointer_move(scene(), 3, {centre.x + 2, centre.y + 2});  // inside the dead zone
  EXPECT_TRUE(in.touched());
  EXPECT_EQ(in.axis_horizontal(), 0);
  // A second finger tapping a button leaves the stick alone.
  tap({600, 140}, 4);
  EXPECT_EQ(taps, std::vector<std::string>{"btn_b"});
  EXPECT_TRUE(in.touched());
  ui.pointer_up(scene(), 3, {centre.x, centre.y});
  EXPECT_FALSE(in.touched());
  EXPECT_EQ(in.axis_vertical(), 0);
  // Losing the window mid-drag lets go too.
  ui.pointer_down(scene(), 0, {centre.x - 40, centre.y});
  EXPECT_NEAR(in.axis_horizontal(), -0.8, 1e-4);
  ui.cancel_pointers();
  EXPECT_FALSE(in.touched());
  EXPECT_EQ(in.axis_horizontal(), 0);
}

TEST_F(UiInput, KeysTapTheFirstLiveButtonBoundToAHandler) {
  EXPECT_FALSE(ui.tap_handler(scene(), "jump"));  // none bound to it
  auto& b = comp<platform::Button>("btn_b");
  b.on_click.push_back(
      {"jump", b.game_object().handle(), nullptr, [&] { taps.push_back("jump"); }});
  EXPECT_TRUE(ui.tap_handler(scene(), "jump"));
  EXPECT_EQ(taps, (std::vector<std::string>{"jump", "btn_b"}));
  b.interactable = false;
  EXPECT_FALSE(ui.tap_handler(scene(), "jump"));
}

TEST_F(UiInput, AFullScreenAdvertTakesEveryTouchButItsClose) {
  namespace ads = platform::ad_network;
  platform::initialize_ads("app");
  ads::set_fill(true);
  auto& video = platform::RewardBasedVideoAd::instance();
  int closed = 0, rewarded = 0;
  const int c = video.closed.subscribe([&](const platform::AdEventArgs&) { ++closed; });
  const int r = video.rewarded.subscribe([&](const platform::AdEventArgs&) { ++rewarded; });
  video.load(platform::AdRequest::default_request(), "unit");
  ads::tick(1.0);
  ASSERT_TRUE(video.is_loaded());
  video.show();
  ASSERT_EQ(ads::overlay().showing, ads::Showing::RewardedVideo);

  tap({600, 140});
  EXPECT_TRUE(taps.empty());
  const Rect close = platform::render::ad_close_rect({0, 0, 1280, 720});
  const Vec2 on_close{close.x + close.w / 2, close.y + close.h / 2};
  ui.pointer_down(scene(), 0, on_close);
  ui.pointer_up(scene(), 0, {10, 10});  // slid off: still showing
  EXPECT_EQ(ads::overlay().showing, ads::Showing::RewardedVideo);
  tap(on_close);
  EXPECT_EQ(ads::overlay().showing, ads::Showing::Nothing);
  ads::tick(0.1);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(rewarded, 0);  // closed before its end pays nothing
  video.closed.unsubscribe(c);
  video.rewarded.unsubscribe(r);
  tap({600, 140});
  EXPECT_EQ(taps, std::vector<std::string>{"btn_b"});
}

}  // namespace
