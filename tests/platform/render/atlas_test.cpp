// Shelf packing of the text atlas: places never overlap (gaps included) or leave the page,
// runs of one height share a shelf, what does not fit is refused, and a reset starts over.
#include "platform/render/atlas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::render::AtlasSpot;
using platform::render::ShelfPacker;

struct Placed {
  AtlasSpot at;
  int w, h;
};

bool overlap(const Placed& a, const Placed& b, int gap) {
  return a.at.x < b.at.x + b.w + gap && b.at.x < a.at.x + a.w + gap &&
         a.at.y < b.at.y + b.h + gap && b.at.y < a.at.y + a.h + gap;
}

TEST(ShelfPacker, PlacesUntilFullWithoutOverlapOrLeavingThePage) {
  const struct {
    const char* what;
    std::vector<std::pair<int, int>> sizes;  // repeated until the page refuses one
  } cases[] = {
      {"one size", {{30, 20}}},
      {"heights that differ", {{50, 18}, {20, 40}, {70, 25}, {9, 9}}},
      {"wide and thin", {{250, 3}, {4, 60}}},
  };
  for (const auto& c : cases) {
    ShelfPacker packer(256, 1);
    std::vector<Placed> placed;
    for (int i = 0; i < 10000; ++i) {
      const auto [w, h] = c.sizes[static_cast<std::size_t>(i) % c.sizes.size()];
      const auto spot = packer.place(w, h);
      if (!spot) break;
      placed.push_back({*spot, w, h});
    }
    ASSERT_GT(placed.size(), 3u) << c.what;
    ASSERT_LT(placed.size(), 10000u) << c.what << ": never full";
    for (std::size_t i = 0; i < placed.size(); ++i) {
      const Placed& p = placed[i];
      EXPECT_TRUE(p.at.x >= 0 && p.at.y >= 0 && p.at.x + p.w + 1 <= 256 && p.at.y + p.h + 1 <= 256)
          << c.what << ": place " << i << " leaves the page";
      for (std::size_t j = 0; j < i; ++j) {
        EXPECT_FALSE(overlap(p, placed[j], 1)) << c.what << ": places " << j << " and " << i;
      }
    }
  }
}

TEST(ShelfPacker, RunsOfOneHeightShareAShelfAndTooBigIsRefused) {
  ShelfPacker packer(128, 1);
  const auto a = packer.place(40, 20), b = packer.place(40, 20);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->y, b->y);
  EXPECT_EQ(b->x, 41);
  EXPECT_FALSE(packer.place(128, 5)) << "no room for its gap";
  EXPECT_FALSE(packer.place(5, 200));
  EXPECT_FALSE(packer.place(0, 5));
  // A much shorter run starts a shelf of its own rather than wasting a tall one's height.
  const auto c = packer.place(10, 4);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->y, 21);
  packer.reset();
  const auto d = packer.place(60, 60);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->x, 0);
  EXPECT_EQ(d->y, 0);
}

}  // namespace
