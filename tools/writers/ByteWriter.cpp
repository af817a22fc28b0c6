#include "tools/writers/ByteWriter.h"

#include <fstream>

#include "platform/PlatformFiles.h"

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes) {
    return PlatformReadFile(path, bytes, /*maxBytes=*/INT64_MAX).Ok();
}
