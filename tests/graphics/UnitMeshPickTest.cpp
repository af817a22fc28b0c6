// Ray picking against hand-placed triangles: one-sided hits, the enlargement along
// shared edges, part filters, the quick rejection and the nearest-first order.
#include "tests/graphics/DrawTestSupport.h"

namespace {

MeshVertex At(float x, float y, float z) {
    MeshVertex v;
    v.X = x, v.Y = y, v.Z = z;
    v.NY = 1;
    return v;
}

// A unit quad in the x-z plane facing up: two triangles sharing the edge (1, 0) - (0, 1).
MeshType UpQuad(float y = 0) {
    MeshType p = PlainPart(0, 0);
    p.ModelVertices = {At(0, y, 0), At(1, y, 0), At(0, y, 1), At(1, y, 0), At(1, y, 1), At(0, y, 1)};
    p.Vertices = p.ModelVertices;
    float* b = p.Bounds;
    b[0] = 0, b[1] = 1, b[2] = b[3] = y, b[4] = 0, b[5] = 1;
    return p;
}

class PickTest : public DrawTest {
  protected:
    RayListType Hits;
    void Down(int32_t model, float x, float z, bool visibleOnly = false, bool bounds = false) {
        Mesh.PickMesh(model, Vector3(x, 10, z), Vector3(0, -1, 0),
                      {.VisibleOnly = visibleOnly, .BoundsTest = bounds}, Hits);
    }
};

TEST_F(PickTest, RayDownOntoAQuadHitsOneTriangleInsideAndBothOnTheSharedEdge) {
    const int32_t m = AddModel({UpQuad()});
    Down(m, 0.2f, 0.2f);
    ASSERT_EQ(Hits.size(), 1u);
    EXPECT_EQ(Hits[0].Model, m);
    EXPECT_EQ(Hits[0].Part, 1);
    EXPECT_EQ(Hits[0].Triangle, 0);
    EXPECT_NEAR(Hits[0].X, 0.2f, 1e-5);
    EXPECT_NEAR(Hits[0].Y, 0.0f, 1e-5);
    EXPECT_NEAR(Hits[0].Z, 0.2f, 1e-5);
    EXPECT_NEAR(Hits[0].Distance, 10.0f, 1e-4);
    Down(m, 0.8f, 0.8f);
    ASSERT_EQ(Hits.size(), 1u);
    EXPECT_EQ(Hits[0].Triangle, 1);
    Down(m, 0.5f, 0.5f);  // the grown triangles overlap along their shared edge
    EXPECT_EQ(Hits.size(), 2u);
    Down(m, 1.002f, 0.5f);  // just outside the quad, inside the enlargement
    EXPECT_EQ(Hits.size(), 1u);
    Down(m, 1.05f, 0.5f);
    EXPECT_TRUE(Hits.empty());
}

// Sloped triangles met by a ray straight down from y = 20. Each corner X is grown to
// X + (X - M) x 0.01 about the centroid M before the test, and the height of the hit comes
// from those grown corners to the float's last bits: growing a corner as M + (X - M) x 1.01
// meets the same triangles, 30 or so steps of the float away from these heights.
TEST_F(PickTest, HitHeightsComeFromTheCornersGrownAwayFromTheCentroid) {
    struct Case {
        float Corners[9];
        float X, Z, Y;
    };
    const Case cases[] = {
        {{-10, 1.5f, -0.5f, 1.5f, 9.75f, -8.75f, -2, -6.5f, 6.25f}, -3.125f, 0.875f, -0.506256104f},
        {{4.25f, 7.75f, -7.5f, 9.25f, -7.5f, 5.5f, 2, 5.25f, 9.75f}, 4.25f, 8.125f, 1.41713905f},
        {{8.75f, 3.25f, -5, -0.75f, 2.25f, -7.75f, 5.25f, -8.25f, -10}, 1, -8.375f, -0.725246429f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ray at " << c.X << ", " << c.Z);
        MeshType p = PlainPart(0, 0);
        const float* k = c.Corners;
        p.ModelVertices = {At(k[0], k[1], k[2]), At(k[3], k[4], k[5]), At(k[6], k[7], k[8])};
        p.Vertices = p.ModelVertices;
        const int32_t m = AddModel({p});
        Mesh.PickMesh(m, Vector3(c.X, 20, c.Z), Vector3(0, -1, 0), {}, Hits);
        ASSERT_EQ(Hits.size(), 1u);
        EXPECT_FLOAT_EQ(Hits[0].Y, c.Y);
    }
}

TEST_F(PickTest, BackFacesAndRaysAwayFromTheTriangleMiss) {
    const int32_t m = AddModel({UpQuad()});
    Mesh.PickMesh(m, Vector3(0.2f, -10, 0.2f), Vector3(0, 1, 0), {}, Hits);  // from below
    EXPECT_TRUE(Hits.empty());
    Mesh.PickMesh(m, Vector3(0.2f, 10, 0.2f), Vector3(0, 1, 0), {}, Hits);  // pointing away
    EXPECT_TRUE(Hits.empty());
    Mesh.PickMesh(m, Vector3(-5, 0, 0.2f), Vector3(1, 0, 0), {}, Hits);  // edge-on
    EXPECT_TRUE(Hits.empty());
}

TEST_F(PickTest, FiltersSkipPartsAndHitsComeBackNearestFirst) {
    std::vector<MeshType> parts{UpQuad(0), UpQuad(1), UpQuad(2), UpQuad(3), UpQuad(4), UpQuad(5)};
    parts[1].Visible = false;
    parts[2].TextureRow = -1;
    parts[3].TextureRow = AddTexture("LEAF-T", /*translucent=*/true, /*dds=*/false);
    parts[4].Pickable = false;
    const int32_t m = AddModel(parts);
    struct Case {
        bool VisibleOnly, PickableOnly;
        std::vector<int32_t> Parts;  // nearest first
    };
    const Case cases[] = {{false, false, {6, 5, 4, 3, 2, 1}},
                          {true, false, {6, 5, 1}},
                          {false, true, {6, 4, 3, 2, 1}},
                          {true, true, {6, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.VisibleOnly << c.PickableOnly);
        Mesh.PickMesh(m, Vector3(0.2f, 10, 0.2f), Vector3(0, -1, 0),
                      {.VisibleOnly = c.VisibleOnly, .PickableOnly = c.PickableOnly}, Hits);
        ASSERT_EQ(Hits.size(), c.Parts.size());
        for (size_t i = 0; i < Hits.size(); ++i) {
            EXPECT_EQ(Hits[i].Part, c.Parts[i]);
            EXPECT_NEAR(Hits[i].Y, float(c.Parts[i] - 1), 1e-4);
        }
    }
    // One part alone, and the filters apply to it as well.
    Mesh.PickPart(m, 2, Vector3(0.2f, 10, 0.2f), Vector3(0, -1, 0), {}, Hits);
    ASSERT_EQ(Hits.size(), 1u);
    Mesh.PickPart(m, 2, Vector3(0.2f, 10, 0.2f), Vector3(0, -1, 0), {.VisibleOnly = true}, Hits);
    EXPECT_TRUE(Hits.empty());
}

TEST_F(PickTest, OnlyHitsInFrontOfTheOriginCount) {
    const int32_t m = AddModel({UpQuad(0), UpQuad(2)});
    Mesh.PickMesh(m, Vector3(0.2f, 1, 0.2f), Vector3(0, -5, 0), {}, Hits);  // direction of any length
    ASSERT_EQ(Hits.size(), 1u);
    EXPECT_EQ(Hits[0].Part, 1);
    EXPECT_NEAR(Hits[0].Distance, 1.0f, 1e-5);
    EXPECT_NEAR(Hits[0].Y, 0.0f, 1e-5);
}

TEST_F(PickTest, PosedAndScaledPartsArePickedWhereTheyAreDrawn) {
    MeshType p = UpQuad();
    p.Position = Vector3(10, 0, 0);
    p.Direction = Vector3(1, 0, 0);  // local z turns to world x
    p.Scale = Vector3(3, 1, 3);
    const int32_t m = AddModel({p});
    Part(m, 0).Position = Vector3(0, 2, 0);  // the root lifts the whole model
    Down(m, 11, -0.5f);
    ASSERT_EQ(Hits.size(), 1u);
    EXPECT_NEAR(Hits[0].Y, 2.0f, 1e-4);
    Down(m, 10.5f, 0.5f);  // the quad lies at negative world z after the turn
    EXPECT_TRUE(Hits.empty());
}

TEST_F(PickTest, QuickRejectionOnlyForAxisRaysWithTheBoundsTest) {
    MeshType p = UpQuad();
    for (float& b : p.Bounds) b = 0;  // bounds that do not cover the ray
    const int32_t m = AddModel({p});
    Down(m, /*x=*/0.2f, /*z=*/0.2f, /*visibleOnly=*/false, /*bounds=*/true);
    EXPECT_TRUE(Hits.empty());
    Down(m, /*x=*/0.2f, /*z=*/0.2f, /*visibleOnly=*/false, /*bounds=*/false);
    EXPECT_EQ(Hits.size(), 1u);
    Mesh.PickMesh(m, Vector3(0.2f, 10, 0.1f), Vector3(0, -1, 0.001f), {.BoundsTest = true},
                  Hits);  // not along an axis
    EXPECT_EQ(Hits.size(), 1u);
}

TEST_F(PickTest, BlendPartsUseTheirBlendVerticesAndEmptyCasesGiveEmptyLists) {
    MeshType blend = BlendPart(3, 0, 0, 0);
    for (const MeshVertex& v : UpQuad().Vertices) {
        MeshBlendVertex b;
        b.X = v.X, b.Y = v.Y, b.Z = v.Z;
        blend.BlendVertices.push_back(b);
    }
    const int32_t m = AddModel({blend});
    Down(m, 0.2f, 0.2f);
    EXPECT_EQ(Hits.size(), 1u);
    const int32_t empty = AddModel({});
    Down(empty, 0.2f, 0.2f);
    EXPECT_TRUE(Hits.empty());
    Hits.resize(3);
    Mesh.PickPart(m, 7, Vector3(0, 0, 0), Vector3(0, -1, 0), {}, Hits);
    EXPECT_TRUE(Hits.empty());
    Hits.resize(3);
    Down(-1, 0.2f, 0.2f);
    EXPECT_TRUE(Hits.empty());
}

}  // namespace
