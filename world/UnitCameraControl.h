// Camera control: the modes, targets and limits that steer the camera each frame and
// that saved games keep. The state is here now; the control routines come with the
// camera-control unit.
#pragma once

#include <array>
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
extern float StrategyExtent[4];  // the imported ground object's extent: min x, min z, max x, max z

// The CAMERA command's words that saved games keep beside the named camera state, in their
// file order; the values given are those of the command's reset.
struct CameraRecordType {  // a flag, three bytes of padding and a row, as it lies in memory
    uint8_t Flag = 0;
    uint8_t Padding[3] = {};
    int32_t Row = -1;
};
static_assert(sizeof(CameraRecordType) == 8);
struct CameraCommandWordsType {
    uint8_t Switch = 1;
    CameraRecordType Record;
    float Offsets[2] = {0, 0};
    float Factors[3] = {1, 1, 1};
    uint8_t Switches[2] = {};
    uint32_t Words[2] = {};
    uint8_t Switch2 = 0;
    CameraRecordType Record2;
    std::array<uint32_t, 6> MoreWords{};
    int32_t SecondPart = -1;  // a second mesh part of the camera object, -1 none
    uint32_t SecondPartWord = 0;
};
extern CameraCommandWordsType CameraCommandWords;

void ResetCameraControl();  // every value above back to its start value

// Places the camera for the frame; the distance is the player controller's CameraDistance.
void UpdateCamera(bool keepHeight, float distance);
// The free strategy camera's rectangle, from the map's always-drawn objects.
void ComputeStrategyBounds();
