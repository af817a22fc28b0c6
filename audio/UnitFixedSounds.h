// The sounds the engine plays by name, found once at start-up in the two banks
// (-1 when a bank lacks one, and while sound is off).
#pragma once

#include <cstdint>

constexpr int32_t ReelSoundCount = 10;
struct FixedSoundsType {
    int32_t UnderWater = -1;  // AmbientBank: the loop under water
    int32_t WaterHit = -1;    // the rest are FXBank sounds
    int32_t ReelSounds[ReelSoundCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};  // "Ding01".."Ding10"
    int32_t HelpBegin = -1, StepGrass = -1, PickUp = -1, Jump = -1, JumpLand = -1;
};
extern FixedSoundsType FixedSounds;
// Whether the underwater loop plays: the ambient update starts and stops it, a load and
// the search of the banks leave it stopped.
extern bool UnderwaterSoundPlaying;

void FindFixedSounds();   // every fixed sound by its exact name; the underwater loop not playing
void ResetFixedSounds();  // all -1, not playing
