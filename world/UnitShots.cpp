// Shots, blasts and throws.
//
// Candidate cells of a shot are chosen by the horizontal corridor around the shot line,
// so a shooter high above the ground still finds the cells under its line. Divisions that
// could meet a zero (a scale of 0, a throw with no distance and no rise, no gravity) and the
// roots of a negative height give no speed. A push or knock-back direction of no length
// normalises to (0, 0, 1), as every normalising does.
#include "world/UnitShots.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/UnitActions.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitRowWatch.h"
#include "base/UnitSettings.h"
#include "graphics/UnitCamera.h"
#include "world/UnitEffects.h"
#include "world/UnitEventHooks.h"
#include "world/UnitGrid.h"
#include "world/UnitSolidObjects.h"
#include "world/UnitTerrain.h"
#include "world/UnitWayMovers.h"
#include "world/UnitWorldClocks.h"

namespace {

constexpr int32_t AgilityAttribute = 1;  // row of AGILITY in Attributes
// WeaponSkills rows of the held ranged weapon classes 3 to 9: BOW, CROSSBOW, RIFLE,
// RIFLE_HEAVY, LAW, HOWITZER, SNIPER.
constexpr int32_t RangedSkillRows[7] = {4, 5, 13, 14, 15, 16, 17};
constexpr uint8_t FirstRangedClass = 3;

bool InstanceRow(int32_t row) { return row >= 0 && row < int32_t(MapCharacterList.size()); }
CharacterItemType* CharacterOf(int32_t instance) {
    if (!InstanceRow(instance)) return nullptr;
    const int32_t c = MapCharacterList[size_t(instance)].Character;
    return c >= 0 && c < int32_t(CharacterList.size()) ? &CharacterList[size_t(c)] : nullptr;
}
bool IsPlayerInstance(int32_t instance) {
    return InstanceRow(instance) && MapCharacterList[size_t(instance)].Character == PlayerCharacter;
}
// The pose the game moves: the player's for the player's character, else the instance's.
PoseStateType& PoseOf(int32_t instance) {
    return IsPlayerInstance(instance) ? PlayerPose : MapCharacterList[size_t(instance)].Pose;
}
Vector3Type Raised(const MapObjectItemType& o) {
    return Vector3(o.Position.x, o.Position.y + o.HeightOffset, o.Position.z);
}
float Falloff(float d, float inner, float outer) {
    if (d <= inner) return 1;
    return 1 - (d - inner) / (outer - inner);  // d > inner and d <= outer, so outer > inner
}
Vector3Type CameraEye() {
    const Vector3Type eye = Camera.GetCameraPosition();
    return eye;
}
void ShakeCamera(const Vector3Type& centre) {
    const float c = VectorLength(VectorSubtract(CameraEye(), centre));
    if (c < ShakeRange) CameraShake = std::max(CameraShake, 1 - c / ShakeRange);
}
// Speed of an object thrown with a force: a scale of 0 gives no speed.
float ThrowSpeed(float force, float factor, float scale) {
    return scale != 0 ? force * factor / scale : 0.0f;
}
void RaiseObjectEvent(int32_t object, int32_t event) {
    RaiseObjectScriptEvent(MapObjectList[size_t(object)].ObjectType, event, object);
}
void RaiseCharacterEvent(int32_t instance, int32_t event) {
    RaiseCharacterScriptEvent(MapCharacterList[size_t(instance)].Character, event, instance);
}

// ---- TraceShot ---------------------------------------------------------------------------

struct ShotCandidateType {
    int32_t Instance = -1;
    float Distance = 0;
};

// The character hit box: across the line within 0.3, and (box rule) within 0.9 of its height.
bool InHitBox(const Vector3Type& f, const Vector3Type& start, const Vector3Type& direction, bool boxRule,
              float& distance) {
    distance = VectorLength(VectorSubtract(f, start));
    const Vector3Type d = VectorAdd(start, VectorScale(direction, distance));
    if (HorizontalDistance(f, d) >= CharacterHitHalfWidth) return false;
    return !boxRule || std::fabs(f.y - d.y) < CharacterHitHalfHeight;
}

// One terrain triangle, corners grown away from their centroid, faces up: a ray from below
// passes. Returns t > 0 along the ray, or -1.
float TerrainTriangleHit(const Vector3Type corners[3], const Vector3Type& start,
                         const Vector3Type& direction) {
    const Vector3Type centroid =
        VectorScale(VectorAdd(VectorAdd(corners[0], corners[1]), corners[2]), 1.0f / 3.0f);
    Vector3Type k[3];
    for (int i = 0; i < 3; ++i)
        k[i] = VectorAdd(corners[i], VectorScale(VectorSubtract(corners[i], centroid), TriangleGrowth));
    const Vector3Type e1 = VectorSubtract(k[1], k[0]), e2 = VectorSubtract(k[2], k[0]);
    const Vector3Type p = VectorCross(direction, e2);
    const float det = VectorDot(e1, p);
    if (det < 0.0001f) return -1;
    const Vector3Type s = VectorSubtract(start, k[0]);
    const float u = VectorDot(s, p);
    if (!(u > 0 && u <= det)) return -1;
    const Vector3Type q = VectorCross(s, e1);
    const float w = VectorDot(direction, q);
    if (!(w > 0 && u + w <= det)) return -1;
    const float t = VectorDot(e2, q) / det;
    return t > 0 ? t : -1;
}

Vector3Type Corner(int32_t column, int32_t row) {
    const float x = float(-(MapWidth / 2) * CellSizeX + column * CellSizeX);
    const float z = float((MapHeight / 2) * CellSizeZ - row * CellSizeZ);
    const int32_t i = CornerIndex(column, row);
    return Vector3(x, i >= 0 ? GroundHeightGrid[i] : 0.0f, z);
}

// The ground texture of a cell as the shot sees it: the second layer when it covers the
// whole cell, else the first; negative: a hole.
int32_t ShotGroundTexture(int32_t column, int32_t row) {
    const GroundCellType& cell = GroundCellGrid[CellIndex(column, row)];
    if (cell.Layer2 < 0) return cell.Layer1;
    int32_t weights = 0;
    for (int32_t dr = 0; dr <= 1; ++dr)
        for (int32_t dc = 0; dc <= 1; ++dc) weights += GroundAlphaGrid[CornerIndex(column + dc, row + dr)];
    return weights == 4 * 255 ? cell.Layer2 : cell.Layer1;
}

void DamageCharacter(int32_t instance, float damage) {
    CharacterItemType* c = CharacterOf(instance);
    if (!c) return;
    const bool alive = c->Health > 0;
    float armour = 1;
    for (const InventoryItemType& row : c->Inventory)
        if (row.Item >= 0 && row.Item < int32_t(GroundItemList.size()) &&
            GroundItemList[size_t(row.Item)].Class == ItemClassArmor)
            armour *= GroundItemList[size_t(row.Item)].Param4;  // worn or only carried
    c->Health -= armour * damage;
    if (!alive) return;
    if (c->Health > 0) {
        RaiseCharacterEvent(instance, CharacterEventHit);
        return;
    }
    c->ScriptedAction = 0;
    const uint32_t generation = MapGeneration;
    RaiseCharacterEvent(instance, CharacterEventDead);
    // The handler may have emptied the table, or loaded another world whose character of
    // this row has not fallen.
    if (MapGeneration != generation || !InstanceRow(instance)) return;
    PoseStateType& pose = PoseOf(instance);
    pose.Action = ActionDead;
    pose.AnimationTime = 0;
}

// The player's weapon skill and agility scale every character's shot.
float SkillFactor() {
    float k = 100, q = 100;
    if (PlayerCharacter >= 0 && PlayerCharacter < int32_t(CharacterList.size())) {
        const CharacterItemType& p = CharacterList[size_t(PlayerCharacter)];
        const int32_t cls = int32_t(p.HeldWeaponClass) - FirstRangedClass;
        if (cls >= 0 && cls < 7) k = p.WeaponSkills[size_t(RangedSkillRows[cls])];
        q = p.Attributes[AgilityAttribute];
    }
    const float* skill = SystemSettings.SKILLFIRE;
    const float* stat = SystemSettings.STATFIRE;
    return (skill[0] + (skill[1] - skill[0]) * k / 100) * (stat[0] + (stat[1] - stat[0]) * q / 100);
}

void SpawnSpark(const Vector3Type& at) {
    Vector3Type direction, up;
    Camera.GetCameraDirection(direction, up);
    SpawnFX(FXHit01, at, direction, up);
}

Vector3Type InstancePosition(int32_t instance) {
    return IsPlayerInstance(instance) ? PlayerPose.Position
                                      : MapCharacterList[size_t(instance)].Pose.Position;
}

ShotObserver TracedShotObserver = nullptr;

}  // namespace

void SetShotObserver(ShotObserver observer) { TracedShotObserver = observer; }

ShotHitType TraceShot(const TracedShotType& shot) {
    if (TracedShotObserver) TracedShotObserver(shot);
    const Vector3Type &start = shot.Start, &direction = shot.Direction;
    float damage = shot.Damage;
    ShotHitType result;
    result.Point = start;
    float best = -1;

    // Candidate cells, column by column, within the corridor of the line in x and z.
    static std::vector<int32_t> cells;  // the game's one thread
    CorridorCells(CellSquare(GetCellX(start.x, start.z), GetCellY(start.x, start.z), ShotCellRadius), start,
                  direction, float(ShotCorridor * CellSizeX), cells);

    // Terrain: the last passing triangle in scan order is kept.
    for (const int32_t cell : cells) {
        const int32_t c = cell % MapWidth, r = cell / MapWidth;
        if (ShotGroundTexture(c, r) < 0) continue;
        const Vector3Type tl = Corner(c, r), tr = Corner(c + 1, r), bl = Corner(c, r + 1),
                          br = Corner(c + 1, r + 1);
        const Vector3Type triangles[2][3] = {{tr, bl, tl}, {tr, br, bl}};
        for (const auto& triangle : triangles) {
            const float t = TerrainTriangleHit(triangle, start, direction);
            if (t <= 0) continue;
            result.Point = VectorAdd(start, VectorScale(direction, t));
            best = t;
            result.Kind = ShotHitTerrain;
            result.Index = -1;
        }
    }

    // Solid objects.
    SolidRayType ray;
    ray.Origin = start, ray.Direction = direction, ray.Reach = ViewDistance, ray.ClipSlot = shot.ClipSlot;
    const SolidHitType objectHit = NearestSolidHit(cells, ray);
    if (objectHit.Object >= 0 && (best < 0 || objectHit.Distance < best)) {
        result.Point = objectHit.Point;
        best = objectHit.Distance;
        result.Kind = ShotHitObject;
        result.Index = objectHit.Object;
    }

    // Characters; AIMMODE 1 drops the height test, any other value keeps it.
    const bool boxRule = SystemSettings.AIMMODE != 1;
    ShotCandidateType candidate;
    for (const int32_t cell : cells)
        for (const int32_t instance : MapCharacterCells[cell]) {
            if (instance == shot.ShooterIndex || IsPlayerInstance(instance)) continue;
            const CharacterItemType* c = CharacterOf(instance);
            if (!c || c->AliveState <= 0 || c->Health <= 0) continue;
            const Vector3Type f = VectorAdd(MapCharacterList[size_t(instance)].Pose.Position,
                                            Vector3(0, CharacterHitCentre, 0));
            float i = 0;
            if (!InHitBox(f, start, direction, boxRule, i)) continue;
            if (candidate.Instance < 0 || i < candidate.Distance) candidate = {instance, i};
        }
    // Whether another character stands in the line before the terrain or the object hit.
    const bool otherWon = candidate.Instance >= 0 && (best < 0 || candidate.Distance < best);
    // The player, unless the player shoots, with the box rule whatever AIMMODE is.
    if (!(shot.ShooterKind == ShooterCharacter && IsPlayerInstance(shot.ShooterIndex))) {
        float i = 0;
        const Vector3Type f = VectorAdd(PlayerPose.Position, Vector3(0, CharacterHitCentre, 0));
        if (InHitBox(f, start, direction, /*boxRule=*/true, i) &&
            (candidate.Instance < 0 || i < candidate.Distance)) {
            int32_t player = -1;
            for (int32_t row = 0; row < int32_t(MapCharacterList.size()); ++row)
                if (IsPlayerInstance(row)) player = row;
            if (player >= 0) candidate = {player, i};
        }
    }
    // Whether the character in the line (the player included) is nearer than the hit behind.
    const bool characterBefore = candidate.Instance >= 0 && (best < 0 || candidate.Distance < best);
    // A player standing before the ground stops the shot as another character would: the
    // shot is not carried on through him into the ground, which would leave him unhurt in
    // the open.
    const bool playerBeforeGround = !otherWon && result.Kind == ShotHitTerrain && characterBefore;

    if (otherWon || best < 0 || playerBeforeGround) {
        if (shot.ShooterKind == ShooterCharacter) damage *= SkillFactor();
        if (candidate.Instance < 0) return result;
        result.Kind = ShotHitCharacter;
        result.Index = candidate.Instance;
        result.Point = InstancePosition(candidate.Instance);
        if (!shot.NoDamage) DamageCharacter(candidate.Instance, damage);
        return result;
    }
    if (result.Kind == ShotHitObject) {
        const int32_t object = result.Index;
        const uint32_t generation = MapGeneration;
        if (!shot.NoDamage) {
            SpawnSpark(result.Point);
            MapObjectItemType& o = MapObjectList[size_t(object)];
            const ObjectItemType* t = ObjectTypeRow(o.ObjectType);
            if (t && o.Health >= 0 && t->HealthArmor <= damage) {
                const float previous = o.Health;
                o.Health = std::max(0.0f, o.Health - damage);
                const bool crashed = t->HealthMax > 0 && o.Health == 0 && previous > 0;
                RaiseObjectEvent(object, crashed ? ObjectEventCrash : ObjectEventHit);
            }
        }
        // The player before the object (no other character can be: it would have won) is
        // struck too, by the shot's own damage, unless the object's handler took him away or
        // loaded another world, where his row names a character the shot never met.
        if (characterBefore && MapGeneration == generation && InstanceRow(candidate.Instance)) {
            result.Kind = ShotHitCharacter;
            result.Index = candidate.Instance;
            result.Point = InstancePosition(candidate.Instance);
            if (!shot.NoDamage) DamageCharacter(candidate.Instance, damage);
        }
        return result;
    }
    SpawnSpark(result.Point);  // the terrain: a spark also for a test shot
    return result;
}

// ---- Blasts ------------------------------------------------------------------------------

void BlastMapObjects(uint8_t ownerKind, int32_t ownerIndex, float damage, float innerRadius,
                     float outerRadius) {
    if (ownerKind != OwnerObject || !MapObjectRow(ownerIndex)) return;
    const Vector3Type centre = Raised(MapObjectList[size_t(ownerIndex)]);
    ShakeCamera(centre);
    // A handler may delete objects, its own too: the walk keeps its place among the rows left,
    // and ends when one loads another world.
    const uint32_t generation = MapGeneration;
    int32_t i = 0;
    const RowWalk walk(WalkedList::MapObjects, i);
    for (; i < int32_t(MapObjectList.size()) && MapGeneration == generation; ++i) {
        MapObjectItemType& o = MapObjectList[size_t(i)];
        const ObjectItemType* t = ObjectTypeRow(o.ObjectType);
        if (!o.Visible || !t || !t->VisibleSwitch) continue;
        const float d = VectorLength(VectorSubtract(Raised(o), centre));
        if (d > outerRadius || t->HealthMax <= 0) continue;
        const float v = damage * Falloff(d, innerRadius, outerRadius);
        if (v < t->HealthArmor) continue;
        const float previous = o.Health;
        o.Health = std::max(0.0f, o.Health - v);
        if (previous > 0) RaiseObjectEvent(i, o.Health > 0 ? ObjectEventHit : ObjectEventCrash);
    }
}

void BlastCharacters(uint8_t ownerKind, int32_t ownerIndex, float damage, float innerRadius,
                     float outerRadius) {
    if (ownerKind != OwnerObject || !MapObjectRow(ownerIndex)) return;
    const Vector3Type centre = Raised(MapObjectList[size_t(ownerIndex)]);
    ShakeCamera(centre);
    // A handler that loads another world ends the blast: the rows after it are the new
    // world's characters.
    const uint32_t generation = MapGeneration;
    for (int32_t i = 0; i < int32_t(MapCharacterList.size()) && MapGeneration == generation; ++i) {
        CharacterItemType* c = CharacterOf(i);
        if (!c || c->Health <= 0 || c->AliveState <= 0 || c->GravityFactor <= 0 || c->BlowFactor <= 0)
            continue;
        const bool player = IsPlayerInstance(i);
        PoseStateType& pose = PoseOf(i);
        const Vector3Type p = pose.Position;
        const float d = VectorLength(VectorSubtract(p, centre));
        if (d > outerRadius) continue;
        if (player && !c->Enabled) {
            RaiseGlobalScriptEvent(GlobalEventFree);
            if (MapGeneration != generation) return;
            c = CharacterOf(i);  // the handler may change the tables
            if (!c) continue;
        }
        Vector3Type k = VectorSubtract(p, centre);
        k.y = 0;
        if (VectorLength(k) < 0.1f) k = Vector3(-pose.Forward.x, 0, -pose.Forward.z);
        k = VectorNormalize(k);
        k.y = 1;
        k = VectorNormalize(k);
        c->FlightVelocity = c->FlightVelocityStart = VectorScale(k, c->BlowFactor * KnockBackSpeed);
        c->Flying = 1;
        pose.Action = ActionBlow;
        pose.AnimationTime = 0;
        if (c->Health > 0) {
            c->Health -= c->BlowFactor * damage * Falloff(d, innerRadius, outerRadius);
            if (c->Health > 0) {
                RaiseCharacterEvent(i, CharacterEventHit);
            } else {
                c->Health = 0;
                RaiseCharacterEvent(i, CharacterEventDead);
            }
        }
    }
}

void BlastPushMapObjects(uint8_t ownerKind, int32_t ownerIndex, float force, float innerRadius,
                         float outerRadius) {
    Vector3Type centre;
    if (ownerKind == OwnerObject && MapObjectRow(ownerIndex))
        centre = Raised(MapObjectList[size_t(ownerIndex)]);
    else if (ownerKind == OwnerCharacter && InstanceRow(ownerIndex))
        centre = MapCharacterList[size_t(ownerIndex)].Pose.Position;
    else
        return;
    // A handler may delete objects, the owner and its own too: the walk keeps its place and
    // the owner's row among the rows left, and ends when one loads another world.
    const uint32_t generation = MapGeneration;
    int32_t owner = ownerIndex;
    std::optional<ObjectRowWatch> ownerWatch;
    if (ownerKind == OwnerObject) ownerWatch.emplace(owner);
    int32_t i = 0;
    const RowWalk walk(WalkedList::MapObjects, i);
    for (; i < int32_t(MapObjectList.size()) && MapGeneration == generation; ++i) {
        if (ownerKind == OwnerObject && i == owner) continue;
        MapObjectItemType& o = MapObjectList[size_t(i)];
        const ObjectItemType* t = ObjectTypeRow(o.ObjectType);
        if (!t || !t->VisibleSwitch || t->ThrowFactor <= 0) continue;
        float speed = 0;
        Vector3Type direction;
        if (outerRadius > 0) {
            const float d = VectorLength(VectorSubtract(Raised(o), centre));
            if (d > outerRadius) continue;
            speed = ThrowSpeed(force * Falloff(d, innerRadius, outerRadius), t->ThrowFactor, o.Scale);
            direction = VectorSubtract(Raised(o), centre);
        } else {
            speed = ThrowSpeed(force, t->ThrowFactor, o.Scale);
            direction = o.Direction;
        }
        o.FlightVelocity = VectorScale(VectorNormalize(direction), speed);
        o.Thrown = 1;
        if (const int32_t thrown = RaisePlacedObjectEvent(i, ObjectEventThrowBegin); thrown >= 0)
            EnterActiveObject(thrown);
    }
}

// ---- Throws ------------------------------------------------------------------------------

void ThrowMapObject(uint8_t ownerKind, int32_t index, float speed, float upPart, float forwardPart,
                    float sidePart) {
    if (ownerKind != OwnerObject || !MapObjectRow(index)) return;
    MapObjectItemType& o = MapObjectList[size_t(index)];
    if (speed <= 0) {
        o.Thrown = 0;
        return;
    }
    const ObjectItemType* t = ObjectTypeRow(o.ObjectType);
    if (!t || t->ThrowFactor <= 0) return;
    const Vector3Type direction =
        VectorAdd(VectorAdd(VectorScale(o.Up, upPart), VectorScale(o.Direction, forwardPart)),
                  VectorScale(VectorCross(o.Up, o.Direction), sidePart));
    o.FlightVelocity = VectorScale(VectorNormalize(direction), ThrowSpeed(speed, t->ThrowFactor, o.Scale));
    o.Thrown = 1;
    if (const int32_t thrown = RaisePlacedObjectEvent(index, ObjectEventThrowBegin); thrown >= 0)
        EnterActiveObject(thrown);
}

void ThrowMainCharacter(uint8_t ownerKind, int32_t ownerIndex, int32_t targetIndex, float arcFactor) {
    if (ownerKind != OwnerObject || ownerIndex < 0 || !MapObjectRow(targetIndex)) return;
    if (PlayerCharacter < 0 || PlayerCharacter >= int32_t(CharacterList.size())) return;
    const Vector3Type s = PlayerPose.Position;
    const Vector3Type t = Raised(MapObjectList[size_t(targetIndex)]);
    const float l = HorizontalDistance(s, t), u = t.y - s.y;
    const float g = SystemSettings.GRAVITY;
    const float apex = arcFactor * l + (u > 0 ? u : 0);
    // A negative apex or fall height has no real root: that leg gets no speed.
    const float rise = std::sqrt(std::max(0.0f, 2 * g * apex));
    const float fall = std::sqrt(std::max(0.0f, 2 * g * (apex - u)));
    const float flightTime = g > 0 ? rise / g + fall / g : 0.0f;
    const float across = flightTime > 0 ? l / flightTime : 0.0f;
    const Vector3Type flat = l > 0 ? VectorNormalize(Vector3(t.x - s.x, 0, t.z - s.z)) : Vector3(0, 0, 0);
    const Vector3Type velocity = Vector3(flat.x * across, rise, flat.z * across);
    CharacterItemType& c = CharacterList[size_t(PlayerCharacter)];
    c.Flying = 1;
    c.FlightVelocity = c.FlightVelocityStart = velocity;
    PlayerPose.Action = ActionJump;
    PlayerPose.AnimationTime = 0;
}

void EnterActiveObject(int32_t index) {
    if (!MapObjectRow(index)) return;
    ActiveObjectItemType* row = nullptr;
    for (ActiveObjectItemType& a : ActiveObjectList)
        if (a.ObjectIndex == index) {
            row = &a;
            break;
        }
    if (!row)
        for (ActiveObjectItemType& a : ActiveObjectList)
            if (a.Active == 0) {
                row = &a;
                break;
            }
    if (!row) row = &ActiveObjectList.emplace_back();
    row->Active = 1;
    row->ObjectIndex = index;
    ForgetWayMoverReach();  // a reused row may now hold another object
}
