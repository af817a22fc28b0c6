// Fuzzes the objects-fragment reader: every input gives whole records or a LoadError, and
// every record names a row of the object catalogue.
#include <cstddef>
#include <cstdint>

#include "base/UnitGlobal.h"
#include "base/UnitLoadError.h"
#include "data/UnitFragments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (GroundObjectList.empty()) {
        GroundObjectList.resize(2);
        GroundObjectList[1].TypeNumber = 100;
        GroundItemList.resize(1);
    }
    try {
        for (const MapObjectItemType& o : ParseObjectsFragment(data, size, "fuzz.obj"))
            if (o.ObjectType < 0 || o.ObjectType >= int32_t(GroundObjectList.size())) __builtin_trap();
    } catch (const LoadError&) {
    }
    return 0;
}
