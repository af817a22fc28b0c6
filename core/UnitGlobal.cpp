/*
 * Gives the header's extern globals their one definition; with static storage they start as zero,
 * false or empty text, except AppFolderName.
 */
#include "core/UnitGlobal.h"

std::string ScriptFolder;

// framework
std::string ProgramFolder, DataFolder, MapFolder, MenuFolder, MeshFolder, SoundFolder, MovieFolder;
std::string MeshGrassFolder, MeshModelFolder, MeshFXFolder, MeshSkyFolder, MeshSystemFolder;
std::string TextureFolder, TextureGrassFolder, TextureGroundFolder, TextureShadeFolder, TextureModelFolder,
    TextureFXFolder, TextureSkyFolder, TextureSystemFolder;
std::string SaveFolder, UserBaseFolder, UserFolder, UserSaveFolder;
std::string AppFolderName = "AppFolder";
// Valid indexes are 0 to 999, so OnKeyboard turns away other codes before it touches the table.
bool KeyDownTable[KeyCodeCount];
int32_t LastKey;
uint8_t MouseButton;
uint8_t MouseClickCount;
int32_t MouseX, MouseY;
int32_t CursorHomeX, CursorHomeY;
bool ClickConsumed;
int32_t ScreenWidth, ScreenHeight;
float CameraDistance;
int32_t CameraPositionMode;
float CameraWalkHeight;
bool DeviceReady, WorldLoaded, QuitRequested;
