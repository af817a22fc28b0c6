// The clocks of the world and the sky change: the animation clocks and frame counters the
// game tick advances every frame, the two flickering light textures, and which sky is shown
// and how far the change to the next has gone. The tick writes them; the renderer, the day
// cycle, the camera's shake, the world file and the start-up loader read or set them.
// ResetWorldClocks puts all of it back to the program-start values.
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

// FxFrame2 indexes the 26 fire frame textures ("Fire00".."Fire25"); its clock returns to
// 0 when it reaches this bound so the index stays below the texture count.
constexpr float FxFrame2Bound = 26.0f;

// Sky state. The skies' texture lists are catalogues (base/UnitGlobal_Catalogues.h).
extern int32_t SkyFrom, SkyTo;                // rows of SkyDayTextures
extern uint8_t SkyFromWeather, SkyToWeather;  // 0 clear, 1 and 2 the storm kinds
extern float SkyChangeTimer, SkyBlend, SkyBlendRate;
extern float SkyLightFactor[3];
extern float SkyWindDirection[2];    // x, z
extern MapObjectItemType SkyObject;  // places the sky; ObjectType is the GroundSkyList row, < 0 none

void ResetWorldClocks();  // clocks 0, no flicker, the first sky clear and unblended, light factors 1
