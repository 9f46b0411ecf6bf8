// The PNG writer against known checksums, and read back by the test reader (which the
// screenshot tests rely on too).
#include "platform/render/png.h"

#include <gtest/gtest.h>

#include <string_view>

#include "platform/core/log.h"

#include "support/png_check.h"

namespace {

using namespace platform::render;

// Checks the PNG code from both ends: checksums against fixed values, pictures encoded in memory
// and decoded again, then input that must be refused. A refusal is an empty vector from encode,
// false plus a log line from write_file, and no value plus an error text from the reader. The span
// returned here only views the text, which must outlive it.
std::span<const std::uint8_t> bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(Png, ChecksumsMatchTheirReferenceValues) {
  EXPECT_EQ(png::crc32(bytes("IEND")), 0xAE426082u);
  EXPECT_EQ(png::crc32(bytes("123456789")), 0xCBF43926u);
  EXPECT_EQ(png::adler32(bytes("Wikipedia")), 0x11E60398u);
  EXPECT_EQ(png::adler32({}), 1u);
  // Long input crosses the point where Adler-32 must reduce its sums.
  std::vector<std::uint8_t> ff(100000, 0xff);
  // Reducing after each byte keeps both sums below 65521; unreduced, b would pass 10^12 here and
  // overflow 32 bits.
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t v : ff) a = (a + v) % 65521, b = (b + a) % 65521;
  EXPECT_EQ(png::adler32(ff), (b << 16) | a);
}

struct RoundTrip {
  int width, height, channels;
};

class PngRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(PngRoundTrip, ReadsBackEveryPixel) {
  const auto [w, h, ch] = GetParam();
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * ch);
  // The i / 7 term stops the pattern repeating every 256 bytes: byte 0 is 0 but byte 256 is 36, so
  // misplaced blocks show up.
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<std::uint8_t>(i * 31 + i / 7);
  const std::vector<std::uint8_t> file = png::encode(w, h, ch, pixels);
  ASSERT_FALSE(file.empty());
  std::string error;
  const auto img = test_support::decode_png(file, &error);
  ASSERT_TRUE(img.has_value()) << error;
  EXPECT_EQ(img->width, w);
  EXPECT_EQ(img->height, h);
  EXPECT_EQ(img->channels, ch);
  EXPECT_EQ(img->pixels, pixels);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PngRoundTrip,
                         ::testing::Values(RoundTrip{1, 1, 3}, RoundTrip{3, 5, 4},
                                           // more than one stored block (65535 bytes each)
                                           RoundTrip{300, 100, 3}, RoundTrip{129, 257, 4}));

TEST(Png, RefusesSizesThatDoNotAddUp) {
  const std::vector<std::uint8_t> four(4);
  EXPECT_TRUE(png::encode(2, 2, 3, four).empty());
  EXPECT_TRUE(png::encode(0, 1, 4, {}).empty());
  // Two bytes do fit 1x1 with 2 channels, so it is the channel count that is refused.
  EXPECT_TRUE(png::encode(1, 1, 2, std::vector<std::uint8_t>(2)).empty());
  // Echo is shared state, so the checks below use EXPECT, which carries on to the line that
  // restores it.
  platform::log::set_echo(false);
  platform::log::clear();
  EXPECT_FALSE(
      png::write_file(std::filesystem::path(::testing::TempDir()) / "bad.png", 2, 2, 3, four));
  EXPECT_TRUE(platform::log::contains("cannot encode a 2x2 picture"));
  // The pixel count is right here, so the failure comes from the path.
  EXPECT_FALSE(png::write_file("/nonexistent-folder/x.png", 1, 1, 3, std::vector<std::uint8_t>(3)));
  EXPECT_TRUE(platform::log::contains("cannot write /nonexistent-folder/x.png"));
  platform::log::set_echo(true);
}

TEST(Png, ReaderRejectsACorruptedFile) {
  std::vector<std::uint8_t> file = png::encode(2, 2, 3, std::vector<std::uint8_t>(12, 7));
  file[file.size() / 2] ^= 0x40;
  std::string error;
  EXPECT_FALSE(test_support::decode_png(file, &error).has_value());
  // Naming the CRC matters: a rejection for another reason would not pass.
  EXPECT_NE(error.find("CRC"), std::string::npos) << error;
}

}  // namespace
