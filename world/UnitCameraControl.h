// Camera control: the modes, targets and limits that steer the camera each frame and
// that saved games keep. The state is here now; the control routines come with the
// camera-control unit.
#pragma once

#include <cstdint>

#include "base/UnitMath.h"

extern uint8_t CameraPositionMode;  // 0 at the player .. 6 free strategy camera
extern uint8_t CameraLookMode;      // 0 keep .. 6 free
extern int32_t CameraTarget, CameraTargetPart, CameraTargetPoint;  // -1 none
extern int32_t CameraLookTarget;                                   // -1 none
extern float CameraOrbitDistance, CameraOrbitHeight, CameraOrbitAngle, CameraTurnSpeed;
extern int32_t CameraPointKind, CameraPointIndex;  // -1 none
extern float StrategyYaw, StrategyPitch, StrategyYawMin, StrategyYawMax, StrategyPitchMin, StrategyPitchMax;
extern float MouseLookSpeed;                  // 1
extern float CameraShakeScale;                // 0.4
extern float CameraLookRamp, CameraLookRate;  // smooth look-at turn; rate 10
extern Vector3Type PreviousCameraEye, PreviousCameraDirection;
extern float SunUpdateTimer;
extern float StrategyBounds[4];  // min x, min z, max x, max z
extern bool StrategyBoundsSet;

void ResetCameraControl();  // every value above back to its start value

// Places the camera for the frame; the distance is the player controller's CameraDistance.
void UpdateCamera(bool keepHeight, float distance);
// The free strategy camera's rectangle, from the map's always-drawn objects.
void ComputeStrategyBounds();
