// The ambient sound emitters: the sounds of the places and moving objects around the
// listener, faded by distance, and the loop under water.
#pragma once

#include <cstdint>

#include "base/UnitMath.h"

// Plays, re-levels or stops every ambient sound for the listener's place this frame; the
// player controller calls it on every exit path of its frame.
void UpdateAmbientSounds();

// Offers a moving object's position as this frame's source of the GroundSoundList row
// `soundRow` (a sound whose sources are moving objects): the row keeps the source nearest
// to the camera, as its distance factor in Attenuation (0 at MinDistance or nearer, 1 at
// MaxDistance or farther) and its SourcePoint. A source at MaxDistance or beyond is never
// taken; a row outside the list is ignored. The object update clears the rows each frame.
void NoteSoundSource(int32_t soundRow, const Vector3Type& position);
