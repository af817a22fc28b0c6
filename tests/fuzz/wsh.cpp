// Fuzzes the water settings reader: any bytes give the twenty values, or a LoadError with
// the values before the cut.
#include <cstddef>
#include <cstdint>

#include "base/UnitLoadError.h"
#include "render/UnitWater.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        WaterSettingsType s;
        ReadWaterSettings(data, size, "Water.wsh", s);
        if (size < size_t(WaterSettingsFileSize)) __builtin_trap();  // a short file must throw
    } catch (const LoadError&) {
    }
    return 0;
}
