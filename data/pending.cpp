// Placeholders for the world-data services that the engine core already calls. Each
// entry does the least its callers rely on and is deleted when the real unit lands;
// nothing may depend on what a placeholder does beyond that.
#include "base/UnitGlobal.h"
#include "base/UnitSettings.h"
#include "data/UnitFragments.h"
#include "data/UnitSaveSlots.h"
#include "data/UnitSceneImport.h"
#include "data/UnitStartup.h"
#include "data/UnitWorldFile.h"
#include "data/UnitWorldReset.h"

// Placeholder: reads the settings around the loader's own values, the save-slot headers
// and the best scores, resets the world and sets the program running; catalogues,
// resources and the first map are not loaded yet.
void LoadGameData() {
    SystemSettings.KEYWEAPONUSE = 32;
    SystemSettings.SKYBEGIN = 0;
    LoadSystemInfo(false);
    SkyFrom = SystemSettings.SKYBEGIN;
    MusicVolume = 100;
    SkySwitches.LayerDrift = SkySwitches.CloudLayer = true;
    SkySwitches.PanoramaHeight = -0.25f;
    LoadSaveSlotHeaders();
    LoadTopScores();
    ResetWorld();
    SystemSettings.GPSKEY = true;
    LoadSystemInfo(true);
    ProgramMode = ProgramModeRunning;
    HelpSuppressed = !SystemSettings.HELPENABLED;
    GameInProgress = true;
    GameEnded = QuitRequested = false;
    for (MessageLineType& line : MessageList) line = MessageLineType{};
    MessageFade = 1;
    FrameCounter = 0;
    DeviceReady = WorldLoaded = true;
}

// Placeholder: writes nothing.
void SaveWorld(const std::string&, int32_t, int32_t) {}

// Placeholder: appends nothing.
void LoadObjectsFile(const std::string&) {}

// Placeholder: imports nothing.
void ImportMapFile(const std::string&, float) {}
