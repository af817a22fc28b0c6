// The frame pipeline: draws one frame in its fixed passes. Only what the frame driver
// calls is declared so far.
#pragma once

#include <cstdint>

void RenderFrame();                       // one frame, between scene begin and end
void DrawLoadingScreen(int32_t percent);  // the loading screen at a progress of 0..100
