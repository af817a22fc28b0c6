#include <cmath>
#include <cstring>
#include <memory>
#include <set>

#include "base/UnitGlobal.h"
#include "graphics/UnitMeshDrawDevice.h"
#include "platform/DrawDevice.h"
#include "tests/graphics/RigTestSupport.h"

namespace {

// A closed cube from -1 to 1, each face two triangles wound so that the volume build's
// face normal points out of the cube.
std::vector<MeshVertex> Cube() {
    const Vector3Type faces[6][4] = {
        {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},
        {{-1, -1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, -1, -1}},
        {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}},
        {{-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {1, -1, 1}},
        {{-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}},
        {{1, -1, -1}, {1, -1, 1}, {1, 1, 1}, {1, 1, -1}},
    };
    std::vector<MeshVertex> v;
    for (const auto& f : faces) {
        const Vector3Type centre = VectorScale(VectorAdd(f[0], f[2]), 0.5f);
        for (const auto& tri : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
            Vector3Type a = f[tri[0]], b = f[tri[1]], c = f[tri[2]];
            const Vector3Type n =
                VectorCross(VectorNormalize(VectorSubtract(c, b)), VectorNormalize(VectorSubtract(b, a)));
            if (VectorDot(n, centre) < 0) std::swap(b, c);
            for (const Vector3Type& p : {a, b, c}) v.push_back(At(p.x, p.y, p.z));
        }
    }
    return v;
}

std::vector<Vector3Type> Corners(const MapObjectItemType& o) {
    std::vector<Vector3Type> out(o.ShadowVolumeData.size() / sizeof(Vector3Type));
    if (!out.empty()) std::memcpy(out.data(), o.ShadowVolumeData.data(), o.ShadowVolumeData.size());
    return out;
}

class ShadowTest : public MeshTest {
  protected:
    void SetUp() override {
        MeshTest::SetUp();
        MapObjectList.assign(1, MapObjectItemType());
    }
    void TearDown() override {
        MeshTest::TearDown();
        MapObjectList.clear();
    }
    const MapObjectItemType& Object() const { return MapObjectList[0]; }
};

TEST_F(ShadowTest, CubeLitFromAboveHasItsOutlineAndTheTopDiagonalTwice) {
    const int32_t m = MemoryModel(Cube());
    Mesh.ResetShadowVolumes();
    Mesh.BuildShadowVolume(m, 0);
    // Four outline edges between the lit top and the sides, and the top's diagonal as two
    // records of opposite order.
    const std::vector<ShadowEdgeType>& s = Mesh.SilhouetteEdges();
    ASSERT_EQ(s.size(), 6u);
    int top = 0;
    std::multiset<std::pair<int32_t, int32_t>> pairs;
    for (const ShadowEdgeType& e : s) {
        const MeshVertex& a = Part(m, 1).ModelVertices[size_t(e.A)];
        const MeshVertex& b = Part(m, 1).ModelVertices[size_t(e.B)];
        EXPECT_FLOAT_EQ(a.Y, 1);
        EXPECT_FLOAT_EQ(b.Y, 1);
        top += (a.X != b.X && a.Z != b.Z) ? 1 : 0;  // the diagonal
        pairs.insert({std::min(e.A, e.B), std::max(e.A, e.B)});
        EXPECT_EQ(e.Lit, 1);
    }
    EXPECT_EQ(top, 2);
    EXPECT_EQ(pairs.size(), 6u);
    // Two triangles per silhouette edge; kind 0 pushes the corners 64 along the light.
    EXPECT_EQ(Object().ShadowVolumeSize, 12);
    const std::vector<Vector3Type> c = Corners(Object());
    ASSERT_EQ(c.size(), 36u);
    EXPECT_FLOAT_EQ(c[0].y, 1);
    EXPECT_FLOAT_EQ(c[2].y, 1 - 64);
    EXPECT_NE(Object().ShadowVolumeBuffers[0], 0);
    // The edges between the unlit sides and bottom have no lit face.
    int unlitOnly = 0;
    for (const ShadowEdgeType& e : Mesh.Edges()) unlitOnly += e.Lit == 0 ? 1 : 0;
    EXPECT_EQ(unlitOnly, 18 - 5);  // 18 cube edges; the top's four sides and its diagonal are lit
}

TEST_F(ShadowTest, GroundKindsLandOnTheObjectsGroundAndBackFacingModelsGiveNothing) {
    const int32_t m = MemoryModel(Cube());
    MapObjectList[0].HeightOffset = 3;
    Mesh.ResetShadowVolumes();
    Mesh.BuildShadowVolume(m, 0, {.Light = Vector3(0.3f, -1, 0.2f), .Kind = 1});
    const std::vector<Vector3Type> c = Corners(Object());
    ASSERT_FALSE(c.empty());
    for (size_t i = 0; i < c.size(); i += 3) {  // apex, apex or apex, E', ...
        EXPECT_NEAR(c[i + 2].y, -3, 1e-4f);
        EXPECT_FLOAT_EQ(c[i].y, -1 + 1);  // apex: lowest y + 1
    }
    // Kind 2 starts its triangles on the vertical axis at the lowest y + 1.
    Mesh.ResetShadowVolumes();
    Mesh.BuildShadowVolume(m, 0, {.Kind = 2});
    const std::vector<Vector3Type> k2 = Corners(Object());
    ASSERT_EQ(k2.size(), 36u);
    EXPECT_FLOAT_EQ(k2[0].x, 0);
    EXPECT_FLOAT_EQ(k2[0].y, 0);
    // A light along the ground never meets it: corners go the volume length instead.
    Mesh.ResetShadowVolumes();
    Mesh.BuildShadowVolume(m, 0, {.Light = Vector3(1, 0, 0), .Kind = 1});
    for (const Vector3Type& p : Corners(Object())) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));

    // One triangle facing away from the light: no volume and no buffer.
    const int32_t away = MemoryModel({At(0, 0, 0), At(0, 0, 1), At(1, 0, 0)});
    Mesh.ResetShadowVolumes();
    Mesh.BuildShadowVolume(away, 0);
    EXPECT_EQ(Object().ShadowVolumeSize, 0);
    EXPECT_EQ(Object().ShadowVolumeBuffers[0], 0);
    // Bad rows, parts, objects and buffer indices do nothing.
    Mesh.BuildShadowVolume(m, 0, {.Part = 5});
    Mesh.BuildShadowVolume(m, 7);
    Mesh.BuildShadowVolume(m, 0, {.BufferIndex = 2});
    EXPECT_EQ(Object().ShadowVolumeSize, 0);
}

TEST_F(ShadowTest, DrawnTrianglesAreReadThroughTheirModelVertices) {
    // Model triangle 0 went to a blend overlay; the part draws model triangle 1 only.
    const int32_t m =
        MemoryModel({At(9, 0, 9), At(9, 0, 10), At(10, 0, 9), At(0, 0, 0), At(1, 0, 0), At(0, 0, 1)});
    MeshType& p = Mesh.ModelLibrary[m].Parts.Parts[1];
    p.Vertices.erase(p.Vertices.begin(), p.Vertices.begin() + 3);
    p.VertexSource = {3, 4, 5};
    for (float y : {-1.0f, 1.0f}) {  // whichever side faces the light
        Mesh.ResetShadowVolumes();
        Mesh.BuildShadowVolume(m, 0, {.Light = Vector3(0, y, 0)});
        for (const ShadowEdgeType& e : Mesh.SilhouetteEdges()) {
            EXPECT_GE(e.A, 3);
            EXPECT_GE(e.B, 3);
        }
        for (const Vector3Type& c : Corners(Object())) EXPECT_LT(c.x, 2);
    }
}

TEST_F(ShadowTest, EdgeListsStopAtTheirLimit) {
    std::vector<MeshVertex> v;
    for (const PartFileVertexType& s : StripTriangles(45000)) v.push_back(At(s.X, s.Y, s.Z));
    const int32_t m = MemoryModel(v);
    Mesh.ResetShadowVolumes();
    Mesh.BuildShadowVolume(m, 0);
    EXPECT_EQ(int32_t(Mesh.Edges().size()), MaxShadowEdges);
    EXPECT_LE(int32_t(Mesh.SilhouetteEdges().size()), MaxShadowEdges);
    EXPECT_EQ(Object().ShadowVolumeSize, 2 * int32_t(Mesh.SilhouetteEdges().size()));
}

TEST_F(ShadowTest, AddEdgeKeepsTheFirstRecordOfAPair) {
    Mesh.ClearEdges();
    EXPECT_TRUE(Mesh.AddEdge(1, 2, false));
    EXPECT_TRUE(Mesh.AddEdge(2, 1, true));  // takes the lit face's order
    EXPECT_EQ(Mesh.Edges()[0].A, 2);
    EXPECT_TRUE(Mesh.AddEdge(1, 2, true));  // second lit face: a record of its own
    ASSERT_EQ(Mesh.Edges().size(), 2u);
    EXPECT_EQ(Mesh.Edges()[0].Lit, 1);
    EXPECT_EQ(Mesh.Edges()[1].A, 1);
    EXPECT_EQ(Mesh.FindEdge(1, 2), 0);
    EXPECT_EQ(Mesh.FindEdge(3, 2), -1);
    Mesh.CollectSilhouetteEdges();
    EXPECT_EQ(Mesh.SilhouetteEdges().size(), 2u);
    Mesh.ClearEdges();
    EXPECT_EQ(Mesh.FindEdge(1, 2), -1);
}

class ShadowDrawTest : public ShadowTest {
  protected:
    void SetUp() override {
        ShadowTest::SetUp();
        Device->ClearRecordLog();  // the fixture's recording device, from the first draw on
    }
    // The stencil operations, cull modes and draws, in order, as short words.
    std::vector<std::string> Sequence() const {
        std::vector<std::string> out;
        for (const DrawRecordType& r : Device->RecordLog()) {
            if (r.kind == DrawRecordKind::Draw)
                out.push_back("draw " + std::to_string(r.value) + " fmt " + std::to_string(r.format));
            else if (r.kind == DrawRecordKind::RenderState && r.state == int32_t(RenderStateId::StencilPass))
                out.push_back("pass " + std::to_string(r.value));
            else if (r.kind == DrawRecordKind::RenderState && r.state == int32_t(RenderStateId::CullMode))
                out.push_back("cull " + std::to_string(r.value));
            else if (r.kind == DrawRecordKind::Clear)
                out.push_back("clear " + std::to_string(r.state));
        }
        return out;
    }
};

TEST_F(ShadowDrawTest, VolumeCountsUpFrontFacesAndDownBackFacesThenTheShadeDarkens) {
    const int32_t m = MemoryModel(Cube());
    Mesh.ResetShadowVolumes();
    Mesh.BuildShadowVolume(m, 0);
    Device->ClearRecordLog();
    Mesh.DrawShadowShade();  // no volume drawn yet
    EXPECT_TRUE(Sequence().empty());

    Mesh.DrawShadowVolume(m, 1, 0, 0);
    EXPECT_EQ(Mesh.ShadowVolumeCount, 12);
    const std::vector<std::string> volume = {"pass 7", "cull 3",        "draw 12 fmt 2", "pass 8",
                                             "cull 2", "draw 12 fmt 2", "cull 2",        "pass 1"};
    EXPECT_EQ(Sequence(), volume);
    EXPECT_EQ(Device->GetRenderState(RenderStateId::StencilEnable), 0u);
    EXPECT_EQ(Device->GetRenderState(RenderStateId::ZWriteEnable), 1u);

    Device->ClearRecordLog();
    ShadowColor = 0x80000000u;
    Mesh.FillShadowQuad();
    Mesh.DrawShadowShade();
    const std::vector<std::string> shade = {"pass 1", "draw 2 fmt 68", "cull 2", "pass 1", "clear 4"};
    EXPECT_EQ(Sequence(), shade);
    for (const DrawRecordType& r : Device->RecordLog()) {
        if (r.kind != DrawRecordKind::Draw) continue;
        ASSERT_EQ(r.vertices.size(), 120u);
        uint32_t colour = 0;
        float x = 0, y = 0;
        std::memcpy(&x, r.vertices.data() + 40, 4);
        std::memcpy(&y, r.vertices.data() + 44, 4);
        std::memcpy(&colour, r.vertices.data() + 16, 4);
        EXPECT_EQ(colour, 0x80000000u);  // twice the default darkening
        EXPECT_FLOAT_EQ(x, 800);
        EXPECT_FLOAT_EQ(y, 600);
    }

    // After a reset the shade does nothing until a volume is drawn again.
    Mesh.ResetShadowVolumes();
    Device->ClearRecordLog();
    Mesh.DrawShadowShade();
    EXPECT_TRUE(Sequence().empty());
}

}  // namespace
