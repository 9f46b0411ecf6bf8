// Figure poses: every clip name our animation controllers use picks the pose a player would
// expect, part names follow the convention, and the poses move the way their kind says.
#include "platform/animation/figure_pose.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/assets.h"

namespace {

using platform::figure_part;
using platform::figure_pose;
using platform::FigurePart;
using platform::FigurePose;
using platform::pose_for_clip;
using platform::PoseKind;

struct ClipCase {
  const char* clip;
  PoseKind kind;
  int variant;
};

// The clips of the hero, the soldier kinds, the genie's dances, the ally, the civilians and
// the carpet maps' bystanders.
const ClipCase kClips[] = {
    {"idle correct", PoseKind::Stand, 0},
    {"walking", PoseKind::Walk, 0},
    {"attack 3 big", PoseKind::Punch, 0},
    {"jump", PoseKind::Jump, 0},
    {"hit", PoseKind::Hurt, 0},
    {"death", PoseKind::Death, 0},
    {"Idle", PoseKind::Stand, 0},
    {"Running", PoseKind::Run, 0},
    {"Zombie Attack", PoseKind::Punch, 0},
    {"Zombie Punching", PoseKind::Punch, 0},
    {"Hit Reaction", PoseKind::Hurt, 0},
    {"Falling Forward Death", PoseKind::Death, 0},  // a death, not a fall
    {"Falling Back Death", PoseKind::Death, 1},
    {"Stand", PoseKind::Stand, 0},
    {"Walk", PoseKind::Walk, 0},
    {"Walking", PoseKind::Walk, 0},
    {"Attack4", PoseKind::Punch, 0},
    {"twoheadedidle", PoseKind::Stand, 0},
    {"twoheaded walking", PoseKind::Walk, 0},
    {"twoheaded attack punch", PoseKind::Punch, 0},
    {"twoheaded die", PoseKind::Death, 0},
    {"Dying", PoseKind::Death, 0},
    {"Death", PoseKind::Death, 0},
    {"Punching", PoseKind::Punch, 0},
    {"Attack", PoseKind::Punch, 0},
    {"Gangnam Style", PoseKind::Dance, 1},
    {"House Dancing", PoseKind::Dance, 3},
    {"Hip Hop Dance", PoseKind::Dance, 5},
    {"Salsa Dancing", PoseKind::Dance, 2},
    {"Samba Dancing", PoseKind::Dance, 4},
    {"Style Dancing", PoseKind::Dance, 0},
    {"falling", PoseKind::Fall, 0},
    {"fall", PoseKind::Fall, 0},  // a carpet rider while the carpet falls
    {"idle", PoseKind::Stand, 0},
    {"", PoseKind::Stand, 0},
    {"panel show", PoseKind::Stand, 0},
};

TEST(FigurePose, ClipNamesPickTheirPose) {
  for (const ClipCase& c : kClips) {
    const auto choice = pose_for_clip(c.clip);
    EXPECT_EQ(choice.kind, c.kind) << c.clip << " gave " << platform::pose_kind_name(choice.kind);
    EXPECT_EQ(choice.variant, c.variant) << c.clip;
  }
}

// Every clip in assets/animators/ is either in the table above or a menu panel's, so a new
// clip name that would silently stand still gets looked at.
TEST(FigurePose, EveryShippedCharacterClipIsKnown) {
  std::set<std::string> known;
  for (const ClipCase& c : kClips) known.insert(c.clip);
  for (const auto& entry : std::filesystem::directory_iterator(platform::asset_path("animators"))) {
    const std::string file = entry.path().filename().string();
    if (file.find("panel") != std::string::npos) continue;
    std::ifstream in(entry.path());
    const auto doc = nlohmann::json::parse(in, nullptr, false, true);
    ASSERT_FALSE(doc.is_discarded()) << file;
    for (const auto& clip : doc.value("clips", nlohmann::json::array())) {
      const std::string name = clip.value("name", "");
      if (!name.empty()) {
        EXPECT_TRUE(known.count(name)) << file << ": clip '" << name << "'";
      }
    }
  }
}

TEST(FigurePose, PartNames) {
  const std::pair<const char*, std::optional<FigurePart>> cases[] = {
      {"torso", FigurePart::Torso},
      {"head", FigurePart::Head},
      {"head.2", FigurePart::Head},
      {"arm_left", FigurePart::ArmLeft},
      {"arm_right", FigurePart::ArmRight},
      {"leg_left", FigurePart::LegLeft},
      {"leg_right.peg", FigurePart::LegRight},
      {"header", std::nullopt},
      {"body", std::nullopt},
      {"Head", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [name, want] : cases) EXPECT_EQ(figure_part(name), want) << name;
}

float swing(const FigurePose& p, FigurePart part) {
  return -p.part(part).euler.x;  // forward swing of a hanging limb
}

TEST(FigurePose, WalkSwingsLegsAgainstEachOtherAndArmsAgainstLegs) {
  const FigurePose a = figure_pose("walking", 0.25f);
  const FigurePose b = figure_pose("walking", 0.75f);
  EXPECT_GT(swing(a, FigurePart::LegLeft), 10);
  EXPECT_LT(swing(a, FigurePart::LegRight), -10);
  EXPECT_LT(swing(a, FigurePart::ArmLeft), 0);
  EXPECT_NEAR(swing(a, FigurePart::LegLeft), -swing(b, FigurePart::LegLeft), 1e-3);
  // A looping clip's second loop looks like its first.
  const FigurePose c = figure_pose("walking", 2.25f);
  EXPECT_NEAR(swing(a, FigurePart::LegLeft), swing(c, FigurePart::LegLeft), 1e-3);
  // Running swings wider than walking.
  EXPECT_GT(swing(figure_pose("Running", 0.25f), FigurePart::LegLeft),
            swing(a, FigurePart::LegLeft));
}

TEST(FigurePose, PunchStrikesWithTheRightArmAndRecovers) {
  float most = -1e9f;
  for (float t = 0; t <= 1.0f; t += 0.05f)
    most = std::max(most, swing(figure_pose("Zombie Attack", t), FigurePart::ArmRight));
  EXPECT_GT(most, 80);  // the arm comes up level in front
  EXPECT_NEAR(swing(figure_pose("Zombie Attack", 0.0f), FigurePart::ArmRight), 0, 1e-3);
  EXPECT_NEAR(swing(figure_pose("Zombie Attack", 0.999f), FigurePart::ArmRight), 0, 1.0);
}

TEST(FigurePose, DeathFallsAndStaysDown) {
  const FigurePose start = figure_pose("death", 0.0f);
  const FigurePose end = figure_pose("death", 1.0f);
  EXPECT_NEAR(start.root.euler.x, 0, 1e-3);
  EXPECT_NEAR(end.root.euler.x, 90, 1);                 // face down, forward
  const FigurePose later = figure_pose("death", 3.0f);  // a one-shot held at its end
  EXPECT_EQ(later.root.euler, end.root.euler);
  EXPECT_NEAR(figure_pose("Falling Back Death", 1.0f).root.euler.x, -90, 1);
}

TEST(FigurePose, StandIsCloseToRestAndDancesDiffer) {
  const FigurePose idle = figure_pose("idle correct", 0.3f);
  for (const auto& p : idle.parts) {
    EXPECT_LT(std::fabs(p.euler.x), 6);
    EXPECT_LT(std::fabs(p.euler.z), 6);
  }
  // At one moment each dance holds the figure differently from every other.
  std::vector<FigurePose> dances;
  for (int v = 0; v < platform::kDanceCount; ++v) {
    dances.push_back(figure_pose({PoseKind::Dance, v}, 0.3f));
  }
  for (int i = 0; i < platform::kDanceCount; ++i) {
    for (int j = i + 1; j < platform::kDanceCount; ++j) {
      float diff = 0;
      for (int k = 0; k < platform::kFigurePartCount; ++k) {
        const auto d = dances[i].parts[k].euler - dances[j].parts[k].euler;
        diff += std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z);
      }
      const auto r = dances[i].root.euler - dances[j].root.euler;
      diff += std::fabs(r.x) + std::fabs(r.y) + std::fabs(r.z);
      EXPECT_GT(diff, 20) << "dances " << i << " and " << j;
    }
  }
}

TEST(FigurePose, BadTimesGiveTheFirstFrame) {
  const FigurePose first = figure_pose("walking", 0.0f);
  for (float t : {-1.0f, std::nanf(""), std::numeric_limits<float>::infinity()}) {
    EXPECT_EQ(figure_pose("walking", t).part(FigurePart::LegLeft).euler,
              first.part(FigurePart::LegLeft).euler);
  }
}

}  // namespace
