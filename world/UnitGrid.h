// The world grid: cells and regions of world positions, the per-cell index lists and the
// view rings. Only what the frame driver uses is declared so far.
#pragma once

#include <cstdint>
#include <vector>

struct ViewRingOffset {
    int32_t ColumnOffset = 0;
    int32_t RowOffset = 0;
};
constexpr int32_t ViewRingCount = 6;
// Squares of cell offsets around a centre cell, farthest first; radii 6, 12, 3, 6, 1, 12.
extern std::vector<ViewRingOffset> ViewRings[ViewRingCount];

int32_t GetCellX(float x, float z);     // cell column of a world point
int32_t GetCellY(float x, float z);     // cell row of a world point
int32_t GetRegionX(float x, float z);   // region column of a world point
int32_t GetRegionY(float x, float z);   // region row of a world point
void RebuildObjectGrid();               // every object's cell and region, and their lists
void RebuildFXGrid();                   // MapFXCells and MapFXRegions from MapFXList
void RebuildAttachedSoundSourceList();  // AttachedSoundSourceList from MapSoundSourceList
void ResetObjectTypeSwitches();         // every object type's runtime switches back to their defaults
// Moves a MapCharacterList row from one cell list to another.
void MoveCharacterCell(int32_t oldColumn, int32_t oldRow, int32_t index, int32_t newColumn, int32_t newRow);
