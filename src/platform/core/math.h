// Small vector, rotation and matrix math shared by transforms, physics, navigation and the
// renderer (the one math library of the game). Header only, standard library only.
// World axes: left-handed, y is up, +z is forward, +x is right. Angles in the public API are
// in degrees; a positive turn about y takes forward (+z) toward right (+x).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

namespace platform {

// Index
//   Vec2 ........ screen and canvas points (pixels or canvas units)
//   Vec3 ........ value type with the usual operators, dot/cross/lerp/distance
//   Quat ........ unit rotations: Euler angles (degrees), axis-angle, look rotation, slerp
//   Mat4 ........ column-major 4x4: TRS, perspective, orthographic, look_at, inverse

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

// --- Vec2 --------------------------------------------------------------------------------

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  friend constexpr bool operator==(Vec2, Vec2) = default;
};

// --- Vec3 --------------------------------------------------------------------------------

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  static constexpr Vec3 zero() { return {0.0f, 0.0f, 0.0f}; }
  static constexpr Vec3 one() { return {1.0f, 1.0f, 1.0f}; }
  static constexpr Vec3 up() { return {0.0f, 1.0f, 0.0f}; }
  static constexpr Vec3 down() { return {0.0f, -1.0f, 0.0f}; }
  static constexpr Vec3 forward() { return {0.0f, 0.0f, 1.0f}; }
  static constexpr Vec3 back() { return {0.0f, 0.0f, -1.0f}; }
  static constexpr Vec3 right() { return {1.0f, 0.0f, 0.0f}; }
  static constexpr Vec3 left() { return {-1.0f, 0.0f, 0.0f}; }

  constexpr Vec3& operator+=(Vec3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr Vec3& operator-=(Vec3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  constexpr Vec3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  constexpr Vec3& operator/=(float s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }

  constexpr float length_squared() const { return x * x + y * y + z * z; }
  float length() const { return std::sqrt(length_squared()); }
  // The same direction with length 1; the zero vector stays zero rather than turning NaN.
  Vec3 normalized() const {
    const float len = length();
    if (len < 1e-8f) return zero();
    return {x / len, y / len, z / len};
  }

  friend constexpr bool operator==(Vec3, Vec3) = default;
};

constexpr Vec3 operator+(Vec3 a, Vec3 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vec3 operator-(Vec3 a, Vec3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vec3 operator-(Vec3 a) {
  return {-a.x, -a.y, -a.z};
}
constexpr Vec3 operator*(Vec3 a, float s) {
  return {a.x * s, a.y * s, a.z * s};
}
constexpr Vec3 operator*(float s, Vec3 a) {
  return {a.x * s, a.y * s, a.z * s};
}
constexpr Vec3 operator/(Vec3 a, float s) {
  return {a.x / s, a.y / s, a.z / s};
}

constexpr float dot(Vec3 a, Vec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
// With these axes cross(right, up) == forward, cross(up, forward) == right and
// cross(forward, right) == up.
constexpr Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Component-wise product (scaling by a per-axis factor).
constexpr Vec3 scale(Vec3 a, Vec3 b) {
  return {a.x * b.x, a.y * b.y, a.z * b.z};
}
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) {
  return a + (b - a) * t;
}
inline float distance(Vec3 a, Vec3 b) {
  return (b - a).length();
}
// Distance ignoring height, which is what "how far along the ground" usually means.
inline float distance_xz(Vec3 a, Vec3 b) {
  return std::hypot(b.x - a.x, b.z - a.z);
}
constexpr float lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

// --- Quat --------------------------------------------------------------------------------

struct Quat {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  static constexpr Quat identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

  // Rotation of `degrees` about `axis` (need not be unit length; a zero axis gives identity).
  static Quat from_axis_angle(Vec3 axis, float degrees) {
    const Vec3 n = axis.normalized();
    if (n.length_squared() == 0.0f) return identity();
    const float half = degrees * kDegToRad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
  }

  // Euler angles in degrees, applied about z first, then x, then y (roll, pitch, yaw), so a
  // figure's yaw stays the last, outermost turn.
  static Quat from_euler_degrees(float ex, float ey, float ez);
  static Quat from_euler_degrees(Vec3 e) { return from_euler_degrees(e.x, e.y, e.z); }
  // The inverse of from_euler_degrees; each angle in [0, 360). At pitch ±90 the roll is folded
  // into the yaw and reported as 0.
  Vec3 to_euler_degrees() const;

  // The rotation that turns forward (+z) toward `direction` with its up as close to `up` as
  // possible. A zero direction gives identity; a direction parallel to `up` picks a stable
  // right axis instead of failing.
  static Quat look_rotation(Vec3 direction, Vec3 up = Vec3::up());

  // Shortest rotation taking direction `from` to direction `to`.
  static Quat from_to(Vec3 from, Vec3 to);

  constexpr Quat conjugate() const { return {-x, -y, -z, w}; }
  // For unit quaternions (all rotations this engine makes) the inverse is the conjugate.
  constexpr Quat inverse() const { return conjugate(); }
  constexpr float length_squared() const { return x * x + y * y + z * z + w * w; }
  Quat normalized() const {
    const float len = std::sqrt(length_squared());
    if (len < 1e-8f) return identity();
    return {x / len, y / len, z / len, w / len};
  }

  // This rotation applied to a vector.
  constexpr Vec3 rotate(Vec3 v) const {
    // v' = v + 2w(q×v) + 2 q×(q×v), with q the vector part.
    const Vec3 q{x, y, z};
    const Vec3 t = cross(q, v) * 2.0f;
    return v + t * w + cross(q, t);
  }
  constexpr Vec3 forward() const { return rotate(Vec3::forward()); }
  constexpr Vec3 up() const { return rotate(Vec3::up()); }
  constexpr Vec3 right() const { return rotate(Vec3::right()); }

  friend constexpr bool operator==(Quat, Quat) = default;
};

// a * b applies b first, then a (the same order as matrices).
constexpr Quat multiply(Quat a, Quat b) {
  return {
      a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
      a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
constexpr Quat operator*(Quat a, Quat b) {
  return multiply(a, b);
}
constexpr Vec3 operator*(Quat q, Vec3 v) {
  return q.rotate(v);
}
constexpr float dot(Quat a, Quat b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// Angle in degrees of the rotation that takes a to b (0..180).
inline float angle_degrees(Quat a, Quat b) {
  const float d = std::min(std::fabs(dot(a.normalized(), b.normalized())), 1.0f);
  return 2.0f * std::acos(d) * kRadToDeg;
}

// Spherical interpolation along the shorter arc; t is not clamped.
inline Quat slerp(Quat a, Quat b, float t) {
  float d = dot(a, b);
  if (d < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  if (d > 0.9995f) {
    // Nearly the same rotation: a normalised linear blend is exact enough and avoids 0/0.
    return Quat{lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t), lerp(a.w, b.w, t)}
        .normalized();
  }
  const float theta = std::acos(d);
  const float s = std::sin(theta);
  const float wa = std::sin((1.0f - t) * theta) / s;
  const float wb = std::sin(t * theta) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

// Rotation from an orthonormal basis given as its right, up and forward axes.
inline Quat quat_from_basis(Vec3 r, Vec3 u, Vec3 f) {
  // Matrix with columns r, u, f; Shepperd's method picks the best-conditioned branch.
  const float m00 = r.x, m01 = u.x, m02 = f.x;
  const float m10 = r.y, m11 = u.y, m12 = f.y;
  const float m20 = r.z, m21 = u.z, m22 = f.z;
  const float trace = m00 + m11 + m22;
  Quat q;
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

inline Quat Quat::from_euler_degrees(float ex, float ey, float ez) {
  const Quat qx = from_axis_angle(Vec3::right(), ex);
  const Quat qy = from_axis_angle(Vec3::up(), ey);
  const Quat qz = from_axis_angle(Vec3::forward(), ez);
  return qy * qx * qz;
}

inline Vec3 Quat::to_euler_degrees() const {
  const Quat q = normalized();
  // Rotation matrix entries needed for R = Ry * Rx * Rz.
  const float r02 = 2.0f * (q.x * q.z + q.y * q.w);
  const float r12 = 2.0f * (q.y * q.z - q.x * q.w);
  const float r22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
  const float r10 = 2.0f * (q.x * q.y + q.z * q.w);
  const float r11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
  const float r00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
  const float r20 = 2.0f * (q.x * q.z - q.y * q.w);
  float ax, ay, az;
  const float sx = std::clamp(-r12, -1.0f, 1.0f);
  ax = std::asin(sx);
  if (std::fabs(sx) < 0.99999f) {
    ay = std::atan2(r02, r22);
    az = std::atan2(r10, r11);
  } else {
    ay = std::atan2(-r20, r00);
    az = 0.0f;
  }
  auto wrap = [](float rad) {
    float d = std::fmod(rad * kRadToDeg, 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d >= 360.0f - 1e-4f) d = 0.0f;
    return d;
  };
  return {wrap(ax), wrap(ay), wrap(az)};
}

inline Quat Quat::look_rotation(Vec3 direction, Vec3 up_hint) {
  const Vec3 f = direction.normalized();
  if (f.length_squared() == 0.0f) return identity();
  Vec3 r = cross(up_hint, f);
  if (r.length_squared() < 1e-10f) {
    // Looking straight along the up hint: keep the world's right as the right axis, which
    // is what pitching a level view up or down by 90 degrees gives.
    const Vec3 axis = std::fabs(f.x) < 0.9f ? Vec3::right() : Vec3::back();
    r = axis - f * dot(axis, f);
  }
  r = r.normalized();
  const Vec3 u = cross(f, r);
  return quat_from_basis(r, u, f);
}

inline Quat Quat::from_to(Vec3 from, Vec3 to) {
  const Vec3 a = from.normalized();
  const Vec3 b = to.normalized();
  if (a.length_squared() == 0.0f || b.length_squared() == 0.0f) return identity();
  const float d = dot(a, b);
  if (d < -0.99999f) {
    // Opposite directions: turn half way round any axis perpendicular to a.
    Vec3 axis = cross(Vec3::right(), a);
    if (axis.length_squared() < 1e-6f) axis = cross(Vec3::up(), a);
    return from_axis_angle(axis, 180.0f);
  }
  const Vec3 c = cross(a, b);
  return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

// --- Mat4 --------------------------------------------------------------------------------

// Column-major (m[column * 4 + row]) so it uploads to GL as is; vectors are columns and
// a * b applies b first.
// Conventions, the same for the engine and the renderer:
//   - handedness: left-handed everywhere, world and view alike (x right, y up, z forward);
//   - view space (look_at) looks along +z, the camera's forward, with +x on the right of the
//     screen and +y up; perspective() maps view depth near..far to clip depth -1..1 as GL
//     expects, so the camera's z flips no sign on the way to the screen;
//   - winding: a triangle a, b, c faces the way (b - a) x (c - a) points (the meshes point it
//     outward). Through this left-handed camera a face turned toward the viewer winds
//     clockwise on screen, the mirror of GL's usual right-handed setup, so the renderer
//     takes clockwise as front (glFrontFace(GL_CW)) and culls back faces.
struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  constexpr float& at(int row, int col) { return m[col * 4 + row]; }
  constexpr float at(int row, int col) const { return m[col * 4 + row]; }
  const float* data() const { return m; }

  static constexpr Mat4 identity() { return {}; }
  static constexpr Mat4 translation(Vec3 t) {
    Mat4 r;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
  }
  static constexpr Mat4 scaling(Vec3 s) {
    Mat4 r;
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
  }
  static constexpr Mat4 rotation(Quat q) {
    Mat4 r;
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    r.at(0, 0) = 1.0f - 2.0f * (yy + zz);
    r.at(0, 1) = 2.0f * (xy - wz);
    r.at(0, 2) = 2.0f * (xz + wy);
    r.at(1, 0) = 2.0f * (xy + wz);
    r.at(1, 1) = 1.0f - 2.0f * (xx + zz);
    r.at(1, 2) = 2.0f * (yz - wx);
    r.at(2, 0) = 2.0f * (xz - wy);
    r.at(2, 1) = 2.0f * (yz + wx);
    r.at(2, 2) = 1.0f - 2.0f * (xx + yy);
    return r;
  }
  // Translation * rotation * scale: scale first, then turn, then place.
  static constexpr Mat4 trs(Vec3 t, Quat q, Vec3 s = Vec3::one());

  // fov_y in degrees, aspect = width / height, 0 < near < far. An aspect that is not positive
  // (a window with no size yet) counts as 1 rather than giving infinities.
  static Mat4 perspective(float fov_y_degrees, float aspect, float near_z, float far_z) {
    Mat4 r;
    const float f = 1.0f / std::tan(fov_y_degrees * kDegToRad * 0.5f);
    r.at(0, 0) = f / (aspect > 0.0f ? aspect : 1.0f);
    r.at(1, 1) = f;
    r.at(2, 2) = (far_z + near_z) / (far_z - near_z);
    r.at(2, 3) = -2.0f * far_z * near_z / (far_z - near_z);
    r.at(3, 2) = 1.0f;
    r.at(3, 3) = 0.0f;
    return r;
  }
  // Maps the box [left,right] x [bottom,top] x [near,far] in view space to clip space (UI
  // canvas, shadow maps).
  static constexpr Mat4 orthographic(float left, float right, float bottom, float top, float near_z,
                                     float far_z) {
    Mat4 r;
    r.at(0, 0) = 2.0f / (right - left);
    r.at(1, 1) = 2.0f / (top - bottom);
    r.at(2, 2) = 2.0f / (far_z - near_z);
    r.at(0, 3) = -(right + left) / (right - left);
    r.at(1, 3) = -(top + bottom) / (top - bottom);
    r.at(2, 3) = -(far_z + near_z) / (far_z - near_z);
    return r;
  }
  // View matrix of a camera at `eye` looking at `target`: the target lands on +z, the world's
  // right of the view direction on +x. Looking straight along `up` keeps the world's right
  // (see Quat::look_rotation), so a camera straight overhead still gives a usable view.
  // The basis comes straight from cross products rather than through a quaternion, each
  // axis scaled by one reciprocal of its length: fewer roundings, and the very ones the
  // drawing layer has always used, so the pictures stay the same to the bit.
  static Mat4 look_at(Vec3 eye, Vec3 target, Vec3 up = Vec3::up()) {
    auto unit = [](Vec3 v) {
      const float len = v.length();
      return len > 1e-12f ? v * (1.0f / len) : Vec3::zero();
    };
    const Vec3 f = unit(target - eye);
    if (f.length_squared() == 0.0f) return translation(-eye);
    Vec3 r = cross(up, f);
    if (r.length_squared() < 1e-10f) {
      const Vec3 axis = std::fabs(f.x) < 0.9f ? Vec3::right() : Vec3::back();
      r = axis - f * dot(axis, f);
    }
    r = unit(r);
    const Vec3 u = cross(f, r);
    Mat4 v;
    v.at(0, 0) = r.x;
    v.at(0, 1) = r.y;
    v.at(0, 2) = r.z;
    v.at(1, 0) = u.x;
    v.at(1, 1) = u.y;
    v.at(1, 2) = u.z;
    v.at(2, 0) = f.x;
    v.at(2, 1) = f.y;
    v.at(2, 2) = f.z;
    v.at(0, 3) = -dot(r, eye);
    v.at(1, 3) = -dot(u, eye);
    v.at(2, 3) = -dot(f, eye);
    return v;
  }

  // Point (w = 1), divided by w so projections work too.
  constexpr Vec3 transform_point(Vec3 p) const {
    const float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    const float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    const float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    const float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    if (w != 0.0f && w != 1.0f) return {x / w, y / w, z / w};
    return {x, y, z};
  }
  // Direction (w = 0): rotation and scale only.
  constexpr Vec3 transform_direction(Vec3 d) const {
    return {at(0, 0) * d.x + at(0, 1) * d.y + at(0, 2) * d.z,
            at(1, 0) * d.x + at(1, 1) * d.y + at(1, 2) * d.z,
            at(2, 0) * d.x + at(2, 1) * d.y + at(2, 2) * d.z};
  }

  // Column-major 3x3 for normals: the inverse transpose of the upper 3x3, which keeps normals
  // perpendicular to surfaces under non-uniform scale. A degenerate matrix gives identity.
  std::array<float, 9> normal_matrix() const;

  constexpr Mat4 transposed() const {
    Mat4 r;
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 4; ++col) r.at(row, col) = at(col, row);
    return r;
  }
  // General inverse; a singular matrix gives identity (nothing sensible to return).
  Mat4 inverse() const;
};

constexpr Mat4 multiply(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      float s = 0.0f;
      for (int k = 0; k < 4; ++k) s += a.at(row, k) * b.at(k, col);
      r.at(row, col) = s;
    }
  }
  return r;
}
constexpr Mat4 operator*(const Mat4& a, const Mat4& b) {
  return multiply(a, b);
}

constexpr Mat4 Mat4::trs(Vec3 t, Quat q, Vec3 s) {
  Mat4 r = rotation(q);
  for (int row = 0; row < 3; ++row) {
    r.at(row, 0) *= s.x;
    r.at(row, 1) *= s.y;
    r.at(row, 2) *= s.z;
  }
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

inline Mat4 Mat4::inverse() const {
  // Cofactor expansion (the classic GL utility form), on the column-major array.
  const float* a = m;
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
           a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
            a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
           a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  if (std::fabs(det) < 1e-12f) return identity();
  Mat4 r;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
  return r;
}

inline std::array<float, 9> Mat4::normal_matrix() const {
  const float m00 = at(0, 0), m01 = at(0, 1), m02 = at(0, 2);
  const float m10 = at(1, 0), m11 = at(1, 1), m12 = at(1, 2);
  const float m20 = at(2, 0), m21 = at(2, 1), m22 = at(2, 2);
  const float c00 = m11 * m22 - m12 * m21, c01 = m12 * m20 - m10 * m22, c02 = m10 * m21 - m11 * m20;
  const float c10 = m02 * m21 - m01 * m22, c11 = m00 * m22 - m02 * m20, c12 = m01 * m20 - m00 * m21;
  const float c20 = m01 * m12 - m02 * m11, c21 = m02 * m10 - m00 * m12, c22 = m00 * m11 - m01 * m10;
  const float det = m00 * c00 + m01 * c01 + m02 * c02;
  if (std::fabs(det) < 1e-20f) return {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const float inv = 1.0f / det;
  // (M^-1)^T = cofactor matrix / det; stored column-major: element (row, col) at col * 3 + row.
  return {c00 * inv, c10 * inv, c20 * inv, c01 * inv, c11 * inv,
          c21 * inv, c02 * inv, c12 * inv, c22 * inv};
}

// --- small helpers ---------------------------------------------------------------------

inline float clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

// Moves current toward target by at most max_delta.
inline float move_towards(float current, float target, float max_delta) {
  if (std::fabs(target - current) <= max_delta) return target;
  return current + (target > current ? max_delta : -max_delta);
}

// Turns from `from` toward `to` by at most max_degrees.
inline Quat rotate_towards(Quat from, Quat to, float max_degrees) {
  const float angle = angle_degrees(from, to);
  if (angle < 1e-4f || angle <= max_degrees) return to;
  return slerp(from, to, max_degrees / angle);
}

// Where the segment p + t·d, t from 0 to `limit`, enters the box of half extents `half`
// centred on the origin (the segment already in the box's own frame), as t; a value above
// `limit` when it misses the box within that stretch. Sight lines and clear paths use it.
inline float segment_box_entry(Vec3 p, Vec3 d, Vec3 half, float limit = 1) {
  float enter = 0, leave = limit;
  const float ps[3] = {p.x, p.y, p.z}, ds[3] = {d.x, d.y, d.z}, hs[3] = {half.x, half.y, half.z};
  for (int i = 0; i < 3 && enter <= leave; ++i) {
    if (std::fabs(ds[i]) < 1e-8f) {
      if (ps[i] < -hs[i] || ps[i] > hs[i]) return limit + 1;  // parallel and outside
      continue;
    }
    float t0 = (-hs[i] - ps[i]) / ds[i], t1 = (hs[i] - ps[i]) / ds[i];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
  }
  return enter <= leave ? enter : limit + 1;
}

}  // namespace platform
