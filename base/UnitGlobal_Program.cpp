// The program groups of the data model, defined in one file: flags and timing, input, the
// screen and view, folders, saves, messages, menus and the device.
#include "base/UnitGlobal.h"  // ResetTickAndMenuState
#include "base/UnitGlobal_Device.h"
#include "base/UnitGlobal_Flags.h"
#include "base/UnitGlobal_Folders.h"
#include "base/UnitGlobal_Input.h"
#include "base/UnitGlobal_Menus.h"
#include "base/UnitGlobal_Messages.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Saves.h"
#include "base/UnitGlobal_Screen.h"
#include "base/UnitHandIn.h"

#include <cstring>
#include <memory>

#include "platform/DrawDevice.h"
#include "platform/PlatformFiles.h"
#include "platform/PlatformFramework.h"

SaveSlotType SaveSlots[LastSaveSlot - FirstSaveSlot + 1];
TopScoreItemType TopScores[TopScoreCount];
MessageLineType MessageList[MessageLineCount];
float MessageFade = 0;

bool DeviceReady = false;
bool WorldLoaded = false;
bool QuitRequested = false;
bool TerminateRequested = false;
bool GameEnded = false;
uint8_t ProgramMode = 0;
bool GameInProgress = false;
bool GameJustLoaded = false;

float TimeScale = 1.0f;
uint32_t LastFrameTime = 0;
int32_t FrameCounter = 0;

bool KeyDownTable[KeyCodeCount];
bool KeyPressTaken[KeyCodeCount];
std::string KeyNameTable[KeyCodeCount];
int32_t LastKey = 0;
uint8_t MouseButton = 0;
uint8_t MouseClickCount = 0;
int32_t MouseX = 0, MouseY = 0;
int32_t CursorHomeX = 0, CursorHomeY = 0;
bool ClickConsumed = false;
int32_t ScreenWidth = 0, ScreenHeight = 0;
float CameraDistance = 2.0f * 0.2f;
uint8_t ViewMode = 0, SavedViewMode = 0;
bool CameraCollisionEnabled = true;

std::string ProgramFolder, DataFolder, MapFolder, MenuFolder, MeshFolder, ScriptFolder, SoundFolder,
    MovieFolder, TextureFolder, SaveFolder, DataSaveFolder, UserBaseFolder, UserFolder, UserSaveFolder;
std::string AppFolderName = "AppFolder";

std::string SaveFileToRead(const std::string& fileName) {
    const std::string own = SaveFolder + fileName;
    // An empty DataSaveFolder leaves here, before the bundled path would shrink to a bare file
    // name read relative to the working directory.
    if (DataSaveFolder.empty() || DataSaveFolder == SaveFolder || PlatformFileExists(own)) return own;
    const std::string bundled = DataSaveFolder + fileName;
    return PlatformFileExists(bundled) ? bundled : own;
}

SaveSlotType* GetSaveSlot(int32_t slot) {
    if (slot < FirstSaveSlot || slot > LastSaveSlot) return nullptr;
    // Slot -1 lands on element 0 and slot 9 on element 10, the last of the eleven.
    return &SaveSlots[slot - FirstSaveSlot];
}

// The match is exact, case included; an empty name finds the first code whose entry is empty.
int32_t FindKeyName(const std::string& name) {
    for (int32_t i = 0; i < KeyCodeCount; ++i)
        if (KeyNameTable[i] == name) return i;
    return -1;
}

// At 60 frames per second TimeScale is 0.5 and the step 0.5 / 30, about 0.017 s; at TimeScale's
// limit of 4 the step is about 0.133 s.
float FrameStep() { return TimeScale / static_cast<float>(NominalFrameRate); }

void SetMousePos(int32_t x, int32_t y) {
    PlatformSetCursorPos(x, y);
    // Stored here rather than left to a mouse callback, so code that reads the position right
    // after the call sees the new point.
    MouseX = x;
    MouseY = y;
}

void ReturnCursorHome() { SetMousePos(CursorHomeX, CursorHomeY); }

InputTapForgetterType InputTapForgetter = nullptr;

void ClearInputState() {
    if (!InputTapForgetter) UnsetHandInCalled("InputTapForgetter");
    InputTapForgetter();
    LastKey = 0;
    // KeyPressTaken keeps its marks: a key still held may be marked down again by its auto-repeat,
    // and a consumer that took its press must not see that as a new one.
    std::memset(KeyDownTable, 0, sizeof KeyDownTable);
    MouseButton = 0;
    MouseClickCount = 0;
    ReturnCursorHome();
    ClickConsumed = true;
}

int32_t PlayerCharacter = 0;
bool FatigueEnabled = false, HungerEnabled = false;
std::string MusicName;
int32_t MusicLevel = 100;
float WaterFrameRate = 16.0f;
uint8_t Menu2DSet = 0;
bool Menu2DFading = false;
float Menu2DFadeTime = 0, Menu2DFadeDuration = 1.0f;
bool MainMenuShown = false;
uint8_t MainMenuPage = 0;
int32_t SelectedSaveSlot = -1;
bool ScriptMenuShown = false, ScriptMenuLoadList = false, ScriptMenuSaveList = false,
     ScriptMenuTopsList = false;
int32_t InputVariable = -1;
int32_t InputMaxLength = 0;
std::string CurrentSaveName;
std::string LastSaveName = "AUTO";

// Each value repeats the initialiser of its definition above, so a changed default has to change
// here too. Only variables are written: the music that plays is not stopped here.
void ResetTickAndMenuState() {
    PlayerCharacter = 0;
    FatigueEnabled = HungerEnabled = false;
    MusicLevel = 100;
    MusicName.clear();
    WaterFrameRate = 16.0f;
    Menu2DSet = 0;
    Menu2DFading = false;
    Menu2DFadeTime = 0;
    Menu2DFadeDuration = 1.0f;
    MainMenuShown = false;
    MainMenuPage = 0;
    SelectedSaveSlot = -1;
    ScriptMenuShown = ScriptMenuLoadList = ScriptMenuSaveList = ScriptMenuTopsList = false;
    InputVariable = -1;
    InputMaxLength = 0;
    CurrentSaveName.clear();
    LastSaveName = "AUTO";
}

// framework
std::string MeshGrassFolder, MeshModelFolder, MeshFXFolder, MeshSkyFolder, MeshSystemFolder;
std::string TextureGrassFolder, TextureGroundFolder, TextureShadeFolder, TextureModelFolder, TextureFXFolder,
    TextureSkyFolder, TextureSystemFolder;
TDrawDevice* D3DDevice;
TDrawSprite* SpriteObject;

namespace {
std::unique_ptr<TDrawSprite> OwnedSprite;  // what SpriteObject points at
TDrawDevice* SpriteDevice = nullptr;       // the device it was made for
}  // namespace

TDrawSprite* DeviceSprite() {
    if (!D3DDevice) return nullptr;
    // A sprite belongs to the device it was made for, so a changed D3DDevice means a new sprite.
    // The old one is released first, which leaves earlier returned pointers dangling: callers
    // should fetch the sprite anew instead of keeping it.
    if (!SpriteObject || SpriteDevice != D3DDevice) {
        ReleaseSpriteObject();
        OwnedSprite = std::make_unique<TDrawSprite>(*D3DDevice);
        SpriteObject = OwnedSprite.get();
        SpriteDevice = D3DDevice;
    }
    return SpriteObject;
}

// Clears the owner and both plain pointers together, so the next DeviceSprite call makes a fresh
// sprite; calling it twice does no harm.
void ReleaseSpriteObject() {
    OwnedSprite.reset();
    SpriteObject = nullptr;
    SpriteDevice = nullptr;
}

// The range check lets a caller pass on the -1 of FindKeyName without writing outside the table.
// KeyPressTaken is not touched.
void ReleaseKey(int32_t code) {
    if (code >= 0 && code < KeyCodeCount) KeyDownTable[code] = false;
}
