// The object kinds: the Kind byte of an object type (ObjectItemType::Kind, 0..16), read from
// the object catalogue. A kind changes how the type is loaded, drawn, tested and moved; every
// unit names a kind by these constants, never by its number. Kinds 12 to 14 are split between
// the near and the far object walks and kept last in the region lists.
#pragma once

#include <cstdint>

constexpr uint8_t ObjectKindPlain = 0;           // nothing special
constexpr uint8_t ObjectKindRootAtHeight = 1;    // root at height HeightOffset, lit white; not solid
constexpr uint8_t ObjectKindSway = 2;            // part 1 sways; unpickable
constexpr uint8_t ObjectKindFogged = 3;          // hidden while fog is on, writes no depth; not solid
constexpr uint8_t ObjectKindLine = 4;            // a line through the object's points; not solid
constexpr uint8_t ObjectKindFitted = 5;          // bent to the terrain under it
constexpr uint8_t ObjectKindWaterGlint = 6;      // a glint on the water toward the eye; not solid
constexpr uint8_t ObjectKindFadeIn = 7;          // fades in with the distance; not solid, unpickable
constexpr uint8_t ObjectKindVehicle = 8;         // driven by the player
constexpr uint8_t ObjectKindDoubleSided = 9;     // translucent from both sides, near the eye only
constexpr uint8_t ObjectKindSteered = 10;        // ridden up and down and turned by the mouse
constexpr uint8_t ObjectKindMirror = 11;         // part 1 shows the reflection
constexpr uint8_t ObjectKindSwayStrong = 12;     // part 1 sways strongly; split between the walks
constexpr uint8_t ObjectKindSplitSway = 13;      // parts last first, part 1 near the eye only; sways
constexpr uint8_t ObjectKindSplit = 14;          // parts last first, part 1 near the eye only
constexpr uint8_t ObjectKindAlwaysVisible = 15;  // drawn by the always-visible pass only
constexpr uint8_t ObjectKindGlow = 16;           // a glow model: its parts' grey levels are its alpha

// Kinds 12 to 14: drawn by the near walk within the near distance, by the far walk beyond.
constexpr bool IsNearSplitKind(uint8_t kind) {
    return kind >= ObjectKindSwayStrong && kind <= ObjectKindSplit;
}
// Kinds 13 and 14: parts drawn last first; part 1 of level 0 only near the eye.
constexpr bool IsSplitKind(uint8_t kind) { return kind == ObjectKindSplitSway || kind == ObjectKindSplit; }
// The kinds that block walkers, shots, picks, the camera and the sun: all but 1, 3, 4, 6 and 7.
constexpr bool IsSolidKind(uint8_t kind) {
    return kind != ObjectKindRootAtHeight && kind != ObjectKindFogged && kind != ObjectKindLine &&
           kind != ObjectKindWaterGlint && kind != ObjectKindFadeIn;
}
