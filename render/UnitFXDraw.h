// The effect drawing's textures. Start-up fills them from the texture folder "FX"
// (FindFXTextures); the effect pass of the frame reads them.
#pragma once

#include <array>
#include <cstdint>

constexpr int32_t FireTextureCount = 26;
extern std::array<int32_t, FireTextureCount> FireTextures;  // "Fire00".."Fire25": texture rows, 0 none
extern int32_t FireBTexture;                                // "FireB00"
extern int32_t SmokeTexture;                                // "Smoke00"
void ResetFXTextures();                                     // every row back to 0
