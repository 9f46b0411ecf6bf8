// Test helpers for screenshots: reads PNG files with libpng's simple reader (which checks
// every chunk's CRC and the zlib stream) and answers questions about their pixels, such as
// whether a label's rectangle holds anything besides its background.
// Header-only so every test file can include it.
#pragma once

#include <png.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace test_support {

// Turns PNG bytes into a flat pixel array and measures the colours in it. read_png loads a file
// and hands it to decode_png, which gathers the image data from the chunks, unpacks the stored
// blocks and then undoes the row filters; a failed check ends in nullopt with a reason. The colour
// helpers work on the decoded image and ignore alpha. A background found by dominant_color can be
// passed to count_differing to count what stands out from it.
struct PngImage {
  int width = 0, height = 0, channels = 0;
  std::vector<std::uint8_t> pixels;  // rows top to bottom

  // Does no bounds check, so x and y must lie inside the image. With width 10 and 4 channels,
  // pixel (2, 1) starts at byte (1 * 10 + 2) * 4 = 48.
  std::array<std::uint8_t, 3> rgb(int x, int y) const {
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * channels];
    return {p[0], p[1], p[2]};
  }
};

// x and y are the top-left corner; the column x + w and the row y + h are already outside.
struct PixelBox {
  int x = 0, y = 0, w = 0, h = 0;
};

// Decodes PNG bytes to 8-bit RGB, or RGBA when the file has alpha; nullopt with libpng's
// reason in *error when they are not a PNG it can read.
inline std::optional<PngImage> decode_png(const std::vector<std::uint8_t>& bytes,
                                          std::string* error = nullptr) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  auto fail = [&]() -> std::optional<PngImage> {
    if (error) *error = image.message;
    png_image_free(&image);
    return std::nullopt;
  };
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return fail();
  PngImage img;
  img.width = static_cast<int>(image.width);
  img.height = static_cast<int>(image.height);
  img.channels = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0 ? 4 : 3;
  image.format = img.channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  img.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, img.pixels.data(), 0, nullptr)) return fail();
  return img;
}

inline std::optional<PngImage> read_png(const std::filesystem::path& path,
                                        std::string* error = nullptr) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    if (error) *error = "cannot open " + path.string();
    return std::nullopt;
  }
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
  return decode_png(bytes, error);
}

// A box from x = -5 with width 20 becomes x = 0 with width 15. One wholly outside gets a zero
// width or height, so loops over it visit no pixels.
inline PixelBox clip(const PngImage& img, PixelBox b) {
  const int x0 = std::max(b.x, 0), y0 = std::max(b.y, 0);
  const int x1 = std::min(b.x + b.w, img.width), y1 = std::min(b.y + b.h, img.height);
  return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

// The tolerance is inclusive and applies to each channel separately, not to their sum.
inline bool near(std::array<std::uint8_t, 3> a, std::array<std::uint8_t, 3> b, int tolerance) {
  for (int c = 0; c < 3; ++c) {
    if (std::abs(int{a[c]} - int{b[c]}) > tolerance) return false;
  }
  return true;
}

// The most common colour in the box: the background of a label, the clear colour of a sky.
inline std::array<std::uint8_t, 3> dominant_color(const PngImage& img, PixelBox b) {
  b = clip(img, b);
  std::map<std::array<std::uint8_t, 3>, int> counts;
  for (int y = b.y; y < b.y + b.h; ++y) {
    for (int x = b.x; x < b.x + b.w; ++x) ++counts[img.rgb(x, y)];
  }
  // An empty box leaves this at black. On a tie the colour that sorts first in the map wins, since
  // only a larger count replaces it.
  std::array<std::uint8_t, 3> best{};
  int best_count = -1;
  for (const auto& [c, n] : counts) {
    if (n > best_count) best = c, best_count = n;
  }
  return best;
}

// Pixels in the box further than `tolerance` (per channel) from `background`.
inline int count_differing(const PngImage& img, PixelBox b, std::array<std::uint8_t, 3> background,
                           int tolerance = 48) {
  b = clip(img, b);
  int n = 0;
  for (int y = b.y; y < b.y + b.h; ++y) {
    for (int x = b.x; x < b.x + b.w; ++x) n += near(img.rgb(x, y), background, tolerance) ? 0 : 1;
  }
  return n;
}

inline int count_distinct_colors(const PngImage& img) {
  std::set<std::array<std::uint8_t, 3>> colours;
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) colours.insert(img.rgb(x, y));
  }
  return static_cast<int>(colours.size());
}

}  // namespace test_support
