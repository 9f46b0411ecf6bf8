// Scene files with values of the wrong kind: one error naming the object and the field,
// never an exception; a broken scene asked for during play leaves the game in the main menu.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "platform/core/assets.h"
#include "platform/core/install_check.h"
#include "platform/core/log.h"
#include "platform/core/scene_loader.h"
#include "support/fixture.h"

namespace {

struct BrokenScene {
  // Also the source of the test's name through case_name, so two entries must differ in more than
  // spaces, punctuation or the case of a word's first letter.
  const char* what;
  const char* scene;
  const char* error;  // the error line must contain this
};

// One small scene per kind of problem.
const BrokenScene kBroken[] = {
    {"a number for a name", R"({"objects": [{"name": 5}]})",
     "object 'GameObject': name: wants a string, got the number 5"},
    {"a text for a flag", R"({"objects": [{"name": "A", "active": "yes"}]})",
     "object 'A': active: wants true or false, got a string"},
    {"enabled given a text",
     R"({"objects": [{"name": "A", "components": [{"type": "Label", "enabled": "yes"}]}]})",
     "object 'A': Label.enabled: wants true or false, got a string"},
    {"a handler entry without its handler",
     R"({"objects": [{"name": "B", "components": [{"type": "Button",
         "on_click": [{"target": "B"}]}]}]})",
     "object 'B': Button.on_click: entry 0 an entry {\"handler\": ...} without a \"handler\""},
    {"a number as a handler",
     R"({"objects": [{"name": "B", "components": [{"type": "Button", "on_click": [5]}]}]})",
     "object 'B': Button.on_click: entry 0 wants a handler name"},
    {"a number as a template", R"({"objects": [{"name": "C", "template": 5}]})",
     "an object entry 'C': template: wants a template name, got the number 5"},
    {"an int field given 1e300",
     R"({"objects": [{"name": "D", "components": [{"type": "Label", "font_size": 1e300}]}]})",
     "object 'D': Label.font_size: wants a whole number from -2147483648 to 2147483647, got "
     "the number 1e+300"},
    {"an int field given a fraction",
     R"({"objects": [{"name": "D", "components": [{"type": "Label", "font_size": 2.5}]}]})",
     "object 'D': Label.font_size: wants a whole number"},
    {"a float field given 1e300",
     R"({"objects": [{"name": "D", "components": [{"type": "RectTransform", "x": 1e300}]}]})",
     "object 'D': RectTransform.x: wants a number within +-3.4e38, got the number 1e+300"},
    {"a text for a number",
     R"({"objects": [{"name": "D", "components": [{"type": "Label", "font_size": "big"}]}]})",
     "object 'D': Label.font_size: wants a whole number from -2147483648 to 2147483647, got a "
     "string"},
    {"a short position", R"({"objects": [{"name": "F", "position": [1, 2]}]})",
     "object 'F': position: wants a list of three numbers [x, y, z], got a list"},
    {"a colour by name",
     R"({"objects": [{"name": "G", "components": [{"type": "Label", "color": "red"}]}]})",
     "object 'G': Label.color: wants [r, g, b] or [r, g, b, a], got a string"},
    {"a number as an object reference",
     R"({"objects": [{"name": "H", "components": [{"type": "SetActiveOnClick", "target": 7}]}]})",
     "object 'H': SetActiveOnClick.target: wants a string, got the number 7"},
    {"a reference to no object",
     R"({"objects": [{"name": "H", "components": [{"type": "SetActiveOnClick",
         "target": "Nowhere"}]}]})",
     "object 'H': SetActiveOnClick.target: no object named 'Nowhere'"},
    {"components that are no list",
     R"({"objects": [{"name": "E", "components": {"type": "Label"}}]})",
     "object 'E': components: wants a list, got an object"},
    {"children that are no list", R"({"objects": [{"name": "E", "children": 3}]})",
     "object 'E': children: wants a list, got the number 3"},
    {"fields that are no object", R"({"objects": [{"name": "E", "components": ["Label"]}]})",
     "object 'E': a component needs a \"type\" name"},
};

// Joins the engine fixture with the table, so each entry runs as a test of its own with a freshly
// set up engine.
class BrokenScenes : public testing_support::EngineTest,
                     public ::testing::WithParamInterface<BrokenScene> {};

TEST_P(BrokenScenes, AreOneClearErrorAndNoException) {
  const BrokenScene& c = GetParam();
  // An assertion rather than an expectation: after an exception there is no point in searching the
  // log.
  ASSERT_NO_THROW(load(c.scene)) << c.what;
  bool found = false;
  for (const auto& line : platform::log::lines()) {
    // Only error lines count, and the text may stand anywhere in the line. An entry can therefore
    // leave out what comes before it, or stop early as "wants a whole number" does.
    if (line.level == platform::log::Level::Error && line.text.find(c.error) != std::string::npos) {
      found = true;
    }
  }
  EXPECT_TRUE(found) << c.what << ": no error line containing: " << c.error;
}

// "a number for a name" runs as
// EveryKind/BrokenScenes.AreOneClearErrorAndNoException/ANumberForAName.
std::string case_name(const ::testing::TestParamInfo<BrokenScene>& info) {
  // Test names may hold only letters, digits and underscores, so each other character is dropped
  // and the next one kept is raised. "an int field given 1e300" becomes AnIntFieldGiven1e300: the
  // digit uses up the raise, so the e stays small.
  std::string name;
  bool up = true;
  for (const char* p = info.param.what; *p != '\0'; ++p) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold.
    if (std::isalnum(static_cast<unsigned char>(*p)) == 0) {
      up = true;
      continue;
    }
    name += up ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
    up = false;
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, BrokenScenes, ::testing::ValuesIn(kBroken), case_name);

// Counts starts across scenes, to see that a broken scene never starts.
class StartCounter : public platform::Component {
 public:
  // Static, so the count outlives the components and scenes that raise it. It also carries over
  // between tests, which is why SetUp clears it.
  static inline int starts = 0;
  void start() override { ++starts; }
};
TARVOSH_COMPONENT(StartCounter, "TestStartCounter") {}

// A scene folder of its own: a tiny main menu beside a broken map scene.
class BrokenSceneDuringPlay : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Must be read before set_asset_dir replaces it, as TearDown puts this folder back for the
    // tests that follow.
    saved_dir_ = platform::asset_dir();
    std::filesystem::create_directories(dir() / "assets" / "scenes");
    platform::set_asset_dir(dir() / "assets");
    // Templates remembered from the previous asset folder must not serve this one. TearDown clears
    // them again for the same reason in the other direction.
    platform::clear_template_cache();
    write("MainMenu", R"({"objects": [{"name": "menu"}]})");
    StartCounter::starts = 0;
  }
  void TearDown() override {
    platform::set_asset_dir(saved_dir_);
    platform::clear_template_cache();
    EngineTest::TearDown();
  }
  void write(const std::string& scene, const std::string& text) {
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the engine reads it. Writing a name again replaces the earlier file.
    std::ofstream(dir() / "assets" / "scenes" / (scene + ".json")) << text;
  }

 private:
  std::filesystem::path saved_dir_;
};

TEST_F(BrokenSceneDuringPlay, GoesOnFromTheMainMenuWithoutStartingIt) {
  // The counter stands before the broken Label, so it would be counted if objects were started
  // before the whole scene had been checked.
  write("GameIIScene", R"({"objects": [{"name": "map", "components": [
    {"type": "TestStartCounter"}, {"type": "Label", "enabled": "yes"}]}]})");
  ASSERT_TRUE(engine().load_scene_now("MainMenu"));
  // True means only that the request was accepted. The file's problem comes to light when the load
  // happens at the end of the frame.
  ASSERT_TRUE(engine().load_scene("GameIIScene"));
  frames(1);
  ASSERT_NE(engine().scene(), nullptr);
  EXPECT_EQ(engine().scene()->name(), "MainMenu");
  EXPECT_NE(engine().find("menu"), nullptr);
  EXPECT_EQ(StartCounter::starts, 0);
  const std::string file = (dir() / "assets" / "scenes" / "GameIIScene.json").string();
  EXPECT_TRUE(platform::log::contains(file + ": object 'map': Label.enabled: wants true or false"));
  EXPECT_TRUE(
      platform::log::contains("scene 'GameIIScene' is broken (1 problem); going on from "
                              "MainMenu"));
}

TEST_F(BrokenSceneDuringPlay, UnreadableScenesGoBackToTheMenuToo) {
  write("GameIIScene", "{ \"objects\": [");
  // The folder holds only the files written by this fixture, so even a scene from the list can be
  // missing. The direct load reports false, yet the game ends up in the main menu.
  ASSERT_TRUE(engine().load_scene_now("LoadingScene") == false);  // no such file here
  EXPECT_EQ(engine().scene()->name(), "MainMenu");
  ASSERT_TRUE(engine().load_scene("GameIIScene"));
  frames(1);
  EXPECT_EQ(engine().scene()->name(), "MainMenu");
  EXPECT_TRUE(platform::log::contains("GameIIScene.json: not valid JSON"));
}

TEST_F(BrokenSceneDuringPlay, ABrokenMainMenuLeavesNoSceneRatherThanAHalfBuiltOne) {
  // Replaces the good menu from SetUp, so the scene that other failures fall back on is itself
  // broken.
  write("MainMenu", R"({"objects": [{"name": "menu", "components": [
    {"type": "TestStartCounter"}, {"type": "Label", "font_size": 1e300}]}]})");
  EXPECT_FALSE(engine().load_scene_now("MainMenu"));
  EXPECT_EQ(engine().scene(), nullptr);
  // Frames must run without a scene, and must not start anything left over from the failed load.
  frames(2);
  EXPECT_EQ(StartCounter::starts, 0);
  EXPECT_TRUE(platform::log::contains("there is no scene to go on from"));
}

// Objects nested far deeper than any scene: the start's install check and the loader each
// stop at the same depth with one line, rather than running out of stack.
TEST_F(BrokenSceneDuringPlay, ObjectsNestedThirtyThousandDeepAreOneProblem) {
  // Builds well-formed JSON, so only the depth can be refused. With two levels instead of 30000 it
  // would hold {"name": "n", "children": [{"name": "n", "children": [{}]}]}.
  std::string deep;
  for (int i = 0; i < 30000; ++i) deep += R"({"name": "n", "children": [)";
  deep += "{}";
  for (int i = 0; i < 30000; ++i) deep += "]}";
  write("GameIIScene", R"({"objects": [)" + deep + "]}");
  const platform::InstallFiles files = platform::check_install_files({"MainMenu", "GameIIScene"});
  // One problem for both files together, so the menu passes and the deep scene is reported once,
  // not once per level. It has to be an assertion because the first entry is read next.
  ASSERT_EQ(files.problems.size(), 1u);
  EXPECT_NE(files.problems[0].find("nest deeper than 64 levels"), std::string::npos)
      << files.problems[0];
  // The second half takes the same file through the loader, which has to stop at the limit by
  // itself and then fall back to the menu.
  ASSERT_TRUE(engine().load_scene_now("MainMenu"));
  ASSERT_TRUE(engine().load_scene("GameIIScene"));
  frames(1);
  EXPECT_EQ(engine().scene()->name(), "MainMenu");
  EXPECT_TRUE(platform::log::contains("nest deeper than 64 levels"));
}

}  // namespace
