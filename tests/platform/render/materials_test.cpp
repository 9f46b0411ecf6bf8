// The baked material pictures: each one repeats without a seam (a wall many tiles long shows
// no line where one copy meets the next), and the stone has its blocks where the first
// shader drew them: joints dark, one shade a block, every other course half a block on.
#include "platform/render/materials.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>

namespace {

using namespace platform::render;

struct Baked {
  std::string name;
  MaterialImage (*bake)();
  int used_channels;  // the rest are constant
};
void PrintTo(const Baked& b, std::ostream* os) {
  *os << b.name;
}

class MaterialTiles : public ::testing::TestWithParam<Baked> {};

// The step from the last column to the first (and the last row to the first) is no larger
// than the largest step between neighbours inside the picture, channel by channel.
TEST_P(MaterialTiles, RepeatWithoutASeam) {
  const MaterialImage image = GetParam().bake();
  ASSERT_GT(image.width, 1);
  ASSERT_GT(image.height, 1);
  ASSERT_EQ(image.pixels.size(),
            static_cast<std::size_t>(image.width) * image.height * image.channels);
  ASSERT_LE(GetParam().used_channels, image.channels);
  for (int c = 0; c < GetParam().used_channels; ++c) {
    int inside = 0, across_x = 0, across_y = 0;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const int here = image.at(x, y, c);
        const int right = image.at((x + 1) % image.width, y, c);
        const int below = image.at(x, (y + 1) % image.height, c);
        const int step_x = std::abs(right - here), step_y = std::abs(below - here);
        if (x + 1 < image.width) inside = std::max(inside, step_x);
        if (y + 1 < image.height) inside = std::max(inside, step_y);
        if (x + 1 == image.width) across_x = std::max(across_x, step_x);
        if (y + 1 == image.height) across_y = std::max(across_y, step_y);
      }
    }
    EXPECT_LE(across_x, inside) << "channel " << c << ": a seam between copies side by side";
    EXPECT_LE(across_y, inside) << "channel " << c << ": a seam between copies one over another";
    EXPECT_GT(inside, 0) << "channel " << c << " is flat";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Baked, MaterialTiles,
    ::testing::Values(Baked{"wall_stone", [] { return bake_stone(kWallStone); }, 3},
                      Baked{"floor_stone", [] { return bake_stone(kFloorStone); }, 3},
                      Baked{"rock", [] { return bake_rock(256); }, 2}),
    [](const ::testing::TestParamInfo<Baked>& p) { return p.param.name; });

TEST(StoneBlocks, JointsBlocksAndRunningBond) {
  for (const StoneLayout& s : {kWallStone, kFloorStone}) {
    const MaterialImage image = bake_stone(s);
    ASSERT_EQ(image.width, s.columns * s.texels_x);
    ASSERT_EQ(image.height, s.rows * s.texels_y);
    const int bx = s.texels_x, by = s.texels_y;
    // The middle of a block is stone, the corner of a block mortar.
    EXPECT_EQ(image.at(bx / 2, by / 2, 0), 255);
    EXPECT_EQ(image.at(0, 0, 0), 0);
    // A joint runs up between blocks on even courses and half a block on on odd ones.
    EXPECT_EQ(image.at(bx, by / 2, 0), 0);
    EXPECT_EQ(image.at(bx / 2, by + by / 2, 0), 0);
    EXPECT_EQ(image.at(bx, by + by / 2, 0), 255);
    // One shade over a block's face; the blocks of a course are not all alike.
    int shades_differ = 0;
    for (int b = 0; b < s.columns; ++b) {
      const int x0 = b * bx + bx / 4, x1 = b * bx + 3 * bx / 4;
      EXPECT_EQ(image.at(x0, by / 4, 1), image.at(x1, 3 * by / 4, 1)) << "block " << b;
      if (image.at(x0, by / 2, 1) != image.at(bx / 2, by / 2, 1)) ++shades_differ;
    }
    EXPECT_GT(shades_differ, s.columns / 2);
  }
}

}  // namespace
