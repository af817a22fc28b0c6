// The region cache through the frame's region loop: use counting, eviction, ageing and
// reset; the region test; the ground and caustic passes' states and draws.
#include <gtest/gtest.h>

#include <cmath>

#include "render/UnitRenderTargets.h"
#include "render/UnitWater.h"
#include "tests/support/TerrainTestSupport.h"
#include "world/UnitWorldClocks.h"

namespace {

// Centre of region (column, row) in world units.
Vector3Type RegionCentre(int32_t column, int32_t row) {
    return Vector3(float(-4096 + 64 * column + 32), 0, float(4096 - 64 * row - 32));
}

class RegionLoopTest : public TerrainTest {
  protected:
    void SetUp() override {
        TerrainTest::SetUp();
        ScreenWidth = 800, ScreenHeight = 600;
        // The eye above the map's middle, looking north (+z): the regions of row 63 are ahead.
        Look(Vector3(0, 10, 0), Vector3(0, 0, 1));
    }
    void Look(const Vector3Type& eye, const Vector3Type& direction) {
        LookFrom(eye, direction);
        SetupFrameEye();
        SetupFrameTarget();
    }
    // One frame of the loop: test, build and count, draw, age.
    static void Frame() {
        UpdateRegionsInView();
        DrawGroundPasses();
        AgeRegionCache();
    }
};

TEST_F(RegionLoopTest, RegionTestEdges) {
    const Vector3Type eye = RegionCentre(64, 64);
    LookFrom(Vector3(eye.x, 5, eye.z), Vector3(0, 0, 1));
    const struct {
        const char* what;
        float dx, dz;
        bool far, visible;
    } cases[] = {
        {"128 behind: near, whatever the direction", 0, -128, false, true},
        {"129 behind", 0, -129, false, false},
        {"120 ahead under water", 0, 120, true, true},
        {"130 ahead under water: 4 x 130 > 448", 0, 130, true, false},
        {"130 ahead above water", 0, 130, false, true},
        {"448 ahead", 0, 448, false, true},
        {"60 degrees off the view", 300 * std::sin(1.0471976f) - 1, 300 * std::cos(1.0471976f) + 1, false,
         true},
        {"beyond 60 degrees", 300, 100, false, false},
    };
    for (const auto& k : cases) {
        // A camera placed so that the region's centre lies at the offset.
        LookFrom(Vector3(eye.x - k.dx, 5, eye.z - k.dz), Vector3(0, -0.3f, 1));
        EXPECT_EQ(IsRegionVisible(64, 64, k.far), k.visible) << k.what;
    }
    EXPECT_FALSE(IsRegionVisible(-1, 64, false));
    EXPECT_FALSE(IsRegionVisible(64, RegionCountY, false));
}

TEST_F(RegionLoopTest, UseCountsSettleAt399AndFall) {
    for (int32_t i = 0; i < 5; ++i) Frame();
    const MapRegionItemType& ahead = Region(63, 63);  // under the eye, with ground
    EXPECT_TRUE(ahead.InView && ahead.Built);
    EXPECT_FALSE(ahead.Entries.empty());
    EXPECT_EQ(ahead.UseCount, 399);
    // A region in view without ground gets no entries and stays unbuilt (so it is built again
    // each frame it is in view), and counts from 1.
    const MapRegionItemType& empty = Region(63, 60);
    EXPECT_TRUE(empty.InView && !empty.Built && empty.Entries.empty());
    EXPECT_EQ(empty.UseCount, 2);  // 1 after the loop, 2 for its (empty) opaque pass, ageing takes one

    // Behind the eye, inside the walk rectangle: 2 a frame; outside it: 1 a frame.
    const MapRegionItemType& behind = Region(63, 69);
    const MapRegionItemType& beyond = Region(63, 75);
    EXPECT_FALSE(behind.InView);
    EXPECT_EQ(behind.UseCount, -400);
    MapRegionCache[RegionRecord(63, 69)].UseCount = 100;
    MapRegionCache[RegionRecord(63, 75)].UseCount = 100;
    for (int32_t i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(behind.UseCount, 80);
    EXPECT_EQ(beyond.UseCount, 90);

    // With the ground switched off, regions out of view only age.
    GroundEnabled = false;
    Frame();
    EXPECT_EQ(behind.UseCount, 79);
    EXPECT_EQ(ahead.UseCount, 397);  // in view but not drawn
}

TEST_F(RegionLoopTest, AgeingStopsAtTheFloor) {
    MapRegionCache[0].UseCount = 400;
    MapRegionCache[RegionCacheSize - 1].UseCount = -399;
    for (int32_t i = 0; i < 1000; ++i) AgeRegionCache();
    EXPECT_EQ(MapRegionCache[0].UseCount, -400);
    EXPECT_EQ(MapRegionCache[RegionCacheSize - 1].UseCount, -400);
}

// Every free slot taken by a region far away with the given use count.
void FillPoolWithRegions(int32_t firstUseCount) {
    int32_t record = 0, use = firstUseCount;
    for (int32_t slot = 0; slot < BatchCount; ++slot) {
        if (MeshSlotTable[slot]) continue;
        MeshSlotTable[slot] = true;
        MapRegionItemType& r = MapRegionCache[record];
        r.Built = true;
        r.UseCount = use++;
        r.Entries.push_back(RegionBatchEntry{0, 0, slot});
        ++record;
    }
}

TEST_F(RegionLoopTest, EvictionChoosesTheLeastUsedRegionOutOfView) {
    FillPoolWithRegions(/*firstUseCount=*/10);
    MapRegionCache[5].UseCount = -50;  // the least used
    MapRegionCache[9].UseCount = -50;  // tie: the lower record wins
    MapRegionCache[3].UseCount = -90;
    MapRegionCache[3].InView = true;                      // in view: spared while others are out of view
    MapRegionCache[RegionCacheSize - 1].UseCount = -400;  // the spare, without entries: never chosen
    EXPECT_TRUE(EvictRegionCache());
    EXPECT_TRUE(MapRegionCache[5].Entries.empty());
    EXPECT_FALSE(MapRegionCache[5].Built);
    EXPECT_EQ(AllocMeshSlot(), 5);
    MeshSlotTable[5] = true;
    EXPECT_EQ(AllocMeshSlot(), 9);  // evicts record 9 to give its slot
    EXPECT_TRUE(MapRegionCache[9].Entries.empty());
    EXPECT_EQ(MapRegionCache[9].UseCount, -50);  // counters stay as they were

    // All regions with batches in view: the least used of them goes.
    for (MapRegionItemType& r : MapRegionCache) r.InView = true;
    MeshSlotTable[9] = true;
    EXPECT_TRUE(EvictRegionCache());
    EXPECT_TRUE(MapRegionCache[3].Entries.empty());
}

TEST_F(RegionLoopTest, ANewRegionInViewTakesTheSlotsOfTheLeastUsed) {
    FillPoolWithRegions(/*firstUseCount=*/-300);
    Frame();
    // The four regions of the map are in view; each took two slots (texture 0 and the
    // surface layer) from the regions with the smallest counters, in their order.
    int32_t taken = 0;
    for (int32_t c : {63, 64})
        for (int32_t r : {63, 64}) {
            EXPECT_EQ(Region(c, r).Entries.size(), 2u);
            taken += int32_t(Region(c, r).Entries.size());
        }
    for (int32_t record = 0; record < taken; ++record)
        EXPECT_TRUE(MapRegionCache[record].Entries.empty() && !MapRegionCache[record].Built) << record;
    EXPECT_FALSE(MapRegionCache[taken].Entries.empty());
    EXPECT_EQ(Region(63, 63).Entries[0].Slot, 0);

    // Nothing left to evict: the layers are left out, nothing breaks, and the region stays
    // unbuilt, to be tried again in the next frame it is in view.
    ClearRegionCacheAndSlots();
    std::fill(std::begin(MeshSlotTable), std::end(MeshSlotTable), true);
    Frame();
    EXPECT_FALSE(Region(63, 63).Built);
    EXPECT_TRUE(Region(63, 63).Entries.empty());
}

TEST_F(RegionLoopTest, ResetDropsEveryRegionAndTheLoopRebuildsThem) {
    Frame();
    const int32_t slots = int32_t(std::count(std::begin(MeshSlotTable), std::end(MeshSlotTable), true));
    ASSERT_GT(slots, 0);
    ResetRegionCache();
    EXPECT_EQ(std::count(std::begin(MeshSlotTable), std::end(MeshSlotTable), true), 0);
    for (const MapRegionItemType& r : MapRegionCache) ASSERT_TRUE(!r.Built && r.Entries.empty());
    Frame();
    EXPECT_EQ(std::count(std::begin(MeshSlotTable), std::end(MeshSlotTable), true), slots);
    EXPECT_TRUE(Region(63, 63).Built);
}

TEST_F(RegionLoopTest, WaterInViewNeedsWaterQuality) {
    SetCorner(4, 4, -3);
    Frame();
    EXPECT_TRUE(WaterInView);
    WaterQuality = 0;
    Frame();
    EXPECT_FALSE(WaterInView);
    WaterQuality = 4;
    Look(Vector3(0, 10, -200), Vector3(0, 0, -1));  // the water region is neither near nor ahead
    Frame();
    EXPECT_FALSE(WaterInView);
}

TEST_F(RegionLoopTest, GroundPassesDrawEachLayerOfTheRegionsInView) {
    Cell(1, 1).Layer2 = 1;
    SetWeights(1, 1, 100);
    UpdateRegionsInView();
    Device->ClearRecordLog();
    DrawGroundPasses();
    std::vector<int32_t> drawn;  // triangle counts of the draws, in order
    for (const DrawRecordType& r : Device->RecordLog())
        if (r.kind == DrawRecordKind::Draw) drawn.push_back(int32_t(r.value));
    // Regions (63, 63), (64, 63), (63, 64), (64, 64) hold ground; opaque draws first.
    ASSERT_EQ(drawn.size(), 5u);
    EXPECT_EQ(drawn[0], 128);  // (63, 63) opaque: 64 cells of texture 0
    EXPECT_EQ(drawn[4], 2);    // (63, 63) blended
    EXPECT_EQ(Device->GetRenderState(RenderStateId::ZFunc), CompareFunc::LessEqual);
    EXPECT_EQ(Device->GetRenderState(RenderStateId::AlphaBlendEnable), 1u);
    EXPECT_EQ(Device->GetRenderState(RenderStateId::SrcBlend), BlendFactor::SrcAlpha);
    EXPECT_EQ(Device->GetTextureStageState(0, TextureStageStateId::ColorOp), TextureOp::Modulate2x);
    EXPECT_EQ(Device->GetTextureStageState(1, TextureStageStateId::TexCoordIndex), 1u);
    EXPECT_EQ(Device->GetRenderState(RenderStateId::AlphaTestEnable), 0u);
    EXPECT_EQ(Device->GetRenderState(RenderStateId::Lighting), 0u);  // switched off afterwards

    // A 2D menu draws no ground.
    Menu2DShown = true;
    Device->ClearRecordLog();
    DrawGroundPasses();
    for (const DrawRecordType& r : Device->RecordLog()) EXPECT_NE(r.kind, DrawRecordKind::Draw);
}

TEST_F(RegionLoopTest, CausticPassLaysTheFrameOverTheNearSurface) {
    const TextureId caustic = Device->CreateTexture(4, 4, 1, FormatA8R8G8B8);
    CausticTextures[5] = caustic;
    WaterFrame = 5;
    UpdateRegionsInView();
    Device->ClearRecordLog();
    DrawCausticPass();
    int32_t draws = 0;
    std::vector<uint32_t> lightingBeforeFirstDraw;  // the pass switches lighting off first
    for (const DrawRecordType& r : Device->RecordLog()) {
        if (r.kind == DrawRecordKind::Draw) ++draws;
        if (r.kind == DrawRecordKind::RenderState && r.state == int32_t(RenderStateId::Lighting) && draws == 0)
            lightingBeforeFirstDraw.push_back(r.value);
        if (r.kind == DrawRecordKind::Texture && r.stage == 0) {
            EXPECT_EQ(r.value, uint32_t(caustic));
        }
    }
    EXPECT_EQ(lightingBeforeFirstDraw, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(draws, 4);  // the surface layers of the four regions around the eye
    EXPECT_EQ(Device->GetRenderState(RenderStateId::ZWriteEnable), 0u);
    EXPECT_EQ(Device->GetRenderState(RenderStateId::AlphaBlendEnable), 1u);
    EXPECT_EQ(Device->GetTextureStageState(0, TextureStageStateId::ColorOp), TextureOp::Modulate);
    EXPECT_EQ(Device->GetRenderState(RenderStateId::Lighting), 1u);  // as every region draw sets it
    CausticTextures[5] = 0;
    WaterFrame = 0;
}

TEST_F(RegionLoopTest, ShadeLayerNeedsAShade) {
    GroundShadeItemType shade;
    shade.TextureRow = 3;
    GroundShadeList.push_back(shade);
    UpdateRegionsInView();
    MapRegionCache[RegionRecord(63, 63)].Shade = 0;
    MapRegionCache[RegionRecord(64, 63)].Shade = 1;  // past the list
    Device->ClearRecordLog();
    for (int32_t c : {63, 64}) DrawRegionShade(c, 63);
    int32_t draws = 0;
    for (const DrawRecordType& r : Device->RecordLog()) {
        if (r.kind == DrawRecordKind::Draw) ++draws;
        if (r.kind == DrawRecordKind::Transform && r.stage == int32_t(TransformId::World)) {
            EXPECT_FLOAT_EQ(r.matrix.m[3][1], 0.08f);
        }
    }
    EXPECT_EQ(draws, 1);
}

}  // namespace
