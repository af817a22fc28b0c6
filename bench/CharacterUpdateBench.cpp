// One character update on the bundled sample world, headless: 500 copies of the sample's
// knight around the camera, 100 of them walking ten ways, 50 in behaviour modes (shooting
// with a rifle, walking a distance, following, facing and wandering), the rest idle. The
// crowd is put back every 300 updates (not timed) so that the ways and modes never run out.
// The renderer ages the muzzle flashes and shot lines away within a second; here they are
// cleared every 30 updates (not timed). The aim is under 1 ms an update, single-threaded.
#include <benchmark/benchmark.h>

#include "BenchGameWorld.h"
#include "BenchSampleWorld.h"
#include "base/UnitGlobal_Player.h"
#include "game/UnitGameUpdate.h"
#include "graphics/UnitCamera.h"
#include "world/UnitGrid.h"

namespace {

constexpr int32_t RestoreEvery = 300, ClearEffectsEvery = 30;

}  // namespace

static void BM_WorldUpdateBench_Characters(benchmark::State& state) {
    const CrowdedSampleType world = StartCrowdedSample("character_bench");
    if (!world.Ready) {
        state.SkipWithError("the sample has no knight");
        return;
    }
    const std::filesystem::path& root = world.Root;
    const Vector3Type centre = world.Centre;
    const CrowdType& crowd = world.Crowd;
    Camera.SetCameraPosition({centre.x, centre.y + 3, centre.z - 6});
    Camera.SetCameraDirection({0, -0.3f, 1}, {0, 1, 0});
    TimeScale = 1;
    const CrowdCopyType copy = CopyCrowd();
    int64_t n = 0;
    for (auto _ : state) {
        if (++n % ClearEffectsEvery == 0) {
            state.PauseTiming();
            MapFXList.clear();
            RebuildFXGrid();
            if (n % RestoreEvery == 0) PutCrowdBack(copy);
            state.ResumeTiming();
        }
        UpdateCharacters();
        benchmark::ClobberMemory();
    }
    const CrowdCountType count = CountCrowd();
    state.counters["on_ways"] = count.OnWays;
    state.counters["in_modes"] = count.InModes;
    state.SetItemsProcessed(state.iterations() * crowd.Size);
    EndSampleWorld(root);
}
BENCHMARK(BM_WorldUpdateBench_Characters)->Unit(benchmark::kMicrosecond);
