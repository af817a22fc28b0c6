// The object update of one frame on a map of 5,000 placed objects around the camera: the
// objects in view fade and animate, 200 run along ten long ways (with their look-ahead,
// contact tests and move sounds) and 50 fly as thrown. The aim is under 1 ms a frame.
// Movers that reached their way's end or landed are set going again between frames,
// outside the timing, so every frame has the same work.
#include <benchmark/benchmark.h>

#include <random>

#include "base/UnitGlobal.h"
#include "base/UnitSettings.h"
#include "bench/BenchGameWorld.h"
#include "bench/BenchScriptTables.h"
#include "game/UnitGameUpdate.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitMesh.h"
#include "world/UnitGrid.h"

namespace {

ObjectSceneType BuildScene() {
    ResetMesh();
    ResetScriptBenchTables();
    ResetSystemSettings();
    ResetCamera();
    ResetGrid();
    Camera.InitCameras(1, /*apply=*/false, /*far=*/1000);
    Camera.SetCameraPosition({0, 2, 0});
    Camera.SetCameraDirection({0, 0, 1}, {0, 1, 0});
    MapWidth = MapHeight = 128;
    BuildViewRings();
    SystemSettings.CAMERAALPHA = true;
    TimeScale = 1;
    ObjectSceneType scene;
    AddObjectScene(scene);
    return scene;
}

void BM_WorldUpdateBench_UpdateObjects(benchmark::State& state) {
    const ObjectSceneType scene = BuildScene();
    std::mt19937 random(3);
    int64_t restarted = 0;
    for (auto _ : state) {
        UpdateObjects();
        benchmark::ClobberMemory();
        state.PauseTiming();
        restarted += RestartObjectScene(scene, random);
        state.ResumeTiming();
    }
    state.counters["restarts"] = double(restarted);
    state.SetItemsProcessed(state.iterations());
    ResetMesh();
    ResetScriptBenchTables();
}
BENCHMARK(BM_WorldUpdateBench_UpdateObjects)->Unit(benchmark::kMicrosecond);

}  // namespace
