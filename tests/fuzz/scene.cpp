// Fuzzes the scene-file reader: every input (scrambled records) gives its lines or a
// LoadError, and leaves memory channel 1 empty either way.
#include <cstddef>
#include <cstdint>

#include "base/UnitLoadError.h"
#include "base/UnitRecords.h"
#include "data/UnitSceneImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        for (const SceneLineType& line : ParseSceneFile(data, size, "fuzz.dat"))
            for (char c : line.Name)
                if (c >= 'a' && c <= 'z') __builtin_trap();  // names are matched upper-cased
    } catch (const LoadError&) {
    }
    if (!MemFileEof(1)) __builtin_trap();
    return 0;
}
