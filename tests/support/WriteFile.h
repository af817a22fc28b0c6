// Writing a test's input file whole: its folder is made first, and a write that fails fails
// the test where it happened.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/writers/ByteWriter.h"

inline void Write(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(WriteFileBytes(file.string(), bytes)) << file;
}
inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    Write(file, std::vector<uint8_t>(text.begin(), text.end()));
}
