// The sample world's own textures and shapes: tiled textures meet themselves without a step
// at every edge, the village's patterned ones without a line harder than their own, and the
// sky dome is round, closed and seamless.
#include "tools/sample_data/SampleData.h"
#include "tools/sample_data/SampleVillageShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

int32_t Step(uint32_t a, uint32_t b) {
    int32_t step = 0;
    for (int shift : {16, 8, 0})
        step = std::max(step, std::abs(int32_t(a >> shift & 0xFF) - int32_t(b >> shift & 0xFF)));
    return step;
}

// The largest colour step between a pixel and its right and lower neighbours, inside the
// picture and across its wrapped edges.
struct StepsType {
    int32_t Inner = 0, Wrapped = 0;
};
StepsType Steps(const std::vector<uint32_t>& p, int32_t width, int32_t height) {
    StepsType s;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t here = p[size_t(y * width + x)];
            const uint32_t right = p[size_t(y * width + (x + 1) % width)],
                           below = p[size_t((y + 1) % height * width + x)];
            (x + 1 == width ? s.Wrapped : s.Inner) =
                std::max(x + 1 == width ? s.Wrapped : s.Inner, Step(here, right));
            (y + 1 == height ? s.Wrapped : s.Inner) =
                std::max(y + 1 == height ? s.Wrapped : s.Inner, Step(here, below));
        }
    return s;
}

TEST(SampleTextures, TilesMeetThemselvesAtEveryEdge) {
    const struct {
        int32_t Width, Height;
        uint32_t From, To;
    } cases[] = {{64, 64, 0xFF306020u, 0xFF407030u},
                 {64, 64, 0xFF6090E0u, 0xFFC0D8F0u},
                 {32, 32, 0xFFFFC040u, 0xFFC04000u},
                 {256, 128, 0xFF8090A0u, 0xFF405060u},
                 {8, 32, 0xFFC0C8D0u, 0xFF8090A0u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Width);
        const std::vector<uint32_t> p = TilePixels(c.Width, c.Height, c.From, c.To);
        ASSERT_EQ(p.size(), size_t(c.Width * c.Height));
        const StepsType s = Steps(p, c.Width, c.Height);
        EXPECT_GT(s.Inner, 0);                       // a pattern, not a plain colour
        EXPECT_LE(s.Wrapped, s.Inner + 1);           // the edges join as smoothly as the inside
        EXPECT_LE(s.Inner, Step(c.From, c.To) / 2);  // soft: no line across the picture
        for (uint32_t colour : p) EXPECT_EQ(colour >> 24, 0xFFu);
    }
    // Equal colours make a plain texture: nothing to see at a repeat.
    for (uint32_t colour : TilePixels(8, 8, 0xFF000000u, 0xFF000000u)) EXPECT_EQ(colour, 0xFF000000u);
}

// The mean colour step between neighbouring columns (or rows) of a square picture, line by
// line: across the wrapped edge, and the largest across an inside line.
struct LineStepsType {
    double Wrapped = 0, LargestInner = 0;
};
LineStepsType LineSteps(const std::vector<uint32_t>& p, int32_t size, bool across) {
    LineStepsType m;
    for (int32_t line = 0; line < size; ++line) {
        double sum = 0;
        for (int32_t k = 0; k < size; ++k) {
            const int32_t a = across ? k * size + line : line * size + k;
            const int32_t b = across ? k * size + (line + 1) % size : (line + 1) % size * size + k;
            sum += Step(p[size_t(a)], p[size_t(b)]);
        }
        if (line + 1 == size)
            m.Wrapped = sum / size;
        else
            m.LargestInner = std::max(m.LargestInner, sum / size);
    }
    return m;
}

// Stones, boards and roof tiles have hard lines of their own; the line where the picture
// repeats is no harder than the hardest inside it, either way round (a seam would be a line
// harder than any the pattern draws).
TEST(SampleVillagePictures, PatternsRepeatWithoutALineAtTheirEdges) {
    const struct {
        const char* Name;
        std::function<std::vector<uint32_t>(int32_t)> Make;
    } cases[] = {
        {"cobbles", [](int32_t s) { return Cobbles(s, 0xFFA89C88u, 0xFF7C705Eu, 0xFF4E463Cu, 12); }},
        {"stones", [](int32_t s) { return Cobbles(s, 0xFFB8B0A0u, 0xFF706858u, 0xFF4C463Cu, 5); }},
        {"boards", [](int32_t s) { return Boards(s, 0xFF94683Cu, 0xFF4A3018u, 4); }},
        {"thatch", [](int32_t s) { return Boards(s, 0xFFC8A860u, 0xFF7A6030u, 16); }},
        {"tiles", [](int32_t s) { return RoofTiles(s, 0xFFB86040u, 0xFF5A2414u, 8); }},
    };
    for (const auto& c : cases)
        for (const int32_t size : {64, 128}) {
            SCOPED_TRACE(std::string(c.Name) + " " + std::to_string(size));
            const std::vector<uint32_t> p = c.Make(size);
            ASSERT_EQ(p.size(), size_t(size * size));
            for (const bool across : {true, false}) {
                const LineStepsType m = LineSteps(p, size, across);
                EXPECT_GT(m.LargestInner, 1.0);  // a pattern, not a plain colour
                EXPECT_LE(m.Wrapped, m.LargestInner + 2) << (across ? "left and right" : "top and bottom");
            }
            for (uint32_t colour : p) EXPECT_EQ(colour >> 24, 0xFFu);
        }
}

TEST(SampleShapes, TheSkyDomeIsRoundClosedAndSeamless) {
    const float radius = 400;
    const std::vector<PartFileVertexType> v = Dome(radius, 12, 32);
    ASSERT_EQ(v.size() % 3, 0u);
    for (size_t t = 0; t < v.size(); t += 3) {
        SCOPED_TRACE(t / 3);
        for (size_t k = 0; k < 3; ++k) {
            const PartFileVertexType& p = v[t + k];
            EXPECT_NEAR(std::sqrt(p.X * p.X + p.Y * p.Y + p.Z * p.Z), radius, 0.01f);
            EXPECT_GE(p.Y, -0.001f);
            // Unit normals pointing in, toward the eye at the centre.
            EXPECT_NEAR(p.NX * p.X + p.NY * p.Y + p.NZ * p.Z, -radius, 0.01f);
        }
        for (size_t k = 0; k < 3; ++k) {
            const PartFileVertexType &a = v[t + k], &b = v[t + (k + 1) % 3];
            // Fine enough to look round: no edge, diagonals included, spans 15 degrees.
            EXPECT_LT(std::hypot(a.X - b.X, a.Y - b.Y, a.Z - b.Z), 0.26f * radius);
            // No triangle's texture coordinates jump across a seam.
            EXPECT_LT(std::fabs(a.U - b.U) + std::fabs(a.V - b.V), 0.2f);
        }
        // Seen from the centre every triangle faces the eye the same way round, none flat.
        const PartFileVertexType &a = v[t], &b = v[t + 1], &c = v[t + 2];
        const float e1[3] = {b.X - a.X, b.Y - a.Y, b.Z - a.Z}, e2[3] = {c.X - a.X, c.Y - a.Y, c.Z - a.Z};
        const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                            e1[0] * e2[1] - e1[1] * e2[0]};
        EXPECT_GT(n[0] * a.X + n[1] * a.Y + n[2] * a.Z, 0.0f);
    }
}

}  // namespace
