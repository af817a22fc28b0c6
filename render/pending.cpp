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

void BuildWaterMesh(float) {}                  // placeholder: water surface
void LoadWaterSettings(const std::string&) {}  // placeholder: water settings keep their defaults
void TWeather::InitWeather() {}                // placeholder: weather
void TWeather::ResetWeather() {}               // placeholder: weather
void TWeather::SetWeatherKind(uint8_t) {}      // placeholder: weather
void TWeather::UpdateWeather() {}              // placeholder: weather

void UpdateObjectShadow(int32_t) {}  // placeholder: stencil shadow pass

// Placeholder: the reflection camera.
void GetReflectionMatrices(MatrixType& view, MatrixType& projection) {
    view = projection = MatrixIdentity();
}

// Placeholders: the frame's later passes. RenderFrame calls each at its place; each draws
// nothing until its unit lands.
void DrawSky(const Vector3Type&, const Vector3Type&, const Vector3Type&, bool) {}  // placeholder: sky
bool IsSunFlareVisible() { return false; }                                         // placeholder: lens flare
void DrawLensFlare() {}                                                            // placeholder: lens flare
void FindMirrorObject() {}         // placeholder: mirror search (MirrorObject stays -1)
void DrawShadowMap() {}            // placeholder: shadow map
void DrawShadeLayer() {}           // placeholder: shade layer
void DrawReflection() {}           // placeholder: reflection
void DrawShadowVolumes() {}        // placeholder: stencil shadow volumes
void DrawWaterSurface() {}         // placeholder: water surface
void TWeather::RenderWeather() {}  // placeholder: weather
void DrawStencilShade() {}         // placeholder: stencil shade
