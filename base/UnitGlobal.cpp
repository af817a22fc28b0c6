#include "base/UnitGlobal.h"

#include <algorithm>
#include <iterator>

void ResetGlobals() {
    for (SaveSlotType& slot : SaveSlots) slot = SaveSlotType{};
    for (TopScoreItemType& score : TopScores) score = TopScoreItemType{};
    for (MessageLineType& line : MessageList) line = MessageLineType{};
    MessageFade = 0;

    DeviceReady = WorldLoaded = QuitRequested = GameEnded = GameInProgress = GameJustLoaded = false;
    ProgramMode = 0;
    TimeScale = 1.0f;
    LastFrameTime = 0;
    FrameCounter = 0;

    std::fill(std::begin(KeyDownTable), std::end(KeyDownTable), false);
    std::fill(std::begin(KeyPressTaken), std::end(KeyPressTaken), false);
    for (std::string& name : KeyNameTable) name.clear();
    LastKey = 0;
    MouseButton = MouseClickCount = 0;
    MouseX = MouseY = CursorHomeX = CursorHomeY = 0;
    ClickConsumed = false;
    ScreenWidth = ScreenHeight = 0;
    CameraDistance = 2.0f * 0.2f;

    for (std::string* folder :
         {&ProgramFolder, &DataFolder, &MapFolder, &MenuFolder, &MeshFolder, &ScriptFolder, &SoundFolder,
          &MovieFolder, &TextureFolder, &SaveFolder, &DataSaveFolder, &UserBaseFolder, &UserFolder, &UserSaveFolder})
        folder->clear();
    AppFolderName = "AppFolder";

    ResetTickAndMenuState();
}

void ResetGlobalState() {
    ResetWorldTables();
    ResetCatalogues();
    ResetScriptTables();
    ResetGlobals();
    ResetSystemSettings();
}
