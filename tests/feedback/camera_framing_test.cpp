// The camera's fight framing as the game's rule gives it to the follow camera: the nearest
// standing soldier within reach and near the hero's height is framed with him, none while
// the hero falls (he is shown going down) or on the carpet, whose rug and riders are what
// must stay in sight.
#include "feedback/camera_framing.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/animation/animator.h"
#include "platform/animation/figure_pose.h"
#include "platform/core/scene.h"
#include "support/fixture.h"

namespace {

using platform::Vec3;

class CameraFramingTest : public testing_support::EngineTest {
 protected:
  // The hero at the origin, the scene's look with `look_fields`, and `others` (JSON objects).
  void stage(const std::string& look_fields, const std::string& others) {
    load(R"({"objects": [{"name": "SceneLook", "components": [{"type": "SceneLook")" + look_fields +
         R"(}]},
      {"name": "Tarvosh", "tag": "Player",
       "components": [{"type": "Animator", "controller": "hero"}]})" +
         others + "]}");
  }
  platform::Framing framing() {
    platform::Scene& scene = *engine().scene();
    const auto* look = scene.find("SceneLook")->get_component<platform::SceneLook>();
    return feedback::frame_the_fight(scene, *scene.find("Tarvosh"), *look);
  }
  static std::string soldier(const std::string& name, const std::string& at,
                             const std::string& extra = "") {
    return R"(,{"name": ")" + name + R"(", "tag": "Enemy", "position": )" + at + extra +
           R"(, "components": [{"type": "Animator", "controller": "soldier"}]})";
  }
  void fall(const std::string& name) {
    auto* anim = engine().scene()->find(name)->get_component<platform::Animator>();
    anim->set_bool("die", true);
    frames(30);
    ASSERT_EQ(platform::pose_for_clip(anim->current_clip()).kind, platform::PoseKind::Death)
        << name << " plays " << anim->current_clip();
  }
};

TEST_F(CameraFramingTest, TheNearestStandingSoldierInReachIsFramedWithTheHero) {
  const struct {
    const char* what;
    std::string look, others;
    std::optional<Vec3> partner;
  } cases[] = {
      {"the nearer of two", "", soldier("far", "[0, 0, 5]") + soldier("near", "[2, 0, 1]"),
       Vec3{2, 0, 1}},
      {"beyond the look's range", R"(, "fight_range": 4)", soldier("far", "[0, 0, 5]"),
       std::nullopt},
      {"on a ledge far above", "", soldier("up", "[1, 3.5, 0]"), std::nullopt},
      {"inactive", "", soldier("gone", "[1, 0, 0]", R"(, "active": false)"), std::nullopt},
      {"fights turned off", R"(, "fight_tag": "")", soldier("near", "[1, 0, 0]"), std::nullopt},
      {"the carpet's camera", R"(, "look_ahead": 16)", soldier("near", "[1, 0, 0]"), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    stage(c.look, c.others);
    const platform::Framing f = framing();
    ASSERT_EQ(f.partner.has_value(), c.partner.has_value());
    if (c.partner) {
      EXPECT_NEAR((*f.partner - *c.partner).length(), 0, 1e-5f);
    }
    EXPECT_FALSE(f.down);
  }
}

TEST_F(CameraFramingTest, AFallingSoldierIsNoLongerTheFightAndAFallingHeroIsShownGoingDown) {
  stage("", soldier("near", "[1, 0, 0]") + soldier("next", "[3, 0, 0]"));
  fall("near");
  ASSERT_TRUE(framing().partner.has_value());
  EXPECT_NEAR(framing().partner->x, 3, 1e-5f) << "the falling soldier is still framed";
  fall("Tarvosh");
  EXPECT_TRUE(framing().down);
  EXPECT_FALSE(framing().partner.has_value());
}

TEST_F(CameraFramingTest, TheSightsAreTheHerosLegsAndHeadOrTheCarpetsRugAndRiders) {
  stage("", "");
  EXPECT_FLOAT_EQ(framing().low_sight, 0.45f);
  EXPECT_FLOAT_EQ(framing().high_sight, 1.75f);
  stage(R"(, "look_ahead": 16)", "");
  EXPECT_FLOAT_EQ(framing().low_sight, 0.3f);
  EXPECT_FLOAT_EQ(framing().high_sight, 1.4f);
  // The follow camera asks this rule.
  EXPECT_TRUE(static_cast<bool>(platform::framing_rule()));
}

}  // namespace
