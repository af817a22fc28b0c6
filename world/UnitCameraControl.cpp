#include "world/UnitCameraControl.h"

#include <algorithm>
#include <iterator>

uint8_t CameraPositionMode = 0, CameraLookMode = 0;
int32_t CameraTarget = -1, CameraTargetPart = -1, CameraTargetPoint = -1, CameraLookTarget = -1;
float CameraOrbitDistance = 0, CameraOrbitHeight = 0, CameraOrbitAngle = 0, CameraTurnSpeed = 0;
int32_t CameraPointKind = -1, CameraPointIndex = -1;
float StrategyYaw = 0, StrategyPitch = 0, StrategyYawMin = 0, StrategyYawMax = 0, StrategyPitchMin = 0,
      StrategyPitchMax = 0;
float MouseLookSpeed = 1.0f;
float CameraShakeScale = 0.4f;
float CameraLookRamp = 0, CameraLookRate = 10.0f;
Vector3Type PreviousCameraEye, PreviousCameraDirection;
float SunUpdateTimer = 0;
float StrategyBounds[4] = {};
bool StrategyBoundsSet = false;
float StrategyExtent[4] = {};
CameraCommandWordsType CameraCommandWords;

void ResetCameraControl() {
    CameraPositionMode = CameraLookMode = 0;
    CameraTarget = CameraTargetPart = CameraTargetPoint = CameraLookTarget = -1;
    CameraOrbitDistance = CameraOrbitHeight = CameraOrbitAngle = CameraTurnSpeed = 0;
    CameraPointKind = CameraPointIndex = -1;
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
    CameraCommandWords = CameraCommandWordsType{};
}
