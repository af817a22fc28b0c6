// Fuzzes the ground-fragment reader: every input gives the cells to write or a LoadError,
// and every cell it gives lies on the map.
#include <cstddef>
#include <cstdint>

#include "base/UnitGlobal.h"
#include "base/UnitLoadError.h"
#include "data/UnitFragments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MapWidth = 64;
    MapHeight = 32;
    try {
        for (const GroundFragmentCell& c : ParseGroundFragment(data, size, "fuzz.grd"))
            if (c.Cell < 0 || c.Cell >= MapWidth * MapHeight || c.Corner < 0 ||
                c.Corner >= (MapWidth + 1) * (MapHeight + 1))
                __builtin_trap();
    } catch (const LoadError&) {
    }
    return 0;
}
