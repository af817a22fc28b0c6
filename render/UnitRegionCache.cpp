// The terrain region cache's records, their eviction when the batch slots run out, the
// per-frame ageing and the reset. The region pass (UnitTerrainDraw) builds and draws them.
#include "render/UnitRegionCache.h"

#include "base/UnitGlobal_Map.h"

MapRegionItemType MapRegionCache[RegionCacheSize];
bool MeshSlotTable[BatchCount];
bool MultiMeshSlotTable[MultiBatchCount];

int32_t RegionRecord(int32_t column, int32_t row) { return RegionIndex(column, row); }

void FreeRegionBatches(int32_t record) {
    if (record < 0 || record >= RegionCacheSize) return;
    MapRegionItemType& r = MapRegionCache[record];
    r.Built = false;
    for (const RegionBatchEntry& e : r.Entries)
        if (e.Slot >= 0 && e.Slot < BatchCount) MeshSlotTable[e.Slot] = false;
    r.Entries.clear();
}

namespace {

// The record with entries and the smallest use counter below 401 (lowest record on a tie),
// among those out of view or, with anyInView, among all; -1 none.
int32_t LeastUsedRecord(bool anyInView, int32_t keepRecord) {
    int32_t best = -1;
    for (int32_t i = 0; i < RegionCacheSize; ++i) {
        const MapRegionItemType& r = MapRegionCache[i];
        if (i == keepRecord || r.Entries.empty() || (r.InView && !anyInView)) continue;
        if (r.UseCount > RegionCacheAgeLimit) continue;
        if (best < 0 || r.UseCount < MapRegionCache[best].UseCount) best = i;
    }
    return best;
}

}  // namespace

bool EvictRegionCache(int32_t keepRecord) {
    int32_t record = LeastUsedRecord(/*anyInView=*/false, keepRecord);
    if (record < 0) record = LeastUsedRecord(/*anyInView=*/true, keepRecord);
    if (record < 0) return false;
    FreeRegionBatches(record);
    return true;
}

void AgeRegionCache() {
    for (MapRegionItemType& r : MapRegionCache)
        if (--r.UseCount < -RegionCacheAgeLimit) r.UseCount = -RegionCacheAgeLimit;
}

void ResetRegionCache() {
    for (int32_t i = 0; i < RegionCacheSize; ++i) FreeRegionBatches(i);
}
