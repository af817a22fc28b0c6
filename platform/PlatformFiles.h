// Files and folders of the host. Every file the engine opens goes through ResolvePath:
// the game's data names files with "\" and in any letter case, while the disk is a
// case-sensitive Linux file system. The per-user folder stands where the game kept its
// user data on its original system.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// "\" is read as "/", and each component is matched against its directory without regard
// to letter case (a..z only; an exact match wins). Components that do not exist are kept
// as given, so the result can be used to create a file. Directory listings are cached; a
// name missing from one reads the directory again only when the directory changed since.
std::string ResolvePath(const std::string& path);
void ResetPathCache();  // forgets every cached listing (tests; after outside changes)

std::string PlatformProgramFolder();  // folder of the running program, ending in "/"
// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share, else the same under
// the account's home from the password database; ending in "/". Empty when none is known:
// the caller then keeps its own fallback.
std::string PlatformUserDataFolder();

bool PlatformFileExists(const std::string& path);     // a regular file (resolved)
bool PlatformFolderExists(const std::string& path);   // a directory (resolved)
bool PlatformCreateFolders(const std::string& path);  // with every missing parent
bool PlatformDeleteFile(const std::string& path);     // false when it was not there

// What PlatformReadFile found. Error is empty when the read succeeded; platform/ reports
// failures this way, and the engine's wrapper (base/ByteReader.h) turns them into LoadError.
struct PlatformFileRead {
    int64_t FileSize = -1;  // the whole file's size, whatever part of it was read
    std::string Error;      // "not found", "not a regular file", "cannot read" ...
    bool Missing = false;   // nothing of that name: a caller with an optional file stops quietly
    bool NotAFile = false;  // something of that name, but no regular file (a folder)
    std::string Path;       // the name as resolved on disk (ResolvePath)
    bool Ok() const { return Error.empty(); }
};
// The one read of a file's bytes: the file named by path (through ResolvePath) from offset,
// at most maxBytes of it (fewer at the file's end). Nothing past offset + maxBytes is read or
// allocated, so a huge file costs no more than the caller's limit. On failure bytes is empty.
PlatformFileRead PlatformReadFile(const std::string& path, std::vector<uint8_t>& bytes, int64_t maxBytes,
                                  int64_t offset = 0);
// The whole file in one look: all of it when it holds at most maxBytes; nothing read or
// allocated when it holds more (FileSize tells how much).
PlatformFileRead PlatformReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, int64_t maxBytes);
// The one write loop: all of size bytes to the open file fd, going on after an interrupted or
// short write. 0 when all were written, else the error (EIO when the system wrote nothing).
int PlatformWriteAll(int fd, const uint8_t* data, size_t size);
