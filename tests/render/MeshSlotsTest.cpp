// The region cache's start-up state, the batch-slot pools and the render targets.
#include "../support/StartupTestSupport.h"

#include "render/UnitRegionCache.h"

#include <cstring>

namespace {

// Checks that start-up leaves the region cache and both batch-slot pools empty, that full pools
// answer in their own ways, and that the render targets and the wobble quad have fixed sizes and
// contents. The cache and the slot tables are globals shared by the tests, so the first two tests
// clear them on entry and again at the end. An allocation only finds a free slot; the caller marks
// it as taken.
TEST(MeshSlots, StartUpStateAndTheFixedHolders) {
    MapRegionCache[7].Built = true;
    MapRegionCache[7].Shade = 3;
    MapRegionCache[7].Entries.push_back(RegionBatchEntry{0, 1, 2});
    MapRegionCache[RegionCacheSize - 1].UseCount = 50;
    // Had the clear missed the mesh table, the first AllocMeshSlot below would give 1 instead of
    // 0.
    MeshSlotTable[0] = MultiMeshSlotTable[0] = true;
    ClearRegionCacheAndSlots();
    for (const MapRegionItemType& r : MapRegionCache) {
        ASSERT_FALSE(r.InView || r.Built || r.HasWater);
        ASSERT_EQ(r.Shade, -1);
        ASSERT_TRUE(r.Entries.empty());
        ASSERT_EQ(r.UseCount, -400);
    }
    EXPECT_EQ(AllocMeshSlot(), 0);
    TakeFixedBatchSlots();
    EXPECT_EQ(WaterBatchSlot, 0);
    EXPECT_EQ(Text3DBatchSlot, 1);
    EXPECT_EQ(WaterMultiBatchSlot, 0);
    EXPECT_TRUE(MeshSlotTable[0] && MeshSlotTable[1] && MultiMeshSlotTable[0]);
    EXPECT_EQ(AllocMeshSlot(), 2);  // allocation does not mark
    EXPECT_EQ(AllocMeshSlot(), 2);
    ClearRegionCacheAndSlots();
}

TEST(MeshSlots, FullPools) {
    ClearRegionCacheAndSlots();
    std::fill(std::begin(MeshSlotTable), std::end(MeshSlotTable), true);
    std::fill(std::begin(MultiMeshSlotTable), std::end(MultiMeshSlotTable), true);
    EXPECT_EQ(BatchCount, 1024);
    // The clear left no region with entries, so there is no slot to win back and the full pool
    // gives -1.
    EXPECT_EQ(AllocMeshSlot(), -1);  // no eviction yet
    // A full multi-mesh pool answers 0, the same value as when slot 0 is free, so the result alone
    // does not tell the two apart.
    EXPECT_EQ(AllocMultiMeshSlot(), 0);
    MeshSlotTable[1023] = false;
    MultiMeshSlotTable[511] = false;
    EXPECT_EQ(AllocMeshSlot(), 1023);
    EXPECT_EQ(AllocMultiMeshSlot(), 511);
    ClearRegionCacheAndSlots();
}

TEST_F(StartupTest, RenderTargetsAndTheWobbleQuad) {
    // A stale index, so that the reset to -1 by CreateRenderTargets shows.
    LightSourceObject = 4;
    CreateRenderTargets();
    EXPECT_EQ(LightSourceObject, -1);
    const struct {
        TextureId Texture, Surface;
        int32_t Width, Height;
    } targets[] = {{ShadowMapTexture, ShadowMapSurface, 1024, 512},
                   {ReflectionTexture, ReflectionSurface, 1024, 1024},
                   {ShadowMap2Texture, ShadowMap2Surface, 1024, 512},
                   {SceneTexture, SceneSurface, 1024, 1024}};
    for (const auto& t : targets) {
        TextureInfoType info;
        ASSERT_TRUE(Device->GetTextureInfo(t.Texture, info));
        EXPECT_EQ(info.width, t.Width);
        EXPECT_EQ(info.height, t.Height);
        EXPECT_EQ(info.levels, 1);
        EXPECT_TRUE(info.renderTarget);
        EXPECT_EQ(t.Surface, t.Texture);
    }
    EXPECT_NE(ShadowMapDepthSurface, 0);
    EXPECT_NE(ReflectionDepthSurface, 0);
    EXPECT_NE(SceneDepthSurface, 0);
    // Six vertices of 36 bytes make 216; the copy below reads sizeof vertices from this buffer, so
    // the size is asserted first.
    ASSERT_EQ(Device->VertexBufferSize(WobbleQuad), 216);
    const uint8_t* bytes = Device->LockVertexBuffer(WobbleQuad);
    ASSERT_NE(bytes, nullptr);
    MeshVertex vertices[6];
    std::memcpy(vertices, bytes, sizeof vertices);
    Device->UnlockVertexBuffer(WobbleQuad);
    // Two triangles share the diagonal from (-1, -1) to (1, 1). U is (X + 1) / 2 and V is (Y + 1)
    // / 2, so the corner (-1, 1) gets (0, 1).
    const float expected[6][4] = {{-1, -1, 0, 0}, {-1, 1, 0, 1}, {1, 1, 1, 1},
                                  {1, 1, 1, 1},   {1, -1, 1, 0}, {-1, -1, 0, 0}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(vertices[i].X, expected[i][0]);
        EXPECT_EQ(vertices[i].Y, expected[i][1]);
        EXPECT_EQ(vertices[i].Z, 0.0f);
        EXPECT_EQ(vertices[i].U, expected[i][2]);
        EXPECT_EQ(vertices[i].V, expected[i][3]);
        EXPECT_EQ(vertices[i].Diffuse, 0xFFFFFFFFu);
        EXPECT_EQ(vertices[i].NX, 0.0f);
    }
}

}  // namespace
