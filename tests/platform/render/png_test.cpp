// The PNG writer read back by the test reader (which the screenshot tests rely on too), in
// both packings, and the errors of either side.
#include "platform/render/png.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "platform/core/log.h"

#include "support/png_check.h"

namespace {

using namespace platform::render;

// One picture to encode and decode again; the pixel bytes are made in the test from these numbers.
struct RoundTrip {
  int width, height, channels;
  png::Packing packing;
};

class PngRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(PngRoundTrip, ReadsBackEveryPixel) {
  const auto [w, h, ch, packing] = GetParam();
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * ch);
  // Neighbouring bytes differ, and the i / 7 term keeps the pattern from repeating every 256
  // bytes, so shifted or swapped rows would show. The cast wraps: i = 9 gives 279 + 1 = 280,
  // stored as 24.
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<std::uint8_t>(i * 31 + i / 7);
  const std::vector<std::uint8_t> file = png::encode(w, h, ch, pixels, packing);
  ASSERT_FALSE(file.empty());
  std::string error;
  const auto img = test_support::decode_png(file, &error);
  ASSERT_TRUE(img.has_value()) << error;
  EXPECT_EQ(img->width, w);
  EXPECT_EQ(img->height, h);
  EXPECT_EQ(img->channels, ch);
  EXPECT_EQ(img->pixels, pixels);
}

// From a single pixel up to 129 x 257 x 4 = 132612 bytes, more than the 65535 one stored deflate
// block can hold.
INSTANTIATE_TEST_SUITE_P(Sizes, PngRoundTrip,
                         ::testing::Values(RoundTrip{1, 1, 3, png::Packing::fast},
                                           RoundTrip{3, 5, 4, png::Packing::fast},
                                           RoundTrip{300, 100, 3, png::Packing::fast},
                                           RoundTrip{129, 257, 4, png::Packing::fast},
                                           RoundTrip{1, 1, 4, png::Packing::small},
                                           RoundTrip{129, 257, 4, png::Packing::small}));

// A frame of sky, ground and a flat panel, as screenshots mostly are: the fast packing must
// still pack it, not store it.
TEST(Png, AScreenshotIsCompressed) {
  const int w = 640, h = 360;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * w + x) * 3];
      // Strict bounds: columns 201 to 439 and rows 101 to 199, so the panel crosses the horizon at
      // row 180.
      const bool panel = x > 200 && x < 440 && y > 100 && y < 200;
      // Sky rows are one colour across and change slowly downwards, while the ground varies from
      // pixel to pixel. No channel overflows a byte: red in the sky ends at 90 + 179 / 4 = 134.
      p[0] = panel ? 30 : static_cast<std::uint8_t>(y < h / 2 ? 90 + y / 4 : 60 + (x * y) % 17);
      p[1] = panel ? 30 : static_cast<std::uint8_t>(y < h / 2 ? 140 + y / 5 : 90);
      p[2] = panel ? 40 : static_cast<std::uint8_t>(y < h / 2 ? 220 : 40 + x % 9);
    }
  }
  const std::vector<std::uint8_t> file = png::encode(w, h, 3, pixels);
  ASSERT_TRUE(test_support::decode_png(file).has_value());
  // The bound is a quarter of 691200 bytes, 172800.
  EXPECT_LT(file.size(), pixels.size() / 4);
}

TEST(Png, RefusesSizesThatDoNotAddUp) {
  const std::vector<std::uint8_t> four(4);
  // 2 x 2 x 3 needs 12 bytes, not 4.
  EXPECT_TRUE(png::encode(2, 2, 3, four).empty());
  EXPECT_TRUE(png::encode(0, 1, 4, {}).empty());
  // Here the byte count agrees, so it is the two channels that are refused.
  EXPECT_TRUE(png::encode(1, 1, 2, std::vector<std::uint8_t>(2)).empty());
  platform::log::set_echo(false);
  // Emptied first, so the messages looked for below can only come from this test.
  platform::log::clear();
  EXPECT_FALSE(
      png::write_file(std::filesystem::path(::testing::TempDir()) / "bad.png", 2, 2, 3, four));
  EXPECT_TRUE(platform::log::contains("cannot encode a 2x2 picture"));
  // The picture itself is valid, which leaves the path as the reason to fail.
  EXPECT_FALSE(png::write_file("/nonexistent-folder/x.png", 1, 1, 3, std::vector<std::uint8_t>(3)));
  EXPECT_TRUE(platform::log::contains("cannot write /nonexistent-folder/x.png"));
  platform::log::set_echo(true);
}

struct Damage {
  const char* name;
  void (*apply)(std::vector<std::uint8_t>& file);
  const char* reason;  // in the reader's error
};

// Offset of the first byte after the chunk's type letters. The file must contain them: with no
// match the result is file.size() + 4.
std::size_t idat_data(const std::vector<std::uint8_t>& file) {
  const std::string_view idat = "IDAT";
  return static_cast<std::size_t>(std::search(file.begin(), file.end(), idat.begin(), idat.end()) -
                                  file.begin()) +
         4;
}

class PngDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(PngDamage, TheReaderSaysWhy) {
  std::vector<std::uint8_t> pixels(32 * 32 * 3);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
  std::vector<std::uint8_t> file = png::encode(32, 32, 3, pixels);
  // The undamaged file has to decode, or the failure below would prove nothing about the damage.
  ASSERT_TRUE(test_support::decode_png(file).has_value());
  GetParam().apply(file);
  std::string error;
  EXPECT_FALSE(test_support::decode_png(file, &error).has_value());
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// Counting back 13 bytes lands on the last byte of the CRC. CutShort keeps ten data bytes while
// the chunk's length field still promises them all, and NotAPng overwrites the P in the signature.
INSTANTIATE_TEST_SUITE_P(
    Files, PngDamage,
    ::testing::Values(
        // The file ends with IDAT's CRC and the 12 bytes of IEND.
        Damage{"FlippedChecksum", [](auto& f) { f[f.size() - 13] ^= 0x01; }, "CRC error"},
        Damage{"FlippedPixelBits", [](auto& f) { f[idat_data(f) + 3] ^= 0x40; }, "IDAT"},
        Damage{"CutShort", [](auto& f) { f.resize(idat_data(f) + 10); }, "beyond end of data"},
        Damage{"NotAPng", [](auto& f) { f[1] = 'J'; }, "Not a PNG file"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
