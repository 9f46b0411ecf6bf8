// Bakes the tiling material pictures the mesh shader samples: cut stone and rough rock, from
// value noise whose lattice wraps at the picture's edges. Leans on nothing but <cmath>.
#include "platform/render/materials.h"

#include <algorithm>
#include <cmath>

namespace platform::render {
namespace {

float fract(float v) {
  return v - std::floor(v);
}

int wrap(int v, int period) {
  const int r = v % period;
  return r < 0 ? r + period : r;
}

float smoothstep(float edge0, float edge1, float v) {
  const float t = std::clamp((v - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

std::uint8_t to_byte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// One octave of value noise on a lattice of `px` by `py` cells that wraps, sliced at depth
// `z` of the three-dimensional lattice the shader used (a slice has the spread of values
// the volume had on a face). The lattice values are worked out once, not per texel.
class WrappedNoise {
 public:
  WrappedNoise(int px, int py, float z)
      : px_(px), py_(py), values_(static_cast<std::size_t>(px) * py) {
    const float z0 = std::floor(z);
    float t = z - z0;
    t = t * t * (3 - 2 * t);
    for (int y = 0; y < py; ++y) {
      for (int x = 0; x < px; ++x) {
        const float a = lattice_hash(static_cast<float>(x), static_cast<float>(y), z0);
        const float b = lattice_hash(static_cast<float>(x), static_cast<float>(y), z0 + 1);
        values_[static_cast<std::size_t>(y) * px + x] = a + (b - a) * t;
      }
    }
  }
  // At (u, v) in [0, 1) of the picture.
  float operator()(float u, float v) const {
    const float x = u * static_cast<float>(px_), y = v * static_cast<float>(py_);
    const float fx = std::floor(x), fy = std::floor(y);
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    // u and v stay in [0, 1): only the cell after the last one wraps.
    const int x0 = std::min(static_cast<int>(fx), px_ - 1),
              y0 = std::min(static_cast<int>(fy), py_ - 1);
    const int x1 = x0 + 1 == px_ ? 0 : x0 + 1, y1 = y0 + 1 == py_ ? 0 : y0 + 1;
    auto at = [&](int cx, int cy) { return values_[static_cast<std::size_t>(cy) * px_ + cx]; };
    const float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * tx;
    const float bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * tx;
    return top + (bottom - top) * ty;
  }

 private:
  int px_, py_;
  std::vector<float> values_;
};

// `octaves` of value noise, each twice as fine and half as strong as the one before.
class WrappedFbm {
 public:
  WrappedFbm(int px, int py, float z, int octaves) {
    for (int i = 0; i < octaves; ++i) octaves_.emplace_back(px << i, py << i, z + 1.7f * i);
  }
  float operator()(float u, float v) const {
    float sum = 0, amplitude = 0.5f;
    for (const WrappedNoise& n : octaves_) {
      sum += amplitude * n(u, v);
      amplitude *= 0.5f;
    }
    return sum;
  }

 private:
  std::vector<WrappedNoise> octaves_;
};

}  // namespace

float lattice_hash(float x, float y, float z) {
  const float px = fract(x * 0.3183099f + 0.1f) * 17.0f;
  const float py = fract(y * 0.3183099f + 0.1f) * 17.0f;
  const float pz = fract(z * 0.3183099f + 0.1f) * 17.0f;
  return fract(px * py * pz * (px + py + pz));
}

MaterialImage bake_stone(const StoneLayout& s) {
  MaterialImage image{s.texels_x * s.columns, s.texels_y * s.rows, 4, {}};
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  // The grain is about three cells a metre, as many whole cells as fit the tile.
  const WrappedFbm grain(std::max(1, static_cast<int>(std::lround(s.tile_width() * 3))),
                         std::max(1, static_cast<int>(std::lround(s.tile_height() * 3))), 0.37f, 4);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Texel centres, in blocks.
      float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(s.texels_x);
      const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(s.texels_y);
      const int course = static_cast<int>(std::floor(v));
      u += static_cast<float>(course % 2) * 0.5f;  // running bond: every other course half on
      const int column = wrap(static_cast<int>(std::floor(u)), s.columns);
      const float fu = fract(u), fv = fract(v);
      const float edge =
          std::min(std::min(fu, 1 - fu) * 1.2f, std::min(fv, 1 - fv) * s.joint_scale_y);
      std::uint8_t* texel = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
      texel[0] = to_byte(smoothstep(0.015f, 0.05f, edge));
      texel[1] =
          to_byte(lattice_hash(static_cast<float>(column), static_cast<float>(course), 7.0f));
      texel[2] = to_byte(grain((static_cast<float>(x) + 0.5f) / static_cast<float>(image.width),
                               (static_cast<float>(y) + 0.5f) / static_cast<float>(image.height)));
      texel[3] = 255;
    }
  }
  return image;
}

MaterialImage bake_rock(int size) {
  MaterialImage image{size, size, 2, {}};
  image.pixels.resize(static_cast<std::size_t>(size) * size * 2);
  const auto cells = [](float per_metre) {
    return static_cast<int>(std::lround(per_metre * kRockTile));
  };
  const WrappedFbm lumps(cells(0.6f), cells(0.6f), 0.37f, 4);
  // The detail's fourth octave (a share of 1.6%) would be finer than the texels.
  const WrappedFbm detail(cells(4), cells(4), 3.71f, 3);
  const WrappedNoise grit(cells(16), cells(16), 5.61f);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
      const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
      // The missing octave's mean keeps the detail's average where four octaves had it.
      const float fine = 0.25f * (detail(u, v) + 0.03125f) + 0.08f * grit(u, v);
      std::uint8_t* texel = &image.pixels[(static_cast<std::size_t>(y) * size + x) * 2];
      texel[0] = to_byte(lumps(u, v));
      texel[1] = to_byte(fine / 0.33f);
    }
  }
  return image;
}

}  // namespace platform::render
