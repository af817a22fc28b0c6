/*
 * Checks the vector and matrix helpers against values worked out by hand, for ordinary input and
 * for input with no proper answer. Points go through RowTransform, a separate copy of the
 * row-vector rule, so matrices are judged by where they send a point as well as by their elements.
 * Builders that can fail return a status and fill an output argument, which has to stay untouched
 * on failure.
 */
#include "base/UnitMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void ExpectVector(const Vector3Type& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

// Row-vector multiply with translation in row 3: how the device applies a matrix to a point.
Vector3Type RowTransform(const Vector3Type& p, const MatrixType& m) {
    // Column 3 is left out and nothing is divided by w, so this holds for affine matrices only,
    // not for a projection.
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

MatrixType Translation(float x, float y, float z) {
    MatrixType t = MatrixIdentity();
    t.m[3][0] = x;
    t.m[3][1] = y;
    t.m[3][2] = z;
    return t;
}

TEST(Vectors, DivisionAndNormalisationNeverFail) {
    // A zero vector has no direction, so (0, 0, 1) is expected in its place, and the division by
    // zero below gives the same vector.
    ExpectVector(VectorNormalize({0, 0, 0}), 0, 0, 1);
    ExpectVector(VectorNormalize({3, 0, 4}), 0.6f, 0, 0.8f);
    ExpectVector(VectorDivide({1, 2, 3}, 0), 0, 0, 1);
    EXPECT_FLOAT_EQ(VectorLength({3, 4, 12}), 13);
    EXPECT_EQ(VectorLength({INFINITY, 0, 0}), 0);
    ExpectVector(VectorCross({1, 0, 0}, {0, 1, 0}), 0, 0, 1);
    EXPECT_FLOAT_EQ(VectorDot({1, 2, 3}, {4, 5, 6}), 32);
}

TEST(Matrices, MultiplyGivesBTimesA) {
    // a translates, b rotates: the product first rotates, then translates a row vector.
    const MatrixType a = Translation(10, 0, 0);
    MatrixType b = MatrixIdentity();  // 90 degrees about z for row vectors: (1,0,0) -> (0,1,0)
    b.m[0][0] = 0;
    b.m[0][1] = 1;
    b.m[1][0] = -1;
    b.m[1][1] = 0;
    const MatrixType ab = MatrixMultiply(a, b);
    // b turns (1, 0, 0) into (0, 1, 0), then a adds 10 to x. The other order would give (11, 0, 0)
    // and then (0, 11, 0).
    ExpectVector(RowTransform({1, 0, 0}, ab), 10, 1, 0);
    // Hand-computed element: out[3][0] = sum b[3][k] a[k][0] = a[3][0] = 10.
    EXPECT_FLOAT_EQ(ab.m[3][0], 10);
    EXPECT_FLOAT_EQ(ab.m[0][1], 1);
}

TEST(Matrices, InvertAffineAgainstHandValues) {
    MatrixType m = MatrixScaling(2, 4, 0.5f);
    m.m[3][0] = 6;
    m.m[3][1] = -8;
    m.m[3][2] = 1;
    MatrixType inv;
    ASSERT_EQ(MatrixInvertAffine(m, inv), MathOk);
    EXPECT_FLOAT_EQ(inv.m[0][0], 0.5f);
    EXPECT_FLOAT_EQ(inv.m[1][1], 0.25f);
    EXPECT_FLOAT_EQ(inv.m[2][2], 2);
    // The inverse moves by the negated offset divided by the scale: -6 / 2 = -3, 8 / 4 = 2, -1 /
    // 0.5 = -2.
    EXPECT_FLOAT_EQ(inv.m[3][0], -3);
    EXPECT_FLOAT_EQ(inv.m[3][1], 2);
    EXPECT_FLOAT_EQ(inv.m[3][2], -2);
    const MatrixType id = MatrixMultiply(m, inv);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(id.m[i][j], i == j ? 1 : 0, 1e-5f);
}

TEST(Matrices, BuildersFailWithoutWritingTheOutput) {
    MatrixType sentinel;
    sentinel.m[1][2] = 42;
    MatrixType out = sentinel;
    MatrixType projective = MatrixIdentity();
    projective.m[0][3] = 0.5f;
    EXPECT_EQ(MatrixInvertAffine(projective, out), MathInvalidArg);
    EXPECT_EQ(MatrixInvertAffine(MatrixScaling(0, 1, 1), out), MathInvalidArg);
    EXPECT_EQ(MatrixLookAt({1, 2, 3}, {1, 2, 3}, {0, 1, 0}, out), MathInvalidArg);
    // Far and near planes only 0.005 apart are refused, as the depth terms divide by their
    // difference; the next call has a zero angle.
    EXPECT_EQ(MatrixPerspective(10.005f, 10, 1, 1, out), MathInvalidArg);
    EXPECT_EQ(MatrixPerspective(100, 1, 1, 0, out), MathInvalidArg);
    EXPECT_EQ(out.m[1][2], 42);
}

TEST(Matrices, LookAtIsLeftHandedAndFallsBackWhenUpIsTheViewDirection) {
    MatrixType v;
    ASSERT_EQ(MatrixLookAt({0, 0, -5}, {0, 0, 0}, {0, 1, 0}, v), MathOk);
    ExpectVector(RowTransform({0, 0, 0}, v), 0, 0, 5);   // target ahead on +z
    ExpectVector(RowTransform({1, 0, -5}, v), 1, 0, 0);  // +x stays to the right

    // Up is parallel to the view direction here, so their cross product is zero and gives no side
    // axis.
    ASSERT_EQ(MatrixLookAt({0, 0, 0}, {0, 5, 0}, {0, 1, 0}, v), MathOk);
    // Up fell back to (0, 0, 1): column 1 holds it.
    EXPECT_NEAR(v.m[2][1], 1, 1e-6f);
    EXPECT_NEAR(v.m[1][2], 1, 1e-6f);  // f = (0, 1, 0) in column 2
}

TEST(Matrices, PerspectiveElements) {
    MatrixType p;
    ASSERT_EQ(MatrixPerspective(100, 1, 0.75f, static_cast<float>(M_PI / 2), p), MathOk);
    EXPECT_NEAR(p.m[0][0], 0.75f, 1e-6f);
    EXPECT_NEAR(p.m[1][1], 1, 1e-6f);
    EXPECT_NEAR(p.m[2][2], 100.0f / 99, 1e-6f);
    EXPECT_EQ(p.m[2][3], 1);
    // With near 1 and far 100, depth z gives (100z - 100) / 99 divided by z: 0 at the near plane
    // and 1 at the far one.
    EXPECT_NEAR(p.m[3][2], -100.0f / 99, 1e-6f);
    EXPECT_EQ(p.m[3][3], 0);
}

TEST(Matrices, RotationFollowsTheRightHandRuleThroughTheRowTransform) {
    ExpectVector(VectorRotateAxis({1, 0, 0}, {0, 1, 0}, static_cast<float>(M_PI / 2)), 0, 0, -1);
    ExpectVector(VectorRotateAxis({1, 0, 0}, {0, 0, 2}, static_cast<float>(M_PI / 2)), 0, 1, 0);
    ExpectVector(VectorRotateAxis({0, 1, 0}, {0, 0, 0}, static_cast<float>(M_PI)), 0, -1, 0);  // axis (0,0,1)
}

}  // namespace
