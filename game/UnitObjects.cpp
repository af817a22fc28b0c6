// The object update: once a frame it keeps the placed map objects alive. Objects near the
// camera fade and animate; thrown objects fly, bounce and land; objects on ways move (the
// way step is UnitWayMotion's); linked objects follow their parents; objects fixed to the
// camera stay in front of it; moving objects offer their sounds to the ambient sounds.
//
// Only the near cells are walked, and each cell's list is sorted by its types' last
// level-of-detail distance, farthest first, so the first object beyond that distance ends
// its cell. Moving objects are found through ActiveObjectList alone.
//
// The flight and the way events run their handlers at once; a handler may delete objects
// (which renumbers the rows and removes their ActiveObjectList rows) or start and stop
// others. The moving pass therefore takes the objects of the active rows first and follows
// each through the handlers; a row activated during the pass moves from the next frame.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Flags.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitObjectKinds.h"
#include "base/UnitRowWatch.h"
#include "base/UnitSettings.h"
#include "game/UnitAmbient.h"
#include "game/UnitGameUpdate.h"
#include "game/UnitPlayer.h"
#include "game/UnitVehicle.h"
#include "game/UnitWayMotion.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitMesh.h"
#include "script/UnitEvents.h"
#include "world/UnitCollision.h"
#include "world/UnitGrid.h"
#include "world/UnitTerrain.h"
#include "world/UnitWayMovers.h"

namespace {

constexpr float FadeRate = 64.0f;                   // alpha per second
constexpr float FadeFloor = 128.0f, FadeCeiling = 255.0f;
constexpr uint32_t AlphaInEveryByte = 0x01010101u;  // alpha a as the colour word a, a, a, a
constexpr float VehicleAnimationBoost = 3.0f;       // at full speed the vehicle animates 1 + 3 times as fast
constexpr float BounceSpeed = 1.0f;                 // falling at least this fast, a landing bounces
constexpr float BounceFactor = 0.75f;               // of the vertical speed kept by a bounce
constexpr float SteepFall = -2.0f;                  // vertical over horizontal speed of a fall onto an object
constexpr float FlightTestRadius = 0.01f;
constexpr float FollowerFactorLow = 0.5f, FollowerFactorHigh = 2.0f;

struct CameraFrameType {
    Vector3Type Position, Direction, Up, Right;
};

CameraFrameType ReadCameraFrame() {
    const CameraItemType view = Camera.CurrentView();
    return {view.Position, view.Direction, view.Up, VectorCross(view.Up, view.Direction)};
}

// The main model of the object's display type; -1 for a type without models.
int32_t MainModel(const MapObjectItemType& o) {
    const ObjectItemType* shown = ObjectTypeRow(o.DisplayType);
    return shown && !shown->Models.empty() ? shown->Models[0] : -1;
}

// The cells near the camera: the first view ring around the camera's cell, farthest first,
// within MAPSEEDIST cells of it and on the map.
std::vector<int32_t> NearCells(const Vector3Type& camera) {
    const int32_t column = GetCellX(camera.x, camera.z), row = GetCellY(camera.x, camera.z);
    const int32_t reach = SystemSettings.MAPSEEDIST;
    const int32_t left = std::max(column - reach, 0), right = std::min(column + reach, MapWidth - 1);
    const int32_t top = std::max(row - reach, 0), bottom = std::min(row + reach, MapHeight - 1);
    std::vector<int32_t> cells;
    for (const ViewRingOffset& ring : ViewRings[0]) {
        const int32_t c = column + ring.ColumnOffset, r = row + ring.RowOffset;
        if (c < left || c > right || r < top || r > bottom) continue;
        const int32_t cell = CellIndex(c, r);
        if (cell >= 0) cells.push_back(cell);
    }
    return cells;
}

// Whether the object lies within its type's last level-of-detail distance of the camera
// (measured flat, from the centre of its cell for cell-anchored types). A type without
// distances is never near.
bool WithinSight(const MapObjectItemType& o, const Vector3Type& camera) {
    const ObjectItemType* type = ObjectTypeRow(o.ObjectType);
    if (!type || type->LodDistances.empty()) return false;
    float x = o.Position.x, z = o.Position.z;
    if (type->DistanceMode == 1) {
        x = float(CellSizeX) * (float(o.CellX - MapWidth / 2) + 0.5f);
        z = float(CellSizeZ) * (float(MapHeight / 2 - o.CellY) - 0.5f);
    }
    return std::hypot(x - camera.x, z - camera.z) <= type->LodDistances.back();
}

// The fade of an object that hides the camera's target: down to FadeFloor while the camera
// step marks it, back up once it does not.
void Fade(MapObjectItemType& o, float dt) {
    if (!SystemSettings.CAMERAALPHA) {
        o.FadeColor = 0xFFFFFFFFu;
        return;
    }
    const int8_t mark = static_cast<int8_t>(o.FadeLevel);
    if (mark < 0) o.FadeAlpha -= FadeRate * dt;
    if (mark > 0) o.FadeAlpha += FadeRate * dt;
    o.FadeAlpha = std::clamp(o.FadeAlpha, FadeFloor, FadeCeiling);
    o.FadeLevel = 1;
    o.FadeColor = uint32_t(std::nearbyint(o.FadeAlpha)) * AlphaInEveryByte;
}

// Wraps a looping animation's time once into its length.
float Wrap(float time, float length) {
    if (time < 0) return time + length;
    if (time > length) return time - length;
    return time;
}

void AnimateObject(int32_t row, MapObjectItemType& o) {
    const ObjectItemType* shown = ObjectTypeRow(o.DisplayType);
    const int32_t model = MainModel(o);
    if (!shown) return;
    if (shown->Kind == ObjectKindVehicle) {
        if (o.Animation >= 0 && o.Animation < int32_t(shown->DriveAnimations.size()))
            Mesh.SetAnimation(model, shown->DriveAnimations[size_t(o.Animation)], /*restart=*/false);
        float step = Mesh.GetAnimationSpeed(model, 0) * TimeScale;
        if (row == PlayerVehicle.MainObject)
            step *= PlayerVehicle.Speed / VehicleMaxSpeed * VehicleAnimationBoost + 1;
        o.AnimationTime = Wrap(o.AnimationTime + step, Mesh.GetAnimationLength(model, 0));
        return;
    }
    if (o.Animation < 0) return;
    Mesh.SetAnimation(model, o.Animation, /*restart=*/false);
    o.AnimationTime += Mesh.GetAnimationSpeed(model, o.Animation) * o.AnimationSpeed * o.AnimationDirection * TimeScale;
    const float length = Mesh.GetAnimationLength(model, o.Animation);
    const bool loops = (shown->WorkAnimation != -1 && o.Animation == shown->WorkAnimation) || o.AnimationLoop;
    o.AnimationTime = loops ? Wrap(o.AnimationTime, length) : std::clamp(o.AnimationTime, 0.0f, std::max(length, 0.0f));
}

// Pass 1: fade and animate the objects near the camera.
void FadeAndAnimate(const std::vector<int32_t>& cells, const Vector3Type& camera, float dt) {
    for (const int32_t cell : cells) {
        const IntegerListType& list = MapObjectCells[cell];
        for (const int32_t row : list) {
            if (!MapObjectRow(row)) continue;  // a hole left by a move
            MapObjectItemType& o = MapObjectList[size_t(row)];
            if (!WithinSight(o, camera)) break;
            Fade(o, dt);
            o.Motion = Vector3Type{};
            AnimateObject(row, o);
        }
    }
}

void ClearMovingSoundSources() {
    for (GroundSoundItemType& sound : GroundSoundList)
        if (sound.Placement == 1) {
            sound.Attenuation = 1.0f;
            sound.SourcePoint = Vector3Type{};
        }
}

// The first ActiveObjectList row of the object; -1 none.
int32_t ActiveRowOf(int32_t object) {
    for (size_t r = 0; r < ActiveObjectList.size(); ++r)
        if (ActiveObjectList[r].ObjectIndex == object) return int32_t(r);
    return -1;
}

// A flight lands: its animation stops, its row is let go unless the object still moves
// (the THROWEND handler may throw it again, start it on a way or link it).
bool Land(int32_t& row) {
    MapObjectItemType& o = MapObjectList[size_t(row)];
    o.Animation = -1;
    o.AnimationLoop = 0;
    o.AnimationSpeed = 0;
    o.AnimationTime = 0;
    o.AnimationDirection = 1;
    o.Thrown = 0;
    std::vector<int32_t> watched{row};
    {
        const ObjectRowWatch watch(watched);
        RunObjectEvent(o.ObjectType, ObjectEventThrowEnd, row);
    }
    row = watched[0];
    if (!MapObjectRow(row)) return false;
    const MapObjectItemType& after = MapObjectList[size_t(row)];
    const bool stillMoving = after.Thrown || after.WayIndex >= 0 || after.LinkKind == LinkToObject;
    const int32_t active = ActiveRowOf(row);
    if (active >= 0 && !stillMoving) ActiveObjectList[size_t(active)].Active = 0;
    return true;
}

// One frame of a thrown object's flight. `row` follows the object through the handlers;
// false when a handler deleted it.
bool Fly(int32_t& row, const Vector3Type& p0, float e0, float dt) {
    MapObjectItemType* o = &MapObjectList[size_t(row)];
    const ObjectItemType* type = ObjectTypeRow(o->ObjectType);
    const Vector3Type s = VectorScale(o->FlightVelocity, dt);
    // The bounce takes the vertical speed the object came down with this frame. Taking it
    // after this frame's gravity, as the step is ordered, gains more than a bounce loses at
    // low speeds: the object would hop for ever and never land.
    const float arriving = o->FlightVelocity.y;
    o->FlightVelocity.y -= (type ? type->GravityFactor : 1.0f) * SystemSettings.GRAVITY * dt;
    const Vector3Type p = Vector3(p0.x, p0.y + e0, p0.z);
    Vector3Type q = VectorAdd(p, s);
    bool hit = false;
    if (type && type->Collision) TestMapObjectMove(p, s, type->ClipLayer, FlightTestRadius, hit, q);
    if (hit) {
        o->FlightVelocity.x = -o->FlightVelocity.x;
        o->FlightVelocity.z = -o->FlightVelocity.z;
        std::vector<int32_t> watched{row};
        {
            const ObjectRowWatch watch(watched);
            RunObjectEvent(o->ObjectType, ObjectEventThrowHit, row);
        }
        row = watched[0];
        if (!MapObjectRow(row)) return false;
        o = &MapObjectList[size_t(row)];
    }
    const float g = GetGroundHeight(q.x, q.z);
    const Vector3Type v = o->FlightVelocity;
    const float across = std::hypot(v.x, v.z);
    const bool ontoObject = hit && across > 0 && v.y / across < SteepFall;
    if (q.y < g || ontoObject) {
        if (!ontoObject) q.y = g;  // on a steep fall onto an object it rests where the hit left it
        if (arriving <= -BounceSpeed) {
            o->FlightVelocity.y = -BounceFactor * arriving;
        } else {
            if (!Land(row)) return false;
            o = &MapObjectList[size_t(row)];
        }
    }
    o->HeightOffset = q.y - g;
    o->Position = Vector3(q.x, g, q.z);
    o->Motion = s;
    ReindexMapObject(row);
    return true;
}

// Pass 2: the flights and the way motions of the active rows, in row order, each row read
// when the walk reaches it: a row that a handler makes active further on (a throw from an
// EVENT_THROWEND) moves in this same pass. A row removed with its object moves the walk
// back with the rows after it.
void MoveActiveObjects(float dt) {
    const uint32_t generation = MapGeneration;
    int32_t place = 0;
    const RowWalk walk(WalkedList::ActiveObjects, place);
    for (; place < int32_t(ActiveObjectList.size()); ++place) {
        if (MapGeneration != generation) return;  // a handler replaced the world
        const ActiveObjectItemType& a = ActiveObjectList[size_t(place)];
        if (!a.Active || !MapObjectRow(a.ObjectIndex)) continue;
        int32_t row = a.ObjectIndex;
        MapObjectItemType& o = MapObjectList[size_t(row)];
        const Vector3Type p0 = o.Position;
        const float e0 = o.HeightOffset;
        o.Motion = Vector3Type{};
        if (o.Thrown && !Fly(row, p0, e0, dt)) continue;
        if (MapGeneration != generation) return;
        if (MapObjectList[size_t(row)].WayIndex == -1) continue;
        StepObjectOnWay(row, p0, e0);
    }
}

// The frame of a parent object: applied to a vector kept in the parent's frame.
MatrixType ParentFrame(const MapObjectItemType& parent) {
    MatrixType m = MatrixIdentity();
    MatrixLookAt(Vector3(0, 0, 0), parent.Direction, parent.Up, m);
    return m;
}

// Pass 3: linked objects. A follower on a way speeds up behind its link point and slows
// down ahead of it; any other linked object is carried rigidly.
void FollowLinks() {
    for (const ActiveObjectItemType& a : ActiveObjectList) {
        if (!a.Active || !MapObjectRow(a.ObjectIndex)) continue;
        MapObjectItemType& o = MapObjectList[size_t(a.ObjectIndex)];
        if (o.LinkKind != LinkToObject || !MapObjectRow(o.LinkIndex) || o.LinkIndex == a.ObjectIndex) continue;
        const MapObjectItemType& parent = MapObjectList[size_t(o.LinkIndex)];
        const MatrixType m = ParentFrame(parent);
        const Vector3Type offset = VectorTransformCoord(o.LinkOffset, m);
        if (o.WayIndex >= 0 && o.LinkDistance > 0) {
            Vector3Type q = VectorAdd(parent.Position, offset);
            q.y += parent.HeightOffset;
            const Vector3Type c = Vector3(o.Position.x, o.Position.y + o.HeightOffset, o.Position.z);
            const Vector3Type toLink = VectorSubtract(q, c);
            const float e = VectorLength(toLink);
            const float along = VectorDot(VectorNormalize(o.Motion), VectorNormalize(toLink));
            const float k = along > 0 ? 1.0f : (along < 0 ? -1.0f : 0.0f);
            const float f = std::clamp(1 + k * e / o.LinkDistance, FollowerFactorLow, FollowerFactorHigh);
            if (o.WayBaseTargetSpeed != 0)
                o.WayTargetSpeed = o.WayBaseTargetSpeed * f;
            else
                o.WayAcceleration = o.WayBaseAcceleration / (f * f);
            continue;
        }
        o.Position = VectorAdd(parent.Position, offset);
        o.HeightOffset = parent.HeightOffset;
        o.Direction = VectorTransformCoord(o.LinkDirection, m);
        o.Up = VectorTransformCoord(o.LinkUp, m);
        ReindexMapObject(a.ObjectIndex);
    }
}

// Pass 4: the objects of the 3D menu scene stay where they are fixed before the camera.
void KeepMenuObjects(const std::vector<int32_t>& cells, const CameraFrameType& camera) {
    for (const int32_t cell : cells) {
        const IntegerListType& list = MapObjectCells[cell];
        for (int32_t i = 0; i < list.Count(); ++i) {
            const int32_t row = list[i];  // the list may lose this row as it moves: read by index
            if (!MapObjectRow(row)) continue;
            MapObjectItemType& o = MapObjectList[size_t(row)];
            if (o.MenuObject != 1) {
                if (!WithinSight(o, camera.Position)) break;
                continue;
            }
            o.Position = VectorAdd(VectorAdd(VectorAdd(camera.Position, VectorScale(camera.Direction, o.MenuOffset.z)),
                                             VectorScale(camera.Up, o.MenuOffset.y)),
                                   VectorScale(camera.Right, o.MenuOffset.x));
            o.Direction = camera.Direction;
            o.Up = camera.Up;
            ReindexMapObject(row);
        }
    }
}

}  // namespace

void UpdateObjects() {
    const float dt = TimeScale / float(NominalFrameRate);
    const CameraFrameType camera = ReadCameraFrame();
    const std::vector<int32_t> cells = NearCells(camera.Position);
    FadeAndAnimate(cells, camera.Position, dt);
    ClearMovingSoundSources();
    const uint32_t generation = MapGeneration;
    ForgetWayMoverReach();  // the movers have turned and been driven since the last frame
    MoveActiveObjects(dt);
    if (MapGeneration != generation) return;
    FollowLinks();
    KeepMenuObjects(cells, camera);
}

void NoteSoundSource(int32_t soundRow, const Vector3Type& position) {
    if (soundRow < 0 || soundRow >= int32_t(GroundSoundList.size())) return;
    GroundSoundItemType& sound = GroundSoundList[size_t(soundRow)];
    const Vector3Type camera = Camera.GetCameraPosition();
    const float d = VectorDistance(position, camera);
    float f = 1.0f;
    if (d <= sound.MinDistance)
        f = 0.0f;
    else if (d < sound.MaxDistance)
        f = (d - sound.MinDistance) / (sound.MaxDistance - sound.MinDistance);
    if (f < sound.Attenuation) {
        sound.Attenuation = f;
        sound.SourcePoint = position;
    }
}
