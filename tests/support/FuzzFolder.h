// A fuzz target's folder for the files its inputs write and read: in memory (/dev/shm) where
// the system has it, else under the temporary folder; named after the target and the
// process, made once. Creating, writing and deleting files on a disk for every input (a
// saved game is written with a flush to the disk) cost more than running the input.
// The folder is removed when the process exits normally (libFuzzer's end of a run or of its
// time); a crash or a time-out leaves it, with the files of the input that failed.
#pragma once

#include "base/UnitGlobal_Folders.h"
#include "core/UnitProgram.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// The folders made so far, removed at exit.
inline std::vector<std::filesystem::path>& FuzzFoldersMade() {
    static std::vector<std::filesystem::path> made;
    return made;
}

inline void RemoveFuzzFolders() {
    std::error_code ignored;
    for (const std::filesystem::path& folder : FuzzFoldersMade()) std::filesystem::remove_all(folder, ignored);
}

// Removes everything in the folder: an input that reads a file finds only what it wrote
// itself, never a file an earlier input left, so a failing input fails again when run alone.
inline void EmptyFuzzFolder(const std::filesystem::path& folder) {
    std::error_code ignored;
    for (std::filesystem::directory_iterator it(folder, ignored), end; !ignored && it != end; it.increment(ignored))
        std::filesystem::remove_all(it->path(), ignored);
}

inline std::filesystem::path FuzzFolder(const std::string& target) {
    std::error_code error;
    const std::filesystem::path memory = "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(memory, error) && access(memory.c_str(), W_OK) == 0
            ? memory
            : std::filesystem::temp_directory_path();
    const std::filesystem::path folder = base / ("qm_fuzz_" + target + "_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    if (FuzzFoldersMade().empty()) std::atexit(RemoveFuzzFolders);
    FuzzFoldersMade().push_back(folder);
    return folder;
}

// Every folder the engine reads or writes (the program's data and its parts, the per-user
// folder and its saves) set inside the target's own folder, with the saves' folder made:
// what an input writes (a saved game, a script's data file, the engine's log) lands there,
// never in the folder the run started in, which the engine's folders, empty until program
// start, would otherwise name. The folder is returned.
inline std::filesystem::path PointFoldersIntoFuzzFolder(const std::string& target) {
    const std::filesystem::path folder = FuzzFolder(target);
    SetupFoldersFrom((folder / "program").string(), (folder / "user").string());
    std::error_code ignored;
    std::filesystem::create_directories(UserSaveFolder, ignored);
    return folder;
}
