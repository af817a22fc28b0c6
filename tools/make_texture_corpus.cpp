// Writes the small seed corpora of the texture fuzz targets:
//   make_texture_corpus tests/fuzz/corpus
// giving dds/ (each DXT kind, plain formats with mips) and bmp/ (each depth, both row orders).
#include "tools/writers/ByteWriter.h"
#include "tools/writers/TextureWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>

// Builds each texture from a few hand-picked blocks, pixels or rows, small enough to check by eye,
// and passes them to the file writers with the size and format. The folders are made first, then
// put stores the seeds one by one; a failed write is named on stderr and the rest go on.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_texture_corpus CORPUS_DIR\n");
        return 2;
    }
    std::filesystem::path root = argv[1];
    std::filesystem::create_directories(root / "dds");
    std::filesystem::create_directories(root / "bmp");
    auto put = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        if (!WriteFileBytes((root / name).string(), bytes))
            std::fprintf(stderr, "cannot write %s\n", name.c_str());
    };
    // Red and blue end colours, the first one larger, which selects DXT1's four-colour mode. Each
    // 0xE4 row holds the indices 0, 1, 2, 3 from left to right.
    std::vector<uint8_t> block = Bytes().U16(0xF800).U16(0x001F).U32(0xE4E4E4E4u);
    // The first alpha is above the second, so DXT5 interpolates six values between them; the other
    // six bytes are 3-bit indices.
    std::vector<uint8_t> alpha = Bytes().U8(255).U8(0).U16(0x8888).U32(0x12345678u);
    put("dds/dxt1.dds", BuildDdsFile(8, 4, DdsPixelKind::Dxt1, 1, Bytes().Append(block).Append(block)));
    // Levels of 4x4, 2x2 and 1x1 still take a whole block each, hence three blocks.
    put("dds/dxt1_mips.dds",
        BuildDdsFile(4, 4, DdsPixelKind::Dxt1, 3, Bytes().Append(block).Append(block).Append(block)));
    // Explicit 4-bit alphas, lowest bits first, so the 16 texels run from 0 to 15.
    put("dds/dxt3.dds",
        BuildDdsFile(4, 4, DdsPixelKind::Dxt3, 1, Bytes().U32(0x76543210u).U32(0xFEDCBA98u).Append(block)));
    put("dds/dxt5.dds", BuildDdsFile(4, 4, DdsPixelKind::Dxt5, 1, Bytes().Append(alpha).Append(block)));
    std::vector<uint32_t> pixels = {0xFFFF0000u, 0x8000FF00u, 0x000000FFu, 0xFFFFFFFFu};
    put("dds/argb_mips.dds",
        BuildDdsFile(2, 2, DdsPixelKind::A8R8G8B8, 2,
                     Bytes()
                         .Append(DdsPlainPixels(DdsPixelKind::A8R8G8B8, pixels))
                         .Append(DdsPlainPixels(DdsPixelKind::A8R8G8B8, {0xFF808080u}))));
    put("dds/r5g6b5.dds",
        BuildDdsFile(2, 2, DdsPixelKind::R5G6B5, 1, DdsPlainPixels(DdsPixelKind::R5G6B5, pixels)));
    put("dds/a1r5g5b5.dds",
        BuildDdsFile(2, 2, DdsPixelKind::A1R5G5B5, 1, DdsPlainPixels(DdsPixelKind::A1R5G5B5, pixels)));
    put("bmp/pal8_bottom_up.bmp",
        BuildBmpFile(/*width=*/3, /*height=*/2, /*bitCount=*/8, {{0, 1, 2}, {2, 1, 0}},
                     {0xFF102030u, 0xFF405060u, 0xFF708090u}));
    // Two pixels share a byte, high half first: 0x01, 0x20 reads as 0, 1, 2 and a spare half.
    put("bmp/pal4.bmp", BuildBmpFile(/*width=*/3, /*height=*/2, /*bitCount=*/4, {{0x01, 0x20}, {0x12, 0x00}},
                                     {0xFF000000u, 0xFFFFFFFFu, 0xFFFF0000u}));
    // Nine pixels spill one bit into a second byte.
    put("bmp/mono.bmp", BuildBmpFile(/*width=*/9, /*height=*/2, /*bitCount=*/1, {{0xAA, 0x80}, {0x55, 0x00}},
                                     {0xFF000000u, 0xFFFFFFFFu}));
    // A negative height marks rows stored from the top; bytes go blue, green, red, so the first
    // pixel is red.
    put("bmp/rgb24_top_down.bmp",
        BuildBmpFile(/*width=*/3, /*height=*/-2, /*bitCount=*/24,
                     {{0, 0, 255, 0, 255, 0, 255, 0, 0}, {1, 2, 3, 4, 5, 6, 7, 8, 9}}));
    // Without masks 16 bits mean 5-5-5, so 0x7C00 is red.
    put("bmp/rgb16.bmp", BuildBmpFile(/*width=*/2, /*height=*/2, /*bitCount=*/16,
                                      {{0x00, 0x7C, 0xE0, 0x03}, {0x1F, 0x00, 0xFF, 0x7F}}));
    put("bmp/rgb565.bmp", BuildBmpFile(/*width=*/2, /*height=*/1, /*bitCount=*/16, {{0x00, 0xF8, 0xE0, 0x07}},
                                       {}, {0xF800, 0x07E0, 0x001F}));
    put("bmp/argb32.bmp", BuildBmpFile(/*width=*/2, /*height=*/1, /*bitCount=*/32, {{1, 2, 3, 4, 5, 6, 7, 8}},
                                       {}, {0xFF0000, 0xFF00, 0xFF, 0xFF000000u}));
    return 0;
}
