#include "render/UnitSky.h"

int32_t SunMesh = -1, SunFlareMesh = -1, MoonMesh = -1, MoonHaloMesh = -1, SkyPanoramaMesh = -1,
        SkyFloorMesh = -1;
int32_t SkyBackIndex = 0, SkyNightIndex = 0;

void ResetSky() {
    SunMesh = SunFlareMesh = MoonMesh = MoonHaloMesh = SkyPanoramaMesh = SkyFloorMesh = -1;
    SkyBackIndex = SkyNightIndex = 0;
}
