#include "tools/writers/ByteWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/PlatformFiles.h"

// Straight to the file, without a stream's buffer: the fuzz targets write a file for every input.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool written = PlatformWriteAll(fd, bytes.data(), bytes.size()) == 0;
    return ::close(fd) == 0 && written;
}

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes) {
    return PlatformReadFile(path, bytes, /*maxBytes=*/INT64_MAX).Ok();
}
