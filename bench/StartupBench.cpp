// LoadGameData on the bundled sample world, headless (recording device, device-less sound)
// under a constant clock, so the logo waits cost no wall time. Besides the whole start-up
// it reports each phase's mean time (the distance between two start-up screens) as a
// counter in milliseconds.
#include <benchmark/benchmark.h>

#include "BenchDevice.h"
#include "audio/UnitSound.h"
#include "base/UnitGlobal.h"
#include "core/UnitFrame.h"
#include "core/UnitProgram.h"
#include "data/UnitCatalogueModels.h"
#include "data/UnitStartup.h"
#include "data/UnitStartupReport.h"
#include "graphics/UnitMesh.h"
#include "graphics/UnitModel.h"
#include "platform/PlatformFiles.h"
#include "platform/PlatformTime.h"
#include "render/UnitFXDraw.h"
#include "render/UnitRenderTargets.h"

#include <filesystem>
#include <map>
#include <unistd.h>

static void BM_LoadGameDataSampleWorld(benchmark::State& state) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("qm_startup_bench_" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    std::filesystem::copy(std::filesystem::path(QM_BINARY_DIR) / "Data", root / "Data",
                          std::filesystem::copy_options::recursive);
    StartupSoundOutput = SoundOutputMode::DeviceLess;
    SetPlatformConstantFrameTime(33);
    std::map<std::string, double> phaseTotals;
    int64_t runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Mesh.DeleteSwapFile();
        ReleaseRenderTargets();
        ResetMesh();
        ResetModel();
        ResetCatalogueModels();
        ResetFXTextures();
        ResetSound();
        ResetGlobalState();
        ResetFrame();
        ResetPathCache();
        SetupFoldersFrom(root.string(), "");
        UseBenchRecordingDevice();
        Mesh.CreateSwapFile();
        state.ResumeTiming();
        LoadGameData();
        state.PauseTiming();
        for (size_t i = 1; i < StartupSteps.size(); ++i)
            phaseTotals[StartupSteps[i].Label] +=
                StartupSteps[i].Milliseconds - StartupSteps[i - 1].Milliseconds;
        ++runs;
        state.ResumeTiming();
    }
    for (const auto& [label, total] : phaseTotals) state.counters["ms to " + label] = total / double(runs);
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
BENCHMARK(BM_LoadGameDataSampleWorld)->Unit(benchmark::kMillisecond);
