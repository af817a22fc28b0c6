// The state the frame tick keeps from frame to frame and the renderer, the menus, the
// scripts and the start-up loader read or set: the animation clocks, the sky change and
// the guide. Defined in UnitFrame.cpp; ResetFrame puts it back to its start values.
#pragma once

#include <cstdint>

#include "base/UnitGlobal_Map.h"
#include "base/UnitMath.h"

// Animation clocks and frame counters.
extern float WavePhase, ObjectAnimClockA, ObjectAnimClockB, WaterFrameClock, FxFrameClock, FxFrame2Clock;
extern int32_t WaterFrame, FxFrame, FxFrame2;
extern float SlowCycle, FastCycle, CameraShake, WaterBuiltPhase;
struct LightFlickerType {
    int32_t TextureRow = -1;
    float Timer = 0;
    float Rate = 0;
};
extern LightFlickerType LightFlickers[2];

// Sky state. The skies' texture lists are catalogues (base/UnitGlobal_Catalogues.h).
extern int32_t SkyFrom, SkyTo;                // rows of SkyDayTextures
extern uint8_t SkyFromWeather, SkyToWeather;  // 0 clear, 1 and 2 the storm kinds
extern float SkyChangeTimer, SkyBlend, SkyBlendRate;
extern float SkyLightFactor[3];
extern float SkyWindDirection[2];    // x, z
extern MapObjectItemType SkyObject;  // places the sky; ObjectType is the GroundSkyList row, < 0 none

// Guide state.
extern int32_t HelpInstance, HelpCharacter;
extern bool HelpCalled, HelpGuiding, HelpSuppressed;
extern float HelpHeight, HelpBaseHeight;
extern Vector3Type HelpTarget;
extern bool HelpTargetIsItem;  // the guide's target is a placed item
extern int32_t HelpTargetRow;  // the row of the guide's target, -1 none
