// The inventory and the exchange as the sample world draws them, at the screen sizes a player
// picks most: every pane's picture inside the screen and none over another, every text line
// inside the screen on one pane, and each grid (where the player controller takes clicks) on
// its own pane, clear of the others.
#include "tests/support/ScreenBoxesTestSupport.h"
#include "tests/support/StartupTestSupport.h"

#include "render/UnitPanelLayout.h"
#include "render/UnitScreens.h"

namespace {

class PanesLayoutTest : public StartupTest {
  protected:
    void SetUp() override {
        StartupTest::SetUp();
        UseSampleWorld();
        LoadGameData();
        ClearSampleOpening();
        ASSERT_TRUE(WorldLoaded);
        TalkState.Partner = -1;
    }
    void TearDown() override {
        PlayerPanels.InventoryShown = PlayerPanels.ExchangeShown = false;
        StartupTest::TearDown();
    }
};

std::string Named(const BoxType& b) {
    return "(" + std::to_string(b.Left) + ", " + std::to_string(b.Top) + ") to (" + std::to_string(b.Right) + ", " +
           std::to_string(b.Bottom) + ")";
}

// A grid of the panes (in pane pixels) as its box on the screen.
BoxType GridOnScreen(int32_t left, int32_t pitch) {
    const PanesPointType from = ScreenPointOfPanes(float(left), float(PanelGridTop));
    const PanesPointType to =
        ScreenPointOfPanes(float(left + PanelColumns * pitch), float(PanelGridTop + PanelRows * pitch));
    return {float(from.X), float(from.Y), float(to.X), float(to.Y)};
}

TEST_F(PanesLayoutTest, EveryPaneInsideTheScreenAndNoneOverAnother) {
    CharacterItemType& player = CharacterList[size_t(PlayerCharacter)];
    player.Inventory.clear();
    for (int32_t item = 0; item < int32_t(GroundItemList.size()); ++item)
        player.Inventory.push_back(InventoryItemType{item, item + 1, item == 0});
    player.ItemWeight = 12, player.ItemWeightMax = 40;
    PlayerPanels.TradePartner = -1;
    for (size_t i = 0; i < MapCharacterList.size(); ++i)
        if (CharacterList[size_t(MapCharacterList[i].Character)].Name == "Trader") PlayerPanels.TradePartner = int32_t(i);
    ASSERT_GE(PlayerPanels.TradePartner, 0);
    ASSERT_GE(TradePartnerRecord()->Inventory.size(), 2u);
    ASSERT_GE(player.Inventory.size(), 5u) << "the fourth item and the fifth stand under the partner's pane";
    const MenuTexturesType& m = MenuTextures;

    const struct {
        const char* What;
        bool Exchange;
        int32_t OwnSelected, PartnerSelected;
    } panels[] = {{"inventory", false, 3, -1}, {"exchange, his row", true, -1, 1}, {"exchange, my row", true, 3, -1}};
    for (const auto& [width, height] : {std::pair{800, 600}, std::pair{1024, 768}, std::pair{1280, 1024}})
        for (const auto& panel : panels) {
            SCOPED_TRACE(std::string(panel.What) + " at " + std::to_string(width) + " x " + std::to_string(height));
            ScreenWidth = width, ScreenHeight = height;
            PlayerPanels.InventoryShown = !panel.Exchange;
            PlayerPanels.ExchangeShown = panel.Exchange;
            PlayerPanels.InventorySelected = panel.OwnSelected;
            PlayerPanels.ExchangeSelected = panel.PartnerSelected;
            D3DDevice->ClearRecordLog();
            StartFrameText();
            DrawInventoryScreen();

            const BoxType screen{0, 0, float(width), float(height)};
            const std::vector<BoxType> panes = DrawnBoxes({m.InventoryUp, m.InventoryDown}, /*wholePictures=*/true);
            ASSERT_EQ(panes.size(), panel.Exchange ? 3u : 2u);
            // The bottom pane (drawn last) stands 257 rows above the screen's bottom with a
            // picture 256 high: its first row lies over the upper panes' last. That row aside,
            // no pane meets another.
            std::vector<BoxType> apart = panes;
            apart.back().Top += (apart.back().Bottom - apart.back().Top) / 256;
            for (size_t i = 0; i < panes.size(); ++i) {
                EXPECT_TRUE(panes[i].Within(screen)) << "pane " << Named(panes[i]);
                for (size_t k = i + 1; k < panes.size(); ++k)
                    EXPECT_FALSE(apart[i].Meets(apart[k])) << Named(panes[i]) << " and " << Named(panes[k]);
            }
            int32_t lines = 0;
            for (const TextLineBox& line : QueuedLines()) {
                ++lines;
                EXPECT_TRUE(std::any_of(panes.begin(), panes.end(), [&](const BoxType& p) { return line.Box.Within(p); }))
                    << "\"" << line.Text << "\" at " << Named(line.Box);
            }
            EXPECT_GE(lines, 5) << "counts, weight, money and the item's lines";

            // Each grid lies whole on one pane and meets no other.
            std::vector<BoxType> grids = {GridOnScreen(PanelGridLeft, OwnSlotPitch)};
            if (panel.Exchange) grids.push_back(GridOnScreen(PartnerGridLeft(), PartnerSlotPitch));
            for (const BoxType& grid : grids) {
                int32_t holding = 0, meeting = 0;
                for (const BoxType& p : panes) holding += grid.Within(p), meeting += grid.Meets(p);
                EXPECT_EQ(holding, 1) << "grid " << Named(grid);
                EXPECT_EQ(meeting, 1) << "grid " << Named(grid) << " under another pane";
            }
        }
}

}  // namespace
