// The world data model: every global table and value of the engine.
#pragma once

#include <string>

extern std::string ScriptFolder; // the data folder's script folder, ends with "/"

// framework
#include <cstdint>
// Folders, each ending in "/": built by SetupFolders from the program's folder and the
// per-user folder; the user folders are rebuilt once the start dialog names them.
extern std::string ProgramFolder, DataFolder, MapFolder, MenuFolder, MeshFolder, SoundFolder, MovieFolder;
extern std::string MeshGrassFolder, MeshModelFolder, MeshFXFolder, MeshSkyFolder, MeshSystemFolder;
extern std::string TextureFolder, TextureGrassFolder, TextureGroundFolder, TextureShadeFolder,
    TextureModelFolder, TextureFXFolder, TextureSkyFolder, TextureSystemFolder;
extern std::string SaveFolder;     // save slots, "New.sav", "TopS.dat"
extern std::string UserBaseFolder; // the per-user data folder, else DataFolder
extern std::string UserFolder;     // UserBaseFolder + AppFolderName: "Config.dat", "Objects.dat"
extern std::string UserSaveFolder; // UserFolder + "Save/": the scripts' data files
extern std::string AppFolderName;  // "AppFolder" until the start dialog gives its caption
// Input state, kept by the keyboard and mouse callbacks.
constexpr int KeyCodeCount = 1000;
constexpr int KeyMouseLeft = 997, KeyMouseMiddle = 998, KeyMouseRight = 999;
extern bool KeyDownTable[KeyCodeCount];   // held keys by key code; 997..999 the mouse buttons
extern int32_t LastKey;                   // last key or button pressed; 0 when consumed
extern uint8_t MouseButton;               // 0 none, 1 left, 2 right, 3 middle
extern uint8_t MouseClickCount;           // 1 a left press, 2 a double click; 0 after the frame
extern int32_t MouseX, MouseY;            // cursor in client pixels of the 3D window
extern int32_t CursorHomeX, CursorHomeY;  // window centre the cursor returns to
extern bool ClickConsumed;                // a click was used by a menu, or input was cleared
extern int32_t ScreenWidth, ScreenHeight; // back-buffer size in pixels
extern float CameraDistance;              // camera distance parameter of the controller
extern int32_t CameraPositionMode;        // 6: the free strategy camera
extern float CameraWalkHeight;            // CAMERAWALKHEIGHT of the settings
extern bool DeviceReady, WorldLoaded, QuitRequested;
