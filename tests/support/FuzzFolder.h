// A fuzz target's folder for the files its inputs write and read: in memory (/dev/shm) where
// the system has it, else under the temporary folder; named after the target and the
// process, made once. Creating, writing and deleting files on a disk for every input (a
// saved game is written with a flush to the disk) cost more than running the input.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

inline std::filesystem::path FuzzFolder(const std::string& target) {
    std::error_code error;
    const std::filesystem::path memory = "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(memory, error) && access(memory.c_str(), W_OK) == 0
            ? memory
            : std::filesystem::temp_directory_path();
    const std::filesystem::path folder = base / ("qm_fuzz_" + target + "_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}
