// Camera control. The one game camera (graphics/UnitCamera) is read at the start of every
// step and written at its end; everything in between works on copies: eye E, followed
// point T, direction D and up U.
//
// Turning conventions: VectorRotateAxis turns a positive angle about the vertical from +z
// toward +x (to the right), and about the camera's left (D x U) from +z toward +y (up). The
// cursor's sideways amounts are measured toward the right and its vertical ones upward, so
// a cursor moved right turns the view right and one moved up raises it.
#include "world/UnitCameraControl.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Flags.h"
#include "base/UnitGlobal_Input.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Menus.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Screen.h"
#include "base/UnitSettings.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitMesh.h"
#include "world/UnitCameraOcclusion.h"
#include "world/UnitCharacterPoint.h"
#include "world/UnitGuide.h"
#include "world/UnitTerrain.h"
#include "world/UnitWorldClocks.h"

uint8_t CameraPositionMode = 0, CameraLookMode = 0;
int32_t CameraTarget = -1, CameraTargetPart = -1, CameraTargetPoint = -1, CameraLookTarget = -1;
float CameraOrbitDistance = 0, CameraOrbitHeight = 0, CameraOrbitAngle = 0, CameraTurnSpeed = 0;
int32_t CameraPointKind = 0, CameraPointIndex = -1;
float StrategyYaw = 0, StrategyPitch = 0, StrategyYawMin = 0, StrategyYawMax = 0, StrategyPitchMin = 0,
      StrategyPitchMax = 0;
float MouseLookSpeed = 1.0f;
float CameraShakeScale = 0.4f;
float CameraLookRamp = 0, CameraLookRate = 10.0f;
Vector3Type PreviousCameraEye, PreviousCameraDirection;
float SunUpdateTimer = 0;
float StrategyBounds[4] = {};
bool StrategyBoundsSet = false;
uint8_t CameraPlayerControl = 1;
float CameraExtra = 1.0f;
Vector3Type CameraStoredDirection{0, 0, 1}, CameraStoredUp{0, 1, 0};
CameraStateType SavedCamera;
float StrategyExtent[4] = {};
float SteerYawSpeed = 0;

namespace {

std::mt19937 ShakeRandom(1);

// ---- Small helpers ---------------------------------------------------------------------

// The camera's right for a look direction: U x D with U vertical.
Vector3Type Sideways(const Vector3Type& d) { return VectorNormalize(VectorCross(VerticalAxis, VectorHorizontal(d))); }
// Its left, the axis about which a positive pitch raises the view.
Vector3Type LeftAxis(const Vector3Type& d) { return VectorNegate(Sideways(d)); }

// The vertical component of d kept within lo..hi; the horizontal part then rescaled so the
// direction stays of unit length. The limits come from the settings and may cross (a negative
// CAMERADIRYMAX, or CAMERADIRYMIN above it): y is raised to lo and then lowered to hi, as the
// free look keeps its angles, so crossed limits hold the view at hi.
Vector3Type LimitVertical(const Vector3Type& d, float lo, float hi) {
    if (d.y >= lo && d.y <= hi) return d;
    const float y = std::min(std::max(d.y, lo), hi);
    const float s = std::sqrt(std::max(0.0f, 1 - y * y));
    const Vector3Type h = VectorHorizontal(d);
    const float length = VectorLength(h);
    if (length > 0) return Vector3(h.x * s / length, y, h.z * s / length);
    return Vector3(0, y, s);
}
// The look limit: +-CAMERADIRYMAX in the game, +-0.95 outside it.
Vector3Type LimitLook(const Vector3Type& d) {
    const float limit = ProgramMode == ProgramModeRunning ? SystemSettings.CAMERADIRYMAX : 0.95f;
    return LimitVertical(d, -limit, limit);
}

// The direction from the eye through a screen point; the current direction when the
// projection cannot give one.
Vector3Type CursorRay(float screenX, float screenY) {
    const Vector3Type eye = Camera.GetCameraPosition();
    Vector3Type p;
    Camera.ScreenToWorld(p.x, p.y, screenX, screenY, p.z);
    const Vector3Type t = VectorSubtract(p, eye);
    if (VectorLength(t) > 0) return VectorNormalize(t);
    Vector3Type d, u;
    Camera.GetCameraDirection(d, u);
    return d;
}

bool CursorAway() { return MouseX != CursorHomeX || MouseY != CursorHomeY; }
bool RightButtonHeld() { return KeyDownTable[KeyMouseRight]; }
bool KeyHeld(int32_t code) { return code >= 0 && code < KeyCodeCount && KeyDownTable[code]; }

bool PlayerAlive() {
    if (PlayerCharacter < 0 || PlayerCharacter >= int32_t(CharacterList.size())) return true;
    return CharacterList[size_t(PlayerCharacter)].Health > 0;
}

int32_t SteeredObject() { return MapObjectRow(PlayerVehicle.MovedObject) ? PlayerVehicle.MovedObject : -1; }

// The distance behind the player: the controller's, the object type's own while the
// player is inside an object (as the type's data gives it: 0 puts the eye at the followed
// point), four times the controller's while an object is steered.
float FollowDistance(float distance) {
    if (SteeredObject() >= 0) return 4 * distance;
    if (MapObjectRow(PlayerVehicle.MainObject))
        if (const ObjectItemType* t =
                ObjectTypeRow(MapObjectList[size_t(PlayerVehicle.MainObject)].ObjectType))
            return t->InsideCameraDistance;
    return distance;
}

// At least the highest walkable surface under (x, z), found by a ray from 1000 above,
// plus a tenth of CAMERAWALKHEIGHT.
float AboveSurfaces(float x, float y, float z) {
    SurfaceHitsType found;
    const float surface = GetObjectSurfaceHeight(
        {.X = x, .Z = z, .Y = y, .Above = 1000, .ClipSlot = CameraCollisionPart, .PickableOnly = true},
        found);
    if (surface <= NoGroundHeight) return y;
    return std::max(y, surface + SystemSettings.CAMERAWALKHEIGHT * 0.1f);
}

float GroundOrWater(float x, float z) { return std::max(GetGroundHeight(x, z), WaterLevel); }

// ---- Mouse look ------------------------------------------------------------------------

// Look mode 6 with the right button held: the cursor's offset turns the free look.
void TurnFreeLook() {
    Vector3Type d, u;
    Camera.GetCameraDirection(d, u);
    const Vector3Type t = CursorRay(float(MouseX), float(MouseY));
    const Vector3Type right = Sideways(d);
    const Vector3Type cameraUp = VectorNormalize(VectorCross(d, right));
    const float h = VectorDot(t, right);
    const float v = VectorDot(t, cameraUp);
    StrategyYaw =
        std::min(std::max(StrategyYaw + std::fabs(MouseLookSpeed) * h, StrategyYawMin), StrategyYawMax);
    StrategyPitch =
        std::min(std::max(StrategyPitch + MouseLookSpeed * v, StrategyPitchMin), StrategyPitchMax);
    ReturnCursorHome();
}

// The steered object turns about its up by the cursor's sideways offset; the camera looks
// along it.
void SteerObject(int32_t object) {
    Vector3Type d, u;
    Camera.GetCameraDirection(d, u);
    const Vector3Type t = CursorRay(float(MouseX), float(MouseY));
    const float s = VectorDot(t, Sideways(d));
    SteerYawSpeed = std::clamp(SteerYawSpeed + FrameStep() * s * 0.005f, -0.02f, 0.02f);
    const float factor = std::max(1 - PlayerVehicle.SteerSpeed / 0.5f, 0.4f);
    MapObjectItemType& o = MapObjectList[size_t(object)];
    o.Direction = VectorRotateAxis(o.Direction, o.Up, SteerYawSpeed * factor);
    Camera.SetCameraDirection(o.Direction, o.Up);
    ReturnCursorHome();
}

// The look itself, by position mode.
void MouseLook() {
    if (SystemSettings.WALKSPEEDMODE != 0 || !PlayerAlive()) return;
    Vector3Type d, u;
    Camera.GetCameraDirection(d, u);
    switch (CameraPositionMode) {
    case 3:
    case 4:
        break;  // only the up vector is set straight
    case 5: {   // vertical look only, always somewhat down in the game
        const Vector3Type t = CursorRay(float(CursorHomeX), float(MouseY));
        d = ProgramMode == ProgramModeRunning
                ? LimitVertical(t, -SystemSettings.CAMERADIRYMAX, -SystemSettings.CAMERADIRYMIN)
                : LimitVertical(t, -0.95f, 0.95f);
        break;
    }
    case 6:
        if (ScriptMenuShown || !RightButtonHeld()) {
            ReturnCursorHome();
            return;
        }
        d = VectorAdd(d, VectorScale(VectorSubtract(CursorRay(float(MouseX), float(MouseY)), d),
                                     std::fabs(MouseLookSpeed)));
        d = LimitLook(VectorNormalize(d));
        break;
    default:
        d = LimitLook(CursorRay(float(MouseX), float(MouseY)));
        break;
    }
    Camera.SetCameraDirection(d, {0, 1, 0});
    ReturnCursorHome();
}

// ---- Camera placement ------------------------------------------------------------------

struct CameraFrameType {
    Vector3Type E, T, D, U;
    float Distance = 0;      // r of the distance placement
    int32_t Placement = -1;  // the position mode whose distance placement runs, -1 none
    bool CharacterPoint = false;
    bool Orbit = false;  // modes 4 and 5 skip the look and the distance placement
};

// Position mode 0: at the player, or on a point of the player's character.
void PlaceAtPlayer(CameraFrameType& f, float distance) {
    if (CameraPointKind >= 0 && CameraPointIndex >= 0 && PlayerInstance >= 0) {
        CharacterPointType found;
        Vector3Type up = f.U, forward = f.D, position = f.E;
        GetCharacterPoint(PlayerInstance, "", CameraPointKind, found, up, forward, position,
                          CameraPointIndex);
        if (found.Index >= 0) {
            f.CharacterPoint = true;
            f.E = f.T = position;
            f.D = forward;
            f.U = up;
            if (ViewMode != 3) {
                f.D = VectorHorizontalNormal(f.D);
                f.U = VerticalAxis;
            }
            PlayerPose.Forward = f.D;
            PlayerPose.Up = VerticalAxis;
            return;
        }
    }
    f.E = f.T = VectorAdd(PlayerPose.Position, Vector3(0, SystemSettings.CAMERAY, 0));
    f.Distance = FollowDistance(distance);
    f.Placement = 0;
}

// Position modes 1 and 3: at an object, or at a part or point of its model.
void PlaceAtObject(CameraFrameType& f, float distance, bool freeLook) {
    if (!MapObjectRow(CameraTarget)) return;
    const MapObjectItemType& o = MapObjectList[size_t(CameraTarget)];
    const ObjectItemType* display = ObjectTypeRow(o.DisplayType);
    if (CameraTargetPart < 0 && CameraTargetPoint < 0) {
        f.T = VectorAdd(o.Position, Vector3(0, SystemSettings.CAMERAY, 0));
        f.E = VectorAdd(o.Position, Vector3(0, o.HeightOffset, 0));
        f.Distance = 0;
        if (freeLook) f.D = o.Direction, f.U = o.Up;
    } else if (display) {
        int32_t model = -1, part = -1;
        if (CameraTargetPart >= 0) {
            if (PlaceObjectForTest(CameraTarget, o.DisplayType)) model = display->Models[0];
            part = CameraTargetPart;
        } else if (display->FrameModel >= 0 && display->FrameModel < int32_t(Mesh.ModelLibrary.size())) {
            model = display->FrameModel;
            part = CameraTargetPoint;
            Mesh.SetPartPosition(model, 0, o.Position.x, o.Position.y + o.HeightOffset, o.Position.z);
            Mesh.SetPartOrientation(model, 0, o.Direction, o.Up);
        }
        if (model >= 0 && part >= 0 && part < Mesh.GetPartCount(model)) {
            Mesh.GetPartWorldPosition(model, part, -1, o.Scale, f.E);
            f.T = f.E;
            if (freeLook) Mesh.GetPartWorldOrientation(model, part, -1, f.D, f.U);
        }
    }
    if (!freeLook && CameraLookMode == 4) {
        f.E.y = GroundOrWater(f.E.x, f.E.z) + distance;
        f.E.y = AboveSurfaces(f.E.x, f.E.y, f.E.z);
    }
    if (freeLook) {  // the free look's yaw about the vertical, then its pitch about the sideways axis
        f.D = VectorRotateAxis(f.D, VerticalAxis, StrategyYaw);
        f.U = VectorRotateAxis(f.U, VerticalAxis, StrategyYaw);
        const Vector3Type left = LeftAxis(f.D);
        f.D = VectorRotateAxis(f.D, left, StrategyPitch);
        f.U = VectorRotateAxis(f.U, left, StrategyPitch);
    }
}

// Position mode 6: the strategy camera scrolls by the keys and the screen edges, inside
// the strategy rectangle and below the strategy ground limit, at its distance above the
// ground, the water and the walkable surfaces. The camera's own direction is kept: the
// horizontal frame only steers the scrolling.
void PlaceStrategy(CameraFrameType& f, bool keepHeight, float distance) {
    if (ScriptMenuShown) return;
    const Vector3Type forward = VectorHorizontalNormal(f.D);
    const Vector3Type right = VectorCross(VerticalAxis, forward);
    const float step = CameraDistance * 4 * FrameStep();
    const int32_t* keys = SystemSettings.STRATEGYKEY;  // forward, back, left, right
    const Vector3Type old = f.E;
    Vector3Type p = f.E;
    if (MouseX == 0 || KeyHeld(keys[2])) p = VectorSubtract(p, VectorScale(right, step));
    if (MouseX == ScreenWidth - 1 || KeyHeld(keys[3])) p = VectorAdd(p, VectorScale(right, step));
    if (MouseY == 0 || KeyHeld(keys[0])) p = VectorAdd(p, VectorScale(forward, step));
    if (MouseY == ScreenHeight - 1 || KeyHeld(keys[1])) p = VectorSubtract(p, VectorScale(forward, step));
    const float* b = StrategyBounds;
    if (StrategyBoundsSet && (p.x < b[0] || p.z < b[1] || p.x > b[2] || p.z > b[3])) p = old;  // no sliding
    p.y = GroundOrWater(p.x, p.z);
    if (StrategyBoundsSet && p.y > StrategyHeightLimit) {
        p = old;
        p.y = GroundOrWater(p.x, p.z);
    }
    p.y += distance;
    p.y = AboveSurfaces(p.x, p.y, p.z);
    if (keepHeight) {
        distance += old.y - p.y;
        p.y = old.y;
        CameraDistance = distance;
    }
    f.E = f.T = p;
}

// Position modes 4 and 5: the orbit behind the player, turning toward the player's
// forward; the objects between the camera and the player are faded.
void PlaceOrbit(CameraFrameType& f) {
    // Both made horizontal, not unit: a view looking down turns by its horizontal part.
    const Vector3Type flat = VectorHorizontal(f.D);
    Vector3Type p = VectorRotateAxis(VectorHorizontal(PlayerPose.Forward), VerticalAxis, CameraOrbitAngle);
    p = VectorCross(p, VerticalAxis);
    const float turn = VectorDot(p, flat) * CameraTurnSpeed * FrameStep();
    f.D = VectorRotateAxis(f.D, VerticalAxis, turn);
    f.U = VectorRotateAxis(f.U, VerticalAxis, turn);
    f.T = VectorAdd(PlayerPose.Position,
                    VectorScale(PlayerPose.Forward, (0.5f - (f.D.y + 1)) * CameraOrbitHeight));
    f.T.y -= 0.1f - (1 - f.D.y) * 3;
    f.E = VectorAdd(f.T, VectorScale(f.D, (0.2f - (1 - f.D.y) * 0.4f) * CameraOrbitDistance));
    FadeCameraOccluders(f.E, f.D, PlayerPose.Position, CameraCollisionPart);
    f.Orbit = true;
}

// The point a look mode looks at; false when its target is missing.
bool LookPoint(Vector3Type& point) {
    const int32_t t = CameraLookTarget;
    switch (CameraLookMode) {
    case 1:
        point = PlayerPose.Position;
        return true;
    case 2: {
        if (t < 0 || t >= int32_t(MapCharacterList.size())) return false;
        const CharacterInstanceType& c = MapCharacterList[size_t(t)];
        const bool player = c.Character == PlayerCharacter && PlayerCharacter >= 0;
        const float height = c.Character >= 0 && c.Character < int32_t(CharacterList.size())
                                 ? CharacterList[size_t(c.Character)].Height
                                 : 0.0f;
        point = VectorAdd(player ? PlayerPose.Position : c.Pose.Position, Vector3(0, height / 2, 0));
        return true;
    }
    case 3:
        if (t < 0 || t >= int32_t(MapAnimalList.size())) return false;
        point = MapAnimalList[size_t(t)].Pose.Position;
        return true;
    case 4:
        if (!MapObjectRow(t)) return false;
        point = VectorAdd(MapObjectList[size_t(t)].Position,
                          Vector3(0, MapObjectList[size_t(t)].HeightOffset, 0));
        return true;
    case 5:
        if (t < 0 || t >= int32_t(MapItemList.size())) return false;
        point =
            VectorAdd(MapItemList[size_t(t)].Position, Vector3(0, MapItemList[size_t(t)].HeightOffset, 0));
        return true;
    default:
        return false;
    }
}

void ApplyLookMode(CameraFrameType& f) {
    const uint8_t mode = CameraLookMode;
    if (mode == 0 && f.CharacterPoint && ViewMode != 3) f.D = VectorHorizontal(f.D);
    Vector3Type point;
    if (mode >= 1 && mode <= 5) {
        if (LookPoint(point)) {
            const Vector3Type d = VectorSubtract(point, f.E);
            if (mode == 4) {  // a smooth turn that ramps up after each change of target
                const Vector3Type target = VectorNormalize(d);
                CameraLookRamp = std::min(CameraLookRamp + FrameStep(), 1.0f);
                if (CameraLookRate > 0) {
                    const float k = std::clamp(CameraLookRate * CameraLookRamp * FrameStep(), 0.0f, 1.0f);
                    f.D = VectorAdd(f.D, VectorScale(VectorSubtract(target, f.D), k));
                } else {
                    f.D = target;
                }
            } else {
                f.D = d;
            }
        }
        f.U = VerticalAxis;
    }
    f.D = VectorNormalize(f.D);
}

// The third-person offset: up and back from the followed point by the distance, stopped
// in front of the objects in between.
void ApplyDistance(CameraFrameType& f) {
    const float r = f.Distance, dy = f.D.y;
    if (f.Placement == 0)
        f.E.y += 0.5f * r + 0.75f * r * (1 - dy);
    else
        f.E.y += 0.2f * r + 0.2f * r * (1 - dy);
    const float back = (2 - 0.5f * std::fabs(dy)) * (f.Placement == 0 ? r : 1.25f * r);
    Vector3Type m = VectorScale(VectorHorizontalNormal(f.D), back);
    m.y = dy * r;
    f.E = ClipCameraToObjects(f.E, m, f.T, CameraCollisionPart);
    f.E = VectorAdd(f.E, VectorScale(f.D, 0.2f));
}

// Blast shake: on each axis a random side s (+1 or -1) and a random q in 0..1.
void ApplyShake(Vector3Type& e) {
    if (CameraShake == 0) return;
    float* axes[3] = {&e.x, &e.y, &e.z};
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (float* axis : axes) {
        const float s = (ShakeRandom() & 1) ? 1.0f : -1.0f;
        const float q = unit(ShakeRandom);
        *axis += ((q - 0.5f) * CameraShake + CameraShake * s) * CameraShakeScale;
    }
}

}  // namespace

void SeedCameraShake(uint32_t seed) { ShakeRandom.seed(seed); }

void ResetCameraControl() {
    CameraPositionMode = CameraLookMode = 0;
    CameraTarget = CameraTargetPart = CameraTargetPoint = CameraLookTarget = -1;
    CameraOrbitDistance = CameraOrbitHeight = CameraOrbitAngle = CameraTurnSpeed = 0;
    CameraPointKind = 0;  // with the index -1: no eye point
    CameraPointIndex = -1;
    StrategyYaw = StrategyPitch = StrategyYawMin = StrategyYawMax = StrategyPitchMin = StrategyPitchMax = 0;
    MouseLookSpeed = 1.0f;
    CameraShakeScale = 0.4f;
    CameraLookRamp = 0;
    CameraLookRate = 10.0f;
    PreviousCameraEye = PreviousCameraDirection = Vector3Type{};
    SunUpdateTimer = 0;
    std::fill(std::begin(StrategyBounds), std::end(StrategyBounds), 0.0f);
    StrategyBoundsSet = false;
    std::fill(std::begin(StrategyExtent), std::end(StrategyExtent), 0.0f);
    SteerYawSpeed = 0;
    SeedCameraShake(1);
    CameraPlayerControl = 1;
    CameraExtra = 1.0f;
    CameraStoredDirection = Vector3(0, 0, 1);
    CameraStoredUp = Vector3(0, 1, 0);
    SavedCamera = CameraStateType{};
}

CameraStateType CurrentCameraState() {
    CameraStateType s;
    s.PositionMode = CameraPositionMode;
    s.LookMode = CameraLookMode;
    s.Object = CameraTarget;
    s.MainPart = CameraTargetPart;
    s.SkeletonPart = CameraTargetPoint;
    s.LookTarget = CameraLookTarget;
    s.OrbitDistance = CameraOrbitDistance;
    s.OrbitOffset = CameraOrbitHeight;
    s.OrbitAngle = CameraOrbitAngle;
    s.OrbitTurnRate = CameraTurnSpeed;
    s.Extra = CameraExtra;
    s.StoredDirection = CameraStoredDirection;
    s.StoredUp = CameraStoredUp;
    s.PlayerControl = CameraPlayerControl;
    s.EyePointKind = CameraPointKind;
    s.EyePointIndex = CameraPointIndex;
    return s;
}

void SetCameraState(const CameraStateType& s) {
    CameraPositionMode = s.PositionMode;
    CameraLookMode = s.LookMode;
    CameraTarget = s.Object;
    CameraTargetPart = s.MainPart;
    CameraTargetPoint = s.SkeletonPart;
    CameraLookTarget = s.LookTarget;
    CameraOrbitDistance = s.OrbitDistance;
    CameraOrbitHeight = s.OrbitOffset;
    CameraOrbitAngle = s.OrbitAngle;
    CameraTurnSpeed = s.OrbitTurnRate;
    CameraExtra = s.Extra;
    CameraStoredDirection = s.StoredDirection;
    CameraStoredUp = s.StoredUp;
    CameraPlayerControl = s.PlayerControl;
    CameraPointKind = s.EyePointKind;
    CameraPointIndex = s.EyePointIndex;
}

void UpdateMouseLook() {
    const bool away = CursorAway();
    if (CameraLookMode == 6 && RightButtonHeld() && away) {
        TurnFreeLook();
        return;
    }
    const int32_t steered = SteeredObject();
    // The look waits for the guide; a world without one has nothing to wait for.
    if (CameraLookMode != 6 && away) {
        if (!GuideSuppressed()) return;
        if (steered >= 0)
            SteerObject(steered);
        else
            MouseLook();
        return;
    }
    // At the centre the look only keeps the vertical limit.
    if (CameraLookMode != 6 && GuideSuppressed() && steered < 0) MouseLook();
}

void UpdateCamera(bool keepHeight, float distance) {
    CameraFrameType f;
    f.E = f.T = Camera.GetCameraPosition();
    Camera.GetCameraDirection(f.D, f.U);
    switch (CameraPositionMode) {
    case 0:
        PlaceAtPlayer(f, distance);
        break;
    case 1:
        PlaceAtObject(f, distance, /*freeLook=*/CameraLookMode == 6);
        break;
    case 2:
        f.E = f.T = VectorAdd(PlayerPose.Position, Vector3(0, SystemSettings.CAMERAY, 0));
        f.Distance = 2 * FollowDistance(distance);
        f.Placement = 2;
        break;
    case 3:
        PlaceAtObject(f, distance, /*freeLook=*/false);
        break;
    case 4:
    case 5:
        PlaceOrbit(f);
        break;
    case 6:
        PlaceStrategy(f, keepHeight, distance);
        break;
    default:
        break;
    }
    if (!f.Orbit) {
        ApplyLookMode(f);
        if (f.Placement >= 0) ApplyDistance(f);
    }
    ApplyShake(f.E);
    SunUpdateTimer -= VectorLength(VectorSubtract(f.E, PreviousCameraEye)) +
                      10 * VectorLength(VectorSubtract(f.D, PreviousCameraDirection));
    PreviousCameraEye = f.E;
    PreviousCameraDirection = f.D;
    Camera.SetCameraPosition(f.E);
    Camera.SetCameraDirection(f.D, f.U);
}

void ComputeStrategyBounds() {
    StrategyBoundsSet = false;
    StrategyHeightLimit = SystemSettings.STRATEGYBORDER[4];
    std::fill(std::begin(StrategyExtent), std::end(StrategyExtent), 0.0f);
    for (int32_t object = 0; object < int32_t(MapObjectList.size()); ++object) {
        const MapObjectItemType& o = MapObjectList[size_t(object)];
        const ObjectItemType* type = ObjectTypeRow(o.ObjectType);
        if (!type || !type->AlwaysRender || !PlaceObjectForTest(object, o.DisplayType)) continue;
        // The model's bounds, scaled as the object and turned and moved as its root.
        const int32_t model = GroundObjectList[size_t(o.DisplayType)].Models[0];
        float b[6];
        Mesh.GetMeshBounds(model, /*transformed=*/false, b);
        Vector3Type at, direction, up;
        Mesh.GetPartPosition(model, 0, at.x, at.y, at.z);
        Mesh.GetPartOrientation(model, 0, direction, up);
        MatrixType turn =
            MatrixIdentity();  // as a look-at from the origin, it turns model axes into world axes
        MatrixLookAt(Vector3(0, 0, 0), direction, up, turn);
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3Type local =
                Vector3(b[(corner & 1) ? 1 : 0], b[(corner & 2) ? 3 : 2], b[(corner & 4) ? 5 : 4]);
            const Vector3Type w = VectorAdd(VectorTransformCoord(VectorScale(local, o.Scale), turn), at);
            StrategyExtent[0] = std::min(StrategyExtent[0], w.x);
            StrategyExtent[1] = std::min(StrategyExtent[1], w.z);
            StrategyExtent[2] = std::max(StrategyExtent[2], w.x);
            StrategyExtent[3] = std::max(StrategyExtent[3], w.z);
        }
        StrategyBoundsSet = true;
    }
    if (!StrategyBoundsSet) return;
    const float* margin = SystemSettings.STRATEGYBORDER;  // left, near, right, far
    StrategyBounds[0] = StrategyExtent[0] + margin[0];
    StrategyBounds[1] = StrategyExtent[1] + margin[1];
    StrategyBounds[2] = StrategyExtent[2] - margin[2];
    StrategyBounds[3] = StrategyExtent[3] - margin[3];
}
