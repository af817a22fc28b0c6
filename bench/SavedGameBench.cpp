// Saved games and the scene import at full size. A world of 10,000 placed objects, 500
// characters of 50 inventory rows each and 2,000 global variables is saved (the file built
// in memory and replaced through a flushed temporary file) and loaded (parsed, committed,
// closing work); the load is also measured in its two halves. The re-import replaces 2,000
// imported objects on a map of 10,000 placed objects with 2,000 new ones.
#include <benchmark/benchmark.h>

#include "base/UnitGlobal.h"
#include "data/UnitSceneImport.h"
#include "data/UnitWorldFile.h"
#include "data/UnitWorldFile_local.h"
#include "tests/support/WorldFixtures.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/RecordWriter.h"

namespace {

MapObjectItemType BenchObject(int32_t i, uint8_t imported) {
    MapObjectItemType o;
    o.ObjectType = o.DisplayType = i % 3 ? 0 : 1;
    o.Position = Vector3(float(i % 1000) * 8 - 4000, 0, float(i / 10 % 1000) * 8 - 4000);
    o.Direction = Vector3(0, 0, 1);
    o.Up = Vector3(0, 1, 0);
    o.Imported = imported;
    o.LinkKind = i % 50 == 0 ? 3 : 0;  // some links across the import
    o.LinkIndex = o.LinkKind ? (i * 7) % 10000 : -1;
    return o;
}

void BuildBenchWorld() {
    ResetGlobalState();
    SetUpWorldCatalogues();
    GroundObjectList[0].Name = "DOM";
    CharacterList.resize(500, CharacterList[0]);
    for (size_t c = 0; c < CharacterList.size(); ++c) {
        CharacterItemType& ch = CharacterList[c];
        ch.Vars = {{"A", 0, 1, ""}, {"B", 1, 0, "tekst"}};
        ch.Inventory.clear();
        for (int32_t k = 0; k < 50; ++k) ch.Inventory.push_back({k % 2, k + 1, false, uint8_t(k)});
    }
    GlobalVars.clear();
    for (int32_t i = 0; i < 2000; ++i)
        GlobalVars.push_back(
            {"V" + std::to_string(i), uint8_t(i % 4 == 0), float(i), i % 4 ? "" : "tekst zmiennej"});
    MapObjectList.clear();
    for (int32_t i = 0; i < 10000; ++i) MapObjectList.push_back(BenchObject(i, 0));
}

struct BenchSave {
    ScratchFolder Folder{"saved_game_bench"};
    std::string Path;
    std::vector<uint8_t> Bytes;
    BenchSave() {
        BuildBenchWorld();
        Path = Folder.File("Save01.sav");
        SaveWorld(Path, 1, 1);
        ReadFileBytes(Path, Bytes);
    }
};
BenchSave& Save() {
    static BenchSave save;
    return save;
}

void BM_SaveWorld(benchmark::State& state) {
    BenchSave& s = Save();
    for (auto _ : state)
        if (!SaveWorld(s.Path, 1, 1)) state.SkipWithError("the save failed");
    state.counters["FileKiB"] = double(s.Bytes.size()) / 1024;
}
BENCHMARK(BM_SaveWorld)->Unit(benchmark::kMillisecond);

void BM_LoadSavedGameWhole(benchmark::State& state) {
    BenchSave& s = Save();
    for (auto _ : state) LoadWorld(s.Path, 1, 1);
    if (MapObjectList.size() != 10000 || CharacterList[499].Inventory.size() != 50)
        state.SkipWithError("the game did not load");
}
BENCHMARK(BM_LoadSavedGameWhole)->Unit(benchmark::kMillisecond);

void BM_LoadSavedGameParse(benchmark::State& state) {
    BenchSave& s = Save();
    for (auto _ : state) {
        WorldStage stage = ParseWorldFile(s.Bytes.data(), s.Bytes.size(), s.Path, 1);
        benchmark::DoNotOptimize(stage.Objects.data());
    }
}
BENCHMARK(BM_LoadSavedGameParse)->Unit(benchmark::kMillisecond);

void BM_LoadSavedGameCommitAndClose(benchmark::State& state) {
    BenchSave& s = Save();
    const WorldStage parsed = ParseWorldFile(s.Bytes.data(), s.Bytes.size(), s.Path, 1);
    for (auto _ : state) {
        state.PauseTiming();
        WorldStage stage = parsed;
        state.ResumeTiming();
        CommitWorldStage(stage, 1);
    }
}
BENCHMARK(BM_LoadSavedGameCommitAndClose)->Unit(benchmark::kMillisecond);

// 8,000 objects of the map and 2,000 of an earlier import; each round imports 2,000 anew.
void BM_ReimportScene(benchmark::State& state) {
    ScratchFolder folder{"scene_bench"};
    BuildBenchWorld();
    std::vector<std::string> lines;
    for (int32_t i = 0; i < 2000; ++i)
        lines.push_back("Dom," + std::to_string(i % 100 * 8 - 400) + ",0," +
                        std::to_string(i / 100 * 8 - 80));
    const std::string path = folder.File("scene.dat");
    WriteScrambledFile(path, lines);
    for (int32_t i = 0; i < 10000; ++i) MapObjectList[size_t(i)].Imported = i % 5 == 0;
    for (auto _ : state) ImportMapFile(path, 1);
    if (MapObjectList.size() != 10000) state.SkipWithError("the import did not replace the old one");
}
BENCHMARK(BM_ReimportScene)->Unit(benchmark::kMillisecond);

// The removal alone: 2,000 imported rows spread through 10,000, links renumbered in one pass.
void BM_RemoveImportedRows(benchmark::State& state) {
    BuildBenchWorld();
    std::vector<MapObjectItemType> objects = MapObjectList;
    for (int32_t i = 0; i < 10000; ++i) objects[size_t(i)].Imported = i % 5 == 0;
    for (auto _ : state) {
        state.PauseTiming();
        MapObjectList = objects;
        state.ResumeTiming();
        RemoveImportedRows();
    }
}
BENCHMARK(BM_RemoveImportedRows)->Unit(benchmark::kMillisecond);

}  // namespace
