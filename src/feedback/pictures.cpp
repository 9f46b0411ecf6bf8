// Paints the game's pictures: coins with a raised rim and emblem, jars in three shapes with
// cylindrical shading and a painted band, a golden oil lamp, the empty slot, the UI's signs
// and the game's icon; and hands them to the engine by name.
// Leans on nothing but the standard library and the engine's math and Image.
//
// Index: painter | shapes | colours | coins | jars | lamp | empty slot | UI pictures |
//        the picture source
#include "feedback/pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "mission/items.h"
#include "platform/core/math.h"

namespace feedback {
namespace {

using platform::kPi;

// One picture for each item of the table.
constexpr int kItemIconCount = 25;
static_assert(mission::kItemNames.size() == kItemIconCount);

// ---- painter ------------------------------------------------------------------------------

struct Rgba {
  float r, g, b, a = 1;
};

Rgba rgb(std::uint32_t hex, float a = 1) {
  return {static_cast<float>((hex >> 16) & 0xff) / 255.0f,
          static_cast<float>((hex >> 8) & 0xff) / 255.0f, static_cast<float>(hex & 0xff) / 255.0f,
          a};
}
Rgba mix(Rgba a, Rgba b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}
Rgba shade(Rgba c, float k) {  // k < 1 darkens, > 1 lightens towards white
  if (k <= 1) return {c.r * k, c.g * k, c.b * k, c.a};
  return mix(c, {1, 1, 1, c.a}, std::min(k - 1, 1.0f));
}
float smooth(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Shapes are signed distance functions over the unit square (x right, y down, negative
// inside); the painter turns the distance into anti-aliased coverage at its pixel size.
class Painter {
 public:
  explicit Painter(int size) : n_(size), px_(static_cast<std::size_t>(size) * size * 4, 0.0f) {}

  float pixel() const { return 1.0f / static_cast<float>(n_); }

  template <class Sdf, class Shade>
  void fill(Sdf sdf, Shade shade_at, float opacity = 1) {
    for (int y = 0; y < n_; ++y) {
      for (int x = 0; x < n_; ++x) {
        const float u = (static_cast<float>(x) + 0.5f) / n_,
                    v = (static_cast<float>(y) + 0.5f) / n_;
        const float d = sdf(u, v);
        const float coverage = std::clamp(0.5f - d * n_, 0.0f, 1.0f);
        if (coverage <= 0) continue;
        const Rgba c = shade_at(u, v, d);
        const float a = std::clamp(c.a * coverage * opacity, 0.0f, 1.0f);
        float* p = &px_[(static_cast<std::size_t>(y) * n_ + x) * 4];
        p[0] = c.r * a + p[0] * (1 - a);
        p[1] = c.g * a + p[1] * (1 - a);
        p[2] = c.b * a + p[2] * (1 - a);
        p[3] = a + p[3] * (1 - a);
      }
    }
  }
  template <class Sdf>
  void fill(Sdf sdf, Rgba colour, float opacity = 1) {
    fill(
        sdf, [colour](float, float, float) { return colour; }, opacity);
  }
  // The shape with a dark edge of `width` (in unit-square units) inside its border.
  template <class Sdf, class Shade>
  void fill_outlined(Sdf sdf, Shade shade_at, Rgba edge, float width) {
    const float n = static_cast<float>(n_);
    fill(sdf, [&](float u, float v, float d) {
      const Rgba body = shade_at(u, v, d);
      return mix(body, edge, std::clamp((d + width) * n + 0.5f, 0.0f, 1.0f));
    });
  }

  Image finish() const {
    Image image(n_, n_);
    for (std::size_t i = 0; i < px_.size(); i += 4) {
      const float a = px_[i + 3];
      for (int c = 0; c < 3; ++c) {
        const float straight = a > 0 ? px_[i + c] / a : 0;
        image.rgba[i + c] =
            static_cast<std::uint8_t>(std::lround(std::clamp(straight, 0.0f, 1.0f) * 255));
      }
      image.rgba[i + 3] = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
    }
    return image;
  }

 private:
  int n_;
  std::vector<float> px_;  // premultiplied
};

// ---- shapes -------------------------------------------------------------------------------

float circle(float u, float v, float cx, float cy, float r) {
  return std::hypot(u - cx, v - cy) - r;
}

// Close to a true distance for the gentle ellipses used here.
float ellipse(float u, float v, float cx, float cy, float rx, float ry) {
  const float x = (u - cx) / rx, y = (v - cy) / ry;
  const float k = std::hypot(x, y);
  if (k < 1e-6f) return -std::min(rx, ry);
  const float gx = x / rx, gy = y / ry;  // gradient of k, scaled
  return (k - 1) * k / std::hypot(gx, gy);
}

float ring(float u, float v, float cx, float cy, float r, float half_width) {
  return std::fabs(circle(u, v, cx, cy, r)) - half_width;
}

float segment(float u, float v, float ax, float ay, float bx, float by) {
  const float px = u - ax, py = v - ay, dx = bx - ax, dy = by - ay;
  const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return std::hypot(px - dx * t, py - dy * t);
}

// A capsule whose radius goes from ra at a to rb at b (close enough for short tapers).
float tapered(float u, float v, float ax, float ay, float ra, float bx, float by, float rb) {
  const float px = u - ax, py = v - ay, dx = bx - ax, dy = by - ay;
  const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return std::hypot(px - dx * t, py - dy * t) - (ra + (rb - ra) * t);
}

// Signed distance to a closed polygon (even-odd inside test).
float polygon(float u, float v, const std::vector<std::pair<float, float>>& pts) {
  float d = 1e9f;
  bool inside = false;
  for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    const auto [xi, yi] = pts[i];
    const auto [xj, yj] = pts[j];
    d = std::min(d, segment(u, v, xj, yj, xi, yi));
    if ((yi > v) != (yj > v) && u < (xj - xi) * (v - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside ? -d : d;
}

std::vector<std::pair<float, float>> star(float cx, float cy, float outer, float inner, int points,
                                          float turn = 0) {
  std::vector<std::pair<float, float>> pts;
  for (int i = 0; i < points * 2; ++i) {
    const float a = turn - kPi / 2 + kPi * static_cast<float>(i) / points;
    const float r = i % 2 == 0 ? outer : inner;
    pts.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  return pts;
}

// A body of revolution seen from the side: radius r(v) between heights top and bottom.
template <class Profile>
float lathe_shape(float u, float v, float cx, float top, float bottom, Profile r) {
  const float vc = std::clamp(v, top, bottom);
  const float rad = r(vc);
  const float h = 0.002f;
  const float slope = (r(std::min(vc + h, bottom)) - r(std::max(vc - h, top))) / (2 * h);
  const float side = (std::fabs(u - cx) - rad) / std::sqrt(1 + slope * slope);
  const float cap = std::max(top - v, v - bottom);
  return cap > 0 ? std::max(cap, side) : side;
}

// Light from the upper left and a little in front.
Rgba lit(Rgba base, float nx, float ny, float nz, float gloss = 0.7f) {
  const float lx = -0.55f, ly = -0.55f, lz = 0.63f;
  const float diffuse = std::max(nx * lx + ny * ly + nz * lz, 0.0f);
  // Blinn half vector towards a viewer straight in front.
  const float hx = lx, hy = ly, hz = lz + 1, hl = std::sqrt(hx * hx + hy * hy + hz * hz);
  const float specular =
      std::pow(std::max((nx * hx + ny * hy + nz * hz) / hl, 0.0f), 28.0f) * gloss;
  Rgba c = shade(base, 0.45f + 0.75f * diffuse);
  return mix(c, {1, 1, 1, c.a}, specular);
}

void drop_shadow(Painter& p, float cx, float cy, float rx, float ry) {
  p.fill([=](float u, float v) { return ellipse(u, v, cx, cy, rx, ry); },
         [=](float u, float v, float) {
           const float k = std::hypot((u - cx) / rx, (v - cy) / ry);
           return Rgba{0, 0, 0, 0.32f * (1 - smooth(0.3f, 1.0f, k))};
         });
}

// ---- colours ------------------------------------------------------------------------------

enum Tint { Black, Blue, Green, Pink, Red, Yellow };

struct Palette {
  Rgba base, edge, accent;
};
Palette palette(int tint) {
  switch (tint) {
    case Black:
      return {rgb(0x34313d), rgb(0x0c0b10), rgb(0xb04dff)};
    case Blue:
      return {rgb(0x3d7fe0), rgb(0x143a78), rgb(0xbfe1ff)};
    case Green:
      return {rgb(0x3fb95a), rgb(0x125226), rgb(0xd6ffb0)};
    case Pink:
      return {rgb(0xf27cbc), rgb(0x8a2560), rgb(0xffe0f0)};
    case Red:
      return {rgb(0xe0443e), rgb(0x6e1412), rgb(0xffd27a)};
    default:
      return {rgb(0xf4c430), rgb(0x8a5d08), rgb(0xfff3b8)};
  }
}

// ---- coins --------------------------------------------------------------------------------

void paint_coin(Painter& p, int tint) {
  const Palette pal = palette(tint);
  const float cx = 0.5f, cy = 0.47f, r = 0.38f, edge = 0.022f;
  const bool evil = tint == Black;
  drop_shadow(p, 0.5f, 0.9f, 0.3f, 0.06f);
  // The coin's thickness, seen just below its face.
  p.fill([=](float u, float v) { return circle(u, v, cx, cy + 0.035f, r); }, shade(pal.edge, 1.2f));
  p.fill_outlined([=](float u, float v) { return circle(u, v, cx, cy, r); },
                  [=](float u, float v, float) {
                    // A broad highlight towards the upper left, darker lower right.
                    const float t = std::hypot(u - (cx - 0.16f), v - (cy - 0.18f)) / (2 * r);
                    return shade(pal.base, 1.35f - 0.65f * t);
                  },
                  pal.edge, edge);
  // Raised inner rim: a dark groove with a light lip inside it.
  p.fill([=](float u, float v) { return ring(u, v, cx, cy, r * 0.78f, 0.012f); },
         shade(pal.base, 0.62f));
  p.fill([=](float u, float v) { return ring(u, v, cx - 0.004f, cy - 0.006f, r * 0.74f, 0.008f); },
         shade(pal.base, 1.45f), 0.8f);
  if (evil) {
    // A glowing red eye with a slit pupil, and a purple aura around the face.
    p.fill([=](float u, float v) { return ring(u, v, cx, cy, r + 0.01f, 0.03f); },
           [=](float u, float v, float) {
             const float d = std::fabs(circle(u, v, cx, cy, r + 0.01f));
             return Rgba{pal.accent.r, pal.accent.g, pal.accent.b, 0.45f * (1 - d / 0.03f)};
           });
    auto eye = [=](float u, float v) {
      return std::max(circle(u, v, cx, cy + 0.13f, 0.22f), circle(u, v, cx, cy - 0.13f, 0.22f));
    };
    p.fill_outlined(
        eye,
        [=](float u, float v, float) {
          const float t = std::hypot(u - cx, v - cy) / 0.18f;
          return mix(rgb(0xffd040), rgb(0xd01818), t);
        },
        rgb(0x200404), 0.012f);
    p.fill([=](float u, float v) { return ellipse(u, v, cx, cy, 0.026f, 0.075f); }, rgb(0x100000));
    // Two small horns on the rim.
    for (float side : {-1.0f, 1.0f}) {
      p.fill_outlined(
          [=](float u, float v) {
            return polygon(u, v,
                           {{cx + side * 0.12f, cy - 0.3f},
                            {cx + side * 0.2f, cy - 0.27f},
                            {cx + side * 0.22f, cy - 0.44f}});
          },
          [=](float, float v, float) {
            return mix(rgb(0x8e1b1b), rgb(0xe04a3a), (cy - 0.3f - v) / 0.14f);
          },
          rgb(0x1c0505), 0.01f);
    }
  } else {
    const auto pts = star(cx, cy + 0.01f, 0.2f, 0.085f, 5);
    p.fill([&](float u, float v) { return polygon(u + 0.006f, v + 0.008f, pts); },
           shade(pal.base, 1.6f), 0.7f);
    p.fill([&](float u, float v) { return polygon(u - 0.006f, v - 0.01f, pts); },
           Rgba{0, 0, 0, 0.3f});
    p.fill_outlined([&](float u, float v) { return polygon(u, v, pts); },
                    [=](float u, float v, float) {
                      return shade(pal.base, 1.45f - 1.2f * std::max(0.0f, (u - cx) + (v - cy)));
                    },
                    shade(pal.edge, 1.1f), 0.01f);
  }
  // Sheen across the upper left of the face.
  p.fill(
      [=](float u, float v) {
        return std::max(ellipse(u, v, cx - 0.12f, cy - 0.15f, 0.2f, 0.11f),
                        circle(u, v, cx, cy, r - 0.03f));
      },
      [=](float u, float v, float) {
        const float k = std::hypot((u - (cx - 0.12f)) / 0.2f, (v - (cy - 0.15f)) / 0.11f);
        return Rgba{1, 1, 1, 0.35f * (1 - k)};
      });
}

// ---- jars ---------------------------------------------------------------------------------

enum JarShape { Big, Cup, Small };

struct JarProfile {
  float top, bottom;
  float (*radius)(float v);
};

float big_radius(float v) {
  if (v < 0.16f) return 0.105f;                                                    // lip
  if (v < 0.3f) return 0.075f;                                                     // neck
  if (v < 0.52f) return 0.075f + 0.215f * std::sin((v - 0.3f) / 0.22f * kPi / 2);  // shoulder
  if (v < 0.84f) return 0.29f - 0.17f * smooth(0.52f, 0.84f, v);  // belly tapering down
  return 0.13f + 0.04f * smooth(0.84f, 0.9f, v);                  // foot
}
float cup_radius(float v) {
  if (v < 0.26f) return 0.34f;                                              // rim
  if (v < 0.56f) return 0.34f * std::cos((v - 0.26f) / 0.3f * kPi / 2.3f);  // bowl
  if (v < 0.74f) return 0.05f + 0.02f * std::fabs(v - 0.65f) / 0.09f;       // stem
  return 0.07f + 0.16f * smooth(0.74f, 0.84f, v);                           // foot
}
float small_radius(float v) {
  if (v < 0.38f) return 0.085f;         // lip
  if (v < 0.48f) return 0.06f;          // neck
  const float t = (v - 0.48f) / 0.42f;  // round belly from 0.48 to 0.9
  return 0.06f + 0.2f * std::sqrt(std::max(0.0f, std::sin(t * kPi))) - (t > 0.9f ? 0.04f : 0.0f);
}

JarProfile jar_profile(int shape) {
  switch (shape) {
    case Big:
      return {0.1f, 0.9f, big_radius};
    case Cup:
      return {0.2f, 0.85f, cup_radius};
    default:
      return {0.3f, 0.9f, small_radius};
  }
}

void paint_jar(Painter& p, int shape, int tint) {
  const Palette pal = palette(tint);
  const JarProfile prof = jar_profile(shape);
  const float cx = 0.5f;
  const float edge = 0.02f;
  drop_shadow(p, cx, prof.bottom + 0.02f, shape == Cup ? 0.26f : 0.24f, 0.05f);
  auto body = [=](float u, float v) {
    return lathe_shape(u, v, cx, prof.top, prof.bottom, prof.radius);
  };

  // Handles go behind the body: only the loops outside it show.
  if (shape == Big) {
    for (float side : {-1.0f, 1.0f}) {
      p.fill_outlined(
          [=](float u, float v) { return ring(u, v, cx + side * 0.13f, 0.34f, 0.1f, 0.022f); },
          [=](float u, float v, float) {
            return lit(pal.base, side * 0.3f + (u - cx) * 0.8f, (v - 0.34f) * 2, 0.8f);
          },
          pal.edge, edge);
    }
  } else if (shape == Small) {
    // A cork in the neck.
    p.fill_outlined(
        [=](float u, float v) { return tapered(u, v, cx, 0.24f, 0.055f, cx, 0.32f, 0.065f); },
        [=](float u, float, float) {
          return lit(rgb(0xb7864e), (u - cx) / 0.065f, -0.2f, 0.8f, 0.1f);
        },
        rgb(0x4a2e12), 0.016f);
  }

  // A painted band around the belly in a lighter tone, with a zigzag on it.
  const float band_v = shape == Big ? 0.56f : shape == Cup ? 0.33f : 0.69f;
  const float band_h = shape == Small ? 0.05f : 0.06f;
  p.fill_outlined(
      body,
      [=](float u, float v, float) {
        const float r = prof.radius(std::clamp(v, prof.top, prof.bottom));
        const float nx = std::clamp((u - cx) / std::max(r, 0.01f), -1.0f, 1.0f);
        const float h = 0.004f;
        const float slope =
            (prof.radius(std::min(v + h, prof.bottom)) - prof.radius(std::max(v - h, prof.top))) /
            (2 * h);
        float nz = std::sqrt(std::max(0.0f, 1 - nx * nx));
        float ny = -slope * nz;
        const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
        Rgba base = pal.base;
        const float in_band = std::fabs(v - band_v) < band_h ? 1.0f : 0.0f;
        if (in_band > 0) {
          const float phase = std::asin(nx) / (kPi / 2);  // -1..1 across the jar
          const float zig = std::fabs(std::fmod(phase * 4 + 8.5f, 1.0f) - 0.5f) * 2;
          const float line = std::fabs(v - (band_v - band_h * 0.6f + band_h * 1.2f * zig));
          base = line < 0.012f ? shade(pal.edge, 1.1f) : mix(pal.base, pal.accent, 0.55f);
        }
        // Thin dark rings at the band's edges.
        if (std::fabs(std::fabs(v - band_v) - band_h) < 0.007f) base = shade(pal.edge, 1.15f);
        return lit(base, nx / len, ny / len, nz / len, tint == Black ? 0.9f : 0.65f);
      },
      pal.edge, edge);
  // The dark opening of the mouth.
  const float mouth_v = prof.top + 0.012f;
  const float mouth_r = prof.radius(prof.top) - 0.025f;
  if (shape != Small) {
    p.fill([=](float u, float v) { return ellipse(u, v, cx, mouth_v, mouth_r, mouth_r * 0.22f); },
           [=](float, float v, float) {
             return mix(shade(pal.edge, 0.5f), shade(pal.base, 0.6f), (v - mouth_v) * 30);
           });
  }
  if (shape == Cup) {
    // A handle on the right side of the cup's bowl.
    p.fill_outlined(
        [=](float u, float v) {
          return std::max(ring(u, v, cx + 0.34f, 0.36f, 0.09f, 0.022f), -(u - (cx + 0.3f)));
        },
        [=](float u, float v, float) {
          return lit(pal.base, (u - cx - 0.34f) / 0.1f, (v - 0.36f) / 0.1f, 0.6f);
        },
        pal.edge, edge);
  }
}

// ---- lamp ---------------------------------------------------------------------------------

void paint_lamp(Painter& p) {
  const Rgba gold = rgb(0xf0b93a), edge = rgb(0x6b4006);
  const float w = 0.02f;
  drop_shadow(p, 0.5f, 0.86f, 0.33f, 0.05f);
  auto gold_at = [=](float cx, float cy, float rx, float ry) {
    return [=](float u, float v, float) {
      const float nx = std::clamp((u - cx) / rx, -1.0f, 1.0f);
      const float ny = std::clamp((v - cy) / ry, -1.0f, 1.0f);
      const float nz = std::sqrt(std::max(0.05f, 1 - nx * nx - ny * ny));
      const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
      return lit(gold, nx / len, ny / len, nz / len, 0.9f);
    };
  };
  // Handle loop on the left, behind the body.
  p.fill_outlined([](float u, float v) { return ring(u, v, 0.2f, 0.6f, 0.095f, 0.024f); },
                  [=](float u, float v, float) {
                    return lit(gold, (u - 0.2f) / 0.12f, (v - 0.6f) / 0.12f, 0.6f, 0.9f);
                  },
                  edge, w);
  // Foot.
  p.fill_outlined(
      [](float u, float v) {
        return polygon(u, v, {{0.37f, 0.72f}, {0.61f, 0.72f}, {0.66f, 0.82f}, {0.32f, 0.82f}});
      },
      gold_at(0.49f, 0.77f, 0.17f, 0.08f), edge, w);
  // Long spout rising to the right, then the body over its root.
  p.fill_outlined(
      [](float u, float v) { return tapered(u, v, 0.58f, 0.62f, 0.085f, 0.9f, 0.44f, 0.028f); },
      [=](float u, float v, float) {
        // Round across the spout: the normal leans with the distance from its axis.
        const float ax = 0.58f, ay = 0.62f, dx = 0.32f, dy = -0.18f;
        const float t =
            std::clamp(((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
        const float r = 0.085f + (0.028f - 0.085f) * t;
        const float off =
            ((u - ax - dx * t) * -dy + (v - ay - dy * t) * dx) / std::hypot(dx, dy) / r;
        const float n = std::clamp(off, -1.0f, 1.0f);
        return lit(gold, n * 0.49f, n * 0.87f, std::sqrt(1 - n * n), 0.9f);
      },
      edge, w);
  p.fill_outlined([](float u, float v) { return ellipse(u, v, 0.47f, 0.62f, 0.26f, 0.13f); },
                  gold_at(0.47f, 0.62f, 0.26f, 0.13f), edge, w);
  // Engraved band along the body.
  p.fill(
      [](float u, float v) {
        return std::max(std::fabs(v - (0.63f + 0.05f * std::sin((u - 0.22f) * 11))) - 0.008f,
                        ellipse(u, v, 0.47f, 0.62f, 0.22f, 0.11f));
      },
      shade(edge, 1.3f), 0.8f);
  // Lid and knob.
  p.fill_outlined(
      [](float u, float v) {
        return std::max(ellipse(u, v, 0.44f, 0.5f, 0.13f, 0.08f), v - 0.52f);
      },
      gold_at(0.44f, 0.5f, 0.13f, 0.08f), edge, w);
  p.fill_outlined([](float u, float v) { return circle(u, v, 0.44f, 0.4f, 0.035f); },
                  gold_at(0.44f, 0.4f, 0.035f, 0.035f), edge, 0.016f);
  // A small flame at the spout's tip, with a soft glow.
  p.fill([](float u, float v) { return circle(u, v, 0.91f, 0.36f, 0.08f); },
         [](float u, float v, float) {
           const float k = std::hypot(u - 0.91f, v - 0.36f) / 0.08f;
           return Rgba{1.0f, 0.75f, 0.25f, 0.45f * (1 - k)};
         });
  p.fill(
      [](float u, float v) {
        return std::min(circle(u, v, 0.91f, 0.385f, 0.03f),
                        tapered(u, v, 0.91f, 0.38f, 0.028f, 0.915f, 0.3f, 0.003f));
      },
      [](float, float v, float) { return mix(rgb(0xfff2a0), rgb(0xff7a1a), (0.4f - v) / 0.1f); });
}

// ---- empty slot ---------------------------------------------------------------------------

void paint_empty(Painter& p) {
  auto box = [](float u, float v) {
    const float qx = std::fabs(u - 0.5f) - 0.44f + 0.1f, qy = std::fabs(v - 0.5f) - 0.44f + 0.1f;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
           0.1f;
  };
  // A recessed, slightly see-through tray: darker towards its top edge, as if in shadow.
  p.fill(box,
         [](float, float v, float) { return mix(rgb(0x141821, 0.62f), rgb(0x2a3140, 0.5f), v); });
  p.fill([&](float u, float v) { return std::fabs(box(u, v) + 0.012f) - 0.008f; },
         rgb(0xffffff, 0.22f));
  p.fill(
      [&](float u, float v) {
        return std::max(std::fabs(box(u, v) + 0.03f) - 0.012f, -(v - 0.5f) * 0.2f);
      },
      rgb(0x000000, 0.18f));
  // A faint dashed ring where an item would sit.
  p.fill(
      [](float u, float v) {
        const float a = std::atan2(v - 0.5f, u - 0.5f);
        const float dash = std::fabs(std::fmod(a / (2 * kPi) * 16 + 16.25f, 1.0f) - 0.5f) - 0.25f;
        return std::max(ring(u, v, 0.5f, 0.5f, 0.22f, 0.01f), dash * 0.1f);
      },
      rgb(0xffffff, 0.2f));
}

// ---- UI pictures --------------------------------------------------------------------------

// A cut gem seen from the front: a crown of facets over a pointed pavilion, lit from the
// upper left, with a sparkle.
void paint_diamond(Painter& p) {
  drop_shadow(p, 0.52f, 0.9f, 0.3f, 0.05f);
  const std::vector<std::pair<float, float>> outline = {
      {0.3f, 0.18f}, {0.7f, 0.18f}, {0.92f, 0.4f}, {0.5f, 0.88f}, {0.08f, 0.4f}};
  const Rgba base = rgb(0x57c8f2), edge = rgb(0x0f4f7a);
  p.fill_outlined([&](float u, float v) { return polygon(u, v, outline); },
                  [&](float u, float v, float) {
                    // Facets: the crown (above the girdle at v = 0.4) and three pavilion faces.
                    if (v < 0.4f) {
                      const float k = u < 0.4f ? 1.35f : (u < 0.6f ? 1.15f : 0.9f);
                      return shade(base, k);
                    }
                    const float k = u < 0.5f - (v - 0.4f) * 0.5f   ? 1.1f
                                    : u > 0.5f + (v - 0.4f) * 0.5f ? 0.7f
                                                                   : 0.9f;
                    return shade(base, k);
                  },
                  edge, 0.025f);
  // Facet lines.
  auto line = [&](float ax, float ay, float bx, float by) {
    p.fill([=](float u, float v) { return segment(u, v, ax, ay, bx, by) - 0.008f; },
           rgb(0xe8fbff, 0.55f));
  };
  line(0.08f, 0.4f, 0.92f, 0.4f);
  line(0.4f, 0.18f, 0.3f, 0.4f);
  line(0.6f, 0.18f, 0.7f, 0.4f);
  line(0.3f, 0.4f, 0.5f, 0.88f);
  line(0.7f, 0.4f, 0.5f, 0.88f);
  p.fill([](float u, float v) { return polygon(u, v, star(0.3f, 0.28f, 0.09f, 0.022f, 4)); },
         rgb(0xffffff, 0.95f));
}

// A clenched fist seen from the front: four knuckles over the palm, the thumb across.
void paint_punch(Painter& p) {
  const Rgba skin = rgb(0xf2c49b), edge = rgb(0x7a4a2a);
  p.fill_outlined(
      [](float u, float v) {
        const float palm = std::hypot(std::max(std::fabs(u - 0.5f) - 0.22f, 0.0f),
                                      std::max(std::fabs(v - 0.58f) - 0.18f, 0.0f)) -
                           0.08f;
        float knuckles = 1e9f;
        for (int i = 0; i < 4; ++i) {
          knuckles = std::min(knuckles, circle(u, v, 0.29f + 0.14f * i, 0.34f, 0.085f));
        }
        return std::min(palm, knuckles);
      },
      [&](float u, float v, float) {
        return lit(skin, (u - 0.5f) * 0.8f, (v - 0.5f) * 0.8f, 0.6f);
      },
      edge, 0.03f);
  for (int i = 1; i < 4; ++i) {
    const float x = 0.22f + 0.14f * i;
    p.fill([=](float u, float v) { return segment(u, v, x, 0.3f, x, 0.48f) - 0.01f; },
           rgb(0x7a4a2a, 0.7f));
  }
  p.fill_outlined(
      [](float u, float v) { return tapered(u, v, 0.24f, 0.6f, 0.07f, 0.6f, 0.52f, 0.06f); },
      [&](float, float, float) { return shade(skin, 1.08f); }, edge, 0.025f);
  // Speed marks: it is a punch, not a wave.
  for (int i = 0; i < 3; ++i) {
    const float y = 0.3f + 0.17f * i;
    p.fill([=](float u, float v) { return segment(u, v, 0.02f, y, 0.12f, y) - 0.018f; },
           rgb(0xffffff, 0.85f));
  }
}

// An arrow leaping up over a ground line.
void paint_jump(Painter& p) {
  const Rgba fill_colour = rgb(0xffffff), edge = rgb(0x1d2433);
  p.fill_outlined(
      [](float u, float v) {
        const std::vector<std::pair<float, float>> arrow = {
            {0.5f, 0.1f},  {0.82f, 0.44f}, {0.62f, 0.44f}, {0.62f, 0.7f},
            {0.38f, 0.7f}, {0.38f, 0.44f}, {0.18f, 0.44f}};
        return polygon(u, v, arrow);
      },
      [&](float, float v, float) { return mix(fill_colour, rgb(0xcfe6ff), v); }, edge, 0.03f);
  p.fill([](float u, float v) { return segment(u, v, 0.2f, 0.84f, 0.8f, 0.84f) - 0.03f; },
         rgb(0xffffff, 0.9f));
}

// A heart: two lobes over a point, red with a light gleam on its upper left.
void paint_heart(Painter& p) {
  const Rgba edge = rgb(0x4a0d16);
  const auto heart = [](float u, float v) {
    const float lobes =
        std::min(circle(u, v, 0.34f, 0.36f, 0.2f), circle(u, v, 0.66f, 0.36f, 0.2f));
    const std::vector<std::pair<float, float>> point = {
        {0.15f, 0.43f}, {0.5f, 0.36f}, {0.85f, 0.43f}, {0.5f, 0.88f}};
    return std::min(lobes, polygon(u, v, point));
  };
  p.fill_outlined(
      heart, [](float, float v, float) { return mix(rgb(0xff5468), rgb(0xc8102e), v); }, edge,
      0.035f);
  p.fill([](float u, float v) { return ellipse(u, v, 0.33f, 0.33f, 0.07f, 0.05f); },
         rgb(0xffffff, 0.75f));
}

// A life: the hero's head in his turban, the way a game counts the tries left.
void paint_life(Painter& p) {
  const Rgba edge = rgb(0x2a1a10);
  p.fill_outlined([](float u, float v) { return ellipse(u, v, 0.5f, 0.86f, 0.34f, 0.16f); },
                  [](float, float v, float) { return mix(rgb(0x4f8fe0), rgb(0x2a5cae), v); }, edge,
                  0.035f);
  p.fill_outlined([](float u, float v) { return circle(u, v, 0.5f, 0.52f, 0.22f); },
                  [](float, float v, float) { return mix(rgb(0xf2c89b), rgb(0xd39a6a), v); }, edge,
                  0.035f);
  p.fill_outlined([](float u, float v) { return ellipse(u, v, 0.5f, 0.33f, 0.26f, 0.15f); },
                  [](float, float v, float) { return mix(rgb(0xffffff), rgb(0xd8d2c4), v); }, edge,
                  0.035f);
  p.fill([](float u, float v) { return circle(u, v, 0.5f, 0.24f, 0.05f); }, rgb(0xe8304a));
}

// A flag on its pole: what marks a mission on a map.
void paint_flag(Painter& p) {
  const Rgba edge = rgb(0x1d2433);
  p.fill([](float u, float v) { return segment(u, v, 0.24f, 0.1f, 0.24f, 0.92f) - 0.035f; },
         rgb(0xe9e4d8));
  p.fill_outlined(
      [](float u, float v) {
        const std::vector<std::pair<float, float>> cloth = {
            {0.28f, 0.12f}, {0.86f, 0.2f}, {0.7f, 0.34f}, {0.88f, 0.5f}, {0.28f, 0.5f}};
        return polygon(u, v, cloth);
      },
      [](float, float v, float) { return mix(rgb(0xffd23f), rgb(0xf4a01c), v * 2); }, edge, 0.03f);
  p.fill([](float u, float v) { return circle(u, v, 0.24f, 0.09f, 0.05f); }, rgb(0xf4c430));
}

// Two upright bars on a light ground: the usual pause sign.
void paint_pause_sign(Painter& p) {
  const Rgba fill_colour = rgb(0xffffff), edge = rgb(0x1d2433);
  for (const float x : {0.36f, 0.64f}) {
    p.fill_outlined([=](float u, float v) { return segment(u, v, x, 0.24f, x, 0.76f) - 0.08f; },
                    [&](float, float v, float) { return mix(fill_colour, rgb(0xd8e4f4), v); }, edge,
                    0.03f);
  }
}

// A triangle pointing the way the carpet will fly: the usual play sign.
void paint_play_sign(Painter& p) {
  const Rgba fill_colour = rgb(0xffffff), edge = rgb(0x1d2433);
  const std::vector<std::pair<float, float>> triangle = {
      {0.3f, 0.18f}, {0.84f, 0.5f}, {0.3f, 0.82f}};
  p.fill_outlined([&](float u, float v) { return polygon(u, v, triangle) - 0.02f; },
                  [&](float, float v, float) { return mix(fill_colour, rgb(0xd8e4f4), v); }, edge,
                  0.03f);
}

// A half-round gauge with its needle swung far right, the marks of a speedometer.
void paint_speed_sign(Painter& p) {
  const Rgba dial = rgb(0xffffff), edge = rgb(0x1d2433), needle = rgb(0xe8493a);
  const float cx = 0.5f, cy = 0.66f, r = 0.36f;
  // The arc: a ring cut to its upper half.
  p.fill_outlined(
      [=](float u, float v) { return std::max(ring(u, v, cx, cy, r, 0.055f), v - cy - 0.001f); },
      [&](float u, float, float) {
        return mix(dial, needle, std::clamp((u - 0.55f) * 3, 0.f, 1.f));
      },
      edge, 0.025f);
  // Marks along the arc.
  for (int i = 0; i < 5; ++i) {
    const float a = 3.14159265f * (1.0f - 0.25f * i);
    const float ox = cx + std::cos(a) * (r - 0.12f), oy = cy - std::sin(a) * (r - 0.12f);
    const float ix = cx + std::cos(a) * (r - 0.19f), iy = cy - std::sin(a) * (r - 0.19f);
    p.fill([=](float u, float v) { return segment(u, v, ix, iy, ox, oy) - 0.018f; },
           rgb(0xffffff, 0.9f));
  }
  // The needle, leaning into the fast side, and its hub.
  const float a = 3.14159265f * 0.22f;
  const float tx = cx + std::cos(a) * (r - 0.06f), ty = cy - std::sin(a) * (r - 0.06f);
  p.fill_outlined([=](float u, float v) { return tapered(u, v, cx, cy, 0.05f, tx, ty, 0.015f); },
                  [&](float, float, float) { return needle; }, edge, 0.02f);
  p.fill_outlined([=](float u, float v) { return circle(u, v, cx, cy, 0.07f); },
                  [&](float, float, float) { return dial; }, edge, 0.02f);
}

// A faint light rim behind the silhouette keeps dark items (the black coin and jars)
// readable on the game's dark panels.
void add_halo(Image& img) {
  const int n = img.width, r = std::max(1, n / 48);
  std::vector<float> alpha(static_cast<std::size_t>(n) * n), wide(alpha.size());
  for (std::size_t i = 0; i < alpha.size(); ++i) alpha[i] = img.rgba[i * 4 + 3] / 255.0f;
  // Separable maximum: rows, then columns.
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      float m = 0;
      for (int k = std::max(0, x - r); k <= std::min(n - 1, x + r); ++k)
        m = std::max(m, alpha[y * n + k]);
      wide[y * n + x] = m;
    }
  }
  for (int x = 0; x < n; ++x) {
    for (int y = 0; y < n; ++y) {
      float m = 0;
      for (int k = std::max(0, y - r); k <= std::min(n - 1, y + r); ++k)
        m = std::max(m, wide[k * n + x]);
      alpha[y * n + x] = m;
    }
  }
  constexpr float kHalo[3] = {255, 244, 222};
  for (std::size_t i = 0; i < alpha.size(); ++i) {
    std::uint8_t* p = &img.rgba[i * 4];
    // Only where the item itself is solid enough to have an edge worth lighting.
    const float under = 0.28f * std::clamp((alpha[i] - 0.3f) / 0.6f, 0.0f, 1.0f);
    const float top = p[3] / 255.0f;
    const float out = top + under * (1 - top);
    if (out <= 0) continue;
    for (int c = 0; c < 3; ++c) {
      p[c] =
          static_cast<std::uint8_t>(std::lround((p[c] * top + kHalo[c] * under * (1 - top)) / out));
    }
    p[3] = static_cast<std::uint8_t>(std::lround(out * 255));
  }
}

}  // namespace

Image paint_item_icon(int index, int size) {
  if (index < 0 || index >= kItemIconCount) return paint_empty_slot(size);
  Painter p(std::max(size, 8));
  if (index < 6) {
    paint_coin(p, index);
  } else if (index < 24) {
    const int jar = index - 6;
    paint_jar(p, jar / 6, jar % 6);
  } else {
    paint_lamp(p);
  }
  Image img = p.finish();
  add_halo(img);
  return img;
}

Image paint_empty_slot(int size) {
  Painter p(std::max(size, 8));
  paint_empty(p);
  return p.finish();
}

Image paint_ui_picture(UiPicture which, int size) {
  Painter p(std::max(size, 8));
  switch (which) {
    case UiPicture::Diamond:
      paint_diamond(p);
      break;
    case UiPicture::Punch:
      paint_punch(p);
      break;
    case UiPicture::Jump:
      paint_jump(p);
      break;
    case UiPicture::Heart:
      paint_heart(p);
      break;
    case UiPicture::Life:
      paint_life(p);
      break;
    case UiPicture::Flag:
      paint_flag(p);
      break;
  }
  return p.finish();
}

Image paint_app_icon(int size, bool full_bleed) {
  const int n = std::max(size, 16);
  Painter p(n);
  // A night sky: lighter where the lamp stands, darker to the edges.
  auto sky = [](float u, float v, float) {
    return mix(rgb(0x4b3b8f), rgb(0x14111f), std::hypot(u - 0.5f, v - 0.45f) / 0.72f);
  };
  if (full_bleed) {
    p.fill([](float, float) { return -1.0f; }, sky);
  } else {
    // A rounded square with a little margin, as desktop and launcher icons usually are.
    p.fill(
        [](float u, float v) {
          const float r = 0.16f, half = 0.47f - r;
          const float qx = std::fabs(u - 0.5f) - half, qy = std::fabs(v - 0.5f) - half;
          return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) +
                 std::min(std::max(qx, qy), 0.0f) - r;
        },
        sky);
  }
  // A few stars above the lamp.
  constexpr float kStars[][3] = {
      {0.27f, 0.24f, 0.018f}, {0.7f, 0.2f, 0.013f}, {0.38f, 0.15f, 0.01f}, {0.8f, 0.33f, 0.01f}};
  for (const auto& st : kStars) {
    const auto pts = star(st[0], st[1], st[2] * 2.2f, st[2] * 0.8f, 4, 0);
    p.fill([&](float u, float v) { return polygon(u, v, pts); }, rgb(0xfff3c4, 0.9f));
  }
  Image out = p.finish();
  // The golden lamp in the middle; a launcher may cut a full-bleed icon down to a circle
  // of 80 %, so there it stays well inside.
  const int ln = static_cast<int>(std::lround(n * (full_bleed ? 0.6f : 0.74f)));
  Painter lp(std::max(ln, 8));
  paint_lamp(lp);
  Image lamp = lp.finish();
  add_halo(lamp);
  const int ox = (n - lamp.width) / 2, oy = (n - lamp.height) / 2 + n / 40;
  for (int y = 0; y < lamp.height; ++y) {
    for (int x = 0; x < lamp.width; ++x) {
      const int tx = ox + x, ty = oy + y;
      if (tx < 0 || ty < 0 || tx >= n || ty >= n) continue;
      const std::uint8_t* s = &lamp.rgba[(static_cast<std::size_t>(y) * lamp.width + x) * 4];
      std::uint8_t* d = &out.rgba[(static_cast<std::size_t>(ty) * n + tx) * 4];
      const float a = s[3] / 255.0f, b = d[3] / 255.0f;
      const float o = a + b * (1 - a);
      if (o <= 0) continue;
      for (int c = 0; c < 3; ++c) {
        d[c] = static_cast<std::uint8_t>(std::lround((s[c] * a + d[c] * b * (1 - a)) / o));
      }
      d[3] = static_cast<std::uint8_t>(std::lround(o * 255));
    }
  }
  return out;
}

Image paint_carpet_sign(CarpetSign which, int size) {
  Painter p(std::max(size, 8));
  switch (which) {
    case CarpetSign::Pause:
      paint_pause_sign(p);
      break;
    case CarpetSign::Play:
      paint_play_sign(p);
      break;
    case CarpetSign::Speed:
      paint_speed_sign(p);
      break;
  }
  return p.finish();
}

// ---- the picture source -------------------------------------------------------------------

namespace {

// The item number of "item:N" (N 0..24 in decimal, nothing after it), else -1.
int item_number(const std::string& name) {
  if (name.size() <= 5 || name.rfind("item:", 0) != 0) return -1;
  char* end = nullptr;
  const long i = std::strtol(name.c_str() + 5, &end, 10);
  return end != nullptr && *end == '\0' && i >= 0 && i < kItemIconCount ? static_cast<int>(i) : -1;
}

struct Named {
  const char* name;
  Image (*paint)(int size);
};

const Named kNamed[] = {
    {"slot_empty", [](int size) { return paint_empty_slot(size); }},
    {"diamond", [](int size) { return paint_ui_picture(UiPicture::Diamond, size); }},
    {"icon:punch", [](int size) { return paint_ui_picture(UiPicture::Punch, size); }},
    {"icon:jump", [](int size) { return paint_ui_picture(UiPicture::Jump, size); }},
    {"icon:heart", [](int size) { return paint_ui_picture(UiPicture::Heart, size); }},
    {"icon:life", [](int size) { return paint_ui_picture(UiPicture::Life, size); }},
    {"icon:flag", [](int size) { return paint_ui_picture(UiPicture::Flag, size); }},
    {"icon:pause", [](int size) { return paint_carpet_sign(CarpetSign::Pause, size); }},
    {"icon:play", [](int size) { return paint_carpet_sign(CarpetSign::Play, size); }},
    {"icon:speed", [](int size) { return paint_carpet_sign(CarpetSign::Speed, size); }},
};

const Named* named(const std::string& name) {
  for (const Named& n : kNamed) {
    if (name == n.name) return &n;
  }
  return nullptr;
}

// The window's Image widgets find the game's pictures by name from the start.
const bool registered = [] {
  platform::render::set_picture_source(game_pictures());
  return true;
}();

}  // namespace

platform::render::PictureSource game_pictures() {
  platform::render::PictureSource source;
  source.knows = [](const std::string& name) {
    return item_number(name) >= 0 || named(name) != nullptr;
  };
  source.paint = [](const std::string& name, int size) {
    if (const int i = item_number(name); i >= 0) return paint_item_icon(i, size);
    if (const Named* n = named(name)) return n->paint(size);
    return paint_empty_slot(size);
  };
  source.fallback = "slot_empty";
  source.names =
      "item:0..item:24, slot_empty, diamond, icon:punch, icon:jump, icon:heart, icon:life, "
      "icon:flag, icon:pause, icon:play, icon:speed";
  return source;
}

}  // namespace feedback
