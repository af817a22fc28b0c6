// The stencil shadow pass: objects whose type casts a volume shadow (CASTSHADOW 2 to 5)
// darken what lies behind them through the stencil buffer. A standing object gets its
// volume once (UpdateObjectShadow, from the world loader and the scripts); the frame draws
// the volumes of the objects listed this frame and lays the shade over the screen later.
#pragma once

#include <cstdint>

#include "base/UnitMath.h"

// Switches of SHADOW_VOL besides the volumes' own on switch (render/UnitObjectDraw.h).
extern bool ShadowVolumeSecondBuffer;  // forcible types of kinds 4 and 5 draw their second volume; off
extern bool ShadowVolumeRelease;       // volumes of objects that leave the list are freed; off
void ResetShadowPass();                // both switches off

// The light of the volumes: from the sun, or the moon while the sun is down, always at least
// 0.25 steeply from above, turned one degree about the vertical.
Vector3Type ShadowLightDirection();
// Builds the shadow volume of a standing object for the current sun or moon and queues it
// for the frame; nothing is built when it has one already.
void UpdateObjectShadow(int32_t object);
void ReleaseObjectVolumes(int32_t object);  // frees both of the object's volume buffers
// Frees every object's volume buffers: before the rows go (a world load, a reset), else the
// device keeps buffers nothing names any more.
void ReleaseAllObjectVolumes();
// An object that was placed, changed or turned: its old volume is freed and forgotten and
// a new one built where it stands now.
void RenewObjectShadow(int32_t object);

void DrawShadowVolumes();  // the frame's volume step after the region walk
void DrawStencilShade();   // the stencil shade over the frame, in the 2D sequence
