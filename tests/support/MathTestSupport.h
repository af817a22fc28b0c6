// Comparisons of the engine's vectors shared by the tests.
#pragma once

#include <gtest/gtest.h>

#include "base/UnitMath.h"

// Each axis of a within eps of b's.
inline void ExpectNear(const Vector3Type& a, const Vector3Type& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
