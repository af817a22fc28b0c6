/*
 * Tests a mesh library end to end: model and part files are written, loaded through Mesh, changed
 * or queried by handle and part index, and the stored part state is then compared with worked
 * values. One fixture writes and loads a part list in a single call, while a second builds on it
 * and starts each test with an animated model whose two child parts have geometry. The edit tests
 * tell several copies of the geometry apart: ModelVertices, the drawn Vertices, the device vertex
 * buffer, and what comes back after a release. A file has to be written before it is loaded, and
 * the returned handle is what every later call uses.
 */
#include <cmath>
#include <vector>

#include "tests/graphics/MeshTestSupport.h"
#include "tests/support/MathTestSupport.h"

namespace {

class LibraryTest : public MeshTest {
  protected:
    // Returns the handle of the loaded model. Calls that keep the default name write to the same
    // file name, so the parts of the latest call are the ones loaded.
    int32_t LoadParts(const std::vector<ModelFilePartType>& parts, const std::string& name = "m.fmx") {
        ModelFileType f;
        f.Parts = parts;
        WriteModel(name, f);
        return Mesh.LoadMeshFile(ModelPath(name), TextFileSeed, true);
    }
};

TEST_F(LibraryTest, FindPartPrefixSuffixAndExact) {
    struct Case {
        std::vector<const char*> Names;
        const char* Key;
        bool Exact;
        int32_t Want;
    };
    // Want is a part index, and Root is pushed first as part 0, so the first entry in Names is
    // part 1. An exact search still ignores case and outer blanks: " leg " finds Leg at 2, while
    // "arm" does not find ArmL.
    const Case cases[] = {
        {{"ArmL", "LowerArm"}, "arm", false, 2},  // a suffix match replaces a prefix match
        {{"ArmL", "Leg"}, "arm", false, 1},
        {{"ArmL", "Leg"}, " leg ", true, 2},
        {{"ArmL", "Leg"}, "arm", true, -1},
        {{"Other"}, "root", false, -1},  // part 0 never matches
        {{}, "x", false, -1},
    };
    for (const Case& c : cases) {
        std::vector<ModelFilePartType> parts{PartRecord("Root", "")};
        for (const char* n : c.Names) parts.push_back(PartRecord(n, ""));
        const int32_t m = LoadParts(parts);
        EXPECT_EQ(Mesh.FindPart(m, c.Key, c.Exact), c.Want) << c.Key;
    }
    // An unknown handle or part index gives a neutral answer: -1, zero or an empty name.
    EXPECT_EQ(Mesh.FindPart(99, "arm", false), -1);
    EXPECT_EQ(Mesh.GetPartCount(99), 0);
    EXPECT_EQ(Mesh.GetPartName(0, 9), "");
}

TEST_F(LibraryTest, FlagSettersPartZeroAndNegativeParts) {
    const int32_t m = LoadParts({RootRecord(), PartRecord("A", ""), PartRecord("B", "")});
    auto visible = [&] {
        return std::vector<bool>{Part(m, 0).Visible, Part(m, 1).Visible, Part(m, 2).Visible};
    };
    // The special indices differ by setter. For visibility, -1 changes nothing and 0 reaches all
    // parts; for ZWrite below, -1 reaches all parts and 0 only part 0.
    Mesh.SetPartVisible(m, -1, false);
    EXPECT_EQ(visible(), (std::vector<bool>{true, true, true}));
    Mesh.SetPartVisible(m, 0, false);
    EXPECT_EQ(visible(), (std::vector<bool>{false, false, false}));
    Mesh.SetPartVisible(m, 2, true);
    EXPECT_EQ(visible(), (std::vector<bool>{false, false, true}));
    Mesh.SetPartZWrite(m, -1, false);
    EXPECT_FALSE(Part(m, 0).ZWrite || Part(m, 1).ZWrite || Part(m, 2).ZWrite);
    Mesh.SetPartZWrite(m, 0, true);
    EXPECT_TRUE(Part(m, 0).ZWrite);
    EXPECT_FALSE(Part(m, 1).ZWrite);
    Mesh.SetPartLightMode(m, -1, 3);
    EXPECT_EQ(Mesh.GetPartLightMode(m, 2), 3);
    // Shading 0 is not stored as given: the part ends up with ShadeMode 2.
    Mesh.SetPartShading(m, -1, 0);
    EXPECT_EQ(Part(m, 1).ShadeMode, 2);
    Mesh.SetPartPickable(m, 0, false);
    EXPECT_FALSE(Part(m, 2).Pickable);
    // Getters fall back to a default when the part or model does not exist: ZWrite true, light
    // mode 0, translucent false.
    EXPECT_TRUE(Mesh.GetPartZWrite(m, 7));
    EXPECT_EQ(Mesh.GetPartLightMode(-1, 0), 0);
    EXPECT_FALSE(Mesh.GetPartTranslucent(m, 9));
    EXPECT_FALSE(Mesh.GetPartTextureDds(m, 1));
    Mesh.SetPartTextures(m, 1, 2, -1);
    EXPECT_EQ(Part(m, 1).TextureRow, 2);
    EXPECT_EQ(Part(m, 1).BaseTexture, 2);
    EXPECT_EQ(Part(m, 1).OverlayTexture, -1);
    EXPECT_TRUE(Mesh.GetPartTextureDds(m, 1));  // "WHITE"
}

TEST_F(LibraryTest, WorldPositionWalksUpAndScalesBelowTheRootsChild) {
    std::vector<ModelFilePartType> parts{RootRecord(), PartRecord("Child", ""), PartRecord("Grand", "", 1)};
    parts[1].Position = Vector3(10, 0, 0);
    parts[2].Position = Vector3(1, 2, 3);
    const int32_t m = LoadParts(parts);
    Vector3Type p;
    // The scale of 5 has no effect on a direct child of the root, so x stays 10.
    Mesh.GetPartWorldPosition(m, 1, 0, 5, p);
    EXPECT_FLOAT_EQ(p.x, 10);
    Mesh.GetPartWorldPosition(m, 2, 0, 2, p);  // identity turn: (1 + 10, 2, 3) x 2
    EXPECT_FLOAT_EQ(p.x, 22);
    EXPECT_FLOAT_EQ(p.y, 4);
    EXPECT_FLOAT_EQ(p.z, 6);
    Mesh.SetPartPosition(m, 0, 100, 0, 0);
    // With -1 the walk includes part 0, giving 1 + 10 + 100 = 111. With 0, as in the call after
    // the turn, the root's 100 is left out and x is 11.
    Mesh.GetPartWorldPosition(m, 2, -1, 1, p);
    EXPECT_FLOAT_EQ(p.x, 111);
    // A zero direction (a file can carry one) turns nothing instead of reading garbage.
    Mesh.SetPartOrientation(m, 1, Vector3(0, 0, 0), Vector3(0, 0, 0));
    Mesh.GetPartWorldPosition(m, 2, 0, 1, p);
    EXPECT_FLOAT_EQ(p.x, 11);
    Vector3Type d, u;
    Mesh.GetPartWorldOrientation(m, 2, -1, d, u);
    EXPECT_FLOAT_EQ(d.z, 1);
    // The sevens show that an invalid part leaves the output as the caller set it.
    Vector3Type untouched{7, 7, 7};
    Mesh.GetPartWorldPosition(m, 9, -1, 1, untouched);
    EXPECT_FLOAT_EQ(untouched.x, 7);
}

TEST_F(LibraryTest, BoundsOfPartsAndOfTheTurnedModel) {
    WritePart("g", "", StripTriangles(4));  // x 0..2, y 0, z 0..1
    std::vector<ModelFilePartType> parts{RootRecord(), PartRecord("G", "g")};
    parts[1].Position = Vector3(5, 0, 0);
    const int32_t m = LoadParts(parts);
    float b[6];
    // Bounds are stored as min and max per axis: x in 0 and 1, y in 2 and 3, z in 4 and 5. The
    // part's offset of 5 is not counted here, so the largest x is 2, not 7.
    Mesh.GetMeshBounds(m, false, b);
    EXPECT_FLOAT_EQ(b[1], 2);
    EXPECT_FLOAT_EQ(b[5], 1);
    Mesh.SetPartOrientation(m, 0, Vector3(1, 0, 0), Vector3(0, 1, 0));  // 90 degrees about y
    Mesh.GetMeshBounds(m, true, b);
    // Summing absolute values accepts either turning direction, since the extent may lie on the
    // positive or negative side of zero.
    EXPECT_NEAR(std::fabs(b[0]) + std::fabs(b[1]), 1, 1e-5);  // z extent turned into x
    EXPECT_NEAR(std::fabs(b[4]) + std::fabs(b[5]), 2, 1e-5);
    // The root is turned back first so that the scale and bounds below are along the plain x axis.
    Mesh.SetPartOrientation(m, 0, Vector3(0, 0, 1), Vector3(0, 1, 0));
    Mesh.ScaleMesh(m, Vector3(3, 1, 1), {.Part = 1});
    // Part bounds with true include scale and position: x runs from 5 to 5 + 2 x 3 = 11.
    Mesh.GetPartBounds(m, 1, true, b);
    EXPECT_FLOAT_EQ(b[0], 5);
    EXPECT_FLOAT_EQ(b[1], 11);
    Mesh.GetMeshBounds(42, false, b);
    EXPECT_FLOAT_EQ(b[1], 0);
}

// Parts G and H load the same geometry file, which lets the tests check that editing one leaves
// the other alone. The single key at (1, 1, 1) makes scaling of animation positions easy to read.
class EditTest : public LibraryTest {
  protected:
    int32_t M = -1;
    void SetUp() override {
        LibraryTest::SetUp();
        WritePart("g", "", StripTriangles(12));
        ModelFileType f;
        f.Parts = {RootRecord(), PartRecord("G", "g"), PartRecord("H", "g")};
        f.Parts[1].Position = Vector3(1, 0, 0);
        ModelFileKeyType k;
        k.Position = Vector3(1, 1, 1);
        f.Animations = {{"S", 1, 1, {{"T", 1, {k}}}}};
        WriteModel("m.fmx", f);
        M = Mesh.LoadMeshFile(ModelPath("m.fmx"), TextFileSeed, false);
        Mesh.UseMesh(M, true);
    }
};

TEST_F(EditTest, ScaleSetsOrBakes) {
    Mesh.ScaleMesh(M, Vector3(2, 2, 2));
    EXPECT_FLOAT_EQ(Part(M, 1).Scale.x, 2);
    EXPECT_FLOAT_EQ(Part(M, 2).Scale.z, 2);
    EXPECT_FLOAT_EQ(Part(M, 0).Scale.x, 1);
    // The default mode sets the scale rather than multiplying it, so a second call with 2 still
    // leaves 2. The root keeps 1.
    Mesh.ScaleMesh(M, Vector3(2, 2, 2));
    EXPECT_FLOAT_EQ(Part(M, 1).Scale.x, 2);

    const float z = Part(M, 1).ModelVertices[2].Z;
    // A baked set's samples (the drawn positions of its vertex groups) are scaled with the
    // geometry they are written into, whatever the part asked.
    const auto baked = [&]() -> std::vector<Vector3Type>& {
        return Mesh.ModelLibrary[M].Animations[0].BakedPositions;
    };
    baked() = {Vector3(1, 2, 3), Vector3(-4, 5, -0.5f)};
    // Baking multiplies the geometry, so two rounds of 2 compound: 1 << round gives 2, then 4.
    for (int round = 1; round <= 2; ++round) {
        Mesh.ScaleMesh(M, Vector3(1, 1, 2), {.Part = 1, .Mode = 1, .WriteSwap = true});
        EXPECT_FLOAT_EQ(Part(M, 1).ModelVertices[2].Z, z * float(1 << round));
        EXPECT_FLOAT_EQ(Part(M, 1).Vertices[2].Z, z * float(1 << round));
        EXPECT_FLOAT_EQ(Part(M, 2).ModelVertices[2].Z, z);  // other parts' geometry stays
        EXPECT_FLOAT_EQ(Mesh.ModelLibrary[M].Animations[0].Tracks[0].Keys[0].Position.z, float(1 << round));
        {
            SCOPED_TRACE(testing::Message() << "the baked samples, round " << round);
            ASSERT_EQ(baked().size(), 2u);
            ExpectNear(baked()[0], Vector3(1, 2, 3 * float(1 << round)), 0);
            ExpectNear(baked()[1], Vector3(-4, 5, -0.5f * float(1 << round)), 0);
        }
        EXPECT_FLOAT_EQ(Part(M, 1).Bounds[5], float(1 << round));
    }
    // Written to the swap file: survives a release.
    Mesh.ReleaseAllMeshes(false);
    EXPECT_FLOAT_EQ(Mesh.GetVertexPosition(M, 1, 2).z, z * 4);
    const std::optional<DeviceBufferType> buffer = DeviceVertexBuffer(Part(M, 1).VertexBuffer);
    ASSERT_TRUE(buffer);
    MeshVertex v;
    // Skips two whole vertices to read vertex 2, the same one checked through GetVertexPosition,
    // so the device buffer must hold the baked value too.
    std::memcpy(&v, buffer->Bytes.data() + 2 * sizeof(MeshVertex), sizeof v);
    EXPECT_FLOAT_EQ(v.Z, z * 4);
}

TEST_F(EditTest, PivotTurnAndPositions) {
    // The part sits at x = 1, so moving its pivot to the origin shifts the vertices by 1 to keep
    // them in place. The model copy, the drawn copy and the device buffer must all agree.
    Mesh.MovePartPivot(M, 1, 0, 0, 0);
    EXPECT_FLOAT_EQ(Part(M, 1).ModelVertices[0].X, 1);
    EXPECT_FLOAT_EQ(Part(M, 1).Vertices[0].X, 1);
    const std::optional<DeviceBufferType> buffer = DeviceVertexBuffer(Part(M, 1).VertexBuffer);
    ASSERT_TRUE(buffer);
    MeshVertex v;
    std::memcpy(&v, buffer->Bytes.data(), sizeof v);
    EXPECT_FLOAT_EQ(v.X, 1);

    Mesh.RotatePartGeometry(M, 2, Vector3(0, 0, 1), Vector3(0, 1, 0));  // identity turn
    EXPECT_FLOAT_EQ(Part(M, 2).ModelVertices[1].X, 1);
    Mesh.RotatePartGeometry(M, 2, Vector3(0, 0, 0), Vector3(0, 0, 0));  // degenerate: no change
    EXPECT_FLOAT_EQ(Part(M, 2).ModelVertices[1].X, 1);

    const Vector3Type points[2] = {{9, 9, 9}, {8, 8, 8}};
    // Replaces positions in the drawn copy only; ModelVertices keeps its x of 1.
    Mesh.SetPartVertexPositions(M, 2, points, 2);
    EXPECT_FLOAT_EQ(Part(M, 2).Vertices[1].X, 8);
    EXPECT_FLOAT_EQ(Part(M, 2).ModelVertices[1].X, 1);
}

TEST_F(EditTest, ColoursTexCoordsAndTriangles) {
    Mesh.SetPartColor(M, 1, 0xFF00FF00u);
    EXPECT_EQ(Part(M, 1).Vertices[5].Diffuse, 0xFF00FF00u);
    EXPECT_EQ(Part(M, 1).ModelVertices[5].Diffuse, 0xFFFFFFFFu);
    // The part has 12 triangles, so 36 vertices; the other 64 colours are ignored.
    Mesh.SetPartColors(M, 2, std::vector<uint32_t>(100, 7u), false);
    EXPECT_EQ(Mesh.GetPartDiffuse(M, 2), std::vector<uint32_t>(36, 7u));
    EXPECT_TRUE(Mesh.GetPartDiffuse(M, 0).empty());

    // The -1 fill marks untouched floats. 36 pairs occupy indices 0 to 71, so index 72 must still
    // be -1.
    std::vector<float> pairs(200, -1);
    EXPECT_EQ(Mesh.GetPartTexCoords(M, 1, pairs.data(), -1), 36);
    EXPECT_FLOAT_EQ(pairs[2], 1);
    EXPECT_FLOAT_EQ(pairs[72], -1);
    const float set[4] = {0.25f, 0.5f, 0.75f, 1};
    // Two pairs cover vertices 0 and 1, so vertex 1 takes its U from set[2], which is 0.75.
    Mesh.SetPartTexCoords(M, 1, set, 2);
    EXPECT_FLOAT_EQ(Part(M, 1).Vertices[1].U, 0.75f);

    MeshBlendVertex c[3];
    Mesh.GetPartTriangle(M, 1, 0, c);
    EXPECT_FLOAT_EQ(c[1].U, 0.75f);
    EXPECT_FLOAT_EQ(c[1].U2, 0);
    EXPECT_EQ(c[1].Diffuse, 0u);
    // Hiding the part changes what the triangle query returns: U2 was 0 while it was visible and
    // now repeats U.
    Mesh.SetPartVisible(M, 1, false);
    Mesh.GetPartTriangle(M, 1, 0, c);
    EXPECT_FLOAT_EQ(c[1].U2, 0.75f);
    // Triangles run from 0 to 11, so 12 is the first one past the end; it yields a default corner
    // at x 0 with its normal along y.
    Mesh.GetPartTriangle(M, 1, 12, c);  // beyond the drawn vertices
    EXPECT_FLOAT_EQ(c[0].NY, 1);
    EXPECT_FLOAT_EQ(c[0].X, 0);
    EXPECT_EQ(Mesh.GetPartVertexCount(M, 1), 36);
    EXPECT_EQ(Mesh.GetPartVertexCount(M, 0), 0);
    EXPECT_FLOAT_EQ(Mesh.GetVertexPosition(M, 1, 999).x, 0);
}

TEST_F(EditTest, ColoursWrittenToTheSwapFileSurviveARelease) {
    Mesh.SetPartColors(M, 1, {1, 2, 3}, true);
    Mesh.SetPartColor(M, 2, 5);  // not written: lost with the geometry
    Mesh.ReleaseAllMeshes(false);
    // Read before UseMesh is called again, so the query itself must be able to get at the released
    // geometry.
    EXPECT_EQ(Mesh.GetPartDiffuse(M, 1)[2], 3u);
    Mesh.UseMesh(M, false);
    EXPECT_EQ(Part(M, 2).Vertices[0].Diffuse, 0xFFFFFFFFu);
}

}  // namespace
