// The sky: blended layers centred on the eye (back and night layers on the sky dome, the
// sun with its flare, the moon with its phase and halo, the cloud layer cross-fading while
// the sky changes, and the panorama and floor that close the horizon), drawn into the water
// reflection first, and in the frame first or (over ground) behind the ground's opaque layer.
// Nothing of the sky writes depth: drawn first, the depth buffer is cleared behind it, and
// drawn behind, its depth is pinned to the far end; so sky models of any size never clip the
// world. After the world a lens flare is laid over everything while nothing blocks the line
// from the eye to the sun.
#pragma once

#include <cstdint>

#include "base/UnitMath.h"

constexpr int32_t MoonPhaseCount = 24;
extern int32_t SunMesh, SunFlareMesh, MoonMesh, MoonHaloMesh, SkyPanoramaMesh, SkyFloorMesh;  // -1 none
extern int32_t SkyBackIndex, SkyNightIndex;  // rows of SkyBackTextures, SkyNightTextures

// The sky's fog and the sun's direction.
extern bool SkyFogEnabled;                       // FOG's fourth value: fog on the sky, no sun or moon
extern Vector3Type SunDirection;                 // toward the sun, written by DrawSky
extern Vector3Type FlarePosition, HaloPosition;  // where the sky's flare and halo stood last

constexpr float SkyFarDistance = 1000.0f;
constexpr uint32_t SkyHiddenColor = 0x00FFFFFFu;  // a layer hidden under water
constexpr uint32_t MoonHaloColor = 0x80FFFFFFu;
constexpr float FlareScale = 5.0f, FlareDistance = 0.5f, LensFlareScale = 40.0f;

// Draws the sky around the eye. With underWaterTest set, layers are hidden while the eye is
// under the water level (the main pass; the reflection passes false). On return the camera
// is back at the eye, the fog range restored with fog on, and the depth cleared when a sky
// is set.
void DrawSky(const Vector3Type& eye, const Vector3Type& direction, const Vector3Type& up,
             bool underWaterTest);
// The main pass's sky drawn after opaque ground instead of before it: the same layers, the
// same colours, but only into pixels whose depth still holds the clear value (nothing drawn
// there yet), and the depth left as it is. Where the ground covers the screen its pixels are
// then never shaded for the sky's blended, screen-filling layers.
void DrawSkyBehind(const Vector3Type& eye, const Vector3Type& direction, const Vector3Type& up);
// The far plane the camera has after DrawSky when a sky is set (DrawSky leaves it there):
// what the world drawn before DrawSkyBehind must be drawn with.
void SetSkyFarPlane();
// True when the lens flare is drawn this frame: flare on, the sun not below the horizon and
// nothing (terrain, solid objects, other characters) on the line from the camera to the sun.
bool IsSunFlareVisible();
// The lens flare over the finished frame, from the frame's eye (the caller tests
// IsSunFlareVisible).
void DrawLensFlare();

void ResetSky();  // models none, indices 0, fog fractions and switches back to their start values
