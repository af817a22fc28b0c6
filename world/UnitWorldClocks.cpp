/*
 * Defines the clock and sky globals with their start values and gives ResetWorldClocks, which
 * assigns the same values again. The start values therefore stand in two places, so a new variable
 * or a changed start value has to be entered in both.
 */
#include "world/UnitWorldClocks.h"

#include <algorithm>
#include <iterator>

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
MapObjectItemType SkyObject;

void ResetWorldClocks() {
    WavePhase = ObjectAnimClockA = ObjectAnimClockB = WaterFrameClock = FxFrameClock = FxFrame2Clock = 0;
    WaterFrame = FxFrame = FxFrame2 = 0;
    SlowCycle = FastCycle = CameraShake = WaterBuiltPhase = 0;
    // A fresh LightFlickerType brings TextureRow back to -1 rather than 0, so the member defaults
    // in the header decide this reset.
    for (LightFlickerType& flicker : LightFlickers) flicker = LightFlickerType{};

    SkyFrom = SkyTo = 0;
    SkyFromWeather = SkyToWeather = 0;
    SkyChangeTimer = SkyBlend = SkyBlendRate = 0;
    std::fill(std::begin(SkyLightFactor), std::end(SkyLightFactor), 1.0f);
    SkyWindDirection[0] = SkyWindDirection[1] = 0;
    SkyObject = MapObjectItemType{};
}
