// The shadow map and shade layer steps, and the stencil volumes of standing objects.
#include "tests/support/RenderTestSupport.h"
#include "tests/support/MeshCallRecorder.h"
#include "tests/support/WorldTestSupport.h"

#include <cmath>

#include "base/UnitObjectKinds.h"
#include "base/UnitSettings.h"
#include "graphics/UnitMeshDevice.h"
#include "render/UnitObjectDraw.h"
#include "render/UnitRegionCache.h"
#include "render/UnitRender.h"
#include "render/UnitShadowMap.h"
#include "render/UnitShadowPass.h"
#include "script/ObjectRows.h"
#include "world/UnitGrid.h"

namespace {

class ShadowTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        ResetWorld();
        CreateRenderTargets();
        WriteModel("Block", {TestPartType("Body", 1), TestPartType("Shadow", 1)});
        BlockModel = Mesh.LoadMeshFile(MeshFolder + "Block.fmx", TextFileSeed, /*loadAnew=*/false);
        Mesh.SetPartTextures(BlockModel, 1, WhiteTexture, -1);
        Mesh.SetPartTextures(BlockModel, 2, WhiteTexture, -1);
        // The eye over the middle of the map, the light high above it.
        FrameContextType& f = FrameContext;
        f.Eye = {4, 10, -4};
        f.EyeCellX = GetCellX(f.Eye.x, f.Eye.z), f.EyeCellY = GetCellY(f.Eye.x, f.Eye.z);
        f.EyeRegionX = GetRegionX(f.Eye.x, f.Eye.z), f.EyeRegionY = GetRegionY(f.Eye.x, f.Eye.z);
        f.WalkRegions = GridRectAround(f.EyeRegionX, f.EyeRegionY, 6, 6, RegionCountX - 1, RegionCountY - 1);
        f.NearCells[0] = f.NearCells[1] =
            GridRectAround(f.EyeCellX, f.EyeCellY, 6, 6, MapWidth - 1, MapHeight - 1);
        BackBufferSurface = Device->GetBackBuffer();
        for (int32_t c = f.WalkRegions.Left; c <= f.WalkRegions.Right; ++c)
            for (int32_t r = f.WalkRegions.Top; r <= f.WalkRegions.Bottom; ++r)
                MapRegionCache[r * RegionCountX + c].InView = true;
        SetUpGates();
        Device->ClearRecordLog();
    }
    // Empty map tables on a 64 x 64 map; the world reset also resets the folders, which
    // the models are read from.
    void ResetWorld() const {
        const std::string data = DataFolder, user = UserFolder, script = ScriptFolder;
        ResetWorldForTest();
        DataFolder = data, MeshFolder = data + "Mesh/", MeshSystemFolder = MeshFolder + "System/";
        UserFolder = user, ScriptFolder = script;
        UseMap(64, 64);
        BuildViewRings();
    }
    // Every gate of the map and the shade layer open, the light high above the eye.
    static void SetUpGates() {
        LightCamera.Position = {6, 40, -6};  // right over the casters
        ++FrameCounter;                      // a new frame: no view class cached yet
        LightCamera.Direction = {0, -1, 0};
        LightCamera.Up = {0, 0, 1};
        SystemSettings.SHADOWON = true;
        GroundEnabled = true;
        std::fill(std::begin(ShadowGroup), std::end(ShadowGroup), true);
        ShadowGroupAny = true;
        std::fill(std::begin(RenderGroup), std::end(RenderGroup), true);
        MirrorObject = -1;
        Menu2DShown = false;
    }
    void TearDown() override {
        RenderTest::TearDown();
    }
    // A placed block whose type casts the given shadow kind.
    int32_t AddCaster(uint8_t castShadow, float x, float z, int32_t shadowPart = -1, bool forcible = false) {
        ObjectItemType t;
        t.Models = {BlockModel};
        t.LodDistances = {100};
        t.FrontModes = {0};
        t.ShadowPart = {shadowPart};
        t.CastShadow = castShadow;
        t.CastShadowForcible = forcible;
        GroundObjectList.push_back(t);
        const int32_t object = AddMapObject(int32_t(GroundObjectList.size()) - 1, x, z);
        // The test quad faces down as written: turned over, its face is lit from above and
        // its edges make a silhouette.
        MapObjectList[size_t(object)].Up = {0, -1, 0};
        RebuildObjectGrid();
        return object;
    }
    int32_t DrawsInto(TextureId target) const { return DrawsIntoTarget(*Device, target); }
    bool Bound(TextureId target) const {
        for (const DrawRecordType& r : Records(DrawRecordKind::RenderTarget))
            if (TextureId(r.value) == target) return true;
        return false;
    }
    bool StateSet(RenderStateId id, uint32_t value) const {
        for (const DrawRecordType& r : Records(DrawRecordKind::RenderState))
            if (r.state == int32_t(id) && r.value == value) return true;
        return false;
    }
    int32_t BlockModel = -1;
};

TEST_F(ShadowTest, GatesOfTheMapAndTheShadeLayer) {
    const struct {
        const char* Name;
        void (*Change)();
        bool Map, Shade;
    } cases[] = {
        {"all on", [] {}, true, true},
        {"SHADOWON off", [] { SystemSettings.SHADOWON = false; }, false, true},
        {"no ground", [] { GroundEnabled = false; }, false, false},
        {"no shadow group", [] { ShadowGroupAny = false; }, false, false},
        {"light at the ground", [] { LightCamera.Position.y = 0; }, false, false},
        {"a mirror in view", [] { MirrorObject = 0; }, false, true},
        {"2D menu", [] { Menu2DShown = true; }, false, false},
    };
    AddCaster(1, 6, -6);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SetUpGates();
        c.Change();
        Device->ClearRecordLog();
        DrawShadowMap();
        EXPECT_EQ(Bound(ShadowMapSurface), c.Map);
        EXPECT_EQ(ShadowMapDrawn, c.Map);
        // Drawn or not, the step leaves the frame's states and target.
        EXPECT_EQ(Device->GetRenderState(RenderStateId::BlendOp), BlendOperation::Add);
        EXPECT_EQ(Device->GetRenderState(RenderStateId::ColorWriteEnable), ColorWrite::All);
        EXPECT_EQ(Device->GetRenderState(RenderStateId::FogEnable), 1u);
        EXPECT_EQ(Device->GetRenderTarget(), BackBufferSurface);
        EXPECT_EQ(ViewDistance, SystemSettings.VIEWDISTMAX);
        Device->ClearRecordLog();
        DrawShadeLayer();
        EXPECT_EQ(StateSet(RenderStateId::SrcBlend, BlendFactor::DestColor), c.Shade);
    }
}

TEST_F(ShadowTest, CastersOfTheFirstMapAndShadowPartsOfTheSecond) {
    const struct {
        const char* Name;
        uint8_t Cast;
        int32_t ShadowPart;
        int32_t First, Second;  // part draws into each map
    } cases[] = {
        {"casts into the map", 1, -1, 2, 0},
        {"casts no shadow", 0, -1, 0, 0},
        {"casts a stencil volume", 2, -1, 0, 0},
        {"shadow part 0", 1, 0, 2, 2},  // part 0 is the root: whole in both maps
        {"shadow part 2", 1, 2, 0, 1},  // only near the eye, without its shadow part
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ResetWorld();
        SetUpGates();
        AddCaster(c.Cast, 6, -6, c.ShadowPart);
        ShadowGroup[1] = ShadowGroup[0] = false;  // no characters
        Device->ClearRecordLog();
        DrawShadowMap();
        EXPECT_EQ(DrawsInto(ShadowMapSurface), c.First);
        // The second map starts as a copy of the first (one quad), unless the first is clear.
        EXPECT_EQ(DrawsInto(ShadowMap2Surface), (c.First > 0 ? 1 : 0) + c.Second);
    }
}

// The kinds the object pass never draws cast into neither map; the fogged kind only while
// the fog is off.
TEST_F(ShadowTest, CastersLeaveOutTheKindsTheObjectPassLeavesOut) {
    const struct {
        uint8_t Kind;
        bool Fog, Casts;
    } cases[] = {{ObjectKindPlain, false, true},       {ObjectKindFogged, false, true},
                 {ObjectKindFogged, true, false},      {ObjectKindWaterGlint, false, false},
                 {ObjectKindDoubleSided, false, false}, {ObjectKindAlwaysVisible, false, false},
                 {ObjectKindFadeIn, true, true},       {ObjectKindGlow, false, true}};
    for (const auto& c : cases) {
        for (const int32_t shadowPart : {-1, 2}) {  // the first map; the second, near the eye
            SCOPED_TRACE(testing::Message() << "kind " << int(c.Kind) << " fog " << c.Fog << " shadow part "
                                            << shadowPart);
            ResetWorld();
            SetUpGates();
            ShadowGroup[1] = ShadowGroup[0] = false;  // no characters
            FogEnabled = c.Fog;
            AddCaster(1, 6, -6, shadowPart);
            GroundObjectList.back().Kind = c.Kind;
            RebuildObjectGrid();
            Device->ClearRecordLog();
            DrawShadowMap();
            const int32_t parts = c.Casts ? (shadowPart < 0 ? 2 : 1) : 0;
            EXPECT_EQ(DrawsInto(shadowPart < 0 ? ShadowMapSurface : ShadowMap2Surface), parts);
        }
    }
}

// A caster's level of detail is the object pass's: its distances scaled by the view
// distance ratio. The caster stands 2.83 from the eye; level 0 has two parts, level 1 three.
TEST_F(ShadowTest, CastersTakeTheirLevelByTheViewDistanceRatio) {
    WriteModel("Fence", {TestPartType("A", 1), TestPartType("B", 1), TestPartType("C", 1)});
    const int32_t fence = Mesh.LoadMeshFile(MeshFolder + "Fence.fmx", TextFileSeed, /*loadAnew=*/false);
    const struct {
        std::vector<float> Lods;
        float Ratio;
        int32_t Parts;  // drawn into the first map: 2 level 0, 3 level 1, 0 none
    } cases[] = {{{2, 100}, 1, 3}, {{2, 100}, 2, 2}, {{4, 100}, 0.5f, 3}, {{1, 1.5f}, 1, 0}, {{1, 1.5f}, 2, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "ratio " << c.Ratio << " first level " << c.Lods[0]);
        ResetWorld();
        SetUpGates();
        ShadowGroup[1] = ShadowGroup[0] = false;
        ViewDistanceRatio = c.Ratio;
        AddCaster(1, 6, -6);
        ObjectItemType& t = GroundObjectList.back();
        t.Models = {BlockModel, fence};
        t.LodDistances = c.Lods;
        t.FrontModes = {0, 0};
        t.ShadowPart = {-1, -1};
        Device->ClearRecordLog();
        DrawShadowMap();
        EXPECT_EQ(DrawsInto(ShadowMapSurface), c.Parts);
    }
}

// The silhouettes are drawn with the light on, as the step set it, and a type whose lighting
// switch is off shows its textures' Off images.
TEST_F(ShadowTest, CastersPassTheirLightingSwitchOn) {
    for (const bool lit : {true, false}) {
        SCOPED_TRACE(lit);
        ResetWorld();
        SetUpGates();
        ShadowGroup[1] = ShadowGroup[0] = false;
        AddCaster(1, 6, -6);
        GroundObjectList.back().LightingOn = lit;
        MeshCallRecorder r;
        DrawShadowMap();
        const std::vector<RecordedMeshCall> calls = r.Of(BlockModel);
        ASSERT_EQ(calls.size(), 2u);
        for (const RecordedMeshCall& call : calls) {
            EXPECT_EQ(call.SwitchedOn, lit);
            EXPECT_EQ(call.LightMode, 2);
        }
    }
}

TEST_F(ShadowTest, ShadowForceSetsTheAlphaOperation) {
    const struct {
        int32_t Force;
        uint32_t Op;
    } cases[] = {{0, TextureOp::Modulate},
                 {1, TextureOp::Modulate2x},
                 {2, TextureOp::Modulate4x},
                 {3, TextureOp::Modulate}};
    for (const auto& c : cases) {
        SystemSettings.SHADOWFORCE = c.Force;
        DrawShadowMap();
        EXPECT_EQ(Device->GetTextureStageState(0, TextureStageStateId::AlphaOp), c.Op) << c.Force;
        EXPECT_EQ(Device->GetTextureStageState(1, TextureStageStateId::TexCoordIndex), 1u);
    }
}

TEST_F(ShadowTest, ProjectedGroundShadowLeavesStageZeroPlain) {
    DrawShadowMap();
    EXPECT_EQ(Device->GetTextureStageState(0, TextureStageStateId::TexCoordIndex), 0u);
    EXPECT_EQ(Device->GetTextureStageState(0, TextureStageStateId::TextureTransformFlags), 0u);
    EXPECT_EQ(Device->GetSamplerState(0, SamplerStateId::AddressU), TextureAddress::Wrap);
    EXPECT_EQ(Device->GetRenderState(RenderStateId::ZWriteEnable), 1u);
    EXPECT_EQ(Device->GetRenderState(RenderStateId::AlphaBlendEnable), 0u);
    // The projection was set up for the ground pass.
    EXPECT_TRUE(StateSet(RenderStateId::SrcBlend, BlendFactor::SrcAlpha));
}

TEST_F(ShadowTest, LightComesFromAboveWhateverTheSunAndMoonDo) {
    for (float hour = 0; hour < 24; hour += 0.5f) {
        SetTimeOfDay(/*force=*/true, hour);
        const Vector3Type L = ShadowLightDirection();
        ASSERT_NEAR(VectorLength(L), 1.0f, 1e-4f) << hour;
        ASSERT_LE(L.y, -0.24f) << hour;
        Vector3Type sun, moon;
        GetSunPosition(sun);
        GetMoonPosition(moon);
        if (sun.y < 0 && moon.y < 0) {
            // Both down: the moon's direction raised to the lowest slope.
            ASSERT_NEAR(L.y, -0.25f / std::sqrt(0.0625f + 1) * 1.0f, 0.2f) << hour;
        }
    }
}

TEST_F(ShadowTest, CastShadowFourWithForcibleBuildsTwoVolumesTheFrameDrawsOne) {
    const int32_t object = AddCaster(4, 6, -6, -1, /*forcible=*/true);
    const int32_t plain = AddCaster(2, -6, 6);
    UpdateObjectShadow(object);
    UpdateObjectShadow(plain);
    const MapObjectItemType& o = MapObjectList[size_t(object)];
    // The last volume built goes up when it is first drawn (a world's far casters never are);
    // the first of two goes up at once, before the second overwrites the object's data.
    ASSERT_EQ(o.ShadowVolumeBuffers.size(), 2u);
    EXPECT_NE(o.ShadowVolumeBuffers[0], 0);
    EXPECT_EQ(o.ShadowVolumeBuffers[1], 0);
    EXPECT_EQ(MapObjectList[size_t(plain)].ShadowVolumeBuffers[0], 0);
    EXPECT_EQ(MapObjectList[size_t(plain)].ShadowVolumeBuffers[1], 0);
    EXPECT_EQ(ShadowVolumeList, (std::vector<int32_t>{object, plain}));
    // A second call keeps the volume and queues it again.
    const int32_t before = o.ShadowVolumeBuffers[0];
    UpdateObjectShadow(object);
    EXPECT_EQ(o.ShadowVolumeBuffers[0], before);

    auto streamed = [&] {
        std::vector<int32_t> buffers;
        for (const DrawRecordType& r : Records(DrawRecordKind::StreamSource))
            buffers.push_back(int32_t(r.value));
        return buffers;
    };
    ShadowVolumeList = {object};
    for (bool second : {false, true}) {
        ShadowVolumeSecondBuffer = second;
        Device->ClearRecordLog();
        DrawShadowVolumes();
        const std::vector<int32_t> used = streamed();
        ASSERT_FALSE(used.empty());
        EXPECT_EQ(used.front(), o.ShadowVolumeBuffers[second ? 1 : 0]);
    }
    // Each buffer holds its own volume: the apex volume in the first, the plain one (the
    // object's data, built last) in the second.
    auto bytes = [this](int32_t buffer) {
        const VertexBufferId id = VertexBufferId(buffer);
        const int32_t size = Device->VertexBufferSize(id);
        const uint8_t* at = Device->LockVertexBuffer(id);
        std::vector<uint8_t> copy(at, at + (at ? size : 0));
        Device->UnlockVertexBuffer(id);
        return copy;
    };
    const std::vector<uint8_t> apex = bytes(o.ShadowVolumeBuffers[0]), plainVolume = bytes(o.ShadowVolumeBuffers[1]);
    EXPECT_NE(apex, plainVolume);
    EXPECT_EQ(plainVolume, o.ShadowVolumeData);
}

TEST_F(ShadowTest, VolumeStepSwitchesAndTheReleaseOfObjectsThatLeft) {
    const int32_t a = AddCaster(2, 6, -6), b = AddCaster(2, -6, 6);
    UpdateObjectShadow(a);
    UpdateObjectShadow(b);
    const struct {
        const char* Name;
        bool On;
        uint32_t Colour;
        bool Draws;
    } cases[] = {{"on", true, 0x40000000u, true},
                 {"volumes off", false, 0x40000000u, false},
                 {"transparent shadow colour", true, 0x00000000u, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ShadowVolumesOn = c.On;
        ShadowColor = c.Colour;
        Device->ClearRecordLog();
        DrawShadowVolumes();
        EXPECT_EQ(!Draws().empty(), c.Draws);
    }
    ShadowVolumesOn = true;
    ShadowColor = 0x40000000u;
    // b left the list: with the release switch its buffers go, a keeps its own.
    PreviousShadowVolumeList = {a, b};
    ShadowVolumeList = {a};
    ShadowVolumeRelease = false;
    DrawShadowVolumes();
    EXPECT_NE(MapObjectList[size_t(b)].ShadowVolumeBuffers[0], 0);
    ShadowVolumeRelease = true;
    DrawShadowVolumes();
    EXPECT_EQ(MapObjectList[size_t(b)].ShadowVolumeBuffers[0], 0);
    EXPECT_NE(MapObjectList[size_t(a)].ShadowVolumeBuffers[0], 0);
    ShadowVolumeRelease = false;
}

// An object's volume buffers go with the object: a removed row, and every row before a new
// world comes in, leave no buffer on the device that nothing names.
TEST_F(ShadowTest, VolumeBuffersGoWithTheirRows) {
    const int32_t start = Device->VertexBufferCount();
    const int32_t a = AddCaster(4, 6, -6, -1, /*forcible=*/true), b = AddCaster(2, -6, 6);
    UpdateObjectShadow(a);
    UpdateObjectShadow(b);
    // The buffers that wait for a volume's first draw are made by drawing both volumes.
    const bool second = ShadowVolumeSecondBuffer;
    ShadowVolumeSecondBuffer = true;
    DrawShadowVolumes();
    ShadowVolumeSecondBuffer = second;
    const auto held = [](int32_t row) {
        int32_t n = 0;
        for (int32_t buffer : MapObjectList[size_t(row)].ShadowVolumeBuffers) n += buffer != 0;
        return n;
    };
    const int32_t heldByA = held(a), heldByB = held(b);
    ASSERT_EQ(heldByA, 2);
    ASSERT_EQ(heldByB, 1);
    EXPECT_EQ(Device->VertexBufferCount(), start + 3);
    RemoveMapObjectRow(b);
    EXPECT_EQ(Device->VertexBufferCount(), start + heldByA);
    ReleaseAllObjectVolumes();
    EXPECT_EQ(Device->VertexBufferCount(), start);
    EXPECT_EQ(held(a), 0);
}

}  // namespace
