// Vehicles and steered objects: the arrows drive the vehicle or lift the steered object,
// the vehicle keeps out of ground and object surfaces above its type's depth limit, shows
// its drive state, and the player rides on it.
#include "game/UnitVehicle.h"

#include <algorithm>

#include "base/UnitActions.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Flags.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitSettings.h"
#include "base/UnitObjectKinds.h"
#include "game/UnitMotion.h"
#include "game/UnitPlayer_local.h"
#include "graphics/UnitMesh.h"
#include "script/UnitEvents.h"
#include "world/UnitCameraControl.h"
#include "world/UnitGrid.h"
#include "world/UnitSolidObjects.h"
#include "world/UnitTerrain.h"

namespace {

// The height the vehicle's surface query looks down from: above every object.
constexpr float SurfaceReference = 1000;

// The type of placed object `row` when the row and its type exist.
const ObjectItemType* TypeOf(int32_t row) {
    if (row < 0 || row >= int32_t(MapObjectList.size())) return nullptr;
    return ObjectTypeRow(MapObjectList[size_t(row)].ObjectType);
}

// The same when its type is of `kind`.
const ObjectItemType* TypeOfKind(int32_t row, uint8_t kind) {
    const ObjectItemType* t = TypeOf(row);
    return t && t->Kind == kind ? t : nullptr;
}

// The arrows as the drive reads them: "only Up" is Up held and Down not held, and so on.
struct ArrowKeysType {
    bool Up, Down, Left, Right;
};
ArrowKeysType Arrows() { return {KeyHeld(KeyUp), KeyHeld(KeyDown), KeyHeld(KeyLeft), KeyHeld(KeyRight)}; }

// value moved toward 0 by step without crossing it.
float Settle(float value, float step) {
    return value > 0 ? std::max(value - step, 0.0f) : std::min(value + step, 0.0f);
}

// The speed words of the vehicle and of the climb work alike: up to the top speed forward,
// braking `VehicleBrakeFactor` times faster while still moving forward, down to the floor
// backward, coasting to rest with neither key.
float Accelerate(float speed, bool forward, bool back, float rate, float top, float floor, float dt) {
    if (forward && !back) return std::min(speed + dt * rate, top);
    if (back && !forward)
        return std::max(speed - dt * rate * (speed > 0 ? VehicleBrakeFactor : 1.0f), floor);
    return Settle(speed, dt * rate);
}

float Steer(float steer, const ArrowKeysType& k, float dt) {
    if (k.Left && !k.Right) return std::max(steer - dt * VehicleSteerRate, -VehicleMaxSteer);
    if (k.Right && !k.Left) return std::min(steer + dt * VehicleSteerRate, VehicleMaxSteer);
    return Settle(steer, dt * VehicleSteerRate);
}

// The drive state the held arrows show, exactly as held: a lone Left or Right turns on the
// move once the vehicle goes faster than a crawl.
int32_t DriveState(const ArrowKeysType& k, float speed) {
    const bool moving = speed / VehicleMaxSpeed > VehicleSlowTurn;
    struct RowType {
        bool Up, Down, Left, Right;
        int32_t State;
    };
    const RowType rows[] = {
        {true, false, false, false, DriveForward},
        {false, true, false, false, DriveBack},
        {false, false, true, false, moving ? DriveForwardLeft : DriveLeft},
        {false, false, false, true, moving ? DriveForwardRight : DriveRight},
        {true, false, true, false, DriveForwardLeft},
        {true, false, false, true, DriveForwardRight},
        {false, true, true, false, DriveBackLeft},
        {false, true, false, true, DriveBackRight},
    };
    for (const RowType& r : rows)
        if (r.Up == k.Up && r.Down == k.Down && r.Left == k.Left && r.Right == k.Right) return r.State;
    return DriveStill;
}

// The player on the vehicle's seat: part 1 of the frame model posed at the vehicle. A type
// without a seat carries the player at its own location, so the player never stays behind.
void Seat(const MapObjectItemType& o, const ObjectItemType& type) {
    const ObjectItemType* display = ObjectTypeRow(o.DisplayType);
    const int32_t frame = (display ? display : &type)->FrameModel;
    if (frame >= 0 && frame < int32_t(Mesh.ModelLibrary.size()) && Mesh.GetPartCount(frame) > 1) {
        Mesh.SetPartPosition(frame, 0, o.Position.x, o.Position.y + o.HeightOffset, o.Position.z);
        Mesh.SetPartOrientation(frame, 0, o.Direction, o.Up);
        Mesh.GetPartWorldPosition(frame, 1, -1, o.Scale, PlayerPose.Position);
        Mesh.GetPartWorldOrientation(frame, 1, -1, PlayerPose.Forward, PlayerPose.Up);
        return;
    }
    PlayerPose.Position = VectorAdd(o.Position, Vector3(0, o.HeightOffset, 0));
    PlayerPose.Forward = o.Direction;
    PlayerPose.Up = o.Up;
}

void StopVehicle() {
    PlayerVehicle.Blocked = false;
    PlayerVehicle.Speed = PlayerVehicle.Steer = 0;
}

// One frame of driving vehicle `object`; g the terrain height at the point it moved or
// tried to move to.
void Drive(int32_t object, const ObjectItemType& type, float dt, float& g) {
    const ArrowKeysType k = Arrows();
    PlayerVehicle.Speed = Accelerate(PlayerVehicle.Speed, k.Up, k.Down, VehicleAcceleration, VehicleMaxSpeed,
                                     VehicleReverseSpeed, dt);
    PlayerVehicle.Steer = Steer(PlayerVehicle.Steer, k, dt);
    MapObjectItemType& o = MapObjectList[size_t(object)];
    o.Animation = DriveState(k, PlayerVehicle.Speed);

    Vector3Type n = VectorAdd(
        o.Position, Vector3(o.Direction.x * PlayerVehicle.Speed, 0, o.Direction.z * PlayerVehicle.Speed));
    g = GetGroundHeight(n.x, n.z);
    SurfaceHitsType found;
    const float s = GetObjectSurfaceHeight({.X = n.x,
                                            .Z = n.z,
                                            .Y = SurfaceReference,
                                            .ClipSlot = ClipSlotVehicleSurface,
                                            .PickableOnly = true,
                                            .ExcludeIndex = object},
                                           found);
    // Past the map's edge the vehicle would leave every cell list: the edge stops it too.
    const bool offMap = CellIndex(GetCellX(n.x, n.z), GetCellY(n.x, n.z)) < 0;
    PlayerVehicle.Blocked = g > type.DeepLimit || s > type.DeepLimit || offMap;
    if (PlayerVehicle.Blocked) {
        n = o.Position;
        PlayerVehicle.Speed = PlayerVehicle.Steer = 0;
    }
    o.Position = n;

    const float f = std::max(VehicleLeastTurnFactor, 1 - PlayerVehicle.Speed / VehicleMaxSpeed);
    o.Direction = VectorRotateAxis(o.Direction, o.Up, PlayerVehicle.Steer * f);
    ReindexMapObject(object);
    Seat(o, type);
}

void Climb(int32_t object, float dt, float& g) {
    const ArrowKeysType k = Arrows();
    PlayerVehicle.Climb = Accelerate(PlayerVehicle.Climb, k.Up, k.Down, SteeredAcceleration, SteeredMaxSpeed,
                                     SteeredSinkSpeed, dt);
    MapObjectItemType& o = MapObjectList[size_t(object)];
    o.Position = VectorAdd(o.Position, VectorScale(o.Up, PlayerVehicle.Climb));
    ReindexMapObject(object);
    PlayerPose.Position = o.Position;
    PlayerPose.Forward = o.Direction;
    PlayerPose.Up = o.Up;
    g = GetGroundHeight(PlayerPose.Position.x, PlayerPose.Position.z);
}

void StandStill() {
    PlayerPose.Action = ActionStand;
    PlayerPose.AnimationTime = 0;
}

}  // namespace

// The kind decides only the getting in or on: an object whose type a script changes later
// is driven or steered on.
int32_t DrivenVehicle() { return TypeOf(PlayerVehicle.MainObject) ? PlayerVehicle.MainObject : -1; }
int32_t SteeredObjectRow() { return TypeOf(PlayerVehicle.MovedObject) ? PlayerVehicle.MovedObject : -1; }

void EnterVehicle(int32_t object) {
    if (PlayerVehicle.MainObject >= 0 || !TypeOfKind(object, ObjectKindVehicle)) return;
    PlayerVehicle.MainObject = object;
    StopVehicle();
    StandStill();
}

void EnterSteeredObject(int32_t object) {
    if (PlayerVehicle.MovedObject >= 0 || !TypeOfKind(object, ObjectKindSteered)) return;
    PlayerVehicle.MovedObject = object;
    PlayerVehicle.SteerSpeed = SteerYawSpeed = 0;
    StandStill();
}

void LeaveVehicle() {
    if (PlayerVehicle.MainObject < 0) return;
    const int32_t vehicle = DrivenVehicle();
    if (vehicle >= 0) RunObjectEvent(MapObjectList[size_t(vehicle)].ObjectType, ObjectEventUseBack, vehicle);
    PlayerVehicle.MainObject = -1;
    StopVehicle();
}

bool DriveVehicles(float& groundHeight) {
    // A row gone (a handler's, a load's) is no vehicle.
    if (PlayerVehicle.MainObject != -1 && DrivenVehicle() < 0) {
        PlayerVehicle.MainObject = -1;
        StopVehicle();
    }
    if (PlayerVehicle.MovedObject != -1 && SteeredObjectRow() < 0) PlayerVehicle.MovedObject = -1;
    const int32_t vehicle = PlayerVehicle.MainObject, steered = PlayerVehicle.MovedObject;
    if (vehicle < 0 && steered < 0) return false;
    const float dt = FrameStep();
    if (vehicle >= 0) Drive(vehicle, *TypeOf(vehicle), dt, groundHeight);
    if (steered >= 0) Climb(steered, dt, groundHeight);
    return true;
}
