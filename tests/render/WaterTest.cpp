// The water settings file, the water patch and its per-region draw.
#include "tests/support/RenderTestSupport.h"

#include <cmath>
#include <numbers>

#include "base/UnitLoadError.h"
#include "base/UnitSettings.h"
#include "render/UnitRegionCache.h"
#include "render/UnitRenderTargets.h"
#include "tools/writers/WaterSettingsWriter.h"
#include "world/UnitWorldClocks.h"

namespace {

class WaterTest : public RenderTest {
  protected:
    std::string WriteWsh(const std::vector<uint8_t>& bytes) const {
        const std::string path = (Dir / "Water.wsh").string();
        WriteFile(path, bytes);
        return path;
    }
    static WaterSettingsType Unusual() {
        WaterSettingsType s;
        s.BaseOn = false, s.BaseFactor = 0x11223344u, s.CausticOn = false, s.CausticFog = true;
        s.CausticFogColor = 0xFF102030u, s.Density = 3.5f, s.Speed = 8, s.CausticLOffset = -0.25f;
        s.CausticLScale = 2, s.CausticColorOp = 7, s.CausticAlphaOp = 4, s.CausticBlendOp = 5;
        s.BumpOn = true, s.BumpFog = true, s.BumpFogColor = 0xFF405060u, s.BumpLOffset = 0.125f;
        s.BumpLScale = 0.5f, s.BumpColorOp = 9, s.BumpAlphaOp = 2, s.BumpBlendOp = 3;
        return s;
    }
};

TEST_F(WaterTest, SettingsFileRoundTripsAndDefaultsMatchTheBuiltInValues) {
    const std::vector<uint8_t> defaults = BuildWaterSettings(WaterSettingsType());
    ASSERT_EQ(defaults.size(), size_t(WaterSettingsFileSize));
    EXPECT_EQ(ParseWaterSettings(defaults.data(), defaults.size(), "Water.wsh"), WaterSettingsType());

    LoadWaterSettings(WriteWsh(BuildWaterSettings(Unusual())));
    EXPECT_EQ(WaterSettings, Unusual());
    // Bytes past the record were always ignored.
    std::vector<uint8_t> longer = BuildWaterSettings(WaterSettingsType());
    longer.push_back(7);
    LoadWaterSettings(WriteWsh(longer));
    EXPECT_EQ(WaterSettings, WaterSettingsType());
}

TEST_F(WaterTest, ShortOrDamagedFilesThrowAndLeaveTheSettingsWhole) {
    const std::vector<uint8_t> good = BuildWaterSettings(WaterSettingsType());
    auto with = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + long(at));
        return b;
    };
    const uint8_t nan[4] = {0x00, 0x00, 0xC0, 0x7F};
    const struct {
        const char* Name;
        std::vector<uint8_t> Bytes;
        int64_t Offset;
    } cases[] = {
        {"empty", {}, 0},
        {"one byte", {1}, 1},
        {"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1), 64},
        {"base on 2", with(0, {2}), 0},
        {"caustic fog 255", with(6, {255}), 6},
        {"bump on 3", with(39, {3}), 39},
        {"density not a number", with(11, {nan, nan + 4}), 11},
        {"bump scale not a number", with(49, {nan, nan + 4}), 49},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WaterSettings = Unusual();
        const std::string path = WriteWsh(c.Bytes);
        try {
            LoadWaterSettings(path);
            ADD_FAILURE() << "no error";
        } catch (const LoadError& e) {
            EXPECT_EQ(e.File(), path);
            EXPECT_EQ(e.Offset(), c.Offset);
        }
        EXPECT_EQ(WaterSettings, Unusual());
    }
    WaterSettings = Unusual();
    LoadWaterSettings((Dir / "Missing.wsh").string());
    EXPECT_EQ(WaterSettings, Unusual());
}

// The corners of one cell of the one-texture patch, as the batch holds them.
std::vector<MeshVertex> PatchVertices() {
    const MeshParticleItemType& b = Mesh.BatchList[size_t(WaterBatchSlot)];
    return {b.Vertices.begin(), b.Vertices.begin() + b.TriangleCount * 3};
}

TEST_F(WaterTest, PatchAtPhaseZeroFollowsTheWaveAndAlternatesItsDiagonals) {
    WaterLevel = -1.0f;
    WaveAmplitude = 0.1f;
    WaterSettings.Density = 3;
    BuildWaterMesh(0);
    const std::vector<MeshVertex> v = PatchVertices();
    ASSERT_EQ(v.size(), size_t(128 * 3));
    const float twoPi = 2 * std::numbers::pi_v<float>;
    for (const MeshVertex& x : v) {
        const float a = (x.X + 32) / 64, b = (x.Z - 32) / 64;
        ASSERT_NEAR(x.Y, -1.0f + std::sin((a + b) * twoPi) * 0.1f, 1e-5f);
        ASSERT_EQ(x.Diffuse, WaterVertexColor);
        ASSERT_EQ(x.NY, 1.0f);
        const float u = std::round(x.U), w = std::round(x.V);
        ASSERT_NEAR(x.U - u, std::sin(b * twoPi) * WaterUvWobble, 1e-5f);
        ASSERT_NEAR(x.V - w, std::cos(a * twoPi) * WaterUvWobble, 1e-5f);
    }
    // Cell (0, 0) splits from (x+ z+) to (x- z-); cell (0, 1), the next one built, from
    // (x- z+) to (x+ z-).
    EXPECT_EQ(v[0].X, -24.0f);
    EXPECT_EQ(v[0].Z, 32.0f);
    EXPECT_EQ(v[2].X, -32.0f);
    EXPECT_EQ(v[2].Z, 24.0f);
    EXPECT_EQ(v[6].X, -24.0f);  // corner 6 of cell (0, 1): x+ z-
    EXPECT_EQ(v[6].Z, 16.0f);
    EXPECT_EQ(v[8].X, -32.0f);  // corner 2: x- z+
    EXPECT_EQ(v[8].Z, 24.0f);
    EXPECT_EQ(v[9].X, v[6].X);  // the second triangle starts at corner 6 again
    EXPECT_EQ(v[9].Z, v[6].Z);

    const MeshParticleMultiItemType& m = Mesh.MultiBatchList[size_t(WaterMultiBatchSlot)];
    ASSERT_EQ(m.TriangleCount, 128);
    for (int32_t i = 0; i < 128 * 3; ++i) {
        const MeshBlendVertex& x = m.Vertices[size_t(i)];
        ASSERT_EQ(x.Diffuse, WaterMultiVertexColor);
        ASSERT_TRUE(x.U == 0 || x.U == 3) << x.U;
        ASSERT_EQ(x.U2, x.U);
        ASSERT_EQ(x.V2, x.V);
        ASSERT_NEAR(x.Y, v[size_t(i)].Y, 1e-6f);
    }
}

TEST_F(WaterTest, NeighbouringRegionsJoinWithoutSeams) {
    for (float phase : {0.0f, 0.3f, 0.77f}) {
        BuildWaterMesh(phase);
        const std::vector<MeshVertex> v = PatchVertices();
        // Every corner on the east edge meets a corner of the next region's west edge
        // (x - 64 there) at the same height; the same for north and south.
        int32_t joined = 0;
        for (const MeshVertex& e : v) {
            if (e.X != 32 && e.Z != -32) continue;
            for (const MeshVertex& w : v)
                if ((e.X == 32 && w.X == -32 && w.Z == e.Z) || (e.Z == -32 && w.Z == 32 && w.X == e.X)) {
                    ASSERT_NEAR(e.Y, w.Y, 1e-5f) << phase;
                    ++joined;
                }
        }
        EXPECT_GT(joined, 16);
    }
}

TEST_F(WaterTest, RegionDrawPlacesThePatchAndPicksEachLayersTextures) {
    BuildWaterMesh(0);
    CreateRenderTargets();
    CausticTextures[4] = Device->CreateTexture(4, 4, 1, FormatA8R8G8B8);
    WaterFrame = 4;
    Device->ClearRecordLog();
    const struct {
        int32_t Column, Row, Layer, Draws;
    } cases[] = {{-1, 5, 0, 0}, {128, 5, 0, 0}, {5, -1, 0, 0},    {5, 128, 1, 0}, {5, 5, 3, 0},
                 {5, 5, -1, 0}, {0, 0, 0, 1},   {127, 127, 1, 1}, {60, 70, 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Column << "," << c.Row << " layer " << c.Layer);
        Device->ClearRecordLog();
        DrawRegionWater(c.Column, c.Row, c.Layer);
        ASSERT_EQ(Draws().size(), size_t(c.Draws));
        if (!c.Draws) continue;
        const DrawMatrixType world = Device->GetTransform(TransformId::World);
        EXPECT_FLOAT_EQ(world.m[3][0], -4096.0f + 64 * float(c.Column) + 32);
        EXPECT_FLOAT_EQ(world.m[3][2], 4096.0f - 64 * float(c.Row) - 32);
        EXPECT_EQ(Draws()[0].value, 128u);
        if (c.Layer == 1) {
            EXPECT_EQ(Draws()[0].format, FormatMeshBlendVertex);
        } else {
            EXPECT_EQ(Draws()[0].format, FormatMeshVertex);
        }
    }
    // The caustic layer binds the current caustic frame and the reflection; the bump layer
    // the reflection in place of the water texture.
    auto boundAtDraw = [&](int32_t layer, int stage) {
        Device->ClearRecordLog();
        DrawRegionWater(3, 3, layer);
        TextureId bound = 0;
        for (const DrawRecordType& r : Device->RecordLog()) {
            if (r.kind == DrawRecordKind::Draw) return bound;
            if (r.kind == DrawRecordKind::Texture && r.stage == stage) bound = TextureId(r.value);
        }
        return TextureId(-1);
    };
    EXPECT_EQ(boundAtDraw(1, 0), CausticTextures[4]);
    EXPECT_EQ(boundAtDraw(1, 1), ReflectionTexture);
    EXPECT_EQ(boundAtDraw(2, 0), ReflectionTexture);
}

// The water shows only a middle part of the reflection (the mirrored eye's frame is wider):
// only that part is drawn. A mirror object or the bump layer read it elsewhere, and an eye
// near the plane sees it through big waves: then it is drawn whole.
TEST_F(WaterTest, TheReflectionIsDrawnOnlyWhereTheWaterCanShowIt) {
    CreateRenderTargets();
    BackBufferSurface = Device->GetBackBuffer();
    BackBufferDepthSurface = Device->GetBackBufferDepthSurface();
    ScreenWidth = 800, ScreenHeight = 600;
    MirrorEnabled = WaterInView = true;
    WaterQuality = 2;
    WaterLevel = -1;
    MapObjectList.emplace_back();  // a mirror object, when the case names it
    const struct {
        const char* Name;
        float EyeHeight;
        bool Mirror, Bump, Cut;
    } cases[] = {{"the water seen from above", 4, false, false, true},
                 {"the eye at the water", -0.9f, false, false, false},
                 {"a mirror object", 4, true, false, false},
                 {"the bump layer on", 4, false, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        FrameContext.Eye = {0, c.EyeHeight, 0};
        FrameContext.Direction = VectorNormalize(Vector3(0, -0.3f, 1));
        FrameContext.Up = {0, 1, 0};
        MirrorObject = c.Mirror ? 0 : -1;
        WaterSettings.BumpOn = c.Bump;
        Device->ClearRecordLog();
        DrawReflection();
        bool cut = false;
        SpriteRectType rect;
        for (const DrawRecordType& r : Device->RecordLog()) {
            if (r.kind == DrawRecordKind::ScissorRect) rect = r.rect;
            if (r.kind == DrawRecordKind::RenderState &&
                r.state == int32_t(RenderStateId::ScissorTestEnable) && r.value == 1)
                cut = true;
        }
        EXPECT_EQ(cut, c.Cut);
        EXPECT_EQ(Device->GetRenderState(RenderStateId::ScissorTestEnable), 0u);
        if (!c.Cut) continue;
        // Round the middle of the 1024 x 1024 target, well inside it.
        EXPECT_NEAR(rect.left + rect.right, 1024, 2);
        EXPECT_NEAR(rect.top + rect.bottom, 1024, 2);
        EXPECT_GT(rect.left, 200);
        EXPECT_GT(rect.top, 100);
    }
    WaterSettings = WaterSettingsType();
    MapObjectList.clear();
}

}  // namespace
