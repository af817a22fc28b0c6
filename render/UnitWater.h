// The water surface: one flat level (WaterLevel) shown over every region the region cache
// marks as holding water. One precomputed 8 x 8-cell patch of wavy triangles serves every
// region, drawn in up to three blended layers whose stage set-up comes from a small settings
// file (".wsh"): a base layer with the water texture, a caustic layer that mixes the
// animated caustic frames with the reflection, and a bump layer that bends the reflection.
// The reflection itself is drawn earlier in the frame from an eye mirrored about the water
// level, or about the nearest visible mirror object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/UnitMath.h"
#include "platform/DrawDevice.h"

// The twenty water values; the defaults hold until a settings file is read. The operation
// fields are the device's own numbers and go to it unchanged.
struct WaterSettingsType {
    bool BaseOn = true;
    uint32_t BaseFactor = 0x902080FFu;
    bool CausticOn = true;
    bool CausticFog = false;
    uint32_t CausticFogColor = 0xFFFFFFFFu;
    float Density = 2.0f;  // caustic repeats per cell
    float Speed = 16.0f;   // caustic frames per second (the game update reads it)
    float CausticLOffset = 0.4f;
    float CausticLScale = 0.05f;
    int32_t CausticColorOp = 9;  // ADDSIGNED2X
    int32_t CausticAlphaOp = 1;  // DISABLE
    int32_t CausticBlendOp = 4;  // MIN
    bool BumpOn = false;
    bool BumpFog = false;
    uint32_t BumpFogColor = 0xFFFFFFFFu;
    float BumpLOffset = 0.4f;
    float BumpLScale = 0.05f;
    int32_t BumpColorOp = 8;  // ADDSIGNED
    int32_t BumpAlphaOp = 1;  // DISABLE
    int32_t BumpBlendOp = 1;  // ADD
    bool operator==(const WaterSettingsType&) const = default;
};
extern WaterSettingsType WaterSettings;

// The ".wsh" file: the twenty fields in order, packed, little-endian, no header.
constexpr int32_t WaterSettingsFileSize = 65;
// Reads the bytes of a settings file into the settings given, field by field in the file's
// order, each as it stands (a switch byte other than 0 is on). A file cut short throws
// LoadError (file, offset of the field it cannot read) with the fields before it stored.
void ReadWaterSettings(const uint8_t* data, size_t size, const std::string& file, WaterSettingsType& settings);
// Reads a ".wsh" file into WaterSettings. A missing file changes nothing; a short one throws
// LoadError after the fields before its end are stored. A new density, once the whole file
// is read, drops the region cache (the ground's caustic coordinates follow it).
void LoadWaterSettings(const std::string& path);

extern float WaveAmplitude;  // height of the wave; 0.1 at start (WATER_PARAM)
constexpr uint32_t WaterVertexColor = 0x20FFFFFFu, WaterMultiVertexColor = 0x20808080u;
constexpr float WaterUvWobble = 0.005f;
constexpr uint32_t UnderWaterColor = 0xFF004080u;  // clear and fog colour under water

// Rebuilds both water batches (WaterBatchSlot, WaterMultiBatchSlot) for a wave phase.
void BuildWaterMesh(float wavePhase);
// Draws the water patch at a region: layer 0 base, 1 caustic, 2 bump. Out-of-range regions
// and other layers draw nothing.
void DrawRegionWater(int32_t column, int32_t row, int32_t layer);
// Takes the fixed batch slots (render/UnitMeshSlots.h) of the water (both pools) and the 3D
// text, marks them used and builds the water surface at phase 0.
void TakeFixedBatchSlots();

extern int32_t WaterTexture;  // texture row of "Water"

// The reflection of the frame; the mirror it shows is the frame's state (MirrorObject,
// render/UnitFrameState.h).
extern MatrixType ReflectionView, ReflectionProjection, ReflectionViewInverse, ReflectionProjectionInverse;
constexpr float ReflectionFieldOfView = 2.0943952f;  // 2 pi / 3
constexpr float ReflectionAspect = 0.5f;
constexpr float CausticFogNear = 8.0f, CausticFogFar = 32.0f, CausticFogDensity = 0.15f;

// The frame's water steps, on the frame's context (render/UnitFrameState.h).
// Finds MirrorObject among the objects of the cells around the eye (view ring 0, inside the
// near cell rectangle); only while MirrorEnabled and no 2D menu.
void FindMirrorObject();
// The reflection pass: the mirrored eye's sky and world into ReflectionTexture.
void DrawReflection();
// The water layers over the visible water regions (only while WaterInView).
void DrawWaterSurface();
// The reflection camera of the frame, for the mirror object's own projected texture.
void GetReflectionMatrices(MatrixType& view, MatrixType& projection);

void ResetWater();  // settings to defaults, no mirror, amplitude 0.1, water not in view
