// Camera control: the modes, targets and limits that steer the one game camera each frame
// (saved games keep them), the mouse look, the placement of the camera by its position
// and look modes, the free strategy camera and its rectangle, and the camera shake.
//
// The player controller calls UpdateMouseLook and then UpdateCamera every frame; the world
// loader calls ComputeStrategyBounds and UpdateCamera after a map load. The switch of the
// script command CAMERA_COLLISION is the interface's CameraCollisionEnabled.
#pragma once

#include <array>
#include <cstdint>

#include "base/UnitMath.h"

extern uint8_t CameraPositionMode;  // 0 at the player .. 6 free strategy camera
extern uint8_t CameraLookMode;      // 0 keep .. 6 free
extern int32_t CameraTarget, CameraTargetPart, CameraTargetPoint;  // -1 none
extern int32_t CameraLookTarget;                                   // -1 none
extern float CameraOrbitDistance, CameraOrbitHeight, CameraOrbitAngle, CameraTurnSpeed;
extern int32_t CameraPointKind, CameraPointIndex;  // the eye point; index -1 none
extern float StrategyYaw, StrategyPitch, StrategyYawMin, StrategyYawMax, StrategyPitchMin, StrategyPitchMax;
extern float MouseLookSpeed;                  // 1
extern float CameraShakeScale;                // 0.4
extern float CameraLookRamp, CameraLookRate;  // smooth look-at turn; rate 10
extern Vector3Type PreviousCameraEye, PreviousCameraDirection;
extern float SunUpdateTimer;
extern float StrategyBounds[4];  // min x, min z, max x, max z
extern bool StrategyBoundsSet;
extern float StrategyExtent[4];  // min x, min z, max x, max z of the always-drawn objects; (0, 0, 0, 0)
extern float SteerYawSpeed;      // the mouse's turn of the steered object, radians a frame, within +-0.02

// The values that only the CAMERA command keeps beside the named camera state above: the
// player character's control flag, remembered while position modes 1 and 3 take the
// controls away (1 after the reset); a fifth orbit value no other part reads (1 after the
// reset); the direction and up that position modes 4 and 5 store and the saved copy gives
// back. Saved games keep them with the rest.
extern uint8_t CameraPlayerControl;
extern float CameraExtra;
extern Vector3Type CameraStoredDirection, CameraStoredUp;

// The whole state the CAMERA command sets, as one record: the copy it saves and gives back,
// and the values of its reset. The live state is the named globals above.
struct CameraStateType {
    uint8_t PositionMode = 0, LookMode = 0;
    int32_t Object = -1, MainPart = -1, SkeletonPart = -1, LookTarget = -1;
    float OrbitDistance = 0, OrbitOffset = 0, OrbitAngle = 1.0f, OrbitTurnRate = 1.0f, Extra = 1.0f;
    Vector3Type StoredDirection{0, 0, 1}, StoredUp{0, 1, 0};
    uint8_t PlayerControl = 1;
    int32_t EyePointKind = 0, EyePointIndex = -1;
};
extern CameraStateType SavedCamera;  // the one saved copy
CameraStateType CurrentCameraState();
void SetCameraState(const CameraStateType& state);

// The clip slot the camera's rays test: -1, the whole model's pickable parts.
constexpr int32_t CameraCollisionPart = -1;

void ResetCameraControl();  // every value above back to its start value; the shake's seed 1

// Turns the camera (or steers the steered object) by the cursor's offset from the window
// centre, then returns the cursor to (CursorHomeX, CursorHomeY).
void UpdateMouseLook();
// Places the camera for the frame; the distance is the player controller's CameraDistance.
// With keepHeight the strategy camera keeps its height and the change goes into the distance.
void UpdateCamera(bool keepHeight, float distance);
// The free strategy camera's rectangle, from the map's always-drawn objects.
void ComputeStrategyBounds();
// The shake draws its random numbers from its own sequence; tests and replays seed it.
void SeedCameraShake(uint32_t seed);
