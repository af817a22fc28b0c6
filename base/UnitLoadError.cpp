/*
 * Builds the message of a load error from file name, hexadecimal offset and reason, while the
 * error object keeps name and offset separately.
 */
#include "base/UnitLoadError.h"

#include <cstdio>

static std::string FormatLoadError(const std::string& file, int64_t offset, const std::string& what) {
    char where[32];
    // A negative offset prints as 0x0, but Offset() still returns the negative value.
    std::snprintf(where, sizeof where, "0x%llx", static_cast<unsigned long long>(offset < 0 ? 0 : offset));
    return (file.empty() ? std::string("<memory>") : file) + " at " + where + ": " + what;
}

LoadError::LoadError(const std::string& file, int64_t offset, const std::string& what)
    : std::runtime_error(FormatLoadError(file, offset, what)), file_(file), offset_(offset) {}
