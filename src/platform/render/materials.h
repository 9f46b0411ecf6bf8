// The maps' materials, baked once in code into pictures that tile: the mesh shader reads a
// texel where it used to hash a lattice dozens of times per pixel (a phone GPU, or a
// software renderer, at 2400x1080 cannot afford that). No image files: the renderer bakes
// them when it starts, in a few milliseconds. Pure CPU work, so tests read the bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::render {

struct MaterialImage {
  int width = 0, height = 0, channels = 0;
  std::vector<std::uint8_t> pixels;  // rows top to bottom, `channels` bytes a texel

  std::uint8_t at(int x, int y, int channel) const {
    return pixels[(static_cast<std::size_t>(y) * width + x) * channels + channel];
  }
};

// The lattice hash the materials were first drawn with in the shader, so the baked noise
// has the same grain: a value in [0, 1) for a lattice point.
float lattice_hash(float x, float y, float z);

// Value noise whose lattice wraps: a square picture of `size` texels covering `cells` cells
// of the coarsest lattice. Red: four octaves of it (each twice as fine, half as strong, sum
// 0 to 0.94); green: one octave at four times `cells`. Both tile without a seam.
MaterialImage bake_noise(int size, int cells);

// Cut stone in running bond, `columns` blocks across and `courses` (even) up, `cell` texels
// a block. Red and green: how much of a texel is stone rather than mortar (0 in a joint, 1
// on the block, a few centimetres of soft edge between), as walls (blocks 1.2 m by 0.6 m)
// and floors (square flags) have it; blue: the block's own shade (0 to 1). Coverage rather
// than a distance, so that the mipmaps of a far wall keep its joints' share of dark.
MaterialImage bake_stone(int cell, int columns, int courses);

}  // namespace platform::render
