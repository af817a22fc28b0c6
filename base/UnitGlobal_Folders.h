// The world data model, folders group: where the program reads its data and writes the
// player's files.
#pragma once

#include <string>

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

// The mesh and texture subfolders, each ending in "/", built with the other folders.
extern std::string MeshGrassFolder, MeshModelFolder, MeshFXFolder, MeshSkyFolder, MeshSystemFolder;
extern std::string TextureGrassFolder, TextureGroundFolder, TextureShadeFolder, TextureModelFolder,
    TextureFXFolder, TextureSkyFolder, TextureSystemFolder;
