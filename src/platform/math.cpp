// Quaternion and matrix operations that are too long to sit in the header.
#include "platform/math.h"

namespace platform {

// Converts rotations between Euler angles, direction vectors, unit quaternions and matrices, and
// builds the transform, view and projection matrices. Vectors are columns, so in a quaternion or
// matrix product the rightmost factor acts first. Matrix builders start from the identity that
// Mat4 defaults to and write just the elements that differ. rotate_towards measures the turn with
// angle_between and hands slerp the fraction to cover.
Quat Quat::from_euler_degrees(float ex, float ey, float ez) {
  Quat qx = axis_angle(Vec3::right(), ex);
  Quat qy = axis_angle(Vec3::up(), ey);
  Quat qz = axis_angle(Vec3::forward(), ez);
  return (qy * qx * qz).normalized();
}

Vec3 Quat::to_euler_degrees() const {
  // Inverse of y * x * z.
  Quat q = normalized();
  float sinx = 2.0f * (q.w * q.x - q.y * q.z);
  // Rounding can push the sine slightly past 1, where asin would return NaN.
  sinx = std::clamp(sinx, -1.0f, 1.0f);
  float ax = std::asin(sinx);
  float ay, az;
  if (std::fabs(sinx) < 0.9999f) {
    ay = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    az = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
  } else {
    // Within about 0.8 degrees of x = ±90, y and z turn about the same axis, so z is set to 0 and
    // y carries both: (90, 30, 10) reads back as (90, 20, 0).
    ay = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
    az = 0.0f;
  }
  auto wrap = [](float rad) {
    float d = rad * kRadToDeg;
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    // Rounding noise just below a full turn becomes 0, so -0.0001 does not read as 359.9999.
    if (d >= 359.9995f) d = 0.0f;
    return d;
  };
  return {wrap(ax), wrap(ay), wrap(az)};
}

Quat Quat::look_rotation(const Vec3& dir, const Vec3& up) {
  Vec3 f = dir.normalized();
  if (f.length_squared() < 1e-12f) return identity();
  Vec3 r = cross(up, f).normalized();
  // dir is parallel to up, so +z stands in: looking straight up gives right = -x and up = +z.
  if (r.length_squared() < 1e-12f) r = cross(Vec3::forward(), f).normalized();
  Vec3 u = cross(f, r);
  // Rotation matrix with columns r, u, f.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  // Each branch solves first for a component that is well away from zero, since s is four times it
  // and divides the others. A half turn about y has trace -1 and w = 0; the m11 branch gives s = 4
  // and y = 1.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

float angle_between(const Quat& a, const Quat& b) {
  // q and -q are the same rotation, hence the absolute value; the cap keeps acos in its domain.
  float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  d = std::min(d, 1.0f);
  return 2.0f * std::acos(d) * kRadToDeg;
}

Quat slerp(const Quat& a, const Quat& b_in, float t) {
  Quat b = b_in;
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // Negating b keeps the rotation but takes the shorter way round.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Below roughly 3.6 degrees of turn sin(th) is too small to divide by well, so blend linearly
  // and renormalise.
  if (d > 0.9995f) {
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                a.w + (b.w - a.w) * t}
        .normalized();
  }
  float th = std::acos(d);
  float s = std::sin(th);
  float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Quat rotate_towards(const Quat& from, const Quat& to, float max_degrees) {
  float angle = angle_between(from, to);
  // Returning the target itself lets repeated steps end exactly on it. With 90 degrees left and a
  // limit of 30, slerp gets t = 1/3.
  if (angle < 1e-4f || angle <= max_degrees) return to;
  return slerp(from, to, max_degrees / angle);
}

Mat4 Mat4::translation(const Vec3& t) {
  Mat4 r;
  r.m[12] = t.x;
  r.m[13] = t.y;
  r.m[14] = t.z;
  return r;
}

Mat4 Mat4::rotation(const Quat& q) {
  Mat4 r;
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  // These terms assume a unit quaternion; q is not normalised here.
  r.at(0, 0) = 1 - 2 * (yy + zz);
  r.at(0, 1) = 2 * (xy - wz);
  r.at(0, 2) = 2 * (xz + wy);
  r.at(1, 0) = 2 * (xy + wz);
  r.at(1, 1) = 1 - 2 * (xx + zz);
  r.at(1, 2) = 2 * (yz - wx);
  r.at(2, 0) = 2 * (xz - wy);
  r.at(2, 1) = 2 * (yz + wx);
  r.at(2, 2) = 1 - 2 * (xx + yy);
  return r;
}

Mat4 Mat4::scaling(const Vec3& s) {
  Mat4 r;
  r.m[0] = s.x;
  r.m[5] = s.y;
  r.m[10] = s.z;
  return r;
}

Mat4 Mat4::trs(const Vec3& t, const Quat& q, const Vec3& s) {
  // Scale, then rotate, then move: (1,0,0) with scale 2, a 90 degree turn about y and offset
  // (5,0,0) lands on (5,0,-2).
  return translation(t) * rotation(q) * scaling(s);
}

Mat4 Mat4::perspective(float fov_y_degrees, float aspect, float near_z, float far_z) {
  Mat4 r;
  float f = 1.0f / std::tan(fov_y_degrees * kDegToRad * 0.5f);
  r.m[0] = f / aspect;
  r.m[5] = f;
  r.m[10] = (far_z + near_z) / (near_z - far_z);
  // Depth -near_z maps to -1 and -far_z to +1 after the divide by w, which m[11] sets to -z. For
  // near 1 and far 3, m[10] is -2 and m[14] is -3.
  r.m[11] = -1.0f;
  r.m[14] = 2.0f * far_z * near_z / (near_z - far_z);
  r.m[15] = 0.0f;
  return r;
}

Mat4 Mat4::orthographic(float left, float right, float bottom, float top, float near_z,
                        float far_z) {
  Mat4 r;
  r.m[0] = 2.0f / (right - left);
  r.m[5] = 2.0f / (top - bottom);
  r.m[10] = -2.0f / (far_z - near_z);
  // Recentres the range: left 0 and right 800 give scale 0.0025 and offset -1, so 800 maps to 1.
  r.m[12] = -(right + left) / (right - left);
  r.m[13] = -(top + bottom) / (top - bottom);
  r.m[14] = -(far_z + near_z) / (far_z - near_z);
  return r;
}

Mat4 Mat4::look_at(const Vec3& eye, const Vec3& target, const Vec3& up) {
  // Right-handed view matrix looking down -z, as the GL projection expects.
  Vec3 f = (target - eye).normalized();
  Vec3 s = cross(f, up).normalized();
  Vec3 u = cross(s, f);
  Mat4 r;
  r.at(0, 0) = s.x;
  r.at(0, 1) = s.y;
  r.at(0, 2) = s.z;
  r.at(1, 0) = u.x;
  r.at(1, 1) = u.y;
  r.at(1, 2) = u.z;
  r.at(2, 0) = -f.x;
  r.at(2, 1) = -f.y;
  r.at(2, 2) = -f.z;
  // The last column is the rotated negative eye position, which puts the eye at the origin.
  r.at(0, 3) = -dot(s, eye);
  r.at(1, 3) = -dot(u, eye);
  r.at(2, 3) = dot(f, eye);
  return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c) {
    for (int rr = 0; rr < 4; ++rr) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(rr, k) * o.at(k, c);
      r.at(rr, c) = s;
    }
  }
  return r;
}

Vec3 Mat4::transform_point(const Vec3& p) const {
  // The bottom row is ignored and nothing is divided by w, so this suits affine matrices, not
  // perspective ones.
  return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
          at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
          at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

Vec3 Mat4::transform_direction(const Vec3& d) const {
  // Leaves out the translation column; scale still applies, so the result may not be unit length.
  return {at(0, 0) * d.x + at(0, 1) * d.y + at(0, 2) * d.z,
          at(1, 0) * d.x + at(1, 1) * d.y + at(1, 2) * d.z,
          at(2, 0) * d.x + at(2, 1) * d.y + at(2, 2) * d.z};
}

}  // namespace platform
