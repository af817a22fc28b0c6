// Placeholders for the renderer operations that the frame driver already calls. Each
// entry does nothing and is deleted when the real unit lands; nothing may depend on what
// a placeholder does.
#include "base/UnitGlobal.h"
#include "render/UnitCharacterDraw.h"
#include "render/UnitItemDraw.h"
#include "render/UnitObjectDraw.h"
#include "render/UnitShadowMap.h"
#include "render/UnitSky.h"
#include "render/UnitShadowPass.h"
#include "render/UnitRegionCache.h"
#include "render/UnitSceneCalls.h"
#include "render/UnitWater.h"
#include "render/UnitWeather.h"

// Placeholders: the walks' effect steps.
void AgeRegionEffects(int32_t) {}  // placeholder: effect drawing
void DrawFarEffects(int32_t) {}    // placeholder: effect drawing
void DrawNearEffects(int32_t) {}   // placeholder: effect drawing

// Placeholders: the frame's later passes. RenderFrame calls each at its place; each draws
// nothing until its unit lands.
