// Procedural poses of the game's figures: the clip an animation controller plays (its name
// and normalized time) becomes a small set of joint turns, so what the player sees is the
// clip the game logic reads. Pure math over platform/math.h; the window's scene view applies
// the result when it draws, and never moves the objects themselves. How a figure is built
// and which clip names give which pose is written out below the includes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/core/math.h"

// The figure convention (templates and scenes follow it):
//   - A figure is an object with an Animator. Its descendants named after a part are posed
//     by the first Animator above them: "torso", "head", "arm_left", "arm_right",
//     "leg_left", "leg_right". A name may add "." and anything ("head.2", the second head of
//     a two-headed soldier) and is posed like the part before the dot. Any other child (a
//     hat, a sword, an eye, the solid "body" capsule of a soldier) is drawn where it is put;
//     as a child of a part it moves with that part.
//   - A part object sits at its joint and its MeshHint hangs the shape from there: arms at
//     the shoulders and legs at the hips (shapes offset downwards), the head at the neck and
//     the torso at the waist (shapes offset upwards). The figure's own origin is between its
//     feet, on the ground; it faces +z, its right is +x (arm_right, leg_right on the +x side).
//   - Poses turn parts about their joints and move the whole figure about its feet:
//       stand  idle, stand (and any clip no keyword below matches): breathing
//       walk   walk        legs and arms swing, a small bob
//       run    run         wider swings, leaning forward
//       punch  attack, punch, kick, strike, fight: wind up, right arm strikes, recover
//       jump   jump        crouch, arms up, legs tucked (the body's rise is the physics')
//       hurt   hit, hurt, react, damage: knocked back and recovering
//       death  death, die, dying, dead: falls forward ("back" in the name: backward), lies
//       fall   fall        flailing (only when no death keyword is in the name)
//       dance  dance, dancing, gangnam, samba, salsa, house, hip hop, style: one of six
//              dances, picked by the clip's name so each dance clip looks its own
//     Keywords are matched in that order of precedence: death, fall, dance, jump, hurt,
//     punch, run, walk, idle; case does not matter. Looping kinds use the fraction of the
//     normalized time; a death holds its last pose once the clip has played.

namespace platform {

enum class PoseKind : std::uint8_t { Stand, Walk, Run, Punch, Jump, Hurt, Death, Fall, Dance };
inline constexpr int kDanceCount = 6;

struct PoseChoice {
  PoseKind kind = PoseKind::Stand;
  int variant = 0;  // the dance (0..kDanceCount-1); 1 for a death falling backward
};

// The pose a clip name asks for (see the table above).
PoseChoice pose_for_clip(std::string_view clip_name);
const char* pose_kind_name(PoseKind kind);

enum class FigurePart : std::uint8_t { Torso, Head, ArmLeft, ArmRight, LegLeft, LegRight };
inline constexpr int kFigurePartCount = 6;

// The part an object of this name is ("arm_left", "head.2"), or none.
std::optional<FigurePart> figure_part(std::string_view object_name);

// A turn about the joint (Euler degrees, applied z, x, y like the scene files') after a
// move (in the part's parent axes).
struct PartPose {
  Vec3 offset;
  Vec3 euler;

  // translation(offset) * rotation(euler): multiply it after the part's own transform.
  Mat4 matrix() const;
  bool is_rest() const { return offset == Vec3{} && euler == Vec3{}; }
};

struct FigurePose {
  PartPose root;  // the whole figure, about its feet
  std::array<PartPose, kFigurePartCount> parts{};

  const PartPose& part(FigurePart p) const { return parts[static_cast<int>(p)]; }
  PartPose& part(FigurePart p) { return parts[static_cast<int>(p)]; }
};

FigurePose figure_pose(PoseChoice choice, float normalized_time);
inline FigurePose figure_pose(std::string_view clip_name, float normalized_time) {
  return figure_pose(pose_for_clip(clip_name), normalized_time);
}

}  // namespace platform
