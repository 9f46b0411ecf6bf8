// Bakes the tiling material pictures the mesh shader samples: wrapped value noise and cut
// stone. Leans on nothing but <cmath>.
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

// One octave of value noise at (x, y) on a lattice of `period` cells that wraps, sliced at
// depth z of the three-dimensional lattice the shader used (a slice has the same spread of
// values as the volume had on a face).
float wrapped_noise(float x, float y, float z, int period) {
  const float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
  float tx = x - fx, ty = y - fy, tz = z - fz;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  tz = tz * tz * (3 - 2 * tz);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  auto h = [&](int dx, int dy, int dz) {
    return lattice_hash(static_cast<float>(wrap(ix + dx, period)),
                        static_cast<float>(wrap(iy + dy, period)), fz + static_cast<float>(dz));
  };
  auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
  const float z0 = lerp(lerp(h(0, 0, 0), h(1, 0, 0), tx), lerp(h(0, 1, 0), h(1, 1, 0), tx), ty);
  const float z1 = lerp(lerp(h(0, 0, 1), h(1, 0, 1), tx), lerp(h(0, 1, 1), h(1, 1, 1), tx), ty);
  return lerp(z0, z1, tz);
}

}  // namespace

float lattice_hash(float x, float y, float z) {
  float px = fract(x * 0.3183099f + 0.1f) * 17.0f;
  float py = fract(y * 0.3183099f + 0.1f) * 17.0f;
  float pz = fract(z * 0.3183099f + 0.1f) * 17.0f;
  return fract(px * py * pz * (px + py + pz));
}

MaterialImage bake_noise(int size, int cells) {
  MaterialImage image{size, size, 2, {}};
  image.pixels.resize(static_cast<std::size_t>(size) * size * 2);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Texel centres, in cells of the coarsest lattice.
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
      const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
      float sum = 0, amplitude = 0.5f;
      int period = cells;
      for (int octave = 0; octave < 4; ++octave) {
        sum += amplitude * wrapped_noise(u * static_cast<float>(period),
                                         v * static_cast<float>(period), 0.37f, period);
        period *= 2;
        amplitude *= 0.5f;
      }
      const float fine = wrapped_noise(u * static_cast<float>(cells * 4),
                                       v * static_cast<float>(cells * 4), 5.61f, cells * 4);
      std::uint8_t* texel = &image.pixels[(static_cast<std::size_t>(y) * size + x) * 2];
      texel[0] = to_byte(sum);
      texel[1] = to_byte(fine);
    }
  }
  return image;
}

MaterialImage bake_stone(int cell, int columns, int courses) {
  MaterialImage image{cell * columns, cell * courses, 4, {}};
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(cell);
      float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(cell);
      const int course = static_cast<int>(std::floor(v));
      u += static_cast<float>(course % 2) *
           0.5f;  // running bond: every other course half a block on
      const int column = wrap(static_cast<int>(std::floor(u)), columns);
      const float fu = fract(u), fv = fract(v);
      const float across = std::min(fu, 1 - fu) * 1.2f;
      const float up = std::min(fv, 1 - fv);
      const float wall = std::min(across, up * 0.6f);
      const float flag = std::min(across, up * 1.2f);
      std::uint8_t* texel = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
      texel[0] = to_byte(smoothstep(0.015f, 0.05f, wall));
      texel[1] = to_byte(smoothstep(0.015f, 0.05f, flag));
      texel[2] =
          to_byte(lattice_hash(static_cast<float>(column), static_cast<float>(course), 7.0f));
      texel[3] = 255;
    }
  }
  return image;
}

}  // namespace platform::render
