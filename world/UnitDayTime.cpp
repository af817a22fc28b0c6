// The time of day. The phase table and the colour rules are kept exactly, with their two
// jumps (at the end of dusk and at midnight): scenes are lit and tinted by these numbers.
#include "world/UnitDayTime.h"

#include <algorithm>
#include <cmath>

#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "graphics/UnitLight.h"
#include "graphics/UnitMesh.h"
#include "world/UnitEventHooks.h"
#include "world/UnitWorldClocks.h"

float TimeOfDay = 0, LightTime = 0, LastTimerTime = 0;
float TimeRunSpeed = 0.04f;  // speed 1: a game day lasts 3750 real seconds
float DayLightFactors[6] = {};
uint8_t ShadowAlpha = 0;
int32_t LightSourceObject = -1;
int32_t MoonPhase = 0;
FixedLightType FixedLight;
float LightSourceColor[3] = {1, 1, 1};
LightCameraType LightCamera;
int32_t EnvironmentTexture = -1;

namespace {

constexpr float SunArcFactor = 5.7176986295334236944f;  // 0.91 x 2 pi
constexpr float ShadowBodyHeight = 20.0f;               // above it the shadow has its full strength

// A channel of an ARGB colour times a factor, cut to an integer and capped at 255.
uint32_t ScaledChannel(uint32_t colour, int shift, float factor) {
    const float v = float((colour >> shift) & 0xFFu) * factor;
    return uint32_t(std::clamp(TruncFloat(v), 0, 255)) << shift;
}
uint32_t ScaledColor(uint32_t colour, float alpha, float red, float green, float blue) {
    return ScaledChannel(colour, 24, alpha) | ScaledChannel(colour, 16, red) |
           ScaledChannel(colour, 8, green) | ScaledChannel(colour, 0, blue);
}
float MeanSkyLightFactor() { return (SkyLightFactor[0] + SkyLightFactor[1] + SkyLightFactor[2]) / 3; }

void SetFactors(float dr, float dg, float db, float ar, float ag, float ab) {
    const float f[6] = {dr, dg, db, ar, ag, ab};
    std::copy(std::begin(f), std::end(f), DayLightFactors);
}

// The ends of the phases, and of the night sky's fades, as stored (0.2 and its like are not
// exact in a float).
constexpr float NightEnd = 0.2f, DawnEnd = 0.25f, DayEnd = 0.73f, DuskEnd = 0.875f;
constexpr float NightSkyFadeIn = 0.85f, NightSkyFull = 0.875f, NightSkyFadeOut = 0.2f, NightSkyGone = 0.22f;

// Where t lies between two ends as stored: exactly 0 at the first and 1 at the second.
// Dividing by the span written as a decimal (0.05 for 0.25 - 0.2) left it just short of 1
// at the second end, and white came out a unit short there.
float Along(float t, float from, float to) { return (t - from) / (to - from); }

// The value a part of the way from `at0` to `at1`: exactly the table's value at each end.
float Blend(float at0, float at1, float part) { return at0 * (1 - part) + at1 * part; }

// The daylight factors of the phase of t.
void SetDayLightFactors(float t) {
    if (t <= NightEnd) {  // night
        SetFactors(0.1f, 0.1f, 0.2f, 0.7f, 0.5f, 0.5f);
    } else if (t <= DawnEnd) {  // dawn
        const float g = Along(t, NightEnd, DawnEnd);
        SetFactors(Blend(0.1f, 1, g), Blend(0.1f, 1, g), Blend(0.2f, 1, g), Blend(0.7f, 1, g), Blend(0.5f, 1, g),
                   Blend(0.5f, 1, g));
    } else if (t <= DayEnd) {  // day
        SetFactors(1, 1, 1, 1, 1, 1);
    } else if (t <= DuskEnd) {
        const float h = Along(t, DayEnd, DuskEnd);
        if (h <= 0.75f) {  // dusk
            const float k = h / 0.75f;
            SetFactors(Blend(1, 0.4f, k), Blend(1, 0.1f, k), Blend(1, 0.2f, k), Blend(1, 0.7f, k), Blend(1, 0.5f, k),
                       Blend(1, 0.5f, k));
        } else {  // late dusk
            const float k = (h - 0.75f) / 0.25f;
            SetFactors(Blend(0.4f, 0.2f, k), 0.2f, 0.3f, 0.7f, 0.5f, 0.5f);
        }
    } else {  // evening
        SetFactors(0.2f, 0.2f, 0.3f, 0.7f, 0.5f, 0.5f);
    }
}

// The shadow strength under the higher of the sun and the moon.
uint8_t ShadowAlphaOfSky() {
    Vector3Type sun, moon;
    GetSunPosition(sun);
    GetMoonPosition(moon);
    const bool byMoon = moon.y > sun.y;
    const float height = byMoon ? moon.y : sun.y;
    const int32_t full = SystemSettings.SHADOWALPHA;
    int32_t alpha;
    if (height > ShadowBodyHeight)
        alpha = byMoon ? full >> 1 : full;
    else
        alpha = int32_t(std::nearbyint(double(full) * double(height) / (byMoon ? 40.0 : 20.0)));
    return uint8_t(std::clamp(alpha, 8, 255));
}

}  // namespace

void SetTimeOfDay(bool force, float hours) {
    float f = hours / 24.0f;
    f = f - float(TruncFloat(f));
    if (!(f >= 0)) f = 0;
    TimeOfDay = f;
    if (SystemSettings.TIMERSTEPON && std::fabs(TimeOfDay - LastTimerTime) > SystemSettings.TIMERSTEP) {
        LastTimerTime = TimeOfDay;
        RaiseGlobalScriptEvent(GlobalEventTimer);
    }
    if (!force && !SystemSettings.TIMEFLOW) return;
    LightTime = f;
    SetDayLightFactors(LightTime);
}

uint32_t DayDiffuseColor(uint32_t colour) {
    return ScaledColor(colour, 1, DayLightFactors[0] * SkyLightFactor[0],
                       DayLightFactors[1] * SkyLightFactor[1], DayLightFactors[2] * SkyLightFactor[2]);
}

uint32_t DayAmbientColor(uint32_t colour) {
    return ScaledColor(colour, 1, DayLightFactors[3], DayLightFactors[4], DayLightFactors[5]);
}

uint32_t DayFlareColor(uint32_t colour) {
    const float m = MeanSkyLightFactor();
    float e = m * m * m * m;
    if (e < 0.1f) e = 0;
    return ScaledColor(colour, e, DayLightFactors[0], DayLightFactors[1], DayLightFactors[2]);
}

uint32_t SkyLayerColor() {
    const uint32_t c = DayDiffuseColor(0xFFFFFFFFu);
    uint32_t out = 0xFF000000u;
    for (const int shift : {16, 8, 0}) out |= std::max((c >> shift) & 0xFFu, 32u) << shift;
    return out;
}

uint32_t SkyLayerBlendColor() {
    const uint32_t alpha = uint32_t(std::clamp(TruncFloat(255 * SkyBlend), 0, 255));
    return (SkyLayerColor() & 0x00FFFFFFu) | (alpha << 24);
}

uint32_t NightSkyColor() {
    const float t = LightTime;
    float k;
    if (t >= NightSkyFadeIn)
        k = std::min(1.0f, Along(t, NightSkyFadeIn, NightSkyFull));
    else if (t <= NightSkyGone)
        k = 1 - std::max(0.0f, Along(t, NightSkyFadeOut, NightSkyGone));
    else
        return 0x00FFFFFFu;
    const uint32_t v = uint32_t(std::clamp(TruncFloat(255 * k), 0, 255));
    return v << 24 | v << 16 | v << 8 | v;
}

void GetSunPosition(Vector3Type& position) {
    const float a = LightTime * SunArcFactor - Pi;
    position = VectorScale(Vector3(-40 * std::sin(a), 80 * std::cos(a), -100), 0.6f * ViewDistanceRatio);
}

void GetMoonPosition(Vector3Type& position) {
    const float a = LightTime * 2 * Pi - Pi;
    position =
        VectorScale(Vector3(180 * std::sin(a), -240 * std::cos(a) - 180, -120), 0.6f * ViewDistanceRatio);
}

void UpdateSceneLight() {
    const uint32_t white = DayDiffuseColor(0xFFFFFFFFu);
    const float m = MeanSkyLightFactor();
    if (FixedLight.On && LightSourceObject == -1) {
        const Vector3Type& d = FixedLight.Direction;
        const Vector3Type& s = FixedLight.Second;
        Light.SetLightDirection(MainLight, d.x, d.y, d.z, s.x, s.y, s.z);
        Light.SetLightColor(MainLight, FixedLight.Color[0], FixedLight.Color[1], FixedLight.Color[2]);
    } else {
        const Vector3Type& d = LightCamera.Direction;
        const Vector3Type& u = LightCamera.Up;
        Light.SetLightDirection(MainLight, d.x, d.y, d.z, u.x, u.y, u.z);
        const float f = SystemSettings.LIGHTFACTOR[0];
        if (LightSourceObject >= 0 && LightSourceObject < int32_t(MapObjectList.size()))
            Light.SetLightColor(MainLight, LightSourceColor[0], LightSourceColor[1], LightSourceColor[2]);
        else
            Light.SetLightColor(MainLight, f * DayLightFactors[0] * m, f * DayLightFactors[1] * m,
                                f * DayLightFactors[2] * m);
    }
    Light.EnableLighting();
    Light.SetLightLevels({.Colour = white,
                          .DiffuseFactor = SystemSettings.LIGHTFACTOR[0],
                          .AmbientFactor = SystemSettings.LIGHTFACTOR[1],
                          .Force = true});
    Mesh.TintTexture(EnvironmentTexture, 0, 0, 255, 127, DayDiffuseColor(0xFFFFFFFFu),
                     DayAmbientColor(0xFFFFFFFFu));
    if (SystemSettings.TIMEFLOW) ShadowAlpha = ShadowAlphaOfSky();
}

void ResetDayTime() {
    TimeOfDay = LightTime = LastTimerTime = 0;
    TimeRunSpeed = 0.04f;
    std::fill(std::begin(DayLightFactors), std::end(DayLightFactors), 0.0f);
    ShadowAlpha = 0;
    LightSourceObject = -1;
    MoonPhase = 0;
    FixedLight = FixedLightType{};
    std::fill(std::begin(LightSourceColor), std::end(LightSourceColor), 1.0f);
    LightCamera = LightCameraType{};
    EnvironmentTexture = -1;
}
