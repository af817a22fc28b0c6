// Internal to platform/: the key table in terms of SDL's own key numbers.
#pragma once

#include <SDL.h>

int VirtualKeyFromSdl(SDL_Scancode scancode, SDL_Keycode keycode, bool numLock);
