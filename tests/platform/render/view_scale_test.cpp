// The 3D view's scale against frame times that follow it: a scene whose cost grows with its
// pixels (the square of the scale), and frames that are simply fast, slow or uneven.
#include "platform/render/view_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

using platform::render::ViewScaler;

constexpr double kPeriod = 1.0 / 60.0;

// Feeds `frames` frames whose time is `took(frame, scale)`; returns the scale after each.
std::vector<float> run(ViewScaler& s, int frames, const std::function<double(int, float)>& took) {
  std::vector<float> scales;
  for (int i = 0; i < frames; ++i) {
    s.frame_took(took(i, s.scale()));
    scales.push_back(s.scale());
  }
  return scales;
}

TEST(ViewScaler, FollowsTheFrameTimes) {
  const struct {
    const char* what;
    std::function<double(int, float)> took;
    float at_end;
  } cases[] = {
      {"an idle machine keeps full resolution", [](int, float) { return 0.008; }, 1.0f},
      {"a hitch now and then is not a trend",
       [](int i, float) { return i % 100 == 50 ? 0.060 : 0.008; }, 1.0f},
      {"frames that stay slow go no lower than half", [](int, float) { return 0.030; }, 0.5f},
      {"a clock that goes wrong is ignored",
       [](int i, float) { return i % 2 ? -1.0 : std::numeric_limits<double>::quiet_NaN(); }, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ViewScaler s(kPeriod);
    const auto scales = run(s, 1200, c.took);
    EXPECT_FLOAT_EQ(scales.back(), c.at_end);
    for (float v : scales) {
      EXPECT_GE(v, ViewScaler::kMinScale);
      EXPECT_LE(v, ViewScaler::kMaxScale);
    }
  }
}

// A frame of 2 ms of game and 28 ms of shading at full size: it settles at the largest step
// that fits the frame, and stays there; when the load goes, it climbs back to full.
TEST(ViewScaler, SettlesWhereThePixelsFitAndComesBackWhenTheLoadGoes) {
  const auto busy = [](int, float scale) { return 0.002 + 0.028 * scale * scale; };
  ViewScaler s(kPeriod);
  const auto scales = run(s, 1200, busy);
  const float settled = scales.back();
  for (std::size_t i = scales.size() - 300; i < scales.size(); ++i) {
    ASSERT_FLOAT_EQ(scales[i], settled) << "the scale still moves at frame " << i;
  }
  EXPECT_LE(busy(0, settled), 0.9 * kPeriod) << "settled at " << settled;
  EXPECT_GT(busy(0, settled + 2 * ViewScaler::kStep), 0.9 * kPeriod)
      << "settled needlessly low at " << settled;

  const auto after = run(s, 1200, [](int, float) { return 0.004; });
  EXPECT_FLOAT_EQ(after.back(), 1.0f);
}

// A browser's loop sees only when its frames come and how long its own thread worked: a
// frame a period late is a busy frame, one on time with little work leaves room.
TEST(ViewScaler, FramesThatComeLateCountAsBusy) {
  const struct {
    const char* what;
    double interval, work;  // of every frame
    float at_end;
  } cases[] = {
      {"frames on time with little work keep full resolution", kPeriod, 0.004, 1.0f},
      {"a little jitter is not lateness", kPeriod * 1.05, 0.004, 1.0f},
      {"every other display frame missed", 2 * kPeriod, 0.004, 0.5f},
      {"on time but the thread itself is busy", kPeriod, 0.016, 0.5f},
      {"a hidden page's gaps are not counted", 0.5, 0.004, 1.0f},
      {"a clock that goes wrong is ignored", -kPeriod, 0.004, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ViewScaler s(kPeriod);
    for (int i = 0; i < 600; ++i) s.frame_came(c.interval, c.work);
    EXPECT_FLOAT_EQ(s.scale(), c.at_end);
  }
  ViewScaler s(kPeriod);
  for (int i = 0; i < 600; ++i) s.frame_came(2 * kPeriod, 0.004);
  for (int i = 0; i < 1200; ++i) s.frame_came(kPeriod, 0.004);
  EXPECT_FLOAT_EQ(s.scale(), 1.0f) << "back to full once the frames come on time";
}

}  // namespace
