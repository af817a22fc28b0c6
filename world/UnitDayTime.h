// The time of day and the daylight it gives the scene.
//
// SetTimeOfDay turns an hour value into the stored fraction of the day and raises the
// global "EVENT_TIMER" in steps of TIMERSTEP. While TIMEFLOW is on (or when a call forces
// it) the light follows the clock: LightTime, and from it the six daylight factors that
// tint the terrain, the sky layers, the lights, the environment texture and the lens
// flare, and the arcs of the sun and the moon. UpdateSceneLight then sets the scene light
// (the mesh engine's MainLight pair), its levels, the environment tint and the shadow
// strength. The game tick calls both as its clock advances; the loader sets noon at start-up
// and on a world reset; the script command TIME sets the clock.
#pragma once

#include <cstdint>

#include "base/UnitMath.h"

// The clock and the light it gives (program-start values in brackets).
extern float TimeOfDay;            // fraction of the day, 0.5 = noon [0]
extern float LightTime;            // the fraction the light colours, sun, moon and night sky follow [0]
extern float LastTimerTime;        // TimeOfDay when "EVENT_TIMER" was last raised [0]
extern float TimeRunSpeed;         // the game clock's speed (script TIMERUN) [0.04: a day in 3750 s]
extern float DayLightFactors[6];   // diffuse R, G, B and ambient R, G, B of the day phase [0]
extern uint8_t ShadowAlpha;        // strength of the shadow layer [0]
extern int32_t LightSourceObject;  // MapObjectList row lighting the scene, -1 the sun or moon [-1]
extern int32_t MoonPhase;          // 0..23, picks the moon texture; the world reset sets 12 [0]

// The fixed light that the script commands LIGHT and LIGHT_SOURCE switch on; it lights the
// scene while no light-source object is chosen.
struct FixedLightType {
    bool On = false;
    Vector3Type Direction{0, -1, 0};
    Vector3Type Second{0, 0, 1};  // the light's second vector, passed on with the direction
    float Color[3] = {1, 1, 1};   // red, green, blue 0..1
};
extern FixedLightType FixedLight;
extern float LightSourceColor[3];  // colour of the light-source object (LightSourceObject), 0..1

// The light camera of the shadow map: the renderer writes it each frame; the scene light
// takes its direction from it.
struct LightCameraType {
    Vector3Type Position;
    Vector3Type Direction{0, -1, 0};
    Vector3Type Up{0, 0, 1};
};
extern LightCameraType LightCamera;
extern int32_t EnvironmentTexture;  // texture row of "Env01", -1 none; tinted by the daylight

void SetTimeOfDay(bool force, float hours);  // hours wrap to the day; negative hours give midnight

// Colours under the daylight factors (each channel cut to an integer and capped at 255).
uint32_t DayDiffuseColor(uint32_t colour);  // diffuse factors and the sky change; alpha kept
uint32_t DayAmbientColor(uint32_t colour);  // ambient factors; alpha kept
uint32_t DayFlareColor(uint32_t colour);    // diffuse factors; alpha faded out under a dark sky
uint32_t NightSkyColor();                   // the night layer's fade in and out, grey with equal alpha
uint32_t SkyLayerColor();                   // the daylight on the sky layers, at least 32 a channel, opaque
uint32_t SkyLayerBlendColor();              // SkyLayerColor with the sky change's progress as alpha

void GetSunPosition(Vector3Type& position);   // on its arc, by LightTime
void GetMoonPosition(Vector3Type& position);  // on its arc, by LightTime

void UpdateSceneLight();  // scene light, levels, environment tint, and with TIMEFLOW the shadow strength

void ResetDayTime();  // clock, light and their script-set state back to the program-start values
