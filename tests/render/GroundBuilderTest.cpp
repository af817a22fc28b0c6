// The ground region builder on its batches' vertex arrays, and the terrain sampling.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "tests/support/TerrainTestSupport.h"
#include "world/UnitTerrain.h"

namespace {

float CellLeft(int32_t c) { return float(-(MapWidth / 2) * CellSizeX + c * CellSizeX); }
float CellTop(int32_t r) { return float((MapHeight / 2) * CellSizeZ - r * CellSizeZ); }

// The height of the triangle's plane at (x, z).
float PlaneHeight(const MeshVertex* t, float x, float z) {
    const float d = (t[1].Z - t[2].Z) * (t[0].X - t[2].X) + (t[2].X - t[1].X) * (t[0].Z - t[2].Z);
    const float a = ((t[1].Z - t[2].Z) * (x - t[2].X) + (t[2].X - t[1].X) * (z - t[2].Z)) / d;
    const float b = ((t[2].Z - t[0].Z) * (x - t[2].X) + (t[0].X - t[2].X) * (z - t[2].Z)) / d;
    return a * t[0].Y + b * t[1].Y + (1 - a - b) * t[2].Y;
}

// The triangles whose centroid lies inside cell (c, r).
std::vector<const MeshVertex*> InCell(const std::vector<MeshVertex>& v, int32_t c, int32_t r) {
    std::vector<const MeshVertex*> out;
    for (size_t i = 0; i + 3 <= v.size(); i += 3) {
        const float x = (v[i].X + v[i + 1].X + v[i + 2].X) / 3, z = (v[i].Z + v[i + 1].Z + v[i + 2].Z) / 3;
        if (x > CellLeft(c) && x < CellLeft(c) + 8 && z < CellTop(r) && z > CellTop(r) - 8)
            out.push_back(&v[i]);
    }
    return out;
}

using GroundBuilderTest = TerrainTest;

struct LayerCase {
    const char* what;
    int8_t layer1, layer2;
    uint8_t weight, rotation1, rotation2;
    int32_t opaqueTexture;   // texture of the cell's two opaque triangles, -1 none
    int32_t blendedTexture;  // texture of its blended triangles, -1 none
    uint8_t opaqueRotation;
};

class LayerSelection : public GroundBuilderTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerSelection, EffectiveTexturesOfACell) {
    const LayerCase& k = GetParam();
    for (int32_t r = 0; r < 8; ++r)
        for (int32_t c = 0; c < 8; ++c) Cell(c, r).Layer1 = -1;  // a region of holes but one cell
    GroundCellType& g = Cell(2, 3);
    g.Layer1 = k.layer1, g.Layer2 = k.layer2, g.Layer1Rotation = k.rotation1, g.Layer2Rotation = k.rotation2;
    SetWeights(2, 3, k.weight);
    BuildRegionGround(FirstRegion, FirstRegion);
    for (int32_t t = 0; t < 2; ++t) {
        EXPECT_EQ(Triangles(FirstRegion, FirstRegion, 0, t).size(), t == k.opaqueTexture ? 6u : 0u) << t;
        EXPECT_EQ(Triangles(FirstRegion, FirstRegion, 1, t).size(), t == k.blendedTexture ? 6u : 0u) << t;
    }
    const size_t surface = k.layer1 < 0 ? 0 : 6;
    EXPECT_EQ(Triangles(FirstRegion, FirstRegion, 2).size(), surface);
    EXPECT_EQ(Region(FirstRegion, FirstRegion).Built, surface > 0);  // a region without triangles stays unbuilt
    if (k.opaqueTexture >= 0) {
        // The top-right corner carries the rotation's first coordinate pair.
        static const float firstPair[4][2] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
        for (const MeshVertex& v : Triangles(FirstRegion, FirstRegion, 0, k.opaqueTexture))
            if (v.X == CellLeft(3) && v.Z == CellTop(3)) {
                EXPECT_EQ(v.U, firstPair[k.opaqueRotation][0]);
                EXPECT_EQ(v.V, firstPair[k.opaqueRotation][1]);
            }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cells, LayerSelection,
    ::testing::Values(LayerCase{"first layer only", 0, -1, 255, 0, 0, 0, -1, 0},
                      LayerCase{"all weights 255: the second layer replaces the first", 0, 1, 255, 0, 2, 1,
                                -1, 2},
                      LayerCase{"all weights 0: no second layer", 0, 1, 0, 1, 2, 0, -1, 1},
                      LayerCase{"weights between: both layers", 0, 1, 128, 3, 2, 0, 1, 3},
                      LayerCase{"hole: nothing in any layer", -1, 1, 128, 0, 0, -1, -1, 0},
                      LayerCase{"second layer on the same texture", 1, 1, 100, 0, 0, 1, 1, 0}),
    [](const auto& info) {
        std::string s = info.param.what;
        for (char& ch : s)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return s;
    });

TEST_F(GroundBuilderTest, BlendedVerticesCarryTheCornerWeights) {
    Cell(1, 1).Layer2 = 1;
    GroundAlphaGrid[CornerIndex(1, 1)] = 10;
    GroundAlphaGrid[CornerIndex(2, 1)] = 20;
    GroundAlphaGrid[CornerIndex(1, 2)] = 30;
    GroundAlphaGrid[CornerIndex(2, 2)] = 40;
    GroundColorGrid[CornerIndex(2, 2)] = 0xFF102030u;
    BuildRegionGround(FirstRegion, FirstRegion);
    const std::vector<MeshVertex> v = Triangles(FirstRegion, FirstRegion, 1, 1);
    ASSERT_EQ(v.size(), 6u);
    for (const MeshVertex& m : v) {
        const int32_t c = int32_t(std::lround((m.X - CellLeft(0)) / 8)),
                      r = int32_t(std::lround((CellTop(0) - m.Z) / 8));
        EXPECT_EQ(m.Diffuse >> 24, GroundAlphaGrid[CornerIndex(c, r)]);
        EXPECT_EQ(m.Diffuse & 0xFFFFFF, DayDiffuseColor(GroundColorGrid[CornerIndex(c, r)]) & 0xFFFFFF);
    }
}

TEST_F(GroundBuilderTest, DiagonalsFollowTheHeightQuery) {
    // Uneven corners everywhere: each drawn triangle must lie on the surface that
    // GetGroundHeight answers, so things standing on the ground meet what is drawn.
    for (int32_t r = 0; r <= 8; ++r)
        for (int32_t c = 0; c <= 8; ++c) SetCorner(c, r, float((c * 7 + r * 13) % 5) - float((c * r) % 3));
    BuildRegionGround(FirstRegion, FirstRegion);
    const std::vector<MeshVertex> v = Triangles(FirstRegion, FirstRegion, 0);
    ASSERT_EQ(v.size(), 64u * 6);
    for (size_t i = 0; i < v.size(); i += 3) {
        const float x = (v[i].X + v[i + 1].X + v[i + 2].X) / 3, z = (v[i].Z + v[i + 1].Z + v[i + 2].Z) / 3;
        EXPECT_NEAR(PlaneHeight(&v[i], x, z), GetGroundHeight(x, z), 1e-3f) << "triangle " << i / 3;
        // Seen from above every triangle turns the same way.
        const float turn =
            (v[i + 1].X - v[i].X) * (v[i + 2].Z - v[i].Z) - (v[i + 1].Z - v[i].Z) * (v[i + 2].X - v[i].X);
        EXPECT_GT(turn, 0) << "triangle " << i / 3;
    }
}

TEST_F(GroundBuilderTest, RotationsOfTheTextureCoordinates) {
    // (top-right, top-left, bottom-left, bottom-right) per rotation; 4 and above as 0.
    const float table[5][4][2] = {{{1, 0}, {0, 0}, {0, 1}, {1, 1}},
                                  {{0, 0}, {0, 1}, {1, 1}, {1, 0}},
                                  {{0, 1}, {1, 1}, {1, 0}, {0, 0}},
                                  {{1, 1}, {1, 0}, {0, 0}, {0, 1}},
                                  {{1, 0}, {0, 0}, {0, 1}, {1, 1}}};
    const uint8_t rotations[5] = {0, 1, 2, 3, 9};
    for (int32_t k = 0; k < 5; ++k) {
        ClearRegionCacheAndSlots();
        Cell(4, 4).Layer1Rotation = rotations[k];
        BuildRegionGround(FirstRegion, FirstRegion);
        const std::vector<MeshVertex> v = Triangles(FirstRegion, FirstRegion, 0);
        const float corners[4][2] = {{CellLeft(5), CellTop(4)},
                                     {CellLeft(4), CellTop(4)},
                                     {CellLeft(4), CellTop(5)},
                                     {CellLeft(5), CellTop(5)}};
        int32_t seen = 0;
        for (const MeshVertex* t : InCell(v, 4, 4))
            for (int32_t i = 0; i < 3; ++i)
                for (int32_t corner = 0; corner < 4; ++corner)
                    if (t[i].X == corners[corner][0] && t[i].Z == corners[corner][1]) {
                        EXPECT_EQ(t[i].U, table[k][corner][0]) << int(rotations[k]) << " corner " << corner;
                        EXPECT_EQ(t[i].V, table[k][corner][1]) << int(rotations[k]) << " corner " << corner;
                        ++seen;
                    }
        EXPECT_EQ(seen, 6);
    }
}

TEST_F(GroundBuilderTest, FansMeetThePatchEdgePoints) {
    // A patch in cell (3, 3) with 2 x 3 interior points; its four neighbours become fans.
    for (int32_t r = 0; r <= 8; ++r)
        for (int32_t c = 0; c <= 8; ++c) SetCorner(c, r, float(c + r) * 0.25f);
    AddPatch(3, 3, 2, 3, /*h=*/0.75f);
    BuildRegionGround(FirstRegion, FirstRegion);
    const std::vector<MeshVertex> v = Triangles(FirstRegion, FirstRegion, 0);

    // Every point of the patch's edges, as the patch cell draws it.
    using Point = std::tuple<float, float, float>;
    auto key = [](const MeshVertex& m) {
        return Point{std::round(m.X * 1000) / 1000, std::round(m.Y * 1000) / 1000,
                     std::round(m.Z * 1000) / 1000};
    };
    std::set<Point> patchEdge;
    for (const MeshVertex* t : InCell(v, 3, 3))
        for (int32_t i = 0; i < 3; ++i)
            if (t[i].X == CellLeft(3) || t[i].X == CellLeft(4) || t[i].Z == CellTop(3) ||
                t[i].Z == CellTop(4))
                patchEdge.insert(key(t[i]));
    EXPECT_EQ(patchEdge.size(), size_t(2 * 4 + 2 * 5 - 4));  // (c + 2) x 2 + (r + 2) x 2 - 4 corners
    EXPECT_EQ(InCell(v, 3, 3).size(), size_t(3 * 4 * 2));

    // Each fan's vertices on the shared edge are exactly the patch's points there.
    const struct {
        int32_t c, r;
        bool vertical;
        float edge;
    } fans[] = {{2, 3, true, CellLeft(3)},
                {4, 3, true, CellLeft(4)},
                {3, 2, false, CellTop(3)},
                {3, 4, false, CellTop(4)}};
    for (const auto& f : fans) {
        std::set<Point> fanEdge, patchSide;
        for (const MeshVertex* t : InCell(v, f.c, f.r))
            for (int32_t i = 0; i < 3; ++i)
                if ((f.vertical ? t[i].X : t[i].Z) == f.edge) fanEdge.insert(key(t[i]));
        for (const Point& p : patchEdge)
            if ((f.vertical ? std::get<0>(p) : std::get<2>(p)) == f.edge) patchSide.insert(p);
        EXPECT_EQ(fanEdge, patchSide) << "fan " << f.c << "," << f.r;
        EXPECT_EQ(InCell(v, f.c, f.r).size(), size_t(3 + (f.vertical ? 4 : 3)))
            << "fan " << f.c << "," << f.r;
    }
    // A diagonal neighbour stays a plain cell whose shared corner rises with the patch.
    const std::vector<const MeshVertex*> diagonal = InCell(v, 2, 2);
    ASSERT_EQ(diagonal.size(), 2u);
    for (const MeshVertex* t : diagonal)
        for (int32_t i = 0; i < 3; ++i)
            if (t[i].X == CellLeft(3) && t[i].Z == CellTop(3)) {
                EXPECT_FLOAT_EQ(t[i].Y, GetGroundHeight(t[i].X, t[i].Z) + 0.75f);
            }
}

TEST_F(GroundBuilderTest, UnusablePatchesCountAsNone) {
    const int32_t bad[] = {AddPatch(1, 1, 2, 2), AddPatch(5, 5, 2, 2)};
    MapGroundDensityList[size_t(bad[0])].Columns = -1;       // negative count
    MapGroundDensityList[size_t(bad[1])].Heights.resize(3);  // array too short for its counts
    for (int32_t p : bad) EXPECT_EQ(CellPatch(p == bad[0] ? 1 : 5, p == bad[0] ? 1 : 5), nullptr);
    EXPECT_EQ(GroundDensityPoint(5, 5, 1, 1, false).x, 0);
    BuildRegionGround(FirstRegion, FirstRegion);
    EXPECT_EQ(Triangles(FirstRegion, FirstRegion, 0).size(), 64u * 6);  // plain cells, no fans
}

TEST_F(GroundBuilderTest, AFullBatchGoesOnInAnotherSlot) {
    // Three patches of 20 x 20 interior points: 3 x 882 triangles, more than one batch holds.
    for (int32_t c : {1, 3, 5}) AddPatch(c, 1, 20, 20);
    BuildRegionGround(FirstRegion, FirstRegion);
    EXPECT_EQ(EntryCount(FirstRegion, FirstRegion, 0), 2);
    size_t patchTriangles = 0;
    const std::vector<MeshVertex> v = Triangles(FirstRegion, FirstRegion, 0);
    for (int32_t c : {1, 3, 5}) patchTriangles += InCell(v, c, 1).size();
    EXPECT_EQ(patchTriangles, 3u * 21 * 21 * 2);
}

// A region without a triangle in any layer gets no entry and stays unbuilt, so it is
// built again whenever it is in view; its water flag is left as it was.
TEST_F(GroundBuilderTest, ARegionOfHolesStaysUnbuiltWithoutEntriesAndCostsNoSlot) {
    for (int32_t r = 0; r < 8; ++r)
        for (int32_t c = 0; c < 8; ++c) Cell(c, r).Layer1 = -1;
    SetCorner(0, 0, -2);  // below the water, under a hole
    // Every slot is held by another region: an empty layer must not take one from it.
    std::fill(std::begin(MeshSlotTable), std::end(MeshSlotTable), true);
    MapRegionItemType& other = MapRegionCache[RegionRecord(10, 10)];
    other.Entries.push_back(RegionBatchEntry{0, 0, 7});
    other.Built = true;
    BuildRegionGround(FirstRegion, FirstRegion);
    EXPECT_FALSE(Region(FirstRegion, FirstRegion).Built);
    EXPECT_FALSE(Region(FirstRegion, FirstRegion).HasWater);
    EXPECT_TRUE(Region(FirstRegion, FirstRegion).Entries.empty());
    EXPECT_TRUE(other.Built);
    EXPECT_EQ(other.Entries.size(), 1u);
}

TEST_F(GroundBuilderTest, WaterFlagAndTheSwitchedOffGround) {
    SetCorner(0, 0, -2);  // the map's first corner, in the first region only
    BuildRegionGround(FirstRegion, FirstRegion);
    EXPECT_TRUE(Region(FirstRegion, FirstRegion).HasWater);
    BuildRegionGround(FirstRegion + 1, FirstRegion);
    EXPECT_FALSE(Region(FirstRegion + 1, FirstRegion).HasWater);

    GroundEnabled = false;
    SetCorner(16, 16, -2);
    BuildRegionGround(FirstRegion + 1, FirstRegion + 1);
    EXPECT_TRUE(Region(FirstRegion + 1, FirstRegion + 1).HasWater);
    EXPECT_TRUE(Region(FirstRegion + 1, FirstRegion + 1).Built);
    EXPECT_TRUE(Region(FirstRegion + 1, FirstRegion + 1).Entries.empty());

    // A patch notes water by its points' own height values.
    GroundEnabled = true;
    SetCorner(0, 0, 0);
    AddPatch(2, 2, 1, 1, /*h=*/-1.5f);
    BuildRegionGround(FirstRegion, FirstRegion);
    EXPECT_TRUE(Region(FirstRegion, FirstRegion).HasWater);
}

TEST_F(GroundBuilderTest, RegionsTakeTheCellsOfTheirPlaceInTheRegionGrid) {
    // A 24 x 24 map spans x -96..96: its edge regions hold 4 cells a side, the middle 8.
    UseMap(24, 24);
    for (int32_t r = 0; r < 24; ++r)
        for (int32_t c = 0; c < 24; ++c) ResetGroundCell(Cell(c, r));
    const struct {
        int32_t column, row;
        size_t triangles;
    } regions[] = {
        {62, 62, 4 * 4 * 2}, {63, 62, 8 * 4 * 2}, {63, 63, 8 * 8 * 2}, {65, 65, 4 * 4 * 2}, {61, 63, 0}};
    for (const auto& k : regions) {
        BuildRegionGround(k.column, k.row);
        EXPECT_EQ(Triangles(k.column, k.row, 0).size(), k.triangles * 3) << k.column << "," << k.row;
        EXPECT_EQ(Region(k.column, k.row).Built, k.triangles > 0);  // a region off the map stays unbuilt
    }
    // The first region's first cell is the map's cell (0, 0).
    const std::vector<MeshVertex> v = Triangles(62, 62, 0);
    EXPECT_EQ(std::min_element(v.begin(), v.end(), [](auto& a, auto& b) { return a.X < b.X; })->X, -96.0f);
    EXPECT_EQ(std::max_element(v.begin(), v.end(), [](auto& a, auto& b) { return a.Z < b.Z; })->Z, 96.0f);
}

TEST_F(GroundBuilderTest, SurfaceLayerCoversTheRegionInItsOwnCoordinates) {
    Cell(0, 0).Layer1 = -1;
    BuildRegionGround(FirstRegion, FirstRegion);
    ASSERT_EQ(EntryCount(FirstRegion, FirstRegion, 2), 1);
    EXPECT_EQ(Region(FirstRegion, FirstRegion).Entries.back().Texture, WhiteTexture);
    const std::vector<MeshVertex> v = Triangles(FirstRegion, FirstRegion, 2);
    EXPECT_EQ(v.size(), 63u * 6);
    for (const MeshVertex& m : v) {
        EXPECT_EQ(m.NY, 1.0f);
        EXPECT_EQ(m.Diffuse, 0x80FFFFFFu);
        EXPECT_FLOAT_EQ(m.U, (m.X - CellLeft(0)) / 64);
        EXPECT_FLOAT_EQ(m.V, -(m.Z - CellTop(0)) / 64);
    }
    EXPECT_EQ(Region(FirstRegion, FirstRegion).UseCount, RegionCacheAgeLimit);
}

TEST_F(GroundBuilderTest, GroundFrameAndColourDefaults) {
    Vector3Type n, f;
    const struct {
        const char* what;
        float x, z;
    } outside[] = {{"left of the map", -70, 0},
                   {"below the map", 0, -65},
                   {"over a hole", CellLeft(2) + 4, CellTop(2) - 4}};
    Cell(2, 2).Layer1 = -1;
    for (const auto& k : outside) {
        GroundFrame(k.x, k.z, n, f);
        EXPECT_EQ(n.y, -1.0f) << k.what;
        EXPECT_EQ(f.z, 1.0f) << k.what;
        EXPECT_EQ(GroundColor(k.x, k.z), 0xFFFFFFFFu) << k.what;
    }
    // Flat ground: the normal points down; a slope rising toward +x tilts it.
    GroundFrame(CellLeft(4) + 2, CellTop(4) - 2, n, f);
    EXPECT_NEAR(n.y, -1, 1e-6);
    SetCorner(5, 4, 8), SetCorner(5, 5, 8);
    GroundFrame(CellLeft(4) + 6, CellTop(4) - 6, n, f);
    EXPECT_NEAR(n.x, std::sqrt(0.5f), 1e-5);
    EXPECT_NEAR(n.y, -std::sqrt(0.5f), 1e-5);

    // Colour: the corners' colours interpolated; white over water.
    GroundColorGrid[CornerIndex(6, 6)] = 0xFF000000u;
    EXPECT_EQ(GroundColor(CellLeft(6), CellTop(6)), DayDiffuseColor(0xFF000000u));
    EXPECT_EQ(GroundColor(CellLeft(6) + 4, CellTop(6)),
              DayDiffuseColor(0xFF808080u));  // 127.5 rounds to even
    SetCorner(6, 6, -3), SetCorner(7, 6, -3), SetCorner(6, 7, -3), SetCorner(7, 7, -3);
    EXPECT_EQ(GroundColor(CellLeft(6) + 2, CellTop(6) - 2), 0xFFFFFFFFu);
}

TEST_F(GroundBuilderTest, DensityPointsOfEdgesAndInterior) {
    const int32_t p = AddPatch(1, 1, 2, 1, /*h=*/0.25f);
    MapGrounDensityItemType& patch = MapGroundDensityList[size_t(p)];
    patch.OffsetX[1] = 0.05f;
    const struct {
        int32_t i, j;
        float fx, fz;
    } points[] = {{0, 1, 0, 0.5f}, {3, 1, 1, 0.5f},        {1, 0, 1 / 3.0f, 0},           {2, 2, 2 / 3.0f, 1},
                  {0, 0, 0, 0},    {1, 1, 1 / 3.0f, 0.5f}, {2, 1, 2 / 3.0f + 0.05f, 0.5f}};
    for (const auto& k : points) {
        const Vector3Type q = GroundDensityPoint(1, 1, k.i, k.j, false);
        EXPECT_NEAR(q.x, k.fx, 1e-5) << k.i << "," << k.j;
        EXPECT_NEAR(q.z, k.fz, 1e-5) << k.i << "," << k.j;
        EXPECT_EQ(q.y, 0.25f);
    }
    SetCorner(1, 1, 2), SetCorner(2, 1, 2), SetCorner(1, 2, 2), SetCorner(2, 2, 2);
    EXPECT_FLOAT_EQ(GroundDensityPoint(1, 1, 1, 1, true).y, 2.25f);
    EXPECT_EQ(GroundDensityPoint(1, 1, 4, 1, false).y, 0);  // outside the patch
    EXPECT_EQ(GroundDensityPoint(2, 2, 0, 0, false).y, 0);  // no patch
}

TEST_F(GroundBuilderTest, ShadeNormalOfFlatGroundLeansBySetting) {
    const Vector3Type n = GroundShadeNormal(CellLeft(4), CellTop(4));
    EXPECT_NEAR(VectorLength(n), 1, 1e-5);
    EXPECT_NEAR(std::fabs(n.z), std::sin(3.14159265f * 0.125f), 1e-5);
    EXPECT_NEAR(n.y, std::cos(3.14159265f * 0.125f), 1e-5);
}

// Ground rising a quarter unit a unit toward +x: the neighbours 8 away lie 2 lower and 2
// higher, so (0, 5, 0) + n(a) x d + n(b) x c + n(c) x b + n(d) x a = (0.11943, 4.52228, 0)
// by hand; normalised (0.02640, 0.99965, 0), then turned by -22.5 degrees about x.
TEST_F(GroundBuilderTest, ShadeNormalOnASlope) {
    for (int32_t r = 0; r <= 8; ++r)
        for (int32_t c = 0; c <= 8; ++c) SetCorner(c, r, 2.0f * float(c));
    const Vector3Type n = GroundShadeNormal(CellLeft(4), CellTop(4));
    EXPECT_NEAR(n.x, 0.02640f, 1e-4);
    EXPECT_NEAR(n.y, 0.99965f * std::cos(3.14159265f * 0.125f), 1e-4);
    EXPECT_NEAR(std::fabs(n.z), 0.99965f * std::sin(3.14159265f * 0.125f), 1e-4);
    SetCorner(5, 4, 8);  // one neighbour higher still: the normal changes
    EXPECT_GT(std::fabs(GroundShadeNormal(CellLeft(4), CellTop(4)).x - n.x), 1e-3);
}

// Ground rising a quarter unit a unit toward +z (north, the sample at z + 8): by hand the sum
// is (0, 5.47771, 0.11943), leaning 1.249 degrees toward +z before the tilt, which then adds
// the flat ground's own lean. The north and south samples taken the other way round lean it
// toward -z.
TEST_F(GroundBuilderTest, ShadeNormalOnASlopeRisingNorth) {
    const Vector3Type flat = GroundShadeNormal(CellLeft(4), CellTop(4));
    for (int32_t r = 0; r <= 8; ++r)
        for (int32_t c = 0; c <= 8; ++c) SetCorner(c, r, 16 - 2.0f * float(r));  // rows run toward -z
    const Vector3Type n = GroundShadeNormal(CellLeft(4), CellTop(4));
    const float lean = std::asin(flat.z) + std::atan2(0.11943f, 5.47771f);
    EXPECT_NEAR(n.x, 0, 1e-5);
    EXPECT_NEAR(n.z, std::sin(lean), 1e-4);
    EXPECT_NEAR(n.y, std::cos(lean), 1e-4);
}

}  // namespace
