// GameFrame, StopGame and the order of UpdateGame's eighteen steps. The steps that are
// more than a call live in UnitFrame_Tick.cpp (clocks, schedules, the player's needs,
// fire damage) and UnitFrame_World.cpp (guide, messages, sky, sway).
#include "core/UnitFrame.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <iterator>
#include <random>
#include <set>
#include <string>

#include "audio/UnitSound.h"
#include "base/UnitGlobal_Device.h"
#include "base/UnitGlobal_Flags.h"
#include "base/UnitGlobal_Input.h"
#include "base/UnitGlobal_Menus.h"
#include "base/UnitGlobal_Screen.h"
#include "base/UnitSettings.h"
#include "base/UnitRandom.h"
#include "base/UnitUtils.h"
#include "core/UnitFrame_local.h"
#include "core/UnitInput.h"
#include "core/UnitMenu.h"
#include "game/UnitGameUpdate.h"
#include "game/UnitPlayer.h"
#include "game/UnitStateReport.h"
#include "graphics/UnitMesh.h"
#include "platform/DrawDevice.h"
#include "platform/PlatformFramework.h"
#include "platform/PlatformTime.h"
#include "render/UnitRegionCache.h"
#include "render/UnitRender.h"
#include "render/UnitWater.h"
#include "render/UnitWeather.h"
#include "world/UnitGuide.h"
#include "world/UnitWorldClocks.h"

namespace {

FrameClockFunction FrameClock = nullptr;
FramePhaseTimesType PhaseTimes;

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

uint32_t ReadFrameClock() { return FrameClock ? FrameClock() : PlatformTicks(); }

// The faults already told, by where and what. A fault that repeats every frame is told once,
// and only so many kinds in all: a broken pass would otherwise fill the terminal.
std::set<std::string> ToldFaults;
constexpr size_t MostFaultKindsTold = 32;

// A fault that ended a part of the frame, told on standard error and in the engine log. The
// log is off unless a developer switches it on, so standard error is where a player who
// started the game from a terminal, or a maintainer reading a run's output, sees that a
// step failed; the game itself goes on with the next frame.
void TellFrameFault(const char* where, const char* what) {
    if (ToldFaults.size() >= MostFaultKindsTold) return;
    const std::string kind = std::string(where) + ": " + what;
    if (!ToldFaults.insert(kind).second) return;
    std::string line = "Quillmoor: a fault in " + kind + " (frame " + std::to_string(FrameCounter) + ")";
    if (ToldFaults.size() == MostFaultKindsTold) line += "; further kinds of fault are not told";
    std::fprintf(stderr, "%s\n", line.c_str());
    WriteEngineLog(line);
}

// Runs one part of the frame; a fault ends that part only, and is told.
template <typename Part> bool RunFramePart(const char* where, Part part) {
    try {
        part();
        return true;
    } catch (const std::exception& e) {
        TellFrameFault(where, e.what());
    } catch (...) {
        TellFrameFault(where, "an exception of no standard kind");
    }
    return false;
}

// Milliseconds between two clock readings, either way round; a wrap of the 32-bit
// clock counts as the short distance across it.
uint32_t ClockDistance(uint32_t now, uint32_t before) {
    const int32_t d = static_cast<int32_t>(now - before);
    return d < 0 ? static_cast<uint32_t>(-static_cast<int64_t>(d)) : static_cast<uint32_t>(d);
}

}  // namespace

void SetFrameClock(FrameClockFunction clock) { FrameClock = clock; }

const FramePhaseTimesType& LastFramePhaseTimes() { return PhaseTimes; }

void ResetFrame() {
    FrameClock = nullptr;
    PhaseTimes = FramePhaseTimesType{};
    SetScheduleScriptRunner(nullptr);
    SeedFrameRandom(1);
    ToldFaults.clear();

    ResetWorldClocks();
    ResetGuide();
}

void StopGame() {
    DeviceReady = false;
    Sound.StopAllSounds();
    Sound.ShutdownSound();
}

void GameFrame() {
    if (!DeviceReady || !WorldLoaded) return;
    RunFramePart("the frame", [] {
        if (QuitRequested || TerminateRequested) {
            StopGame();
            PlatformShutdown(0);
            return;
        }
        if (ClockDistance(ReadFrameClock(), LastFrameTime) < 1) return;

        PlatformGetCursorPos(MouseX, MouseY);

        const uint32_t elapsed = ClockDistance(ReadFrameClock(), LastFrameTime);
        LastFrameTime = ReadFrameClock();
        // A zero distance (a clock that stood still between the readings) counts as no
        // measurement: one nominal frame.
        const float fps = elapsed > 0 ? 1000.0f / static_cast<float>(elapsed) : 0.0f;
        TimeScale = fps > 0 ? static_cast<float>(NominalFrameRate) / fps : 1.0f;
        if (TimeScale > 4.0f) TimeScale = 4.0f;

        BeginInputFrame();  // taps let go before this frame are seen by its tick
        const auto updateStart = std::chrono::steady_clock::now();
        // A fault loses the rest of this frame's tick; the next frame runs normally.
        RunFramePart("the game tick", UpdateGame);
        const auto drawStart = std::chrono::steady_clock::now();
        PhaseTimes.UpdateSeconds = SecondsSince(updateStart);

        // The click lasts one frame; the held left button stays a held key (as the right
        // one does), unless the tick took the click and released it.
        if (MouseButton != 2) MouseButton = 0;
        if (!LeftButtonHeld()) KeyDownTable[KeyMouseLeft] = false;
        KeyDownTable[KeyMouseMiddle] = false;
        MouseClickCount = 0;
        EndInputFrame();

        SetFixedDeviceStates(D3DDevice);

        ++FrameCounter;
        if (FrameCounter > 1000000) FrameCounter = 0;
        RecordStateReportFrame(FrameCounter);

        // A fault ends the frame's drawing; the device is given back as the frame found it
        // (a pass cut short may have left its own target bound), and ageing and the next
        // frame go on.
        if (!RunFramePart("the drawing", RenderFrame)) RestoreFrameDevice();

        AgeRegionCache();
        Mesh.AgeTextures();
        Mesh.AgeMeshes();
        PhaseTimes.DrawSeconds = SecondsSince(drawStart);
    });
}

void UpdateGame() {
    const float dt = FrameStep();

    Sound.LoopMusic();
    UpdateFrameClocks(dt);
    UpdateGameClock(dt);
    GameJustLoaded = false;
    UpdateSchedules(dt);
    UpdatePlayerNeeds(dt);
    UpdateFireDamage(dt);

    if (GameEnded) {
        if (LastKey > 0) QuitRequested = true;
        return;
    }

    UpdateGuide(dt);
    UpdateMessages(dt);
    UpdateSkyDrift(dt);
    UpdateSkyChange(dt);
    Weather.UpdateWeather();
    RunTextEntry();
    if (WaterInView && WavePhase != WaterBuiltPhase) {
        WaterBuiltPhase = WavePhase;
        BuildWaterMesh(WavePhase);
    }
    UpdateSway();
    if (ProgramMode == ProgramModeRunning) {
        if (!MainMenuShown && !ScriptMenuShown) {
            if (RenderGroup[2]) UpdateObjects();
            if (RenderGroup[1]) UpdateAnimals();
            if (RenderGroup[0]) UpdateCharacters();
        }
        UpdatePlayer(CameraDistance);
    }
    RunMenuClicks();
}
