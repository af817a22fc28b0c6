// The frame pipeline: draws one frame in its fixed passes. Only what the frame driver
// calls is declared so far.
#pragma once

void RenderFrame();  // one frame, between scene begin and end
