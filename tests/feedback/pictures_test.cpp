// The game's pictures: the items in the order of the item name table (colour by colour), all
// different from each other, with a clear background, and a safe picture for a bad index; and
// the names the engine's picture source answers to.
#include "feedback/pictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using namespace feedback;

constexpr int kSize = 64;
constexpr int kItemIconCount = 25;

struct Average {
  float r = 0, g = 0, b = 0, coverage = 0;  // colour of the opaque part, share of opaque pixels
};

Average average(const Image& img) {
  Average a;
  int n = 0;
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      const std::uint8_t* p = img.pixel(x, y);
      if (p[3] < 200) continue;
      a.r += p[0], a.g += p[1], a.b += p[2];
      ++n;
    }
  }
  if (n > 0) a.r /= n, a.g /= n, a.b /= n;
  a.coverage = static_cast<float>(n) / static_cast<float>(img.width * img.height);
  return a;
}

const std::vector<Image>& all_pictures() {
  static const std::vector<Image> pictures = [] {
    std::vector<Image> v;
    for (int i = 0; i < kItemIconCount; ++i) v.push_back(paint_item_icon(i, kSize));
    v.push_back(paint_empty_slot(kSize));
    return v;
  }();
  return pictures;
}

TEST(ItemIcons, FollowTheNameTableColourByColour) {
  enum { Black, Blue, Green, Pink, Red, Yellow };
  for (int i = 0; i < 24; ++i) {
    const int tint = i < 6 ? i : (i - 6) % 6;
    const Average a = average(all_pictures()[i]);
    SCOPED_TRACE("item picture " + std::to_string(i));
    EXPECT_GT(a.coverage, 0.15f);
    switch (tint) {
      case Black:
        EXPECT_LT(a.r + a.g + a.b, 3 * 90.0f);
        break;
      case Blue:
        EXPECT_GT(a.b, a.r + 30);
        EXPECT_GT(a.b, a.g);
        break;
      case Green:
        EXPECT_GT(a.g, a.r + 30);
        EXPECT_GT(a.g, a.b + 30);
        break;
      case Pink:
        EXPECT_GT(a.r, a.g + 40);
        EXPECT_GT(a.b, a.g);
        break;
      case Red:
        EXPECT_GT(a.r, a.g + 60);
        EXPECT_GT(a.r, a.b + 60);
        break;
      case Yellow:
        EXPECT_GT(a.r, a.b + 60);
        EXPECT_GT(a.g, a.b + 40);
        break;
    }
  }
  const Average lamp = average(all_pictures()[24]);  // golden
  EXPECT_GT(lamp.r, lamp.b + 60);
  EXPECT_GT(lamp.g, lamp.b + 30);
}

TEST(ItemIcons, EveryPictureIsItsOwnWithAClearBackground) {
  const auto& pics = all_pictures();
  for (std::size_t i = 0; i < pics.size(); ++i) {
    ASSERT_EQ(pics[i].width, kSize);
    ASSERT_EQ(pics[i].height, kSize);
    EXPECT_EQ(pics[i].pixel(0, 0)[3], 0) << i;
    EXPECT_EQ(pics[i].pixel(kSize - 1, 0)[3], 0) << i;
    for (std::size_t j = 0; j < i; ++j) {
      long diff = 0;
      for (std::size_t k = 0; k < pics[i].rgba.size(); ++k)
        diff += std::abs(pics[i].rgba[k] - pics[j].rgba[k]);
      EXPECT_GT(diff / static_cast<long>(kSize * kSize), 8)
          << "pictures " << i << " and " << j << " look alike";
    }
  }
}

TEST(ItemIcons, AnIndexOutsideTheTableGivesTheEmptySlot) {
  const Image empty = paint_empty_slot(kSize);
  for (int bad : {-1, 25, 1000}) EXPECT_EQ(paint_item_icon(bad, kSize).rgba, empty.rgba) << bad;
}

// The names a scene's Image widget may give, each painted as its own picture; anything else
// is unknown (the install check reports it) and the window draws the empty slot for it.
TEST(GamePictures, TheSourceKnowsEachNameAndPaintsItsPicture) {
  const platform::render::PictureSource source = game_pictures();
  ASSERT_TRUE(source.knows && source.paint);
  const struct {
    const char* name;
    Image picture;
  } known[] = {
      {"item:0", paint_item_icon(0, kSize)},
      {"item:24", paint_item_icon(24, kSize)},
      {"slot_empty", paint_empty_slot(kSize)},
      {"diamond", paint_ui_picture(UiPicture::Diamond, kSize)},
      {"icon:punch", paint_ui_picture(UiPicture::Punch, kSize)},
      {"icon:jump", paint_ui_picture(UiPicture::Jump, kSize)},
      {"icon:heart", paint_ui_picture(UiPicture::Heart, kSize)},
      {"icon:life", paint_ui_picture(UiPicture::Life, kSize)},
      {"icon:flag", paint_ui_picture(UiPicture::Flag, kSize)},
      {"icon:pause", paint_carpet_sign(CarpetSign::Pause, kSize)},
      {"icon:play", paint_carpet_sign(CarpetSign::Play, kSize)},
      {"icon:speed", paint_carpet_sign(CarpetSign::Speed, kSize)},
  };
  for (const auto& k : known) {
    EXPECT_TRUE(source.knows(k.name)) << k.name;
    EXPECT_EQ(source.paint(k.name, kSize).rgba, k.picture.rgba) << k.name;
  }
  for (const char* unknown : {"item:25", "item:-1", "item:", "item:3x", "Item:3", "lamp", ""})
    EXPECT_FALSE(source.knows(unknown)) << unknown;
  EXPECT_TRUE(source.knows(source.fallback));
  // The window asks the one registered at start-up.
  EXPECT_TRUE(platform::render::picture_source().knows("item:7"));
}

}  // namespace
