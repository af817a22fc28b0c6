// The frame driver and the game tick. Once the world is loaded everything the game does
// happens inside GameFrame, which the frame-render callback calls between scene begin
// and scene end: it decides whether a frame runs at all, measures the frame time, runs
// the tick UpdateGame, clears the one-frame input edges, sets the fixed device states,
// draws the frame and ages the cached resources. UpdateGame advances every clock of the
// game and calls the per-frame work of the other subsystems in a fixed order. All of it
// runs on the window's one thread.
//
// A fault (an exception) inside the tick or the drawing ends that part of the frame only:
// it is told on standard error and in the engine log, once for each place and message, and
// after a fault in the drawing the device is given back its back buffer and fixed states.
//
// The millisecond clock is injectable so that tests can drive frames with exact times; the
// frame draws on D3DDevice, where tests put the recording device to check its states.
#pragma once

#include <cstdint>

void GameFrame();   // one frame; called once per framework frame inside an open scene
void UpdateGame();  // the game tick; called by GameFrame only (tests call it directly)
void StopGame();    // DeviceReady off, every bank sound stopped, the sound object shut down

// What the last frame that ran spent, by the steady clock, in seconds: the tick, and the
// drawing after it (device states, RenderFrame, the ageing of cached resources). On a GL
// device the driver may still be drawing when GameFrame returns; that wait lands on the
// present. Both 0 until a frame runs; a frame that does not run leaves them.
struct FramePhaseTimesType {
    double UpdateSeconds = 0;
    double DrawSeconds = 0;
};
const FramePhaseTimesType& LastFramePhaseTimes();

// How the schedule timers run a due schedule's script: RunActiveSchedule (the schedule's
// script for the row's owner), unless a test installs its own (it gets the row of
// ActiveSchedules, which it may change as a script can).
using ScheduleScriptRunner = void (*)(int32_t activeRow);
void SetScheduleScriptRunner(ScheduleScriptRunner runner);  // nullptr: RunActiveSchedule

using FrameClockFunction = uint32_t (*)();
void SetFrameClock(FrameClockFunction clock);  // nullptr: the platform's millisecond clock

// Clock and schedule runner back to the real ones, the frame random source seeded 1, the
// phase times 0, no fault told yet, and the state the tick keeps in the units below (world/UnitWorldClocks.h:
// clocks and sky change; world/UnitGuide.h: the guide) back to its start values.
void ResetFrame();
