// Figure files: reading a skinned .glb into engine axes, posing its clips, refusing damaged
// files with one line, choosing the file an object is drawn with, and the shipped figures.
#include "platform/animation/figure_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/animation/animator.h"
#include "platform/animation/figure_library.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "support/glb_writer.h"

namespace {

using platform::FigureLibrary;
using platform::FigureModel;
using platform::Mat4;
using platform::Vec3;
using test_support::GlbRecipe;
using test_support::make_figure_glb;

// A failed load is recorded with the loader's own error and gives back an empty model, so the test
// carries on. A caller that goes on to index joints or clips needs an ASSERT on their size first,
// as the tests below do.
FigureModel load_ok(const std::string& bytes) {
  platform::FigureLoad load = platform::load_figure(bytes, "fixture.glb");
  EXPECT_TRUE(load.model.has_value()) << load.error;
  return load.model ? std::move(*load.model) : FigureModel{};
}

// Where a vertex goes under the skinning matrices, blended by its weights.
Vec3 skinned(const FigureModel& m, const std::vector<Mat4>& skin, std::size_t v) {
  // Weights are bytes, where 255 is the whole, so the four shares add up to 1 only when the bytes
  // add up to 255. All four slots are read, even those of zero weight, so each joint number must
  // be a valid index into skin.
  const platform::FigureVertex& fv = m.vertices[v];
  Vec3 out;
  for (int k = 0; k < 4; ++k) {
    out = out + skin[fv.joints[k]].transform_point(fv.position) * (fv.weights[k] / 255.0f);
  }
  return out;
}

// The vertex of the arm's box farthest from the shoulder, in the bind pose.
std::size_t arm_tip(const FigureModel& m) {
  // The vertex count stands for "none found yet", and is also what comes back when no vertex has
  // joint 1 in its first slot.
  std::size_t best = m.vertices.size();
  for (std::size_t v = 0; v < m.vertices.size(); ++v) {
    if (m.vertices[v].joints[0] != 1) continue;
    // A candidate must be at least as low and at least as far out on +x as the best so far. The
    // lowest outer corner passes this test against every other vertex of the box, so it wins
    // whatever the order of the vertices; among equal corners the last one is kept.
    if (best == m.vertices.size() || (m.vertices[v].position.y <= m.vertices[best].position.y &&
                                      m.vertices[v].position.x >= m.vertices[best].position.x)) {
      best = v;
    }
  }
  return best;
}

void expect_near(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(FigureModel, ReadsTheSkinTheClipsAndTurnsToEngineAxes) {
  const FigureModel m = load_ok(make_figure_glb());
  ASSERT_EQ(m.joints.size(), 2u);
  EXPECT_EQ(m.joints[0].name, "hips");
  EXPECT_EQ(m.joints[1].parent, 0);
  EXPECT_EQ(m.triangles(), 24u);
  ASSERT_EQ(m.clips.size(), 2u);
  EXPECT_EQ(m.find_clip("Running"), 1);
  // Clip names are compared with their case, and a miss is -1, the same number pose_figure takes
  // for the bind pose.
  EXPECT_EQ(m.find_clip("running"), -1);
  EXPECT_FLOAT_EQ(m.clips[0].length, 2.0f);
  // The arm hangs at glTF -x, the figure's right: ours is +x.
  EXPECT_NEAR(m.high.x, 0.45f, 1e-5f);
  // The figure is lopsided on purpose for this check: without the mirror, x would run from -0.45
  // to 0.25 instead of from -0.25 to 0.45.
  EXPECT_NEAR(m.low.x, -0.25f, 1e-5f);
  EXPECT_NEAR(m.high.y, 1.3f, 1e-5f);
  // Colours are stored as bytes: 0.8 * 255 = 204.
  EXPECT_EQ(m.vertices[0].color[0], 204);  // 0.8 of the material's colour
  // The mirror keeps every face turned outwards: (b - a) x (c - a) along its normal.
  for (std::size_t t = 0; t < m.indices.size(); t += 3) {
    const Vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
               c = m.vertices[m.indices[t + 2]].position;
    // Mirroring one axis reverses the winding of a triangle, so the loader has to swap its corners
    // as well. With the old order the cross product would point into the body and the dot product
    // would be negative.
    EXPECT_GT(dot(cross(b - a, c - a), m.vertices[m.indices[t]].normal), 0) << "triangle " << t / 3;
  }
}

TEST(FigureModel, PosesFollowTheClipsKeys) {
  const FigureModel m = load_ok(make_figure_glb());
  std::vector<Mat4> skin;
  const std::size_t tip = arm_tip(m);
  // Clip -1 means no clip: the skinning matrices must then leave each vertex where the bind pose
  // has it.
  platform::pose_figure(m, -1, 0, Mat4::identity(), skin);
  expect_near(skinned(m, skin, tip), m.vertices[tip].position);

  // Half way through "Idle": the arm turned 80 degrees about glTF's z at its shoulder and
  // the hips 0.1 up. Worked in glTF axes, then mirrored.
  platform::pose_figure(m, 0, 1.0f, Mat4::identity(), skin);
  const Vec3 bind = m.vertices[tip].position;
  // Negating x undoes the mirror, and the shoulder, at (-0.36, 1.3) in glTF axes, is then
  // subtracted. For the arm's outer side at x = 0.45 this gives -0.45 + 0.36 = -0.09, which is
  // 0.09 outwards from the shoulder.
  const Vec3 local{-bind.x + 0.36f, bind.y - 1.3f, bind.z};  // from the shoulder, glTF axes
  const float c = std::cos(80 * platform::kDegToRad), s = std::sin(80 * platform::kDegToRad);
  const Vec3 turned{local.x * c - local.y * s, local.x * s + local.y * c, local.z};
  // The way back runs in the opposite order: add the shoulder again, lift by the hips' 0.1, which
  // the arm inherits as their child, and negate x last.
  expect_near(skinned(m, skin, tip), {-(turned.x - 0.36f), turned.y + 1.3f + 0.1f, turned.z});

  // A looping clip's ends are one pose; times past the end hold the last key.
  std::vector<Mat4> start, end, past;
  platform::pose_figure(m, 0, 0.0f, Mat4::identity(), start);
  platform::pose_figure(m, 0, 2.0f, Mat4::identity(), end);
  platform::pose_figure(m, 0, 50.0f, Mat4::identity(), past);
  expect_near(skinned(m, start, tip), skinned(m, end, tip));
  expect_near(skinned(m, past, tip), skinned(m, end, tip));

  // The figure's place comes after the pose.
  const Mat4 placed = Mat4::translation({5, 0, -2});
  // The vector is filled afresh here, while skin still holds the same moment of the clip without a
  // place. The two may therefore differ by the translation alone; moving the figure before the
  // bones turned would swing the offset round with the arm.
  platform::pose_figure(m, 0, 1.0f, placed, past);
  expect_near(skinned(m, past, tip), skinned(m, skin, tip) + Vec3{5, 0, -2});
}

TEST(FigureModel, AnUnskinnedFileHangsFromOneFixedJoint) {
  GlbRecipe recipe;
  recipe.skinned = false;
  recipe.clips.clear();
  const FigureModel m = load_ok(make_figure_glb(recipe));
  ASSERT_EQ(m.joints.size(), 1u);
  std::vector<Mat4> skin;
  platform::pose_figure(m, -1, 0, Mat4::identity(), skin);
  // There is one matrix for the one joint, so all four joint slots of the vertex have to be 0 for
  // this to read inside the vector.
  expect_near(skinned(m, skin, 0), m.vertices[0].position);
}

// The bytes come from a function, so each file is built inside the loop, under the trace that
// names its case.
struct BadFile {
  const char* what;
  std::function<std::string()> bytes;
  const char* says;  // a piece of the error line, or "" for any
};

TEST(FigureModel, DamagedFilesAreRefusedWithOneLine) {
  const std::string good = make_figure_glb();
  // Starts from the default recipe each time and applies one change, so a refusal can only come
  // from that change.
  auto with = [](auto change) {
    GlbRecipe recipe;
    change(recipe);
    return make_figure_glb(recipe);
  };
  // The cuts go from 24 bytes, just past the two headers, to a single missing byte. A count of 49
  // is one more than the fixture's 48 vertices, which catches a bounds check that is off by one;
  // the billion checks that a huge claim is refused by the same test.
  const std::vector<BadFile> cases = {
      {"empty", [] { return std::string(); }, "not a glTF binary"},
      {"wrong magic", [&] { return "glTX" + good.substr(4); }, "not a glTF binary"},
      {"a picture", [] { return std::string("\x89PNG\r\n\x1a\n and then some bytes"); },
       "not a glTF binary"},
      {"cut in the header", [&] { return good.substr(0, 24); }, ""},
      {"cut in half", [&] { return good.substr(0, good.size() / 2); }, ""},
      {"cut by one byte", [&] { return good.substr(0, good.size() - 1); }, ""},
      {"its JSON broken",
       [&] {
         std::string b = good;
         // The file header takes 12 bytes and the first chunk's header 8, so the JSON text starts
         // at byte 20. Byte 22 lies inside it, and all the stated lengths stay true.
         b[22] = '#';
         return b;
       },
       ""},
      {"a clip moving the mesh's node",
       [&] { return with([](GlbRecipe& s) { s.channel_node = 3; }); }, "names no bone"},
      {"a clip moving no node", [&] { return with([](GlbRecipe& s) { s.channel_node = 99; }); },
       "names no bone"},
      {"positions claiming a billion",
       [&] { return with([](GlbRecipe& s) { s.position_count = 1000000000; }); }, "positions"},
      {"positions claiming one more",
       [&] { return with([](GlbRecipe& s) { s.position_count = 49; }); }, "positions"},
      {"an index past the vertices",
       [&] { return with([](GlbRecipe& s) { s.extra_index = 999; }); }, "past its 48 vertices"},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.what);
    const platform::FigureLoad load = platform::load_figure(c.bytes(), "bad.glb");
    EXPECT_FALSE(load.model.has_value());
    EXPECT_FALSE(load.error.empty());
    EXPECT_EQ(load.error.find('\n'), std::string::npos) << load.error;
    EXPECT_NE(load.error.find(c.says), std::string::npos) << load.error;
  }
}

// Only the clips are replaced; the skin and the mesh stay those of the default recipe.
std::string with_clips(std::vector<test_support::GlbClip> clips) {
  GlbRecipe recipe;
  recipe.clips = std::move(clips);
  return make_figure_glb(recipe);
}

// An asset folder of our own for the library: the figures folder and its manifest.
class FigureLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log is shared by the whole process, so it is emptied here for errors() to count this
    // test's lines alone.
    platform::log::set_echo(false);
    platform::log::clear();
    // The asset folder is a global setting: the old one must be read before set_asset_dir replaces
    // it. The process id and test name in the new path keep test runs going on side by side out of
    // each other's files.
    old_ = platform::asset_dir();
    dir_ = std::filesystem::temp_directory_path() /
           ("tarvosh-figures-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "figures");
    platform::set_asset_dir(dir_);
  }
  void TearDown() override {
    // Restored before the folder is deleted, so the setting never points at a missing folder. The
    // shipped figures' test in this same program relies on getting the real one back.
    platform::set_asset_dir(old_);
    std::filesystem::remove_all(dir_);
    platform::log::set_echo(true);
  }
  void write(const std::string& name, const std::string& bytes) {
    // The stream is a temporary that closes at the end of the statement, so the whole file is
    // written before the next line of a test reads it.
    std::ofstream(dir_ / "figures" / name, std::ios::binary) << bytes;
  }
  static int errors() {
    int n = 0;
    for (const auto& l : platform::log::lines()) n += l.level == platform::log::Level::Error;
    return n;
  }
  std::filesystem::path old_, dir_;
};

TEST_F(FigureLibraryTest, AnObjectTakesItsTemplatesFileThenItsNamesThenItsControllers) {
  write("soldier.glb", make_figure_glb());
  write("soldier-red.glb", make_figure_glb());
  write("soldier-crest.glb", make_figure_glb());
  write("figures.json", R"({"figures": [
      {"file": "soldier.glb", "controller": "soldier", "for": []},
      {"file": "soldier-red.glb", "controller": "soldier", "for": ["Soldier_red"]},
      {"file": "soldier-crest.glb", "controller": "soldier", "for": ["Captain"]}]})");
  FigureLibrary lib;
  struct Case {
    const char *controller, *stem, *name, *file;
  };
  // The third case matches two entries, Soldier_red by template and Captain by name, and the
  // template wins. Soldier_blue and Pirate are in no list, so the controller decides and gives
  // soldier.glb.
  for (const Case& c : std::vector<Case>{{"soldier", "Soldier_red", "Pirate", "soldier-red.glb"},
                                         {"soldier.json", "", "Captain", "soldier-crest.glb"},
                                         {"soldier", "Soldier_red", "Captain", "soldier-red.glb"},
                                         {"soldier", "Soldier_blue", "Pirate", "soldier.glb"},
                                         {"", "", "Captain", "soldier-crest.glb"},
                                         {"hero", "Tarvosh", "Tarvosh", nullptr},
                                         {"", "Carpet", "Carpet", nullptr}}) {
    SCOPED_TRACE(std::string(c.controller) + " " + c.stem + " " + c.name);
    const platform::FigureEntry* e = lib.entry_for(c.controller, c.stem, c.name);
    if (c.file == nullptr) {
      EXPECT_EQ(e, nullptr);
      EXPECT_EQ(lib.find(c.controller, c.stem, c.name), nullptr);
    } else {
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->file, c.file);
      const FigureModel* m = lib.find(c.controller, c.stem, c.name);
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(m->name, c.file);
    }
  }
  // An object without an entry, like the carpet, is a normal case: it gets a null pointer and no
  // error line.
  EXPECT_EQ(errors(), 0);
}

TEST_F(FigureLibraryTest, AMissingOrDamagedFileIsOneErrorLineAndTheShapesDraw) {
  // The three entries fail in different ways: a file cut to 100 bytes, a file that does not exist,
  // and a name that leads out of the figures folder.
  write("hero.glb", make_figure_glb().substr(0, 100));
  write("figures.json", R"({"figures": [
      {"file": "hero.glb", "controller": "hero", "for": []},
      {"file": "genie.glb", "controller": "genie", "for": []},
      {"file": "../scenes/MainMenu.glb", "controller": "civilian", "for": []}]})");
  FigureLibrary lib;
  // Nine look-ups have to leave three error lines, so the library must remember a failure. If it
  // tried again each time, a running game would add lines on every frame.
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(lib.find("hero", "Tarvosh", "Tarvosh"), nullptr);
    EXPECT_EQ(lib.find("genie", "", "Genie"), nullptr);
    EXPECT_EQ(lib.find("civilian", "", "Civilian"), nullptr);
  }
  // One line for each file, however often it is asked for, and one for the entry left out.
  EXPECT_EQ(errors(), 3);
  EXPECT_TRUE(platform::log::contains("assets/figures/hero.glb"));
  EXPECT_TRUE(platform::log::contains("assets/figures/genie.glb: the file is missing"));
  EXPECT_TRUE(platform::log::contains("is not a plain .glb file name"));
  EXPECT_TRUE(platform::log::contains("drawn from its shapes"));
}

TEST_F(FigureLibraryTest, TheCheckNamesEveryClipAFileLacks) {
  ASSERT_TRUE(platform::define_animator_controller("figure_check_test", R"({
      "clips": [{"name": "Idle", "length": 2.0, "loop": true},
                {"name": "Running", "length": 0.7, "loop": true},
                {"name": "Zombie Attack", "length": 2.63}],
      "states": [{"name": "idle", "clip": "Idle"}], "default_state": "idle"})"));
  write("good.glb", with_clips({{"Idle", 2.0f}, {"Running", 0.7f}, {"Zombie Attack", 2.63f}}));
  write("short.glb", with_clips({{"Idle", 2.0f}, {"Running", 0.3f}}));
  write("figures.json", R"({"figures": [
      {"file": "good.glb", "controller": "figure_check_test", "for": []},
      {"file": "short.glb", "controller": "figure_check_test", "for": ["Other"]}]})");
  const std::vector<std::string> problems = platform::check_figures();
  // An ASSERT, because the next lines index the list. The problems follow the controller's order
  // of clips: Running lasts 0.3 s instead of 0.7 s, then Zombie Attack is absent; good.glb adds
  // nothing.
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("short.glb: clip 'Running' lasts"), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("short.glb: it has no clip 'Zombie Attack'"), std::string::npos)
      << problems[1];
  std::filesystem::remove(dir_ / "figures" / "figures.json");
  // The list is read again on each call. With it gone, the two files still in the folder give one
  // problem together, not one each.
  EXPECT_EQ(platform::check_figures().size(), 1u);  // a figure folder without its list
  // Controller definitions outlive a test, so the one made here is dropped before other tests run.
  platform::clear_animator_controllers();
}

// The shipped figures: every file in the list loads and has every clip its controller
// plays, at the controller's length.
TEST(ShippedFigures, EveryFileLoadsWithItsControllersClips) {
  // Each problem becomes a failure of its own without ending the test, so one run shows them all;
  // an empty list passes.
  for (const std::string& p : platform::check_figures()) ADD_FAILURE() << p;
}

}  // namespace
