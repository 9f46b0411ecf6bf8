// Choosing the 3D view's scale: down at once, in proportion, when frames keep running over
// the budget; up a step at a time after a good while with room to spare.
#include "platform/render/view_scale.h"

#include <algorithm>
#include <cmath>

namespace platform::render {
namespace {

// Over this share of the period a frame is about to miss the display: the scale goes down.
constexpr double kOverShare = 0.9;
// The share aimed at when going down: shading cost grows with the pixels, as the square of
// the scale, so the new scale is the old one times the square root of aim over time taken.
constexpr double kAimShare = 0.8;
// Under this share for kCalmFrames in a row there is room for a step up. A step up from 0.5
// adds about a fifth of the pixels, so the room asked for is generous: better a scale that
// stays than one that goes up and down.
constexpr double kCalmShare = 0.6;
constexpr int kCalmFrames = 60;
// A single long frame (a scene load, a hitch of the machine) is not a trend.
constexpr int kOverFrames = 3;
// After a change the next few frames show what it did before another is made.
constexpr int kHoldFrames = 10;

float on_step(float scale) {
  const float steps = std::round(scale / ViewScaler::kStep);
  return std::clamp(steps * ViewScaler::kStep, ViewScaler::kMinScale, ViewScaler::kMaxScale);
}

}  // namespace

ViewScaler::ViewScaler(double period) : period_(period > 0 ? period : 1.0 / 60.0) {}

void ViewScaler::frame_took(double busy) {
  if (!(busy >= 0)) return;  // a clock that went backwards, or no number
  smoothed_ = smoothed_ < 0 ? busy : smoothed_ * 0.75 + busy * 0.25;
  if (hold_ > 0) {
    --hold_;
    return;
  }
  // Over only while this frame and the recent ones both are: a long frame's echo in the
  // average is not another long frame.
  if (busy > kOverShare * period_ && smoothed_ > kOverShare * period_) {
    calm_ = 0;
    if (++over_ < kOverFrames || scale_ <= kMinScale) return;
    const double wanted = scale_ * std::sqrt(kAimShare * period_ / smoothed_);
    const float down = std::floor(static_cast<float>(wanted) / kStep + 1e-4f) * kStep;
    scale_ = on_step(std::min(down, scale_ - kStep));
    over_ = 0;
    hold_ = kHoldFrames;
    return;
  }
  over_ = 0;
  if (busy >= kCalmShare * period_ || smoothed_ >= kCalmShare * period_ || scale_ >= kMaxScale) {
    calm_ = 0;
    return;
  }
  if (++calm_ < kCalmFrames) return;
  scale_ = on_step(scale_ + kStep);
  calm_ = 0;
  hold_ = kHoldFrames;
}

void ViewScaler::frame_came(double interval, double work) {
  if (!(interval >= 0 && interval < 0.1) || !(work >= 0)) return;
  frame_took(std::max(work, interval - period_));
}

}  // namespace platform::render
