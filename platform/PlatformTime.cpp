#include "platform/PlatformTime.h"

#include <SDL.h>

static PlatformPumpFunction MessagePump = nullptr;
static uint32_t ConstantStep = 0;
static uint32_t ConstantClock = 0;

uint32_t PlatformTicks() { return ConstantStep ? ConstantClock : SDL_GetTicks(); }

void PlatformSleep(uint32_t milliseconds) {
    if (ConstantStep)
        ConstantClock += milliseconds;
    else
        SDL_Delay(milliseconds);
}

void SetPlatformMessagePump(PlatformPumpFunction pump) { MessagePump = pump; }

void PlatformProcessMessages() {
    if (MessagePump)
        MessagePump();
    else if (SDL_WasInit(SDL_INIT_EVENTS))
        SDL_PumpEvents();
}

void SetPlatformConstantFrameTime(uint32_t milliseconds) {
    // Start at one step, never at 0: a clock reading of 0 would look like "no time yet".
    if (milliseconds && !ConstantStep) ConstantClock = milliseconds;
    if (!milliseconds) ConstantClock = 0;  // the real clock again: nothing of the constant one stays
    ConstantStep = milliseconds;
}

uint32_t PlatformConstantFrameTime() { return ConstantStep; }

void PlatformAdvanceFrameClock() {
    if (ConstantStep) ConstantClock += ConstantStep;
}
