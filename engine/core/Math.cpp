/*
 * Implements the vector, color, quaternion and 4x4 matrix arithmetic behind transforms. Angles are
 * degrees at the interface and radians inside. Matrices are column-major, with element (row,
 * column) at m[column * 4 + row] and the translation in m[12] to m[14]. Products apply their
 * right-hand operand first.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float DegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float RadToDeg = 180.0f / std::numbers::pi_v<float>;

// [0, 360), with values a hair below 360 read as 0 so that round trips of whole angles stay whole.
float WrapDegrees(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  // fmod keeps the sign of its input: -90 stays -90 and becomes 270 here. A tiny negative such as
  // -0.00001 rounds to 360 itself, which the next line turns into 0.
  if (wrapped < 0) wrapped += 360.0f;
  if (wrapped > 360.0f - 1e-4f || wrapped < 1e-4f) wrapped = 0;
  return wrapped;
}

}  // namespace

float Vec2::Length() const { return std::sqrt(x * x + y * y); }
float Vec3::Length() const { return std::sqrt(x * x + y * y + z * z); }

Vec3 Vec3::Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// t is not clamped, so values outside 0 to 1 extrapolate; alpha is blended like the other
// channels.
Color Color::Lerp(Color x, Color y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Quaternion operator*(Quaternion a, Quaternion b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates without building a matrix and expects a unit quaternion. For 90 degrees about z and v =
// (1, 0, 0), t is (0, 1.414, 0), and the sum v + (0, 1, 0) + (-1, 0, 0) gives (0, 1, 0).
Vec3 operator*(Quaternion q, Vec3 v) {
  const Vec3 axis{q.x, q.y, q.z};
  const Vec3 t = Vec3::Cross(axis, v) * 2.0f;
  return v + t * q.w + Vec3::Cross(axis, t);
}

Quaternion Quaternion::Euler(Vec3 degrees) {
  auto around = [](float deg, int axis) {
    const float half = deg * DegToRad / 2;
    Quaternion q{0, 0, 0, std::cos(half)};
    (axis == 0 ? q.x : axis == 1 ? q.y : q.z) = std::sin(half);
    return q;
  };
  // Turns about z first, then x, then y. EulerAngles undoes exactly this order, so the two must
  // change together.
  return around(degrees.y, 1) * around(degrees.x, 0) * around(degrees.z, 2);
}

Vec3 Quaternion::EulerAngles() const {
  // Rotation matrix entries m[row][column] needed to undo R = Ry * Rx * Rz.
  const float m02 = 2 * (x * z + w * y);
  const float m10 = 2 * (x * y + w * z);
  const float m11 = 1 - 2 * (x * x + z * z);
  const float m12 = 2 * (y * z - w * x);
  const float m22 = 1 - 2 * (x * x + y * y);
  // Rounding can push the value slightly past 1, where asin would return NaN.
  const float sinX = std::clamp(-m12, -1.0f, 1.0f);
  const float ax = std::asin(sinX);
  float ay = 0;
  float az = 0;
  if (std::abs(sinX) < 0.9999f) {
    ay = std::atan2(m02, m22);
    az = std::atan2(m10, m11);
  } else {
    // Gimbal lock: only y + z (or y - z) is defined; put it all on y.
    const float m00 = 1 - 2 * (y * y + z * z);
    const float m20 = 2 * (x * z - w * y);
    // With z taken as 0, Euler(90, 30, 10) reads back as about (90, 20, 0): different angles, same
    // rotation.
    ay = std::atan2(-m20, m00);
  }
  return {WrapDegrees(ax * RadToDeg), WrapDegrees(ay * RadToDeg), WrapDegrees(az * RadToDeg)};
}

Mat4 Mat4::TRS(Vec3 position, Quaternion rotation, Vec3 scale) {
  const Vec3 cx = rotation * Vec3{1, 0, 0} * scale.x;
  const Vec3 cy = rotation * Vec3{0, 1, 0} * scale.y;
  const Vec3 cz = rotation * Vec3{0, 0, 1} * scale.z;
  Mat4 r;
  r.m = {cx.x, cx.y, cx.z, 0, cy.x, cy.y, cy.z, 0, cz.x, cz.y, cz.z, 0, position.x, position.y, position.z, 1};
  return r;
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const { return MultiplyVector(p) + Vec3{m[12], m[13], m[14]}; }

// Leaves out the translation, as suits directions and offsets; MultiplyPoint adds it.
Vec3 Mat4::MultiplyVector(Vec3 v) const {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
          m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.At(row, k) * b.At(k, col);
      r.m[col * 4 + row] = sum;
    }
  }
  return r;
}

// Assumes a bottom row of 0 0 0 1, as TRS produces; a projection matrix would come out wrong.
Mat4 Mat4::Inverse() const {
  // Inverse of the 3x3 part by cofactors, then the translation brought back through it.
  const float a = At(0, 0), b = At(0, 1), c = At(0, 2);
  const float d = At(1, 0), e = At(1, 1), f = At(1, 2);
  const float g = At(2, 0), h = At(2, 1), i = At(2, 2);
  const float c00 = e * i - f * h, c01 = c * h - b * i, c02 = b * f - c * e;
  const float c10 = f * g - d * i, c11 = a * i - c * g, c12 = c * d - a * f;
  const float c20 = d * h - e * g, c21 = b * g - a * h, c22 = a * e - b * d;
  const float det = a * c00 + b * c10 + c * c20;
  // A zero scale on any axis makes the determinant 0, and the result is then the identity instead
  // of a division by zero.
  if (std::abs(det) < 1e-12f) return Identity();
  const float s = 1 / det;
  Mat4 r;
  r.m = {c00 * s, c10 * s, c20 * s, 0, c01 * s, c11 * s, c21 * s, 0, c02 * s, c12 * s, c22 * s, 0, 0, 0, 0, 1};
  // Undoing p' = M * p + t gives a translation of -(inverse M * t). With scale 2 and translation
  // (4, 0, 0), the inverse has scale 0.5 and translation (-2, 0, 0).
  const Vec3 t = r.MultiplyVector(Vec3{m[12], m[13], m[14]});
  r.m[12] = -t.x;
  r.m[13] = -t.y;
  r.m[14] = -t.z;
  return r;
}

}  // namespace engine
