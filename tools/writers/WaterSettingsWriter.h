// Writes the water settings file (".wsh"): the twenty fields packed in order, 65 bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "render/UnitWater.h"

std::vector<uint8_t> BuildWaterSettings(const WaterSettingsType& settings);
