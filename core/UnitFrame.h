// The frame driver and the game tick. Once the world is loaded everything the game does
// happens inside GameFrame, which the frame-render callback calls between scene begin
// and scene end: it decides whether a frame runs at all, measures the frame time, runs
// the tick UpdateGame, clears the one-frame input edges, sets the fixed device states,
// draws the frame and ages the cached resources. UpdateGame advances every clock of the
// game and calls the per-frame work of the other subsystems in a fixed order. All of it
// runs on the window's one thread.
//
// The millisecond clock is injectable so that tests can drive frames with exact times; the
// frame draws on D3DDevice, where tests put the recording device to check its states.
#pragma once

#include <cstdint>

#include "platform/DrawStates.h"

class TDrawDevice;

void GameFrame();   // one frame; called once per framework frame inside an open scene
void UpdateGame();  // the game tick; called by GameFrame only (tests call it directly)
void StopGame();    // DeviceReady off, every bank sound stopped, the sound object shut down

// The fixed device states every frame starts from, in the order they are set: sampler
// states of samplers 0 and 1, render states, and the mesh engine's shading limit (the
// block's one Owner row, its value the limit). The renderer's ResetRenderStates puts back
// the same set.
constexpr int32_t FixedDeviceStateCount = 20;
extern const DeviceStateType FixedDeviceStates[FixedDeviceStateCount];
void SetFixedDeviceStates(TDrawDevice* device);  // the shading limit is set even without a device

// How the schedule timers run a due schedule's script: RunActiveSchedule (the schedule's
// script for the row's owner), unless a test installs its own (it gets the row of
// ActiveSchedules, which it may change as a script can).
using ScheduleScriptRunner = void (*)(int32_t activeRow);
void SetScheduleScriptRunner(ScheduleScriptRunner runner);  // nullptr: RunActiveSchedule

using FrameClockFunction = uint32_t (*)();
void SetFrameClock(FrameClockFunction clock);  // nullptr: the platform's millisecond clock
float FrameStep();                             // dt of this frame in seconds: TimeScale / 30

// FxFrame2 indexes the 26 fire frame textures ("Fire00".."Fire25"); its clock returns to
// 0 when it reaches this bound so the index stays below the texture count.
constexpr float FxFrame2Bound = 26.0f;

// Clock and schedule runner back to the real ones, the frame random source seeded 1, and the frame state of
// UnitFrame_State.h (clocks, sky, guide) back to its start values.
void ResetFrame();
