// The whole game tick, UpdateGame, without drawing, on the bundled sample world started
// headless (recording device, no sound device) and crowded about the player's start: 500
// copies of the knight (100 walking ten rings, 50 in behaviour modes of which 10 shoot, the
// rest idle) and 5,000 placed objects within 120 units (200 of them running along ten
// lanes, none thrown), besides what the world has of its own. The aim is under 2 ms a tick,
// single-threaded.
//
// Between ticks, outside the timing: movers at their lane's end start again; every 30 ticks
// the muzzle flashes and shot lines go (the renderer ages them away within a second) and
// every 300 the crowd is put back, so that the ways and modes never run out.
#include <benchmark/benchmark.h>

#include <random>

#include "BenchGameWorld.h"
#include "BenchSampleWorld.h"
#include "base/UnitGlobal_Player.h"
#include "core/UnitFrame.h"
#include "world/UnitGrid.h"
#include "world/UnitGuide.h"

namespace {

constexpr int32_t RestoreEvery = 300, ClearEffectsEvery = 30;

void BM_GameUpdateBench_UpdateGame(benchmark::State& state) {
    const CrowdedSampleType world = StartCrowdedSample("game_update_bench");  // the knights on rings
    if (!world.Ready) {
        state.SkipWithError("the sample has no knight");
        return;
    }
    const std::filesystem::path& root = world.Root;
    const Vector3Type centre = world.Centre;
    HelpSuppressed = true;  // the guide's welcome is over: the game runs on its own
    ObjectSceneType objects;
    objects.Centre = centre;
    objects.Flights = 0;
    AddObjectScene(objects);
    PutPlayerAt(centre.x, centre.z, centre.x, centre.z + 10);
    TimeScale = 1;
    for (int i = 0; i < 3; ++i) UpdateGame();  // first-frame work (loaded flags, first sounds)
    if (ProgramMode != ProgramModeRunning || MainMenuShown || ScriptMenuShown || GameEnded) {
        state.SkipWithError("the game does not run its world update");
        EndSampleWorld(root);
        return;
    }

    const CrowdCopyType copy = CopyCrowd();
    std::mt19937 random(3);
    int64_t n = 0;
    for (auto _ : state) {
        UpdateGame();
        benchmark::ClobberMemory();
        state.PauseTiming();
        RestartObjectScene(objects, random);
        if (++n % ClearEffectsEvery == 0) {
            MapFXList.clear();
            RebuildFXGrid();
        }
        if (n % RestoreEvery == 0) PutCrowdBack(copy);
        state.ResumeTiming();
    }
    const CrowdCountType count = CountCrowd();
    int32_t running = 0;
    for (const int32_t row : objects.MoverRows) running += MapObjectList[size_t(row)].WayIndex >= 0;
    state.counters["characters"] = double(MapCharacterList.size());
    state.counters["on ways"] = count.OnWays;
    state.counters["in modes"] = count.InModes;
    state.counters["shooting"] = count.Shooting;
    state.counters["objects"] = double(MapObjectList.size());
    state.counters["objects on ways"] = running;
    state.SetItemsProcessed(state.iterations());
    EndSampleWorld(root);
}
BENCHMARK(BM_GameUpdateBench_UpdateGame)->Unit(benchmark::kMicrosecond);

}  // namespace
