// Stand-ins for the neighbours program start and input call, until their subsystems
// provide them. Nothing may rely on what these do.
#include "core/UnitFrameworkSeams.h"

#include "core/UnitGlobal.h"
#include "platform/PlatformFiles.h"
#include "platform/PlatformFramework.h"

#include <fstream>

void KeyPressEvent(int32_t key) {
    (void)key;
}

void LoadGameData() {}

// Until the frame driver exists the window shows a plain colour and can be closed.
void GameFrame() {
    if (QuitRequested) {
        PlatformShutdown(0);
        return;
    }
    PlatformClear(0xFF1E2A3A);
}

void CreateSwapFile() {
    std::ofstream(ResolvePath(UserFolder + "Objects.dat"), std::ios::binary | std::ios::trunc);
}

void DeleteSwapFile() {
    PlatformDeleteFile(UserFolder + "Objects.dat");
}
