// Fuzz target: a ".snd" directory with the voice convention, and the wave image at every
// offset it names, as the bank loader reads them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/UnitSound.h"
#include "audio/UnitSound_local.h"
#include "base/UnitLoadError.h"
#include "platform/PlatformSound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        std::vector<SoundInfoType> rows =
            ParseSoundDirectory(data, size, static_cast<int64_t>(size), "fuzz.snd");
        AssignBankVoices(rows);
        CheckSoundImagesFit(rows, data, size, "fuzz.snd");
        for (const SoundInfoType& row : rows) {
            if (row.Offset < 0 || static_cast<size_t>(row.Offset) >= size) continue;
            std::string error;
            const int32_t wave =
                SoundCreateWave(data + row.Offset, size - static_cast<size_t>(row.Offset), error);
            SoundReleaseWave(wave);
        }
    } catch (const LoadError&) {
    }
    // The input as a wave image of its own.
    std::string error;
    SoundReleaseWave(SoundCreateWave(data, size, error));
    return 0;
}
