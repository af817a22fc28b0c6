// Golden images of the GL back end on a real context (offscreen llvmpipe under ctest).
// Each scene also asserts a few pixels whose value follows from the state semantics,
// so a golden image regenerated from a broken build would still be caught.
// Regenerate the images with tools/update_platform_golden.sh (QM_UPDATE_GOLDEN=1).
#include "DrawTestScenes.h"
#include "platform/GlCallCounter.h"
#include "platform/PlatformWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <epoxy/gl.h>
#include <string>

#include "tests/support/GlTestSupport.h"

namespace {

constexpr int Size = 64;

int Channel(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 255); }

class GlDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        device_ = CreateTestGlDevice("device test", Size, Size, error);
        if (!device_) GTEST_SKIP() << error;
        d().SetRenderState(RenderStateId::Lighting, 0);
        d().SetRenderState(RenderStateId::CullMode, CullModeType::None);
        d().Clear(ClearFlag::Target | ClearFlag::ZBuffer | ClearFlag::Stencil, 0xFF000000u, 1.0f, 0);
    }
    void TearDown() override { device_.reset(); }
    TDrawDevice& d() { return *device_; }

    uint32_t Pixel(int x, int y) {
        ReadBack();
        return pixels_[static_cast<size_t>(y) * width_ + x];
    }
    void ReadBack() { d().ReadTargetPixels(d().GetBackBuffer(), pixels_, width_, height_); }
    void ExpectPixel(int x, int y, uint32_t expected, int tolerance = 3) {
        uint32_t got = Pixel(x, y);
        for (int shift = 0; shift < 24; shift += 8)
            EXPECT_NEAR(Channel(got, shift), Channel(expected, shift), tolerance)
                << "pixel " << x << "," << y << " is " << std::hex << got << ", expected " << expected;
    }

    void CheckGolden(const std::string& name) {
        ReadBack();
        ExpectMatchesGoldenImage("platform", name, pixels_, width_, height_);
    }

    std::unique_ptr<TDrawDevice> device_;
    std::vector<uint32_t> pixels_;
    int32_t width_ = 0, height_ = 0;
};

uint32_t Checker(int x, int y) { return ((x + y) & 1) ? 0xFF00FF00u : 0xFFFF0000u; }

void PointSampling(TDrawDevice& d) {
    for (int s = 0; s < 2; ++s) {
        d.SetSamplerState(s, SamplerStateId::MinFilter, TextureFilter::Point);
        d.SetSamplerState(s, SamplerStateId::MagFilter, TextureFilter::Point);
        d.SetSamplerState(s, SamplerStateId::MipFilter, TextureFilter::None);
    }
}

TEST_F(GlDeviceTest, TexturedQuadWithModulate2x) {
    PointSampling(d());
    TextureId tex = MakeTexture(d(), 4, 4, Checker);
    d().SetTexture(0, tex);
    d().SetTextureStageState(0, TextureStageStateId::ColorOp, TextureOp::Modulate2x);
    d().SetTextureStageState(0, TextureStageStateId::ColorArg2, TextureArg::Diffuse);
    DrawVertices(d(), FormatScreenVertex,
                 ScreenQuad({.Left = 8, .Top = 8, .Right = 56, .Bottom = 56, .Color = 0xFF404040u}));
    ExpectPixel(14, 14, 0xFF800000u);  // red texel x 2 x 0.25
    ExpectPixel(26, 14, 0xFF008000u);
    ExpectPixel(4, 4, 0xFF000000u);
    // Pixel centres are whole numbers: the quad from 8 to 56 covers pixels 8..55 exactly.
    EXPECT_EQ(Pixel(7, 30) & 0xFFFFFF, 0u);
    EXPECT_NE(Pixel(8, 30) & 0xFFFFFF, 0u);
    EXPECT_NE(Pixel(55, 30) & 0xFFFFFF, 0u);
    EXPECT_EQ(Pixel(56, 30) & 0xFFFFFF, 0u);
    EXPECT_EQ(Pixel(30, 7) & 0xFFFFFF, 0u);  // top-left rule: the top row is in, the bottom row out
    EXPECT_NE(Pixel(30, 8) & 0xFFFFFF, 0u);
    EXPECT_NE(Pixel(30, 55) & 0xFFFFFF, 0u);
    EXPECT_EQ(Pixel(30, 56) & 0xFFFFFF, 0u);
    CheckGolden("modulate2x");
}

TEST_F(GlDeviceTest, UnsetTextureEndsTheStageCascade) {
    PointSampling(d());
    TextureId tex = MakeTexture(d(), 4, 4, Checker);
    // Stage 1 reads an unset texture: it acts as disabled, the output is stage 0's.
    d().SetTextureStageState(1, TextureStageStateId::ColorOp, TextureOp::Modulate);
    d().SetTextureStageState(1, TextureStageStateId::ColorArg1, TextureArg::Texture);
    d().SetTextureStageState(1, TextureStageStateId::ColorArg2, TextureArg::Current);
    d().SetTextureStageState(0, TextureStageStateId::ColorOp, TextureOp::Modulate);
    d().SetTextureStageState(0, TextureStageStateId::ColorArg2, TextureArg::Diffuse);
    d().SetTexture(0, tex);
    DrawVertices(d(), FormatScreenVertex, ScreenQuad({.Right = 32, .Bottom = 64}));
    // Stage 0 unset as well: the output is the diffuse colour.
    d().SetTexture(0, 0);
    DrawVertices(d(), FormatScreenVertex,
                 ScreenQuad({.Left = 32, .Right = 64, .Bottom = 64, .Color = 0xFF2060A0u}));
    ExpectPixel(2, 2, 0xFFFF0000u);
    ExpectPixel(10, 2, 0xFF00FF00u);
    ExpectPixel(40, 40, 0xFF2060A0u);
    CheckGolden("unset_stage");
}

TEST_F(GlDeviceTest, ProjectedTextureWithBorderAddressing) {
    PointSampling(d());
    TextureId tex = MakeTexture(d(), 4, 4, Checker);
    DrawMatrixType view = LookAt(/*ex=*/0, /*ey=*/0, /*ez=*/-2, /*ax=*/0, /*ay=*/0, /*az=*/0);
    d().SetTransform(TransformId::View, view);
    d().SetTransform(TransformId::Projection, Perspective(1.5707964f, 1, 0.1f, 100));
    // The projector sits at the camera with a narrower field: camera space -> its clip -> bias.
    DrawMatrixType bias;
    bias.m[0][0] = 0.5f;
    bias.m[1][1] = -0.5f;
    bias.m[3][0] = 0.5f;
    bias.m[3][1] = 0.5f;
    bias.m[3][2] = 1;
    bias.m[3][3] = 1;
    d().SetTransform(TransformId::Texture0, Multiply(Perspective(0.9272952f, 1, 0.1f, 100), bias));
    d().SetTextureStageState(0, TextureStageStateId::TexCoordIndex, TexCoordCameraSpacePosition);
    d().SetTextureStageState(0, TextureStageStateId::TextureTransformFlags,
                             TextureTransform::Count3 | TextureTransform::Projected);
    d().SetTextureStageState(0, TextureStageStateId::ColorOp, TextureOp::SelectArg1);
    d().SetSamplerState(0, SamplerStateId::AddressU, TextureAddress::Border);
    d().SetSamplerState(0, SamplerStateId::AddressV, TextureAddress::Border);
    d().SetTexture(0, tex);
    std::vector<MeshVertex> quad = {
        {-3, 3, 0, 0, 0, -1, 0xFFFFFFFF, 0, 0}, {3, 3, 0, 0, 0, -1, 0xFFFFFFFF, 0, 0},
        {3, -3, 0, 0, 0, -1, 0xFFFFFFFF, 0, 0}, {-3, 3, 0, 0, 0, -1, 0xFFFFFFFF, 0, 0},
        {3, -3, 0, 0, 0, -1, 0xFFFFFFFF, 0, 0}, {-3, -3, 0, 0, 0, -1, 0xFFFFFFFF, 0, 0}};
    DrawVertices(d(), FormatMeshVertex, quad);
    // tan(0.4636) = 0.5: the texture covers the middle half of the screen, 16..47.
    ExpectPixel(18, 18, 0xFFFF0000u);  // top-left texel (0, 0) is red
    ExpectPixel(26, 18, 0xFF00FF00u);
    ExpectPixel(4, 4, 0xFF000000u);  // border: transparent black
    ExpectPixel(60, 32, 0xFF000000u);
    CheckGolden("projected_border");
}

// A box whose faces are wound clockwise when seen from outside.
std::vector<PositionVertex> Box(float x0, float y0, float z0, float x1, float y1, float z1) {
    PositionVertex c[8] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                           {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    // Each face: corners clockwise as seen from outside (left-handed, y up).
    const int faces[6][4] = {{0, 3, 2, 1}, {5, 6, 7, 4}, {4, 7, 3, 0},
                             {1, 2, 6, 5}, {3, 7, 6, 2}, {4, 0, 1, 5}};
    std::vector<PositionVertex> out;
    for (const auto& f : faces) {
        out.push_back(c[f[0]]);
        out.push_back(c[f[1]]);
        out.push_back(c[f[2]]);
        out.push_back(c[f[0]]);
        out.push_back(c[f[2]]);
        out.push_back(c[f[3]]);
    }
    return out;
}

TEST_F(GlDeviceTest, StencilVolumeAndDarkeningQuad) {
    d().SetTransform(TransformId::View, DrawIdentityMatrix());
    d().SetTransform(TransformId::Projection, Perspective(1.5707964f, 1, 0.1f, 100));
    d().SetTextureStageState(0, TextureStageStateId::ColorOp, TextureOp::SelectArg2);
    d().SetTextureStageState(0, TextureStageStateId::ColorArg2, TextureArg::Diffuse);
    d().SetRenderState(RenderStateId::ZFunc, CompareFunc::Less);
    // The floor: a wall facing the camera at depth 5.
    std::vector<MeshVertex> floor = {
        {-9, 9, 5, 0, 0, -1, 0xFF808080, 0, 0}, {9, 9, 5, 0, 0, -1, 0xFF808080, 0, 0},
        {9, -9, 5, 0, 0, -1, 0xFF808080, 0, 0}, {-9, 9, 5, 0, 0, -1, 0xFF808080, 0, 0},
        {9, -9, 5, 0, 0, -1, 0xFF808080, 0, 0}, {-9, -9, 5, 0, 0, -1, 0xFF808080, 0, 0}};
    DrawVertices(d(), FormatMeshVertex, floor);
    // The volume passes as the engine sets them: count up front faces, down back faces.
    d().SetRenderState(RenderStateId::ZWriteEnable, 0);
    d().SetRenderState(RenderStateId::StencilEnable, 1);
    d().SetRenderState(RenderStateId::StencilFunc, CompareFunc::Always);
    d().SetRenderState(RenderStateId::StencilRef, 1);
    d().SetRenderState(RenderStateId::AlphaBlendEnable, 1);
    d().SetRenderState(RenderStateId::SrcBlend, BlendFactor::Zero);
    d().SetRenderState(RenderStateId::DestBlend, BlendFactor::One);
    VertexBufferId volume =
        UploadVertices(d(), Box(/*x0=*/-1, /*y0=*/-1, /*z0=*/3, /*x1=*/1, /*y1=*/1, /*z1=*/7));
    d().SetVertexFormat(FormatPositionVertex);
    d().SetStreamSource(volume, sizeof(PositionVertex));
    d().SetRenderState(RenderStateId::StencilPass, StencilOperation::Incr);
    d().SetRenderState(RenderStateId::CullMode, CullModeType::CCW);
    d().DrawPrimitive(0, 12);
    d().SetRenderState(RenderStateId::StencilPass, StencilOperation::Decr);
    d().SetRenderState(RenderStateId::CullMode, CullModeType::CW);
    d().DrawPrimitive(0, 12);
    d().ReleaseVertexBuffer(volume);
    // Darkening: where 0 < stencil.
    d().SetRenderState(RenderStateId::ZEnable, 0);
    d().SetRenderState(RenderStateId::StencilRef, 0);
    d().SetRenderState(RenderStateId::StencilFunc, CompareFunc::Less);
    d().SetRenderState(RenderStateId::StencilPass, StencilOperation::Keep);
    d().SetRenderState(RenderStateId::SrcBlend, BlendFactor::SrcAlpha);
    d().SetRenderState(RenderStateId::DestBlend, BlendFactor::InvSrcAlpha);
    std::vector<ColorVertex> quad = {{0, 0, 0, 1, 0x40000000},   {0, 64, 0, 1, 0x40000000},
                                     {64, 64, 0, 1, 0x40000000}, {64, 64, 0, 1, 0x40000000},
                                     {64, 0, 0, 1, 0x40000000},  {0, 0, 0, 1, 0x40000000}};
    DrawVertices(d(), FormatScreenColorVertex, quad);
    // The box meets the wall where |x| <= 1 at depth 5: pixels 32 +- 6.4.
    ExpectPixel(32, 32, 0xFF606060u);
    ExpectPixel(41, 32, 0xFF808080u);  // seen through the front face, but the wall there is outside the box
    ExpectPixel(2, 2, 0xFF808080u);
    CheckGolden("stencil_volume");
}

TEST_F(GlDeviceTest, LinearFogOnEyeDepth) {
    d().SetTransform(TransformId::View, DrawIdentityMatrix());
    d().SetTransform(TransformId::Projection, Perspective(1.5707964f, 1, 0.1f, 100));
    d().SetTextureStageState(0, TextureStageStateId::ColorOp, TextureOp::SelectArg2);
    d().SetTextureStageState(0, TextureStageStateId::ColorArg2, TextureArg::Diffuse);
    // Fog values set while fog is off are kept and used once it is on.
    d().SetRenderState(RenderStateId::FogColor, 0xFFFFFFFFu);
    d().SetRenderState(RenderStateId::FogTableMode, FogModeType::Linear);
    d().SetRenderStateFloat(RenderStateId::FogStart, 2);
    d().SetRenderStateFloat(RenderStateId::FogEnd, 8);
    d().SetRenderState(RenderStateId::FogEnable, 1);
    std::vector<MeshVertex> ground = {
        {-40, -1, 1, 0, 1, 0, 0xFF0000FF, 0, 0}, {-40, -1, 60, 0, 1, 0, 0xFF0000FF, 0, 0},
        {40, -1, 60, 0, 1, 0, 0xFF0000FF, 0, 0}, {-40, -1, 1, 0, 1, 0, 0xFF0000FF, 0, 0},
        {40, -1, 60, 0, 1, 0, 0xFF0000FF, 0, 0}, {40, -1, 1, 0, 1, 0, 0xFF0000FF, 0, 0}};
    DrawVertices(d(), FormatMeshVertex, ground);
    ExpectPixel(32, 62, 0xFF0000FFu);  // depth about 1.1: no fog
    ExpectPixel(32, 33, 0xFFFFFFFFu);  // depth about 32: all fog
    // Row 40 sees depth 32 / 8.5 = 3.76: fog factor (8 - 3.76) / 6 = 0.71.
    ExpectPixel(32, 40, 0xFF4B4BFFu, 6);
    CheckGolden("linear_fog");
}

TEST_F(GlDeviceTest, BumpLuminanceLayer) {
    PointSampling(d());
    // Bump map: left half shifts by +du with full luminance, right half no shift, quarter luminance.
    TextureId bump = MakeTexture(d(), 8, 8, [](int x, int) { return x < 4 ? 0xFFFF80FFu : 0xFF808040u; });
    TextureId base = MakeTexture(
        d(), 8, 8, [](int x, int y) { return ((x / 2 + y / 2) & 1) ? 0xFFFFFFFFu : 0xFF0000FFu; });
    d().SetTexture(0, bump);
    d().SetTexture(1, base);
    d().SetTextureStageState(0, TextureStageStateId::ColorOp, TextureOp::BumpEnvMapLuminance);
    d().SetTextureStageStateFloat(0, TextureStageStateId::BumpEnvMat00, 0.25f);
    d().SetTextureStageStateFloat(0, TextureStageStateId::BumpEnvMat11, 0.25f);
    d().SetTextureStageStateFloat(0, TextureStageStateId::BumpEnvLScale, 1.0f);
    d().SetTextureStageStateFloat(0, TextureStageStateId::BumpEnvLOffset, 0.0f);
    d().SetTextureStageState(1, TextureStageStateId::ColorOp, TextureOp::Modulate);
    d().SetTextureStageState(1, TextureStageStateId::ColorArg1, TextureArg::Texture);
    d().SetTextureStageState(1, TextureStageStateId::ColorArg2, TextureArg::Current);
    d().SetTextureStageState(1, TextureStageStateId::AlphaOp, TextureOp::SelectArg1);
    d().SetTextureStageState(1, TextureStageStateId::TexCoordIndex, 1);
    std::vector<ScreenVertex> q = ScreenQuad({.Right = 64, .Bottom = 64});
    struct V2 {
        float x, y, z, rhw;
        uint32_t c;
        float u, v, u2, v2;
    };
    std::vector<V2> quad;
    for (const auto& v : q) quad.push_back({v.x, v.y, v.z, v.rhw, v.color, v.u, v.v, v.u, v.v});
    DrawVertices(d(), FormatScreenVertex2, quad);
    // Left: sampled 0.25 further right (2 texels: the other checker phase), full luminance.
    ExpectPixel(4, 4, 0xFFFFFFFFu, 4);
    ExpectPixel(20, 4, 0xFF0000FFu, 4);
    // Right: unshifted (du about 0), luminance 0.25.
    ExpectPixel(44, 4, 0xFF000040u, 6);
    ExpectPixel(52, 4, 0xFF404040u, 6);
    CheckGolden("bump_luminance");
}

// A new render target is transparent black until something is drawn into it.
TEST_F(GlDeviceTest, ANewRenderTargetIsTransparentBlack) {
    for (int size : {8, 64}) {
        const TextureId target = d().CreateRenderTarget(size, size / 2);
        ASSERT_NE(target, 0);
        std::vector<uint32_t> pixels;
        int32_t w = 0, h = 0;
        ASSERT_TRUE(d().ReadTargetPixels(target, pixels, w, h));
        EXPECT_EQ(w, size);
        EXPECT_EQ(h, size / 2);
        for (uint32_t p : pixels) ASSERT_EQ(p, 0u);
        TextureInfoType info;
        ASSERT_TRUE(d().GetTextureInfo(target, info));
        EXPECT_TRUE(info.renderTarget);
        EXPECT_FALSE(info.opaque);
        d().ReleaseTexture(target);
    }
}

TEST_F(GlDeviceTest, RenderTargetOrientationAndCulling) {
    PointSampling(d());
    TextureId target = d().CreateRenderTarget(32, 32);
    DepthSurfaceId depth = d().CreateDepthStencilSurface(32, 32, FormatD24S8);
    ASSERT_NE(target, 0);
    ASSERT_NE(depth, 0);
    d().SetTextureStageState(0, TextureStageStateId::ColorOp, TextureOp::SelectArg2);
    d().SetTextureStageState(0, TextureStageStateId::ColorArg2, TextureArg::Diffuse);
    d().SetRenderState(RenderStateId::CullMode, CullModeType::CW);
    d().SetRenderTarget(target);
    d().SetDepthStencilSurface(depth);
    d().Clear(ClearFlag::Target | ClearFlag::ZBuffer, 0xFF0000FFu, 1, 0);
    // Clockwise on screen (right, then down-left): culled. Counter-clockwise: drawn.
    std::vector<ColorVertex> tris = {{2, 2, 0, 1, 0xFF00FF00},   {2, 14, 0, 1, 0xFF00FF00},
                                     {14, 2, 0, 1, 0xFF00FF00},  {18, 18, 0, 1, 0xFFFF0000},
                                     {30, 18, 0, 1, 0xFFFF0000}, {18, 30, 0, 1, 0xFFFF0000}};
    DrawVertices(d(), FormatScreenColorVertex, tris);
    // Back to the screen: show the target on the left half, v = 0 at the top.
    d().SetRenderTarget(d().GetBackBuffer());
    d().SetDepthStencilSurface(d().GetBackBufferDepthSurface());
    d().SetTextureStageState(0, TextureStageStateId::ColorOp, TextureOp::SelectArg1);
    d().SetTexture(0, target);
    d().SetRenderState(RenderStateId::CullMode, CullModeType::None);  // the quad is wound clockwise
    DrawVertices(d(), FormatScreenVertex, ScreenQuad({.Right = 32, .Bottom = 32}));
    d().SetRenderState(RenderStateId::CullMode, CullModeType::CW);
    d().SetTexture(0, 0);
    d().SetTextureStageState(0, TextureStageStateId::ColorOp, TextureOp::SelectArg2);
    std::vector<ColorVertex> screen = {{34, 34, 0, 1, 0xFFFFFF00}, {34, 62, 0, 1, 0xFFFFFF00},
                                       {62, 34, 0, 1, 0xFFFFFF00}, {34, 2, 0, 1, 0xFFFF0000},
                                       {62, 2, 0, 1, 0xFFFF0000},  {34, 30, 0, 1, 0xFFFF0000}};
    DrawVertices(d(), FormatScreenColorVertex, screen);
    ExpectPixel(4, 4, 0xFF00FF00u);    // the drawn triangle is at the top left of the target
    ExpectPixel(26, 26, 0xFF0000FFu);  // the clockwise one was culled
    ExpectPixel(38, 38, 0xFFFFFF00u);
    ExpectPixel(38, 6, 0xFF000000u);  // culled on screen too
    CheckGolden("target_orientation");
}

// ---- pixel checks without golden images

TEST_F(GlDeviceTest, DirectionalLightAndMaterial) {
    d().SetTransform(TransformId::View, DrawIdentityMatrix());
    d().SetTransform(TransformId::Projection, Perspective(1.5707964f, 1, 0.1f, 100));
    d().SetRenderState(RenderStateId::Lighting, 1);
    d().SetRenderState(RenderStateId::Ambient, 0);
    d().SetTextureStageState(0, TextureStageStateId::ColorOp, TextureOp::SelectArg2);
    d().SetTextureStageState(0, TextureStageStateId::ColorArg2, TextureArg::Diffuse);
    MaterialType material;
    material.ambient = {0.5f, 0.5f, 0.5f, 1};
    material.emissive = {0, 0, 0.25f, 0};
    d().SetMaterial(material);
    LightType light;
    light.direction[0] = 0;
    light.direction[1] = 0;
    light.direction[2] = 1;  // shining away from the camera, onto the wall's front
    light.diffuse = {1, 0.5f, 0, 1};
    light.ambient = {0.2f, 0.2f, 0.2f, 1};
    d().SetLight(0, light);
    d().LightEnable(0, true);
    // Left half: normals towards the camera, N.L = 1. Right half: normals of length 2 tilted
    // by 60 degrees; normals are not renormalised, so N.L = 2 cos 60 = 1 too (scaled models
    // light brighter), with the vertex colour halved.
    auto wall = [](float x0, float x1, float nx, float nz, uint32_t color) {
        return std::vector<MeshVertex>{
            {x0, 2, 2, nx, 0, nz, color, 0, 0},  {x1, 2, 2, nx, 0, nz, color, 0, 0},
            {x1, -2, 2, nx, 0, nz, color, 0, 0}, {x0, 2, 2, nx, 0, nz, color, 0, 0},
            {x1, -2, 2, nx, 0, nz, color, 0, 0}, {x0, -2, 2, nx, 0, nz, color, 0, 0}};
    };
    DrawVertices(d(), FormatMeshVertex, wall(/*x1=*/-2, /*nx=*/0, /*nz=*/0, /*color=*/-1, 0xFFFFFFFFu));
    DrawVertices(d(), FormatMeshVertex,
                 wall(/*x1=*/0, /*nx=*/2, /*nz=*/1.7320508f, /*color=*/-1, 0xFF808080u));
    // lit = vertex diffuse x light diffuse x N.L + material ambient x light ambient + emissive
    ExpectPixel(16, 32, 0xFFFF9959u, 3);  // (1 + 0.1, 0.5 + 0.1, 0 + 0.1 + 0.25)
    ExpectPixel(48, 32, 0xFF9A5A59u, 3);  // (0.502 + 0.1, 0.251 + 0.1, 0.1 + 0.25): N.L = 1 from |N| = 2
    // Lighting off: the vertex colour as it is.
    d().SetRenderState(RenderStateId::Lighting, 0);
    DrawVertices(d(), FormatMeshVertex, wall(/*x1=*/-2, /*nx=*/0, /*nz=*/0, /*color=*/-1, 0xFF123456u));
    ExpectPixel(16, 32, 0xFF123456u, 1);
}

TEST_F(GlDeviceTest, FlatShadingTakesTheFirstVertex) {
    d().SetTextureStageState(0, TextureStageStateId::ColorOp, TextureOp::SelectArg2);
    d().SetTextureStageState(0, TextureStageStateId::ColorArg2, TextureArg::Diffuse);
    d().SetRenderState(RenderStateId::ShadeMode, ShadeModeType::Flat);
    std::vector<ColorVertex> tri = {
        {0, 0, 0, 1, 0xFFFF0000u}, {64, 0, 0, 1, 0xFF00FF00u}, {0, 64, 0, 1, 0xFF0000FFu}};
    DrawVertices(d(), FormatScreenColorVertex, tri);
    ExpectPixel(2, 2, 0xFFFF0000u, 0);
    ExpectPixel(50, 4, 0xFFFF0000u, 0);
    ExpectPixel(4, 50, 0xFFFF0000u, 0);
    d().SetRenderState(RenderStateId::ShadeMode, ShadeModeType::Phong);  // drawn as Gouraud
    DrawVertices(d(), FormatScreenColorVertex, tri);
    EXPECT_GT(Channel(Pixel(50, 4), 8), 150);
}

TEST_F(GlDeviceTest, BlendOperationsAndColourWriteMask) {
    d().SetTextureStageState(0, TextureStageStateId::ColorOp, TextureOp::SelectArg2);
    d().SetTextureStageState(0, TextureStageStateId::ColorArg2, TextureArg::Diffuse);
    DrawVertices(d(), FormatScreenVertex, ScreenQuad({.Right = 64, .Bottom = 64, .Color = 0xFF804020u}));
    d().SetRenderState(RenderStateId::AlphaBlendEnable, 1);
    d().SetRenderState(RenderStateId::SrcBlend, BlendFactor::One);
    d().SetRenderState(RenderStateId::DestBlend, BlendFactor::One);
    struct Case {
        uint32_t op, source, expected;
        int x;
    };
    const Case cases[] = {{BlendOperation::Min, 0xFF406080u, 0xFF404020u, 0},
                          {BlendOperation::Max, 0xFF406080u, 0xFF806080u, 16},
                          {BlendOperation::Add, 0xFF101010u, 0xFF905030u, 32},
                          {BlendOperation::RevSubtract, 0xFF101010u, 0xFF703010u, 48}};
    for (const Case& c : cases) {
        d().SetRenderState(RenderStateId::BlendOp, c.op);
        DrawVertices(
            d(), FormatScreenVertex,
            ScreenQuad({.Left = float(c.x), .Right = float(c.x + 16), .Bottom = 32, .Color = c.source}));
        ExpectPixel(c.x + 8, 8, c.expected, 1);
    }
    // Alpha-only writes leave the colour alone; no writes leave everything.
    d().SetRenderState(RenderStateId::AlphaBlendEnable, 0);
    d().SetRenderState(RenderStateId::ColorWriteEnable, ColorWrite::Alpha);
    DrawVertices(d(), FormatScreenVertex,
                 ScreenQuad({.Top = 32, .Right = 64, .Bottom = 64, .Color = 0x00FFFFFFu}));
    ExpectPixel(8, 40, 0xFF804020u, 0);
    EXPECT_EQ(Pixel(8, 40) >> 24, 0u);
    d().SetRenderState(RenderStateId::ColorWriteEnable, 0);
    DrawVertices(d(), FormatScreenVertex, ScreenQuad({.Top = 32, .Right = 64, .Bottom = 64}));
    EXPECT_EQ(Pixel(8, 40), 0x00804020u);
}

TEST_F(GlDeviceTest, AlphaTestAndDepthFunctionsKeepTheirMeaning) {
    d().SetTextureStageState(0, TextureStageStateId::ColorOp, TextureOp::SelectArg2);
    d().SetTextureStageState(0, TextureStageStateId::ColorArg2, TextureArg::Diffuse);
    d().SetTextureStageState(0, TextureStageStateId::AlphaOp, TextureOp::SelectArg2);
    d().SetTextureStageState(0, TextureStageStateId::AlphaArg2, TextureArg::Diffuse);
    d().SetRenderState(RenderStateId::AlphaTestEnable, 1);
    d().SetRenderState(RenderStateId::AlphaFunc, CompareFunc::Greater);
    d().SetRenderState(RenderStateId::AlphaRef, 192);
    d().SetRenderState(RenderStateId::ZEnable, 0);
    DrawVertices(d(), FormatScreenVertex,
                 ScreenQuad({.Right = 32, .Bottom = 32, .Color = 0xC0FF0000u}));  // 192: not greater
    DrawVertices(d(), FormatScreenVertex,
                 ScreenQuad({.Left = 32, .Right = 64, .Bottom = 32, .Color = 0xC1FF0000u}));
    ExpectPixel(8, 8, 0xFF000000u, 0);
    ExpectPixel(40, 8, 0xFFFF0000u, 0);
    d().SetRenderState(RenderStateId::AlphaTestEnable, 0);
    // Depth: the near quad (z 0.2) then a far one (z 0.8) with LESS: the near one stays.
    d().SetRenderState(RenderStateId::ZEnable, DepthBufferMode::UseW);
    d().SetRenderState(RenderStateId::ZFunc, CompareFunc::Less);
    auto at = [](float z, uint32_t color) {
        auto q = ScreenQuad({.Top = 32, .Right = 64, .Bottom = 64, .Color = color});
        for (auto& v : q) v.z = z;
        return q;
    };
    DrawVertices(d(), FormatScreenVertex, at(0.2f, 0xFF00FF00u));
    DrawVertices(d(), FormatScreenVertex, at(0.8f, 0xFF0000FFu));
    ExpectPixel(8, 40, 0xFF00FF00u, 0);
    DrawVertices(d(), FormatScreenVertex, at(0.2f, 0xFFFFFF00u));  // equal: LESS fails
    ExpectPixel(8, 40, 0xFF00FF00u, 0);
    d().SetRenderState(RenderStateId::ZFunc, CompareFunc::LessEqual);
    DrawVertices(d(), FormatScreenVertex, at(0.2f, 0xFFFFFF00u));  // equal: LESSEQUAL passes
    ExpectPixel(8, 40, 0xFFFFFF00u, 0);
    // A clear of depth 1.0 is the far end: anything nearer passes LESS again.
    d().Clear(ClearFlag::ZBuffer, 0, 1.0f, 0);
    d().SetRenderState(RenderStateId::ZFunc, CompareFunc::Less);
    DrawVertices(d(), FormatScreenVertex, at(0.99f, 0xFFFF00FFu));
    ExpectPixel(8, 40, 0xFFFF00FFu, 0);
}

TEST_F(GlDeviceTest, PresentKeepsTheBackBufferAndResizeKeepsResources) {
    TextureId tex = MakeTexture(d(), 2, 2, Checker);
    d().Clear(ClearFlag::Target, 0xFF336699u, 1, 0);
    GammaRampType ramp = IdentityGammaRamp();
    for (int i = 0; i < 256; ++i) ramp.red[i] = uint16_t((255 - i) * 257);
    d().SetGammaRamp(ramp);
    d().Present();
    ExpectPixel(10, 10, 0xFF336699u, 0);  // the ramp applies on the way to the window only
    d().ResizeBackBuffer(32, 16);
    std::vector<uint32_t> pixels;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(d().ReadTargetPixels(d().GetBackBuffer(), pixels, w, h));
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 16);
    EXPECT_EQ(d().GetViewport().width, 32);
    LockedRectType locked;
    ASSERT_TRUE(d().LockTexture(tex, locked));  // textures survive the resize
    uint32_t first;
    std::memcpy(&first, locked.bits, 4);
    EXPECT_EQ(first, 0xFFFF0000u);
    d().UnlockTexture(tex);
    EXPECT_TRUE(d().SaveScreenshot(std::string(QM_BINARY_DIR) + "/device_screenshot.png"));
    d().ResizeBackBuffer(Size, Size);
    // After outside GL work the device sets everything again.
    d().ForgetBackendState();
    d().SetTextureStageState(0, TextureStageStateId::ColorOp, TextureOp::SelectArg2);
    d().SetTextureStageState(0, TextureStageStateId::ColorArg2, TextureArg::Diffuse);
    DrawVertices(d(), FormatScreenVertex, ScreenQuad({.Right = 8, .Bottom = 8, .Color = 0xFF00FF00u}));
    ExpectPixel(4, 4, 0xFF00FF00u, 0);
}

// The window gets the back buffer upright, each level through the high byte of its ramp
// entry; a ramp whose high bytes are the levels (the game's plain one, i x 256) changes
// nothing.
TEST_F(GlDeviceTest, TheWindowGetsTheBackBufferUprightThroughTheRamp) {
    d().Clear(ClearFlag::Target, 0xFF336699u, 1, 0);
    d().SetTextureStageState(0, TextureStageStateId::ColorOp, TextureOp::SelectArg2);
    d().SetTextureStageState(0, TextureStageStateId::ColorArg2, TextureArg::Diffuse);
    DrawVertices(d(), FormatScreenVertex, ScreenQuad({.Right = Size, .Bottom = 8}));
    auto ramp = [](auto red) {
        GammaRampType r = IdentityGammaRamp();
        for (int i = 0; i < 256; ++i) r.red[i] = uint16_t(red(i)), r.green[i] = uint16_t(i * 256);
        return r;
    };
    const struct {
        const char* Name;
        GammaRampType Ramp;
        uint32_t Top, Below;  // the window's top rows and the rest
    } cases[] = {
        {"exact", IdentityGammaRamp(), 0xFFFFFFFFu, 0xFF336699u},
        {"the game's plain ramp", ramp([](int i) { return i * 256; }), 0xFFFFFFFFu, 0xFF336699u},
        {"low bytes ignored", ramp([](int i) { return i * 256 + 255; }), 0xFFFFFFFFu, 0xFF336699u},
        {"red turned over", ramp([](int i) { return (255 - i) * 257; }), 0xFF00FFFFu, 0xFFCC6699u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        d().SetGammaRamp(c.Ramp);
        d().Present();
        auto window = [](int row) {  // GL counts the window's rows from the bottom
            uint8_t p[4] = {};
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glReadPixels(Size / 2, Size - 1 - row, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
            return 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        };
        EXPECT_EQ(window(2), c.Top);
        EXPECT_EQ(window(40), c.Below);
        d().ForgetBackendState();
    }
}

TEST(PlatformWindow, HiddenWindowHasACoreContextAndResizes) {
    std::string error;
    TPlatformWindow* window = SharedTestWindow("device test", Size, Size, error);
    if (!window) GTEST_SKIP() << "no OpenGL context here: " << error;
    int w = 0, h = 0;
    window->DrawableSize(w, h);
    EXPECT_EQ(w, Size);
    EXPECT_EQ(h, Size);
    EXPECT_EQ(window->Mode(), WindowModeType::Hidden);
    window->SetTitle("Quillmoor \xC5\xBB");
    window->Resize(96, 48);
    window->DrawableSize(w, h);
    EXPECT_EQ(w, 96);
    EXPECT_EQ(h, 48);
    window->Resize(Size, Size);
    window->Swap();
}

TEST_F(GlDeviceTest, SpritePlacesTexelsOnPixelsAndProgramsAreCached) {
    PointSampling(d());
    TextureId tex = MakeTexture(d(), 4, 4, Checker);
    TDrawSprite sprite(d());
    sprite.Begin();
    sprite.Draw(tex, /*source=*/nullptr, /*centreX=*/0, /*centreY=*/0, /*x=*/10, /*y=*/20,
                /*color=*/0xFFFFFFFFu);
    SpriteRectType right{2, 0, 4, 4};
    sprite.Draw(tex, &right, /*centreX=*/0, /*centreY=*/0, /*x=*/40, /*y=*/20, /*color=*/0xFF808080u);
    sprite.End();
    ExpectPixel(10, 20, 0xFFFF0000u, 0);
    ExpectPixel(11, 20, 0xFF00FF00u, 0);
    ExpectPixel(13, 23, 0xFFFF0000u, 0);
    ExpectPixel(9, 20, 0xFF000000u, 0);
    ExpectPixel(14, 20, 0xFF000000u, 0);
    ExpectPixel(10, 24, 0xFF000000u, 0);
    ExpectPixel(40, 20, 0xFF800000u, 1);  // texel (2, 0), modulated by the colour
    ExpectPixel(42, 20, 0xFF000000u, 0);
    // Alternating between two state sets builds two programs, however many draws follow.
    int before = d().CachedProgramCount();
    d().SetTextureStageState(0, TextureStageStateId::ColorArg2, TextureArg::Diffuse);
    d().SetTexture(0, tex);
    auto quad = ScreenQuad({.Right = 8, .Bottom = 8});
    VertexBufferId vb = UploadVertices(d(), quad);
    d().SetVertexFormat(FormatScreenVertex);
    d().SetStreamSource(vb, 28);
    for (int i = 0; i < 100; ++i) {
        d().SetTextureStageState(0, TextureStageStateId::ColorOp,
                                 i & 1 ? TextureOp::Add : TextureOp::Subtract);
        d().SetRenderState(RenderStateId::TextureFactor, 0xFF000000u | uint32_t(i));
        d().DrawPrimitive(0, 2);
    }
    EXPECT_LE(d().CachedProgramCount(), before + 2);
    d().ReleaseVertexBuffer(vb);
}

// The scissor rectangle keeps draws and clears inside it while it is on; off, or after a new
// render target (whose whole area it then is), they reach everywhere again.
TEST_F(GlDeviceTest, TheScissorRectangleKeepsDrawsAndClearsInside) {
    const VertexBufferId quad = UploadVertices(d(), ScreenQuad({.Right = Size, .Bottom = Size}));
    d().SetVertexFormat(FormatScreenVertex);
    d().SetStreamSource(quad, sizeof(ScreenVertex));
    d().SetRenderState(RenderStateId::ZEnable, 0);
    d().SetScissorRect({8, 16, 24, 40});
    d().SetRenderState(RenderStateId::ScissorTestEnable, 1);
    ASSERT_TRUE(d().DrawPrimitive(0, 2));
    ExpectPixel(8, 16, 0xFFFFFFFFu);   // the rectangle's top left pixel
    ExpectPixel(23, 39, 0xFFFFFFFFu);  // and its bottom right
    ExpectPixel(24, 20, 0xFF000000u);  // right of it
    ExpectPixel(12, 40, 0xFF000000u);  // below it
    ExpectPixel(12, 15, 0xFF000000u);  // above it: rows count from the top
    d().Clear(ClearFlag::Target, 0xFF0000FFu, 1.0f, 0);
    ExpectPixel(10, 20, 0xFF0000FFu);
    ExpectPixel(40, 50, 0xFF000000u);
    d().SetRenderState(RenderStateId::ScissorTestEnable, 0);
    d().Clear(ClearFlag::Target, 0xFF00FF00u, 1.0f, 0);
    ExpectPixel(40, 50, 0xFF00FF00u);
    d().SetRenderState(RenderStateId::ScissorTestEnable, 1);
    d().SetRenderTarget(d().GetBackBuffer());  // the whole target again
    ASSERT_TRUE(d().DrawPrimitive(0, 2));
    ExpectPixel(60, 60, 0xFFFFFFFFu);
    d().SetRenderState(RenderStateId::ScissorTestEnable, 0);
    d().ReleaseVertexBuffer(quad);
}

// A depth-only clear that would find the depth already at its value (cleared so over at least
// its rectangle, nothing written since) is left out: it reaches no GL call. Whatever may have
// written depth, a new value, a wider rectangle or a surface made anew let it through, and
// the depth it leaves is then the clear's: a far quad drawn after it is seen.
// A quad over the whole target at a depth, with the depth test and writes as given.
void DepthQuad(TDrawDevice& d, float z, uint32_t color, uint32_t zEnable, uint32_t zWrite) {
    d.SetRenderState(RenderStateId::ZEnable, zEnable);
    d.SetRenderState(RenderStateId::ZWriteEnable, zWrite);
    auto q = ScreenQuad({.Right = Size, .Bottom = Size, .Color = color});
    for (auto& v : q) v.z = z;
    DrawVertices(d, FormatScreenVertex, q);
}

TEST_F(GlDeviceTest, ADepthClearIsLeftOutOnlyWhereTheDepthAlreadyHoldsItsValue) {
    d().SetTextureStageState(0, TextureStageStateId::ColorOp, TextureOp::SelectArg2);
    d().SetTextureStageState(0, TextureStageStateId::ColorArg2, TextureArg::Diffuse);
    d().SetRenderState(RenderStateId::ZFunc, CompareFunc::Less);
    const struct {
        const char* Name;
        void (*Between)(TDrawDevice& d);  // after a whole clear to 1
        bool Narrow;                      // the clear kept inside a scissor rectangle
        uint32_t Flags;
        float Z;
        bool LeftOut;
    } cases[] = {
        {"nothing drawn since", [](TDrawDevice&) {}, false, ClearFlag::ZBuffer, 1, true},
        {"a draw that wrote depth", [](TDrawDevice& d) { DepthQuad(d, 0.2f, 0xFF00FF00u, 1, 1); }, false,
         ClearFlag::ZBuffer, 1, false},
        {"a draw without depth writes", [](TDrawDevice& d) { DepthQuad(d, 0.2f, 0xFF00FF00u, 1, 0); }, false,
         ClearFlag::ZBuffer, 1, true},
        {"a draw without the depth test", [](TDrawDevice& d) { DepthQuad(d, 0.2f, 0xFF00FF00u, 0, 1); }, false,
         ClearFlag::ZBuffer, 1, true},
        {"another value", [](TDrawDevice&) {}, false, ClearFlag::ZBuffer, 0.9f, false},
        {"a wider rectangle than the last clear's",
         [](TDrawDevice& d) {
             DepthQuad(d, 0.2f, 0xFF00FF00u, 1, 1);
             d.SetScissorRect({8, 8, 24, 24});
             d.SetRenderState(RenderStateId::ScissorTestEnable, 1);
             d.Clear(ClearFlag::ZBuffer, 0, 1.0f, 0);
             d.SetRenderState(RenderStateId::ScissorTestEnable, 0);
         },
         false, ClearFlag::ZBuffer, 1, false},
        {"a narrower one", [](TDrawDevice& d) { d.SetScissorRect({8, 8, 24, 24}); }, true, ClearFlag::ZBuffer, 1,
         true},
        {"the surface made anew", [](TDrawDevice& d) { d.ResizeBackBuffer(Size, Size); }, false, ClearFlag::ZBuffer,
         1, false},
        {"a clear of the colour too", [](TDrawDevice&) {}, false, ClearFlag::ZBuffer | ClearFlag::Target, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        d().SetRenderState(RenderStateId::ScissorTestEnable, 0);
        d().Clear(ClearFlag::Target | ClearFlag::ZBuffer | ClearFlag::Stencil, 0xFF000000u, 1.0f, 0);
        c.Between(d());
        d().SetRenderState(RenderStateId::ScissorTestEnable, c.Narrow ? 1 : 0);
        int64_t calls = 0;
        {
            TGlCallCounter counter(TGlCallCounter::Mode::PassThrough);
            d().Clear(c.Flags, 0xFF000000u, c.Z, 0);
            calls = counter.Calls();
        }
        EXPECT_EQ(calls == 0, c.LeftOut) << calls;
        d().SetRenderState(RenderStateId::ScissorTestEnable, 0);
        // Just nearer than the clear's depth: seen wherever the depth is the clear's.
        DepthQuad(d(), c.Z - 0.01f, 0xFF0000FFu, 1, 1);
        ExpectPixel(12, 12, 0xFF0000FFu, 0);
        if (!c.Narrow) ExpectPixel(40, 50, 0xFF0000FFu, 0);
    }
}

// The benchmark's skipping counter: a draw does all of the device's work but reaches neither
// the driver nor the target; once it goes, and the device is told to forget what it sent,
// the same draw lands. The frame report's counter lets the draws through while it counts.
TEST_F(GlDeviceTest, CallCounterSkipsOrPassesTheDrawPathOnAndRealGlComesBack) {
    const VertexBufferId quad =
        UploadVertices(d(), ScreenQuad({.Left = 8, .Top = 8, .Right = 56, .Bottom = 56}));
    d().SetVertexFormat(FormatScreenVertex);
    d().SetStreamSource(quad, sizeof(ScreenVertex));
    ASSERT_TRUE(d().DrawPrimitive(0, 2));  // builds the program with real GL
    ExpectPixel(32, 32, 0xFFFFFFFFu);
    d().Clear(ClearFlag::Target, 0xFF000000u, 1.0f, 0);
    {
        TGlCallCounter nullGl(TGlCallCounter::Mode::Skip);
        ASSERT_TRUE(d().DrawPrimitive(0, 2));
        ASSERT_TRUE(d().DrawPrimitive(0, 2));
        EXPECT_EQ(nullGl.Draws(), 2);
        EXPECT_GT(nullGl.Calls(), 2);  // the program, its uniforms, states and the layout went too
    }
    ExpectPixel(32, 32, 0xFF000000u);
    d().ForgetBackendState();
    ASSERT_TRUE(d().DrawPrimitive(0, 2));
    ExpectPixel(32, 32, 0xFFFFFFFFu);
    d().Clear(ClearFlag::Target, 0xFF000000u, 1.0f, 0);
    {
        TGlCallCounter counter(TGlCallCounter::Mode::PassThrough);
        d().ForgetBackendState();
        ASSERT_TRUE(d().DrawPrimitive(0, 2));
        EXPECT_EQ(counter.Draws(), 1);
        EXPECT_GT(counter.Calls(), 1);
        ExpectPixel(32, 32, 0xFFFFFFFFu);
    }
    d().Clear(ClearFlag::Target, 0xFF000000u, 1.0f, 0);
    ASSERT_TRUE(d().DrawPrimitive(0, 2));
    ExpectPixel(32, 32, 0xFFFFFFFFu);
}

}  // namespace
