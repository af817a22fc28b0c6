// Small makers shared by the units of the sample-data maker.
#include "tools/sample_data/SampleData.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/TextureWriter.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/WaveWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
// Writes one made file, creating its folder, unless it holds these bytes already: a rebuild
// with nothing changed leaves every file and its time alone, so the game's caches made from
// them (the rigs' ".mrp" samples) stay valid. False (and a message) when it cannot write.
bool MakeSampleFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    std::vector<uint8_t> held;
    if (fs::is_regular_file(path, ec) && fs::file_size(path, ec) == bytes.size() &&
        ReadFileBytes(path.string(), held) && held == bytes)
        return true;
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
            const bool frame = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            pixels[size_t(y) * size_t(width) + size_t(x)] = frame ? 0xFFE0E0E0u : MixColour(from, to, t);
        }
    return pixels;
}
std::vector<uint8_t> Picture(int32_t width, int32_t height, uint32_t from, uint32_t to) {
    return BuildBmp24(width, height, Gradient(width, height, from, to));
}

void AddSampleTiles(SampleFileList& files, const fs::path& folder, std::initializer_list<SampleTileType> tiles) {
    for (const SampleTileType& t : tiles)
        files.push_back({folder / (std::string(t.Name) + ".bmp"), Tile(64, 64, t.From, t.To)});
}

uint32_t MixColour(uint32_t from, uint32_t to, float t) {
    uint32_t c = 0xFF000000u;
    for (int shift : {16, 8, 0}) {
        const float a = float((from >> shift) & 0xFF), b = float((to >> shift) & 0xFF);
        c |= uint32_t(a + (b - a) * std::clamp(t, 0.0f, 1.0f)) << shift;
    }
    return c;
}

namespace {

// A lattice value in [0, 1) from a small integer hash, the lattice wrapping at count.
float LatticeValue(int32_t i, int32_t j, int32_t count, uint32_t seed) {
    uint32_t h = uint32_t((i % count + count) % count) * 0x8DA6B343u ^
                 uint32_t((j % count + count) % count) * 0xD8163841u ^ seed;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return float(h & 0xFFFFu) / 65536.0f;
}

// Smoothly interpolated value noise over count x count lattice cells across the picture:
// the right edge meets the left and the bottom the top without a step.
float WrappingNoise(float u, float v, int32_t count, uint32_t seed) {
    const float x = u * float(count), y = v * float(count);
    const int32_t i = int32_t(std::floor(x)), j = int32_t(std::floor(y));
    auto ease = [](float t) { return t * t * (3 - 2 * t); };
    const float fx = ease(x - float(i)), fy = ease(y - float(j));
    const float top = LatticeValue(i, j, count, seed) * (1 - fx) + LatticeValue(i + 1, j, count, seed) * fx;
    const float bottom =
        LatticeValue(i, j + 1, count, seed) * (1 - fx) + LatticeValue(i + 1, j + 1, count, seed) * fx;
    return top * (1 - fy) + bottom * fy;
}

}  // namespace

std::vector<uint32_t> TilePixels(int32_t width, int32_t height, uint32_t from, uint32_t to) {
    const uint32_t seed = from * 0x9E3779B1u ^ to * 0x85EBCA77u;
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    const struct {
        int32_t Count;
        float Weight;
    } octaves[] = {{4, 0.25f}, {8, 0.3f}, {16, 0.25f}, {32, 0.2f}};
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const float u = float(x) / float(width), v = float(y) / float(height);
            float noise = 0;
            for (const auto& octave : octaves)
                noise += octave.Weight * WrappingNoise(u, v, octave.Count, seed + uint32_t(octave.Count));
            const float swell = 0.5f - 0.5f * std::cos(2 * Pi * v);  // a gradient that comes back round
            pixels[size_t(y) * size_t(width) + size_t(x)] = MixColour(from, to, 0.8f * noise + 0.2f * swell);
        }
    return pixels;
}
std::vector<uint8_t> Tile(int32_t width, int32_t height, uint32_t from, uint32_t to) {
    return BuildBmp24(width, height, TilePixels(width, height, from, to));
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

std::vector<PartFileVertexType> Moved(std::vector<PartFileVertexType> v, float x, float y, float z) {
    for (PartFileVertexType& p : v) p.X += x, p.Y += y, p.Z += z;
    return v;
}

std::vector<PartFileVertexType> Box(float width, float height, float depth, float bottom) {
    const float x = width / 2, z = depth / 2, y0 = bottom, y1 = bottom + height;
    struct Face {
        float Corners[4][3];
        float Normal[3];
    };
    const Face faces[] = {
        {{{-x, y0, z}, {x, y0, z}, {x, y1, z}, {-x, y1, z}}, {0, 0, 1}},
        {{{x, y0, -z}, {-x, y0, -z}, {-x, y1, -z}, {x, y1, -z}}, {0, 0, -1}},
        {{{x, y0, z}, {x, y0, -z}, {x, y1, -z}, {x, y1, z}}, {1, 0, 0}},
        {{{-x, y0, -z}, {-x, y0, z}, {-x, y1, z}, {-x, y1, -z}}, {-1, 0, 0}},
        {{{-x, y1, z}, {x, y1, z}, {x, y1, -z}, {-x, y1, -z}}, {0, 1, 0}},
        {{{-x, y0, -z}, {x, y0, -z}, {x, y0, z}, {-x, y0, z}}, {0, -1, 0}},
    };
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    std::vector<PartFileVertexType> v;
    // Each triangle wound to face outward: rays (one-sided) meet the near faces, and the
    // drawing culls the far ones.
    for (const Face& f : faces)
        for (int k : {0, 2, 1, 0, 3, 2})
            v.push_back({f.Corners[k][0], f.Corners[k][1], f.Corners[k][2], f.Normal[0], f.Normal[1],
                         f.Normal[2], uv[k][0], uv[k][1]});
    return v;
}

std::vector<PartFileVertexType> Dome(float radius, int32_t rings, int32_t segments) {
    auto point = [&](int32_t ring, int32_t segment) {
        const float up = float(ring) / float(rings) * Pi / 2,
                    around = float(segment % segments) / float(segments) * 2 * Pi;
        const float r = ring == rings ? 0.0f : std::cos(up), y = ring == rings ? 1.0f : std::sin(up);
        const float px = r * std::cos(around), pz = r * std::sin(around);
        // Normals point inward: the dome is seen from inside. The texture lies on a ceiling
        // above the eye, seen in perspective, so a pattern shrinks toward the horizon rather
        // than streaking down to it; the last segment meets the first with the same
        // coordinates, so nothing seams.
        constexpr float Ceiling = 0.5f;  // the ceiling's height over the dome's radius
        const float spread = 0.5f * Ceiling / (y + Ceiling);
        return PartFileVertexType{radius * px, radius * y, radius * pz,        -px,
                                  -y,          -pz,        0.5f + spread * px, 0.5f + spread * pz};
    };
    std::vector<PartFileVertexType> v;
    for (int32_t ring = 0; ring < rings; ++ring)
        for (int32_t s = 0; s < segments; ++s) {
            const PartFileVertexType a = point(ring, s), b = point(ring, s + 1), c = point(ring + 1, s + 1),
                                     d = point(ring + 1, s);
            if (ring + 1 == rings)
                v.insert(v.end(), {a, d, b});  // the top ring closes on the apex
            else
                v.insert(v.end(), {a, c, b, a, d, c});
        }
    return v;
}

std::vector<PartFileVertexType> Joined(std::initializer_list<std::vector<PartFileVertexType>> pieces) {
    std::vector<PartFileVertexType> v;
    for (const auto& piece : pieces) v.insert(v.end(), piece.begin(), piece.end());
    return v;
}

std::vector<PartFileVertexType> CrossedQuads(float width, float height) {
    const float h = width / 2;
    std::vector<PartFileVertexType> v;
    for (int turn = 0; turn < 2; ++turn) {
        auto at = [&](float a, float y, float u, float t) {
            return turn == 0 ? PartFileVertexType{a, y, 0, 0, 0, 1, u, t}
                             : PartFileVertexType{0, y, a, 1, 0, 0, u, t};
        };
        const PartFileVertexType q[4] = {at(-h, 0, 0, 1), at(h, 0, 1, 1), at(h, height, 1, 0),
                                         at(-h, height, 0, 0)};
        for (int k : {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2}) v.push_back(q[k]);
    }
    return v;
}

ModelFileType SampleModel(SampleFileList& files, const fs::path& folder, const std::string& name,
                          const std::vector<SamplePartType>& parts) {
    ModelFileType model;
    model.Parts.push_back(ModelFilePartType{});
    model.Parts[0].Name = "Root";
    for (const SamplePartType& part : parts) {
        ModelFilePartType p;
        p.Name = part.Name;
        p.FileName = name + "_" + part.Name;
        model.Parts.push_back(p);
        files.push_back({folder / (p.FileName + ".fmp"), BuildPartGeometry(part.Texture, part.Vertices)});
    }
    return model;
}

void AddModelFile(SampleFileList& files, const fs::path& folder, const std::string& name,
                  const ModelFileType& model) {
    files.push_back({folder / (name + ".fmx"), BuildModelFile(model)});
}
