// PNG encoding with stored deflate blocks and our own CRC-32 and Adler-32.
// Leans only on the standard library and the engine log.
#include "platform/render/png.h"

#include <array>
#include <fstream>
#include <string>

#include "platform/core/log.h"

namespace platform::render::png {
namespace {

// Built on the first call and kept for the whole run; initialising a function-local static is
// thread-safe in C++. Entry n is what eight shift steps make of the byte n, so crc32 can take a
// whole byte per lookup.
const std::array<std::uint32_t, 256>& crc_table() {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      // The reflected form of the CRC-32 polynomial: bits leave at the low end, which is why crc32
      // also shifts right.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

// PNG and the zlib trailer store numbers with the high byte first: 13 becomes 00 00 00 0d.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

void put_chunk(std::vector<std::uint8_t>& out, const char type[4],
               std::span<const std::uint8_t> data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  // Taken after the length has been written, because a chunk's CRC covers its type and data but
  // not its length.
  const std::size_t type_at = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put_u32(out, crc32(std::span(out).subspan(type_at)));
}

}  // namespace

// The inversion on entry undoes the one on exit, so passing an earlier result as `crc` continues
// it over the next piece of data.
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
  const auto& table = crc_table();
  std::uint32_t c = crc ^ 0xffffffffu;
  for (std::uint8_t b : bytes) c = table[(c ^ b) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

std::uint32_t adler32(std::span<const std::uint8_t> bytes, std::uint32_t adler) {
  constexpr std::uint32_t kMod = 65521;
  // The low half is the byte sum and the high half the sum of those sums. From the start value 1,
  // the single byte 97 gives a = 98 and b = 98, hence 0x00620062.
  std::uint32_t a = adler & 0xffff, b = adler >> 16;
  // 5552 is the longest run that cannot overflow 32 bits before the modulo.
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t end = std::min(bytes.size(), i + 5552);
    for (; i < end; ++i) {
      a += bytes[i];
      b += a;
    }
    a %= kMod;
    b %= kMod;
  }
  return (b << 16) | a;
}

std::vector<std::uint8_t> encode(int width, int height, int channels,
                                 std::span<const std::uint8_t> pixels) {
  if (width <= 0 || height <= 0 || (channels != 3 && channels != 4)) return {};
  const std::size_t row = static_cast<std::size_t>(width) * channels;
  // An exact match is required, so the row slices below stay inside `pixels`.
  if (pixels.size() != row * height) return {};

  // Filter byte 0 ("none") in front of every row.
  std::vector<std::uint8_t> raw;
  raw.reserve((row + 1) * height);
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    const auto line = pixels.subspan(row * y, row);
    raw.insert(raw.end(), line.begin(), line.end());
  }

  // zlib header (deflate, 32K window, no dictionary, check bits), stored blocks, Adler-32.
  std::vector<std::uint8_t> z{0x78, 0x01};
  constexpr std::size_t kMaxStored = 65535;
  std::size_t at = 0;
  do {
    // A stored block's length field has 16 bits, so longer data is split. A 200x200 RGBA picture
    // has 801 * 200 = 160200 raw bytes and makes blocks of 65535, 65535 and 29130.
    const std::size_t len = std::min(kMaxStored, raw.size() - at);
    const bool last = at + len == raw.size();
    z.push_back(last ? 1 : 0);  // BFINAL, BTYPE = 00
    z.push_back(static_cast<std::uint8_t>(len));
    z.push_back(static_cast<std::uint8_t>(len >> 8));
    // The length is repeated with its bits inverted, low byte first like the length itself;
    // decoders compare the two.
    z.push_back(static_cast<std::uint8_t>(~len));
    z.push_back(static_cast<std::uint8_t>(~len >> 8));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
             raw.begin() + static_cast<std::ptrdiff_t>(at + len));
    at += len;
  } while (at < raw.size());
  // The checksum covers the raw rows with their filter bytes, not the block headers.
  put_u32(z, adler32(raw));

  std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<std::uint8_t> ihdr;
  put_u32(ihdr, static_cast<std::uint32_t>(width));
  put_u32(ihdr, static_cast<std::uint32_t>(height));
  ihdr.push_back(8);                      // bit depth
  ihdr.push_back(channels == 4 ? 6 : 2);  // colour type: RGBA or RGB
  ihdr.push_back(0);                      // deflate
  ihdr.push_back(0);                      // adaptive filtering
  ihdr.push_back(0);                      // no interlace
  // IHDR has to be the first chunk and IEND the last.
  put_chunk(out, "IHDR", ihdr);
  put_chunk(out, "IDAT", z);
  put_chunk(out, "IEND", {});
  return out;
}

bool write_file(const std::filesystem::path& path, int width, int height, int channels,
                std::span<const std::uint8_t> pixels) {
  const std::vector<std::uint8_t> bytes = encode(width, height, channels, pixels);
  // A valid picture never encodes to nothing, so an empty result means that the arguments were
  // rejected. No file is opened in that case, and an existing one keeps its contents.
  if (bytes.empty()) {
    log::error("png: cannot encode a " + std::to_string(width) + "x" + std::to_string(height) +
               " picture with " + std::to_string(channels) + " channels from " +
               std::to_string(pixels.size()) + " bytes");
    return false;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in a failed state and makes the write do nothing, so this
  // check catches it as well.
  if (!file) {
    log::error("png: cannot write " + path.string() +
               "; check that its folder exists and is writable");
    return false;
  }
  return true;
}

}  // namespace platform::render::png
