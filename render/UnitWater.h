// The water surface. Only what the frame driver and start-up use is declared so far.
#pragma once

#include <cstdint>
#include <string>

#include "platform/DrawDevice.h"

constexpr uint32_t UnderWaterColor = 0xFF004080u;  // clear and fog colour under water

extern bool WaterInView;               // set by the frame's region pass: a visible region holds water
void BuildWaterMesh(float wavePhase);  // rebuilds both water batches for a wave phase
// Reads a ".wsh" water settings file when it exists; otherwise the settings keep their defaults.
void LoadWaterSettings(const std::string& path);

constexpr int32_t CausticFrameCount = 32;
extern TextureId CausticTextures[CausticFrameCount];  // "CausA00".."CausA31", made straight from files
extern int32_t WaterTexture;                          // texture row of "Water"

// The frame's water steps.
extern int32_t MirrorObject;  // the mirror object of the frame (MapObjectList row), -1 none
void FindMirrorObject();      // the mirror-object search; sets MirrorObject
void DrawReflection();        // the reflection into ReflectionTexture
void DrawWaterSurface();      // the water layers of the regions in view
