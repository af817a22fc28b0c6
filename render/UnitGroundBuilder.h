// The ground region builder and the terrain sampling routines. BuildRegionGround turns one
// region's cells into its batches: per ground texture an opaque first-layer batch and a
// blended second-layer batch, and one surface batch of the whole region (shade layer,
// shadow projection, caustics). Cells with a detail patch get its finer grid; plain cells
// next to a patch become fans that meet the patch's edge points.
#pragma once

#include <cstdint>

#include "base/UnitGlobal_Map.h"
#include "base/UnitMath.h"

constexpr float GroundShadeStep = 8.0f;  // sample step of the shading normal

// Builds region (column, row) into its cache record. With the ground on, a region without
// any triangle gets no entry and stays unbuilt, so it is built again when next in view;
// with the ground off a region only notes its water and counts as built.
void BuildRegionGround(int32_t column, int32_t row);
Vector3Type GroundShadeNormal(float x, float z);  // unit shading normal of the ground at a point
// Point (i, j) of the patch of cell (column, row): (fx, y, fz) with fx, fz the fractions in
// the cell and y the point's height value (plus the ground height with withGround);
// (0, 0, 0) when the cell has no usable patch or the point is outside it.
Vector3Type GroundDensityPoint(int32_t column, int32_t row, int32_t i, int32_t j, bool withGround);
// The downward unit normal and the forward vector of the ground triangle under a point;
// (0, -1, 0) and (0, 0, 1) off the map or over a hole.
void GroundFrame(float x, float z, Vector3Type& normal, Vector3Type& forward);
// The lit ground colour under a point; white over water, off the map and over a hole.
uint32_t GroundColor(float x, float z);
// The patch of a cell when it is usable (counts not negative, every array long enough for
// them); nullptr otherwise.
const MapGrounDensityItemType* CellPatch(int32_t column, int32_t row);
