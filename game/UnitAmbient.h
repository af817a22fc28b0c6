// The ambient sound emitters: the sounds of the places and moving objects around the
// listener, faded by distance, and the loop under water.
#pragma once

// Plays, re-levels or stops every ambient sound for the listener's place this frame; the
// player controller calls it on every exit path of its frame.
void UpdateAmbientSounds();
