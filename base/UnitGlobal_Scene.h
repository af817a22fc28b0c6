// The world data model, scene group: the frame tick's clocks, the sky, the time of day
// and scene light, the camera and the guide.
#pragma once

#include <cstdint>
#include <vector>

#include "base/UnitGlobal_Map.h"
#include "base/UnitMath.h"

// ---------------------------------------------------------------------------------
// Frame-tick state
// ---------------------------------------------------------------------------------

extern float WavePhase, ObjectAnimClockA, ObjectAnimClockB, WaterFrameClock, FxFrameClock, FxFrame2Clock;
extern int32_t WaterFrame, FxFrame, FxFrame2;
extern float SlowCycle, FastCycle, CameraShake, WaterBuiltPhase;
struct LightFlickerType {
    int32_t TextureRow = -1;
    float Timer = 0;
    float Rate = 0;
};
extern LightFlickerType LightFlickers[2];

// Sky state.
extern int32_t SkyFrom, SkyTo;                // rows of SkyDayTextures
extern uint8_t SkyFromWeather, SkyToWeather;  // 0 clear, 1 and 2 the storm kinds
extern float SkyChangeTimer, SkyBlend, SkyBlendRate;
extern float SkyLightFactor[3];
extern float SkyWindDirection[2];  // x, z
extern std::vector<int32_t> SkyDayTextures, SkyBackTextures, SkyNightTextures,
    MoonPhaseTextures;               // texture rows
extern MapObjectItemType SkyObject;  // places the sky; ObjectType is the GroundSkyList row, < 0 none

// Time of day and scene light.
extern int32_t MoonPhase;          // 0..23, picks the moon texture
extern float TimeOfDay;            // fraction of the day, 0.5 = noon
extern float LightTime;            // the fraction the light colours, sun, moon and night sky follow
extern float LastTimerTime;        // TimeOfDay when EVENT_TIMER was last raised
extern float TimeRunSpeed;         // the game clock's speed (script TIMERUN)
extern float DayLightFactors[6];   // diffuse R, G, B and ambient R, G, B of the day phase
extern uint8_t ShadowAlpha;        // strength of the shadow layer
extern int32_t LightSourceObject;  // MapObjectList row lighting the scene, -1 the sun or moon

// Camera state (kept in saved games).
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

// Guide state.
extern int32_t HelpInstance, HelpCharacter;
extern int32_t PlayerInstance;  // the MapCharacterList row of the player's character, -1 none
extern bool HelpCalled, HelpGuiding, HelpSuppressed;
extern float HelpHeight, HelpBaseHeight;
extern Vector3Type HelpTarget;
