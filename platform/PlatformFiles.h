// Files and folders of the host. Every file the engine opens goes through ResolvePath:
// the game's data names files with "\" and in any letter case, while the disk is a
// case-sensitive Linux file system. The per-user folder stands where the game kept its
// user data on its original system.
#pragma once

#include <string>

// "\" is read as "/", and each component is matched against its directory without regard
// to letter case (a..z only; an exact match wins). Components that do not exist are kept
// as given, so the result can be used to create a file. Directory listings are cached.
std::string ResolvePath(const std::string& path);
void ResetPathCache();  // forgets every cached listing (tests; after outside changes)

std::string PlatformProgramFolder();  // folder of the running program, ending in "/"
// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share; ending in "/".
// Empty when neither is known: the caller then keeps its own fallback.
std::string PlatformUserDataFolder();

bool PlatformFileExists(const std::string& path);     // a regular file (resolved)
bool PlatformFolderExists(const std::string& path);   // a directory (resolved)
bool PlatformCreateFolders(const std::string& path);  // with every missing parent
bool PlatformDeleteFile(const std::string& path);     // false when it was not there
