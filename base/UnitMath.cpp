/*
 * Builds, combines, inverts and applies 4x4 matrices without keeping any state. The functions that
 * can fail work in a local matrix and assign the output last, so a refused call leaves it
 * untouched and the inverse may be written over its own source. Their limits are written as !(x >=
 * limit) where a NaN must be refused too, since every comparison with NaN is false.
 */
#include "base/UnitMath.h"

#include <cmath>

MatrixType MatrixIdentity() {
    MatrixType out;
    for (int i = 0; i < 4; ++i) out.m[i][i] = 1;
    return out;
}

// For row vectors the product applies b first and a second.
MatrixType MatrixMultiply(const MatrixType& a, const MatrixType& b) {
    MatrixType out;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += b.m[i][k] * a.m[k][j];
            out.m[i][j] = sum;
        }
    return out;
}

// Ignores row 3, so a translation stored there has no effect.
Vector3Type VectorTransformCoord(const Vector3Type& p, const MatrixType& m) {
    return {m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2] * p.z + m.m[0][3],
            m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2] * p.z + m.m[1][3],
            m.m[2][0] * p.x + m.m[2][1] * p.y + m.m[2][2] * p.z + m.m[2][3]};
}

void ClipOf(const MatrixType& m, const Vector3Type& p, float clip[4]) {
    for (int32_t j = 0; j < 4; ++j) clip[j] = p.x * m.m[0][j] + p.y * m.m[1][j] + p.z * m.m[2][j] + m.m[3][j];
}

int32_t MatrixInvertAffine(const MatrixType& src, MatrixType& out) {
    const auto& m = src.m;
    // The last column must be (0, 0, 0, 1) within 0.001; a projection is refused, as the formulas
    // below assume that column.
    if (std::fabs(m[3][3] - 1) > 0.001f || std::fabs(m[0][3]) > 0.001f || std::fabs(m[1][3]) > 0.001f ||
        std::fabs(m[2][3]) > 0.001f)
        return MathInvalidArg;
    const float c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const float c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    const float c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    const float d = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    // The determinant of the 3x3 part shrinks with the cube of a uniform scale: 0.005 gives
    // 1.25e-7 and is refused.
    if (!(std::fabs(d) >= 1e-6f)) return MathInvalidArg;
    MatrixType r;
    r.m[0][0] = c00 / d;
    r.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / d;
    r.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / d;
    r.m[1][0] = c01 / d;
    r.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / d;
    r.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / d;
    r.m[2][0] = c02 / d;
    r.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / d;
    r.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / d;
    // The inverse translation is the negated old one taken through the inverted 3x3 part, so those
    // rows must be complete first.
    for (int j = 0; j < 3; ++j)
        r.m[3][j] = -(m[3][0] * r.m[0][j] + m[3][1] * r.m[1][j] + m[3][2] * r.m[2][j]);
    r.m[3][3] = 1;
    out = r;
    return MathOk;
}

int32_t MatrixLookAt(const Vector3Type& eye, const Vector3Type& target, const Vector3Type& up,
                     MatrixType& out) {
    Vector3Type f = VectorSubtract(target, eye);
    if (!(VectorLength(f) >= 1e-6f)) return MathInvalidArg;
    f = VectorNormalize(f);
    // Removes the part of up that lies along the view direction, leaving a perpendicular vector.
    Vector3Type u = VectorSubtract(up, VectorScale(f, VectorDot(up, f)));
    // When up is parallel to the view, +y is tried, then +z. Looking straight down with up = +y
    // fails both y attempts and ends with u = (0, 0, 1).
    if (!(VectorLength(u) >= 1e-6f)) u = VectorSubtract(Vector3(0, 1, 0), VectorScale(f, f.y));
    if (!(VectorLength(u) >= 1e-6f)) u = VectorSubtract(Vector3(0, 0, 1), VectorScale(f, f.z));
    if (!(VectorLength(u) >= 1e-6f)) return MathInvalidArg;
    u = VectorNormalize(u);
    // Already of unit length, because u and f are perpendicular unit vectors. With u = +y and f =
    // +z it is +x.
    const Vector3Type r = VectorCross(u, f);
    MatrixType v;
    const Vector3Type axes[3] = {r, u, f};
    for (int c = 0; c < 3; ++c) {
        v.m[0][c] = axes[c].x;
        v.m[1][c] = axes[c].y;
        v.m[2][c] = axes[c].z;
        // Places the eye at the origin of view space.
        v.m[3][c] = -VectorDot(eye, axes[c]);
    }
    v.m[3][3] = 1;
    out = v;
    return MathOk;
}

// The far plane comes before the near one. Aspect multiplies the x scale, so it is height over
// width.
int32_t MatrixPerspective(float farPlane, float nearPlane, float aspect, float fov, MatrixType& out) {
    const float s = std::sin(fov / 2);
    if (!(std::fabs(farPlane - nearPlane) >= 0.01f) || !(std::fabs(s) >= 0.01f)) return MathInvalidArg;
    const float c = std::cos(fov / 2) / s;
    MatrixType p;
    p.m[0][0] = aspect * c;
    p.m[1][1] = c;
    // Depth runs from 0 at the near plane to 1 at the far one after division by w, which is the
    // view z. With near 1 and far 101, z = 101 gives 1.01 * 101 - 1.01 = 101, and 101 / 101 = 1.
    p.m[2][2] = farPlane / (farPlane - nearPlane);
    p.m[2][3] = 1;
    p.m[3][2] = -nearPlane * farPlane / (farPlane - nearPlane);
    out = p;
    return MathOk;
}

MatrixType MatrixScaling(float sx, float sy, float sz) {
    MatrixType out = MatrixIdentity();
    out.m[0][0] = sx;
    out.m[1][1] = sy;
    out.m[2][2] = sz;
    return out;
}

// Laid out for VectorTransformCoord: a quarter turn about +z takes (1, 0, 0) to (0, 1, 0). Used
// with row vectors, as in ClipOf, the same matrix turns the other way. A zero axis becomes +z
// through VectorNormalize.
MatrixType MatrixRotationAxis(const Vector3Type& axis, float angle) {
    const Vector3Type n = VectorNormalize(axis);
    const float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    MatrixType r = MatrixIdentity();
    r.m[0][0] = c + t * n.x * n.x;
    r.m[0][1] = t * n.x * n.y - s * n.z;
    r.m[0][2] = t * n.x * n.z + s * n.y;
    r.m[1][0] = t * n.y * n.x + s * n.z;
    r.m[1][1] = c + t * n.y * n.y;
    r.m[1][2] = t * n.y * n.z - s * n.x;
    r.m[2][0] = t * n.z * n.x - s * n.y;
    r.m[2][1] = t * n.z * n.y + s * n.x;
    r.m[2][2] = c + t * n.z * n.z;
    return r;
}

Vector3Type VectorRotateAxis(const Vector3Type& p, const Vector3Type& axis, float angle) {
    return VectorTransformCoord(p, MatrixRotationAxis(axis, angle));
}
