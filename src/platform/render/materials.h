// The maps' materials, baked once in code into pictures that tile: the mesh shader reads one
// texel where it used to hash a lattice dozens of times per pixel (a phone GPU, or a
// software renderer, at 2400x1080 cannot afford that). No image files: the renderer bakes
// them when it starts. Pure CPU work, so tests read the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::render {

struct MaterialImage {
  int width = 0, height = 0, channels = 0;
  std::vector<std::uint8_t> pixels;  // rows in order, `channels` bytes a texel

  std::uint8_t at(int x, int y, int channel) const {
    return pixels[(static_cast<std::size_t>(y) * width + x) * channels + channel];
  }
};

// The lattice hash the materials were first drawn with in the shader, so the baked noise
// has the same grain: a value in [0, 1) for a lattice point.
float lattice_hash(float x, float y, float z);

// Cut stone in running bond: `columns` blocks across and `rows` (even) courses up, each
// block `block_width` by `block_height` metres and `texels_x` by `texels_y` texels. The
// joints are measured as the first shader had them: across a block in units of 1.2 m, up
// it in units of `joint_scale_y` (walls 0.6, floors 1.2).
struct StoneLayout {
  float block_width, block_height;
  int columns, rows;
  int texels_x, texels_y;
  float joint_scale_y;
  float tile_width() const { return block_width * static_cast<float>(columns); }
  float tile_height() const { return block_height * static_cast<float>(rows); }
};
// Walls: blocks 1.2 m by 0.6 m; floors: flags 1.4 m square. Both 512 x 512 texels, so they
// share one texture array; about 2 cm a texel keeps a joint (4 to 8 cm) a few texels wide.
inline constexpr StoneLayout kWallStone{1.2f, 0.6f, 8, 16, 64, 32, 0.6f};
inline constexpr StoneLayout kFloorStone{1.4f, 1.4f, 8, 8, 64, 64, 1.2f};

// RGBA: red how much of a texel is stone rather than mortar (0 in a joint, 1 on a block,
// a few centimetres of soft edge; coverage rather than a distance, so that a far wall's
// mipmaps keep its joints' share of dark), green the block's own shade (0 to 1), blue the
// grain over all (four octaves of value noise, about three cells a metre; 0 to 0.94).
MaterialImage bake_stone(const StoneLayout& layout);

// Rough rock over a square of kRockTile metres: red the large lumps (four octaves of value
// noise from 0.6 cells a metre; 0 to 0.94), green the detail (three octaves from 4 cells a
// metre) and grit (16 cells a metre) in the shares 0.25 to 0.08, over 0.33.
inline constexpr float kRockTile = 20.0f;
MaterialImage bake_rock(int size);

}  // namespace platform::render
