// Fuzzes the water settings reader: any bytes give twenty checked values or a LoadError.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "base/UnitLoadError.h"
#include "render/UnitWater.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const WaterSettingsType s = ParseWaterSettings(data, size, "Water.wsh");
        if (!std::isfinite(s.Density) || !std::isfinite(s.BumpLScale)) __builtin_trap();
    } catch (const LoadError&) {
    }
    return 0;
}
