// The world data model, program group: program-wide flags, frame timing, input tables,
// screen size, folders, save slots, best scores, messages, the game-tick and menu state
// and the framework's device pointers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------
// Slots, scores and messages
// ---------------------------------------------------------------------------------

constexpr int32_t ThumbnailSize = 256;
struct SaveSlotType {  // rows -1..9 of SaveSlots
    std::string FileName;
    std::string Description;
    std::vector<uint32_t> Thumbnail;  // 256 x 256 pixels, 32-bit, empty until loaded
    double Date = 0;                  // days since 1899-12-30 with the time as the fraction
    bool Used = false;
    bool Unreadable = false;  // the file is there but cannot be loaded (damaged, or made for another game)
};
constexpr int32_t FirstSaveSlot = -1;  // the slot of the script's save and load commands
constexpr int32_t LastSaveSlot = 9;
SaveSlotType* GetSaveSlot(int32_t slot);  // nullptr outside -1..9

struct TopScoreItemType {
    std::string Name;
    float Score = 0;
    double Date = 0;
};
constexpr int32_t TopScoreCount = 10;

struct MessageLineType {
    std::string Text;
    uint8_t Colour = 0;
};
constexpr int32_t MessageLineCount = 8;

// Slots, scores, messages.
extern SaveSlotType SaveSlots[LastSaveSlot - FirstSaveSlot + 1];  // use GetSaveSlot(slot)
extern TopScoreItemType TopScores[TopScoreCount];
extern MessageLineType MessageList[MessageLineCount];
extern float MessageFade;  // 1 down to 0

// ---------------------------------------------------------------------------------
// Program-wide flags and values
// ---------------------------------------------------------------------------------

constexpr uint8_t ProgramModeRunning = 17;  // events and the player update act only in this mode
extern bool DeviceReady;                    // the device can be drawn with
extern bool WorldLoaded;                    // start-up loading finished
extern bool QuitRequested;                  // the next frame ends the game
extern bool GameEnded;       // the script ended the game; the world is frozen and any key quits
extern uint8_t ProgramMode;  // 17 while the game runs
extern bool GameInProgress;  // a game has been started or loaded
extern bool GameJustLoaded;

constexpr int32_t NominalFrameRate = 30;
extern float TimeScale;         // 30 / measured frames per second, at most 4
float FrameStep();              // dt of this frame in seconds: TimeScale / 30
extern uint32_t LastFrameTime;  // milliseconds of the previous frame
extern int32_t FrameCounter;    // frames drawn; restarts at 0 after 1,000,000

// Input. One space of 1000 key codes: 0..255 virtual keys, 997..999 the mouse buttons.
constexpr int32_t KeyCodeCount = 1000;
constexpr int32_t KeyMouseLeft = 997, KeyMouseMiddle = 998, KeyMouseRight = 999;
extern bool KeyDownTable[KeyCodeCount];
// Clears a key's KeyDownTable mark, as a key that acted once (a code outside the table: nothing).
void ReleaseKey(int32_t code);
// Set when a consumer has taken a key's press (TakePress, game/UnitPlayer.h), cleared by the
// key's next press: while the key stays held, the auto-repeats that mark it again in
// KeyDownTable are no new press to such a consumer.
extern bool KeyPressTaken[KeyCodeCount];
extern std::string KeyNameTable[KeyCodeCount];
extern int32_t LastKey;                   // code of the last press; 0 when consumed
extern uint8_t MouseButton;               // 0 none, 1 left, 2 right, 3 middle
extern uint8_t MouseClickCount;           // 1 after a left press, 2 for a double click; 0 after the frame
extern int32_t MouseX, MouseY;            // cursor in client pixels
extern int32_t CursorHomeX, CursorHomeY;  // the window centre, where the cursor returns
extern bool ClickConsumed;                // a click was used by a menu, or input was cleared
int32_t FindKeyName(const std::string& name);  // first KeyNameTable entry equal to name, -1 none
// The cursor and the input state as the world, the loader and the menus set them (the input
// callbacks that fill the table are program start's).
void SetMousePos(int32_t x, int32_t y);  // client point of the 3D window; MouseX and MouseY follow
void ReturnCursorHome();                 // SetMousePos(CursorHomeX, CursorHomeY)
void ClearInputState();                  // forgets all input and returns the cursor home

extern int32_t ScreenWidth, ScreenHeight;  // back-buffer size in pixels
extern float CameraDistance;               // camera distance parameter of the player controller
// The view the script commands choose, read by the camera and the renderer: 0 normal, 1
// wobble view, 2 camera view, 3 zoom view, and the copy the VIEW command keeps; and whether
// the camera stops at what stands between it and the player. ResetInterface
// (render/UnitInterface.h) sets them back with the renderer's other switches.
extern uint8_t ViewMode, SavedViewMode;
extern bool CameraCollisionEnabled;

// Folders, each ending in "/". Set by program start; empty until then. The program's folder
// may be read-only or shared by several users: what the game writes (saved games and their
// slots, "TopS.dat", the scripts' data files) goes in `SaveFolder`, the per-user one, which
// is `UserSaveFolder`; `DataSaveFolder`, the bundled data's "Save/", is only read ("New.sav",
// and a saved game or scene the player has no copy of).
extern std::string ProgramFolder, DataFolder, MapFolder, MenuFolder, MeshFolder, ScriptFolder, SoundFolder,
    MovieFolder, TextureFolder, SaveFolder, DataSaveFolder, UserBaseFolder, UserFolder, UserSaveFolder;
// A file of the save folder to read: the player's own, else the bundled data's when only that
// one exists (the player's path when neither does).
std::string SaveFileToRead(const std::string& fileName);
extern std::string AppFolderName;  // "AppFolder" until the start dialog names it

// ---------------------------------------------------------------------------------
// Game-tick and menu state read by the tick, the menus, the scripts and the renderer
// ---------------------------------------------------------------------------------

extern int32_t PlayerCharacter;             // CharacterList row of the main character
extern bool FatigueEnabled, HungerEnabled;  // the player's fatigue and hunger change
extern std::string MusicName;               // the music MUSIC started, empty none
extern int32_t MusicLevel;                  // music level of the music commands, percent; 100
extern float WaterFrameRate;                // frames per second of the water animation; 16
// 2D menus: the picture set shown and its cross-fade.
extern uint8_t Menu2DSet;  // 0 or 1
extern bool Menu2DFading;
extern float Menu2DFadeTime, Menu2DFadeDuration;  // seconds; the duration is 1

// The built-in menu and the script menus.
extern bool MainMenuShown;
extern uint8_t MainMenuPage;      // 0 main rows, 2 save slots, 3 load slots, 5 exit confirmation
extern int32_t SelectedSaveSlot;  // slot 0..9 being named or loaded, -1 none
extern bool ScriptMenuShown, ScriptMenuLoadList, ScriptMenuSaveList, ScriptMenuTopsList;
extern int32_t InputVariable;        // GlobalVars row the script's text input fills, -1 none
extern int32_t InputMaxLength;       // its longest text
extern std::string CurrentSaveName;  // FileName of the slot last saved or loaded through the script menus
// The saved game the script's SAVE and LOAD use when they name none: the last one they named,
// "AUTO" before that. Loads leave it alone.
extern std::string LastSaveName;

void ResetTickAndMenuState();  // the values above back to their start values (ResetGlobals runs it)

// Framework state (program start and the device).
// The mesh and texture subfolders, each ending in "/", built with the other folders.
extern std::string MeshGrassFolder, MeshModelFolder, MeshFXFolder, MeshSkyFolder, MeshSystemFolder;
extern std::string TextureGrassFolder, TextureGroundFolder, TextureShadeFolder, TextureModelFolder,
    TextureFXFolder, TextureSkyFolder, TextureSystemFolder;
class TDrawDevice;
class TDrawSprite;
// The one route to the drawing device: every draw, state, buffer and image of the engine goes
// through it (the mesh engine's buffers and images: graphics/UnitMeshDevice.h). Program start
// sets it to the framework's GL device; tests and headless tools to a recording device
// (TDrawDevice::CreateRecording). Null: nothing is drawn or made on a device.
extern TDrawDevice* D3DDevice;
// The one 2D sprite, on D3DDevice: program start makes it with the device (DeviceSprite) and
// releases it before the device goes (ReleaseSpriteObject), as releasing the mesh engine's
// drawing does; every sprite draw of the engine takes it through DeviceSprite.
extern TDrawSprite* SpriteObject;
TDrawSprite* DeviceSprite();  // SpriteObject, made first for D3DDevice when it has none; null without one
void ReleaseSpriteObject();   // SpriteObject released (its buffer on the device it was made for)
