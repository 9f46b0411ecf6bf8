// The little vector and matrix algebra the drawing layer needs: Vec2, Vec3, a column-major
// Mat4 (perspective, look_at, translate/rotate/scale, multiply) and a normal matrix.
// The world is left-handed like the game's: x right, y up, +z forward. Self-contained on
// purpose, so it can later be folded into the engine's shared math header.
#pragma once

#include <array>
#include <cmath>

namespace platform::render {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float deg_to_rad(float degrees) {
  return degrees * (kPi / 180.0f);
}

struct Vec2 {
  float x = 0, y = 0;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
};

inline constexpr float dot(Vec3 a, Vec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline constexpr Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(Vec3 v) {
  return std::sqrt(dot(v, v));
}
// A zero vector stays zero instead of turning into NaNs.
inline Vec3 normalize(Vec3 v) {
  const float len = length(v);
  return len > 1e-12f ? v * (1.0f / len) : Vec3{};
}

// Column-major 4x4 matrix, m[column * 4 + row], as glUniformMatrix4fv expects.
struct Mat4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static constexpr Mat4 identity() { return {}; }
  constexpr float& at(int row, int col) { return m[col * 4 + row]; }
  constexpr float at(int row, int col) const { return m[col * 4 + row]; }
  const float* data() const { return m.data(); }
};

inline constexpr Mat4 operator*(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.at(row, k) * b.at(k, col);
      r.at(row, col) = sum;
    }
  }
  return r;
}

inline constexpr Vec3 transform_point(const Mat4& a, Vec3 p) {
  const float x = a.at(0, 0) * p.x + a.at(0, 1) * p.y + a.at(0, 2) * p.z + a.at(0, 3);
  const float y = a.at(1, 0) * p.x + a.at(1, 1) * p.y + a.at(1, 2) * p.z + a.at(1, 3);
  const float z = a.at(2, 0) * p.x + a.at(2, 1) * p.y + a.at(2, 2) * p.z + a.at(2, 3);
  const float w = a.at(3, 0) * p.x + a.at(3, 1) * p.y + a.at(3, 2) * p.z + a.at(3, 3);
  return w != 0 && w != 1 ? Vec3{x / w, y / w, z / w} : Vec3{x, y, z};
}

inline constexpr Mat4 translate(Vec3 t) {
  Mat4 r;
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

inline constexpr Mat4 scale(Vec3 s) {
  Mat4 r;
  r.at(0, 0) = s.x;
  r.at(1, 1) = s.y;
  r.at(2, 2) = s.z;
  return r;
}

// Rotation by `radians` about `axis` with the usual matrix; in the game's left-handed world
// a positive turn about +y takes +z (forward) to +x (right), and one about +x tips +z down.
inline Mat4 rotate(Vec3 axis, float radians) {
  const Vec3 a = normalize(axis);
  const float c = std::cos(radians), s = std::sin(radians), t = 1 - c;
  Mat4 r;
  r.at(0, 0) = t * a.x * a.x + c;
  r.at(0, 1) = t * a.x * a.y - s * a.z;
  r.at(0, 2) = t * a.x * a.z + s * a.y;
  r.at(1, 0) = t * a.x * a.y + s * a.z;
  r.at(1, 1) = t * a.y * a.y + c;
  r.at(1, 2) = t * a.y * a.z - s * a.x;
  r.at(2, 0) = t * a.x * a.z - s * a.y;
  r.at(2, 1) = t * a.y * a.z + s * a.x;
  r.at(2, 2) = t * a.z * a.z + c;
  return r;
}

// Rotation from angles in degrees about x, y and z, applied z first, then x, then y (the
// order the scene files' rotations use).
inline Mat4 rotate_euler_degrees(Vec3 degrees) {
  return rotate({0, 1, 0}, deg_to_rad(degrees.y)) * rotate({1, 0, 0}, deg_to_rad(degrees.x)) *
         rotate({0, 0, 1}, deg_to_rad(degrees.z));
}

// Left-handed perspective projection: the camera looks down +z, depth maps to [-1, 1].
inline Mat4 perspective(float fov_y_radians, float aspect, float near_plane, float far_plane) {
  const float f = 1.0f / std::tan(fov_y_radians * 0.5f);
  Mat4 r;
  r.at(0, 0) = f / (aspect > 0 ? aspect : 1.0f);
  r.at(1, 1) = f;
  r.at(2, 2) = (far_plane + near_plane) / (far_plane - near_plane);
  r.at(2, 3) = -2.0f * far_plane * near_plane / (far_plane - near_plane);
  r.at(3, 2) = 1.0f;
  r.at(3, 3) = 0.0f;
  return r;
}

// View matrix of a camera at `eye` looking at `target` (left-handed: +x stays on the right).
inline Mat4 look_at(Vec3 eye, Vec3 target, Vec3 up = {0, 1, 0}) {
  const Vec3 z = normalize(target - eye);
  Vec3 x = normalize(cross(up, z));
  if (length(x) == 0) x = normalize(cross(Vec3{0, 0, 1}, z));  // looking straight up or down
  const Vec3 y = cross(z, x);
  Mat4 r;
  r.at(0, 0) = x.x, r.at(0, 1) = x.y, r.at(0, 2) = x.z, r.at(0, 3) = -dot(x, eye);
  r.at(1, 0) = y.x, r.at(1, 1) = y.y, r.at(1, 2) = y.z, r.at(1, 3) = -dot(y, eye);
  r.at(2, 0) = z.x, r.at(2, 1) = z.y, r.at(2, 2) = z.z, r.at(2, 3) = -dot(z, eye);
  return r;
}

// Column-major 3x3: the inverse transpose of the model's upper 3x3, which keeps normals
// perpendicular to surfaces under non-uniform scale. A degenerate matrix gives identity.
inline std::array<float, 9> normal_matrix(const Mat4& a) {
  const float m00 = a.at(0, 0), m01 = a.at(0, 1), m02 = a.at(0, 2);
  const float m10 = a.at(1, 0), m11 = a.at(1, 1), m12 = a.at(1, 2);
  const float m20 = a.at(2, 0), m21 = a.at(2, 1), m22 = a.at(2, 2);
  const float c00 = m11 * m22 - m12 * m21, c01 = m12 * m20 - m10 * m22, c02 = m10 * m21 - m11 * m20;
  const float c10 = m02 * m21 - m01 * m22, c11 = m00 * m22 - m02 * m20, c12 = m01 * m20 - m00 * m21;
  const float c20 = m01 * m12 - m02 * m11, c21 = m02 * m10 - m00 * m12, c22 = m00 * m11 - m01 * m10;
  const float det = m00 * c00 + m01 * c01 + m02 * c02;
  if (std::fabs(det) < 1e-20f) return {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const float inv = 1.0f / det;
  // (M^-1)^T = cofactor matrix / det; stored column-major: element (row, col) at col*3+row.
  return {c00 * inv, c10 * inv, c20 * inv, c01 * inv, c11 * inv,
          c21 * inv, c02 * inv, c12 * inv, c22 * inv};
}

}  // namespace platform::render
