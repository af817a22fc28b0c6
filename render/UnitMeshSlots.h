// The batch-slot pools of the region cache: which of the mesh engine's one-texture and
// two-texture triangle batches are taken. Regions take one-texture slots for their ground
// layers; a few fixed holders take theirs once at start-up and keep them.
#pragma once

#include <cstdint>

#include "graphics/UnitMesh.h"
#include "render/UnitRegionCache.h"  // the pools' marks, MeshSlotTable and MultiMeshSlotTable

// The fixed holders, -1 until start-up takes them.
extern int32_t WaterBatchSlot;       // the water surface
extern int32_t WaterMultiBatchSlot;  // the water's caustic layer (two-texture)
extern int32_t Text3DBatchSlot;      // labels standing in the scene

// The lowest free slot; the caller marks it used when it keeps the batch. When every slot
// is taken, regions give theirs back one after another (never keepRecord, the region being
// built) until one is free; -1 when no region holds a slot.
int32_t AllocMeshSlot(int32_t keepRecord = -1);
// The lowest free two-texture slot, 0 when every one is taken (slot 0 is then shared).
int32_t AllocMultiMeshSlot();

// The start-up state of the cache and pools: every region record as a new one (not in view,
// not built, without water, shade -1, no entries, no cell in its box, use counter -400);
// every slot free; no fixed holder.
void ClearRegionCacheAndSlots();
