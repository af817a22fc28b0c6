// The game on the stress world: the sample with its map at the full 1,024 x 1,024 cells, hills
// and lakes over the whole grid, 100,000 placed objects, 20,000 items, 500 characters and
// 200 animals (tools/make_stress_map.cpp; made by the "stress_map" target into "stress/" of
// the build folder, which these benchmarks skip without). Started headless as the sample's
// benchmarks start it (BenchSampleWorld.h), on a copy of its own.
//   - the start-up to "world loaded" (LoadGameData, each phase as a counter);
//   - LoadWorld of the map, and of a saved game of the started world; the save itself;
//   - UpdateGame with 100 of the characters walking ten rings about the player, 50 in
//     behaviour modes (10 of them shooting) and 200 of the placed objects running along ten
//     lanes, single-threaded.
// Aims: start-up under 2 s, each load under 1 s, the save under 0.5 s, the update under 2 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>

#include "BenchGameWorld.h"
#include "BenchSampleWorld.h"
#include "data/UnitStartupReport.h"
#include "data/UnitWorldFile.h"
#include "core/UnitFrame.h"
#include "game/UnitPlayer.h"
#include "world/UnitGrid.h"
#include "world/UnitGuide.h"

namespace {

const std::filesystem::path StressFolder = std::filesystem::path(QM_BINARY_DIR) / "stress";
constexpr int32_t MapMode = 0, SavedGameMode = 1, NoSlot = -1;

struct StressWorldType {
    std::filesystem::path Root;
    std::string MapPath, SavePath;
    bool Ready = false;
};

// The stress world copied and started once for all its benchmarks (false when it was not made).
StressWorldType& StressWorld() {
    static StressWorldType world;
    static bool tried = false;
    if (tried) return world;
    tried = true;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(StressFolder / "Data" / "Map" / "Game.map", ec)) return world;
    world.Root = CopySampleWorld("stress_map_bench", StressFolder);
    // The copy goes when the program ends (the program's end releases the rest; the drawing
    // device may be gone by then, so nothing is released through it).
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(StressWorld().Root, ignored);
    });
    world.MapPath = (world.Root / "Data" / "Map" / "Game.map").string();
    world.SavePath = (world.Root / "Data" / "Save" / "Stress.sav").string();
    ResetForSampleStart(world.Root);
    LoadGameData();
    world.Ready = ProgramMode == ProgramModeRunning && MapObjectList.size() >= 100000;
    return world;
}

bool Started(benchmark::State& state) {
    if (StressWorld().Ready) return true;
    state.SkipWithError("no stress world: build the stress_map target first");
    return false;
}

void CountWorld(benchmark::State& state) {
    state.counters["objects"] = double(MapObjectList.size());
    state.counters["items"] = double(MapItemList.size());
    state.counters["characters"] = double(MapCharacterList.size());
    state.counters["animals"] = double(MapAnimalList.size());
}

void BM_StressMapStartup(benchmark::State& state) {
    if (!Started(state)) return;
    const StressWorldType& world = StressWorld();
    std::map<std::string, double> phaseTotals;
    int64_t runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetForSampleStart(world.Root);
        state.ResumeTiming();
        LoadGameData();
        state.PauseTiming();
        for (size_t i = 1; i < StartupSteps.size(); ++i)
            phaseTotals[StartupSteps[i].Label] += StartupSteps[i].Milliseconds - StartupSteps[i - 1].Milliseconds;
        ++runs;
        state.ResumeTiming();
    }
    for (const auto& [label, total] : phaseTotals) state.counters["ms to " + label] = total / double(runs);
    CountWorld(state);
}
BENCHMARK(BM_StressMapStartup)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StressMapLoadWorld(benchmark::State& state) {
    if (!Started(state)) return;
    for (auto _ : state) LoadWorld(StressWorld().MapPath, MapMode, NoSlot);
    if (MapObjectList.size() < 100000) state.SkipWithError("the map did not load");
    CountWorld(state);
}
BENCHMARK(BM_StressMapLoadWorld)->Unit(benchmark::kMillisecond);

void BM_StressMapSave(benchmark::State& state) {
    if (!Started(state)) return;
    for (auto _ : state)
        if (!SaveWorld(StressWorld().SavePath, SavedGameMode, NoSlot)) state.SkipWithError("the save failed");
    std::error_code ec;
    state.counters["FileMiB"] = double(std::filesystem::file_size(StressWorld().SavePath, ec)) / (1024 * 1024);
}
BENCHMARK(BM_StressMapSave)->Unit(benchmark::kMillisecond);

void BM_StressMapLoadSavedGame(benchmark::State& state) {
    if (!Started(state)) return;
    const StressWorldType& world = StressWorld();
    if (!SaveWorld(world.SavePath, SavedGameMode, NoSlot)) {
        state.SkipWithError("the save failed");
        return;
    }
    for (auto _ : state) LoadWorld(world.SavePath, SavedGameMode, NoSlot);
    if (MapObjectList.size() < 100000) state.SkipWithError("the saved game did not load");
    CountWorld(state);
}
BENCHMARK(BM_StressMapLoadSavedGame)->Unit(benchmark::kMillisecond);

void BM_StressMapUpdateGame(benchmark::State& state) {
    if (!Started(state)) return;
    ResetForSampleStart(StressWorld().Root);  // a fresh start: the loads above left a saved game
    LoadGameData();
    const Vector3Type centre = PlayerPose.Position;
    CrowdType crowd;
    if (DressPlacedCrowd(centre, crowd) < crowd.WayWalkers + crowd.InModes) {
        state.SkipWithError("too few characters on the map");
        return;
    }
    ObjectSceneType movers;
    movers.Centre = centre;
    StartPlacedMovers(movers);
    if (!StartCrowdedUpdates(state, centre)) return;
    TimeCrowdedUpdates(state, movers);
    CountWorld(state);
}
BENCHMARK(BM_StressMapUpdateGame)->Unit(benchmark::kMicrosecond);

}  // namespace
