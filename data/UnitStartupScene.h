// The start-up steps that prepare what the renderer draws with from the first frame: the
// sky's texture lists, first blend, wind, models and moon phases, and the water's texture
// and settings. (The region cache, the batch slots and the render targets are the
// renderer's own start-up routines.)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/UnitMath.h"

// Texture rows of prefix + "00", "01", ... in the "System" folder, up to the first gap.
std::vector<int32_t> FindNumberedSkyTextures(const std::string& prefix);

// The wind of the sky layers from two random numbers 0 <= r < 1: each component
// (r - 0.5) x 2, at least 0.01 in size (0.01 when smaller), then the pair normalised.
void SetSkyWindDirection(float randomX, float randomZ);

// A sky model of the system mesh folder, made resident: lighting off on every part, depth
// writing off when asked, part 1 scaled into its vertices when asked; -1 when the file is
// missing (LoadError for a damaged one). A new copy is scaled afresh; otherwise a model
// already resident under the name is reused as it is.
struct SkyModelLoadType {
    std::optional<Vector3Type> Scale = std::nullopt;  // part 1 scaled into its vertices by this, when set
    bool ZWriteOff = false;            // every part drawn without writing depth
    bool NewCopy = false;              // a copy of its own, not the resident model of the name
};
int32_t LoadSkyModel(const std::string& fileName, const SkyModelLoadType& how = {});

// The sky lists, the first sky, the sky switches, the wind, the sun, flare and moon
// models, the 24 moon phases, the water texture, "Water.wsh", the panorama and floor
// models and the effect frame clock. SKYSTORM, when the settings did not give it,
// becomes the last row of the filled day-sky list.
void LoadSkyAndWater();
