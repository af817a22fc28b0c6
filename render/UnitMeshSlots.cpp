/*
 * Hands out the lowest unmarked batch slot of either pool without marking it, and clears the
 * marks, region records and fixed holders together so that no holder keeps a slot number that
 * counts as free.
 */
#include "render/UnitMeshSlots.h"

#include "render/UnitRegionCache.h"

#include <algorithm>

int32_t WaterBatchSlot = -1;
int32_t WaterMultiBatchSlot = -1;
int32_t Text3DBatchSlot = -1;

int32_t AllocMeshSlot(int32_t keepRecord) {
    for (;;) {
        for (int32_t slot = 0; slot < BatchCount; ++slot)
            if (!MeshSlotTable[slot]) return slot;
        // Each eviction is followed by a fresh scan from slot 0; a false return ends the loop.
        if (!EvictRegionCache(keepRecord)) return -1;
    }
}

int32_t AllocMultiMeshSlot() {
    for (int32_t slot = 0; slot < MultiBatchCount; ++slot)
        if (!MultiMeshSlotTable[slot]) return slot;
    return 0;
}

void ClearRegionCacheAndSlots() {
    for (MapRegionItemType& record : MapRegionCache) record = MapRegionItemType{};
    std::fill(std::begin(MeshSlotTable), std::end(MeshSlotTable), false);
    std::fill(std::begin(MultiMeshSlotTable), std::end(MultiMeshSlotTable), false);
    WaterBatchSlot = WaterMultiBatchSlot = Text3DBatchSlot = -1;
}
