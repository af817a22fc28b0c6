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
#include "render/UnitWater.h"
#include "render/UnitWeather.h"

void BuildWaterMesh(float) {}                  // placeholder: water surface
void LoadWaterSettings(const std::string&) {}  // placeholder: water settings keep their defaults
void TWeather::InitWeather() {}                // placeholder: weather
void TWeather::ResetWeather() {}               // placeholder: weather
void TWeather::SetWeatherKind(uint8_t) {}      // placeholder: weather
void TWeather::UpdateWeather() {}              // placeholder: weather

void UpdateObjectShadow(int32_t) {}  // placeholder: stencil shadow pass

// Placeholders: the frame's later passes. RenderFrame calls each at its place; each draws
// nothing until its unit lands.
void DrawSky(const Vector3Type&, const Vector3Type&, const Vector3Type&, bool) {}  // placeholder: sky
bool IsSunFlareVisible() { return false; }                                         // placeholder: lens flare
void DrawLensFlare() {}                                                            // placeholder: lens flare
void DrawAlwaysVisibleObjects() {}  // placeholder: always-visible objects
void FindMirrorObject() {}          // placeholder: mirror search (MirrorObject stays -1)
void DrawShadowMap() {}             // placeholder: shadow map
void DrawShadeLayer() {}            // placeholder: shade layer
void DrawReflection() {}            // placeholder: reflection
void DrawCharacters(const Vector3Type&, const Vector3Type&, const Vector3Type&, bool, bool, bool) {
}  // placeholder: characters
void DrawMainCharacter(const Vector3Type&, const Vector3Type&, const Vector3Type&, bool, bool) {
}  // placeholder: main character
void RegionWalk() {}               // placeholder: far objects and effects
void DrawShadowVolumes() {}        // placeholder: stencil shadow volumes
void DrawNearItems() {}            // placeholder: map items
void DrawAnimals() {}              // placeholder: animals
void DrawWaterSurface() {}         // placeholder: water surface
void TWeather::RenderWeather() {}  // placeholder: weather
void CellWalk() {}                 // placeholder: near objects and effects
void DrawSecondCharacterPass() {}  // placeholder: second character pass and fishing float
void DrawStencilShade() {}         // placeholder: stencil shade
