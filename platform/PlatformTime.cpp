#include "platform/PlatformTime.h"

#include <SDL.h>

static PlatformPumpFunction MessagePump = nullptr;

uint32_t PlatformTicks() {
    return SDL_GetTicks();
}
void PlatformSleep(uint32_t milliseconds) {
    SDL_Delay(milliseconds);
}
void SetPlatformMessagePump(PlatformPumpFunction pump) {
    MessagePump = pump;
}
void PlatformProcessMessages() {
    if (MessagePump)
        MessagePump();
    else if (SDL_WasInit(SDL_INIT_EVENTS))
        SDL_PumpEvents();
}
