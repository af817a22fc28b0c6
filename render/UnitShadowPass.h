// The stencil shadow pass. Only what the loaders call is declared so far.
#pragma once

#include <cstdint>

// Builds the shadow volume of a standing object for the current sun or moon; nothing
// when it has one already.
void UpdateObjectShadow(int32_t object);

void DrawShadowVolumes();  // the frame's volume step after the region walk
void DrawStencilShade();   // the stencil shade over the frame, in the 2D sequence
