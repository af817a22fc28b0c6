// The frame driver and the game tick. Once the world is loaded everything the game does
// happens inside GameFrame, which the frame-render callback calls between scene begin
// and scene end: it decides whether a frame runs at all, measures the frame time, runs
// the tick UpdateGame, clears the one-frame input edges, sets the fixed device states,
// draws the frame and ages the cached resources. UpdateGame advances every clock of the
// game and calls the per-frame work of the other subsystems in a fixed order. All of it
// runs on the window's one thread.
//
// The millisecond clock and the device are injectable so that tests can drive frames
// with exact times and check the device states on the recording device.
#pragma once

#include <cstdint>

class TDrawDevice;

void GameFrame();   // one frame; called once per framework frame inside an open scene
void UpdateGame();  // the game tick; called by GameFrame only (tests call it directly)
void StopGame();    // DeviceReady off, every bank sound stopped, the sound object shut down

// The fixed device states every frame starts from; the renderer's ResetRenderStates
// puts back the same set. Does nothing without a device.
void SetFixedDeviceStates(TDrawDevice* device);

using FrameClockFunction = uint32_t (*)();
void SetFrameClock(FrameClockFunction clock);  // nullptr: the platform's millisecond clock
void SetFrameDevice(TDrawDevice* device);      // nullptr: the framework's device
float FrameStep();                             // dt of this frame in seconds: TimeScale / 30

// Uniform random numbers of the tick (sky changes, the guide's idle animations).
float FrameRandom();                   // 0 <= r < 1
int32_t FrameRandomInt(int32_t range);  // 0 <= r < range; 0 when range <= 0
void SeedFrameRandom(uint32_t seed);

// FxFrame2 indexes the 26 fire frame textures ("Fire00".."Fire25"); its clock returns to
// 0 when it reaches this bound so the index stays below the texture count.
constexpr float FxFrame2Bound = 26.0f;

void ResetFrame();  // clock and device back to the platform's, random seed 1
