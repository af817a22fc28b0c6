// The placement commands of placed objects: at given coordinates or in front of the camera,
// at another object or a part of its skeleton, at a character, the main character or the
// camera; and reading an object's position. A placement ends alike everywhere: the object is
// filed under its new cell and region with the effects that follow it, a ground-fitted
// object is fitted again where it now stands, and its shadow volume is built anew.
#include <string>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitRandom.h"
#include "base/UnitUtils.h"
#include "graphics/UnitMesh.h"
#include "render/UnitShadowPass.h"
#include "script/ObjectChoice.h"
#include "script/ScriptArgs.h"
#include "script/ScriptCommands.h"
#include "script/ScriptRunState.h"
#include "world/UnitCharacterPoint.h"
#include "world/UnitGrid.h"
#include "world/UnitTerrain.h"

namespace {

// The end of every placement.
void SettleObject(int32_t row) {
    ReindexMapObject(row);
    FitObjectToGround(row);
    RenewObjectShadow(row);
}

// The pose of a placed character: PlayerPose for the player's character.
const PoseStateType& PlacedPose(int32_t instance) {
    const CharacterInstanceType& placed = MapCharacterList[size_t(instance)];
    return placed.Character == PlayerCharacter ? PlayerPose : placed.Pose;
}

// Moves an object forward along its direction and sideways along up x direction.
void OffsetAlongAxes(MapObjectItemType& o, float forward, float side) {
    const Vector3Type d = VectorNormalize(o.Direction);
    const Vector3Type r = VectorNormalize(VectorCross(VectorNormalize(o.Up), d));
    o.Position = VectorAdd(VectorAdd(o.Position, VectorScale(d, forward)), VectorScale(r, side));
}

// A vector of three arguments from n on: numbers or owner variables; in a conversation
// numbers only.
Vector3Type VectorArgs(ScriptRun& run, int32_t n) {
    if (run.InTalk) return Vector3(ArgNumber(run, n), ArgNumber(run, n + 1), ArgNumber(run, n + 2));
    return Vector3(ArgNumberOrVar(run, n), ArgNumberOrVar(run, n + 1), ArgNumberOrVar(run, n + 2));
}

constexpr int32_t CameraMode = 1;  // OBJECT_POS and OBJECT_GET_POS: the camera-following mode

// OBJECT_POS: at a point with its axes, or held in front of the camera.
void CmdObjectPos(ScriptRun& run) {
    const int32_t row = FirstObjectOfType(ArgObjectTypeRef(run, 1));
    MapObjectItemType* o = MapObjectRow(row);
    if (!o) return;
    if (ArgInt(run, 2) == CameraMode) {
        const Vector3Type offset = Vector3(ArgNumber(run, 3), ArgNumber(run, 4), ArgNumber(run, 5));
        o->MenuObject = 1;
        o->MenuOffset = offset;
        o->Position = VectorAdd(VectorAdd(VectorAdd(run.CameraPosition, VectorScale(run.CameraDirection, offset.z)),
                                          VectorScale(run.CameraUp, offset.y)),
                                VectorScale(run.CameraRight, offset.x));
        SplitObjectHeight(row);
        o->Direction = run.CameraDirection;
        o->Up = run.CameraUp;
    } else {
        o->MenuObject = 0;
        o->Position = VectorArgs(run, 3);
        SplitObjectHeight(row);
        o->Direction = VectorNormalize(VectorArgs(run, 6));
        o->Up = VectorNormalize(VectorArgs(run, 9));
    }
    SettleObject(row);
}

// Zeroes the type-number and row variables first, so both read 0 when nothing is found;
// then writes the location (unless in camera mode), the type's Id and the row.
void GetPosition(ScriptRun& run, int32_t row, int32_t mode, int32_t firstVar) {
    for (int32_t n : {firstVar + 3, firstVar + 4})
        if (ScriptDialogVarType* v = ArgOwnerVar(run, n)) v->Value = 0;
    const MapObjectItemType* o = MapObjectRow(row);
    if (!o) return;
    if (mode != CameraMode) {
        const Vector3Type at = ObjectLocation(row);
        const float values[3] = {at.x, at.y, at.z};
        for (int32_t i = 0; i < 3; ++i)
            if (ScriptDialogVarType* v = ArgOwnerVar(run, firstVar + i)) v->Value = values[i];
    }
    const bool typed = o->ObjectType >= 0 && o->ObjectType < static_cast<int32_t>(GroundObjectList.size());
    if (ScriptDialogVarType* v = ArgOwnerVar(run, firstVar + 3))
        v->Value = typed ? float(GroundObjectList[size_t(o->ObjectType)].TypeNumber) : 0.0f;
    if (ScriptDialogVarType* v = ArgOwnerVar(run, firstVar + 4)) v->Value = float(row);
}

void CmdObjectGetPos(ScriptRun& run) {
    const int32_t row = FirstObjectOfType(ArgObjectTypeRef(run, 1));
    GetPosition(run, row, ArgInt(run, 2), 3);
}

void CmdObjectGetPosOwner(ScriptRun& run) { GetPosition(run, OwnerObjectRow(run), ArgInt(run, 1), 2); }

// OBJECT_POS_OBJ: onto another object, or onto a named part of its skeleton.
void CmdObjectPosObj(ScriptRun& run) {
    const int32_t typeA = ArgObjectTypeRef(run, 1);
    std::string target, part;
    SplitKeyValue(ArgText(run, 2), target, part);
    // The whole name: one longer than any type's is no type's, not the type of its start.
    const int32_t typeB = FindObjectTypeByName(target);
    const int32_t row = FirstObjectOfType(typeA), targetRow = FirstObjectOfType(typeB);
    if (!MapObjectRow(row) || !MapObjectRow(targetRow)) return;
    const MapObjectItemType t = MapObjectList[size_t(targetRow)];
    MapObjectItemType& o = MapObjectList[size_t(row)];
    if (part.empty()) {
        o.Position = t.Position;
        o.Direction = t.Direction;
        o.HeightOffset = t.HeightOffset;
    } else {
        const int32_t skeleton = GroundObjectList[size_t(typeB)].FrameModel;
        const bool hasSkeleton = skeleton >= 0 && skeleton < static_cast<int32_t>(Mesh.ModelLibrary.size());
        const int32_t found = hasSkeleton ? Mesh.FindPart(skeleton, part, /*exact=*/true) : -1;
        if (hasSkeleton) {
            const Vector3Type at = ObjectLocation(targetRow);
            Mesh.SetPartPosition(skeleton, 0, at.x, at.y, at.z);
            Mesh.SetPartOrientation(skeleton, 0, t.Direction, t.Up);
        }
        if (found >= 0) Mesh.GetPartWorldPosition(skeleton, found, -1, t.Scale, o.Position);
        SplitObjectHeight(row);
        if (found >= 0) Mesh.GetPartWorldOrientation(skeleton, found, -1, o.Direction, o.Up);
    }
    o.MenuObject = 0;
    SettleObject(row);
}

// OBJECT_POS_CHAR: at a placed character (or the main character), moved along its axes.
void CmdObjectPosChar(ScriptRun& run) {
    const std::string_view name = ArgUpper(run, 2);
    const int32_t character = name == "MAIN" ? PlayerCharacter : FindCharacterByName(name);
    if (character < 0 || character >= static_cast<int32_t>(CharacterList.size())) return;
    const int32_t instance = FirstPlacement(character);
    // A character that stands nowhere gives no pose; the player's character stands at PlayerPose.
    if (instance < 0 && character != PlayerCharacter) return;
    const int32_t row = FirstObjectOfType(ArgObjectType(run, 1));
    MapObjectItemType* o = MapObjectRow(row);
    if (!o) return;
    const PoseStateType& pose = character == PlayerCharacter ? PlayerPose : MapCharacterList[size_t(instance)].Pose;
    o->Position = pose.Position;
    o->Direction = pose.Forward;
    o->Up = pose.Up;
    o->HeightOffset = 0;
    o->MenuObject = 0;
    OffsetAlongAxes(*o, float(ArgInt(run, 3)), float(ArgInt(run, 4)));
    SettleObject(row);
}

// OBJECT_POS_MAIN: at the main character; with the ground flag down onto a lower object
// surface there, never below the ground.
void CmdObjectPosMain(ScriptRun& run) {
    const int32_t row = FirstObjectOfType(ArgObjectType(run, 1));
    MapObjectItemType* o = MapObjectRow(row);
    if (!o) return;
    Vector3Type at = PlayerPose.Position;
    if (ArgInt(run, 2) == 1) {
        const float ground = GetGroundHeight(at.x, at.z);
        SurfaceHitsType found;
        const float surface = GetObjectSurfaceHeight({.X = at.x, .Z = at.z, .Y = 1000}, found);
        if (surface < at.y) at.y = surface;
        if (ground > at.y) at.y = ground;
    }
    o->Position = at;
    o->HeightOffset = 0;
    o->Direction = PlayerPose.Forward;
    o->Up = PlayerPose.Up;
    o->MenuObject = 0;
    SettleObject(row);
}

// OBJECT_POS_CAMERA: where the camera stands, looking its way; it no longer follows it.
void CmdObjectPosCamera(ScriptRun& run) {
    const int32_t row = FirstObjectOfType(ArgObjectType(run, 1));
    MapObjectItemType* o = MapObjectRow(row);
    if (!o) return;
    o->MenuObject = 0;
    o->Position = run.CameraPosition;
    SplitObjectHeight(row);
    o->Direction = run.CameraDirection;
    o->Up = run.CameraUp;
    SettleObject(row);
}

// OBJECT_POS_OBJ_OWNER: at the owner object, offset along its axes within random spreads.
void CmdObjectPosObjOwner(ScriptRun& run) {
    const int32_t owner = OwnerObjectRow(run);
    if (owner < 0) return;
    const int32_t row = FirstObjectOfType(ArgObjectType(run, 1));
    if (!MapObjectRow(row)) return;
    float a[8] = {};
    for (int32_t n = 2; n <= 7; ++n) a[n] = ArgNumber(run, n);
    const MapObjectItemType from = MapObjectList[size_t(owner)];
    MapObjectItemType& o = MapObjectList[size_t(row)];
    o.Position = from.Position;
    o.HeightOffset = from.HeightOffset;
    o.Direction = from.Direction;
    o.Up = from.Up;
    const float r1 = FrameRandom(), r2 = FrameRandom(), r3 = FrameRandom();
    o.Position = VectorAdd(o.Position, VectorScale(o.Direction, (r1 - 0.5f) * 2 * a[7] + a[4]));
    o.Position = VectorAdd(o.Position, VectorScale(VectorCross(o.Direction, o.Up), (r2 - 0.5f) * 2 * a[5] + a[2]));
    o.Position = VectorAdd(o.Position, VectorScale(o.Up, (r3 - 0.5f) * 2 * a[6] + a[3]));
    o.Position.y += o.HeightOffset;
    SplitObjectHeight(row);
    o.MenuObject = 0;
    SettleObject(row);
}

// OBJECT_POS_CHAR_OWNER: every object of the type at the owner character, or at a named
// point of it.
void CmdObjectPosCharOwner(ScriptRun& run) {
    const int32_t instance = OwnerRow(run, OwnerCharacter);
    if (instance < 0) return;
    const int32_t type = ArgObjectType(run, 1);
    if (type < 0) return;
    const std::string point(ArgUpper(run, 2));
    const float forward = float(ArgInt(run, 3)), side = float(ArgInt(run, 4));
    // The turn to the camera's axes reads the forward offset strictly: "2x" moves the objects
    // forward but does not turn them.
    const bool cameraAxes = ScriptInteger(ArgUpper(run, 3), /*strict=*/true) > 0;
    for (int32_t row = 0; row < static_cast<int32_t>(MapObjectList.size()); ++row) {
        if (MapObjectList[size_t(row)].ObjectType != type) continue;
        if (instance >= static_cast<int32_t>(MapCharacterList.size())) return;
        MapObjectItemType& o = MapObjectList[size_t(row)];
        if (!point.empty()) {
            CharacterPointType found;
            GetCharacterPoint(instance, point, CharacterPointBody, found, o.Up, o.Direction, o.Position,
                              /*index=*/-1);
            if (cameraAxes) {
                o.Direction = run.CameraDirection;
                o.Up = run.CameraUp;
            }
        } else {
            const PoseStateType& pose = PlacedPose(instance);
            o.Position = pose.Position;
            o.Direction = pose.Forward;
            o.Up = pose.Up;
        }
        o.HeightOffset = 0;
        o.MenuObject = 0;
        OffsetAlongAxes(o, forward, side);
        SettleObject(row);
    }
}

const ScriptCommandEntry ObjectPlaceEntries[] = {
    {ScriptCode("OBJECT_POS"), CmdObjectPos},
    {ScriptCode("OBJECT_GET_POS"), CmdObjectGetPos},
    {ScriptCode("OBJECT_GET_POS_OWNER"), CmdObjectGetPosOwner},
    {ScriptCode("OBJECT_POS_OBJ"), CmdObjectPosObj},
    {ScriptCode("OBJECT_POS_CHAR"), CmdObjectPosChar},
    {ScriptCode("OBJECT_POS_MAIN"), CmdObjectPosMain},
    {ScriptCode("OBJECT_POS_CAMERA"), CmdObjectPosCamera},
    {ScriptCode("OBJECT_POS_OBJ_OWNER"), CmdObjectPosObjOwner},
    {ScriptCode("OBJECT_POS_CHAR_OWNER"), CmdObjectPosCharOwner},
};

}  // namespace

extern constinit const ScriptFamilyType ObjectPlaceCommands = ObjectPlaceEntries;
