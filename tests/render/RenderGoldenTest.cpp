// The sky, water, shadow and rain passes drawn for real on a GL device (offscreen llvmpipe
// under ctest) from fixed cameras, compared with golden images, with a few pixels checked
// against what the passes must give. Regenerate with QM_UPDATE_GOLDEN=1 and look at them.
#include "tests/support/RenderTestSupport.h"
#include "tests/support/WorldTestSupport.h"

#include "tests/support/GlTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "base/UnitSettings.h"
#include "render/UnitInterface.h"
#include "render/UnitRegionCache.h"
#include "render/UnitRender.h"
#include "render/UnitShadowMap.h"
#include "render/UnitShadowPass.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/TextureWriter.h"
#include "world/UnitGrid.h"
#include "world/UnitWorldClocks.h"

namespace {

constexpr int32_t Width = 200, Height = 150;

// Two triangles per face of a box around the origin; inward faces when `inside`.
std::vector<PartFileVertexType> BoxFaces(float hx, float hy, float hz, bool inside, float bottom = 0,
                                         bool sidesOnly = false) {
    std::vector<PartFileVertexType> v;
    const float n[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const auto& f : n) {
        if (sidesOnly && f[1] != 0) continue;
        const float a[3] = {f[1] != 0 || f[2] != 0 ? 1.0f : 0.0f, 0, f[0] != 0 ? 1.0f : 0.0f};
        const float b[3] = {f[1] * a[2] - f[2] * a[1], f[2] * a[0] - f[0] * a[2], f[0] * a[1] - f[1] * a[0]};
        const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
        std::vector<PartFileVertexType> face;
        for (const auto& c : corners) {
            PartFileVertexType p;
            p.X = hx * (f[0] + c[0] * a[0] + c[1] * b[0]);
            p.Y = hy * (f[1] + c[0] * a[1] + c[1] * b[1]) + hy + bottom;
            p.Z = hz * (f[2] + c[0] * a[2] + c[1] * b[2]);
            p.NX = inside ? -f[0] : f[0], p.NY = inside ? -f[1] : f[1], p.NZ = inside ? -f[2] : f[2];
            p.U = (c[0] + 1) / 2, p.V = (c[1] + 1) / 2;
            face.push_back(p);
        }
        if (inside) std::swap(face[1], face[2]), std::swap(face[4], face[5]);
        v.insert(v.end(), face.begin(), face.end());
    }
    return v;
}

// A flat square facing up, or (upright) facing -z.
// The same triangles with the other winding too, so they show from both sides.
std::vector<PartFileVertexType> TwoSided(std::vector<PartFileVertexType> v) {
    const size_t n = v.size();
    for (size_t t = 0; t + 2 < n; t += 3) v.insert(v.end(), {v[t], v[t + 2], v[t + 1]});
    return v;
}

std::vector<PartFileVertexType> Square(float h, bool upright) {
    const float c[6][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    std::vector<PartFileVertexType> v;
    for (const auto& k : c) {
        PartFileVertexType p;
        p.X = h * k[0];
        if (upright)
            p.Y = h * k[1], p.NY = 0, p.NZ = -1;
        else
            p.Z = h * k[1];
        p.U = (k[0] + 1) / 2, p.V = (1 - k[1]) / 2;
        v.push_back(p);
    }
    return v;
}

class RenderGoldenTest : public RenderTest {
  protected:
    RenderGoldenTest() { GlSize[0] = Width, GlSize[1] = Height; }
    std::unique_ptr<TDrawDevice> MakeGlDevice(std::string& error) override {
        return CreateTestGlDevice("render golden", Width, Height, error);
    }
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) return;
        TDrawDevice& d = *Device;
        for (int s = 0; s < 2; ++s) {
            d.SetSamplerState(s, SamplerStateId::MinFilter, TextureFilter::Linear);
            d.SetSamplerState(s, SamplerStateId::MagFilter, TextureFilter::Linear);
        }
        d.SetRenderState(RenderStateId::ZEnable, 1);
        Camera.SetCameraNear(0.1f);
        ScreenWidth = Width, ScreenHeight = Height;  // the eye camera's aspect
    }
    // A picture in the "System" texture folder: a vertical gradient.
    int32_t Picture(const std::string& name, uint32_t top, uint32_t bottom, int32_t size = 16) {
        std::vector<uint32_t> pixels(size_t(size * size));
        for (int32_t y = 0; y < size; ++y)
            for (int32_t x = 0; x < size; ++x) {
                const float t = float(y) / float(size - 1);
                uint32_t c = 0xFF000000u;
                for (int shift : {0, 8, 16}) {
                    const float a = float((top >> shift) & 255), b = float((bottom >> shift) & 255);
                    c |= uint32_t(a + (b - a) * t) << shift;
                }
                pixels[size_t(y * size + x)] = c;
            }
        WriteFile(Dir / "Textures" / "System" / (name + ".bmp"), BuildBmp24(size, size, pixels));
        Mesh.RegisterTextureFolder("System");
        return Mesh.FindTexture("System", name);
    }
    // Clouds: white blobs on a clear ground, their alpha in a ".dds" picture.
    int32_t Clouds(const std::string& name, uint32_t colour) {
        constexpr int32_t size = 64;
        std::vector<uint32_t> argb(size_t(size * size));
        for (int32_t y = 0; y < size; ++y)
            for (int32_t x = 0; x < size; ++x) {
                const float v = std::sin(float(x) * 0.3f) * std::sin(float(y) * 0.45f) +
                                0.3f * std::sin(float(x + y) * 0.2f);
                const uint32_t a = uint32_t(std::clamp(v, 0.0f, 1.0f) * 220);
                argb[size_t(y * size + x)] = a << 24 | (colour & 0xFFFFFFu);
            }
        WriteFile(Dir / "Textures" / "System" / (name + ".dds"),
                  BuildDdsFile(size, size, DdsPixelKind::A8R8G8B8, 1,
                               DdsPlainPixels(DdsPixelKind::A8R8G8B8, argb)));
        Mesh.RegisterTextureFolder("System");
        return Mesh.FindTexture("System", name);
    }
    // A glow: a colour fading out from the middle, in alpha.
    int32_t Glow(const std::string& name, uint32_t colour) {
        constexpr int32_t size = 32;
        std::vector<uint32_t> argb(size_t(size * size));
        for (int32_t y = 0; y < size; ++y)
            for (int32_t x = 0; x < size; ++x) {
                const float r = std::hypot(float(x) - 15.5f, float(y) - 15.5f) / 16.0f;
                const uint32_t a = uint32_t(std::clamp(1.0f - r, 0.0f, 1.0f) * 160);
                argb[size_t(y * size + x)] = a << 24 | (colour & 0xFFFFFFu);
            }
        WriteFile(Dir / "Textures" / "System" / (name + ".dds"),
                  BuildDdsFile(size, size, DdsPixelKind::A8R8G8B8, 1,
                               DdsPlainPixels(DdsPixelKind::A8R8G8B8, argb)));
        Mesh.RegisterTextureFolder("System");
        return Mesh.FindTexture("System", name);
    }
    // A model of the given geometry in the system folder, its parts showing `texture`: a body,
    // and a second part named "Shadow" when `shadow` holds any.
    int32_t Shape(const std::string& name, const std::vector<PartFileVertexType>& vertices, int32_t texture,
                  const std::vector<PartFileVertexType>& shadow = {}) {
        ModelFileType model;
        model.Parts.resize(shadow.empty() ? 2 : 3);
        model.Parts[0].Name = "Root";
        model.Parts[1].Name = "Body";
        model.Parts[1].FileName = name + "_Body";
        WriteFile(Dir / "Data" / "Mesh" / "System" / (name + "_Body.fmp"), BuildPartGeometry("", vertices));
        if (!shadow.empty()) {
            model.Parts[2].Name = "Shadow";
            model.Parts[2].FileName = name + "_Shadow";
            WriteFile(Dir / "Data" / "Mesh" / "System" / (name + "_Shadow.fmp"),
                      BuildPartGeometry("", shadow));
        }
        WriteFile(Dir / "Data" / "Mesh" / "System" / (name + ".fmx"), BuildModelFile(model));
        const int32_t row =
            Mesh.LoadMeshFile(MeshSystemFolder + name + ".fmx", TextFileSeed, /*loadAnew=*/false);
        for (int32_t part = 1; part < Mesh.GetPartCount(row); ++part)
            Mesh.SetPartTextures(row, part, texture, -1);
        Mesh.SetPartLighting(row, -1, false);  // as start-up loads the sky models
        return row;
    }
    void SetUpSky() {
        SkyBackTextures = {Picture("SkyBack00", 0xFF3060C0u, 0xFFA0C0F0u)};
        SkyNightTextures = {Picture("SkyNight00", 0xFF000010u, 0xFF202040u)};
        SkyDayTextures = {Clouds("SkyDay00", 0xFFFFFFFFu), Clouds("SkyDay01", 0xFF808080u)};
        MoonPhaseTextures.assign(MoonPhaseCount, Picture("SkyMoon00", 0xFFF0F0E0u, 0xFFB0B0A0u));
        SkyItemType sky;
        sky.DomeModel = Shape("SkyDome", BoxFaces(300, 150, 300, /*inside=*/true, -150), SkyBackTextures[0]);
        GroundSkyList = {sky};
        SkyObject.ObjectType = 0;
        SkySwitches.LayerDrift = false;
        SkyFrom = 0, SkyTo = 1, SkyBlend = 0;
        SunMesh = Shape("SkySun", Square(4, true), Glow("Sun", 0xFFFFFFA0u));
        SunFlareMesh = MoonHaloMesh = Shape("SkySunFlare", Square(2, true), Glow("Flare", 0xFFFFE0C0u));
        MoonMesh = Shape("SkyMoon", Square(6, true), MoonPhaseTextures[0]);
        SkyPanoramaMesh = Shape("SkyPanorama", BoxFaces(200, 4, 200, true, -2, /*sidesOnly=*/true),
                                Picture("Panorama", 0xFF406030u, 0xFF203018u));
        SkyFloorMesh = Shape("SkyFloor", Square(250, false), Picture("Floor", 0xFF304020u, 0xFF304020u));
        SunEnabled = true;
        Mesh.ScaleMesh(SunFlareMesh, Vector3(1, 1, 1), {.Part = 1});
    }
    void TearDown() override {
        GroundSkyList.clear();
        SkyBackTextures.clear(), SkyNightTextures.clear(), SkyDayTextures.clear(), MoonPhaseTextures.clear();
        RenderTest::TearDown();
    }
    void Look(const Vector3Type& eye, const Vector3Type& direction) {
        const Vector3Type d = VectorNormalize(direction);
        const Vector3Type up =
            VectorNormalize(VectorCross(VectorNormalize(VectorCross(d, Vector3(0, 1, 0))), d));
        FrameContext.Eye = eye, FrameContext.Direction = d, FrameContext.Up = up;
        Camera.SetCameraPosition(eye);
        Camera.SetCameraDirection(d, up);
        Camera.SetCameraFov(DefaultEyeFieldOfView, float(Height) / float(Width));
        Camera.SetCameraFar(1000);
        EyeMatrices[EyeView] = Camera.ViewMatrix();
        EyeMatrices[EyeProjection] = Camera.ProjectionMatrix();
        MatrixInvertAffine(EyeMatrices[EyeView], EyeMatrices[EyeViewInverse]);
    }
    std::vector<uint32_t> Pixels(TextureId target = 0) {
        std::vector<uint32_t> pixels;
        int32_t w = 0, h = 0;
        EXPECT_TRUE(Device->ReadTargetPixels(target ? target : Device->GetBackBuffer(), pixels, w, h));
        return pixels;
    }
    // A pond around the eye: the sky and its reflection, the caustic and base layers over
    // three regions either way, seen from 6 over the water.
    void SetUpWater() {
        SetUpSky();
        SetTimeOfDay(/*force=*/true, 12.0f);
        WaterLevel = 0;
        WaterQuality = 2;
        MirrorEnabled = true;
        CreateRenderTargets();
        BackBufferSurface = Device->GetBackBuffer();
        BackBufferDepthSurface = Device->GetBackBufferDepthSurface();
        std::vector<uint32_t> ripples(32 * 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const uint32_t v = uint32_t(128 + 100 * std::sin(x * 0.5f) * std::sin(y * 0.4f));
                ripples[size_t(y * 32 + x)] = 0xFF000000u | v << 16 | v << 8 | v;
            }
        const std::vector<uint8_t> bmp = BuildBmp24(32, 32, ripples);
        std::string error;
        CausticTextures[0] = Device->CreateTextureFromMemory(bmp.data(), bmp.size(), error);
        WaterFrame = 0;
        WaterTexture = Picture("Water", 0xFF306090u, 0xFF204070u);
        BuildWaterMesh(0.1f);
        // The regions around the eye hold water.
        const int32_t column = GetRegionX(0, 0), row = GetRegionY(0, 0);
        FrameContext.WalkRegions = GridRectAround(column, row, 1, 1, RegionCountX - 1, RegionCountY - 1);
        for (int32_t c = column - 1; c <= column + 1; ++c)
            for (int32_t r = row - 1; r <= row + 1; ++r)
                MapRegionCache[r * RegionCountX + c].InView = MapRegionCache[r * RegionCountX + c].HasWater =
                    true;
        WaterInView = true;
        Look({0, 6, 0}, {0, -0.35f, 1});
        // The frame's fog: far off, in the sky's colour.
        FrameContext.FogColor = 0xFF90B0D0u;
        Camera.SetFogColor(0x90, 0xB0, 0xD0);
        Camera.SetFogRange(300, 400, 0.025f);
        Device->SetRenderState(RenderStateId::CullMode, CullModeType::None);
    }
    // The water drawn over a ground colour after `before` has left the device as the pass
    // before the water might.
    std::vector<uint32_t> DrawWater(const std::function<void()>& before) {
        DrawReflection();
        Clear(0xFF806040u);  // the ground under the water
        before();
        DrawWaterSurface();
        return Pixels();
    }
    static uint32_t At(const std::vector<uint32_t>& p, int x, int y) { return p[size_t(y * Width + x)]; }
    void Clear(uint32_t colour) {
        Device->Clear(ClearFlag::Target | ClearFlag::ZBuffer | ClearFlag::Stencil, colour, 1.0f, 0);
    }
};

TEST_F(RenderGoldenTest, SkyAtNoonAndDusk) {
    SetUpSky();
    const struct {
        const char* Name;
        float Hour;
    } cases[] = {{"sky_noon", 12.0f}, {"sky_dusk", 18.6f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SetTimeOfDay(/*force=*/true, c.Hour);
        Vector3Type sun;
        GetSunPosition(sun);
        // Toward the sun's bearing, a little above the horizon.
        Look({0, 2, 0}, {sun.x * 0.5f, sun.y * 0.7f, sun.z});
        Clear(0xFF000000u);
        Device->SetRenderState(RenderStateId::CullMode, CullModeType::None);
        DrawSky(FrameContext.Eye, FrameContext.Direction, FrameContext.Up, /*underWaterTest=*/true);
        const std::vector<uint32_t> p = Pixels();
        // The sky covers the whole frame.
        EXPECT_NE(At(p, 5, 5) & 0xFFFFFFu, 0u);
        EXPECT_NE(At(p, Width - 5, Height - 5) & 0xFFFFFFu, 0u);
        ExpectMatchesGoldenImage("render", c.Name, p, Width, Height);
    }
}

// The sky drawn after the ground's opaque layer, behind it, gives the very pixels the sky
// drawn first gives with the ground laid over it: at noon and at dusk, toward the horizon
// and down at the ground (which then hides most of the sky), with clouds cross-fading.
TEST_F(RenderGoldenTest, TheSkyBehindTheGroundGivesThePixelsOfTheSkyFirst) {
    SetUpSky();
    // Wider than the sky's models, so that unpinned they would lie nearer than its far part.
    const int32_t plane = Shape("Ground", Square(600, false), Picture("Grass", 0xFF50A040u, 0xFF408030u));
    auto drawGround = [&] {
        Device->SetRenderState(RenderStateId::CullMode, CullModeType::CCW);
        Device->SetRenderState(RenderStateId::ZFunc, CompareFunc::LessEqual);
        Device->SetRenderState(RenderStateId::ZWriteEnable, 1);
        Device->SetRenderState(RenderStateId::AlphaBlendEnable, 0);
        Light.DisableLighting();
        Mesh.DrawMesh(plane, {.DoubledLight = false});
    };
    const struct {
        const char* Name;
        float Hour, Blend;
        Vector3Type Direction;
    } cases[] = {{"noon, the horizon", 12.0f, 0, {0.3f, 0.05f, 1}},
                 {"noon, down", 12.0f, 0.5f, {0, -0.35f, 1}},
                 {"dusk, the horizon", 18.6f, 0.5f, {-0.4f, 0.1f, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SetTimeOfDay(/*force=*/true, c.Hour);
        SkyBlend = c.Blend;
        Look({0, 2, 0}, c.Direction);
        Clear(0xFF800080u);  // a clear no sky pixel keeps as it is
        Device->SetRenderState(RenderStateId::CullMode, CullModeType::None);
        DrawSky(FrameContext.Eye, FrameContext.Direction, FrameContext.Up, /*underWaterTest=*/true);
        drawGround();
        const std::vector<uint32_t> first = Pixels();

        Clear(0xFF800080u);
        drawGround();
        Device->SetRenderState(RenderStateId::CullMode, CullModeType::None);
        DrawSkyBehind(FrameContext.Eye, FrameContext.Direction, FrameContext.Up);
        const std::vector<uint32_t> behind = Pixels();
        ASSERT_EQ(first.size(), behind.size());
        int32_t differ = 0, ground = 0;
        for (size_t i = 0; i < first.size(); ++i) {
            differ += first[i] != behind[i];
            ground += (first[i] & 0xFFFFFFu) == 0;  // the ground comes out black, unlit and uncoloured
        }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(ground, 100);                            // the ground is in the picture,
        EXPECT_LT(ground, int32_t(first.size()) - 100);    // and so is the sky
        EXPECT_EQ(Device->GetViewport().maxZ, 1.0f);
        EXPECT_EQ(Device->GetViewport().minZ, 0.0f);      // the depth range given back
    }
    SkyBlend = 0;
}

TEST_F(RenderGoldenTest, WaterWithReflectionAndCaustics) {
    SetUpWater();
    const std::vector<uint32_t> p = DrawWater([] {});
    // The water covers the lower half and differs from the ground colour.
    EXPECT_NE(At(p, Width / 2, Height - 10) & 0xFFFFFFu, 0x806040u);
    ExpectMatchesGoldenImage("render", "water", p, Width, Height);
}

// The water's layers read no lighting. The pass before them (items, animals) may leave it
// on or off, and a storm sky halves the scene's light: lit by a dim light, the caustic
// layer's grey corners fell below their neutral value and the pond drew black.
TEST_F(RenderGoldenTest, TheWaterIsTheSameWhateverLightThePassBeforeLeft) {
    struct Case {
        const char* Left;
        uint32_t Lighting;
        uint32_t Level;  // the scene light's colour
    };
    const Case cases[] = {
        {"lighting off", 0, 0xFFFFFFFFu},
        {"lighting on at noon", 1, 0xFFFFFFFFu},
        {"lighting on under a storm sky", 1, 0xFF7F7F7Fu},
        {"lighting on at night", 1, 0xFF202020u},
    };
    SetUpWater();
    const std::vector<uint32_t> unlit = DrawWater([] { Light.DisableLighting(); });
    const uint32_t water = At(unlit, Width / 2, Height - 10);
    EXPECT_GT((water & 0xFF) + (water >> 8 & 0xFF) + (water >> 16 & 0xFF), 0x60u) << "black water";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Left);
        const std::vector<uint32_t> p = DrawWater([&] {
            Light.EnableLighting();
            Light.SetLightLevels({.Colour = c.Level, .AmbientFactor = 0.5f, .Force = true});
            Device->SetRenderState(RenderStateId::Lighting, c.Lighting);
        });
        int32_t differing = 0;
        for (size_t k = 0; k < p.size(); ++k) differing += p[k] != unlit[k];
        EXPECT_EQ(differing, 0) << std::hex << "the water " << At(p, Width / 2, Height - 10) << " against "
                                << water;
        EXPECT_EQ(Device->GetRenderState(RenderStateId::Lighting), c.Lighting) << "given back after the water";
    }
}

// The mask overlay laid straight after the water, as a frame lays it when the water was the
// world's last draw (at night, with no flare or shade after it): the sample's veil, a dark
// shade at three quarters' alpha, darkens everything under it. The water's bump layer left
// stage 0 passing the quad's white through without the picture's texels, and the veil came
// out white at its alpha over the whole screen.
TEST_F(RenderGoldenTest, TheMaskLaidAfterTheWaterDarkensTheScene) {
    constexpr uint32_t Veil = 0xC0080808u;
    SetUpWater();
    const std::vector<uint32_t> scene = DrawWater([] {});
    WriteFile(Dir / "Textures" / "System" / "Mask00.dds",
              BuildDdsFile(16, 16, DdsPixelKind::A8R8G8B8, 1,
                           DdsPlainPixels(DdsPixelKind::A8R8G8B8, std::vector<uint32_t>(16 * 16, Veil))));
    Mesh.RegisterTextureFolder("System");
    MaskTextures[0] = Mesh.FindTexture("System", "Mask00");
    ASSERT_GT(MaskTextures[0], 0);
    MaskIndex = 0;
    DrawViewOverlays();
    const std::vector<uint32_t> veiled = Pixels();
    // Each channel: the veil's over three quarters, the scene's through the last quarter.
    int32_t wrong = 0;
    uint32_t first = 0;
    for (size_t k = 0; k < veiled.size(); ++k)
        for (int shift : {0, 8, 16}) {
            const int32_t under = int32_t(scene[k] >> shift & 0xFF), got = int32_t(veiled[k] >> shift & 0xFF);
            const int32_t want = (0x08 * 0xC0 + under * (0xFF - 0xC0)) / 0xFF;
            if (std::abs(got - want) > 3 && wrong++ == 0) first = veiled[k];
        }
    EXPECT_EQ(wrong, 0) << std::hex << "a veiled pixel " << first << " over the pond at "
                        << At(scene, Width / 2, Height - 10);
    MaskIndex = -1;
}

TEST_F(RenderGoldenTest, ShadowMapAndAStencilVolume) {
    const std::string user = UserFolder;
    ResetWorldForTest();
    UserFolder = user;
    ScreenWidth = Width, ScreenHeight = Height;
    DataFolder = (Dir / "Data").string() + "/", MeshFolder = DataFolder + "Mesh/";
    MeshSystemFolder = MeshFolder + "System/";
    UseMap(64, 64);
    BuildViewRings();
    CreateRenderTargets();
    BackBufferSurface = Device->GetBackBuffer();
    BackBufferDepthSurface = Device->GetBackBufferDepthSurface();
    const int32_t stone = Picture("Stone", 0xFFA0A0A0u, 0xFF707070u);
    const int32_t grass = Picture("Grass", 0xFF50A040u, 0xFF408030u);
    const int32_t block = Shape("Block", BoxFaces(1, 1.5f, 1, /*inside=*/false), stone);
    const int32_t ground = Shape("Ground", Square(20, false), grass);
    BlackTexture = Picture("Black", 0xFF000000u, 0xFF000000u);
    // A pillar with a shadow part of its own: only the second map, near the eye, takes it.
    const int32_t pillar =
        Shape("Pillar", BoxFaces(0.3f, 1.2f, 0.3f, /*inside=*/false), stone, Square(1, /*upright=*/false));
    // Two blocks: one casting into the shadow map, one casting a stencil volume; the pillar.
    const struct {
        int32_t Model;
        uint8_t Cast;
        int32_t ShadowPart;
        float X, Z;
    } casters[] = {{block, 1, -1, -3, 4}, {block, 2, -1, 3, 4}, {pillar, 1, 2, -1.0f, 3.0f}};
    for (const auto& c : casters) {
        ObjectItemType t;
        t.Models = {c.Model};
        t.LodDistances = {100};
        t.FrontModes = {0};
        t.ShadowPart = {c.ShadowPart};
        t.PartByPart = c.ShadowPart >= 0;
        t.CastShadow = c.Cast;
        t.AlwaysVisible = true;  // in view of every camera, the narrow light camera's too
        GroundObjectList.push_back(t);
        AddMapObject(int32_t(GroundObjectList.size()) - 1, c.X, c.Z);
    }
    RebuildObjectGrid();
    Look({0, 7, -8}, {0, -0.6f, 1});
    FrameContext.EyeCellX = GetCellX(0, 0), FrameContext.EyeCellY = GetCellY(0, 0);
    FrameContext.EyeRegionX = GetRegionX(0, 0), FrameContext.EyeRegionY = GetRegionY(0, 0);
    FrameContext.WalkRegions =
        GridRectAround(FrameContext.EyeRegionX, FrameContext.EyeRegionY, 1, 1, 127, 127);
    FrameContext.NearCells[0] = GridRectAround(FrameContext.EyeCellX, FrameContext.EyeCellY, 6, 6, 63, 63);
    for (int32_t c = FrameContext.WalkRegions.Left; c <= FrameContext.WalkRegions.Right; ++c)
        for (int32_t r = FrameContext.WalkRegions.Top; r <= FrameContext.WalkRegions.Bottom; ++r)
            MapRegionCache[r * RegionCountX + c].InView = true;
    SetTimeOfDay(/*force=*/true, 15.0f);
    LightCamera.Position = {-12, 30, -6};
    LightCamera.Direction = VectorNormalize(Vector3(9, -28.5f, 10));  // at the first block
    LightCamera.Up = VectorNormalize(VectorCross(
        VectorNormalize(VectorCross(LightCamera.Direction, Vector3(0, 1, 0))), LightCamera.Direction));
    std::fill(std::begin(ShadowGroup), std::end(ShadowGroup), true);
    ShadowGroupAny = GroundEnabled = true;
    std::fill(std::begin(RenderGroup), std::end(RenderGroup), true);

    // The maps: the first block's silhouette seen from the light, in alpha; the second map
    // a copy of the first with the pillar's silhouette added. The frame starts from its fixed
    // states (clockwise culling: the default culls the copying quad away).
    ++FrameCounter;  // a new frame: no view class cached yet
    SetFixedDeviceStates(Device.get());
    Clear(0xFF000000u);
    DrawShadowMap();
    ASSERT_TRUE(ShadowMapDrawn);
    std::vector<uint32_t> maps[2];
    int32_t mw = 0, mh = 0;
    ASSERT_TRUE(Device->ReadTargetPixels(ShadowMapTexture, maps[0], mw, mh));
    ASSERT_TRUE(Device->ReadTargetPixels(ShadowMap2Texture, maps[1], mw, mh));
    int32_t covered = 0, onlySecond = 0, onlyFirst = 0;
    for (size_t i = 0; i < maps[0].size() && i < maps[1].size(); ++i) {
        const bool first = (maps[0][i] >> 24) > 0, second = (maps[1][i] >> 24) > 0;
        covered += first;
        onlySecond += second && !first;
        onlyFirst += first && !second;
    }
    EXPECT_GT(covered, 0);
    EXPECT_GT(onlySecond, 0) << "the pillar is in the second map only";
    EXPECT_EQ(onlyFirst, 0) << "the second map keeps the first";
    // Each shown as grey levels of its alpha, a quarter of its size.
    const char* const names[2] = {"shadow_map", "shadow_map_second"};
    for (int32_t k = 0; k < 2; ++k) {
        std::vector<uint32_t> small(size_t(mw / 4 * mh / 4));
        for (int32_t y = 0; y < mh / 4; ++y)
            for (int32_t x = 0; x < mw / 4; ++x) {
                const uint32_t a = maps[k][size_t(y * 4 * mw + x * 4)] >> 24;
                small[size_t(y * (mw / 4) + x)] = 0xFF000000u | a << 16 | a << 8 | a;
            }
        ExpectMatchesGoldenImage("render", names[k], small, mw / 4, mh / 4);
    }

    // The stencil volume of the second block darkens the ground on its far side from the sun.
    Look({0, 7, 16}, {0, -0.6f, -1});
    Clear(0xFF8090A0u);
    // The ground and the blocks are wound for the device's default culling.
    Device->SetRenderState(RenderStateId::CullMode, CullModeType::CCW);
    Light.DisableLighting();
    for (int32_t model : {ground, block}) {
        if (model == block) {
            for (int32_t object : {0, 1}) {
                const MapObjectItemType& o = MapObjectList[size_t(object)];
                Mesh.SetPartPosition(block, 0, o.Position.x, o.Position.y, o.Position.z);
                Mesh.DrawMesh(block, {.DoubledLight = false});
            }
        } else {
            Mesh.DrawMesh(ground, {.DoubledLight = false});
        }
    }
    ShadowColor = 0x80000000u;
    Mesh.FillShadowQuad();
    UpdateObjectShadow(1);
    ShadowVolumeList = {1};
    DrawShadowVolumes();
    DrawStencilShade();
    const std::vector<uint32_t> p = Pixels();
    int32_t dark = 0;
    for (uint32_t px : p) dark += ((px >> 8) & 255) < 0x50 && ((px >> 8) & 255) > 0x10;
    EXPECT_GT(dark, 50);
    ExpectMatchesGoldenImage("render", "stencil_volume", p, Width, Height);
}

TEST_F(RenderGoldenTest, Rain) {
    const int32_t rain = Picture("Rain", 0xFFE0E8F0u, 0xFF8090A0u, 8);
    (void)rain;
    ModelFileType model;
    model.Parts.resize(3);
    model.Parts[0].Name = "Root";
    for (int k = 1; k <= 2; ++k) {
        model.Parts[size_t(k)].Name = "Drop" + std::to_string(k);
        model.Parts[size_t(k)].FileName = "SkyRain_Drop" + std::to_string(k);
        WriteFile(Dir / "Data" / "Mesh" / "System" / ("SkyRain_Drop" + std::to_string(k) + ".fmp"),
                  BuildPartGeometry("Rain", TwoSided(Square(k == 1 ? 0.5f : 0.35f, /*upright=*/true))));
    }
    WriteFile(Dir / "Data" / "Mesh" / "System" / "SkyRain.fmx", BuildModelFile(model));
    WriteSystemModel("SkySnow", {TestPartType("Flake", 0.2f)});
    Weather.SeedWeather(11);
    Weather.InitWeather();
    for (int32_t part : {1, 2})
        Mesh.SetPartTextures(Weather.RainModel, part, Mesh.FindTexture("System", "Rain"), -1);
    WaterLevel = -100;
    WeatherKind = 1;
    Look({0, 3, 0}, {0, -0.2f, 1});
    Weather.UpdateWeather();
    Clear(0xFF405060u);
    Weather.RenderWeather();
    const std::vector<uint32_t> p = Pixels();
    int32_t streaks = 0;
    for (uint32_t px : p) streaks += (px & 0xFFFFFFu) != 0x405060u;
    EXPECT_GT(streaks, 500);
    ExpectMatchesGoldenImage("render", "rain", p, Width, Height);
}

}  // namespace
