// The game's one uniform random source: the tick (sky changes, the guide's idle
// animations), the scripts' RANDOM, the world reset and the game update draw from it, in
// the order they run, so a seeded run repeats exactly. Tests seed it; ResetFrame seeds 1.
#pragma once

#include <cstdint>

float FrameRandom();                    // 0 <= r < 1
int32_t FrameRandomInt(int32_t range);  // 0 <= r < range; 0 when range <= 0
void SeedFrameRandom(uint32_t seed);
