// The program's own frame, GameFrame (the tick and the drawing), on the bundled sample world
// at 800 x 600 on the GL device of a hidden window (offscreen SDL, llvmpipe where there is
// no GPU), the world's own settings as the program reads them. One frame is what the
// program's main loop does for it: the clock steps 33 ms, the scene opens, GameFrame, the
// scene closes, the back buffer is presented; then the benchmark waits for GL to finish, so
// that each frame's drawing is paid in that frame.
//
// Three spots of the village: the player's start; at the trader (standing at (40, 16),
// looking east at him); in the fight (walked in from (60, 2) to 16 short of the rifleman at
// (84, 0), whom the player's coming near sets shooting; the player's health is topped up
// every frame so that the fight goes on). The rate is items_per_second (frames); the CPU column is the whole
// process's (llvmpipe draws on threads of its own). Counters, per frame: "ms update" (the
// tick), "ms draw" (handing the frame to GL), "ms present+finish" (the rest: GL drawing
// the frame and showing it), "draws" and "gl calls" (counted over further frames as the
// program's frame report counts them), and "cpu ms" (processor time of the whole process).
// Set QM_BENCH_SHOTS to a folder to keep each spot's last frame as a PNG there.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchGameWorld.h"
#include "BenchSampleWorld.h"
#include "base/UnitGlobal.h"
#include "base/UnitUtils.h"
#include "core/UnitFrame.h"
#include "platform/DrawDevice.h"
#include "platform/GlBaseline.h"
#include "platform/GlCallCounter.h"
#include "platform/PlatformTime.h"
#include "platform/PlatformWindow.h"
#include "render/UnitRender.h"
#include "world/UnitGuide.h"

namespace {

constexpr int GameFrameWidth = 800, GameFrameHeight = 600;
constexpr int WarmFrames = 30, CountedFrames = 10;

constexpr int32_t UpArrowKey = 38;     // the key the player walks forward with
constexpr int32_t MostWalkFrames = 300;  // a walk that never arrives ends there

struct SpotType {
    const char* Name;
    bool Moves;  // false: where the world starts the player
    float X, Z, LookX, LookZ;
    // The fight: the player is put at (X, Z) and walks towards (LookX, LookZ) until within
    // StopShort of it, so that the rifleman sees him come near.
    bool Fight;
    float StopShort;
};
const SpotType StartSpot{"start", false, 0, 0, 0, 0, false, 0};
const SpotType TraderSpot{"trader", true, 40, 16, 44, 16, false, 0};
const SpotType FightSpot{"fight", true, 60, 2, 84, 0, true, 16};

float DistanceTo(float x, float z) {
    return std::hypot(PlayerPose.Position.x - x, PlayerPose.Position.z - z);
}

int32_t CharacterNamed(const char* upperName) {
    for (size_t i = 0; i < CharacterList.size(); ++i)
        if (UpperCase(CharacterList[i].Name) == upperName) return int32_t(i);
    return -1;
}

// Processor seconds of the whole process (every thread, llvmpipe's included), to the
// scheduler's nanosecond.
double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Where a frame's processor time goes: GL is made to finish at every pass mark of the frame's
// drawing, and the process's processor time since the last mark goes to the pass before it.
// The frame is slower so (nothing overlaps), but each pass pays its own drawing.
struct PassCostType {
    const char* Name;
    int32_t FirstPass, LastPass;  // the pass marks the group spans
};
const PassCostType PassGroups[] = {
    {"cpu ms sky", 4, 4},           {"cpu ms ground", 6, 7},       {"cpu ms shadow map", 8, 9},
    {"cpu ms shade layer", 10, 11}, {"cpu ms reflection", 12, 13}, {"cpu ms characters", 15, 15},
    {"cpu ms regions", 16, 16},     {"cpu ms volumes", 17, 17},    {"cpu ms water", 20, 20},
    {"cpu ms cells", 22, 24},       {"cpu ms 2D", 26, 31},
};
double PassSeconds[32] = {};
double PassMark = 0;
int32_t LastPass = 0;

void NotePass(int32_t pass) {
    TGlBaseline::Finish();
    const double now = ProcessSeconds();
    if (LastPass >= 0 && LastPass < 32) PassSeconds[LastPass] += now - PassMark;
    PassMark = now;
    LastPass = pass;
}

// The sample world started on a hidden GL window, kept for every spot of the run: each spot
// starts the world again.
struct GameFrameWorld {
    TPlatformWindow Window;
    std::unique_ptr<TDrawDevice> Device;
    std::string Error;
    std::filesystem::path Root;

    GameFrameWorld() { OpenBenchGlWindow("game frame bench", GameFrameWidth, GameFrameHeight, Window, Device, Error); }
    ~GameFrameWorld() {
        if (!Root.empty()) EndSampleWorld(Root);
        D3DDevice = nullptr;
    }
    bool Start(const SpotType& spot) {
        if (!Root.empty()) EndSampleWorld(Root);
        Root = CopySampleWorld("game_frame_bench");
        ResetForSampleStart(Root, Device.get());
        try {
            LoadGameData();
        } catch (const std::exception& e) {
            Error = std::string("start-up failed: ") + e.what();
            return false;
        }
        HelpSuppressed = true;  // the guide's welcome is over
        if (spot.Moves) PutPlayerAt(spot.X, spot.Z, spot.LookX, spot.LookZ);
        for (MessageLineType& line : MessageList) line = MessageLineType{};
        return true;
    }
    void Frame(bool fight, const std::string& screenshot = "") {
        if (fight && PlayerCharacter >= 0 && PlayerCharacter < int32_t(CharacterList.size()))
            CharacterList[size_t(PlayerCharacter)].Health = CharacterList[size_t(PlayerCharacter)].HealthMax;
        PlatformAdvanceFrameClock();
        Device->BeginScene();
        GameFrame();
        Device->EndScene();
        if (!screenshot.empty()) Device->SaveScreenshot(screenshot);
        Device->Present();
        TGlBaseline::Finish();
    }
};

GameFrameWorld& GameWorld() {
    static GameFrameWorld* world = new GameFrameWorld();  // the GL context lives to the end of the run
    return *world;
}

void BM_GameFrame(benchmark::State& state, const SpotType& spot) {
    GameFrameWorld& w = GameWorld();
    if (!w.Error.empty() || !w.Start(spot)) {
        state.SkipWithError(w.Error.c_str());
        return;
    }
    if (spot.Fight) {
        KeyDownTable[UpArrowKey] = true;
        for (int i = 0; i < MostWalkFrames && DistanceTo(spot.LookX, spot.LookZ) > spot.StopShort; ++i)
            w.Frame(spot.Fight);
        KeyDownTable[UpArrowKey] = false;
    }
    for (int i = 0; i < WarmFrames; ++i) w.Frame(spot.Fight);  // the view's regions and models are built

    double update = 0, draw = 0, whole = 0;
    const double processStart = ProcessSeconds();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        w.Frame(spot.Fight);
        whole += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        update += LastFramePhaseTimes().UpdateSeconds;
        draw += LastFramePhaseTimes().DrawSeconds;
    }
    const double processor = ProcessSeconds() - processStart;
    const double frames = double(state.iterations());
    state.SetItemsProcessed(state.iterations());
    state.counters["ms update"] = 1000 * update / frames;
    state.counters["ms draw"] = 1000 * draw / frames;
    state.counters["ms present+finish"] = 1000 * (whole - update - draw) / frames;
    state.counters["cpu ms"] = 1000 * processor / frames;


    std::fill(std::begin(PassSeconds), std::end(PassSeconds), 0.0);

    SetFramePassObserver(NotePass);
    for (int i = 0; i < CountedFrames; ++i) {
        LastPass = 0;
        PassMark = ProcessSeconds();
        w.Frame(spot.Fight);
        NotePass(0);  // the last pass runs to the frame's present
    }
    SetFramePassObserver(nullptr);
    for (const PassCostType& group : PassGroups) {
        double seconds = 0;
        for (int32_t pass = group.FirstPass; pass <= group.LastPass; ++pass) seconds += PassSeconds[pass];
        state.counters[group.Name] = 1000 * seconds / CountedFrames;
    }

    {
        TGlCallCounter counter(TGlCallCounter::Mode::PassThrough);
        for (int i = 0; i < CountedFrames; ++i) w.Frame(spot.Fight);
        state.counters["draws"] = double(counter.Draws()) / CountedFrames;
        state.counters["gl calls"] = double(counter.Calls()) / CountedFrames;
    }
    state.counters["x"] = PlayerPose.Position.x;
    state.counters["z"] = PlayerPose.Position.z;
    state.counters["game ended"] = GameEnded ? 1 : 0;
    const int32_t rifleman = CharacterNamed("RIFLEMAN");
    state.counters["rifleman mode"] = rifleman >= 0 ? CharacterList[size_t(rifleman)].ScriptedAction : -1;
    if (const char* shots = std::getenv("QM_BENCH_SHOTS"))
        w.Frame(spot.Fight, (std::filesystem::path(shots) / (std::string("game_frame_") + spot.Name + ".png")).string());
}

}  // namespace

BENCHMARK_CAPTURE(BM_GameFrame, start, StartSpot)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_GameFrame, trader, TraderSpot)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_GameFrame, fight, FightSpot)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
