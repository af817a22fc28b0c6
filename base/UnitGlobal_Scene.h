// The world data model, scene group: the time of day and the scene light. The frame
// tick's clocks, the sky change and the guide are kept by the frame driver
// (core/UnitFrame_State.h), the camera state by world/UnitCameraControl.h.
#pragma once

#include <cstdint>

// Time of day and scene light.
extern int32_t MoonPhase;          // 0..23, picks the moon texture
extern float TimeOfDay;            // fraction of the day, 0.5 = noon
extern float LightTime;            // the fraction the light colours, sun, moon and night sky follow
extern float LastTimerTime;        // TimeOfDay when EVENT_TIMER was last raised
extern float TimeRunSpeed;         // the game clock's speed (script TIMERUN)
extern float DayLightFactors[6];   // diffuse R, G, B and ambient R, G, B of the day phase
extern uint8_t ShadowAlpha;        // strength of the shadow layer
extern int32_t LightSourceObject;  // MapObjectList row lighting the scene, -1 the sun or moon
