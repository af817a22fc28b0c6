// Internal to platform/: the program's icon, shared by the start dialog and the game window.
#pragma once

#include <SDL.h>

void SetProgramIcon(SDL_Window* window);
