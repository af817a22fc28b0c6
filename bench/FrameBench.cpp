// Whole frames of the bundled sample world, drawn offscreen at 1024 x 768 on the GL device
// (llvmpipe where there is no GPU) with every pass built so far switched on: sky, terrain,
// shadow map, shade layer, reflection, water, objects, characters, rain and stencil shadows.
// The rate is items_per_second (frames); "draws/frame" counts the device's draws of one frame
// (through the GL call counter, nothing reaching the driver); the "ms ..." counters time
// single passes of the frame, each run again on the frame's context and waited for.
#include <benchmark/benchmark.h>

#include "BenchSampleWorld.h"
#include "audio/UnitSound.h"
#include "base/UnitGlobal.h"
#include "base/UnitSettings.h"
#include "core/UnitFrame.h"
#include "core/UnitProgram.h"
#include "data/UnitStartup.h"
#include "graphics/UnitMesh.h"
#include "platform/GlBaseline.h"
#include "platform/GlCallCounter.h"
#include "platform/PlatformFiles.h"
#include "platform/PlatformTime.h"
#include "platform/PlatformWindow.h"
#include "render/UnitCharacterDraw.h"
#include "render/UnitInterface.h"
#include "render/UnitObjectDraw.h"
#include "render/UnitVisibility.h"
#include "render/UnitRender.h"
#include "render/UnitRenderTargets.h"
#include "render/UnitShadowMap.h"
#include "render/UnitShadowPass.h"
#include "render/UnitSky.h"
#include "render/UnitTerrainDraw.h"
#include "render/UnitWater.h"
#include "render/UnitWeather.h"
#include "world/UnitDayTime.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

constexpr int FrameWidth = 1024, FrameHeight = 768;

// The sample world started on a hidden GL window, kept for every benchmark of the run.
struct FrameWorld {
    TPlatformWindow Window;
    std::unique_ptr<TDrawDevice> Device;
    std::string Error;
    std::filesystem::path Root;

    FrameWorld() {
        if (!OpenBenchGlWindow("frame bench", FrameWidth, FrameHeight, Window, Device, Error)) return;
        Root = CopySampleWorld("frame_bench");
        ResetMesh();
        ResetGlobalState();
        ResetFrame();
        ResetPathCache();
        SetupFoldersFrom(Root.string(), "");
        D3DDevice = Device.get();
        Mesh.CreateSwapFile();
        try {
            LoadGameData();
        } catch (const std::exception& e) {
            Error = std::string("start-up failed: ") + e.what();
            return;
        }
        // Every pass on: noon with rain, water drawn with its reflection of the world.
        SetTimeOfDay(/*force=*/true, 11.0f);
        Weather.SetWeatherKind(1);
        WaterQuality = 4;
        MirrorEnabled = SunEnabled = SunFlareEnabled = GroundEnabled = true;
        SystemSettings.SHADOWON = true;
        for (bool& g : ShadowGroup) g = true;
        ShadowGroupAny = true;
        for (bool& g : RenderGroup) g = true;
        ShadowVolumesOn = true;
    }
    ~FrameWorld() {
        Mesh.DeleteSwapFile();
        ReleaseRenderTargets();
        ResetMesh();
        ResetSound();
        D3DDevice = nullptr;
        SetPlatformConstantFrameTime(0);
        std::filesystem::remove_all(Root);
    }
    void Frame() {
        // What GameFrame does for a frame, without its wait for the clock.
        Device->BeginScene();
        UpdateGame();
        ResetRenderStates();
        RenderFrame();
        Device->EndScene();
    }
};

FrameWorld& World() {
    static FrameWorld* world = new FrameWorld();  // the GL context lives to the end of the run
    return *world;
}

double MillisecondsOf(const std::function<void()>& pass, int repeats) {
    TGlBaseline::Finish();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i) pass();
    TGlBaseline::Finish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
           repeats;
}

void BM_SampleWorldFrame(benchmark::State& state) {
    FrameWorld& w = World();
    if (!w.Error.empty()) {
        state.SkipWithError(w.Error.c_str());
        return;
    }
    for (int i = 0; i < 3; ++i) w.Frame();  // the regions and models of the view are built
    TGlBaseline::Finish();
    for (auto _ : state) {
        w.Frame();
        TGlBaseline::Finish();
    }
    state.SetItemsProcessed(state.iterations());

    {
        TGlCallCounter counter(TGlCallCounter::Mode::Skip);
        w.Frame();
        state.counters["draws/frame"] = double(counter.Draws());
        state.counters["gl calls/frame"] = double(counter.Calls());
    }
    w.Device->ForgetBackendState();

    // Single passes again on the last frame's context.
    const FrameContextType& f = FrameContext;
    const int repeats = 5;
    const struct {
        const char* Name;
        std::function<void()> Pass;
    } passes[] = {
        {"ms sky", [&] { DrawSky(f.Eye, f.Direction, f.Up, /*underWaterTest=*/true); }},
        {"ms ground", [] { DrawGroundPasses(); }},
        {"ms shadow map", [] { DrawShadowMap(); }},
        {"ms shade layer", [] { DrawShadeLayer(); }},
        {"ms reflection", [] { DrawReflection(); }},
        {"ms characters", [&] { DrawCharacters(f.Eye, f.Direction, f.Up); }},
        {"ms region walk", [] { RegionWalk(); }},
        {"ms volumes", [] { DrawShadowVolumes(); }},
        {"ms water", [] { DrawWaterSurface(); }},
        {"ms weather", [] { Weather.RenderWeather(); }},
        {"ms cell walk", [] { CellWalk(); }},
    };
    w.Device->BeginScene();
    for (const auto& p : passes) state.counters[p.Name] = MillisecondsOf(p.Pass, repeats);
    w.Device->EndScene();
    state.counters["water in view"] = WaterInView ? 1 : 0;
    state.counters["volumes listed"] = double(ShadowVolumeList.size());
}

}  // namespace

BENCHMARK(BM_SampleWorldFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
