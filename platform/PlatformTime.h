// Millisecond clocks and the message pump hook, in place of the system tick counts.
#pragma once

#include <cstdint>

// Milliseconds since the platform started; the framework can switch it to a constant
// per-frame step for deterministic runs.
uint32_t PlatformTicks();
void PlatformSleep(uint32_t milliseconds);
// Runs pending window messages (input and window callbacks). The framework installs
// its own pump; without one, pending events are only collected.
using PlatformPumpFunction = void (*)();
void SetPlatformMessagePump(PlatformPumpFunction pump);
void PlatformProcessMessages();

// Constant frame time: the clock stands still except that every frame advances it by
// exactly the step, and a sleep by its length (so waits for a time still end). A step
// of 0 returns to the real clock.
void SetPlatformConstantFrameTime(uint32_t milliseconds);
uint32_t PlatformConstantFrameTime();  // 0 while the real clock runs
void PlatformAdvanceFrameClock();      // called by the framework once per frame
