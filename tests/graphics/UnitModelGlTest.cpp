// A golden image on a real GL context: a writer-built two-bone character (a body box on
// the hip bone, an arm box on the arm bone) drawn in two poses, arm out and arm raised,
// each casting a stencil shadow volume onto a grey ground plane.
// Regenerate with QM_UPDATE_GOLDEN=1 and look at the image before committing it.
#include <cstdlib>
#include <memory>

#include "graphics/UnitMeshDrawDevice.h"
#include "graphics/UnitModel.h"
#include "platform/DrawDevice.h"
#include "platform/PlatformWindow.h"
#include "tests/support/GlTestSupport.h"
#include "tests/graphics/RigTestSupport.h"

namespace {

constexpr int Width = 320, Height = 240;

// The 36 corners of a box, each face two triangles.
void AddBox(std::vector<PartFileVertexType>& v, Vector3Type lo, Vector3Type hi) {
    const Vector3Type c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                              {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    const int faces[6][4] = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 3, 7},
                             {1, 5, 6, 2}, {3, 2, 6, 7}, {4, 5, 1, 0}};
    for (const auto& f : faces)
        for (int k : {0, 1, 2, 0, 2, 3}) v.push_back({c[f[k]].x, c[f[k]].y, c[f[k]].z, 0, 1, 0, 0, 0});
}

class RigGlTest : public MeshTest {
  protected:
    void SetUp() override {
        MeshTest::SetUp();
        std::string error;
        ResetMesh();
        Device = CreateTestGlDevice("rig test", Width, Height, error);
        if (!Device) GTEST_SKIP() << error;
        Mesh.InitTextures((Dir / "Textures").string() + "/", Width, Height, 8);
        MeshFolder = Dir.string() + "/";
        MapObjectList.assign(2, MapObjectItemType());
    }
    void TearDown() override {
        MapObjectList.clear();
        ShadowColor = 0x40000000u;
        MeshTest::TearDown();
    }
};

TEST_F(RigGlTest, TwoPosesCastStencilShadowsOnAPlane) {
    // The character: body box on the hip (vertices 0..35), arm box on the arm (36..71),
    // the arm's joint at (0.5, 1.3, 0). "Raise" turns the arm's up vector a quarter about
    // the forward axis, which lifts the arm from +x to +y.
    std::vector<PartFileVertexType> body;
    AddBox(body, Vector3(-0.5f, 0, -0.3f), Vector3(0.5f, 1.5f, 0.3f));
    AddBox(body, Vector3(0.5f, 1.2f, -0.15f), Vector3(1.6f, 1.4f, 0.15f));
    std::filesystem::create_directories(Dir / "Model");
    Write((Dir / "Model" / "HeroBody#S.fmp").string(), BuildPartGeometry("NONE", body));
    ModelFileType f;
    f.Parts = {RootRecord(), PartRecord("Body", "HeroBody#S")};
    f.AnimationSection = true;
    f.Bones = {RootRecord(), PartRecord("Hip", ""), PartRecord("Arm", "", 1)};
    f.Bones[2].Position = Vector3(0.5f, 1.3f, 0);
    for (int i = 0; i < 36; ++i) f.Bones[1].BoneVertices.push_back(i);
    for (int i = 36; i < 72; ++i) f.Bones[2].BoneVertices.push_back(i);
    ModelFileSetType raise;
    raise.Name = "Stand";
    raise.Length = 2;
    raise.Tracks = {{"Hip", 1, {Key(0, {0, 0, 0}), Key(2, {0, 0, 0})}},
                    {"Arm",
                     2,
                     {Key(0, {0.5f, 1.3f, 0}), Key(1, {0.5f, 1.3f, 0}, {0, 0, 1}, {-1, 0, 0}),
                      Key(2, {0.5f, 1.3f, 0}, {0, 0, 1}, {-1, 0, 0})}}};
    f.Motions = {raise};
    Write((Dir / "Model" / "Hero.fmx").string(), BuildModelFile(f));
    Model.AddModel("Hero", "", false);
    Model.LoadModels();
    ASSERT_EQ(Model.ModelInfo.size(), 1u);
    const int32_t mesh = Model.ModelInfo[0].MeshRow;
    ASSERT_GE(mesh, 0);

    TDrawDevice& d = *Device;
    MatrixType view, projection;
    ASSERT_EQ(MatrixLookAt(Vector3(0, 4, -7), Vector3(0, 0.8f, 0), Vector3(0, 1, 0), view), MathOk);
    ASSERT_EQ(MatrixPerspective(100, 0.5f, float(Height) / float(Width), 0.9f, projection), MathOk);
    DrawMatrixType v, p;
    std::memcpy(v.m, view.m, sizeof v.m);
    std::memcpy(p.m, projection.m, sizeof p.m);
    d.SetTransform(TransformId::View, v);
    d.SetTransform(TransformId::Projection, p);
    d.SetRenderState(RenderStateId::ZEnable, 1);
    d.SetRenderState(RenderStateId::ZFunc, CompareFunc::LessEqual);
    d.SetRenderState(RenderStateId::ZWriteEnable, 1);
    d.SetRenderState(RenderStateId::Lighting, 0);
    d.SetRenderState(RenderStateId::CullMode, CullModeType::None);
    d.Clear(ClearFlag::Target | ClearFlag::ZBuffer | ClearFlag::Stencil, 0xFF203040u, 1.0f, 0);
    d.BeginScene();

    // The ground: a light grey square under both characters.
    const uint32_t grey = 0xFFC0C0C0u;
    MeshVertex ground[6];
    const float g[6][2] = {{-5, -3}, {-5, 6}, {5, 6}, {-5, -3}, {5, 6}, {5, -3}};
    for (int i = 0; i < 6; ++i) {
        ground[i] = At(g[i][0], 0, g[i][1]);
        ground[i].NY = 1;
        ground[i].Diffuse = grey;
    }
    const VertexBufferId plane = d.CreateVertexBuffer(int32_t(sizeof ground));
    std::memcpy(d.LockVertexBuffer(plane), ground, sizeof ground);
    d.UnlockVertexBuffer(plane);
    d.SetTransform(TransformId::World, DrawIdentityMatrix());
    d.SetTexture(0, 0);
    d.SetTextureStageState(0, TextureStageStateId::ColorOp, TextureOp::SelectArg2);
    d.SetTextureStageState(0, TextureStageStateId::ColorArg2, TextureArg::Diffuse);
    d.SetStreamSource(plane, int32_t(sizeof(MeshVertex)));
    d.SetVertexFormat(FormatMeshVertex);
    d.DrawPrimitive(0, 2);

    // Two poses: arm out at time 0, arm raised at time 1.5; each poses and draws the rig,
    // then builds its volume from the posed vertices and counts it into the stencil.
    ShadowColor = 0x80000000u;
    Mesh.FillShadowQuad();
    const float light[3] = {0.5f, -1, 0.6f};
    const float xs[2] = {-1.6f, 1.4f}, times[2] = {0, 1.5f};
    for (int k = 0; k < 2; ++k) {
        PoseStateType pose;
        pose.Action = 0;
        pose.AnimationTime = times[k];
        pose.Position = Vector3(xs[k], 0, 0);
        pose.Forward = Vector3(0, 0, 1);
        Model.DrawModel(0, pose);
        Mesh.ResetShadowVolumes();
        Mesh.BuildShadowVolume(mesh, k, {.Light = Vector3(light[0], light[1], light[2])});
        EXPECT_GT(MapObjectList[size_t(k)].ShadowVolumeSize, 0);
        Mesh.DrawShadowVolume(mesh, 1, 0, k);
    }
    Mesh.DrawShadowShade();
    d.EndScene();
    d.ReleaseVertexBuffer(plane);

    std::vector<uint32_t> pixels;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(d.ReadTargetPixels(d.GetBackBuffer(), pixels, w, h));
    ASSERT_EQ(w, Width);
    ASSERT_EQ(h, Height);
    std::vector<uint8_t> rgb(pixels.size() * 3);
    int red = 0, darkGrey = 0, grey0 = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
        rgb[i * 3] = uint8_t(pixels[i] >> 16), rgb[i * 3 + 1] = uint8_t(pixels[i] >> 8),
                rgb[i * 3 + 2] = uint8_t(pixels[i]);
        const int r = rgb[i * 3], gg = rgb[i * 3 + 1], b = rgb[i * 3 + 2];
        red += (r > 100 && gg < 60 && b < 60) ? 1 : 0;  // the characters' "NONE" texture
        grey0 += (std::abs(r - 0xC0) < 6 && std::abs(gg - 0xC0) < 6) ? 1 : 0;  // lit ground
        darkGrey += (std::abs(r - 0x60) < 8 && std::abs(gg - 0x60) < 8 && std::abs(b - 0x60) < 8) ? 1 : 0;
    }
    // Both characters show, the ground shows, and half-dark ground shows where the
    // volumes fall (0x80 alpha black over 0xC0 grey gives about 0x60).
    EXPECT_GT(red, 100);
    EXPECT_GT(grey0, 1000);
    EXPECT_GT(darkGrey, 100);

    ExpectMatchesGoldenImage("graphics", "rig_shadow", pixels, w, h);
}

}  // namespace
