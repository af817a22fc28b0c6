// The start dialog's three files: the first byte picks "Config.dat", "Splash.ini" or
// "Splash.bmp", the rest is the file.
#include "core/UnitStartDialog.h"
#include "platform/PlatformStartDialog.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    ResetStartDialog();
    const uint8_t kind = data[0] % 3;
    ++data, --size;
    if (kind == 0) {
        ReadConfigBytes(data, size);
        // A mode without an item selects none (-1).
        if (FormSplash.ModeIndex < -1 || FormSplash.ModeIndex >= int32_t(FormSplash.ModeItems.size()))
            __builtin_trap();
        if (FormSplash.ResolutionIndex < 0 ||
            FormSplash.ResolutionIndex >= int32_t(FormSplash.ResolutionItems.size()))
            __builtin_trap();
    } else if (kind == 1) {
        ReadSplashIniText(std::string_view(reinterpret_cast<const char*>(data), size));
    } else {
        LoadStartDialogPictureBytes(data, size, FormSplash);
    }
    return 0;
}
