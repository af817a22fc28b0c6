// Items on the map: drawn from the three cells around the eye's cell only (by the cell
// they are filed in, not by their distance), at their own level, unlit, red when marked;
// the pass leaves the fog as the frame wants it.
#include <gtest/gtest.h>

#include "render/UnitItemDraw.h"
#include "render/UnitRenderTargets.h"
#include "render/UnitShadowMap.h"
#include "tests/support/SceneDrawTestSupport.h"
#include "world/UnitDayTime.h"

namespace {

constexpr uint32_t White = 0xFFFFFFFFu, Red = 0xFFFF0000u;
constexpr int32_t EyeCell = 16;

class MapItemsTest : public SceneDrawTest {
  protected:
    int32_t NearModel = -1, FarModel = -1, Type = -1;
    void SetUp() override {
        SceneDrawTest::SetUp();
        NearModel = ObjectModel(1);
        FarModel = ObjectModel(1);
        ItemItemType t;
        t.ItemShown = true;
        t.ItemModels = {NearModel, FarModel};
        t.ItemLodDistances = {10, 20};
        t.ItemFrontModes = {0, 0};
        GroundItemList.push_back(t);
        Type = 0;
        Eye(CellCentreX(EyeCell), 1, CellCentreZ(EyeCell));
    }
    // An item at a distance ahead of the eye, filed in the list of a cell.
    int32_t Item(float ahead, int32_t column, int32_t row) {
        MapItemItemType i;
        i.Item = Type;
        i.Position = Vector3(CellCentreX(EyeCell), 0, CellCentreZ(EyeCell) + ahead);
        i.Direction = Vector3(0, 0, 1);
        i.Up = Vector3(0, 1, 0);
        MapItemList.push_back(i);
        const int32_t index = int32_t(MapItemList.size()) - 1;
        MapItemCells[CellIndex(column, row)].Add(index);
        return index;
    }
};

TEST_F(MapItemsTest, OnlyTheCellsAroundTheEyesCellAreWalked) {
    const struct {
        int32_t Column, Row, SeeDist;
        bool Drawn;
    } cases[] = {
        {EyeCell + 3, EyeCell + 3, 6, true},  // three cells away diagonally
        {EyeCell - 3, EyeCell + 3, 6, true},
        {EyeCell + 4, EyeCell, 6, false},  // four cells away, however near the item lies
        {EyeCell, EyeCell - 4, 6, false},
        {EyeCell + 3, EyeCell, 2, false},  // the window of MAPSEEDIST 2
        {EyeCell + 2, EyeCell - 2, 2, true},
    };
    for (const auto& c : cases) {
        MapItemList.clear();
        for (int32_t i = 0; i < CellGridSize && i < MapCells * MapCells; ++i) MapItemCells[i].Clear();
        SystemSettings.MAPSEEDIST = c.SeeDist;
        Item(/*ahead=*/2, c.Column, c.Row);
        MeshCallRecorder r;
        DrawNearItems();
        EXPECT_EQ(r.Of(NearModel).size(), c.Drawn ? 1u : 0u)
            << c.Column << "," << c.Row << " see " << c.SeeDist;
    }
}

TEST_F(MapItemsTest, LevelByGroundDistanceWithoutTheRatio) {
    ViewDistanceRatio = 2;  // items take their distances as they stand
    const struct {
        float Ahead;
        int32_t Model;  // -1: not drawn
    } cases[] = {{10, 0}, {10.01f, 1}, {20, 1}, {20.01f, -1}};
    for (const auto& c : cases) {
        MapItemList.clear();
        MapItemCells[CellIndex(EyeCell, EyeCell)].Clear();
        Item(c.Ahead, EyeCell, EyeCell);
        MeshCallRecorder r;
        DrawNearItems();
        const int32_t model = c.Model == 0 ? NearModel : FarModel;
        EXPECT_EQ(r.Calls().size(), c.Model < 0 ? 0u : 1u) << c.Ahead;
        if (c.Model >= 0) {
            EXPECT_EQ(r.Of(model).size(), 1u) << c.Ahead;
        }
    }
}

TEST_F(MapItemsTest, ItemsAreUnlitAndMarkedOnesRed) {
    const int32_t plain = Item(2, EyeCell, EyeCell);
    const int32_t marked = Item(3, EyeCell, EyeCell);
    MapItemList[size_t(marked)].Marked = true;
    (void)plain;
    MeshCallRecorder r;
    DrawNearItems();
    ASSERT_EQ(r.Calls().size(), 2u);
    for (const RecordedMeshCall& c : r.Calls()) {
        EXPECT_EQ(c.Part, -1);
        EXPECT_EQ(c.LightMode, 0);
    }
    EXPECT_EQ(r.Calls()[0].LightColor, White);
    EXPECT_FALSE(r.Calls()[0].Recolour);
    EXPECT_EQ(r.Calls()[1].LightColor, Red);
    EXPECT_TRUE(r.Calls()[1].Recolour);
}

TEST_F(MapItemsTest, HiddenTypesAndTypesWithoutLevelsDrawNothing) {
    Item(2, EyeCell, EyeCell);
    GroundItemList[0].ItemShown = false;
    MeshCallRecorder r;
    DrawNearItems();
    GroundItemList[0].ItemShown = true;
    GroundItemList[0].ItemModels.clear();
    GroundItemList[0].ItemLodDistances.clear();
    DrawNearItems();
    EXPECT_TRUE(r.Calls().empty());
}

TEST_F(MapItemsTest, ClosingStatesSwitchTheFogAsTheFrameWantsIt) {
    const struct {
        bool Fog;
        float EyeHeight;
        uint32_t FogAfter;
    } cases[] = {{false, 1, 0}, {true, 1, 1}, {false, WaterLevel - 0.5f, 1}, {false, WaterLevel, 0}};
    for (const auto& c : cases) {
        FogEnabled = c.Fog;
        Eye(CellCentreX(EyeCell), c.EyeHeight, CellCentreZ(EyeCell));
        DrawNearItems();
        EXPECT_EQ(D3DDevice->GetRenderState(RenderStateId::FogEnable), c.FogAfter)
            << c.Fog << " " << c.EyeHeight;
        EXPECT_EQ(D3DDevice->GetRenderState(RenderStateId::ZWriteEnable), 0u);
        EXPECT_EQ(D3DDevice->GetRenderState(RenderStateId::AlphaBlendEnable), 1u);
        EXPECT_EQ(D3DDevice->GetRenderState(RenderStateId::ZFunc), CompareFunc::LessEqual);
    }
}

// The shadow map takes the items near the eye as the item step finds and places them (the
// light camera must see them), and draws them as that step does: the whole model unlit in its
// own textures, red when marked.
TEST_F(MapItemsTest, NearItemsCastIntoTheShadowMapAsTheItemStepDrawsThem) {
    BlackTexture = AddTexture("Black", /*translucent=*/false, /*dds=*/false);
    const int32_t leaf = AddTexture("Leaf", /*translucent=*/true, /*dds=*/true);
    const int32_t model = AddModel({PlainPart(Texture), PlainPart(leaf)});
    GroundItemList[0].ItemModels = {model};
    GroundItemList[0].ItemLodDistances = {20};
    GroundItemList[0].ItemFrontModes = {0};
    CreateRenderTargets();
    const struct {
        const char* Name;
        void (*Change)();
        int32_t Column;  // the cell the item is filed in
        bool Marked, Cast;
    } cases[] = {
        {"an item near the eye", [] {}, EyeCell, false, true},
        {"a marked item", [] {}, EyeCell, true, true},
        {"items cast no shadows", [] { ShadowGroup[4] = false; }, EyeCell, false, false},
        {"a hidden type", [] { GroundItemList[0].ItemShown = false; }, EyeCell, false, false},
        {"four cells from the eye", [] {}, EyeCell + 4, false, false},
        {"beyond the last level", [] { GroundItemList[0].ItemLodDistances = {1}; }, EyeCell, false, false},
        {"the light looks away", [] { LightCamera.Direction = VectorNormalize(Vector3(1, -0.2f, 0)); },
         EyeCell, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        MapItemList.clear();
        for (int32_t column : {EyeCell, EyeCell + 4}) MapItemCells[CellIndex(column, EyeCell)].Clear();
        GroundItemList[0].ItemShown = true;
        GroundItemList[0].ItemLodDistances = {20};
        SystemSettings.SHADOWON = GroundEnabled = ShadowGroupAny = true;
        std::fill(std::begin(ShadowGroup), std::end(ShadowGroup), false);
        ShadowGroup[4] = true;
        LightCamera.Position = Vector3(CellCentreX(EyeCell), 40, CellCentreZ(EyeCell) + 2);
        LightCamera.Direction = Vector3(0, -1, 0);
        LightCamera.Up = Vector3(0, 0, 1);
        c.Change();
        MapItemList[size_t(Item(/*ahead=*/2, c.Column, EyeCell))].Marked = c.Marked;
        MeshCallRecorder r;
        DrawShadowMap();
        const std::vector<RecordedMeshCall> calls = r.Of(model);
        ASSERT_EQ(calls.size(), c.Cast ? 1u : 0u);
        if (!c.Cast) continue;
        EXPECT_EQ(calls[0].Part, -1);
        EXPECT_EQ(calls[0].TextureRow, -1) << "each part keeps its own texture";
        EXPECT_EQ(calls[0].LightMode, 0);
        EXPECT_EQ(calls[0].LightColor, c.Marked ? Red : White);
        EXPECT_EQ(calls[0].Recolour, c.Marked);
    }
}

}  // namespace
