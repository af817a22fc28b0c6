// Fuzzes the best-score reader: any bytes give ten rows with names of at most 255 bytes,
// or a LoadError.
#include <cstddef>
#include <cstdint>

#include "base/UnitLoadError.h"
#include "data/UnitSaveSlots.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TopScoreItemType rows[TopScoreCount];
    try {
        ParseTopScores(data, size, "TopS.dat", rows);
        for (const TopScoreItemType& row : rows)
            if (row.Name.size() > 255) __builtin_trap();
    } catch (const LoadError&) {
    }
    return 0;
}
