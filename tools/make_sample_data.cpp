// The sample-data maker: turns the project's own plain-text sample world in tools/sample/
// into the files the game reads, through the engine's own writers.
//   make_sample_data SOURCE_FOLDER OUTPUT_FOLDER
// Every "NAME.txt" under SOURCE_FOLDER becomes the scrambled record file "NAME.dat" at the
// same place under OUTPUT_FOLDER (one record per line); other files are copied as they are.
// The binary files of the sample world are then made by the writers (nothing binary is
// kept in the project): the font's glyph file and picture, ...
#include "tools/writers/ByteWriter.h"
#include "tools/writers/FontWriter.h"
#include "tools/writers/TextureWriter.h"
#include "tools/writers/RecordWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Writes one made file, creating its folder; false (and a message) when it cannot.
static bool Make(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (WriteFileBytes(path.string(), bytes)) return true;
    std::fprintf(stderr, "make_sample_data: cannot write %s\n", path.c_str());
    return false;
}

// A 32-bit BMP with its alpha kept, rows top-down.
static std::vector<uint8_t> AlphaBmp(int32_t width, int32_t height, const std::vector<uint32_t>& argb) {
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y) {
        Bytes row;
        for (int32_t x = 0; x < width; ++x) row.U32(argb[size_t(y) * size_t(width) + size_t(x)]);
        rows[size_t(y)] = row.Data();
    }
    return BuildBmpFile(width, -height, 32, rows, {}, {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u});
}

// The binary files of the sample world under the data folder; the count, -1 on failure.
static int MakeBinaryFiles(const fs::path& data) {
    const fs::path system = data / "Texture" / "Med" / "System";
    const PixelFontType font = BuildPixelFont();
    int made = 0;
    for (const auto& [path, bytes] : std::vector<std::pair<fs::path, std::vector<uint8_t>>>{
             {system / "Font.dat", BuildFontFile(font.Glyphs)},
             {system / "Font.bmp", AlphaBmp(FontTextureSize, FontTextureSize, font.Picture)},
         }) {
        if (!Make(path, bytes)) return -1;
        ++made;
    }
    return made;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_sample_data SOURCE_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    const fs::path source = argv[1], output = argv[2];
    std::error_code ec;
    if (!fs::is_directory(source, ec)) {
        std::fprintf(stderr, "make_sample_data: %s is not a folder\n", source.c_str());
        return 1;
    }
    int written = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), source);
        fs::path target = output / relative;
        fs::create_directories(target.parent_path(), ec);
        std::vector<uint8_t> bytes;
        if (!ReadFileBytes(entry.path().string(), bytes)) {
            std::fprintf(stderr, "make_sample_data: cannot read %s\n", entry.path().c_str());
            return 1;
        }
        bool ok;
        if (entry.path().extension() == ".txt") {
            target.replace_extension(".dat");
            ok = WriteScrambledFile(target.string(), SplitTextLines(bytes));
        } else {
            ok = WriteFileBytes(target.string(), bytes);
        }
        if (!ok) {
            std::fprintf(stderr, "make_sample_data: cannot write %s\n", target.c_str());
            return 1;
        }
        ++written;
    }
    const int made = MakeBinaryFiles(output / "Data");
    if (made < 0) return 1;
    written += made;
    std::printf("make_sample_data: %d files in %s\n", written, output.c_str());
    return 0;
}
