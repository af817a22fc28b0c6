// BuildRegionGround over the 64 regions of the sample map's 64 x 64 cells (two ground
// textures, the sandy path, a second-layer blend and a detail patch), the terrain read
// from the bundled "Map/Game.map" with the ground catalogues beside it. Each iteration
// drops the cache and builds every region again; the time per region is reported.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/ByteReader.h"
#include "base/UnitGlobal.h"
#include "base/UnitSettings.h"
#include "bench/BenchDevice.h"
#include "data/UnitGroundCatalogues.h"
#include "data/UnitWorldFile_local.h"
#include "graphics/UnitMesh.h"
#include "render/UnitGroundBuilder.h"
#include "render/UnitMeshSlots.h"
#include "render/UnitRegionCache.h"
#include "world/UnitDayTime.h"
#include "world/UnitGrid.h"

namespace {

// The sample terrain committed as the world loader commits it; false when the bundled
// data is missing.
bool LoadSampleTerrain(std::string& error) {
    const std::string data = std::string(QM_BINARY_DIR) + "/Data/";
    try {
        ResetGlobalState();
        LoadGroundTextureList(data + "GroundTextureList.dat");
        LoadGroundShadeList(data + "GroundShadeList.dat");
        const std::vector<uint8_t> bytes = LoadWholeFile(data + "Map/Game.map", int64_t(1) << 30);
        ByteReader r(bytes, "Game.map");
        TerrainStage terrain;
        ReadTerrainBlocks(r, ReadWorldHeader(r), terrain);
        CommitTerrain(terrain);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    for (float& f : DayLightFactors) f = 1;
    return true;
}

void BM_BuildSampleRegions(benchmark::State& state) {
    static std::string error;
    static const bool loaded = [] {
        if (!LoadSampleTerrain(error)) return false;
        ResetMesh();
        UseBenchRecordingDevice();
        Mesh.BatchList.assign(BatchCount, MeshParticleItemType{});
        ClearRegionCacheAndSlots();
        return true;
    }();
    if (!loaded) {
        state.SkipWithError(error.c_str());
        return;
    }
    const int32_t first = GetCellRegionX(0), last = GetCellRegionX(MapWidth - 1);
    int64_t triangles = 0;
    for (auto _ : state) {
        ResetRegionCache();
        for (int32_t column = first; column <= last; ++column)
            for (int32_t row = first; row <= last; ++row) BuildRegionGround(column, row);
        state.PauseTiming();
        triangles = 0;
        for (const MapRegionItemType& r : MapRegionCache)
            for (const RegionBatchEntry& e : r.Entries)
                triangles += Mesh.BatchList[size_t(e.Slot)].TriangleCount;
        state.ResumeTiming();
    }
    const int64_t regions = int64_t(last - first + 1) * (last - first + 1);
    state.counters["regions"] = double(regions);
    state.counters["triangles"] = double(triangles);
    state.counters["s/region"] =
        benchmark::Counter(double(state.iterations()) * double(regions),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildSampleRegions)->Unit(benchmark::kMillisecond);

}  // namespace
