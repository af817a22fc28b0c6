/*
 * Stateless helpers that movers call to turn, sound their steps, leave an edge and pick a legs
 * level. Each works from its arguments, with the step sound also looked up in the map and type
 * lists and the jump speed in the settings.
 */
#include "game/UnitMotion.h"

#include <algorithm>

#include "base/UnitActions.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitSettings.h"

Vector3Type TurnToward(const Vector3Type& forward, const Vector3Type& toward, float limit) {
    const Vector3Type vertical{0, 1, 0};
    // std::clamp needs its low bound no higher than its high one, so a negative limit becomes 0.
    const float l = std::max(limit, 0.0f);
    // For unit horizontal vectors this is the sine of the angle between them, never larger than
    // the angle, so a turn cannot overshoot.
    const float side = std::clamp(VectorDot(forward, VectorCross(toward, vertical)), -l, l);
    return VectorRotateAxis(forward, vertical, side);
}

int32_t StandingSound(const CharacterItemType& c, int32_t fallback) {
    if (c.StandObject < 0 || c.StandObject >= int32_t(MapObjectList.size())) return fallback;
    const int32_t type = MapObjectList[size_t(c.StandObject)].ObjectType;
    if (type >= 0 && type < int32_t(GroundObjectList.size()) && GroundObjectList[size_t(type)].SoundStep >= 0)
        return GroundObjectList[size_t(type)].SoundStep;
    return fallback;
}

Vector3Type WalkOffVelocity(const CharacterItemType& c, const PoseStateType& pose) {
    const Vector3Type F = pose.Forward, U = pose.Up;
    const float half = 0.5f * SystemSettings.JUMPSPEED;
    const int32_t a = pose.Action;
    Vector3Type v;
    if (IsFamilyAction(a, FamilyWalkF) || IsFamilyAction(a, FamilyRunF))
        v = VectorScale(F, half);
    else if (IsFamilyAction(a, FamilyWalkB) || IsFamilyAction(a, FamilyRunB))
        v = VectorScale(F, -half);
    else if (IsFamilyAction(a, FamilyWalkL) || IsFamilyAction(a, FamilyRunL))
        v = VectorScale(VectorCross(F, U), half);
    else if (IsFamilyAction(a, FamilyWalkR) || IsFamilyAction(a, FamilyRunR))
        v = VectorScale(VectorCross(U, F), half);
    v.x *= c.JumpFactor[0];
    v.z *= c.JumpFactor[0];
    // Dropping y without rescaling makes a tilted direction give a slower step.
    v.y = 0;
    return v;
}

bool LegsFramesBaked(const CharacterMeshItemType& legs, float distance) {
    if (legs.LodDistances.empty()) return false;
    // Distances {10, 30} give level 1 for 20 and, through this default, for 50.
    size_t lod = legs.LodDistances.size() - 1;
    for (size_t i = 0; i < legs.LodDistances.size(); ++i)
        if (legs.LodDistances[i] >= distance) {
            lod = i;
            break;
        }
    return lod < legs.Precomputed.size() && legs.Precomputed[lod] != 0;
}
