// Placeholders for the renderer operations that the frame driver already calls. Each
// entry does nothing and is deleted when the real unit lands; nothing may depend on what
// a placeholder does.
#include "base/UnitGlobal.h"
#include "render/UnitShadowPass.h"
#include "render/UnitRegionCache.h"
#include "render/UnitRender.h"
#include "render/UnitWater.h"
#include "render/UnitWeather.h"

void RenderFrame() {}                          // placeholder: frame pipeline
void AgeRegionCache() {}                       // placeholder: region cache
void ResetRegionCache() {}                     // placeholder: region cache
void BuildWaterMesh(float) {}                  // placeholder: water surface
void LoadWaterSettings(const std::string&) {}  // placeholder: water settings keep their defaults
void TWeather::InitWeather() {}                // placeholder: weather
void TWeather::ResetWeather() {}               // placeholder: weather
void TWeather::SetWeatherKind(uint8_t) {}      // placeholder: weather
void TWeather::UpdateWeather() {}              // placeholder: weather

void UpdateObjectShadow(int32_t) {}  // placeholder: stencil shadow pass
