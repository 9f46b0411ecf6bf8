// Writes screenshots and pictures as PNG files without an image library: 8-bit RGB or
// RGBA, rows unfiltered, the zlib stream made of stored (uncompressed) deflate blocks.
// Larger files than a real compressor makes, but readable by every PNG viewer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace platform::render::png {

std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);
std::uint32_t adler32(std::span<const std::uint8_t> bytes, std::uint32_t adler = 1);

// `pixels` holds height rows of width * channels bytes, top row first; channels is 3 (RGB)
// or 4 (RGBA). Returns the whole file, or nothing when the sizes do not add up.
std::vector<std::uint8_t> encode(int width, int height, int channels,
                                 std::span<const std::uint8_t> pixels);

// Encodes and writes; false (with an error line in the log) when that fails.
bool write_file(const std::filesystem::path& path, int width, int height, int channels,
                std::span<const std::uint8_t> pixels);

}  // namespace platform::render::png
