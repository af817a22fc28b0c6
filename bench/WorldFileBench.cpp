// LoadWorld of a full map: 1024 x 1024 cells, 10,000 objects and 1,000 effects, the file
// in the page cache. The whole load is measured, and its two halves apart: parsing the
// bytes into a stage, and committing the stage with the closing work (cell lists,
// residency, camera).
#include <benchmark/benchmark.h>

#include "base/UnitGlobal.h"
#include "data/UnitWorldFile.h"
#include "data/UnitWorldFile_local.h"
#include "tests/support/WorldFixtures.h"
#include "tools/writers/WorldWriter.h"

namespace {

std::vector<uint8_t> FullMap() {
    WorldMapDesc m;
    m.Width = m.Height = 1024;
    m.LastColumn = m.LastRow = 1023;
    m.Cells.resize(size_t(1024) * 1024);
    // The remainders give the cells a fixed mix, so every run loads the same bytes: cell 35
    // divides by both 7 and 5 and gets 11 and 44, while cell 36 gets 255 for both.
    for (size_t i = 0; i < m.Cells.size(); ++i)
        m.Cells[i] = WorldCellDesc{uint8_t(TestTextureIds[i % 4]),
                                   uint8_t(i % 4),
                                   uint8_t(i % 7 ? 255 : 11),
                                   0,
                                   uint8_t(i % 5 ? 255 : 44),
                                   0,
                                   -1};
    m.FirstRegionColumn = m.FirstRegionRow = 0;
    m.LastRegionColumn = m.LastRegionRow = 127;
    // One id per region: 1024 cells a side in regions of 8 make 128 x 128, matching the last
    // region index of 127 above.
    m.RegionShadeIds.assign(128 * 128, 7);
    for (int32_t i = 0; i < 10000; ++i) {
        WorldObjectDesc o;
        o.TypeId = o.MeshTypeId = i % 3 ? TestObjectId : TestCellObjectId;
        // Both axes run from -4000 to 3992. Object 1234 stands at x = 234 * 8 - 4000 = -2128 and z
        // = 123 * 8 - 4000 = -3016; ten objects in a row share a z.
        o.Position = WorldVec{float(i % 1000) * 8 - 4000, 0, float(i / 10) * 8 - 4000};
        o.ItemId = i % 10 ? -1 : TestItemIds[0];
        m.Content.Objects.push_back(o);
    }
    for (int32_t i = 0; i < 1000; ++i) {
        WorldEffectDesc e;
        e.KindId = TestFXKindIdBase + 1 + i % 10;
        e.Position = WorldVec{float(i) * 8 - 4000, 0, 100};
        // Effects 0, 9, 18 and so on carry 8 particles, 112 effects in all; the others carry none.
        e.Particles.resize(i % 9 == 0 ? 8 : 0);
        m.Content.Effects.push_back(e);
    }
    return BuildWorldMap(m);
}

struct BenchWorld {
    ScratchFolder Folder{"world_bench"};
    std::vector<uint8_t> Bytes;
    std::string Path;
    BenchWorld() {
        ResetGlobalState();
        SetUpWorldCatalogues();
        Bytes = FullMap();
        Path = Folder.File("Full.map");
        WriteFileBytes(Path, Bytes);
    }
};
BenchWorld& World() {
    // Built on the first call and kept until exit, so the file outlives all three benchmarks. Each
    // calls this before its loop, which keeps the building out of the timing.
    static BenchWorld world;
    return world;
}

void BM_LoadWorldWhole(benchmark::State& state) {
    BenchWorld& w = World();
    for (auto _ : state) LoadWorld(w.Path, 0, -1);
    // Without this check a load that gave up early would pass for a fast one.
    if (MapObjectList.size() != 10000) state.SkipWithError("the map did not load");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(w.Bytes.size()));
    state.counters["FileMiB"] = double(w.Bytes.size()) / (1024 * 1024);
}
BENCHMARK(BM_LoadWorldWhole)->Unit(benchmark::kMillisecond);

void BM_LoadWorldParse(benchmark::State& state) {
    BenchWorld& w = World();
    for (auto _ : state) {
        // The stage dies at the end of each pass, so freeing it is timed too.
        WorldStage stage = ParseWorldFile(w.Bytes.data(), w.Bytes.size(), w.Path, 0);
        benchmark::DoNotOptimize(stage.Objects.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(w.Bytes.size()));
}
BENCHMARK(BM_LoadWorldParse)->Unit(benchmark::kMillisecond);

void BM_LoadWorldCommitAndClose(benchmark::State& state) {
    BenchWorld& w = World();
    const WorldStage parsed = ParseWorldFile(w.Bytes.data(), w.Bytes.size(), w.Path, 0);
    for (auto _ : state) {
        state.PauseTiming();
        // Each commit gets a fresh copy, made with the clock stopped, so whatever it does to its
        // stage leaves the parsed one intact for the next pass.
        WorldStage stage = parsed;
        state.ResumeTiming();
        CommitWorldStage(stage, -1);
    }
    // The commit reads no file bytes; the file's size is used so that the rate compares with the
    // other two.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(w.Bytes.size()));
}
BENCHMARK(BM_LoadWorldCommitAndClose)->Unit(benchmark::kMillisecond);

}  // namespace
