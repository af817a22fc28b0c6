// Feeds a loader every proper prefix of a good file: each cut must fail with a LoadError
// that names the file and an offset inside the bytes the loader was given, shown in its
// message as "at 0x...". Shared by the loader tests of every folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/UnitLoadError.h"

// load(prefix) reads the prefix as file `file`. wholeAt(n), when given, names the cuts that
// leave a complete file (a record file cut between records): those may load.
inline void ExpectEveryCutNamesItsOffset(const std::vector<uint8_t>& good, const std::string& file,
                                         const std::function<void(const std::vector<uint8_t>&)>& load,
                                         const std::function<bool(size_t)>& wholeAt = nullptr) {
    for (size_t n = 0; n < good.size(); ++n) {
        if (wholeAt && wholeAt(n)) continue;
        try {
            load(std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(n)));
            ADD_FAILURE() << file << " cut at " << n << " of " << good.size() << " bytes loaded";
        } catch (const LoadError& e) {
            EXPECT_EQ(e.File(), file) << "cut at " << n;
            EXPECT_GE(e.Offset(), 0) << "cut at " << n;
            EXPECT_LE(e.Offset(), int64_t(n)) << "cut at " << n << ": " << e.what();
            char where[32];
            std::snprintf(where, sizeof where, " at 0x%llx: ", static_cast<unsigned long long>(e.Offset()));
            EXPECT_NE(std::string(e.what()).find(where), std::string::npos) << e.what();
        }
    }
}
