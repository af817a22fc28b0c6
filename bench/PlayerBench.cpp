// One on-foot frame of the player controller on the bundled sample world, headless
// (recording device, device-less sound): the player runs (Up held) from the start place
// over the terrain, among the sample's objects, with the camera following. Each frame
// starts from the same place, so the run never leaves the map. The aim is under 50 us a
// frame, single-threaded.
#include <benchmark/benchmark.h>

#include "BenchDevice.h"
#include "audio/UnitSound.h"
#include "base/UnitGlobal.h"
#include "core/UnitFrame.h"
#include "core/UnitProgram.h"
#include "data/UnitCatalogueModels.h"
#include "data/UnitStartup.h"
#include "game/UnitPlayer.h"
#include "graphics/UnitMesh.h"
#include "graphics/UnitModel.h"
#include "platform/PlatformFiles.h"
#include "platform/PlatformTime.h"
#include "render/UnitFXDraw.h"
#include "render/UnitRenderTargets.h"

#include <filesystem>
#include <unistd.h>

static void BM_PlayerOnFootFrameSampleWorld(benchmark::State& state) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("qm_player_bench_" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    std::filesystem::copy(std::filesystem::path(QM_BINARY_DIR) / "Data", root / "Data",
                          std::filesystem::copy_options::recursive);
    StartupSoundOutput = SoundOutputMode::DeviceLess;
    SetPlatformConstantFrameTime(33);
    ResetMesh();
    ResetModel();
    ResetCatalogueModels();
    ResetSound();
    ResetGlobalState();
    ResetFrame();
    ResetPathCache();
    SetupFoldersFrom(root.string(), "");
    UseBenchRecordingDevice();
    Mesh.CreateSwapFile();
    LoadGameData();

    const Vector3Type start = PlayerPosition;
    KeyDownTable[38] = true;  // Up: running, the start value
    TimeScale = 1;
    for (int i = 0; i < 30; ++i) UpdatePlayer(CameraDistance);  // under way
    for (auto _ : state) {
        PlayerPosition = start;
        UpdatePlayer(CameraDistance);
        benchmark::ClobberMemory();
    }
    state.counters["action"] = PlayerAction;
    state.SetItemsProcessed(state.iterations());

    Mesh.DeleteSwapFile();
    ReleaseRenderTargets();
    ResetMesh();
    ResetModel();
    ResetCatalogueModels();
    ResetSound();
    SetPlatformConstantFrameTime(0);
    StartupSoundOutput = SoundOutputMode::Device;
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_PlayerOnFootFrameSampleWorld)->Unit(benchmark::kMicrosecond);
