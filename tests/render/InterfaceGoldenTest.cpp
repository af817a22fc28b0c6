// The interface screens drawn on offscreen GL over the sample world's start-up: its font,
// menu pictures, items and characters. Each scene is drawn on a plain backdrop (the world's
// own passes are not part of these pictures) and compared with a golden image.
#include <algorithm>
#include <cmath>
#include <utility>

#include "tests/support/GlTestSupport.h"
#include "tests/support/StartupTestSupport.h"

#include "data/UnitFixedResources.h"
#include "render/UnitCaptions.h"
#include "render/UnitHud.h"
#include "render/UnitQuestLog.h"
#include "render/UnitScreens.h"
#include "render/UnitText.h"
#include "world/UnitWorldClocks.h"

// A start-up on a GL device of its own leaves the software rasteriser's bookkeeping behind
// when the device goes; LeakSanitizer is told to leave the driver's own blocks alone.
extern "C" const char* __lsan_default_suppressions() { return "leak:swrast_dri.so\n"; }

namespace {

class InterfaceGoldenTest : public StartupTest {
  protected:
    void SetUp() override {
        StartupTest::SetUp();
        std::string error;
        std::unique_ptr<TDrawDevice> gl = CreateTestGlDevice("interface golden", 800, 600, error);
        if (!gl) GTEST_SKIP() << error;
        Device = std::move(gl);
        UseSampleWorld();
        LoadGameData();
        ClearSampleOpening();
        ASSERT_TRUE(WorldLoaded);
        ASSERT_GE(PlayerCharacter, 0);
        ASSERT_GT(FontTexture, 0);
        MouseX = MouseY = -100;  // away from every row
        FastCycle = 0.75f;
    }
    void TearDown() override {
        PlayerPanels.InventoryShown = PlayerPanels.ExchangeShown = PlayerPanels.StatisticsShown =
            PlayerPanels.QuestShown = false;
        StartupTest::TearDown();
    }
    // One frame: the backdrop, the passes, both text layers; then the picture is compared.
    template <typename Passes> void Frame(const std::string& name, Passes passes) {
        TDrawDevice& d = *D3DDevice;
        d.BeginScene();
        d.Clear(ClearFlag::Target | ClearFlag::ZBuffer, 0xFF305070u, 1.0f, 0);
        Mesh.ClearGlyphs();
        Mesh.SetFontTexture(FontTexture);
        StartFrameText();
        passes();
        DrawTextLayer(0);
        DrawTextLayer(1);
        d.EndScene();
        Check(name);
    }
    void Check(const std::string& name) {
        std::vector<uint32_t> pixels;
        int32_t w = 0, h = 0;
        ASSERT_TRUE(D3DDevice->ReadTargetPixels(D3DDevice->GetBackBuffer(), pixels, w, h));
        ExpectMatchesGoldenImage("render", name, pixels, w, h);
    }
    CharacterItemType& Player() { return CharacterList[size_t(PlayerCharacter)]; }
};

TEST_F(InterfaceGoldenTest, HudAndMessages) {
    CharacterItemType& p = Player();
    p.Enabled = true;
    p.Fatigue = 20, p.FatigueMax = 100;  // low: shown in the bright half of the blink
    p.Hunger = 55, p.HungerMax = 100;
    p.Health = 90, p.HealthMax = 100;
    PlayerMove.Running = true;
    AddMessageLine("Witaj w Quillmoor!", 0);
    AddMessageLine("Zdrowie spada", 1);
    AddMessageLine(Utf8ToCp1250("Znaleziono jabłko"), 0);
    AddMessageLine("Zadanie wykonane", 2);
    MessageFade = 0;
    Frame("hud_messages", [] {
        DrawHud();
        DrawMessages();
    });
}

TEST_F(InterfaceGoldenTest, InventoryWithItemPictures) {
    CharacterItemType& p = Player();
    ASSERT_GE(GroundItemList.size(), 2u);
    p.Inventory.clear();
    for (size_t i = 0; i < GroundItemList.size(); ++i)
        p.Inventory.push_back(InventoryItemType{int32_t(i), int32_t(i) + 1, i == 0});
    p.ItemWeight = 12, p.ItemWeightMax = 40;
    Money = 125;
    PlayerPanels.InventoryShown = true;
    PlayerPanels.InventorySelected = 1;
    MouseX = 300, MouseY = 200;
    Frame("inventory", [] {
        DrawInventoryScreen();
        DrawCursor();
    });
}

// The exchange with the trader's rifle selected at the three screen sizes: the panes side by
// side over the lower one, at 800 x 600 as at 1024 x 768 but smaller.
TEST_F(InterfaceGoldenTest, ExchangeAtEachScreenSize) {
    CharacterItemType& p = Player();
    p.Inventory.clear();
    for (size_t i = 0; i < GroundItemList.size(); ++i)
        p.Inventory.push_back(InventoryItemType{int32_t(i), int32_t(i) + 1, i == 0});
    p.ItemWeight = 12, p.ItemWeightMax = 40;
    PlayerPanels.TradePartner = -1;
    for (size_t i = 0; i < MapCharacterList.size(); ++i)
        if (CharacterList[size_t(MapCharacterList[i].Character)].Name == "Trader") PlayerPanels.TradePartner = int32_t(i);
    ASSERT_GE(PlayerPanels.TradePartner, 0);
    const std::vector<InventoryItemType>& goods = TradePartnerRecord()->Inventory;
    PlayerPanels.InventorySelected = PlayerPanels.ExchangeSelected = -1;  // his row clicked: none of mine
    for (size_t i = 0; i < goods.size(); ++i)
        if (GroundItemList[size_t(goods[i].Item)].Name == "Rifle") PlayerPanels.ExchangeSelected = int32_t(i);
    ASSERT_GE(PlayerPanels.ExchangeSelected, 0);
    PlayerPanels.ExchangeShown = true;
    for (const auto& [width, height] : {std::pair{800, 600}, std::pair{1024, 768}, std::pair{1280, 1024}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        ScreenWidth = width, ScreenHeight = height;
        D3DDevice->ResizeBackBuffer(width, height);
        MouseX = width / 2, MouseY = height / 3;
        Frame("exchange_" + std::to_string(width) + "x" + std::to_string(height), [] {
            DrawInventoryScreen();
            DrawCursor();
        });
    }
    ScreenWidth = 800, ScreenHeight = 600;
    D3DDevice->ResizeBackBuffer(800, 600);
}

// The large picture of the selected item stands in a box on the lower pane, left of its name
// and lines (render/UnitScreens.h): no sample item's name is so long that the box leaves less
// than a grid cell's room for the picture, on either pane, at the smallest screen and beyond.
TEST_F(InterfaceGoldenTest, EveryItemPreviewHasRoomBesideItsName) {
    for (const auto& [width, height] : {std::pair{800, 600}, std::pair{1024, 768}, std::pair{1280, 1024}}) {
        ScreenWidth = width, ScreenHeight = height;
        for (int32_t item = 0; item < int32_t(GroundItemList.size()); ++item)
            for (bool partner : {false, true}) {
                SCOPED_TRACE(GroundItemList[size_t(item)].Name + " at " + std::to_string(width) + " x " +
                             std::to_string(height) + (partner ? ", partner's" : ""));
                const ScreenRectType box = ItemPreviewBox(item, partner);
                EXPECT_GE(std::min(box.Right - box.Left, box.Bottom - box.Top), 64);
            }
    }
    ScreenWidth = 800, ScreenHeight = 600;
}

TEST_F(InterfaceGoldenTest, Conversation) {
    ASSERT_GE(MapCharacterList.size(), 2u);
    TalkState.Partner = 1;
    TalkState.Mode = 2;
    TalkState.VoiceState = 2;
    TalkState.Options = {{Utf8ToCp1250("Tak, pomogę ci znaleźć miecz, który zgubiłeś na północnej drodze "
                                       "niedaleko skał.A00001"),
                          0, 2},
                         {"Nie teraz."
                          "A00002",
                          0, 1},
                         {"Do widzenia."
                          "A00003",
                          0, 1}};
    for (TalkItemType& option : TalkState.Options)  // as the conversation executor measures them
        option.LineCount =
            int32_t(WrapText(option.Text.substr(0, option.Text.size() - 6), 800 - 56, 1).size());
    ASSERT_GE(TalkState.Options[0].LineCount, 2);
    MouseX = 100;
    MouseY = 600 - 256 + 24 + 24 * TalkState.Options[0].LineCount + 4;  // over the second option
    Frame("conversation", [] {
        DrawTalkScreen();
        DrawCursor();
    });
    TalkState = TalkDataType{};
}

TEST_F(InterfaceGoldenTest, QuestPanel) {
    SystemSettings.QUESTMODE = 1;
    PlayerPanels.QuestShown = true;
    for (GroundQuestType& quest : QuestList) quest.ListInfos = 1;  // as a script lists them
    BuildQuestLog();
    ASSERT_GT(QuestLogText.size(), 5u);
    Frame("quest_panel", [] {
        DrawQuestPanel();
        DrawQuestText();
    });
}

TEST_F(InterfaceGoldenTest, LoadingScreen) {
    LoadStartupPictures();
    ASSERT_NE(LoadingPicture, 0);
    DrawLoadingScreen(60);
    Check("loading_screen");
    ReleaseStartupPictures();
}

}  // namespace
