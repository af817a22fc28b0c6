// Fuzzes the container directory reader: any file gives a directory or a LoadError, and each
// entry's range either lies inside the file or reads nothing but a LoadError.
#include "base/ByteReader.h"
#include "base/UnitLoadError.h"
#include "base/UnitRecords.h"
#include "tests/support/FuzzFolder.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // In the run's own folder, which goes with the run: a file beside it would stay behind.
    static const std::string path = (FuzzFolder("container") / "input.ctr").string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        OpenContainer(path);
        for (const ContainerEntryType& e : Container.Entries) {
            int64_t begin = 0, end = 0;
            if (!ContainerEntryRange(e.Name, begin, end) || end > static_cast<int64_t>(size)) __builtin_trap();
            if (begin >= 0 && begin <= end) continue;
            // An offset outside the file: its range is no run of the file, and reading it fails.
            try {
                LoadFilePart(path, begin, end - begin);
                __builtin_trap();
            } catch (const LoadError&) {
            }
        }
    } catch (const LoadError&) {
    }
    return 0;
}
