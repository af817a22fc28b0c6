/*
 * Turns fixed names into sound indices; run the search after InitSound and both bank loads, and
 * again after a bank reload, as the indices belong to the loaded rows.
 */
#include "audio/UnitFixedSounds.h"

#include "audio/UnitSound.h"

#include <cstdio>

FixedSoundsType FixedSounds;
bool UnderwaterSoundPlaying = false;

void FindFixedSounds() {
    FixedSounds.UnderWater = Sound.FindSound(AmbientBank, "UnderWater", /*exact=*/true);
    UnderwaterSoundPlaying = false;
    FixedSounds.WaterHit = Sound.FindSound(FXBank, "WaterHit", /*exact=*/true);
    for (int32_t i = 0; i < ReelSoundCount; ++i) {
        char name[8];
        // i = 0 gives "Ding01", i = 9 "Ding10": six characters plus the terminator fit.
        std::snprintf(name, sizeof name, "Ding%02d", int(i + 1));
        FixedSounds.ReelSounds[i] = Sound.FindSound(FXBank, name, /*exact=*/true);
    }
    FixedSounds.HelpBegin = Sound.FindSound(FXBank, "HelpBegin", /*exact=*/true);
    FixedSounds.StepGrass = Sound.FindSound(FXBank, "StepGrass", /*exact=*/true);
    FixedSounds.PickUp = Sound.FindSound(FXBank, "PickUp", /*exact=*/true);
    // An inexact search could return JumpLand here, as it takes the first row containing the key.
    FixedSounds.Jump = Sound.FindSound(FXBank, "Jump", /*exact=*/true);
    FixedSounds.JumpLand = Sound.FindSound(FXBank, "JumpLand", /*exact=*/true);
}

void ResetFixedSounds() {
    // Forgets the indices only; playing voices are not stopped.
    FixedSounds = FixedSoundsType{};
    UnderwaterSoundPlaying = false;
}
