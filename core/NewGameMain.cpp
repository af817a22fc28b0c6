// The bundled world's new game, the sample maker's last step: the built-in menu's "new
// game" loads "New.sav" from the data folder's save folder, then runs the new game's
// handler. This starts the world the maker has just written as the program starts it (on a
// recording device, without sound, on the frame clock), stops before that handler and saves
// the world there through the engine's own saved-game writer.
//   make_new_game PROGRAM_FOLDER      (the folder that holds "Data")
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "base/UnitGlobal_Device.h"
#include "base/UnitGlobal_Folders.h"
#include "base/UnitGlobal_Screen.h"
#include "core/UnitHooks.h"
#include "core/UnitProgram.h"
#include "data/UnitStartup.h"
#include "data/UnitWorldFile.h"
#include "graphics/UnitMesh.h"
#include "platform/DrawDevice.h"
#include "platform/PlatformTime.h"

namespace {

constexpr int32_t DeviceWidth = 800, DeviceHeight = 600;  // only the save's thumbnail sees them
constexpr int32_t SavedGame = 1, OwnSlot = -1;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_new_game PROGRAM_FOLDER\n");
        return 2;
    }
    HandInUnitHooks();
    SetupFoldersFrom(argv[1], "");
    const std::unique_ptr<TDrawDevice> device = TDrawDevice::CreateRecording(DeviceWidth, DeviceHeight);
    D3DDevice = device.get();
    ScreenWidth = DeviceWidth;
    ScreenHeight = DeviceHeight;
    StartupSoundOutput = SoundOutputMode::DeviceLess;
    SetPlatformConstantFrameTime(33);  // the logo's waits cost no wall time
    Mesh.CreateSwapFile();
    bool saved = false;
    try {
        LoadGameData(StartupEnd::BeforeNewGame);
        saved = SaveWorld(DataSaveFolder + "New.sav", SavedGame, OwnSlot);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_new_game: %s\n", error.what());
    }
    Mesh.DeleteSwapFile();
    Mesh.Reset();
    ReleaseSpriteObject();
    D3DDevice = nullptr;
    if (!saved) {
        std::fprintf(stderr, "make_new_game: cannot save the new game in %s\n", DataSaveFolder.c_str());
        return 1;
    }
    std::printf("make_new_game: %sNew.sav\n", DataSaveFolder.c_str());
    return 0;
}
