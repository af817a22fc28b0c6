// The village's shapes and pictures.
#include "tools/sample_data/SampleVillageShapes.h"

#include <algorithm>
#include <cmath>

namespace {

// Together with Cross and Dot, this lets AddFace test which way a triangle is wound.
Vector3Type Minus(const Vector3Type& a, const Vector3Type& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3Type Cross(const Vector3Type& a, const Vector3Type& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const Vector3Type& a, const Vector3Type& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The texture coordinates start at 0, so a shape built from AddFace alone needs Tiled, or its own
// pass as in Cylinder, before a picture spreads over it.
PartFileVertexType Vertex(const Vector3Type& p, const Vector3Type& n) {
    return {p.x, p.y, p.z, n.x, n.y, n.z, 0, 0};
}

// A small integer hash in [0, 1): the same cell of a pattern gives the same value wherever
// the pattern wraps it to.
float CellValue(int32_t i, int32_t j, uint32_t seed) {
    // A negative cell converts to unsigned modulo 2^32, so it hashes to a defined value, but not
    // to that of the cell it wraps to; callers pass i and j through Wrap first.
    uint32_t h = uint32_t(i) * 0x8DA6B343u ^ uint32_t(j) * 0xD8163841u ^ seed;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    // Only the low 16 bits are kept, so the largest result is 65535/65536 and 1 is never reached.
    return float(h & 0xFFFFu) / 65536.0f;
}

// The second remainder brings negatives into 0 to count - 1: for -1 and 4, -1 % 4 is -1, plus 4 is
// 3. The count must be above 0.
int32_t Wrap(int32_t i, int32_t count) { return (i % count + count) % count; }
float Fraction(float x) { return x - std::floor(x); }
float SmoothStep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Soft wrapping noise in [0, 1] over the picture: the grey of a tile of the shared maker.
std::vector<float> Noise(int32_t size, uint32_t seed) {
    // The two colours span 0 to 255 in their lowest byte, which is the one read back as grey; the
    // seed's low byte travels in bits 16 to 23.
    const std::vector<uint32_t> grey =
        TilePixels(size, size, 0xFF000000u, 0xFF000000u | (seed & 0xFFu) << 16 | 0xFFFFu);
    std::vector<float> n(grey.size());
    for (size_t i = 0; i < grey.size(); ++i) n[i] = float(grey[i] & 0xFF) / 255.0f;
    return n;
}

// A square picture painted pixel by pixel from its place (u, w in 0..1, at the pixel's centre)
// and the wrapping noise there.
template <typename Shade> std::vector<uint32_t> Painted(int32_t size, uint32_t seed, Shade shade) {
    const std::vector<float> noise = Noise(size, seed);
    std::vector<uint32_t> pixels(size_t(size) * size_t(size));
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) {
            const size_t k = size_t(y) * size_t(size) + size_t(x);
            // Sampling at the centre keeps u and w strictly between 0 and 1: at size 128 they run
            // from 0.0039 to 0.9961. So int32_t(w * count) stays below count in the shaders.
            pixels[k] = shade((float(x) + 0.5f) / float(size), (float(y) + 0.5f) / float(size), noise[k]);
        }
    return pixels;
}

}  // namespace

// A face of n corners adds 3 * (n - 2) vertices, six for a quad, and fewer than three corners add
// nothing. The fan from the first corner needs a flat, convex face. The corners may go round
// either way, since each triangle is turned to suit the normal.
void AddFace(std::vector<PartFileVertexType>& v, std::initializer_list<Vector3Type> corners,
             const Vector3Type& normal) {
    const std::vector<Vector3Type> p(corners);
    for (size_t i = 1; i + 1 < p.size(); ++i) {
        // Box's faces: the cross product of a triangle's two edges from its first corner
        // points away from the face's normal.
        const bool turned = Dot(Cross(Minus(p[i], p[0]), Minus(p[i + 1], p[0])), normal) > 0;
        // For a normal of +y, the corners (0,0,0), (1,0,0), (0,0,1) give a cross product of
        // (0,-1,0), so they stay in order; the reverse order would have its last two swapped.
        v.push_back(Vertex(p[0], normal));
        v.push_back(Vertex(turned ? p[i + 1] : p[i], normal));
        v.push_back(Vertex(turned ? p[i] : p[i + 1], normal));
    }
}

std::vector<PartFileVertexType> Tiled(std::vector<PartFileVertexType> v, float tile) {
    for (PartFileVertexType& p : v) {
        const float ax = std::fabs(p.NX), ay = std::fabs(p.NY), az = std::fabs(p.NZ);
        // A tie counts as horizontal, so a roof at exactly 45 degrees is still laid by x and z.
        if (ay >= ax && ay >= az)
            p.U = p.X / tile, p.V = p.Z / tile;
        else if (ax >= az)
            p.U = p.Z / tile, p.V = -p.Y / tile;
        else
            p.U = p.X / tile, p.V = -p.Y / tile;
    }
    return v;
}

// Each side adds twelve vertices: six for its wall and three for each cap's wedge. The walls are
// shaded flat, with the normal of the side's middle. The height must be above 0, because the caps
// tell top from bottom by y.
std::vector<PartFileVertexType> Cylinder(float radius, float height, int32_t segments, float tile) {
    std::vector<PartFileVertexType> v;
    const float arc = 2 * Pi * radius / float(segments);
    auto at = [&](int32_t s) {
        // The remainder makes the last side end on exactly the same point as the first begins,
        // leaving no crack from rounding.
        const float a = 2 * Pi * float(s % segments) / float(segments);
        return Vector3Type{radius * std::cos(a), 0, radius * std::sin(a)};
    };
    for (int32_t s = 0; s < segments; ++s) {
        const Vector3Type a = at(s), b = at(s + 1);
        const float mid = 2 * Pi * (float(s) + 0.5f) / float(segments);
        const Vector3Type n{std::cos(mid), 0, std::sin(mid)};
        const size_t first = v.size();
        AddFace(v, {a, b, {b.x, height, b.z}, {a.x, height, a.z}}, n);
        // Round the side by its length, so the picture runs on from side to side.
        for (size_t k = first; k < v.size(); ++k) {
            PartFileVertexType& p = v[k];
            // AddFace may have swapped the corners, so a vertex's edge is found by its position
            // and not by its index.
            const bool second = std::fabs(p.X - b.x) < 1e-5f && std::fabs(p.Z - b.z) < 1e-5f;
            p.U = (float(s) + (second ? 1.0f : 0.0f)) * arc / tile;
            p.V = -p.Y / tile;
        }
        for (const float y : {0.0f, height}) {
            const size_t cap = v.size();
            AddFace(v, {{0, y, 0}, {a.x, y, a.z}, {b.x, y, b.z}}, {0, y > 0 ? 1.0f : -1.0f, 0});
            // The caps lie flat, so they take their picture by x and z.
            for (size_t k = cap; k < v.size(); ++k) v[k].U = v[k].X / tile, v[k].V = v[k].Z / tile;
        }
    }
    return v;
}

// The point (x, y, z) goes to (y, -x, z), a true rotation, so the winding stays right. A cylinder
// from y 0 to its height then runs from x 0 to that height, which is why Wheel moves it back by
// half its width.
std::vector<PartFileVertexType> TurnedOntoX(std::vector<PartFileVertexType> v) {
    for (PartFileVertexType& p : v) {
        p = {p.Y, -p.X, p.Z, p.NY, -p.NX, p.NZ, p.U, p.V};
    }
    return v;
}

std::vector<PartFileVertexType> TurnedAboutY(std::vector<PartFileVertexType> v, int32_t quarters) {
    // Wrap lets negative and large counts work: -1 becomes three turns, 5 becomes one. Each turn
    // takes (x, z) to (-z, x).
    for (int32_t q = 0; q < Wrap(quarters, 4); ++q)
        for (PartFileVertexType& p : v) p = {-p.Z, p.Y, p.X, -p.NZ, p.NY, p.NX, p.U, p.V};
    return v;
}

std::vector<PartFileVertexType> PitchedRoof(float width, float depth, float wallHeight, float rise,
                                            float overhang) {
    const float x = width / 2 + overhang, half = depth / 2, z = half + overhang;
    // The slope runs on past the wall at the same pitch. With depth 6, wall height 3, rise 2 and
    // overhang 0.3, the eaves are at 3 - 0.3 * 2 / 3 = 2.8 and the ridge at 5.
    const float eaves = wallHeight - overhang * rise / half, ridge = wallHeight + rise;
    std::vector<PartFileVertexType> v;
    for (const float side : {-1.0f, 1.0f}) {
        const float length = std::hypot(half, rise);
        // This is the slope's line turned by a right angle: for half 3 and rise 4 the length is 5
        // and the normal (0, 0.6, 0.8) on the +z side.
        const Vector3Type n{0, half / length, side * rise / length};
        const std::initializer_list<Vector3Type> corners = {
            {-x, eaves, side * z}, {x, eaves, side * z}, {x, ridge, 0}, {-x, ridge, 0}};
        AddFace(v, corners, n);
        AddFace(v, corners, {0, -n.y, -n.z});  // the underside, seen under the eaves
    }
    return v;
}

// Each gable is a single triangle in the plane of the end wall, facing outward only. Give it the
// same depth, wall height and rise as PitchedRoof, so that its top meets the ridge.
std::vector<PartFileVertexType> Gables(float width, float depth, float wallHeight, float rise) {
    std::vector<PartFileVertexType> v;
    for (const float side : {-1.0f, 1.0f}) {
        const float x = side * width / 2;
        AddFace(v, {{x, wallHeight, -depth / 2}, {x, wallHeight, depth / 2}, {x, wallHeight + rise, 0}},
                {side, 0, 0});
    }
    return v;
}

std::vector<uint32_t> Cobbles(int32_t size, uint32_t light, uint32_t dark, uint32_t mortar, int32_t count) {
    const uint32_t seed = light ^ dark * 0x9E3779B1u;
    auto centre = [&](int32_t i, int32_t j, float& cx, float& cy) {
        // The centre stays in the middle half of its cell. The offset uses the wrapped cell but
        // the place the unwrapped one, so with 12 stones cell -1 is cell 11 moved exactly one
        // picture to the left, and the stones match across the edge.
        cx = (float(i) + 0.25f + 0.5f * CellValue(Wrap(i, count), Wrap(j, count), seed)) / float(count);
        cy = (float(j) + 0.25f + 0.5f * CellValue(Wrap(i, count), Wrap(j, count), seed + 1)) / float(count);
    };
    return Painted(size, seed, [&](float u, float w, float noise) {
        const int32_t i0 = int32_t(u * float(count)), j0 = int32_t(w * float(count));
        // Distances are in cells and stay under 2.5 within the nine cells searched, so 9 is beyond
        // them all.
        float first = 9, second = 9;
        int32_t nearI = 0, nearJ = 0;
        for (int32_t j = j0 - 1; j <= j0 + 1; ++j)
            for (int32_t i = i0 - 1; i <= i0 + 1; ++i) {
                float cx, cy;
                centre(i, j, cx, cy);
                const float d = std::hypot(u - cx, w - cy) * float(count);
                if (d < first) {
                    second = first, first = d, nearI = i, nearJ = j;
                } else if (d < second) {
                    second = d;
                }
            }
        const float edge = second - first;  // 0 on the line between two stones
        const float shade =
            0.55f * CellValue(Wrap(nearI, count), Wrap(nearJ, count), seed + 2) + 0.45f * noise;
        const uint32_t stone =
            MixColour(dark, light, shade * (0.75f + 0.25f * SmoothStep(0.05f, 0.35f, edge)));
        // Up to an edge of 0.04 the pixel gets no share of stone, at 0.08 half, and from 0.12 all
        // of it.
        return MixColour(mortar, stone, SmoothStep(0.04f, 0.12f, edge));
    });
}

std::vector<uint32_t> Boards(int32_t size, uint32_t light, uint32_t dark, int32_t boards) {
    const uint32_t seed = light ^ dark * 0x85EBCA77u;
    return Painted(size, seed, [&](float, float w, float noise) {
        // With 4 boards, w = 0.6 gives 2.4: board 2, 0.4 of the way across it.
        const int32_t board = int32_t(w * float(boards));
        const float across = Fraction(w * float(boards));
        // The grain runs along the board: a few whole waves down each, bent by the noise.
        const float grain = 0.5f + 0.5f * std::sin(2 * Pi * (across * 3 + 2.0f * noise));
        // The three weights add up to 1, so the tone stays within the range from dark to light.
        const float tone = 0.35f + 0.35f * CellValue(board, 0, seed) + 0.3f * grain;
        const float gap = SmoothStep(0.0f, 0.08f, across) * SmoothStep(1.0f, 0.92f, across);
        return MixColour(dark, light, tone * (0.45f + 0.55f * gap));
    });
}

std::vector<uint32_t> RoofTiles(int32_t size, uint32_t light, uint32_t dark, int32_t rows) {
    const uint32_t seed = light ^ dark * 0xC2B2AE35u;
    return Painted(size, seed, [&](float u, float w, float noise) {
        const int32_t row = int32_t(w * float(rows));
        const float down = Fraction(w * float(rows));
        // Odd rows shift by half a tile. Use an even number of rows: with 5, rows 4 and 0 would
        // meet at the picture's edge with no shift between them.
        const float along = u * float(rows) + (row % 2 ? 0.5f : 0.0f);
        const int32_t tile = int32_t(std::floor(along));
        const float side = Fraction(along);
        // In a shifted row the picture's edge cuts a tile in two. With 8 rows its left part is
        // tile 0 and its right part tile 8, which Wrap makes 0 again, so both get one tone.
        const float tone = 0.45f + 0.3f * CellValue(Wrap(tile, rows), row, seed) + 0.25f * noise;
        // Each tile's lower edge lies over the next row, with a shadow under it; a thin gap
        // between the tiles of a row.
        const float shadow = 1 - 0.45f * SmoothStep(0.78f, 1.0f, down);
        const float gap = SmoothStep(0.0f, 0.05f, side) * SmoothStep(1.0f, 0.95f, side);
        return MixColour(dark, light, tone * shadow * (0.6f + 0.4f * gap));
    });
}
