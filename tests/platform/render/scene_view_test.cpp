// The scene view in a real window: a scene's look colours the sky, MeshHints and bare floors
// are drawn while trigger volumes and UI objects are not, and the follow camera keeps the
// hero in sight with a wall behind him. Needs a display (ctest runs it under xvfb-run as
// window.render); without one every test here is skipped.
#include "platform/render/scene_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "feedback/feedback.h"
#include "platform/animation/animator.h"
#include "platform/render/shape_hint.h"
#include "platform/render/window.h"
#include "platform/ui/ui.h"
#include "support/fixture.h"
#include "support/png_check.h"
#include "support/test_window.h"

namespace {

using namespace platform::render;
using test_support::PngImage;

class SceneViewTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    test_support::open_test_window(window_, renderer_);
  }
  void TearDown() override {
    renderer_.reset();
    window_.reset();
    EngineTest::TearDown();
  }

  PngImage draw(const std::string& name) {
    const Size size = window_->drawable_size();
    view_.draw(*renderer_, *engine().scene(), size.width, size.height, 1.0f / 60);
    // In the test's own folder: two runs on one machine must not read each other's frames.
    const auto path = dir() / name;
    EXPECT_TRUE(renderer_->read_pixels_png(path));
    renderer_->end_frame();
    auto img = test_support::read_png(path);
    EXPECT_TRUE(img.has_value());
    return img.value_or(PngImage{});
  }

  // Pixels for which `pick` holds.
  template <class Pick>
  static int count(const PngImage& img, Pick pick) {
    int n = 0;
    for (int y = 0; y < img.height; ++y) {
      for (int x = 0; x < img.width; ++x) {
        const auto c = img.rgb(x, y);
        n += pick(c[0], c[1], c[2]) ? 1 : 0;
      }
    }
    return n;
  }

  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
  SceneView view_;
};

// Flat light (all ambient) so colours come out close to what the scene gives.
constexpr const char* kLook = R"({"name": "SceneLook", "components": [{"type": "SceneLook",
    "clear_color": [1, 0, 0], "fog_color": [1, 0, 0], "fog_start": 100, "fog_end": 300,
    "light_color": [0, 0, 0], "ambient_color": [1, 1, 1],
    "ground_color": [0, 0, 1], "wall_color": [1, 1, 0]}]})";

bool red(int r, int g, int b) {
  return r > 200 && g < 60 && b < 60;
}
bool green(int r, int g, int b) {
  return g > 150 && r < 80 && b < 80;
}
bool blue(int r, int g, int b) {
  return b > 150 && r < 80 && g < 80;
}
bool yellow(int r, int g, int b) {
  return r > 150 && g > 150 && b < 80;
}
bool magenta(int r, int g, int b) {
  return r > 150 && b > 150 && g < 80;
}

TEST_F(SceneViewTest, DrawsHintsAndFloorsUnderTheSceneLookButNotTriggersOrUi) {
  load(std::string(R"({"objects": [)") + kLook + R"(,
    {"name": "Main Camera", "position": [0, 1.5, -6], "rotation": [8, 0, 0]},
    {"name": "box", "position": [0, 1, 0],
     "components": [{"type": "MeshHint", "mesh": "box", "color": [0, 1, 0]}]},
    {"name": "floor", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": [40, 1, 40], "walkable": true}]},
    {"name": "trigger", "position": [-1.5, 1, 0],
     "components": [{"type": "BoxCollider", "size": [1, 1, 1], "is_trigger": true}]},
    {"name": "menu", "components": [{"type": "RectTransform", "width": 1280, "height": 720},
                                    {"type": "MeshHint", "mesh": "box", "color": [1, 0, 1]}]}]})");
  const PngImage img = draw("scene_view_look.png");
  const int all = img.width * img.height;
  EXPECT_GT(count(img, red), all / 10) << "the sky";
  EXPECT_GT(count(img, green), 2000) << "the box";
  EXPECT_GT(count(img, blue), all / 10) << "the floor, from its collider";
  EXPECT_EQ(count(img, yellow), 0) << "a trigger volume was drawn";
  EXPECT_EQ(count(img, magenta), 0) << "a UI object was drawn in 3D";
  EXPECT_TRUE(green(img.rgb(img.width / 2, img.height / 2)[0],
                    img.rgb(img.width / 2, img.height / 2)[1],
                    img.rgb(img.width / 2, img.height / 2)[2]));
}

TEST_F(SceneViewTest, FollowCameraKeepsTheHeroInSightWithAWallBehindHim) {
  // The wall stands 3 m behind the hero; the camera's place, 7 m back, is inside or beyond it.
  load(std::string(R"({"objects": [)") + kLook + R"(,
    {"name": "floor", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": [40, 1, 40], "walkable": true}]},
    {"name": "wall", "position": [0, 4, -3],
     "components": [{"type": "BoxCollider", "size": [30, 8, 1]}]},
    {"name": "Tarvosh", "tag": "Player",
     "components": [{"type": "MeshHint", "mesh": "box", "color": [0, 1, 0],
                     "size": [0.6, 1.8, 0.6], "offset": [0, 0.9, 0]}]}]})");
  const PngImage img = draw("scene_view_follow.png");
  EXPECT_GT(count(img, green), 5000) << "the hero is hidden";
  const platform::Vec3 eye = view_.eye();
  EXPECT_GT(eye.z, -3) << "the camera went behind the wall";
  EXPECT_LT(eye.z, 0) << "the camera is not behind the hero";
}

TEST_F(SceneViewTest, AFigureBetweenTheCameraAndTheHeroFadesOutOfTheWay) {
  // A broad ally stands right behind the hero, where the camera looks past him (a foe
  // there is framed beside him instead, see the fight test below).
  load(std::string(R"({"objects": [)") + kLook + R"(,
    {"name": "floor", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": [40, 1, 40], "walkable": true}]},
    {"name": "Tarvosh", "tag": "Player",
     "components": [{"type": "MeshHint", "mesh": "box", "color": [0, 1, 0],
                     "size": [0.6, 1.8, 0.6], "offset": [0, 0.9, 0]}]},
    {"name": "Genie", "tag": "Ally", "position": [0, 0, -2.5],
     "components": [{"type": "Animator", "controller": "soldier"},
                    {"type": "MeshHint", "mesh": "box", "color": [1, 0, 1],
                     "size": [1.6, 2.4, 1.2], "offset": [0, 1.2, 0]}]}]})");
  const int hidden = count(draw("scene_view_fade_0.png"), green);
  for (int i = 0; i < 40; ++i) {
    view_.draw(*renderer_, *engine().scene(), 1280, 720, 1.0f / 60);
    renderer_->end_frame();
  }
  const int shown = count(draw("scene_view_fade_1.png"), green);
  EXPECT_LT(hidden, 2000) << "the soldier hides the hero at first";
  EXPECT_GT(shown, 5000) << "the hero shows through the faded soldier";
}

// Scenery the camera does not step round (a rock with no collider, a pillar's drawn shape
// wider than its box) fades to a ghost while it stands between the camera and the hero; a
// shape the eye ends up inside is left out rather than drawn from within.
TEST_F(SceneViewTest, SceneryInTheWayFadesAndAShapeAroundTheEyeIsLeftOut) {
  struct Case {
    const char* what;
    const char* rock;  // position and size of the shape
    int hero_at_least;
  };
  const Case cases[] = {
      {"a rock between", R"("position": [0, 1, -2.2], "size": [2.4, 2.4, 0.6])", 5000},
      {"a rock round the eye", R"("position": [0, 3, -7], "size": [6, 6, 6])", 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load(std::string(R"({"objects": [)") + kLook + R"(,
      {"name": "floor", "position": [0, -0.5, 0],
       "components": [{"type": "BoxCollider", "size": [40, 1, 40], "walkable": true}]},
      {"name": "Tarvosh", "tag": "Player",
       "components": [{"type": "MeshHint", "mesh": "box", "color": [0, 1, 0],
                       "size": [0.6, 1.8, 0.6], "offset": [0, 0.9, 0]}]},
      {"name": "rock", "components": [{"type": "MeshHint", "mesh": "box", "color": [1, 0, 1], )" +
         c.rock + R"(}]}]})");
    view_.snap_camera();
    for (int i = 0; i < 40; ++i) {
      view_.draw(*renderer_, *engine().scene(), 1280, 720, 1.0f / 60);
      renderer_->end_frame();
    }
    const PngImage img = draw("scene_view_scenery.png");
    // Solid or through a ghost: the green of the hero, mixed with at most a little magenta.
    const int hero =
        count(img, [](int r, int g, int b) { return g > 100 && g > r + 30 && g > b + 30; });
    EXPECT_GT(hero, c.hero_at_least);
    EXPECT_LT(count(img, magenta), img.width * img.height / 2) << "the eye is inside the rock";
  }
}

// A fight as the camera frames it: once it has settled, the hero takes less than a quarter
// of the screen and the soldier in contact shows at least half as much of himself as he
// would with the hero not drawn at all, wherever he stands: in front, straight behind the
// hero's back, or with a wall close behind the hero.
TEST_F(SceneViewTest, AFightFramesTheHeroSmallAndTheSoldierInContactInSight) {
  struct Case {
    const char* what;
    const char* soldier_at;  // [x, y, z]; the hero stands at the origin facing +z
    const char* hero_turn;   // degrees about y
    const char* wall;        // "" or an extra object
  };
  const Case cases[] = {
      {"in front", "[0.3, 0, 1.1]", "0", ""},
      {"straight behind him", "[0, 0, -1.1]", "0", ""},
      {"beside him", "[1.1, 0, 0]", "90", ""},
      {"a wall at his back", "[0, 0, 1.1]", "0",
       R"(,{"name": "wall", "position": [0, 3, -1.6],
           "components": [{"type": "BoxCollider", "size": [30, 6, 1]}]})"},
      {"a ledge at his back", "[0, 0, 1.1]", "0",
       R"(,{"name": "ledge", "position": [0, 1, -4],
           "components": [{"type": "BoxCollider", "size": [30, 2, 4], "walkable": true}]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load(std::string(R"({"objects": [)") + kLook + R"(,
      {"name": "floor", "position": [0, -0.5, 0],
       "components": [{"type": "BoxCollider", "size": [40, 1, 40], "walkable": true}]},
      {"name": "Tarvosh", "tag": "Player", "rotation": [0, )" +
         c.hero_turn + R"(, 0],
       "components": [{"type": "MeshHint", "mesh": "box", "color": [0, 1, 0],
                       "size": [0.7, 1.8, 0.5], "offset": [0, 0.9, 0]}]},
      {"name": "Pirate1", "tag": "Enemy", "position": )" +
         c.soldier_at + R"(,
       "rotation": [0, 180, 0],
       "components": [{"type": "Animator", "controller": "soldier"},
                      {"type": "MeshHint", "mesh": "box", "color": [1, 0, 1],
                       "size": [0.7, 1.8, 0.5], "offset": [0, 0.9, 0]}]})" +
         c.wall + "]}");
    view_.snap_camera();
    for (int i = 0; i < 120; ++i) {
      view_.draw(*renderer_, *engine().scene(), 1280, 720, 1.0f / 60);
      renderer_->end_frame();
    }
    const PngImage fight = draw("scene_view_fight.png");
    auto* hero_look = engine().scene()->find("Tarvosh")->get_component<platform::MeshHint>();
    hero_look->enabled = false;
    const PngImage alone = draw("scene_view_fight_alone.png");
    const int all = fight.width * fight.height;
    const int hero = count(fight, green);
    const int soldier = count(fight, magenta), soldier_alone = count(alone, magenta);
    EXPECT_GT(hero, 0) << "the hero is not in the picture";
    EXPECT_LT(hero, all / 4) << "the hero fills the screen";
    EXPECT_GT(soldier_alone, all / 200) << "the soldier is out of the picture";
    EXPECT_GE(soldier * 2, soldier_alone) << "the hero hides the soldier";
    EXPECT_GT(view_.partner_weight(), 0.99f);
    const platform::Vec3 eye = view_.eye();
    EXPECT_GT(std::sqrt(eye.x * eye.x + eye.z * eye.z + (eye.y - 1.2f) * (eye.y - 1.2f)), 3.0f)
        << "the camera presses into the hero";
    RecordProperty(std::string("hero_share_") + c.what, std::to_string(100.0 * hero / all));
    std::printf("[ fight: %s ] hero %.1f%% of the screen, soldier shows %.0f%% of himself\n",
                c.what, 100.0 * hero / all, 100.0 * soldier / std::max(soldier_alone, 1));
  }
}

// The carpet's riders are part of what the camera follows: however they sit in its line of
// sight, they never fade to ghosts.
TEST_F(SceneViewTest, TheCarpetsRidersNeverFade) {
  load(std::string(R"({"objects": [
    {"name": "SceneLook", "components": [{"type": "SceneLook",
      "clear_color": [1, 0, 0], "fog_color": [1, 0, 0], "fog_start": 100, "fog_end": 300,
      "light_color": [0, 0, 0], "ambient_color": [1, 1, 1], "follow": "Player",
      "camera_distance": 10, "camera_height": 5.5, "look_height": 0.6, "look_ahead": 16}]},
    {"name": "Player", "tag": "Player", "position": [0, 6, 0],
     "components": [{"type": "MeshHint", "mesh": "box", "color": [0, 0, 1], "size": [2.2, 0.1, 3.4]}],
     "children": [{"name": "Player_on_Carpet", "position": [0, 0, -0.85],
                   "components": [{"type": "Animator", "controller": "carpet_rider"},
                                  {"type": "MeshHint", "mesh": "box", "color": [0, 1, 0],
                                   "size": [1.6, 2.0, 1.2], "offset": [0, 1.0, 0]}]}]}]})"));
  for (int i = 0; i < 40; ++i) {
    view_.draw(*renderer_, *engine().scene(), 1280, 720, 1.0f / 60);
    renderer_->end_frame();
  }
  const PngImage img = draw("scene_view_riders.png");
  // Solid green: a faded rider would blend with the red sky or the blue rug.
  EXPECT_GT(count(img, [](int r, int g, int b) { return g > 150 && r < 30 && b < 30; }), 10000);
}

// A soldier killed face to face with the hero falls away from him, never through him
// towards the camera: his body lies beyond the hero's feet on screen.
TEST_F(SceneViewTest, AFallingSoldierFallsAwayFromTheHero) {
  load(std::string(R"({"objects": [)") + kLook + R"(,
    {"name": "floor", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": [40, 1, 40], "walkable": true}]},
    {"name": "Tarvosh", "tag": "Player",
     "components": [{"type": "MeshHint", "mesh": "box", "color": [0, 1, 0],
                     "size": [0.5, 1.8, 0.4], "offset": [0, 0.9, 0]}]},
    {"name": "Pirate1", "tag": "Enemy", "position": [0.9, 0, 0.9], "rotation": [0, 225, 0],
     "components": [{"type": "Animator", "controller": "soldier"}],
     "children": [{"name": "torso", "position": [0, 0.9, 0],
                   "components": [{"type": "MeshHint", "mesh": "box", "color": [1, 0, 1],
                                   "size": [0.5, 1.8, 0.4]}]}]}]})");
  engine().scene()->find("Pirate1")->get_component<platform::Animator>()->set_bool("die", true);
  for (int i = 0; i < 240; ++i) {
    engine().frame(1.0 / 60);
    view_.draw(*renderer_, *engine().scene(), 1280, 720, 1.0f / 60);
    renderer_->end_frame();
  }
  const PngImage img = draw("scene_view_fallen.png");
  int hero_feet = -1, body_nearest = -1;
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      const auto c = img.rgb(x, y);
      if (green(c[0], c[1], c[2])) hero_feet = y;
      if (magenta(c[0], c[1], c[2])) body_nearest = y;
    }
  }
  ASSERT_GE(hero_feet, 0) << "the hero is not drawn";
  ASSERT_GE(body_nearest, 0) << "the fallen soldier is not drawn";
  EXPECT_LT(body_nearest, hero_feet) << "the body lies between the hero and the camera";
}

}  // namespace

namespace {

// A strike handed in for a frame (the guide keeps a soldier's blow in step with the health
// ticks) is what the view draws: at the clip's impact point his striking arm reaches out
// towards the hero, at the start of the clip it is back at his side, whatever the animator
// itself plays.
TEST_F(SceneViewTest, AStrikeHandedInIsDrawnAtItsPointInTheClip) {
  load(std::string(R"({"objects": [)") + kLook + R"(,
    {"name": "Main Camera", "position": [-6, 1.2, 0], "rotation": [0, 90, 0]},
    {"name": "Pirate1", "tag": "Enemy",
     "components": [{"type": "Animator", "controller": "soldier"}],
     "children": [{"name": "arm_right", "position": [0, 1.4, 0],
                   "components": [{"type": "MeshHint", "mesh": "box", "color": [1, 0, 1],
                                   "size": [0.15, 0.7, 0.15], "offset": [0, -0.35, 0]}]}]}]})");
  auto* soldier = engine().scene()->find("Pirate1");
  auto reach = [&](float normalized) {
    view_.set_poses({{soldier->handle(), "Zombie Attack", normalized}});
    const PngImage img = draw("scene_view_strike.png");
    // Where the arm is across the picture (the camera at -x sees the soldier's forward, +z,
    // across it): the mean column of its pixels.
    long sum = 0, n = 0;
    for (int y = 0; y < img.height; ++y) {
      for (int x = 0; x < img.width; ++x) {
        const auto c = img.rgb(x, y);
        if (magenta(c[0], c[1], c[2])) {
          sum += x;
          ++n;
        }
      }
    }
    return n > 0 ? static_cast<int>(sum / n) : -1;
  };
  const int rest = reach(0.0f), blow = reach(0.42f);
  ASSERT_GE(rest, 0) << "the arm is not drawn";
  EXPECT_GT(std::abs(blow - rest), 40) << "the arm is where it was: the strike was not drawn";
}

// A landed punch puts the soldier into its hurt clip; the feedback layer answers with sparks
// at the soldier's chest. The same frames with no punch landed show none. The follow camera
// looks past the hero (drawn as nothing here) at the soldier ahead of him.
TEST_F(SceneViewTest, ALandedPunchThrowsSparksWhereTheSoldierWasHit) {
  struct Case {
    const char* name;
    bool punched;
  };
  for (const Case c : {Case{"punched", true}, Case{"not punched", false}}) {
    SCOPED_TRACE(c.name);
    load(std::string(R"({"objects": [)") + kLook + R"(,
      {"name": "Tarvosh", "tag": "Player", "position": [0, 0, -4],
       "components": [{"type": "PlayerBehaviour"}]},
      {"name": "Pirate1", "tag": "Enemy",
       "components": [{"type": "Animator", "controller": "soldier"}]}]})");
    frames(1);
    auto* anim = engine().scene()->find("Pirate1")->get_component<platform::Animator>();
    ASSERT_NE(anim, nullptr);
    app::Feedback feedback;
    const Size size = window_->drawable_size();
    // One frame of the game: the scene, then the feedback over it, read back.
    auto frame = [&](const std::string& name) {
      view_.draw(*renderer_, *engine().scene(), size.width, size.height, 1.0f / 60);
      const platform::UiScreen screen = platform::ui_screen(
          size.width, size.height, renderer_->canvas_inset_top(), renderer_->canvas_inset_bottom());
      feedback.draw(*renderer_, *engine().scene(), screen, 1.0f / 60);
      platform::Vec2 hit{-1, -1};
      EXPECT_TRUE(renderer_->project({0, 1.3f, 0}, hit));
      const auto path = dir() / name;
      EXPECT_TRUE(renderer_->read_pixels_png(path));
      renderer_->end_frame();
      return std::pair{test_support::read_png(path).value_or(PngImage{}), hit};
    };
    frame("sparks_before.png");  // the soldier at rest, as the feedback first sees him
    if (c.punched) anim->set_bool("hurm", true);
    frames(1);
    ASSERT_EQ(anim->current_clip() == "Hit Reaction", c.punched);
    // Spark colours (pale yellow to orange) against the red sky, near where he was hit.
    int sparks = 0;
    for (int i = 0; i < 3; ++i) {
      const auto [img, hit] = frame("sparks_" + std::to_string(i) + ".png");
      ASSERT_GT(img.width, 0);
      const Rect at = renderer_->canvas().to_pixels({hit.x, hit.y, 0, 0});
      const int cx = static_cast<int>(at.x), cy = static_cast<int>(at.y);
      for (int y = std::max(0, cy - 80); y < std::min(img.height, cy + 80); ++y) {
        for (int x = std::max(0, cx - 80); x < std::min(img.width, cx + 80); ++x) {
          const auto p = img.rgb(x, y);
          sparks += p[0] > 200 && p[1] > 100 ? 1 : 0;
        }
      }
    }
    if (c.punched) {
      EXPECT_GT(sparks, 60) << "no sparks where the punch landed";
    } else {
      EXPECT_EQ(sparks, 0) << "sparks with no punch landed";
    }
  }
}

}  // namespace
