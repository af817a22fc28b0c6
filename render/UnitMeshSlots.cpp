#include "render/UnitMeshSlots.h"

#include "render/UnitRegionCache.h"
#include "render/UnitWater.h"

#include <algorithm>

bool MeshSlotTable[BatchCount];
bool MultiMeshSlotTable[MultiBatchCount];
int32_t WaterBatchSlot = -1;
int32_t WaterMultiBatchSlot = -1;
int32_t Text3DBatchSlot = -1;

int32_t AllocMeshSlot(int32_t keepRecord) {
    for (;;) {
        for (int32_t slot = 0; slot < BatchCount; ++slot)
            if (!MeshSlotTable[slot]) return slot;
        if (!EvictRegionCache(keepRecord)) return -1;
    }
}

int32_t AllocMultiMeshSlot() {
    for (int32_t slot = 0; slot < MultiBatchCount; ++slot)
        if (!MultiMeshSlotTable[slot]) return slot;
    return 0;
}

void ClearRegionCacheAndSlots() {
    for (MapRegionItemType& record : MapRegionCache) {
        record.InView = record.Built = record.HasWater = false;
        record.Shade = -1;
        record.Entries.clear();
        record.UseCount = -RegionCacheAgeLimit;
    }
    std::fill(std::begin(MeshSlotTable), std::end(MeshSlotTable), false);
    std::fill(std::begin(MultiMeshSlotTable), std::end(MultiMeshSlotTable), false);
    WaterBatchSlot = WaterMultiBatchSlot = Text3DBatchSlot = -1;
}

void TakeFixedBatchSlots() {
    WaterBatchSlot = AllocMeshSlot();
    if (WaterBatchSlot >= 0) MeshSlotTable[WaterBatchSlot] = true;
    WaterMultiBatchSlot = AllocMultiMeshSlot();
    MultiMeshSlotTable[WaterMultiBatchSlot] = true;
    BuildWaterMesh(0);
    Text3DBatchSlot = AllocMeshSlot();
    if (Text3DBatchSlot >= 0) MeshSlotTable[Text3DBatchSlot] = true;
}
