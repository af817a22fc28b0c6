// Collision and reachability.
#include "world/UnitCollision.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitSettings.h"
#include "graphics/UnitCamera.h"
#include "world/UnitGrid.h"
#include "world/UnitSolidObjects.h"
#include "world/UnitTerrain.h"

namespace {

constexpr float TouchMargin = 0.1f;

bool GroundBlocks(int32_t textureRow) {
    return textureRow >= 0 && textureRow < int32_t(GroundTextureList.size()) &&
           GroundTextureList[size_t(textureRow)].BlocksWalkers != 0;
}

// The character's legs texture is loaded from a ".dds" file: such characters do not block.
bool LegsTextureIsDds(const CharacterItemType& c) {
    if (c.LegsTexture < 0 || c.LegsTexture >= int32_t(CharacterTextureLegsList.size())) return false;
    return Mesh.GetTextureDds(CharacterTextureLegsList[size_t(c.LegsTexture)].TextureRows[0]);
}

bool IsPlayerInstance(int32_t instance) {
    return instance >= 0 && instance < int32_t(MapCharacterList.size()) &&
           MapCharacterList[size_t(instance)].Character == PlayerCharacter;
}

// The blocking rule of animals and characters: near the step's midpoint and ahead.
void TakeWalker(const Vector3Type& q, const Vector3Type& pos, const Vector3Type& e, float& best,
                bool& blocked, Vector3Type& newPos) {
    const float c = VectorLength(VectorSubtract(q, VectorAdd(pos, VectorScale(e, 0.5f))));
    const float j = VectorDot(VectorNormalize(VectorSubtract(q, pos)), e);
    if (c < WalkerBlockRadius && j > 0 && c < best) {
        newPos = pos;
        best = c;
        blocked = true;
    }
}

// A ray along a walker's or thrown object's step at the solid objects of the cells within
// COLLISIONDIST: their nearest models, posed, within `reach` of the origin.
SolidHitType StepHit(const Vector3Type& origin, const Vector3Type& direction, int32_t clipSlot, float reach,
                     float minDistance) {
    const CellSquareType square =
        CellSquare(GetCellX(origin.x, origin.z), GetCellY(origin.x, origin.z), SystemSettings.COLLISIONDIST);
    SolidRayType ray;
    ray.Origin = origin, ray.Direction = direction, ray.Reach = reach, ray.ClipSlot = clipSlot;
    ray.CameraLevel = false;
    ray.MinDistance = minDistance;
    return NearestSolidHit(square, ray);
}

// A squared distance above this has a root at least WalkerBlockRadius, rounding and all.
constexpr float WalkerBlockSquareBound = WalkerBlockRadius * WalkerBlockRadius * 1.001f;

template <typename Visit> void ForEachCell(const CellSquareType& s, Visit visit) {
    for (int32_t r = s.FirstRow; r <= s.LastRow; ++r)
        for (int32_t c = s.FirstColumn; c <= s.LastColumn; ++c) visit(r * MapWidth + c);
}

}  // namespace

void TestCharacterMove(const Vector3Type& pos, const Vector3Type& step, const CharacterMoveType& mover,
                       bool& blocked, Vector3Type& newPos) {
    const uint8_t moverKind = mover.MoverKind;
    const int32_t excludeIndex = mover.ExcludeIndex;
    const float radius = mover.Radius;
    newPos = VectorAdd(pos, step);
    blocked = false;
    if (step.x == 0 && step.z == 0) return;  // vertical or no step: nothing to walk into
    const Vector3Type e = VectorNormalize(step);
    const Vector3Type f = Vector3(0.5f * e.x, 0, 0.5f * e.z);
    if (f.x == 0 && f.z == 0) return;
    const Vector3Type back = VectorSubtract(pos, f);

    if (!mover.IgnoreGround) {
        const Vector3Type probe = VectorAdd(VectorAdd(pos, f), VectorScale(VectorNormalize(f), radius));
        const int32_t cell = CellIndex(GetCellX(probe.x, probe.z), GetCellY(probe.x, probe.z));
        // Off the map there is no ground to walk on.
        if (cell < 0 || GroundBlocks(GroundCellGrid[cell].Layer1) ||
            GroundBlocks(GroundCellGrid[cell].Layer2)) {
            newPos = pos;
            blocked = true;
            return;
        }
    }

    float best = radius + 1;
    const SolidHitType hit = StepHit(back, e, mover.ClipSlot, radius, MinBlockingDistance);
    if (hit.Object >= 0 && hit.Distance < best) {
        newPos = pos;
        best = hit.Distance;
        blocked = true;
    }
    if (e.y <= SteepDescent) return;

    const CellSquareType square =
        CellSquare(GetCellX(back.x, back.z), GetCellY(back.x, back.z), SystemSettings.COLLISIONDIST);
    const Vector3Type middle = VectorAdd(pos, VectorScale(e, 0.5f));
    // One pass over the cells, animals then characters in each: which walker is nearest
    // changes nothing of the outcome (the step is blocked, the mover stays).
    ForEachCell(square, [&](int32_t cell) {
        for (const int32_t animal : MapAnimalCells[cell]) {
            if (animal < 0 || animal >= int32_t(MapAnimalList.size())) continue;
            if (moverKind == MoverAnimal && animal == excludeIndex) continue;
            const MapAnimalItemType& a = MapAnimalList[size_t(animal)];
            if (!a.Visible || a.Animal < 0 || a.Animal >= int32_t(GroundAnimalList.size())) continue;
            if (GroundAnimalList[size_t(a.Animal)].Kind != AnimalKindWalker) continue;
            TakeWalker(a.Pose.Position, pos, e, best, blocked, newPos);
        }
        for (const int32_t instance : MapCharacterCells[cell]) {
            if (instance < 0 || instance >= int32_t(MapCharacterList.size())) continue;
            if (moverKind == MoverCharacter && instance == excludeIndex) continue;
            const CharacterInstanceType& m = MapCharacterList[size_t(instance)];
            // Most neighbours stand too far from the step to block it: that test first, as
            // the walker rule makes it, before the character's own tables are read. A finite
            // square well beyond the radius's settles it without the root.
            const float dx = m.Pose.Position.x - middle.x, dy = m.Pose.Position.y - middle.y,
                        dz = m.Pose.Position.z - middle.z;
            const float squared = dx * dx + dy * dy + dz * dz;
            if (squared > WalkerBlockSquareBound && squared <= std::numeric_limits<float>::max()) continue;
            if (VectorLength(VectorSubtract(m.Pose.Position, middle)) >= WalkerBlockRadius) continue;
            if (IsPlayerInstance(instance)) continue;
            if (m.Character < 0 || m.Character >= int32_t(CharacterList.size())) continue;
            const CharacterItemType& c = CharacterList[size_t(m.Character)];
            if (c.AliveState < 1 || c.Health <= 0 || LegsTextureIsDds(c)) continue;
            TakeWalker(m.Pose.Position, pos, e, best, blocked, newPos);
        }
    });
}

void TestMapObjectMove(const Vector3Type& pos, const Vector3Type& step, int32_t clipSlot, float radius,
                       bool& blocked, Vector3Type& newPos) {
    newPos = VectorAdd(pos, step);
    blocked = false;
    if (VectorLength(step) == 0) return;  // no direction to test along
    const Vector3Type d = VectorNormalize(step);
    const Vector3Type e = VectorScale(d, radius);
    const Vector3Type back = VectorSubtract(pos, e);
    float length = VectorLength(VectorAdd(step, VectorScale(e, 2)));
    Vector3Type end = VectorAdd(VectorAdd(pos, step), e);
    const SolidHitType hit = StepHit(back, d, clipSlot, radius, /*minDistance=*/0);
    if (hit.Object >= 0 && hit.Distance < length) {
        end = hit.Point;
        length = hit.Distance;
        blocked = true;
    }
    newPos = VectorSubtract(end, e);
}

namespace {

// The point a line of reach aims at; false for a target that does not exist.
bool TargetPoint(uint8_t kind, int32_t index, Vector3Type& t) {
    switch (kind) {
    case TargetCharacter:
        if (index < 0 || index >= int32_t(MapCharacterList.size())) return false;
        t = IsPlayerInstance(index) ? PlayerPose.Position : MapCharacterList[size_t(index)].Pose.Position;
        return true;
    case TargetAnimal:
        if (index < 0 || index >= int32_t(MapAnimalList.size())) return false;
        t = MapAnimalList[size_t(index)].Pose.Position;
        return true;
    case TargetObject: {
        if (index < 0 || index >= int32_t(MapObjectList.size())) return false;
        const MapObjectItemType& o = MapObjectList[size_t(index)];
        t = Vector3(o.Position.x, o.Position.y + o.HeightOffset, o.Position.z);
        return true;
    }
    case TargetItem: {
        if (index < 0 || index >= int32_t(MapItemList.size())) return false;
        const MapItemItemType& i = MapItemList[size_t(index)];
        t = Vector3(i.Position.x, i.Position.y + i.HeightOffset, i.Position.z);
        return true;
    }
    default:
        return false;
    }
}

}  // namespace

bool CanTouch(const Vector3Type& from, uint8_t targetKind, int32_t targetIndex, Vector3Type& hitPoint,
              int32_t& hitObject, uint8_t& hitKind) {
    hitKind = 0;
    hitObject = -1;
    hitPoint = from;
    if (!SystemSettings.CANTOUCH) return true;
    Vector3Type target;
    if (!TargetPoint(targetKind, targetIndex, target)) return true;
    const Vector3Type d = VectorNormalize(VectorSubtract(target, from));

    static std::vector<int32_t> cells;  // reused: the game's one thread
    SquareCells(CellSquare(GetCellX(from.x, from.z), GetCellY(from.x, from.z), CanTouchCellRadius), cells);
    SolidRayType ray;
    ray.Origin = from, ray.Direction = d, ray.Reach = ViewDistance, ray.AllParts = true;
    const SolidHitType hit = NearestSolidHit(cells, ray);
    // Nothing in the way: the target is reached.
    if (hit.Object < 0) return true;
    hitPoint = hit.Point;
    hitKind = TargetObject;
    hitObject = hit.Object;
    if (hitKind == targetKind && hitObject == targetIndex) return true;
    return VectorLength(VectorSubtract(hitPoint, from)) >=
           VectorLength(VectorSubtract(target, from)) - TouchMargin;
}
