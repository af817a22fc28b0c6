// Fuzzes the settings reader: any bytes must end in settings or a LoadError, and no
// value may leave the range its users index with.
#include "base/UnitGlobal.h"
#include "base/UnitLoadError.h"
#include "base/UnitSettings.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetSystemSettings();
    try {
        LoadSystemInfoBytes(data, size, (size & 1) != 0);
    } catch (const LoadError&) {
    }
    const SystemSettingsType& s = SystemSettings;
    if (s.KEYWEAPONUSE < 0 || s.KEYWEAPONUSE >= KeyCodeCount) __builtin_trap();
    for (int32_t code : s.STRATEGYKEY)
        if (code < 0 || code >= KeyCodeCount) __builtin_trap();
    if (s.GAMMAPOWER == 0 || !std::isfinite(GammaExponent)) __builtin_trap();
    for (int32_t radius : {s.MAPSEEDIST, s.CHARACTERSEEDIST, s.COLLISIONDIST})
        if (radius < -MaxMapSize || radius > MaxMapSize) __builtin_trap();
    if (ViewRegionRadiusX < -MaxMapSize || ViewRegionRadiusX > MaxMapSize) __builtin_trap();
    return 0;
}
