// The animals and the fish of the fishing line.
//
// UpdateAnimals moves the placed animals around the camera once a frame (fish, surface
// swimmers, walkers, flyers) and plays the fish's side of fishing: a fish drawn to the
// bait, its bite, the fight on the line and the break. The player controller owns the
// other side (cast, drift, reel, landing); the two meet only through PlayerFishing
// (base/UnitGlobal_Player.h). The hooked fish's escape direction is its FishVector and its
// timer the float kept in its FishWord (saved games store both as they are).
#pragma once

#include "game/UnitGameUpdate.h"  // UpdateAnimals: a bite or a line break ends the call for the frame

constexpr float ReelFactor = 1.0f;  // scale of the reel's pull toward the player (bait and fish)

// The fish forget the bait: none hooked, none drawn to it (a cast, a splash, a landing).
void ResetFish();

// Seconds until the hooked fish picks a new escape direction and speed.
float FishPullTimer();
void SetFishPullTimer(float seconds);
