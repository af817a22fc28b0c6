#include "base/UnitGlobal_Scene.h"

float TimeOfDay = 0, LightTime = 0, LastTimerTime = 0;
int32_t MoonPhase = 0;
float TimeRunSpeed = 0.04f;  // speed 1: a game day lasts 3750 real seconds
float DayLightFactors[6] = {};
uint8_t ShadowAlpha = 0;
int32_t LightSourceObject = -1;
