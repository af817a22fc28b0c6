// Fuzzes the save-slot header reader: any bytes give a description of at most 255 bytes
// and a whole picture, or a LoadError.
#include <cstddef>
#include <cstdint>

#include "base/UnitLoadError.h"
#include "data/UnitSaveSlots.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SaveSlotType slot;
    try {
        ParseSlotHeader(data, size, "Save00.sav", slot);
        if (slot.Description.size() > 255 || slot.Thumbnail.size() != size_t(ThumbnailSize) * ThumbnailSize)
            __builtin_trap();
    } catch (const LoadError&) {
    }
    return 0;
}
