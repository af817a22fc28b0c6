// One on-foot frame of the player controller on the bundled sample world, headless
// (recording device, device-less sound): the player runs (Up held) from the start place
// over the terrain, among the sample's objects, with the camera following. Each frame
// starts from the same place, so the run never leaves the map. The aim is under 50 us a
// frame, single-threaded.
#include <benchmark/benchmark.h>

#include "BenchSampleWorld.h"
#include "game/UnitPlayer.h"

static void BM_PlayerOnFootFrameSampleWorld(benchmark::State& state) {
    const std::filesystem::path root = CopySampleWorld("player_bench");
    ResetForSampleStart(root);
    LoadGameData();

    const Vector3Type start = PlayerPose.Position;
    KeyDownTable[38] = true;  // Up: running, the start value
    TimeScale = 1;
    for (int i = 0; i < 30; ++i) UpdatePlayer(CameraDistance);  // under way
    for (auto _ : state) {
        PlayerPose.Position = start;
        UpdatePlayer(CameraDistance);
        benchmark::ClobberMemory();
    }
    state.counters["action"] = PlayerPose.Action;
    state.SetItemsProcessed(state.iterations());

    EndSampleWorld(root);
}
BENCHMARK(BM_PlayerOnFootFrameSampleWorld)->Unit(benchmark::kMicrosecond);
