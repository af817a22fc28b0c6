#include "game/UnitMotion.h"

#include <algorithm>

Vector3Type TurnToward(const Vector3Type& forward, const Vector3Type& toward, float limit) {
    const Vector3Type vertical{0, 1, 0};
    const float l = std::max(limit, 0.0f);
    const float side = std::clamp(VectorDot(forward, VectorCross(toward, vertical)), -l, l);
    return VectorRotateAxis(forward, vertical, side);
}
