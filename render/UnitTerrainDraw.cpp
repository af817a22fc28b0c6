#include "render/UnitTerrainDraw.h"

bool IsRegionVisible(int32_t, int32_t, bool) { return false; }
void UpdateRegionsInView() {}
void DrawGroundPasses() {}
void DrawCausticPass() {}
void DrawRegionGround(int32_t, int32_t, int32_t, TextureId) {}
void DrawRegionShade(int32_t, int32_t) {}
