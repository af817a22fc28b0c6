// The terrain region cache: one record per region with its built batches, whether it was
// in view and its shade layer. The world loader writes the shades; the region pass
// builds, draws and ages the records. When the one-texture batch slots run out, the least
// used region gives its slots back (eviction) and is built again when it is next in view.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/UnitMesh.h"

struct RegionBatchEntry {
    int32_t Pass = 0;     // 0 opaque ground layer, 1 blended second layer, 2 shade layer
    int32_t Texture = 0;  // GroundTextureList row of the layer; pass 2: the texture row of "White"
    int32_t Slot = 0;     // the one-texture batch slot
};

struct MapRegionItemType {  // one cache record
    bool InView = false;    // passed the visibility test this frame
    bool Built = false;     // its batches are built
    bool HasWater = false;  // a corner of one of its cells lies below the water level
    int32_t Shade = -1;     // GroundShadeList row of its shade layer, -1 none; kept in maps and saved games
    std::vector<RegionBatchEntry> Entries;
    // The box (x, y, z) round its cells' corners as built: the shade and shadow surface lies
    // inside it; low above high when the region holds no cell.
    float BoxLow[3] = {1, 1, 1}, BoxHigh[3] = {0, 0, 0};
    int32_t UseCount = -400;  // -400..400
};

constexpr int32_t RegionCacheAgeLimit = 400;  // use counters stay within -400..400

// The marks of the batch-slot pools (render/UnitMeshSlots.h), which a region's slots go back
// to when its batches are freed.
extern bool MeshSlotTable[BatchCount];            // one-texture batch n is in use
extern bool MultiMeshSlotTable[MultiBatchCount];  // two-texture batch n is in use

// Region (column, row) uses record row x 128 + column; the last record is a spare that no
// region uses but that ageing, eviction and reset treat like the others.
constexpr int32_t RegionCacheSize = 128 * 128 + 1;
extern MapRegionItemType MapRegionCache[RegionCacheSize];

// The record of region (column, row), -1 outside the region grid.
int32_t RegionRecord(int32_t column, int32_t row);
// Frees the batches of one record: Built off, its slots back to the pool, no entries.
void FreeRegionBatches(int32_t record);
// Frees the batches of the record least in use (out of view first, then any), never of
// keepRecord (the region being built). False when no record holds an entry.
bool EvictRegionCache(int32_t keepRecord = -1);
void AgeRegionCache();    // per-frame ageing of every region record
void ResetRegionCache();  // drops every region's batches (a world was loaded, ground changed)
