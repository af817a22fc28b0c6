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


#include "BenchGameWorld.h"
#include "BenchSampleWorld.h"
#include "base/UnitGlobal_Player.h"
#include "core/UnitFrame.h"
#include "world/UnitGrid.h"
#include "world/UnitGuide.h"

namespace {

void BM_GameUpdateBench_UpdateGame(benchmark::State& state) {
    const CrowdedSampleType world = StartCrowdedSample("game_update_bench");  // the knights on rings
    if (!world.Ready) {
        state.SkipWithError("the sample has no knight");
        return;
    }
    const std::filesystem::path& root = world.Root;
    const Vector3Type centre = world.Centre;
    ObjectSceneType objects;
    objects.Centre = centre;
    objects.Flights = 0;
    AddObjectScene(objects);
    if (!StartCrowdedUpdates(state, centre)) {
        EndSampleWorld(root);
        return;
    }
    TimeCrowdedUpdates(state, objects);
    EndSampleWorld(root);
}
BENCHMARK(BM_GameUpdateBench_UpdateGame)->Unit(benchmark::kMicrosecond);

}  // namespace
