// Test helpers for screenshots: reads the PNG files our encoder writes (any filter, stored
// deflate blocks; CRCs and Adler-32 checked) and answers questions about their pixels, such
// as whether a label's rectangle holds anything besides its background.
// Header-only so every test file can include it; leans on platform/render/png.h for CRCs.
#pragma once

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

#include "platform/render/png.h"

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

// Each byte is widened to unsigned before the shift, as a top byte of 0x80 or more would not fit a
// signed int.
inline std::uint32_t read_be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

// Decodes PNG bytes; nullopt with the reason in *error when they are not a PNG this reader
// understands (8-bit RGB/RGBA, no interlace, stored deflate blocks).
inline std::optional<PngImage> decode_png(const std::vector<std::uint8_t>& bytes,
                                          std::string* error = nullptr) {
  auto fail = [&](const std::string& why) -> std::optional<PngImage> {
    if (error) *error = why;
    return std::nullopt;
  };
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() < 8 || !std::equal(kSignature, kSignature + 8, bytes.begin())) {
    return fail("not a PNG signature");
  }
  PngImage img;
  std::vector<std::uint8_t> z;
  bool ended = false;
  // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so even an empty one
  // takes 12 bytes.
  for (std::size_t at = 8; at + 12 <= bytes.size() && !ended;) {
    const std::uint32_t len = read_be32(&bytes[at]);
    if (at + 12 + len > bytes.size()) return fail("chunk runs past the end of the file");
    const std::string type(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           bytes.begin() + static_cast<std::ptrdiff_t>(at + 8));
    const std::uint8_t* data = &bytes[at + 8];
    const std::uint32_t crc = read_be32(&bytes[at + 8 + len]);
    // The CRC covers the type and the data but not the length field, hence the start at + 4 and
    // the size len + 4.
    if (platform::render::png::crc32({&bytes[at + 4], len + 4}) != crc)
      return fail("bad CRC in " + type);
    if (type == "IHDR") {
      if (len != 13) return fail("bad IHDR");
      img.width = static_cast<int>(read_be32(data));
      img.height = static_cast<int>(read_be32(data + 4));
      // Byte 8 is the bit depth, byte 9 the colour type (2 is RGB, 6 is RGBA) and byte 12 the
      // interlace method.
      if (data[8] != 8 || (data[9] != 2 && data[9] != 6) || data[12] != 0) {
        return fail("only 8-bit RGB/RGBA without interlace is read here");
      }
      img.channels = data[9] == 6 ? 4 : 3;
    } else if (type == "IDAT") {
      // The zlib stream may be split over several IDAT chunks at any byte, so they are joined
      // before any of it is parsed.
      z.insert(z.end(), data, data + len);
    } else if (type == "IEND") {
      ended = true;
    }
    at += 12 + len;
  }
  if (!ended) return fail("no IEND chunk");
  // The sizes start at 0, so this also catches a file without an IHDR.
  if (img.width <= 0 || img.height <= 0) return fail("no image header");

  // zlib: header, stored blocks only, Adler-32.
  if (z.size() < 6 || (z[0] & 0x0f) != 8 || ((z[0] << 8) | z[1]) % 31 != 0)
    return fail("bad zlib header");
  std::vector<std::uint8_t> raw;
  std::size_t at = 2;
  for (bool last = false; !last;) {
    if (at + 5 > z.size()) return fail("truncated deflate stream");
    last = z[at] & 1;
    // Bits 1 and 2 hold the block type, 0 for stored. The padding bits above them must be zero
    // here too.
    if ((z[at] >> 1) != 0) return fail("compressed deflate blocks are not read here");
    // Deflate stores these lengths low byte first, unlike PNG's own fields. nlen is the complement
    // of len: 5 pairs with 0xfffa.
    const unsigned len = z[at + 1] | (z[at + 2] << 8);
    const unsigned nlen = z[at + 3] | (z[at + 4] << 8);
    if ((len ^ 0xffffu) != nlen) return fail("stored block length check failed");
    at += 5;
    if (at + len > z.size()) return fail("stored block runs past the stream");
    raw.insert(raw.end(), z.begin() + static_cast<std::ptrdiff_t>(at),
               z.begin() + static_cast<std::ptrdiff_t>(at + len));
    at += len;
  }
  if (at + 4 > z.size() || platform::render::png::adler32(raw) != read_be32(&z[at])) {
    return fail("bad Adler-32");
  }

  const std::size_t row = static_cast<std::size_t>(img.width) * img.channels;
  // Each row carries one filter byte ahead of its pixels: 1280 RGB pixels take 3841 bytes.
  if (raw.size() != (row + 1) * img.height) return fail("pixel data has the wrong size");
  img.pixels.resize(row * img.height);
  const int bpp = img.channels;
  // Rows must be decoded top to bottom, because filters 2 to 4 read the finished row above.
  for (int y = 0; y < img.height; ++y) {
    const std::uint8_t filter = raw[(row + 1) * y];
    const std::uint8_t* src = &raw[(row + 1) * y + 1];
    std::uint8_t* dst = &img.pixels[row * y];
    const std::uint8_t* up = y > 0 ? &img.pixels[row * (y - 1)] : nullptr;
    for (std::size_t i = 0; i < row; ++i) {
      // a, b and c are the decoded bytes to the left, above and above-left, one whole pixel away
      // horizontally. Neighbours outside the image count as 0.
      const int a = i >= static_cast<std::size_t>(bpp) ? dst[i - bpp] : 0;
      const int b = up ? up[i] : 0;
      const int c = up && i >= static_cast<std::size_t>(bpp) ? up[i - bpp] : 0;
      int pred = 0;
      switch (filter) {
        case 0:
          pred = 0;
          break;
        case 1:
          pred = a;
          break;
        case 2:
          pred = b;
          break;
        case 3:
          pred = (a + b) / 2;
          break;
        case 4: {
          // Paeth: picks the neighbour closest to a + b - c, with ties going to a, then b. For a =
          // 10, b = 20, c = 12, p is 18 and the distances are 8, 2 and 6, so b is used.
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          pred = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default:
          return fail("unknown row filter");
      }
      // The sum wraps modulo 256, as the filters require: 250 + 10 is stored as 4.
      dst[i] = static_cast<std::uint8_t>(src[i] + pred);
    }
  }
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
