// Terrain region drawing: which regions around the eye are in view, their building and use
// counting, whether water is in view, the two ground passes, the caustic pass under water,
// and the drawing of one region's ground or shade layer for the shadow passes.
#pragma once

#include <cstdint>

#include "platform/DrawDevice.h"

// Region (column, row) is in view of the current camera; far counts distances four times.
bool IsRegionVisible(int32_t column, int32_t row, bool far);
// The frame's region loop over the walk rectangle: in-view flags, use counts, building of
// regions in view, and WaterInView.
void UpdateRegionsInView();
void DrawGroundPass(int32_t pass);  // 0 the opaque, 1 the blended ground layer of the regions in view
void DrawGroundPasses();            // both, then lighting off
void DrawCausticPass();   // the caustic texture over the ground near the eye, under water
// Draws the region's entries of one pass (0 opaque, 1 blended, 2 surface layer);
// texture, when not 0, replaces each entry's own texture.
void DrawRegionGround(int32_t column, int32_t row, int32_t pass, TextureId texture);
void DrawRegionShade(int32_t column, int32_t row);  // the surface layer with the region's shade texture
