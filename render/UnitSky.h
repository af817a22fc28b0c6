// The sky's models and the indices into its texture lists (the lists themselves are
// catalogues, the sky change is kept by the frame tick). Filled at start-up.
#pragma once

#include <cstdint>

constexpr int32_t MoonPhaseCount = 24;
extern int32_t SunMesh, SunFlareMesh, MoonMesh, MoonHaloMesh, SkyPanoramaMesh, SkyFloorMesh;  // -1 none
extern int32_t SkyBackIndex, SkyNightIndex;  // rows of SkyBackTextures, SkyNightTextures

void ResetSky();  // models none, indices 0, moon phase 12
