// Fuzzes the scrambled record reader: any bytes must end in records or a LoadError.
#include "base/UnitLoadError.h"
#include "base/UnitRecords.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemFileLoadBytes(data, size, 1, "fuzz");
    SetChannelSeed(TextFileSeed, 1);
    try {
        int32_t last = 0;
        while (!MemFileEof(1)) {
            ReadScrambledShortString(1, 255);
            if (MemChannels[1].Position <= last) __builtin_trap();  // must always move forward
            last = MemChannels[1].Position;
        }
    } catch (const LoadError&) {
    }
    return 0;
}
