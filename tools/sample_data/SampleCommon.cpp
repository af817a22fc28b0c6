// Small makers shared by the units of the sample-data maker.
#include "tools/sample_data/SampleData.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/TextureWriter.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/WaveWriter.h"

#include <cstdio>
// Writes one made file, creating its folder; false (and a message) when it cannot.
bool MakeSampleFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (WriteFileBytes(path.string(), bytes)) return true;
    std::fprintf(stderr, "make_sample_data: cannot write %s\n", path.c_str());
    return false;
}

// A 32-bit BMP with its alpha kept, rows top-down.
std::vector<uint8_t> AlphaBmp(int32_t width, int32_t height, const std::vector<uint32_t>& argb) {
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
std::vector<uint32_t> Gradient(int32_t width, int32_t height, uint32_t from, uint32_t to) {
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
std::vector<uint8_t> Picture(int32_t width, int32_t height, uint32_t from, uint32_t to) {
    return BuildBmp24(width, height, Gradient(width, height, from, to));
}

// A one-part model: a square of two triangles facing up, its geometry in NAME.fmp beside it.
ModelFileType QuadModel(const std::string& part, const std::string& geometry) {
    ModelFileType model;
    model.Parts.push_back(ModelFilePartType{});
    model.Parts[0].Name = "Root";
    ModelFilePartType p;
    p.Name = part;
    p.FileName = geometry;
    model.Parts.push_back(p);
    return model;
}
std::vector<PartFileVertexType> Quad(float size) {
    const float h = size / 2;
    return {{-h, 0, -h, 0, 1, 0, 0, 1}, {-h, 0, h, 0, 1, 0, 0, 0}, {h, 0, h, 0, 1, 0, 1, 0},
            {h, 0, h, 0, 1, 0, 1, 0},   {h, 0, -h, 0, 1, 0, 1, 1}, {-h, 0, -h, 0, 1, 0, 0, 1}};
}

// A short tone of our own: a ramp wave at a rate and length given by the sound's place.
std::vector<uint8_t> Tone(int n) {
    return BuildWaveImage(1, 22050, 16, RampSamples(2205 + n * 100, 1, 0, int16_t(300 + n * 40)));
}
