// Writes screenshots and pictures as PNG files through libpng: 8-bit RGB or RGBA, no
// interlace. Not in the browser build, which writes no pictures (cmake/floors.cmake).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace platform::render::png {

// What the file is for. `fast` suits screenshots and test frames, written often and large:
// zlib's quickest level with run-length matching on rows less their left neighbour, as fast
// as storing the pixels raw and several times smaller (bench/png_write.cpp). `small` suits
// pictures that are shipped or fetched, such as the game's icons: zlib's best, each row's
// filter chosen by libpng.
enum class Packing { fast, small };

// `pixels` holds height rows of width * channels bytes, top row first; channels is 3 (RGB)
// or 4 (RGBA). Returns the whole file, or nothing when the sizes do not add up.
std::vector<std::uint8_t> encode(int width, int height, int channels,
                                 std::span<const std::uint8_t> pixels,
                                 Packing packing = Packing::fast);

// Encodes and writes; false (with an error line in the log) when that fails.
bool write_file(const std::filesystem::path& path, int width, int height, int channels,
                std::span<const std::uint8_t> pixels, Packing packing = Packing::fast);

}  // namespace platform::render::png
