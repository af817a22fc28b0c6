// The water settings file, the water patch and its per-region draw.
#include "tests/support/RenderTestSupport.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "base/UnitLoadError.h"
#include "base/UnitObjectKinds.h"
#include "base/UnitSettings.h"
#include "render/UnitRegionCache.h"
#include "render/UnitRenderTargets.h"
#include "tests/support/WorldTestSupport.h"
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
    WaterSettingsType read = Unusual();
    ReadWaterSettings(defaults.data(), defaults.size(), "Water.wsh", read);
    EXPECT_EQ(read, WaterSettingsType());

    LoadWaterSettings(WriteWsh(BuildWaterSettings(Unusual())));
    EXPECT_EQ(WaterSettings, Unusual());
    // Bytes past the record were always ignored.
    std::vector<uint8_t> longer = BuildWaterSettings(WaterSettingsType());
    longer.push_back(7);
    LoadWaterSettings(WriteWsh(longer));
    EXPECT_EQ(WaterSettings, WaterSettingsType());
}

// A file cut short keeps the fields read before its end, each stored as it was read, and the
// error names the offset of the field it could not read; a missing file changes nothing.
TEST_F(WaterTest, AShortFileKeepsTheFieldsBeforeItsEndAndThrowsThere) {
    const std::vector<uint8_t> good = BuildWaterSettings(WaterSettingsType());
    auto prefix = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + long(n)); };
    // The defaults' fields up to a cut, over the unusual values of the rest.
    WaterSettingsType one = Unusual();
    one.BaseOn = true;
    WaterSettingsType beforeDensity = one;
    beforeDensity.BaseFactor = 0x902080FFu, beforeDensity.CausticOn = true, beforeDensity.CausticFog = false;
    beforeDensity.CausticFogColor = 0xFFFFFFFFu;
    WaterSettingsType allButLast = WaterSettingsType();
    allButLast.BumpBlendOp = Unusual().BumpBlendOp;
    const struct {
        const char* Name;
        std::vector<uint8_t> Bytes;
        int64_t Offset;  // of the field that could not be read
        WaterSettingsType Expected;
    } cases[] = {
        {"empty", {}, 0, Unusual()},
        {"one byte", prefix(1), 1, one},
        {"cut inside the density", prefix(13), 11, beforeDensity},
        {"one byte short", prefix(64), 61, allButLast},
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
        EXPECT_EQ(WaterSettings, c.Expected);
    }
    WaterSettings = Unusual();
    LoadWaterSettings((Dir / "Missing.wsh").string());
    EXPECT_EQ(WaterSettings, Unusual());
}

// Every field is taken as the file holds it: a switch byte other than 0 is on, and numbers
// that are not finite are stored as they are.
TEST_F(WaterTest, SwitchesAndNumbersAreTakenAsTheFileHoldsThem) {
    std::vector<uint8_t> bytes = BuildWaterSettings(WaterSettingsType());
    bytes[0] = 2;    // base on
    bytes[6] = 255;  // caustic fog
    bytes[40] = 3;   // bump fog
    const uint8_t nan[4] = {0x00, 0x00, 0xC0, 0x7F}, infinity[4] = {0x00, 0x00, 0x80, 0x7F};
    std::copy(nan, nan + 4, bytes.begin() + 11);          // density
    std::copy(infinity, infinity + 4, bytes.begin() + 49);  // bump luminance scale
    WaterSettings = Unusual();
    LoadWaterSettings(WriteWsh(bytes));
    EXPECT_TRUE(WaterSettings.BaseOn);
    EXPECT_TRUE(WaterSettings.CausticFog);
    EXPECT_TRUE(WaterSettings.BumpFog);
    EXPECT_TRUE(std::isnan(WaterSettings.Density));
    EXPECT_EQ(WaterSettings.BumpLScale, std::numeric_limits<float>::infinity());
    EXPECT_EQ(WaterSettings.Speed, WaterSettingsType().Speed);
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

// Only the part of the reflection the water and the mirror object on the screen read is
// cleared and drawn: every look-up a water pixel can make (a point of a water region's slab
// seen by the eye, through the mirrored camera, moved by the caustic bump's 0.05 at most) and
// every look-up of the mirror's part 1 the eye sees falls inside the cut, which is empty with
// neither on the screen. The bump layer reads the reflection elsewhere, and a mirror posed
// by a running animation or of no known type cannot be bounded: then it is drawn whole.
TEST_F(WaterTest, TheReflectionIsDrawnOnlyWhereTheWaterAndTheMirrorCanShowIt) {
    CreateRenderTargets();
    BackBufferSurface = Device->GetBackBuffer();
    BackBufferDepthSurface = Device->GetBackBufferDepthSurface();
    ScreenWidth = 800, ScreenHeight = 600;
    MirrorEnabled = WaterInView = true;
    WaterQuality = 2;
    WaterLevel = -1;
    BuildWaterMesh(0.3f);
    // A mirror lying flat: its part 1 a square of 3 either way round the object.
    constexpr float MirrorHalf = 3;
    WriteModel("Mirror", {TestPartType("Glass", MirrorHalf)});
    const int32_t mirrorModel = Mesh.LoadMeshFile(MeshFolder + "Mirror.fmx", TextFileSeed, /*loadAnew=*/false);
    ASSERT_GE(mirrorModel, 0);
    ObjectItemType mirrorType;
    mirrorType.Kind = ObjectKindMirror;
    mirrorType.Models = {mirrorModel};
    mirrorType.LodDistances = {500};
    mirrorType.FrontModes = {0};
    mirrorType.ShadowPart = {-1};
    mirrorType.TintMemo = {255};
    GroundObjectList.push_back(mirrorType);
    const int32_t mirrorRow = int32_t(GroundObjectList.size()) - 1;
    enum class MirrorKind { None, Flat, Animated, NoType };
    constexpr int32_t Column = 64, Ahead = 63, Under = 64;  // squares x 0..64, z 0..64 and -64..0
    const struct {
        const char* Name;
        Vector3Type Eye, Direction;
        std::vector<int32_t> Rows;  // of the water regions in view, in column 64
        MirrorKind Mirror;
        Vector3Type MirrorAt;
        bool Bump, Cut, Empty;
    } cases[] = {
        {"water ahead, seen from above", {32, 4, -40}, {0, -0.3f, 1}, {Ahead}, MirrorKind::None, {}, false, true, false},
        {"water ahead and under the eye", {20, 4, -20}, {0.3f, -0.6f, 1}, {Ahead, Under}, MirrorKind::None, {}, false,
         true, false},
        {"water ahead, the eye low", {32, -0.5f, -10}, {0, -0.05f, 1}, {Ahead}, MirrorKind::None, {}, false, true,
         false},
        {"water only behind the eye", {32, 4, -40}, {0, -0.3f, -1}, {Ahead}, MirrorKind::None, {}, false, true, true},
        {"no water region in view", {32, 4, -40}, {0, -0.3f, 1}, {}, MirrorKind::None, {}, false, true, true},
        {"a mirror ahead, no water", {32, 4, -40}, {0, -0.3f, 1}, {}, MirrorKind::Flat, {36, 0.5f, -25}, false, true,
         false},
        {"a mirror ahead and the water", {32, 4, -40}, {0, -0.3f, 1}, {Ahead}, MirrorKind::Flat, {28, 0.5f, -28},
         false, true, false},
        {"a mirror under the eye, partly behind it", {32, 4, -40}, {0, -0.6f, 1}, {}, MirrorKind::Flat,
         {32, 0.5f, -40}, false, true, false},
        {"a mirror behind the eye, the water ahead", {32, 4, -40}, {0, -0.3f, 1}, {Ahead}, MirrorKind::Flat,
         {32, 0.5f, -60}, false, true, false},
        {"a mirror posed by an animation", {32, 4, -40}, {0, -0.3f, 1}, {Ahead}, MirrorKind::Animated,
         {36, 0.5f, -25}, false, false, false},
        {"a mirror of no known type", {32, 4, -40}, {0, -0.3f, 1}, {Ahead}, MirrorKind::NoType, {36, 0.5f, -25},
         false, false, false},
        {"the bump layer on", {32, 4, -40}, {0, -0.3f, 1}, {Ahead}, MirrorKind::None, {}, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const Vector3Type d = VectorNormalize(c.Direction);
        const Vector3Type up = VectorNormalize(VectorCross(VectorNormalize(VectorCross(d, Vector3(0, 1, 0))), d));
        FrameContext.Eye = c.Eye, FrameContext.Direction = d, FrameContext.Up = up;
        Camera.SetCameraPosition(c.Eye);
        Camera.SetCameraDirection(d, up);
        Camera.SetCameraFov(DefaultEyeFieldOfView, 600.0f / 800.0f);
        EyeMatrices[EyeView] = Camera.ViewMatrix();
        EyeMatrices[EyeProjection] = Camera.ProjectionMatrix();
        MatrixInvertAffine(EyeMatrices[EyeView], EyeMatrices[EyeViewInverse]);
        for (MapRegionItemType& r : MapRegionCache) r.InView = r.HasWater = false;
        FrameContext.WalkRegions = {Column - 2, Ahead - 2, Column + 2, Under + 2};
        for (int32_t row : c.Rows) {
            MapRegionItemType& r = MapRegionCache[row * RegionCountX + Column];
            r.InView = r.HasWater = true;
        }
        WaterInView = !c.Rows.empty() || c.Mirror == MirrorKind::None;
        MapObjectList.clear();
        MirrorObject = -1;
        Mesh.ModelLibrary[size_t(mirrorModel)].CurrentSet = -1;
        if (c.Mirror != MirrorKind::None) {
            MirrorObject = AddMapObject(c.Mirror == MirrorKind::NoType ? -1 : mirrorRow, c.MirrorAt.x, c.MirrorAt.z,
                                        c.MirrorAt.y);
            if (c.Mirror == MirrorKind::Animated) {
                Mesh.ModelLibrary[size_t(mirrorModel)].Animations.resize(1);
                Mesh.ModelLibrary[size_t(mirrorModel)].CurrentSet = 0;
            }
        }
        WaterSettings.BumpOn = c.Bump;
        Device->ClearRecordLog();
        DrawReflection();
        bool cut = false, clearedInside = false;
        SpriteRectType rect;
        for (const DrawRecordType& r : Device->RecordLog()) {
            if (r.kind == DrawRecordKind::ScissorRect) rect = r.rect;
            if (r.kind == DrawRecordKind::RenderState &&
                r.state == int32_t(RenderStateId::ScissorTestEnable) && r.value == 1)
                cut = true;
            if (r.kind == DrawRecordKind::Clear) clearedInside = cut;
        }
        EXPECT_EQ(cut, c.Cut);
        EXPECT_EQ(Device->GetRenderState(RenderStateId::ScissorTestEnable), 0u);
        if (!c.Cut) continue;
        EXPECT_TRUE(clearedInside);  // the clear keeps inside the cut too
        EXPECT_EQ(rect.right <= rect.left || rect.bottom <= rect.top, c.Empty)
            << rect.left << " " << rect.top << " " << rect.right << " " << rect.bottom;
        // Every look-up of the points the eye sees: the slab's with the bump either way, the
        // mirror's as they are.
        const MatrixType eyeClip = MatrixMultiply(EyeMatrices[EyeProjection], EyeMatrices[EyeView]);
        const MatrixType mirrorClip = MatrixMultiply(ReflectionProjection, ReflectionView);
        int32_t seen = 0, outside = 0;
        auto lookUp = [&](const Vector3Type& p, std::initializer_list<float> bumps) {
            float e[4], m[4];
            ClipOf(eyeClip, p, e);
            if (!(std::fabs(e[0]) <= e[3] && std::fabs(e[1]) <= e[3] && e[2] >= 0 && e[2] <= e[3])) return;
            ++seen;
            ClipOf(mirrorClip, p, m);
            const float u = (0.5f + 0.5f * m[0] / m[3]) * 1024, v = (0.5f - 0.5f * m[1] / m[3]) * 1024;
            for (float bump : bumps)
                if (!(u + bump >= float(rect.left) && u + bump <= float(rect.right) && v + bump >= float(rect.top) &&
                      v + bump <= float(rect.bottom)))
                    ++outside;
        };
        for (int32_t row : c.Rows)
            for (int32_t i = 0; i <= 64; ++i)
                for (int32_t j = 0; j <= 64; ++j)
                    for (float y : {WaterLevel - WaveAmplitude, WaterLevel, WaterLevel + WaveAmplitude})
                        lookUp({-4096.0f + 64 * float(Column) + float(i), y, 4096.0f - 64 * float(row) - float(j)},
                               {-0.05f * 1024, 0.05f * 1024});
        const int32_t waterSeen = seen;
        if (c.Mirror != MirrorKind::None)
            for (int32_t i = 0; i <= 60; ++i)
                for (int32_t j = 0; j <= 60; ++j)
                    lookUp({c.MirrorAt.x + MirrorHalf * (float(i) / 30 - 1), c.MirrorAt.y,
                            c.MirrorAt.z + MirrorHalf * (float(j) / 30 - 1)},
                           {0.0f});
        EXPECT_EQ(seen == 0, c.Empty) << seen;
        EXPECT_EQ(outside, 0) << "of " << seen;
        if (!c.Empty) {
            EXPECT_LT(float(rect.right - rect.left) * float(rect.bottom - rect.top), 0.8f * 1024 * 1024);
        }
        if (c.Mirror != MirrorKind::None && waterSeen == 0) {
            // The mirror alone is a small part of the target.
            EXPECT_LT(float(rect.right - rect.left) * float(rect.bottom - rect.top), 0.25f * 1024 * 1024);
        }
    }
    for (MapRegionItemType& r : MapRegionCache) r.InView = r.HasWater = false;
    WaterSettings = WaterSettingsType();
    MapObjectList.clear();
    MirrorObject = -1;
}

}  // namespace
