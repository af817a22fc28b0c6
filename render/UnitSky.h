// The sky's models and the indices into its texture lists (the lists themselves are
// catalogues, the sky change is kept by the frame tick). Filled at start-up.
#pragma once

#include <cstdint>

#include "base/UnitMath.h"

constexpr int32_t MoonPhaseCount = 24;
extern int32_t SunMesh, SunFlareMesh, MoonMesh, MoonHaloMesh, SkyPanoramaMesh, SkyFloorMesh;  // -1 none
extern int32_t SkyBackIndex, SkyNightIndex;  // rows of SkyBackTextures, SkyNightTextures

void ResetSky();  // models none, indices 0, moon phase 12

// The frame's sky and lens-flare steps.
// Draws the sky around the eye; with underWaterTest, layers hide while the eye is under water.
void DrawSky(const Vector3Type& eye, const Vector3Type& direction, const Vector3Type& up,
             bool underWaterTest);
bool IsSunFlareVisible();  // the lens flare is drawn this frame
void DrawLensFlare();      // the flare over the finished world
