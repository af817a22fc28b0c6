// The graphics core on a real context (offscreen llvmpipe under ctest): a writer-built
// box, textured and lit by the directional pair through DrawMesh, with a 2D panel and a
// line of glyphs over it, compared with a golden image. A few pixels are also checked
// against what the states must give, so a golden image regenerated from a broken build
// would still be caught. Regenerate with QM_UPDATE_GOLDEN=1.
#include <cstdlib>

#include "base/UnitSettings.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitLight.h"
#include "graphics/UnitMeshDrawDevice.h"
#include "platform/DrawDevice.h"
#include "platform/PlatformWindow.h"
#include "tests/graphics/MeshTestSupport.h"
#include "tools/writers/TextureWriter.h"

#include "tests/support/GlTestSupport.h"

namespace {

constexpr int Size = 128;

// The six faces of a unit box around the origin, each two triangles with its normal.
std::vector<PartFileVertexType> Box() {
    std::vector<PartFileVertexType> v;
    const float n[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const auto& f : n) {
        // Two axes across the face.
        float a[3] = {f[1] != 0 ? 1.0f : 0.0f, 0, f[1] != 0 ? 0.0f : 1.0f};
        if (f[2] != 0) a[0] = 1, a[2] = 0;
        const float b[3] = {f[1] * a[2] - f[2] * a[1], f[2] * a[0] - f[0] * a[2], f[0] * a[1] - f[1] * a[0]};
        const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            PartFileVertexType p;
            p.X = 0.5f * (f[0] + c[0] * a[0] + c[1] * b[0]);
            p.Y = 0.5f * (f[1] + c[0] * a[1] + c[1] * b[1]);
            p.Z = 0.5f * (f[2] + c[0] * a[2] + c[1] * b[2]);
            p.NX = f[0], p.NY = f[1], p.NZ = f[2];
            p.U = (c[0] + 1) / 2, p.V = (c[1] + 1) / 2;
            v.push_back(p);
        }
    }
    return v;
}

std::vector<uint8_t> CheckerBmp() {
    std::vector<std::vector<uint8_t>> rows;
    for (int y = 0; y < 16; ++y) {
        std::vector<uint8_t> row;
        for (int x = 0; x < 16; ++x) {
            const bool light = ((x / 4) + (y / 4)) % 2 == 0;
            row.push_back(light ? 60 : 20);    // B
            row.push_back(light ? 200 : 90);   // G
            row.push_back(light ? 230 : 160);  // R
        }
        rows.push_back(row);
    }
    return BuildBmpFile(/*width=*/16, /*height=*/16, /*bitCount=*/24, rows);
}

// A 512 x 512 font image (the size glyph coordinates assume) with four 16 x 16 glyph
// cells in its top row: bars and blocks in white on a transparent ground.
std::vector<uint8_t> FontDds() {
    std::vector<uint32_t> argb(512 * 512, 0x00000000u);
    auto set = [&](int x, int y) { argb[size_t(y) * 512 + size_t(x)] = 0xFFFFFFFFu; };
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 14; ++x) {
            if (y < 5 || (x >= 7 && x < 10)) set(x, y);                  // cell 0: a "T"
            if (x < 5 || y >= 11) set(16 + x, y);                        // cell 1: an "L"
            if (x < 5 || x >= 11 || (y >= 7 && y < 10)) set(32 + x, y);  // cell 2: an "H"
            if (x < 5 || x >= 11 || y < 5 || y >= 11) set(48 + x, y);    // cell 3: an "O"
        }
    return BuildDdsFile(512, 512, DdsPixelKind::A8R8G8B8, 1, DdsPlainPixels(DdsPixelKind::A8R8G8B8, argb));
}

class MeshGoldenTest : public MeshTest {
  protected:
    void SetUp() override {
        MeshTest::SetUp();
        std::string error;
        ResetMesh();
        Device = CreateTestGlDevice("mesh test", Size, Size, error);
        if (!Device) GTEST_SKIP() << error;
        Write((Dir / "Textures" / "Checker.bmp").string(), CheckerBmp());
        Write((Dir / "Textures" / "Font.dds").string(), FontDds());
        Mesh.InitTextures((Dir / "Textures").string() + "/", Size, Size, 8);
    }
    void TearDown() override {
        MeshTest::TearDown();
    }

    void CheckGolden(const std::string& name, const std::vector<uint32_t>& pixels, int32_t w, int32_t h) {
        ExpectMatchesGoldenImage("graphics", name, pixels, w, h);
    }
};

TEST_F(MeshGoldenTest, LitTexturedBoxWithPanelAndGlyphs) {
    ModelFileType f;
    f.Parts = {RootRecord(), PartRecord("Box", "box")};
    f.Parts[1].ShadeMode = 1;
    WriteModel("box.fmx", f);
    WritePart("box", "Checker", Box());
    const int32_t m = Mesh.LoadMeshFile(ModelPath("box.fmx"), TextFileSeed, false);
    ASSERT_GE(m, 0);
    Mesh.SetPartOrientation(m, 0, VectorNormalize(Vector3(1, 0, 1)), Vector3(0, 1, 0));  // turned 45 degrees

    TDrawDevice& d = *Device;
    d.SetRenderState(RenderStateId::ZEnable, 1);
    d.SetRenderState(RenderStateId::ZWriteEnable, 1);
    d.SetRenderState(RenderStateId::CullMode, CullModeType::None);
    for (int s = 0; s < 2; ++s) {
        d.SetSamplerState(s, SamplerStateId::MinFilter, TextureFilter::Point);
        d.SetSamplerState(s, SamplerStateId::MagFilter, TextureFilter::Point);
    }
    d.Clear(ClearFlag::Target | ClearFlag::ZBuffer | ClearFlag::Stencil, 0xFF203040u, 1.0f, 0);

    Camera.InitCameras(1, true, 100);
    Camera.SetCameraNear(0.1f);
    Camera.SetCameraPosition({0, 1.4f, -2.4f});
    Camera.SetCameraDirection({0, -1.4f, 2.4f}, {0, 1, 0});
    SystemSettings.LIGHTFACTOR[0] = 1.0f;
    SystemSettings.LIGHTFACTOR[1] = 0.4f;
    Light.InitLights();
    Light.SetLightColor(MainLight, 1, 1, 1);
    Light.SetLightDirection(MainLight, /*dx=*/-0.6f, /*dy=*/-0.7f, /*dz=*/0.4f, /*sx=*/0, /*sy=*/1, /*sz=*/0);
    Light.EnableLighting();
    Light.SetLightLevels({.DiffuseFactor = 1.0f, .AmbientFactor = 0.4f, .Force = true});
    Mesh.DrawMesh(m, {.LightMode = 2, .DoubledLight = false});

    const int32_t panel = Mesh.AddPanel(/*left=*/8, /*top=*/96, /*right=*/119, /*bottom=*/121,
                                        Mesh.FindTexture("", "Checker"), /*colour=*/0xC0406080u);
    Mesh.DrawPanel(panel);
    Mesh.SetFontTexture(Mesh.FindTexture("", "Font"));
    const uint32_t colours[4] = {0xFFFFFF00u, 0xFFFFFFFFu, 0xFFFF8080u, 0xFF80FF80u};
    for (int g = 0; g < 4; ++g)
        Mesh.AddGlyph(0, {.Source = {g * 16, 0, g * 16 + 16, 16},
                          .X = float(16 + g * 24),
                          .Y = 100,
                          .Colour = colours[g]});
    Mesh.DrawGlyphs(true, 0);

    std::vector<uint32_t> pixels;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(d.ReadTargetPixels(d.GetBackBuffer(), pixels, w, h));
    ASSERT_EQ(w, Size);
    auto at = [&](int x, int y) { return pixels[size_t(y) * size_t(w) + size_t(x)]; };
    EXPECT_EQ(at(2, 2) & 0xFFFFFFu, 0x203040u);  // background
    // The panel: the checker times its colour 0x406080, blended at 0xC0 over the background;
    // a pixel shows a light or a dark checker square.
    auto panelPixel = [&](uint32_t px) {
        const int r = int((px >> 16) & 255), g = int((px >> 8) & 255), b = int(px & 255);
        auto near = [](int v, int e) { return std::abs(v - e) <= 3; };
        const bool light = near(r, 51) && near(g, 69) && near(b, 38);
        const bool dark = near(r, 38) && near(g, 37) && near(b, 23);
        return light || dark;
    };
    EXPECT_TRUE(panelPixel(at(12, 118))) << std::hex << at(12, 118);
    // The "T" bar of the first glyph is yellow; its transparent ground shows the panel.
    EXPECT_EQ(at(16 + 8, 100 + 3) & 0xFFFF00u, 0xFFFF00u);
    EXPECT_TRUE(panelPixel(at(16 + 3, 100 + 10))) << std::hex << at(16 + 3, 100 + 10);
    // The box is drawn, textured and lit: the centre is neither background nor black.
    const uint32_t c = at(64, 60);
    EXPECT_NE(c & 0xFFFFFFu, 0x203040u);
    EXPECT_GT(((c >> 16) & 255) + ((c >> 8) & 255), 60u);
    CheckGolden("mesh_scene", pixels, w, h);
}

}  // namespace
