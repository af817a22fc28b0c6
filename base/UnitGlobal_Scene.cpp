#include "base/UnitGlobal_Scene.h"

float WavePhase = 0, ObjectAnimClockA = 0, ObjectAnimClockB = 0, WaterFrameClock = 0, FxFrameClock = 0,
      FxFrame2Clock = 0;
int32_t WaterFrame = 0, FxFrame = 0, FxFrame2 = 0;
float SlowCycle = 0, FastCycle = 0, CameraShake = 0, WaterBuiltPhase = 0;
LightFlickerType LightFlickers[2];

int32_t SkyFrom = 0, SkyTo = 0;
uint8_t SkyFromWeather = 0, SkyToWeather = 0;
float SkyChangeTimer = 0, SkyBlend = 0, SkyBlendRate = 0;
float SkyLightFactor[3] = {1, 1, 1};
float SkyWindDirection[2] = {0, 0};
std::vector<int32_t> SkyDayTextures, SkyBackTextures, SkyNightTextures, MoonPhaseTextures;

float TimeOfDay = 0, LightTime = 0, LastTimerTime = 0;
int32_t MoonPhase = 0;
float TimeRunSpeed = 0.04f;  // speed 1: a game day lasts 3750 real seconds
float DayLightFactors[6] = {};
uint8_t ShadowAlpha = 0;
int32_t LightSourceObject = -1;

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

int32_t HelpInstance = -1, HelpCharacter = -1;
int32_t PlayerInstance = -1;
bool HelpCalled = false, HelpGuiding = false, HelpSuppressed = false;
float HelpHeight = 0, HelpBaseHeight = 0;
Vector3Type HelpTarget;

MapObjectItemType SkyObject;
