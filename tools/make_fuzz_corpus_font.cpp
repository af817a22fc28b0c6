// Writes the small seed corpus of the glyph-file fuzz target.
//   make_fuzz_corpus_font tests/fuzz/corpus
#include "tools/writers/ByteWriter.h"
#include "tools/writers/FontWriter.h"

#include <cstdio>
#include <filesystem>
#include <limits>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_corpus_font CORPUS_FOLDER\n");
        return 2;
    }
    const std::filesystem::path root = std::filesystem::path(argv[1]) / "font";
    std::filesystem::create_directories(root);
    const std::vector<uint8_t> whole = BuildFontFile(BuildPixelFont().Glyphs);
    bool ok = WriteFileBytes((root / "pixel_font").string(), whole);
    // Keeps the first 4000 bytes of the same font. The built file must be at least that long,
    // since an iterator past the end would be undefined behaviour.
    ok &=
        WriteFileBytes((root / "short").string(), std::vector<uint8_t>(whole.begin(), whole.begin() + 4000));
    FontGlyphTableType extremes{};
    // The first and third values are the limits of int32_t; their difference, 4294967295, does not
    // fit in 32 bits.
    extremes[0] =
        FontGlyphType{std::numeric_limits<int32_t>::min(), 0, std::numeric_limits<int32_t>::max(), 0};
    // Here the first value is larger than the third, 600 against -600.
    extremes[1] = FontGlyphType{600, -5, -600, 9};
    // Four extra bytes follow the complete font file.
    ok &= WriteFileBytes((root / "extremes").string(), Bytes().Append(BuildFontFile(extremes)).Text("tail"));
    return ok ? 0 : 1;
}
