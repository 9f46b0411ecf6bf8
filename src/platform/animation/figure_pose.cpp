// The clip-name keywords and the pose of each kind over its normalized time.
// Signs, in the figure's axes (y up, +z forward, +x right): a positive turn about x tips
// +y toward +z, so a hanging limb swings forward with a negative x turn and an upright
// body or head leans forward with a positive one; a positive turn about z takes a hanging
// limb toward +x, so the left arm (on -x) rises outward with a negative z turn.
#include "platform/animation/figure_pose.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace platform {
namespace {

constexpr float kTau = 2.0f * kPi;

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool has(const std::string& s, std::string_view word) {
  return s.find(word) != std::string::npos;
}

// FNV-1a: the same dance for the same unknown name on every machine and run.
std::uint32_t name_hash(std::string_view s) {
  std::uint32_t h = 2166136261u;
  for (char c : s) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return h;
}

float ease(float t) {  // smoothstep on 0..1
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}
// 0 outside [a, b], rising to 1 and back to 0 inside, smoothly.
float bump(float t, float a, float b) {
  if (t <= a || t >= b) return 0;
  return std::sin(kPi * (t - a) / (b - a));
}
// Goes 0 -> 1 over [a, b].
float ramp(float t, float a, float b) {
  return ease((t - a) / (b - a));
}
float wave(float t, float cycles = 1, float phase = 0) {
  return std::sin(kTau * (t * cycles + phase));
}

// Limbs: forward swing and outward raise, in degrees.
void swing(PartPose& p, float forward) {
  p.euler.x -= forward;
}
void raise_left(PartPose& p, float outward) {
  p.euler.z -= outward;
}
void raise_right(PartPose& p, float outward) {
  p.euler.z += outward;
}
// Upright things (root, body, head): forward lean, turn to the right, roll to the right.
void lean(PartPose& p, float forward) {
  p.euler.x += forward;
}
void turn(PartPose& p, float right) {
  p.euler.y += right;
}
void roll(PartPose& p, float right) {
  p.euler.z -= right;
}

struct Parts {
  FigurePose pose;
  PartPose& root = pose.root;
  PartPose& body = pose.part(FigurePart::Torso);
  PartPose& head = pose.part(FigurePart::Head);
  PartPose& arm_l = pose.part(FigurePart::ArmLeft);
  PartPose& arm_r = pose.part(FigurePart::ArmRight);
  PartPose& leg_l = pose.part(FigurePart::LegLeft);
  PartPose& leg_r = pose.part(FigurePart::LegRight);
  Parts() = default;
  Parts(const Parts&) = delete;
  Parts& operator=(const Parts&) = delete;
};

void stand(Parts& f, float t) {
  const float b = wave(t);
  f.body.offset.y = 0.012f * b;
  f.head.offset.y = 0.012f * b;
  lean(f.head, 2 * wave(t, 1, 0.25f));
  swing(f.arm_l, 2 * b);
  swing(f.arm_r, 2 * b);
  raise_left(f.arm_l, 4);
  raise_right(f.arm_r, 4);
}

void walk(Parts& f, float t, float legs, float arms, float bob, float forward_lean) {
  const float s = wave(t);
  swing(f.leg_l, legs * s);
  swing(f.leg_r, -legs * s);
  swing(f.arm_l, -arms * s + forward_lean);
  swing(f.arm_r, arms * s + forward_lean);
  f.root.offset.y = bob * std::fabs(s);
  lean(f.root, forward_lean * 0.5f);
  turn(f.body, 4 * s);
}

void punch(Parts& f, float t) {
  const float wind = ramp(t, 0.0f, 0.25f) * (1 - ramp(t, 0.25f, 0.42f));
  const float strike = ramp(t, 0.25f, 0.42f) * (1 - ramp(t, 0.6f, 1.0f));
  const float guard = ramp(t, 0.0f, 0.15f) * (1 - ramp(t, 0.8f, 1.0f));
  swing(f.arm_r, -35 * wind + 92 * strike);
  raise_right(f.arm_r, -6 * strike);
  swing(f.arm_l, 55 * guard);
  raise_left(f.arm_l, -10 * guard);
  turn(f.root, -14 * wind + 18 * strike);
  lean(f.body, 8 * strike);
  lean(f.head, 4 * strike);
  swing(f.leg_l, 16 * guard);
  swing(f.leg_r, -14 * guard);
  f.root.offset.z = 0.08f * strike;
}

void jump(Parts& f, float t) {
  const float crouch = bump(t, 0.0f, 0.22f) + bump(t, 0.82f, 1.0f);
  const float air = ramp(t, 0.12f, 0.3f) * (1 - ramp(t, 0.75f, 0.92f));
  f.root.offset.y = -0.08f * crouch;
  lean(f.root, 6 * crouch);
  swing(f.arm_l, 150 * air - 20 * crouch);
  swing(f.arm_r, 150 * air - 20 * crouch);
  raise_left(f.arm_l, 12 * air);
  raise_right(f.arm_r, 12 * air);
  swing(f.leg_l, 38 * air + 12 * crouch);
  swing(f.leg_r, -12 * air + 12 * crouch);
  lean(f.head, -10 * air);
}

void hurt(Parts& f, float t) {
  // Knocked back fast, held a moment, then back on balance.
  const float hit = std::sin(kPi * 0.5f * std::min(t / 0.2f, 1.0f)) * (1 - ramp(t, 0.45f, 1.0f));
  lean(f.root, -14 * hit);
  f.root.offset.z = -0.12f * hit;
  lean(f.head, -22 * hit);
  roll(f.head, 8 * hit);
  swing(f.arm_l, 28 * hit);
  swing(f.arm_r, 18 * hit);
  raise_left(f.arm_l, 38 * hit);
  raise_right(f.arm_r, 30 * hit);
  swing(f.leg_l, -10 * hit);
  swing(f.leg_r, 12 * hit);
}

void death(Parts& f, float t, bool backward) {
  const float buckle = ramp(t, 0.0f, 0.2f);
  float p = std::clamp((t - 0.12f) / 0.5f, 0.0f, 1.0f);
  p = p * p;                                  // falling speeds up
  const float settle = bump(t, 0.62f, 0.8f);  // a small bounce on the ground
  const float dir = backward ? -1.0f : 1.0f;
  lean(f.root, dir * (90 * p - 5 * settle));
  f.root.offset.y = 0.14f * p;
  lean(f.body, dir * 10 * buckle * (1 - p));
  swing(f.arm_l, dir * (40 * p) + 20 * buckle);
  swing(f.arm_r, dir * (25 * p) + 20 * buckle);
  raise_left(f.arm_l, 65 * p);
  raise_right(f.arm_r, 55 * p);
  raise_left(f.leg_l, 12 * p);
  raise_right(f.leg_r, 8 * p);
  swing(f.leg_l, 10 * buckle * (1 - p));
  turn(f.head, 35 * p);
}

void fall(Parts& f, float t) {
  const float s = wave(t, 2);
  lean(f.root, 14);
  swing(f.arm_l, 150 + 25 * s);
  swing(f.arm_r, 150 - 25 * s);
  raise_left(f.arm_l, 22 + 10 * s);
  raise_right(f.arm_r, 22 - 10 * s);
  swing(f.leg_l, 25 * s);
  swing(f.leg_r, -25 * s);
  lean(f.head, -15);
}

void dance(Parts& f, float t, int variant) {
  const float s = wave(t, 2);
  const float bounce = std::fabs(wave(t, 2));
  switch (variant) {
    case 0:  // arms high, waving in turn, hips swaying
      raise_left(f.arm_l, 145 + 25 * s);
      raise_right(f.arm_r, 145 - 25 * s);
      roll(f.root, 8 * s);
      f.root.offset.y = 0.05f * bounce;
      roll(f.head, -6 * s);
      break;
    case 1:  // galloping in place, wrists crossed in front
      f.root.offset.y = 0.09f * bounce;
      swing(f.leg_l, 28 * std::max(0.0f, s));
      swing(f.leg_r, 28 * std::max(0.0f, -s));
      swing(f.arm_l, 72 + 8 * s);
      swing(f.arm_r, 72 + 8 * s);
      raise_left(f.arm_l, -22);
      raise_right(f.arm_r, -22);
      lean(f.head, 6 * s);
      break;
    case 2:  // spinning with arms out
      turn(f.root, 360 * t);
      raise_left(f.arm_l, 85 + 10 * s);
      raise_right(f.arm_r, 85 - 10 * s);
      f.root.offset.y = 0.04f * bounce;
      lean(f.head, -8);
      break;
    case 3:  // stepping side to side, pumping the arms
      f.root.offset.x = 0.22f * wave(t);
      raise_left(f.leg_l, 14 * std::max(0.0f, -wave(t)));
      raise_right(f.leg_r, 14 * std::max(0.0f, wave(t)));
      swing(f.arm_l, 60 + 45 * s);
      swing(f.arm_r, 60 - 45 * s);
      turn(f.head, 20 * wave(t));
      break;
    case 4:  // hips rolling, arms forward and swaying
      roll(f.root, 10 * s);
      turn(f.root, 15 * wave(t));
      swing(f.arm_l, 50 + 15 * s);
      swing(f.arm_r, 50 - 15 * s);
      raise_left(f.arm_l, 20 + 20 * s);
      raise_right(f.arm_r, 20 - 20 * s);
      swing(f.leg_l, 18 * s);
      swing(f.leg_r, -18 * s);
      f.root.offset.y = 0.03f * bounce;
      break;
    default: {  // robot: held angles that snap eight times a cycle
      const int step = static_cast<int>(std::floor(t * 8)) % 8;
      static constexpr float kArmL[8] = {90, 0, 90, 170, 90, 0, 45, 0};
      static constexpr float kArmR[8] = {0, 90, 170, 90, 0, 90, 0, 45};
      static constexpr float kTurn[8] = {0, 30, 0, -30, 0, 30, 0, -30};
      swing(f.arm_l, kArmL[step]);
      swing(f.arm_r, kArmR[step]);
      turn(f.head, kTurn[step]);
      turn(f.body, -kTurn[step] * 0.5f);
      f.root.offset.y = step % 2 == 0 ? 0.04f : 0.0f;
      break;
    }
  }
}

}  // namespace

PoseChoice pose_for_clip(std::string_view clip_name) {
  const std::string s = lower(clip_name);
  if (has(s, "death") || has(s, "die") || has(s, "dying") || has(s, "dead")) {
    return {PoseKind::Death, has(s, "back") ? 1 : 0};
  }
  if (has(s, "fall")) return {PoseKind::Fall, 0};
  // Named dances get their own moves; other dance names are spread over the six.
  struct Named {
    std::string_view word;
    int variant;
  };
  static constexpr Named kDances[] = {{"gangnam", 1}, {"house", 3}, {"hip hop", 5}, {"hiphop", 5},
                                      {"salsa", 2},   {"samba", 4}, {"style", 0}};
  for (const Named& d : kDances) {
    if (has(s, d.word)) return {PoseKind::Dance, d.variant};
  }
  if (has(s, "danc")) {
    return {PoseKind::Dance, static_cast<int>(name_hash(s) % static_cast<unsigned>(kDanceCount))};
  }
  if (has(s, "jump")) return {PoseKind::Jump, 0};
  if (has(s, "hit") || has(s, "hurt") || has(s, "react") || has(s, "damage")) {
    return {PoseKind::Hurt, 0};
  }
  if (has(s, "attack") || has(s, "punch") || has(s, "kick") || has(s, "strike") ||
      has(s, "fight")) {
    return {PoseKind::Punch, 0};
  }
  if (has(s, "run")) return {PoseKind::Run, 0};
  if (has(s, "walk")) return {PoseKind::Walk, 0};
  return {PoseKind::Stand, 0};
}

const char* pose_kind_name(PoseKind kind) {
  switch (kind) {
    case PoseKind::Stand:
      return "stand";
    case PoseKind::Walk:
      return "walk";
    case PoseKind::Run:
      return "run";
    case PoseKind::Punch:
      return "punch";
    case PoseKind::Jump:
      return "jump";
    case PoseKind::Hurt:
      return "hurt";
    case PoseKind::Death:
      return "death";
    case PoseKind::Fall:
      return "fall";
    case PoseKind::Dance:
      return "dance";
  }
  return "stand";
}

std::optional<FigurePart> figure_part(std::string_view name) {
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  static constexpr std::string_view kNames[kFigurePartCount] = {
      "torso", "head", "arm_left", "arm_right", "leg_left", "leg_right"};
  for (int i = 0; i < kFigurePartCount; ++i) {
    if (base == kNames[i]) return static_cast<FigurePart>(i);
  }
  return std::nullopt;
}

Mat4 PartPose::matrix() const {
  return Mat4::translation(offset) * Mat4::rotation(Quat::from_euler_degrees(euler));
}

FigurePose figure_pose(PoseChoice choice, float normalized_time) {
  if (!std::isfinite(normalized_time) || normalized_time < 0) normalized_time = 0;
  const float cycle = normalized_time - std::floor(normalized_time);
  Parts f;
  switch (choice.kind) {
    case PoseKind::Stand:
      stand(f, cycle);
      break;
    case PoseKind::Walk:
      walk(f, cycle, 28, 22, 0.035f, 0);
      break;
    case PoseKind::Run:
      walk(f, cycle, 46, 40, 0.08f, 14);
      break;
    case PoseKind::Punch:
      punch(f, cycle);
      break;
    case PoseKind::Jump:
      jump(f, cycle);
      break;
    case PoseKind::Hurt:
      hurt(f, cycle);
      break;
    case PoseKind::Death:
      death(f, std::min(normalized_time, 1.0f), choice.variant == 1);
      break;
    case PoseKind::Fall:
      fall(f, cycle);
      break;
    case PoseKind::Dance:
      dance(f, cycle, std::clamp(choice.variant, 0, kDanceCount - 1));
      break;
  }
  return f.pose;
}

}  // namespace platform
