// The frame driver and the game tick, driven by an injected millisecond clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "audio/UnitSound.h"
#include "base/UnitActions.h"
#include "base/UnitGlobal.h"
#include "core/UnitFrame.h"
#include "core/UnitInput.h"
#include "graphics/UnitModel.h"
#include "tests/support/ScriptTestSupport.h"
#include "tests/support/DeviceTestSupport.h"
#include "platform/DrawDevice.h"
#include "platform/PlatformFramework.h"
#include "render/UnitRender.h"
#include "tests/support/DeviceTestSupport.h"
#include "world/UnitDayTime.h"
#include "world/UnitGrid.h"
#include "world/UnitGuide.h"
#include "world/UnitWorldClocks.h"
#include "tests/support/InputEvents.h"
#include "tests/support/StartState.h"

namespace {

uint32_t ClockNow = 0;
uint32_t TestClock() { return ClockNow; }

class FrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetFrameClock(TestClock);
        ClockNow = 10000;
        LastFrameTime = 10000;
        DeviceReady = WorldLoaded = true;
        ProgramMode = ProgramModeRunning;
        for (auto& ring : ViewRings) ring.clear();
    }
    void TearDown() override {
        for (auto& ring : ViewRings) ring.clear();
    }

    // One frame that comes `ms` after the previous one.
    void FrameAfter(uint32_t ms) {
        ClockNow += ms;
        GameFrame();
    }
    // `count` ticks at one nominal frame each (dt = 1/30 s).
    static void Ticks(int count) {
        for (int i = 0; i < count; ++i) {
            TimeScale = 1.0f;
            UpdateGame();
        }
    }
};

// ---------------------------------------------------------------------------------
// Frame limiter and TimeScale
// ---------------------------------------------------------------------------------

struct TimingCase {
    const char* what;
    uint32_t previous, now;
    bool runs;
    float timeScale;  // expected when the frame runs
};

void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.what; }

class FrameTimingTest : public FrameTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(FrameTimingTest, LimiterAndTimeScale) {
    const TimingCase& c = GetParam();
    LastFrameTime = c.previous;
    ClockNow = c.now;
    TimeScale = 0.25f;  // a value no frame computes
    const float wave = WavePhase;
    GameFrame();
    if (c.runs) {
        EXPECT_EQ(FrameCounter, 1) << c.what;
        EXPECT_EQ(LastFrameTime, c.now) << c.what;
        EXPECT_NEAR(TimeScale, c.timeScale, 1e-4f) << c.what;
        EXPECT_GT(WavePhase, wave) << c.what;
    } else {
        EXPECT_EQ(FrameCounter, 0) << c.what;
        EXPECT_EQ(LastFrameTime, c.previous) << c.what;
        EXPECT_EQ(TimeScale, 0.25f) << c.what;
        EXPECT_EQ(WavePhase, wave) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FrameTimingTest,
    ::testing::Values(TimingCase{"same millisecond: nothing at all", 5000, 5000, false, 0},
                      TimingCase{"30 frames per second", 5000, 5033, true, 0.99f},
                      TimingCase{"60 frames per second", 5000, 5016, true, 0.48f},
                      TimingCase{"10 frames per second", 5000, 5100, true, 3.0f},
                      TimingCase{"5 frames per second is capped at 4", 5000, 5200, true, 4.0f},
                      TimingCase{"one millisecond runs", 5000, 5001, true, 0.03f},
                      TimingCase{"clock wrapped around 32 bits", 0xFFFFFFCEu, 0x32u, true, 3.0f},
                      TimingCase{"clock behind the last frame", 5100, 5000, true, 3.0f}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(FrameTest, NoFrameRunsUntilDeviceAndWorldAreReady) {
    for (int i = 0; i < 3; ++i) {
        DeviceReady = i != 0;
        WorldLoaded = i != 1;
        if (i == 2) DeviceReady = WorldLoaded = false;
        FrameAfter(33);
        EXPECT_EQ(FrameCounter, 0);
        EXPECT_EQ(LastFrameTime, 10000u);
    }
}

TEST_F(FrameTest, FrameCounterRestartsAfterAMillion) {
    FrameCounter = 1000000;
    FrameAfter(33);
    EXPECT_EQ(FrameCounter, 0);
    FrameAfter(33);
    EXPECT_EQ(FrameCounter, 1);
}

TEST_F(FrameTest, InputEdgesLastOneFrameButTheRightButtonStaysWhileHeld) {
    MouseButton = 1;
    MouseClickCount = 2;
    KeyDownTable[KeyMouseLeft] = KeyDownTable[KeyMouseMiddle] = KeyDownTable[KeyMouseRight] = true;
    KeyDownTable[65] = true;
    FrameAfter(33);
    EXPECT_EQ(MouseButton, 0);
    EXPECT_EQ(MouseClickCount, 0);
    EXPECT_FALSE(KeyDownTable[KeyMouseLeft]);
    EXPECT_FALSE(KeyDownTable[KeyMouseMiddle]);
    EXPECT_TRUE(KeyDownTable[KeyMouseRight]);
    EXPECT_TRUE(KeyDownTable[65]);

    MouseButton = 2;
    FrameAfter(33);
    EXPECT_EQ(MouseButton, 2);
}

// What the ticks see of a mouse button through the mouse callback and the frame driver, one
// letter a frame. Before the frame: 'D' press, 'U' let go, 'C' press and let go again
// (a click quicker than a frame), 'R' the right button pressed as well, '.' nothing; 'T'
// is a press whose click the tick takes (releases the key, as a panel or a talk does).
// Expected, a letter a frame: the button's key held in the tick, and a click (MouseButton 1).
struct HeldButtonCase {
    const char* What;
    int32_t Key;  // the left or the middle button
    const char* Frames;
    const char* KeySeen;
    const char* ClickSeen;
};
void PrintTo(const HeldButtonCase& c, std::ostream* os) { *os << c.What; }

bool TickSawKey = false, TickSawClick = false, TickTakesClick = false, TickWatched = false;
int32_t WatchedKey = KeyMouseLeft;

class HeldButtonTest : public FrameTest, public ::testing::WithParamInterface<HeldButtonCase> {};

TEST_P(HeldButtonTest, AHeldButtonStaysAKeyWhileAClickLastsOneFrame) {
    const HeldButtonCase& c = GetParam();
    WatchedKey = c.Key;
    // A schedule due every frame watches the tick.
    ScheduleList.push_back({});
    ActiveSchedules.push_back({1, 0, -1, 0, /*countdown=*/0.0f, /*interval=*/0.001f, 0, 0});
    SetScheduleScriptRunner([](int32_t) {
        // The schedule catches up several runs a frame: the first sees the frame's input.
        if (TickWatched) return;
        TickWatched = true;
        TickSawKey = KeyDownTable[WatchedKey];
        TickSawClick = MouseButton == 1;
        if (TickTakesClick && MouseButton == 1) {
            MouseButton = 0;
            KeyDownTable[KeyMouseLeft] = false;
        }
    });
    bool down = false, right = false;
    const auto mouse = [&] {
        const bool left = c.Key == KeyMouseLeft && down, middle = c.Key == KeyMouseMiddle && down;
        SendMouse({.Left = left, .Right = right, .Middle = middle});
    };
    std::string keySeen, clickSeen;
    for (const char* f = c.Frames; *f; ++f) {
        TickTakesClick = *f == 'T';
        if (*f == 'D' || *f == 'T' || *f == 'C') down = true, mouse();
        if (*f == 'U' || *f == 'C') down = false, mouse();
        if (*f == 'R') right = true, mouse();
        TickSawKey = TickSawClick = TickWatched = false;
        FrameAfter(33);
        EndInputFrame();  // as the device's frame callback ends each frame
        keySeen += TickSawKey ? '1' : '0';
        clickSeen += TickSawClick ? '1' : '0';
    }
    EXPECT_EQ(keySeen, c.KeySeen);
    EXPECT_EQ(clickSeen, c.ClickSeen);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, HeldButtonTest,
    ::testing::Values(
        HeldButtonCase{"a click over two frames", KeyMouseLeft, "DU..", "1000", "1000"},
        HeldButtonCase{"a click inside one frame", KeyMouseLeft, "C..", "100", "100"},
        HeldButtonCase{"held four frames", KeyMouseLeft, "D...U.", "111100", "100000"},
        HeldButtonCase{"held, let go and held again", KeyMouseLeft, "D.UD.U", "110110", "100100"},
        HeldButtonCase{"held with the right button pressed too", KeyMouseLeft, "D.R.", "1111", "1000"},
        HeldButtonCase{"held, its click taken by the tick", KeyMouseLeft, "T..U.D", "100001", "100001"},
        HeldButtonCase{"the middle button: one frame however long held", KeyMouseMiddle, "D..U", "1000",
                       "0000"}),
    [](const ::testing::TestParamInfo<HeldButtonCase>& info) { return "Case" + std::to_string(info.index); });

// An exception inside the tick ends the tick only: the rest of the frame runs.
TEST_F(FrameTest, AnExceptionInTheTickEndsOnlyTheTick) {
    ActiveSchedules.push_back({1, 0, -1, 0, 0.0f, 1.0f, 0, 0});
    ScheduleList.push_back({});
    SetScheduleScriptRunner([](int32_t) { throw std::runtime_error("script failed"); });
    MessageFade = 1;
    MouseButton = 1;
    FrameAfter(33);
    EXPECT_EQ(MessageFade, 1.0f);  // the steps after the schedules were lost
    EXPECT_EQ(FrameCounter, 1);    // the frame went on
    EXPECT_EQ(MouseButton, 0);
    FrameAfter(33);  // and the next frame runs normally
    EXPECT_EQ(FrameCounter, 2);
}

// A fault in the tick or in the drawing is told on standard error with where it struck and
// what it said, once for each such kind however many frames it repeats; the drawing's fault
// gives the device back: the back buffer and its depth surface bound, the fixed states set,
// as a pass cut short in its own target would not.
TEST_F(FrameTest, AFaultInTheTickOrTheDrawingIsToldOncePerKindAndTheDeviceGivenBack) {
    InstalledDevice device;
    device = MakeRecordingDevice(64, 64);
    static TextureId passTarget = 0;
    passTarget = device->CreateRenderTarget(32, 32);
    static const char* drawingFault = nullptr;
    static const char* tickFault = nullptr;
    SetFramePassObserver([](int32_t pass) {
        if (pass != 12 && pass != 14) return;
        // A pass that bound its own target and switched tests on when it failed.
        D3DDevice->SetRenderTarget(passTarget);
        D3DDevice->SetDepthStencilSurface(0);
        D3DDevice->SetRenderState(RenderStateId::ScissorTestEnable, 1);
        D3DDevice->SetRenderState(RenderStateId::StencilEnable, 1);
        D3DDevice->SetRenderState(RenderStateId::ZEnable, 0);
        if (drawingFault) throw std::runtime_error(drawingFault);
    });
    ActiveSchedules.push_back({1, 0, -1, 0, 0.0f, 0.001f, 0, 0});  // due every frame
    ScheduleList.push_back({});
    SetScheduleScriptRunner([](int32_t) {
        if (tickFault) throw std::runtime_error(tickFault);
    });
    const struct {
        const char* What;
        const char* Tick;
        const char* Drawing;
        std::vector<std::string> Told;  // the lines' tails, in order
    } frames[] = {
        {"no fault", nullptr, nullptr, {}},
        {"the drawing fails",
         nullptr,
         "the reflection's target is gone",
         {"the drawing: the reflection's target is gone"}},
        {"the same again: told already", nullptr, "the reflection's target is gone", {}},
        {"the tick fails as well",
         "no such way",
         "the reflection's target is gone",
         {"the game tick: no such way"}},
        {"another drawing fault", nullptr, "a model of no parts", {"the drawing: a model of no parts"}},
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(f.What);
        tickFault = f.Tick;
        drawingFault = f.Drawing;
        const int32_t counter = FrameCounter;
        testing::internal::CaptureStderr();
        FrameAfter(33);
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(FrameCounter, counter + 1) << "the frame went on";
        std::vector<std::string> lines;
        for (size_t at = 0, end; (end = told.find('\n', at)) != std::string::npos; at = end + 1)
            lines.push_back(told.substr(at, end - at));
        ASSERT_EQ(lines.size(), f.Told.size()) << told;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].rfind("Quillmoor: a fault in " + f.Told[i], 0), 0u) << lines[i];
        }
        if (f.Drawing) {
            EXPECT_EQ(device->GetRenderTarget(), device->GetBackBuffer());
            EXPECT_EQ(device->GetDepthStencilSurface(), device->GetBackBufferDepthSurface());
            EXPECT_EQ(device->GetRenderState(RenderStateId::ScissorTestEnable), 0u);
            EXPECT_EQ(device->GetRenderState(RenderStateId::StencilEnable), 0u);
            EXPECT_EQ(device->GetRenderState(RenderStateId::ZEnable), DepthBufferMode::UseW);
        }
    }
    SetFramePassObserver(nullptr);
}

// ---------------------------------------------------------------------------------
// Game end and the quit path
// ---------------------------------------------------------------------------------

// The frame's phase times put the tick's time on the update, not on the drawing; a frame that
// does not run keeps the last ones, and the reset clears them.
TEST_F(FrameTest, PhaseTimesPutTheTickOnTheUpdate) {
    ScheduleList.push_back({"SLOW", 0, {}, {}, {}});
    ActiveSchedules.push_back({1, 0, -1, 0, /*countdown=*/0.0f, /*interval=*/1.0f, 0, 0});
    SetScheduleScriptRunner([](int32_t) { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
    EXPECT_EQ(LastFramePhaseTimes().UpdateSeconds, 0.0);
    FrameAfter(33);
    const FramePhaseTimesType ran = LastFramePhaseTimes();
    EXPECT_GE(ran.UpdateSeconds, 0.020);
    EXPECT_GE(ran.DrawSeconds, 0.0);
    EXPECT_LT(ran.DrawSeconds, ran.UpdateSeconds + 1.0);  // a time, not a clock reading

    FrameAfter(0);  // skipped
    EXPECT_EQ(LastFramePhaseTimes().UpdateSeconds, ran.UpdateSeconds);
    EXPECT_EQ(LastFramePhaseTimes().DrawSeconds, ran.DrawSeconds);
    ResetFrame();
    EXPECT_EQ(LastFramePhaseTimes().UpdateSeconds, 0.0);
    EXPECT_EQ(LastFramePhaseTimes().DrawSeconds, 0.0);
}

TEST_F(FrameTest, GameEndWaitsForAKeyThenTheNextFrameShutsDown) {
    GameEnded = true;
    MessageFade = 1;
    FrameAfter(33);
    EXPECT_FALSE(QuitRequested);
    EXPECT_EQ(MessageFade, 1.0f);  // the world is frozen after the game-end test
    EXPECT_GT(WavePhase, 0.0f);    // while the clocks still run

    LastKey = KeyMouseLeft;
    FrameAfter(33);
    EXPECT_TRUE(QuitRequested);
    EXPECT_TRUE(DeviceReady);
    const int32_t frames = FrameCounter;

    FrameAfter(33);
    EXPECT_FALSE(DeviceReady);
    EXPECT_EQ(PlatformExitCode(), 0);
    EXPECT_EQ(FrameCounter, frames);  // nothing drawn on the way out

    FrameAfter(33);  // later frames return at once
    EXPECT_EQ(FrameCounter, frames);
}

// ---------------------------------------------------------------------------------
// Clocks
// ---------------------------------------------------------------------------------

TEST_F(FrameTest, ClocksAdvanceByTheFrameStepAndWrap) {
    WaterFrameClock = 31.9f;
    FxFrameClock = 24.95f;
    FxFrame2Clock = FxFrame2Bound - 0.1f;
    SlowCycle = 0.999f;
    CameraShake = 0.01f;
    Ticks(1);
    const float dt = 1.0f / 30.0f;
    EXPECT_NEAR(WavePhase, 0.25f * dt, 1e-6f);
    EXPECT_NEAR(ObjectAnimClockA, 10 * dt, 1e-5f);
    EXPECT_EQ(WaterFrameClock, 0.0f);
    EXPECT_EQ(WaterFrame, 0);
    EXPECT_EQ(FxFrameClock, 0.0f);
    EXPECT_EQ(FxFrame2Clock, 0.0f);
    EXPECT_NEAR(SlowCycle, 0.999f + 0.2f * dt - 1.0f, 1e-5f);
    EXPECT_EQ(CameraShake, 0.0f);
}

TEST_F(FrameTest, TwoDMenuFadeEndsAndFlipsTheSet) {
    Menu2DFading = true;
    Menu2DFadeDuration = 0.11f;
    Ticks(3);  // 0.1 s: not yet past the duration
    EXPECT_TRUE(Menu2DFading);
    Ticks(1);
    EXPECT_FALSE(Menu2DFading);
    EXPECT_EQ(Menu2DFadeTime, 0.0f);
    EXPECT_EQ(Menu2DSet, 1);
}

// ---------------------------------------------------------------------------------
// Schedules
// ---------------------------------------------------------------------------------

int ScheduleRuns = 0;
void CountRun(int32_t) { ++ScheduleRuns; }

struct ScheduleCase {
    const char* what;
    float countdown, interval;
    int32_t repeatCount;
    uint8_t counted;
    int frames;  // ticks of 1/30 s
    int runs;
    float countdownAfter;
    bool activeAfter;
};

void PrintTo(const ScheduleCase& c, std::ostream* os) { *os << c.what; }

class ScheduleTest : public FrameTest, public ::testing::WithParamInterface<ScheduleCase> {};

TEST_P(ScheduleTest, RunsAndCountdown) {
    const ScheduleCase& c = GetParam();
    ScheduleList.push_back({"TEST", 0, {}, {}, {}});
    ActiveSchedules.push_back({1, 0, -1, 0, c.countdown, c.interval, c.repeatCount, c.counted});
    ScheduleRuns = 0;
    SetScheduleScriptRunner(CountRun);
    MessageFade = 1;
    Ticks(c.frames);
    EXPECT_EQ(ScheduleRuns, c.runs) << c.what;
    EXPECT_NEAR(ActiveSchedules[0].Countdown, c.countdownAfter, 1e-4f) << c.what;
    EXPECT_EQ(ActiveSchedules[0].Active != 0, c.activeAfter) << c.what;
    EXPECT_LT(MessageFade, 1.0f) << c.what;  // the rest of the tick still ran
}

constexpr float Dt = 1.0f / 30.0f;

INSTANTIATE_TEST_SUITE_P(
    Timers, ScheduleTest,
    ::testing::Values(
        ScheduleCase{"not due yet", 0.5f, 1.0f, 0, 0, 1, 0, 0.5f - Dt, true},
        ScheduleCase{"just due: one run, countdown snapped to the interval", 0.01f, 1.0f, 0, 0, 1, 1, 1.0f,
                     true},
        ScheduleCase{"3.23 s behind: four runs", -3.2f, 1.0f, 0, 0, 1, 4, -3.2f - Dt + 4, true},
        ScheduleCase{"10 s behind: capped at four, then reset", -10.0f, 1.0f, 0, 0, 1, 4, 1.0f, true},
        ScheduleCase{"2.5 intervals behind: three runs", -1.2f, 0.5f, 0, 0, 1, 3, -1.2f - Dt + 1.5f, true},
        ScheduleCase{"counted, RepeatCount 1: runs once", 0.0f, 1.0f, 1, 1, 30, 1, 1.0f, false},
        ScheduleCase{"counted, RepeatCount 3, far behind: three runs", -10.0f, 1.0f, 3, 1, 1, 3, 1.0f, false},
        ScheduleCase{"uncounted, a quarter second for a second", 0.0f, 0.25f, 0, 0, 30, 4, 0.05f, true},
        ScheduleCase{"Interval 0: once a frame, no freeze", 0.0f, 0.0f, 0, 0, 5, 5, 0.0f, true},
        ScheduleCase{"negative Interval: once a frame", 0.0f, -2.0f, 0, 0, 5, 5, -2.0f, true},
        ScheduleCase{"a countdown that is not a number is due", std::nanf(""), 1.0f, 0, 0, 1, 1, 1.0f, true},
        ScheduleCase{"an interval that is not a number: once a frame", 0.0f, std::nanf(""), 0, 0, 3, 3, 0.0f,
                     true}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(FrameTest, ScheduleWaitsWhileAScriptMenuShowsUnlessItKeepsRunning) {
    ScheduleList.push_back({"STOPS", 0, {}, {}, {}});
    ScheduleList.push_back({"KEEPS", 1, {}, {}, {}});
    ActiveSchedules.push_back({1, 0, -1, 0, 0.0f, 1.0f, 0, 0});
    ActiveSchedules.push_back({1, 0, -1, 1, 0.0f, 1.0f, 0, 0});
    ScriptMenuShown = true;
    ScheduleRuns = 0;
    SetScheduleScriptRunner(CountRun);
    Ticks(1);
    EXPECT_EQ(ScheduleRuns, 1);
    EXPECT_EQ(ActiveSchedules[0].Countdown, 0.0f);
    EXPECT_EQ(ActiveSchedules[1].Countdown, 1.0f);
}

// A schedule's script that loads a game replaces ActiveSchedules: the old loop must not
// go on with rows that no longer exist, nor count down the new game's schedules.
TEST_F(FrameTest, ScheduleThatLoadsAGameEndsTheLoopAtOnce) {
    ScheduleList.push_back({"LOAD", 0, {}, {}, {}});
    for (int i = 0; i < 3; ++i) ActiveSchedules.push_back({1, 0, -1, 0, -10.0f, 1.0f, 0, 0});
    ScheduleRuns = 0;
    SetScheduleScriptRunner([](int32_t) {
        ++ScheduleRuns;
        ActiveSchedules.assign(1, ScheduleRunItemType{1, 0, -1, 0, 5.0f, 2.0f, 0, 0});
        GameJustLoaded = true;
    });
    Ticks(1);
    EXPECT_EQ(ScheduleRuns, 1);
    ASSERT_EQ(ActiveSchedules.size(), 1u);
    EXPECT_EQ(ActiveSchedules[0].Countdown, 5.0f);
}

TEST_F(FrameTest, ScheduleThatEmptiesTheTableOrStopsItselfEndsItsRuns) {
    ScheduleList.push_back({"S", 0, {}, {}, {}});
    for (int i = 0; i < 3; ++i) ActiveSchedules.push_back({1, 0, -1, 0, -10.0f, 1.0f, 0, 0});
    ScheduleRuns = 0;
    SetScheduleScriptRunner([](int32_t) {
        ++ScheduleRuns;
        ActiveSchedules.clear();
    });
    Ticks(1);
    EXPECT_EQ(ScheduleRuns, 1);
    EXPECT_TRUE(ActiveSchedules.empty());

    ActiveSchedules.push_back({1, 0, -1, 0, -10.0f, 1.0f, 0, 0});
    ScheduleRuns = 0;
    SetScheduleScriptRunner([](int32_t row) {
        ++ScheduleRuns;
        ActiveSchedules[row].Active = 0;
    });
    Ticks(1);
    EXPECT_EQ(ScheduleRuns, 1);
}

// The engine's own runner: a schedule whose script reloads the scripts replaces ScheduleList
// and ActiveSchedules under its own run; the run ends and the tick touches nothing freed.
TEST_F(FrameTest, AScheduleScriptThatReplacesTheScriptTablesEndsSafely) {
    ScriptProbe probe;
    GlobalVars = MakeScriptVars({{"RUNS"}});
    AddScheduleNamed("RELOAD", "INC_G, RUNS\n#276#PROBE, RESET_SCRIPTS\nINC_G, RUNS");
    for (int i = 0; i < 3; ++i) ActiveSchedules.push_back({1, 0, -1, 0, -10.0f, 1.0f, 0, 0});
    Ticks(1);
    EXPECT_EQ(probe.Hits().size(), 1u);
    EXPECT_TRUE(ActiveSchedules.empty());
    EXPECT_TRUE(ScheduleList.empty());
}

// ---------------------------------------------------------------------------------
// The player's needs
// ---------------------------------------------------------------------------------

struct NeedsCase {
    const char* what;
    uint8_t action;
    float fitness, fatigue, hunger, health;
    bool fatigueOn, hungerOn;
    float rise;
    float fatigueAfter, hungerAfter, healthAfter;  // after one second
};

void PrintTo(const NeedsCase& c, std::ostream* os) { *os << c.what; }

class NeedsTest : public FrameTest, public ::testing::WithParamInterface<NeedsCase> {};

TEST_P(NeedsTest, OneSecond) {
    const NeedsCase& c = GetParam();
    CharacterList.resize(1);
    CharacterItemType& p = CharacterList[0];
    p.Fitness = c.fitness;
    p.Fatigue = c.fatigue;
    p.Hunger = c.hunger;
    p.Health = c.health;
    p.Rise = c.rise;
    p.ScriptedAction = 1;  // a script drives the character: the player controller leaves its action alone
    PlayerCharacter = 0;
    PlayerPose.Action = c.action;
    FatigueEnabled = c.fatigueOn;
    HungerEnabled = c.hungerOn;
    Ticks(30);
    EXPECT_NEAR(p.Fatigue, c.fatigueAfter, 2e-3f) << c.what;
    EXPECT_NEAR(p.Hunger, c.hungerAfter, 2e-3f) << c.what;
    EXPECT_NEAR(p.Health, c.healthAfter, 2e-3f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Needs, NeedsTest,
    ::testing::Values(
        NeedsCase{"standing rests", 0, 0, 50, 100, 100, true, false, 0, 51, 100, 100},
        NeedsCase{"walking rested", 4, 0, 50, 100, 100, true, false, 0, 50.5f, 100, 100},
        NeedsCase{"walking tired, unfit", 150, 0, 20, 100, 100, true, false, 0, 18.85f, 100, 100},
        NeedsCase{"running, unfit", 8, 0, 50, 100, 100, true, false, 0, 47.7f, 100, 100},
        NeedsCase{"running, fit", 190, 100, 50, 100, 100, true, false, 0, 49.5f, 100, 100},
        NeedsCase{"jumping while rising", 19, 100, 50, 100, 100, true, false, 1, 47.5f, 100, 100},
        NeedsCase{"jumping without rising", 20, 100, 50, 100, 100, true, false, 0, 50, 100, 100},
        NeedsCase{"landing", 30, 0, 50, 100, 100, true, false, 0, 38.5f, 100, 100},
        NeedsCase{"fatigue kept at its maximum", 0, 0, 99.5f, 100, 100, true, false, 0, 100, 100, 100},
        NeedsCase{"fatigue off", 8, 0, 50, 100, 100, false, false, 0, 50, 100, 100},
        NeedsCase{"hunger when rested", 0, 0, 100, 50, 100, false, true, 0, 100, 49.9f, 100},
        NeedsCase{"hunger when exhausted", 0, 0, 0, 50, 100, false, true, 0, 0, 49.6f, 100},
        NeedsCase{"starving costs health", 0, 0, 100, 10, 100, false, false, 0, 100, 10, 99.9f},
        NeedsCase{"the dead have no needs", 0, 0, 50, 10, 0, true, true, 0, 50, 10, 0}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(FrameTest, TirednessStopsRunningInTheSameFrame) {
    CharacterList.resize(1);
    CharacterList[0].Fatigue = 29;
    PlayerMove.Running = true;
    Ticks(1);
    EXPECT_FALSE(PlayerMove.Running);  // also with fatigue switched off
}

TEST_F(FrameTest, StarvingToDeathKillsThePlayerOnce) {
    CharacterList.resize(1);
    CharacterItemType& p = CharacterList[0];
    p.Fatigue = 100;
    p.Hunger = 0;
    p.Health = 0.05f;
    p.DeathTimer = 7;
    Ticks(30);
    EXPECT_EQ(p.Health, 0.0f);
    EXPECT_EQ(PlayerPose.Action, 229);
    EXPECT_EQ(p.DeathTimer, 0.0f);
}

TEST_F(FrameTest, NeedsWithoutMaximaStayFinite) {
    CharacterList.resize(1);
    CharacterItemType& p = CharacterList[0];
    p.FatigueMax = 0;
    p.Fatigue = 0;
    HungerEnabled = true;
    Ticks(30);
    EXPECT_TRUE(std::isfinite(p.Hunger));
    EXPECT_TRUE(std::isfinite(p.Health));
}

// Hunger falls by (1 + 3 (1 - fatigue / maximum)) x 0.1 a second. Only a maximum of 0 has no
// ratio (the character counts as rested); a negative one, from a catalogue or a saved game,
// divides as any other.
TEST_F(FrameTest, HungerFollowsTheFatigueRatioOfAnyMaximumButZero) {
    const struct {
        const char* what;
        float fatigueMax, fatigue, hungerAfter;  // after one second
    } cases[] = {
        {"rested", 100, 100, 49.9f},
        {"half tired", 100, 50, 49.75f},
        {"no maximum: as rested", 0, 5, 49.9f},
        {"a negative maximum", -10, 5, 49.45f},
    };
    for (const auto& c : cases) {
        CharacterList.assign(1, CharacterItemType{});
        CharacterItemType& p = CharacterList[0];
        p.FatigueMax = c.fatigueMax;
        p.Fatigue = c.fatigue;
        p.Hunger = 50;
        PlayerCharacter = 0;
        FatigueEnabled = false;
        HungerEnabled = true;
        Ticks(30);
        EXPECT_NEAR(p.Hunger, c.hungerAfter, 2e-3f) << c.what;
    }
}

TEST_F(FrameTest, NeedsRunOnlyWhileTheGameRuns) {
    CharacterList.resize(1);
    CharacterList[0].Fatigue = 50;
    FatigueEnabled = true;
    ProgramMode = 0;
    Ticks(30);
    EXPECT_EQ(CharacterList[0].Fatigue, 50.0f);
}

// ---------------------------------------------------------------------------------
// Fire damage
// ---------------------------------------------------------------------------------

struct FireCase {
    const char* what;
    uint8_t kind;
    float size;
    Vector3Type offset;  // effect position from the player
    float lift;
    bool attachedToHidden;
    float damagePerSecond;
};

void PrintTo(const FireCase& c, std::ostream* os) { *os << c.what; }

class FireTest : public FrameTest, public ::testing::WithParamInterface<FireCase> {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        for (int r = -6; r <= 6; ++r)
            for (int c = -6; c <= 6; ++c) ViewRings[0].push_back({c, r});
        CharacterList.resize(1);
        CharacterList[0].Hunger = 100;                    // no health lost to hunger
        PlayerPose.Position = Vector3Type{4.0f, 0.0f, -4.0f};  // the middle of cell (512, 512)
    }
};

TEST_P(FireTest, DamagePerSecond) {
    const FireCase& c = GetParam();
    MapFXItemType fx;
    fx.InUse = 1;
    fx.Kind = c.kind;
    fx.Size = c.size;
    fx.Lift = c.lift;
    fx.Position = VectorAdd(PlayerPose.Position, c.offset);
    if (c.attachedToHidden) {
        GroundObjectList.resize(1);
        MapObjectList.resize(1);
        MapObjectList[0].ObjectType = 0;
        MapObjectList[0].Visible = false;
        fx.AttachKind = 3;
        fx.AttachIndex = 0;
    }
    MapFXList.push_back(fx);
    const int32_t column = 512 + static_cast<int32_t>(std::floor(c.offset.x / 8.0f));
    const int32_t row = 512 - static_cast<int32_t>(std::floor(c.offset.z / 8.0f));
    MapFXCells[CellIndex(column, row)].Add(-1);  // a hole left by a dead effect
    MapFXCells[CellIndex(column, row)].Add(0);
    Ticks(30);
    EXPECT_NEAR(CharacterList[0].Health, 100.0f - c.damagePerSecond, 2e-3f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Fires, FireTest,
    ::testing::Values(FireCase{"FIRE02 size 2 within 1 unit", 2, 2, {0.99f, 0, 0}, 0, false, 4.8f},
                      FireCase{"FIRE02 size 2 at exactly 1 unit", 2, 2, {1.0f, 0, 0}, 0, false, 0},
                      FireCase{"FIRE02 lifted out of reach", 2, 2, {0, 0, 0}, 1.5f, false, 0},
                      FireCase{"FIRE01 does no harm", 1, 2, {0, 0, 0}, 0, false, 0},
                      FireCase{"SMOKE03 size 2 within 1.6", 5, 2, {0, 0, 1.5f}, 0, false, 4.8f},
                      FireCase{"FIRE02 size 4", 2, 4, {1.5f, 0, 0}, 0, false, 8.0f},
                      FireCase{"attached to a hidden object", 2, 2, {0, 0, 0}, 0, true, 0},
                      FireCase{"five cells away is outside the window", 5, 200, {40, 0, 0}, 0, false, 0}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(FrameTest, BurningToDeathKillsOnceAndStopsTheDamage) {
    for (int r = -6; r <= 6; ++r)
        for (int c = -6; c <= 6; ++c) ViewRings[0].push_back({c, r});
    CharacterList.resize(1);
    CharacterList[0].Health = 0.1f;
    CharacterList[0].Hunger = 100;
    PlayerPose.Position = Vector3Type{4.0f, 0.0f, -4.0f};
    MapFXItemType fx;
    fx.InUse = 1;
    fx.Kind = 2;
    fx.Size = 2;
    fx.Position = PlayerPose.Position;
    MapFXList.assign(2, fx);
    MapFXCells[CellIndex(512, 512)].Add(0);
    MapFXCells[CellIndex(512, 512)].Add(1);
    Ticks(1);
    EXPECT_EQ(CharacterList[0].Health, 0.0f);
    EXPECT_EQ(PlayerPose.Action, 229);
}

// A death by hunger or by fire is the player character's death as a shot's is: its
// EVENT_DEAD is raised once, for the player's character as the owner.
TEST_F(FrameTest, ADeathByHungerOrFireRaisesTheDeadEventOnce) {
    const struct {
        const char* What;
        bool Fire;
    } cases[] = {{"starved", false}, {"burnt", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ResetToStartState();  // each death from the fixture's start
        SetUp();
        for (int r = -6; r <= 6; ++r)
            for (int k = -6; k <= 6; ++k) ViewRings[0].push_back({k, r});
        CharacterList.resize(2);
        PlayerCharacter = 1;
        CharacterItemType& p = CharacterList[1];
        p.Fatigue = 100;
        p.Health = 0.05f;
        p.Hunger = c.Fire ? 100 : 0;
        PlayerPose.Position = Vector3Type{4.0f, 0.0f, -4.0f};  // the middle of cell (512, 512)
        if (c.Fire) {
            MapFXItemType fx;
            fx.InUse = 1;
            fx.Kind = 2;
            fx.Size = 2;
            fx.Position = PlayerPose.Position;
            MapFXList.assign(2, fx);  // two fires: the dead burn no further
            MapFXCells[CellIndex(512, 512)].Add(0);
            MapFXCells[CellIndex(512, 512)].Add(1);
        }
        const EventRecorder events;
        Ticks(30);
        EXPECT_EQ(p.Health, 0.0f);
        ASSERT_EQ(events.Count(OwnerCharacter, CharacterEventDead), 1);
        for (const RaisedEventType& e : events.Raised())
            if (e.Event == CharacterEventDead) {
                EXPECT_EQ(e.TypeRow, 1);
                EXPECT_EQ(e.OwnerIndex, -1);  // the player's character
            }
    }
}

// ---------------------------------------------------------------------------------
// Messages and sky
// ---------------------------------------------------------------------------------

TEST_F(FrameTest, MessagesScrollEveryTwoSeconds) {
    const char* texts[] = {"A", "B", "C", "D", "E", "F", "G", "H"};
    for (int i = 0; i < MessageLineCount; ++i) MessageList[i] = {texts[i], static_cast<uint8_t>(i + 1)};
    MessageFade = 1;
    Ticks(58);
    EXPECT_EQ(MessageList[0].Text, "A");
    Ticks(4);
    EXPECT_EQ(MessageList[0].Text, "B");
    EXPECT_EQ(MessageList[6].Text, "H");
    EXPECT_EQ(MessageList[6].Colour, 8);
    EXPECT_EQ(MessageList[7].Text, "");
    EXPECT_EQ(MessageList[7].Colour, 0);
    Ticks(60);
    EXPECT_EQ(MessageList[0].Text, "C");
}

TEST_F(FrameTest, SkyTimerStandsStillWithSkyChangeOff) {
    SystemSettings.SKYCHANGE = false;
    SkyChangeTimer = 10;
    SkyBlendRate = 0.5f;
    SkyFrom = 1;
    SkyTo = 2;
    Ticks(300);
    EXPECT_EQ(SkyChangeTimer, 10.0f);
    EXPECT_EQ(SkyBlend, 0.0f);
    EXPECT_EQ(SkyFrom, 1);

    // A timer already run out still blends, but the sky it came from stays.
    SkyChangeTimer = 0;
    SkyDayTextures.assign(4, 0);
    Ticks(61);  // 0.5 per second: the blend reaches 1 after two seconds
    EXPECT_EQ(SkyFrom, 1);
    EXPECT_GE(SkyChangeTimer, 240.0f);
    EXPECT_LT(SkyChangeTimer, 960.0f);
    const float timer = SkyChangeTimer;
    Ticks(30);
    EXPECT_EQ(SkyChangeTimer, timer);  // stands still again
}

TEST_F(FrameTest, SkyChangesWhenTheTimerRunsOut) {
    SystemSettings.SKYCHANGE = true;
    SystemSettings.SKYSTORM = 2;
    SkyDayTextures.assign(4, 0);
    SkyFrom = 0;
    SkyTo = 3;
    SkyToWeather = 2;
    SkyChangeTimer = 0.5f;
    SkyBlendRate = 0.5f;
    Ticks(15);
    EXPECT_NEAR(SkyChangeTimer, 0.0f, 1e-4f);
    EXPECT_EQ(SkyBlend, 0.0f);
    Ticks(31);  // one second of blending: halfway, clear to storm
    EXPECT_NEAR(SkyBlend, 0.5f, 0.02f);
    EXPECT_NEAR(SkyLightFactor[0], 1.0f - 0.5f * SkyBlend, 1e-5f);
    Ticks(31);  // the blend reached 1: the storm sky is now the sky
    EXPECT_EQ(SkyFrom, 3);
    EXPECT_EQ(SkyFromWeather, 2);
    EXPECT_EQ(SkyBlend, 0.0f);
    EXPECT_GE(SkyChangeTimer, 239.0f);
    EXPECT_GE(SkyBlendRate, 0.01f);
    EXPECT_LT(SkyBlendRate, 0.03f);
    EXPECT_GE(SkyTo, 0);
    EXPECT_LT(SkyTo, 4);
    EXPECT_EQ(SkyToWeather == 0, SkyTo < 2);
}

struct SkyLightCase {
    int32_t from, to;
    float blend;
    float factor;
};

class SkyLightTest : public FrameTest, public ::testing::WithParamInterface<SkyLightCase> {};

TEST_P(SkyLightTest, LightFactorFollowsTheSkyPair) {
    const SkyLightCase& c = GetParam();
    SystemSettings.SKYSTORM = 2;
    SystemSettings.SKYCHANGE = false;
    SkyChangeTimer = 100;
    SkyFrom = c.from;
    SkyTo = c.to;
    SkyBlend = c.blend;
    Ticks(1);
    for (float channel : SkyLightFactor) EXPECT_FLOAT_EQ(channel, c.factor);
}

INSTANTIATE_TEST_SUITE_P(Sky, SkyLightTest,
                         ::testing::Values(SkyLightCase{0, 2, 0.5f, 0.75f},  // clear to storm
                                           SkyLightCase{0, 3, 1.0f, 0.5f},
                                           SkyLightCase{3, 1, 0.5f, 0.75f},  // storm to clear
                                           SkyLightCase{2, 0, 0.0f, 0.5f},
                                           SkyLightCase{2, 3, 0.7f, 0.5f},    // storm to storm
                                           SkyLightCase{0, 1, 0.7f, 1.0f}));  // clear to clear

TEST_F(FrameTest, SkyLayersDriftWithTheWind) {
    GroundSkyList.resize(1);
    GroundSkyList[0].LayerCoords.assign(3, TexCoordType{0.5f, 0.5f});
    SkyObject.ObjectType = 0;
    SkyWindDirection[0] = 1;
    SkyWindDirection[1] = -2;
    Ticks(30);
    EXPECT_NEAR(GroundSkyList[0].LayerCoords[2].u, 0.504f, 1e-5f);
    EXPECT_NEAR(GroundSkyList[0].LayerCoords[2].v, 0.492f, 1e-5f);
    SkySwitches.LayerDrift = false;
    Ticks(30);
    EXPECT_NEAR(GroundSkyList[0].LayerCoords[2].u, 0.504f, 1e-5f);
}

// ---------------------------------------------------------------------------------
// Guide
// ---------------------------------------------------------------------------------

TEST_F(FrameTest, GuideRisesAndLandsWithinItsHeights) {
    SystemSettings.HELPENABLED = false;  // the tick's guide step alone: the player controller calls no guide
    CharacterList.resize(2);
    MapCharacterList.resize(1);
    MapCharacterList[0].Character = 1;
    HelpInstance = 0;
    HelpCharacter = 1;
    HelpBaseHeight = 5;
    HelpHeight = 11.9f;
    CharacterList[1].LandingValue = 3;
    Ticks(1);
    EXPECT_EQ(HelpHeight, 12.0f);
    EXPECT_EQ(CharacterList[1].LandingValue, 0.0f);
    EXPECT_EQ(MapCharacterList[0].Pose.Position.y, 17.0f);

    HelpCalled = true;
    HelpSuppressed = true;
    Ticks(91);  // 4 per second: down from 12 in three seconds
    EXPECT_EQ(HelpHeight, 0.0f);
    EXPECT_EQ(CharacterList[1].Landed, 1);
    EXPECT_EQ(MapCharacterList[0].Pose.Position.y, 5.0f);
    EXPECT_LT(TalkState.Partner, 0);  // suppressed: no conversation
}

// The guide flies at 3 units a second, level with a target at its own height, and
// turns towards a target at its side.
TEST_F(FrameTest, GuideFliesTowardsItsTarget) {
    SystemSettings.HELPENABLED = false;  // the tick's guide step alone: the player controller calls no guide
    CharacterList.resize(1);
    MapCharacterList.resize(1);
    MapCharacterList[0].Character = 0;
    HelpInstance = 0;
    HelpCharacter = 0;
    HelpGuiding = true;
    PoseStateType& pose = MapCharacterList[0].Pose;
    pose.Position = Vector3Type{0, 50, 0};
    pose.Forward = Vector3Type{0, 0, 1};
    HelpTarget = Vector3Type{0, 50, 100};
    Ticks(30);
    EXPECT_NEAR(pose.Position.z, 3.0f, 1e-3f);
    EXPECT_NEAR(pose.Position.y, 50.0f, 1e-3f);
    EXPECT_NEAR(pose.Position.x, 0.0f, 1e-3f);
    EXPECT_EQ(pose.Action, 4);
    EXPECT_EQ(pose.PreviousPosition.z, pose.Position.z);

    HelpTarget = Vector3Type{100, 50, 3};
    Ticks(30);
    EXPECT_GT(pose.Forward.x, 0.99f);  // facing the target
    EXPECT_GT(pose.Position.x, 0.5f);
}

// A guide whose rig has no skeleton: every clip has length 0, so a stand variant has ended
// as soon as it is chosen, and the same frame puts the guide back to standing.
class GuideIdleTest : public FrameTest {};

TEST_F(GuideIdleTest, AStandVariantThatHasEndedReturnsToStandingInTheSameFrame) {
    SystemSettings.HELPENABLED = false;  // the tick's guide step alone: the player controller calls no guide
    Model.ModelInfo.resize(1);
    CharacterMeshLegsList.resize(1);
    CharacterMeshLegsList[0].ModelRows = {0};
    CharacterList.resize(1);
    CharacterList[0].LegsMesh = 0;
    MapCharacterList.resize(1);
    MapCharacterList[0].Character = 0;
    HelpInstance = 0;
    HelpCharacter = 0;
    HelpHeight = 12;
    for (int frame = 0; frame < 30; ++frame) {
        Ticks(1);
        EXPECT_EQ(MapCharacterList[0].Pose.Action, ActionStand) << "frame " << frame;
        EXPECT_EQ(MapCharacterList[0].Pose.AnimationTime, 0.0f) << "frame " << frame;
    }
}

TEST_F(FrameTest, GuideStepDoesNothingWithoutAGuide) {
    HelpInstance = 3;  // no such instance
    HelpCalled = true;
    HelpHeight = 6;
    Ticks(1);
    EXPECT_EQ(HelpHeight, 6.0f);
}

// ---------------------------------------------------------------------------------
// Fixed device states
// ---------------------------------------------------------------------------------

TEST(FixedDeviceStates, AreTheSetEveryFrameStartsFrom) {
    ASSERT_EQ(std::size(FixedDeviceStates), static_cast<size_t>(FixedDeviceStateCount));
    int samplers = 0, renders = 0, limits = 0;
    for (const DeviceStateType& s : FixedDeviceStates) {
        samplers += s.Kind == DeviceStateKind::Sampler;
        renders += s.Kind == DeviceStateKind::Render;
        limits += s.Kind == DeviceStateKind::Owner;  // the shading limit
    }
    EXPECT_EQ(samplers, 6);
    EXPECT_EQ(renders, 13);
    EXPECT_EQ(limits, 1);
    EXPECT_EQ(FixedDeviceStates[13].Kind, DeviceStateKind::Owner);  // between shade and cull mode
    EXPECT_EQ(FixedDeviceStates[13].Value, 1u);
}

}  // namespace

// ---------------------------------------------------------------------------------
// Fixed device states on the recording device
// ---------------------------------------------------------------------------------

namespace {

struct ExpectedState {
    DrawRecordKind kind;
    int32_t sampler;
    int32_t state;
    uint32_t value;
};

ExpectedState Sampler(int32_t sampler, SamplerStateId state) {
    return {DrawRecordKind::SamplerState, sampler, static_cast<int32_t>(state), TextureFilter::Linear};
}
ExpectedState Render(RenderStateId state, uint32_t value) {
    return {DrawRecordKind::RenderState, 0, static_cast<int32_t>(state), value};
}

// The fixed states in the order every frame sets them.
const ExpectedState FrameStates[] = {
    Sampler(0, SamplerStateId::MinFilter),
    Sampler(0, SamplerStateId::MagFilter),
    Sampler(0, SamplerStateId::MipFilter),
    Sampler(1, SamplerStateId::MinFilter),
    Sampler(1, SamplerStateId::MagFilter),
    Sampler(1, SamplerStateId::MipFilter),
    Render(RenderStateId::ZEnable, DepthBufferMode::UseW),
    Render(RenderStateId::ZFunc, CompareFunc::Less),
    Render(RenderStateId::AlphaRef, 0),
    Render(RenderStateId::AlphaFunc, CompareFunc::Greater),
    Render(RenderStateId::AlphaTestEnable, 1),
    Render(RenderStateId::FillMode, FillModeType::Solid),
    Render(RenderStateId::ShadeMode, ShadeModeType::Gouraud),
    Render(RenderStateId::CullMode, CullModeType::CW),
    Render(RenderStateId::AlphaBlendEnable, 0),
    Render(RenderStateId::SrcBlend, BlendFactor::SrcColor),
    Render(RenderStateId::DestBlend, BlendFactor::InvSrcColor),
    Render(RenderStateId::SpecularEnable, 0),
    Render(RenderStateId::BlendFactor, 0xFFFFFFFFu),
};

std::vector<ExpectedState> LoggedStates(const TDrawDevice& device) {
    std::vector<ExpectedState> states;
    for (const DrawRecordType& r : device.RecordLog())
        if (r.kind == DrawRecordKind::RenderState || r.kind == DrawRecordKind::SamplerState)
            states.push_back({r.kind, r.stage, r.state, r.value});
    return states;
}

// `first`: states set before the fixed ones (the tick's scene light switches lighting on);
// `drawingFollows`: the frame's passes set their own states after the fixed ones.
void ExpectFrameStates(const TDrawDevice& device, size_t first = 0, bool drawingFollows = false) {
    std::vector<ExpectedState> logged = LoggedStates(device);
    ASSERT_GE(logged.size(), first);
    logged.erase(logged.begin(), logged.begin() + std::ptrdiff_t(first));
    if (drawingFollows) {
        ASSERT_GE(logged.size(), std::size(FrameStates));
        logged.resize(std::size(FrameStates));
    }
    ASSERT_EQ(logged.size(), std::size(FrameStates));
    for (size_t i = 0; i < logged.size(); ++i) {
        EXPECT_EQ(logged[i].kind, FrameStates[i].kind) << "state " << i;
        EXPECT_EQ(logged[i].sampler, FrameStates[i].sampler) << "state " << i;
        EXPECT_EQ(logged[i].state, FrameStates[i].state) << "state " << i;
        EXPECT_EQ(logged[i].value, FrameStates[i].value) << "state " << i;
    }
}

// A pass of the previous frame that left every fixed state changed.
void SpoilFixedStates(TDrawDevice& device) {
    for (int s = 0; s < 2; ++s)
        for (SamplerStateId id :
             {SamplerStateId::MinFilter, SamplerStateId::MagFilter, SamplerStateId::MipFilter})
            device.SetSamplerState(s, id, TextureFilter::Point);
    for (const ExpectedState& e : FrameStates)
        if (e.kind == DrawRecordKind::RenderState)
            device.SetRenderState(static_cast<RenderStateId>(e.state), e.value + 1);
    device.ClearRecordLog();
}

}  // namespace

TEST(FixedDeviceStates, AreSetInTheirOrderOnTheDevice) {
    auto device = TDrawDevice::CreateRecording(64, 64);
    SpoilFixedStates(*device);
    SetFixedDeviceStates(device.get());
    ExpectFrameStates(*device);
    for (const ExpectedState& e : FrameStates) {
        if (e.kind == DrawRecordKind::RenderState) {
            EXPECT_EQ(device->GetRenderState(static_cast<RenderStateId>(e.state)), e.value);
        }
    }
    EXPECT_EQ(device->GetSamplerState(1, SamplerStateId::MipFilter), TextureFilter::Linear);
    SetFixedDeviceStates(nullptr);  // no device: nothing to set, no failure
}

TEST_F(FrameTest, EveryFrameSetsTheFixedStatesBeforeDrawing) {
    InstalledDevice device;
    device = MakeRecordingDevice(64, 64);
    SpoilFixedStates(*device);
    FrameAfter(33);
    const std::vector<ExpectedState> logged = LoggedStates(*device);
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged[0].state, int32_t(RenderStateId::Lighting));  // the tick's UpdateSceneLight
    EXPECT_EQ(logged[0].value, 1u);
    ExpectFrameStates(*device, /*first=*/1, /*drawingFollows=*/true);
    // Nothing is cleared or drawn before the fixed states are in place.
    const std::vector<DrawRecordType>& log = device->RecordLog();
    const auto firstFixed = std::find_if(log.begin(), log.end(), [](const DrawRecordType& r) {
        return r.kind == DrawRecordKind::SamplerState;
    });
    for (auto r = log.begin(); r != firstFixed; ++r) {
        EXPECT_NE(r->kind, DrawRecordKind::Clear);
        EXPECT_NE(r->kind, DrawRecordKind::Draw);
    }

    device->ClearRecordLog();
    FrameAfter(0);  // a skipped frame touches nothing
    EXPECT_TRUE(device->RecordLog().empty());
}
