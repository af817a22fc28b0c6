// Writes the small seed corpus of the start-dialog fuzz target.
//   make_fuzz_corpus_start_dialog tests/fuzz/corpus
#include "tools/writers/BmpWriter.h"
#include "tools/writers/ByteWriter.h"

#include <cstdio>
#include <filesystem>

// Each seed opens with a byte of 0, 1 or 2 that sets its kind apart: two integers, lines of text
// or a picture. A failed write doesn't stop the later ones, but it makes the exit code 1.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_corpus_start_dialog CORPUS_FOLDER\n");
        return 2;
    }
    const std::filesystem::path root = std::filesystem::path(argv[1]) / "start_dialog";
    std::filesystem::create_directories(root);
    bool ok = WriteFileBytes((root / "config").string(), Bytes().U8(0).I32(1).I32(2));
    // One integer where the seed above has two, so the input ends after 5 bytes of 9.
    ok &= WriteFileBytes((root / "config_short").string(), Bytes().U8(0).I32(5));
    ok &= WriteFileBytes(
        (root / "ini").string(),
        Bytes().U8(1).Text("Tahoma\r\n238\r\nOkno\r\nPe\xB3ny\r\na\r\nb\r\nc\r\nd\r\nGraj\r\n"));
    ok &= WriteFileBytes(
        (root / "bmp").string(),
        Bytes().U8(2).Append(BuildBmp24(3, 2, {0xFF102030, 0xFFFFFFFF, 0xFF000000, 0xFF808080})));
    return ok ? 0 : 1;
}
