// The engine's small vector and matrix library. Matrices use the device's layout:
// m[row][column], row vectors, translation in row 3, so matrices built here go to the
// drawing device unchanged. The point transform VectorTransformCoord is the exception:
// it multiplies each of the first three rows by the point and adds that row's fourth
// element, which the rotation helpers rely on.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

struct Vector3Type {
    float x = 0, y = 0, z = 0;
};
struct MatrixType {
    float m[4][4] = {};
};

inline constexpr float Pi = std::numbers::pi_v<float>;
inline constexpr float DegreesToRadians = Pi / 180.0f;
// The world's up: +y.
inline constexpr Vector3Type VerticalAxis{0, 1, 0};

// Result of the matrix builders that can fail; on failure the output is not written.
constexpr int32_t MathOk = 0;
constexpr int32_t MathInvalidArg = static_cast<int32_t>(0x80070057u);

// The vector operations are inline: the world's tests make them for every object and
// character they look at, and a call apiece was a tenth of a frame's update.
inline Vector3Type Vector3(float x, float y, float z) { return {x, y, z}; }
inline Vector3Type VectorAdd(const Vector3Type& a, const Vector3Type& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3Type VectorSubtract(const Vector3Type& a, const Vector3Type& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vector3Type VectorScale(const Vector3Type& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
inline Vector3Type VectorDivide(const Vector3Type& v, float s) {  // (0, 0, 1) when s = 0
    if (s == 0) return {0, 0, 1};
    return {v.x / s, v.y / s, v.z / s};
}
inline float VectorLength(const Vector3Type& v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return std::isfinite(len) ? len : 0.0f;  // an arithmetic fault reads as 0
}
// The straight 3D distance.
inline float VectorDistance(const Vector3Type& a, const Vector3Type& b) { return VectorLength(VectorSubtract(a, b)); }
// (0, 0, 1) for a zero vector.
inline Vector3Type VectorNormalize(const Vector3Type& v) { return VectorDivide(v, VectorLength(v)); }
inline Vector3Type VectorHorizontal(const Vector3Type& v) { return {v.x, 0, v.z}; }  // y dropped
inline Vector3Type VectorHorizontalNormal(const Vector3Type& v) { return VectorNormalize(VectorHorizontal(v)); }
inline float VectorDot(const Vector3Type& a, const Vector3Type& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3Type VectorCross(const Vector3Type& a, const Vector3Type& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vector3Type VectorNegate(const Vector3Type& v) { return {-v.x, -v.y, -v.z}; }

MatrixType MatrixIdentity();
MatrixType MatrixMultiply(const MatrixType& a, const MatrixType& b);  // the product b x a
Vector3Type VectorTransformCoord(const Vector3Type& p, const MatrixType& m);
// The clip coordinates (x, y, z, w) of a point under a view-projection matrix (row vector).
void ClipOf(const MatrixType& m, const Vector3Type& p, float clip[4]);
int32_t MatrixInvertAffine(const MatrixType& m, MatrixType& out);
int32_t MatrixLookAt(const Vector3Type& eye, const Vector3Type& target, const Vector3Type& up,
                     MatrixType& out);
int32_t MatrixPerspective(float farPlane, float nearPlane, float aspect, float fov, MatrixType& out);
MatrixType MatrixScaling(float sx, float sy, float sz);
MatrixType MatrixRotationAxis(const Vector3Type& axis, float angle);
Vector3Type VectorRotateAxis(const Vector3Type& p, const Vector3Type& axis, float angle);
