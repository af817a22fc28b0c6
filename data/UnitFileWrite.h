// Writing the engine's own files in place: the bytes go to a temporary file beside the
// target, which is flushed to disk and then renamed over it, so a failure at any point
// leaves the old file whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Throws std::runtime_error naming the file when any step fails; the temporary is removed.
void WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);
