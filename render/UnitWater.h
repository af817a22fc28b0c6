// The water surface. Only what the frame driver and start-up use is declared so far.
#pragma once

#include <cstdint>
#include <string>

#include "platform/DrawDevice.h"

extern bool WaterInView;               // set by the frame's region pass: a visible region holds water
void BuildWaterMesh(float wavePhase);  // rebuilds both water batches for a wave phase
// Reads a ".wsh" water settings file when it exists; otherwise the settings keep their defaults.
void LoadWaterSettings(const std::string& path);

constexpr int32_t CausticFrameCount = 32;
extern TextureId CausticTextures[CausticFrameCount];  // "CausA00".."CausA31", made straight from files
extern int32_t WaterTexture;                          // texture row of "Water"
