// The install checks, through the real program on small broken asset folders
// (tests/fixtures/; ctest's assets.check runs --check on the shipped assets): `tarvosh --check`
// names each kind of problem, a normal start refuses a broken install before the preference file is
// opened, a broken first scene is one line, and a start that stops says why with its exit code.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Outcome {
  int rc = -1;
  std::string out;  // stdout and stderr together
};

// Runs the program on another asset folder. The paths come from the build, not from input.
Outcome run(const std::string& assets, const std::string& args) {
  const std::string cmd = "TARVOSH_ASSETS='" + assets + "' '" TARVOSH_BINARY "' " + args +
                          " --settings '" TARVOSH_TEST_DIR "/../assets/settings.json' 2>&1";
  Outcome r;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (pipe == nullptr) return r;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) r.out.append(buf, n);
  const int status = pclose(pipe);
  r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

const std::string kBroken = TARVOSH_TEST_DIR "/fixtures/broken_install";

struct Problem {
  const char* kind;
  const char* text;  // a line of the report contains this
};

const Problem kProblems[] = {
    {"a scene of the list is missing", "scenes/GameIIScene3.json: the scene file is missing"},
    {"a scene that is not JSON", "scenes/LoadingScene.json: not valid JSON"},
    {"a template that is missing",
     "MainMenu.json: object 'copy': template: template 'NoSuchTemplate' not found"},
    {"a template that is not JSON", "object 'copy2': template: template "},
    {"a template a field names",
     "object 'StartPoint': SceneAManager.soldiers: template "
     "'NoSuchSoldier' not found"},
    {"a sound that is missing", "object 'snd': AudioSource.clip names a sound that is missing: "},
    {"a controller that is missing",
     "object 'fig': Animator.controller names a controller that is missing"},
    {"a controller that is refused", "animation controller 'refused'"},
    {"a picture that does not exist", "object 'pic': Image.picture: no picture named 'item:99'"},
    {"a field of the wrong kind", "object 'lbl': Label.font_size: wants a whole number"},
    {"a handler nobody offers",
     "object 'btn': Button.on_click: no component offers the handler 'NoSuchHandler'"},
    {"code tables that cannot be used", "codes/codes.json: codes: cannot load the code tables"},
    {"a figure file that is damaged", "figures/hero.glb: it is not a glTF binary file"},
    {"a figure file that is missing", "figures/genie.glb: the file is missing"},
};

TEST(AssetsCheck, NamesEveryKindOfProblemInABrokenInstall) {
  const Outcome r = run(kBroken, "--check");
  EXPECT_EQ(r.rc, 1) << r.out;
  for (const Problem& p : kProblems) {
    EXPECT_NE(r.out.find(p.text), std::string::npos) << p.kind << ": no line with " << p.text;
  }
  EXPECT_NE(r.out.find("problems\n"), std::string::npos) << r.out;
}

// A scene the check used to call sound, whose navigation mesh build then crashed at load.
TEST(AssetsCheck, NamesTheBoxesTooFarOutForANavigationMesh) {
  const Outcome r = run(TARVOSH_TEST_DIR "/fixtures/far_floor", "--check");
  EXPECT_EQ(r.rc, 1) << r.out;
  for (const char* text :
       {"scenes/FarFloor.json: object 'Far/Ledge': BoxCollider (walkable): the box reaches (-5, "
        "-1, 1e+07), farther than 10000 m from the origin",
        "scenes/FarFloor.json: object 'Pillar': BoxCollider (nav_obstacle): the box reaches"}) {
    EXPECT_NE(r.out.find(text), std::string::npos) << "no line with " << text << "\n" << r.out;
  }
}

TEST(AssetsCheck, AStartRefusesABrokenInstallBeforeOpeningThePreferences) {
  const auto prefs = std::filesystem::temp_directory_path() /
                     ("tarvosh-check-" + std::to_string(::getpid()) + ".sqlite3");
  const Outcome r = run(kBroken, "--headless --frames 1 --prefs '" + prefs.string() + "'");
  EXPECT_EQ(r.rc, 2) << r.out;
  EXPECT_NE(r.out.find("template 'NoSuchTemplate' not found"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("the install is broken"), std::string::npos) << r.out;
  EXPECT_FALSE(std::filesystem::exists(prefs));
}

TEST(AssetsCheck, ABrokenFirstSceneIsOneLineAndExitCodeTwo) {
  const Outcome r = run(TARVOSH_TEST_DIR "/fixtures/broken_first_scene",
                        "--headless --frames 1 "
                        "--prefs :memory:");
  EXPECT_EQ(r.rc, 2) << r.out;
  EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
  EXPECT_NE(r.out.find("tarvosh: the first scene 'MainMenu' is broken: "), std::string::npos);
  EXPECT_NE(r.out.find("MainMenu.json: object 'x': Label.enabled: wants true or false, got a "
                       "string"),
            std::string::npos)
      << r.out;
}

// A start that stops part way through says why and exits with its code, whichever part
// (the recording's file, the first scene under a recording) stopped it.
TEST(AssetsCheck, AStartThatStopsSaysWhyWithItsExitCode) {
  const auto record = std::filesystem::temp_directory_path() /
                      ("tarvosh-start-" + std::to_string(::getpid()) + ".play");
  struct Case {
    const char* what;
    std::string assets, args;
    int rc;
    std::string says;  // a line of the output contains this
  } cases[] = {
      {"a recording that cannot be written", TARVOSH_TEST_DIR "/../assets",
       "--record /nonexistent-folder/x.play", 1,
       "tarvosh: cannot write /nonexistent-folder/x.play"},
      {"a broken first scene under a recording", TARVOSH_TEST_DIR "/fixtures/broken_first_scene",
       "--record '" + record.string() + "'", 2, "Label.enabled: wants true or false"},
  };
  for (const Case& c : cases) {
    const Outcome r = run(c.assets, "--headless --frames 1 --prefs :memory: " + c.args);
    EXPECT_EQ(r.rc, c.rc) << c.what << "\n" << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.what << "\n" << r.out;
  }
  std::filesystem::remove(record);
}

}  // namespace
