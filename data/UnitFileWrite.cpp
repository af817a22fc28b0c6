/*
 * Writes a block of bytes to a ".tmp" neighbour of the target, gathering the success of each step
 * in one flag that decides between renaming and removing it.
 */
#include "data/UnitFileWrite.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

#include "platform/PlatformFiles.h"

void WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string target = ResolvePath(path);
    const std::string temporary = target + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot create " + temporary);
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Each call stands left of ok, so flush, sync and close still run after an earlier failure.
    ok = std::fflush(file) == 0 && ok;
    ok = ::fsync(::fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    std::error_code error;
    if (ok) std::filesystem::rename(temporary, target, error);
    if (!ok || error) {
        std::filesystem::remove(temporary, error);
        throw std::runtime_error("cannot write " + target);
    }
}
