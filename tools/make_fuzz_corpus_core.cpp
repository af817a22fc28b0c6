// Writes the small seed corpora of the core fuzz targets (records, container).
//   make_fuzz_corpus_core tests/fuzz/corpus
#include "tools/writers/ByteWriter.h"
#include "tools/writers/RecordWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_corpus_core CORPUS_FOLDER\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    // Both folders are made before the first write; create_directories accepts folders that
    // already exist.
    std::filesystem::create_directories(root / "records");
    std::filesystem::create_directories(root / "container");
    bool ok = WriteFileBytes((root / "records" / "lines").string(),
                             ScrambleRecords({"SCREENWIDTH,800", "", "MAPSEEDIST,12", "NAME,Quillmoor"}));
    // One ordinary record, then an extra integer with nothing behind it.
    ok &= WriteFileBytes((root / "records" / "damaged").string(),
                         Bytes().Append(ScrambleRecords({"ok"})).I32(9000));
    ok &= WriteFileBytes((root / "container" / "two").string(),
                         BuildContainer({{"Door01", {1, 2, 3, 4}}, {"Wall", {5, 6, 7}}}));
    // Put together by hand instead of with BuildContainer: the count 3 is followed by a single
    // name and the number 999, and the file ends there without any content bytes.
    ok &= WriteFileBytes((root / "container" / "lying").string(), Bytes().I32(3).Str8("A").I32(999));
    return ok ? 0 : 1;
}
