// The sample-data maker: turns the project's own plain-text sample world in tools/sample/
// into the files the game reads, through the engine's own writers.
//   make_sample_data SOURCE_FOLDER OUTPUT_FOLDER
// Every "NAME.txt" under SOURCE_FOLDER becomes the scrambled record file "NAME.dat" at the
// same place under OUTPUT_FOLDER (one record per line); other files are copied as they are.
// The binary files of the sample world are then made by the writers (nothing binary is
// kept in the project): the font's glyph file and picture, the start-up and menu
// pictures, the system textures (skies, moon phases, water, environment), the system
// models and the two sound banks with the sounds the engine plays by name.
#include "tools/writers/ByteWriter.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/FontWriter.h"
#include "tools/writers/MeshWriter.h"
#include "tools/writers/WaveWriter.h"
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

// A picture of our own: a gradient of two colours with a lighter frame, so each is told
// apart on screen.
static std::vector<uint32_t> Gradient(int32_t width, int32_t height, uint32_t from, uint32_t to) {
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const float t = height > 1 ? float(y) / float(height - 1) : 0.0f;
            uint32_t c = 0xFF000000u;
            for (int shift : {16, 8, 0}) {
                const float a = float((from >> shift) & 0xFF), b = float((to >> shift) & 0xFF);
                c |= uint32_t(a + (b - a) * t) << shift;
            }
            const bool frame = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            pixels[size_t(y) * size_t(width) + size_t(x)] = frame ? 0xFFE0E0E0u : c;
        }
    return pixels;
}
static std::vector<uint8_t> Picture(int32_t width, int32_t height, uint32_t from, uint32_t to) {
    return BuildBmp24(width, height, Gradient(width, height, from, to));
}

// A one-part model: a square of two triangles facing up, its geometry in NAME.fmp beside it.
static ModelFileType QuadModel(const std::string& part, const std::string& geometry) {
    ModelFileType model;
    model.Parts.push_back(ModelFilePartType{});
    model.Parts[0].Name = "Root";
    ModelFilePartType p;
    p.Name = part;
    p.FileName = geometry;
    model.Parts.push_back(p);
    return model;
}
static std::vector<PartFileVertexType> Quad(float size) {
    const float h = size / 2;
    return {{-h, 0, -h, 0, 1, 0, 0, 1}, {-h, 0, h, 0, 1, 0, 0, 0}, {h, 0, h, 0, 1, 0, 1, 0},
            {h, 0, h, 0, 1, 0, 1, 0},   {h, 0, -h, 0, 1, 0, 1, 1}, {-h, 0, -h, 0, 1, 0, 0, 1}};
}

// A short tone of our own: a ramp wave at a rate and length given by the sound's place.
static std::vector<uint8_t> Tone(int n) {
    return BuildWaveImage(1, 22050, 16, RampSamples(2205 + n * 100, 1, 0, int16_t(300 + n * 40)));
}

// The binary files of the sample world under the data folder; the count, -1 on failure.
static int MakeBinaryFiles(const fs::path& data) {
    const fs::path textures = data / "Texture" / "Med", system = textures / "System", menu = data / "Menu",
                   meshes = data / "Mesh" / "System";
    const PixelFontType font = BuildPixelFont();
    std::vector<std::pair<fs::path, std::vector<uint8_t>>> files = {
        {system / "Font.dat", BuildFontFile(font.Glyphs)},
        {system / "Font.bmp", AlphaBmp(FontTextureSize, FontTextureSize, font.Picture)},
        {menu / "Loading.bmp", Picture(256, 128, 0xFF203040u, 0xFF101820u)},
        {menu / "LoadingA.bmp", Picture(256, 16, 0xFF404040u, 0xFF404040u)},
        {menu / "LoadingB.bmp", Picture(256, 16, 0xFF40A040u, 0xFF208020u)},
        {menu / "Logo01.bmp", Picture(256, 128, 0xFF602020u, 0xFF200808u)},
        {menu / "Logo02.bmp", Picture(256, 128, 0xFF206020u, 0xFF082008u)},
        {system / "SkyDay00.bmp", Picture(64, 64, 0xFF6090E0u, 0xFFC0D8F0u)},
        {system / "SkyDay01.bmp", Picture(64, 64, 0xFF7080A0u, 0xFFA0A8B0u)},
        {system / "SkyBack00.bmp", Picture(64, 64, 0xFF5070A0u, 0xFF90A0C0u)},
        {system / "SkyNight00.bmp", Picture(64, 64, 0xFF000010u, 0xFF101030u)},
        {system / "Water.bmp", Picture(64, 64, 0xFF204060u, 0xFF306080u)},
        {system / "Env01.bmp", Picture(256, 128, 0xFF8090A0u, 0xFF405060u)},
        {system / "Black.bmp", Picture(8, 8, 0xFF000000u, 0xFF000000u)},
        {system / "White.bmp", Picture(8, 8, 0xFFFFFFFFu, 0xFFFFFFFFu)},
        {textures / "Ground" / "Grass01.bmp", Picture(64, 64, 0xFF306020u, 0xFF407030u)},
        {textures / "Ground" / "Sand01.bmp", Picture(64, 64, 0xFFC0B080u, 0xFFA09060u)},
        {textures / "Menu" / "Cursor.bmp", Picture(32, 32, 0xFFFFFFFFu, 0xFFA0A0A0u)},
        {textures / "Menu" / "InventoryUp.bmp", Picture(64, 64, 0xFF503020u, 0xFF302010u)},
        {textures / "Menu" / "DialogUp.bmp", Picture(64, 64, 0xFF202020u, 0xFF404040u)},
        {textures / "Menu" / "Icon_Health.bmp", Picture(32, 32, 0xFFC02020u, 0xFF801010u)},
    };
    for (int n = 0; n < 24; ++n) {
        char name[24];
        std::snprintf(name, sizeof name, "SkyMoon%02d.bmp", n);
        files.push_back({system / name, Picture(32, 32, 0xFFE0E0C0u - uint32_t(n) * 0x040404u, 0xFF202020u)});
    }
    const struct {
        const char* File;
        const char* Part;
        float Size;
    } models[] = {{"Plane", "Plane", 1},
                  {"SkySun", "Sun", 1},
                  {"SkySunFlare", "Flare", 2},
                  {"SkyMoon", "Moon", 1},
                  {"SkyPanorama", "Panorama", 100},
                  {"SkyFloor", "Floor", 100},
                  {"HelpDir", "Arrow", 0.5f}};
    for (const auto& m : models) {
        files.push_back({meshes / (std::string(m.File) + ".fmx"), BuildModelFile(QuadModel(m.Part, m.File))});
        files.push_back({meshes / (std::string(m.File) + ".fmp"), BuildPartGeometry("White", Quad(m.Size))});
    }
    // The two-texture template: part 2 is the blend part over part 1.
    ModelFileType multi = QuadModel("Plane", "PlaneMulti");
    multi.Parts.push_back(multi.Parts[1]);
    multi.Parts[2].Name = "Plane-B";
    files.push_back({meshes / "PlaneMulti.fmx", BuildModelFile(multi)});
    files.push_back({meshes / "PlaneMulti.fmp", BuildPartGeometry("White", Quad(1))});

    std::vector<std::pair<std::string, std::vector<uint8_t>>> ambient = {{"UnderWater", Tone(0)},
                                                                         {"Wind01", Tone(1)}};
    std::vector<std::pair<std::string, std::vector<uint8_t>>> fx = {
        {"WaterHit", Tone(2)}, {"HelpBegin", Tone(3)}, {"StepGrass", Tone(4)},
        {"PickUp", Tone(5)},   {"Jump", Tone(6)},      {"JumpLand", Tone(7)}};
    for (int n = 1; n <= 10; ++n) {
        char name[8];
        std::snprintf(name, sizeof name, "Ding%02d", n);
        fx.push_back({name, Tone(8 + n)});
    }
    files.push_back({data / "Sound" / "Ambient.snd", BuildSoundFile(ambient)});
    files.push_back({data / "Sound" / "FX.snd", BuildSoundFile(fx)});

    int made = 0;
    for (const auto& [path, bytes] : files) {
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
