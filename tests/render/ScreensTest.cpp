// The interaction screens: conversation, use label, inventory and exchange, character sheet.
#include "tests/support/InterfaceTestSupport.h"

#include "base/UnitUtils.h"
#include "render/UnitPanelLayout.h"
#include "render/UnitCaptions.h"
#include "render/UnitScreens.h"
#include "tests/support/SoundRecorder.h"

namespace {

class ScreensTest : public InterfaceTest {
  protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        Camera.InitCameras(2, /*apply=*/true, 1000);
        Camera.SetCameraIndex(0);
        Camera.SetCameraFov(1.0472f, 0.75f);
        Camera.SetCameraPosition({0, 0, 0});
        Camera.SetCameraDirection({0, 0, 1}, {0, 1, 0});
    }
    void StartConversation(uint8_t mode, int32_t voiceState) {
        CharacterList.emplace_back();
        CharacterList.back().ScriptName = "Smith";
        MapCharacterList.emplace_back();
        MapCharacterList.back().Character = int32_t(CharacterList.size()) - 1;
        TalkState.Partner = int32_t(MapCharacterList.size()) - 1;
        TalkState.Mode = mode;
        TalkState.VoiceState = voiceState;
    }
    // An item type whose first model has the given bounds.
    int32_t AddItem(const char* name, uint8_t itemClass, float extent) {
        const int32_t model = AddModel({PlainPart(-1, 2)});
        float* b = Mesh.ModelLibrary[size_t(model)].Bounds;
        b[0] = 1, b[1] = 1 + extent, b[2] = -extent / 2, b[3] = extent / 2, b[4] = 0, b[5] = extent / 4;
        ItemItemType item;
        item.Name = name;
        item.Class = itemClass;
        item.Value = 12;
        item.Weight = 1.5f;
        item.Param1 = 3;
        item.Param5 = 7;
        item.ItemModels = {model};
        GroundItemList.push_back(item);
        return int32_t(GroundItemList.size()) - 1;
    }
};

TEST_F(ScreensTest, ATwoLineOptionMovesLaterOptionsAndDoublesItsHoverRows) {
    StartConversation(/*mode=*/2, /*voiceState=*/2);
    TalkState.Options = {{"Yes"
                          "A00001",
                          0, 1},
                         {"A long answer"
                          "A00002",
                          0, 2},
                         {"No"
                          "A00003",
                          0, 1},
                         {"x", 0, 1}};
    const int32_t top = 600 - 256 + 24;
    const struct {
        int32_t MouseY;
        int32_t Yellow;  // the option drawn yellow, -1 none
    } cases[] = {{top - 1, -1}, {top, 0}, {top + 24, 1}, {top + 71, 1}, {top + 72, 2}, {top + 120, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.MouseY);
        MouseY = c.MouseY;
        FreshFrame();
        DrawTalkScreen();
        const std::vector<QueuedText> texts = Texts();
        ASSERT_EQ(texts.size(), 3u);  // the option without its voice code shows nothing
        const int32_t ys[3] = {top, top + 24, top + 72};
        const char* shown[3] = {"Yes", "A long answer", "No"};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(texts[size_t(i)].Text, shown[i]);
            EXPECT_EQ(texts[size_t(i)].X, 24);
            EXPECT_EQ(texts[size_t(i)].Y, ys[i]);
            EXPECT_EQ(texts[size_t(i)].Colour, i == c.Yellow ? 0xFFFFFF00u : 0xFFFFFFFFu);
            EXPECT_EQ(WriteTextList[size_t(i)].Width, 800 - 56);
        }
    }
    // A right click over an option is taken (its voice is asked for) and the mark cleared.
    MouseY = top + 30;
    KeyDownTable[KeyMouseRight] = true;
    DrawTalkScreen();
    EXPECT_FALSE(KeyDownTable[KeyMouseRight]);
    MouseY = 10;  // elsewhere the mark stays
    KeyDownTable[KeyMouseRight] = true;
    DrawTalkScreen();
    EXPECT_TRUE(KeyDownTable[KeyMouseRight]);
}

TEST_F(ScreensTest, ARightClickOnAnAnswerPlaysItsVoiceOnceWithoutFallback) {
    ResetSound();  // before the recorder starts: a reset drops the observer
    SoundRecorder sounds;
    SoundFolder = "Sound/";
    StartConversation(/*mode=*/2, /*voiceState=*/2);
    TalkState.Options = {{"Yes, 0031", 0, 1}, {"No, 0032", 0, 1}};
    MouseY = 600 - 256 + 24 + 30;  // over the second answer
    KeyDownTable[KeyMouseRight] = true;
    DrawTalkScreen();
    ASSERT_EQ(sounds.Played().size(), 1u);
    EXPECT_EQ(sounds.Played()[0].WaveFile, "Sound/Smith_0032.wav");
    EXPECT_FALSE(Sound.IsWavePlaying());  // a missing answer voice counts as ended
    // While that same voice plays a second click does not restart it.
    Sound.WaveName = "Sound/Smith_0032.wav";
    Sound.WaveFallback = true;
    KeyDownTable[KeyMouseRight] = true;
    DrawTalkScreen();
    EXPECT_EQ(sounds.Played().size(), 1u);
    EXPECT_FALSE(KeyDownTable[KeyMouseRight]);
    ResetSound();
}

// The same click with the conversation's voice player not handed in: the program ends and
// names it, where it would otherwise stay silent.
using ScreensDeathTest = ScreensTest;

TEST_F(ScreensDeathTest, ARightClickOnAnAnswerWithoutItsVoicePlayerEndsTheProgramNamingIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    StartConversation(/*mode=*/2, /*voiceState=*/2);
    TalkState.Options = {{"Yes, 0031", 0, 1}, {"No, 0032", 0, 1}};
    MouseY = 600 - 256 + 24 + 30;  // over the second answer
    KeyDownTable[KeyMouseRight] = true;
    EXPECT_DEATH(
        {
            AnswerVoicePlayer = nullptr;
            DrawTalkScreen();
        },
        "hand-in AnswerVoicePlayer was called");
}

TEST_F(ScreensTest, ConversationLinesAndQuestionTakeTheirPlaces) {
    StartConversation(/*mode=*/1, /*voiceState=*/2);
    TalkState.Options = {{"Hello there"
                          "A00001",
                          0, 1}};
    DrawTalkScreen();
    std::vector<QueuedText> texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Text, "Hello there");
    EXPECT_EQ(texts[0].Y, 600 - 256 + 24);
    EXPECT_EQ(texts[0].Colour, 0xFFFFFF00u);
    TalkState.Mode = 2;
    TalkState.VoiceState = 1;
    TalkState.Question.Text = "Who are you?"
                              "B00004";
    FreshFrame();
    DrawTalkScreen();
    texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Text, "Who are you?");
    EXPECT_EQ(texts[0].Y, 24);
    EXPECT_EQ(texts[0].Colour, 0xFFFFFFFFu);
}

// The panel under the conversation's text: the question's on top, the answers' and a said
// line's at the bottom. After an answer the voice state goes back to the question's while
// the partner's line is said: that line still takes the bottom panel, not an empty top one.
TEST_F(ScreensTest, TheTalkPanelIsTheOneItsTextIsWrittenOn) {
    const int32_t up = MenuRow("DialogUp"), down = MenuRow("DialogDown");
    DialogPanels[0] = Mesh.AddPanel(0, 0, 799, 255, up, 0xFFFFFFFFu);
    DialogPanels[1] = Mesh.AddPanel(0, 600 - 256, 799, 599, down, 0xFFFFFFFFu);
    StartConversation(/*mode=*/2, /*voiceState=*/1);
    TalkState.Question.Text = "Who are you?B00004";
    const struct {
        uint8_t Mode;
        int32_t VoiceState;
        int32_t Panel;  // the texture row drawn, 0 none
    } cases[] = {
        {2, 1, up}, {2, 2, down}, {2, 3, 0}, {1, 1, down}, {1, 2, down}, {1, 3, down},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Mode) + " " + std::to_string(c.VoiceState));
        TalkState.Mode = c.Mode;
        TalkState.VoiceState = c.VoiceState;
        TalkState.Options = {{c.Mode == 1 ? "Follow the path.A00001" : "Yes.A00002", 0, 1}};
        FreshFrame();
        DrawTalkScreen();
        const std::vector<SpriteDraw> panels = Sprites();
        if (c.Panel == 0) {
            EXPECT_TRUE(panels.empty());
            continue;
        }
        ASSERT_EQ(panels.size(), 1u);
        EXPECT_EQ(panels[0].Image, Image(c.Panel));
        for (const QueuedText& t : Texts()) {
            EXPECT_GE(float(t.Y), panels[0].Y) << t.Text;
            EXPECT_LE(float(t.Y + 20), panels[0].Y + panels[0].Height) << t.Text;
        }
    }
}

TEST_F(ScreensTest, UseLabelStaysInsideTheScreenAndGivesWayToEveryScreen) {
    AddPlayer();
    PlayerPointer.UseTargetKind = 1;
    PlayerPointer.UseTargetName = "Door";
    SystemSettings.DESCCOLOR = 0xFF00FFFFu;
    const struct {
        const char* What;
        Vector3Type Point;
        bool ClampedX;
    } cases[] = {{"ahead", Vector3(0, 0, 10), false},
                 {"far right", Vector3(1000, 0, 10), true},
                 {"behind the camera", Vector3(0, 0, -10), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        PlayerPointer.UseTargetPoint = c.Point;
        FreshFrame();
        DrawUseLabel();
        const std::vector<QueuedText> texts = Texts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_GE(texts[0].X, 0);
        EXPECT_LE(texts[0].X, 799);
        EXPECT_GE(texts[0].Y, 0);
        EXPECT_LE(texts[0].Y, 599);
        if (c.ClampedX) {
            EXPECT_EQ(texts[0].X, 799);
        }
        EXPECT_EQ(texts[0].Colour, 0xFF00FFFFu);
        EXPECT_EQ(texts[0].Align, 1);
    }
    // Every screen that covers the scene hides it: the label is queued with the screens' texts,
    // which are drawn over every picture of the frame, menus and end picture included.
    const struct {
        const char* What;
        bool* Flag;
    } screens[] = {{"inventory", &PlayerPanels.InventoryShown},    {"exchange", &PlayerPanels.ExchangeShown},
                   {"character sheet", &PlayerPanels.StatisticsShown}, {"quest log", &PlayerPanels.QuestShown},
                   {"script menu", &ScriptMenuShown}, {"built-in menu", &MainMenuShown},
                   {"end picture", &GameEnded},       {"conversation", nullptr}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.What);
        if (screen.Flag)
            *screen.Flag = true;
        else
            StartConversation(/*mode=*/2, /*voiceState=*/1);
        FreshFrame();
        DrawUseLabel();
        EXPECT_EQ(WriteTextCount, 0);
        if (screen.Flag)
            *screen.Flag = false;
        else
            TalkState.Partner = -1;
    }
    FreshFrame();
    DrawUseLabel();
    EXPECT_EQ(WriteTextCount, 1) << "with every screen closed again";
}

TEST_F(ScreensTest, ItemPicturesScaleByTheLargestExtentAndCentreOnTheBounds) {
    const int32_t sword = AddItem("Sword", ItemClassWeapon, 2);
    const int32_t flat = AddItem("Leaf", ItemClassFood, 0);
    EXPECT_FLOAT_EQ(DrawItemPicture(sword, 0.12f, -1.1f, 0.78f, 10, false, /*centred=*/true), 0.06f);
    const int32_t model = GroundItemList[size_t(sword)].ItemModels[0];
    float x = 0, y = 0, z = 0;
    Mesh.GetPartPosition(model, 0, x, y, z);
    EXPECT_FLOAT_EQ(x, -1.1f + 2 * 0.06f);  // centre x (1 + 3) / 2
    EXPECT_FLOAT_EQ(y, 0.78f);              // centre y 0
    EXPECT_FLOAT_EQ(z, 10);
    EXPECT_FLOAT_EQ(Mesh.ModelLibrary[size_t(model)].Parts.Parts[1].Scale.x, 0.06f);
    // A model without size is drawn at the plain scale, never at infinity.
    EXPECT_FLOAT_EQ(DrawItemPicture(flat, 0.12f, 0, 0, 10, false, true), 0.12f);
    EXPECT_EQ(DrawItemPicture(-1, 0.12f, 0, 0, 10, false, true), 0.0f);
    EXPECT_EQ(DrawItemPicture(99, 0.12f, 0, 0, 10, false, true), 0.0f);

    struct FactorCase {
        uint8_t Class, WeaponClass;
        float Own, Partner;
    };
    const FactorCase factors[] = {{2, 0, 2, 2}, {2, 3, 1, 1},     {2, 5, 2, 1}, {2, 9, 2, 1},
                                  {8, 0, 2, 2}, {11, 0, 1.5f, 1}, {1, 0, 1, 1}};
    for (const FactorCase& f : factors) {
        GroundItemList[size_t(sword)].Class = f.Class;
        GroundItemList[size_t(sword)].WeaponClass = f.WeaponClass;
        EXPECT_EQ(PreviewFactor(sword, false), f.Own) << int(f.Class) << " " << int(f.WeaponClass);
        EXPECT_EQ(PreviewFactor(sword, true), f.Partner) << int(f.Class) << " " << int(f.WeaponClass);
    }
}

TEST_F(ScreensTest, InventoryInfoOffHidesOwnDetailsButNotThePartners) {
    ScreenWidth = 1024, ScreenHeight = 768;  // the panes' own size: drawn as laid out
    CharacterItemType& player = AddPlayer();
    const int32_t sword = AddItem("Sword", ItemClassWeapon, 2);
    player.Inventory = {{sword, 3, true}};
    player.ItemWeight = 10, player.ItemWeightMax = 40;
    CharacterList.emplace_back();
    CharacterList.back().Inventory = {{sword, 1, false}};
    MapCharacterList.emplace_back();  // the partner's placement, which BARTER names
    MapCharacterList.back().Character = int32_t(CharacterList.size()) - 1;
    MenuTextures.InventoryUp = MenuRow("InventoryUp");
    MenuTextures.InventoryUse = MenuRow("InventoryUse");
    PlayerPanels.InventoryShown = PlayerPanels.ExchangeShown = true;
    PlayerPanels.TradePartner = int32_t(MapCharacterList.size()) - 1;
    PlayerPanels.InventorySelected = 0;
    PlayerPanels.ExchangeSelected = 0;
    Money = 250;
    for (bool info : {true, false}) {
        SCOPED_TRACE(info);
        SystemSettings.INVENTORYINFO = info;
        FreshFrame();
        DrawInventoryScreen();
        const std::vector<QueuedText> texts = Texts();
        EXPECT_EQ(FindText(texts, "250") != nullptr, info);
        EXPECT_EQ(FindText(texts, "10 : 40") != nullptr, info);
        int32_t values = 0, damage = 0, weaponClass = 0;
        for (const QueuedText& t : texts) {
            values += t.Text.rfind(Utf8ToCp1250("Wartość: "), 0) == 0;
            damage += t.Text == Utf8ToCp1250("Obrażenia: 7");
            weaponClass += t.Text == "Klasa broni: 7";
        }
        EXPECT_EQ(values, info ? 2 : 1);  // the partner's always
        EXPECT_EQ(damage, 1);
        EXPECT_EQ(weaponClass, info ? 1 : 0);
        const QueuedText* name = FindText(texts, "Sword");
        ASSERT_TRUE(name);
        EXPECT_EQ(name->Align, 1);  // the own pane's name, centred in yellow
        EXPECT_EQ(name->Y, 768 - 232);
        EXPECT_EQ(name->Colour, 0xFFFFFF00u);
        ASSERT_TRUE(FindText(texts, "3"));
        EXPECT_EQ(FindText(texts, "3")->X, 39 + 72);
        EXPECT_EQ(SpritesOf(MenuTextures.InventoryUse).size(), 1u);
        EXPECT_EQ(SpritesOf(MenuTextures.InventoryUp).size(),
                  info ? 3u : 2u);  // pane, partner pane, weight bar
    }
    // The camera comes back to the eye with the default projection scale.
    EXPECT_EQ(ProjectionScaleX, DefaultProjectionScaleX);
    EXPECT_FLOAT_EQ(Camera.FieldOfView, 1.0472f);
    EXPECT_FLOAT_EQ(Camera.CameraList[0].Direction.z, 1);
}

// The weight bar shows the carried weight's share of the maximum, held to 0..1: a maximum of
// 0 with something carried is a full bar; nothing carried, or a weight on the other side of
// 0 from the maximum, an empty one.
TEST_F(ScreensTest, TheWeightBarIsTheWeightsShareOfTheMaximumHeldToTheBar) {
    ScreenWidth = 1024, ScreenHeight = 768;
    CharacterItemType& player = AddPlayer();
    MenuTextures.InventoryUp = MenuRow("InventoryUp");
    PlayerPanels.InventoryShown = true;
    SystemSettings.INVENTORYINFO = true;
    const struct {
        float Weight, Maximum;
        float Width;  // of the blue strip, 427 pixels when full
    } cases[] = {{10, 40, 107}, {50, 40, 427}, {5, 0, 427}, {0, 0, 0}, {5, -10, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Weight) + " of " + std::to_string(c.Maximum));
        player.ItemWeight = c.Weight, player.ItemWeightMax = c.Maximum;
        FreshFrame();
        DrawInventoryScreen();
        float width = 0;
        for (const SpriteDraw& d : SpritesOf(MenuTextures.InventoryUp))
            if (d.Colour == 0xFF0000FFu) width = d.Width;
        EXPECT_EQ(width, c.Width);
    }
}

// The purse is shown whole at every size, the limit included (a float rounds 16777217 to
// 16777216 and 2147483647 to 2147483648).
TEST_F(ScreensTest, ThePurseIsShownAsAWholeNumber) {
    ScreenWidth = 1024, ScreenHeight = 768;
    AddPlayer();
    MenuTextures.InventoryUp = MenuRow("InventoryUp");
    PlayerPanels.InventoryShown = true;
    SystemSettings.INVENTORYINFO = true;
    for (const int32_t money : {0, 250, 16777217, 2147483647, -2147483647 - 1}) {
        SCOPED_TRACE(money);
        Money = money;
        FreshFrame();
        DrawInventoryScreen();
        const std::vector<QueuedText> texts = Texts();
        const QueuedText* shown = FindText(texts, std::to_string(money));
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->X, 112);
        EXPECT_EQ(shown->Y, 32);
    }
}

// F2 opens the built-in menu over open panes, which wait under it: drawn, their lines (queued
// with every text, over every picture of the frame) stood on the menu's rows.
TEST_F(ScreensTest, OpenPanesWaitUnseenUnderTheBuiltInMenuAndTheEndPicture) {
    CharacterItemType& player = AddPlayer();
    const int32_t sword = AddItem("Sword", ItemClassWeapon, 2);
    player.Inventory = {{sword, 1, false}};
    player.ItemWeightMax = 40;
    MenuTextures.InventoryUp = MenuRow("InventoryUp");
    MenuTextures.InventoryDown = MenuRow("InventoryDown");
    MenuTextures.Statistic = MenuRow("Statistic");
    SystemSettings.INVENTORYINFO = true;
    PlayerPanels.InventorySelected = 0;
    const struct {
        const char* What;
        bool* Pane;
        void (*Draw)();
    } panes[] = {{"inventory", &PlayerPanels.InventoryShown, DrawInventoryScreen},
                 {"character sheet", &PlayerPanels.StatisticsShown, DrawCharacterSheet}};
    const struct {
        const char* What;
        bool* Cover;
    } covers[] = {{"built-in menu", &MainMenuShown}, {"end picture", &GameEnded}, {"nothing", nullptr}};
    for (const auto& pane : panes)
        for (const auto& cover : covers) {
            SCOPED_TRACE(std::string(pane.What) + " under " + cover.What);
            *pane.Pane = true;
            if (cover.Cover) *cover.Cover = true;
            FreshFrame();
            pane.Draw();
            EXPECT_EQ(WriteTextCount == 0, cover.Cover != nullptr);
            EXPECT_EQ(Sprites().empty(), cover.Cover != nullptr);
            *pane.Pane = false;
            if (cover.Cover) *cover.Cover = false;
        }
}

TEST_F(ScreensTest, EmptyInventoryDrawsTheBackgroundsWithoutAThumb) {
    AddPlayer();
    MenuTextures.InventoryUp = MenuRow("InventoryUp");
    MenuTextures.InventoryDown = MenuRow("InventoryDown");
    PlayerPanels.InventoryShown = true;
    SystemSettings.INVENTORYINFO = false;
    DrawInventoryScreen();
    EXPECT_EQ(SpritesOf(MenuTextures.InventoryUp).size(), 1u);
    EXPECT_EQ(SpritesOf(MenuTextures.InventoryDown).size(), 1u);
    EXPECT_EQ(Sprites().size(), 2u);
    EXPECT_EQ(WriteTextCount, 0);
    // With "Bar" the track is drawn grey and, with one row only, no thumb.
    MenuTextures.Bar = MenuRow("Bar");
    Device->ClearRecordLog();
    DrawInventoryScreen();
    const std::vector<SpriteDraw> bars = SpritesOf(MenuTextures.Bar);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].Colour, 0xFF808080u);
}

TEST_F(ScreensTest, SheetWithoutAttributesGoesFromStatisticsToSkills) {
    CharacterItemType& player = AddPlayer();
    player.Skills[0] = 1;
    player.Skills[1] = 0;
    player.Skills[2] = 3;
    player.Skills[3] = 2;
    player.WeaponSkills[4] = 12, player.WeaponSkillsMax[4] = 20;
    PlayerPanels.StatisticsShown = true;
    for (int32_t scroll : {0, 6}) {
        SCOPED_TRACE(scroll);
        PlayerPanels.StatisticsScroll = scroll;
        FreshFrame();
        DrawCharacterSheet();
        std::vector<std::string> shown;
        for (const QueuedText& t : Texts()) shown.push_back(t.Text);
        const CaptionTablesType& c = Captions();
        // Rows: Parameters, Fatigue, Thirst, Health, Statistics, Skills, Bow, Perks, three skills.
        const std::vector<std::string> all = {"Parameters", "Fatigue",
                                              "0",          "Thirst",
                                              "0",          "Health",
                                              "100",        "Statistics",
                                              "Skills",     "Bow",
                                              "12 (20)",    "Perks",
                                              c.Skills[0],  c.SkillLevels[1],
                                              c.Skills[2],  c.SkillLevels[3],
                                              c.Skills[3],  c.SkillLevels[2]};
        const std::vector<std::string> expected =
            scroll == 0 ? std::vector<std::string>(all.begin(), all.begin() + 11)
                        : std::vector<std::string>(all.begin() + 9, all.end());
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(Texts()[0].Y, 28 + 16);  // the first drawn row is at the top
    }
    EXPECT_EQ(Captions().SkillLevels[1], "S\xB3"
                                         "abo");
}

}  // namespace

namespace {

// The grids' counts and selections are drawn where the player controller takes clicks
// (render/UnitPanelLayout.h): the own grid 82 pixels apart, the partner's 64 apart beside it.
TEST_F(ScreensTest, TheGridsAreDrawnWhereClicksHitThem) {
    CharacterItemType& player = AddPlayer();
    const int32_t sword = AddItem("Sword", ItemClassWeapon, 2);
    for (int32_t i = 0; i < 7; ++i) player.Inventory.push_back({sword, 10 + i, false, 0});
    CharacterList.emplace_back();
    for (int32_t i = 0; i < 7; ++i) CharacterList.back().Inventory.push_back({sword, 20 + i, false, 0});
    MapCharacterList.emplace_back();
    MapCharacterList.back().Character = int32_t(CharacterList.size()) - 1;
    PlayerPanels.TradePartner = int32_t(MapCharacterList.size()) - 1;
    MenuTextures.Title = MenuRow("Title");
    PlayerPanels.InventoryShown = PlayerPanels.ExchangeShown = true;
    PlayerPanels.InventorySelected = 6;
    PlayerPanels.ExchangeSelected = 6;
    SystemSettings.INVENTORYINFO = false;
    DrawInventoryScreen();
    const std::vector<QueuedText> texts = Texts();
    for (int32_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const QueuedText* own = FindText(texts, std::to_string(10 + i));
        const QueuedText* theirs = FindText(texts, std::to_string(20 + i));
        ASSERT_TRUE(own && theirs);
        // Counts are right-aligned at their x: the pixel left of it lies in the cell, taken
        // as the controller takes the mouse (the panes are drawn smaller at 800 x 600).
        const PanesPointType ownAt = PanesPointOfScreen(own->X - 1, own->Y),
                             theirsAt = PanesPointOfScreen(theirs->X - 1, theirs->Y);
        EXPECT_EQ(GridCellAt(ownAt.X, ownAt.Y, PanelGridLeft, PanelGridTop, OwnSlotPitch), i);
        EXPECT_EQ(GridCellAt(theirsAt.X, theirsAt.Y, PartnerGridLeft(), PanelGridTop, PartnerSlotPitch), i);
    }
    // The selections' top-left corners are their cells' corners (the pixel in from them).
    const std::vector<SpriteDraw> selected = SpritesOf(MenuTextures.Title);
    ASSERT_EQ(selected.size(), 2u);
    const PanesPointType ownCorner = PanesPointOfScreen(int32_t(selected[0].X) + 1, int32_t(selected[0].Y) + 1),
                         theirCorner = PanesPointOfScreen(int32_t(selected[1].X) + 1, int32_t(selected[1].Y) + 1);
    EXPECT_EQ(GridCellAt(ownCorner.X, ownCorner.Y, PanelGridLeft, PanelGridTop, OwnSlotPitch), 6);
    EXPECT_EQ(GridCellAt(theirCorner.X, theirCorner.Y, PartnerGridLeft(), PanelGridTop, PartnerSlotPitch), 6);
}

// The grids' 3D pictures stand in the middle of the cells that clicks hit (the partner's beside
// the player's), whatever the screen's size: item-camera points fixed for one size drift off
// their cells at any other, the partner's by half a cell and more at 800 x 600.
TEST_F(ScreensTest, GridPicturesStandInTheirCellsAtAnyScreenSize) {
    CharacterItemType& player = AddPlayer();
    const int32_t sword = AddItem("Sword", ItemClassWeapon, 2);
    MeshDataType& model = Mesh.ModelLibrary[size_t(GroundItemList[size_t(sword)].ItemModels[0])];
    model.Bounds[0] = -1, model.Bounds[1] = 1;  // centred on its origin: on the cell's line of sight
    model.Parts.Parts[1].TextureRow = model.Parts.Parts[1].BaseTexture =
        AddTexture("Sword", /*translucent=*/false, /*dds=*/false);  // a part without one is not drawn
    for (int32_t i = 0; i < 7; ++i) player.Inventory.push_back({sword, 1, false, 0});
    CharacterList.emplace_back();
    for (int32_t i = 0; i < 7; ++i) CharacterList.back().Inventory.push_back({sword, 1, false, 0});
    MapCharacterList.emplace_back();
    MapCharacterList.back().Character = int32_t(CharacterList.size()) - 1;
    PlayerPanels.TradePartner = int32_t(MapCharacterList.size()) - 1;
    PlayerPanels.InventoryShown = PlayerPanels.ExchangeShown = true;
    PlayerPanels.InventorySelected = PlayerPanels.ExchangeSelected =
        -1;  // no previews: every model drawn is a grid's
    const struct {
        int32_t Width, Height;
    } sizes[] = {{800, 600}, {1024, 768}, {1280, 720}, {640, 480}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.Width) + " x " + std::to_string(size.Height));
        ScreenWidth = size.Width, ScreenHeight = size.Height;
        FreshFrame();
        DrawInventoryScreen();
        // Each picture's place seen through the item camera, in pixels.
        const float w = float(size.Width), h = float(size.Height);
        const float focal = 1 / std::tan(ItemCameraFov / 2);
        std::vector<std::pair<float, float>> points;
        for (const DrawSnapshot& shot : Snapshots(Log())) {
            if (shot.Draw.format == FormatScreenVertex || shot.Draw.kind != DrawRecordKind::Draw) continue;
            const float x = shot.World.m[3][0], y = shot.World.m[3][1], z = shot.World.m[3][2];
            ASSERT_GT(z, 0);
            points.emplace_back((x / z * focal * h / w + 1) / 2 * w, (1 - y / z * focal) / 2 * h);
        }
        ASSERT_EQ(points.size(), 14u);
        for (int32_t i = 0; i < 7; ++i) {
            SCOPED_TRACE(i);
            const auto [ownX, ownY] = points[size_t(i)];
            const auto [theirX, theirY] = points[size_t(7 + i)];
            // The cells' middles in pane pixels, on the screen (the panes are drawn smaller on
            // screens below 1024 x 768).
            const int32_t c = i % PanelColumns, r = i / PanelColumns;
            const float s = PanesScale();
            EXPECT_NEAR(ownX, float(PanelGridLeft + OwnSlotPitch * c + OwnSlotPitch / 2) * s, 0.01f);
            EXPECT_NEAR(ownY, float(PanelGridTop + OwnSlotPitch * r + OwnSlotPitch / 2) * s, 0.01f);
            EXPECT_NEAR(theirX, float(PartnerGridLeft() + PartnerSlotPitch * c + PartnerSlotPitch / 2) * s, 0.01f);
            EXPECT_NEAR(theirY, float(PanelGridTop + PartnerSlotPitch * r + PartnerSlotPitch / 2) * s, 0.01f);
        }
    }
}

// The selected item's preview stands in its box on the bottom pane, beside the item's text
// lines and clear of them, whatever the screen's size, the item's pose and how large the
// Part's preview scale would make it (a weapon's is doubled). Seen through the device's own
// world matrix: the model's bounding box, projected through the item camera.
TEST_F(ScreensTest, ThePreviewStandsInItsBoxBesideTheItemsLines) {
    AddPlayer();
    const int32_t texture = AddTexture("Item", /*translucent=*/false, /*dds=*/false);
    // Bounds off the origin, so a preview centred on the unturned bounds shows off its point.
    const auto item = [&](const char* name, uint8_t itemClass, uint8_t pose) {
        const int32_t row = AddItem(name, itemClass, 3);
        GroundItemList[size_t(row)].InventoryPose = pose;
        MeshDataType& model = Mesh.ModelLibrary[size_t(GroundItemList[size_t(row)].ItemModels[0])];
        model.Parts.Parts[1].TextureRow = model.Parts.Parts[1].BaseTexture = texture;
        return row;
    };
    const int32_t rifle = item("Rifle", ItemClassWeapon, 1), amulet = item("Amulet", ItemClassFood, 2),
                  apple = item("A red apple from the orchard by the mill", ItemClassFood, 0);
    CharacterList.emplace_back();
    MapCharacterList.emplace_back();
    MapCharacterList.back().Character = int32_t(CharacterList.size()) - 1;
    PlayerPanels.TradePartner = int32_t(MapCharacterList.size()) - 1;
    SystemSettings.INVENTORYINFO = true;
    const struct {
        int32_t Width, Height;
    } sizes[] = {{800, 600}, {1024, 768}, {1280, 1024}};
    for (const auto& size : sizes)
        for (int32_t shown : {rifle, amulet, apple})
            for (bool partner : {false, true}) {
                SCOPED_TRACE(std::to_string(size.Width) + " x " + std::to_string(size.Height) + ", " +
                             GroundItemList[size_t(shown)].Name + (partner ? ", partner's" : ", own"));
                ScreenWidth = size.Width, ScreenHeight = size.Height;
                const float w = float(size.Width), h = float(size.Height);
                CharacterList[size_t(PlayerCharacter)].Inventory = {{shown, 1, false, 0}};
                CharacterList.back().Inventory = {{shown, 1, false, 0}};
                PlayerPanels.InventoryShown = !partner, PlayerPanels.ExchangeShown = partner;
                PlayerPanels.InventorySelected = partner ? -1 : 0;
                PlayerPanels.ExchangeSelected = partner ? 0 : -1;
                FreshFrame();
                DrawInventoryScreen();
                // The 3D draws: the grid pictures (the own one, then the partner's), then the preview.
                std::vector<DrawMatrixType> worlds;
                for (const DrawSnapshot& shot : Snapshots(Log()))
                    if (shot.Draw.format != FormatScreenVertex && shot.Draw.kind == DrawRecordKind::Draw)
                        worlds.push_back(shot.World);
                ASSERT_EQ(worlds.size(), partner ? 3u : 2u);
                const DrawMatrixType& m = worlds.back();
                const float* b = Mesh.ModelLibrary[size_t(GroundItemList[size_t(shown)].ItemModels[0])].Bounds;
                const float focal = 1 / std::tan(ItemCameraFov / 2);
                float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
                for (int32_t corner = 0; corner < 8; ++corner) {
                    const float p[3] = {b[(corner & 1)], b[2 + ((corner >> 1) & 1)], b[4 + ((corner >> 2) & 1)]};
                    float q[3];
                    for (int k = 0; k < 3; ++k) q[k] = p[0] * m.m[0][k] + p[1] * m.m[1][k] + p[2] * m.m[2][k] + m.m[3][k];
                    ASSERT_GT(q[2], 0);
                    const float x = (q[0] / q[2] * focal * h / w + 1) / 2 * w, y = (1 - q[1] / q[2] * focal) / 2 * h;
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
                const ScreenRectType box = ItemPreviewBox(shown, partner);
                const int32_t paneTop = ScreenPointOfPanes(0, float(PanesHeight() - BottomPaneHeight)).Y;
                EXPECT_GE(box.Left, 0);
                EXPECT_GE(box.Top, paneTop) << "on the bottom pane";
                EXPECT_LE(box.Bottom, size.Height);
                EXPECT_GE(left, float(box.Left) - 0.01f);
                EXPECT_LE(right, float(box.Right) + 0.01f);
                EXPECT_GE(top, float(box.Top) - 0.01f);
                EXPECT_LE(bottom, float(box.Bottom) + 0.01f);
                EXPECT_NEAR((left + right) / 2, float(box.Left + box.Right) / 2, 0.01f) << "in the box's middle";
                EXPECT_NEAR((top + bottom) / 2, float(box.Top + box.Bottom) / 2, 0.01f);
                // No text line of the frame (the name, its details, the counts) reaches into the box.
                int32_t lines = 0;
                for (const QueuedText& t : Texts()) {
                    const int32_t width = RoundHalfEven(float(TextPixelWidth(t.Text)) * t.Scale);
                    int32_t x = t.X;
                    if (t.Align == 1) x -= RoundHalfEven(float(TextPixelWidth(t.Text) / 2) * t.Scale);
                    if (t.Align == 2) x -= width;
                    x = std::max(x, 0);
                    const int32_t y = t.Y, height = RoundHalfEven(20 * t.Scale);
                    const bool apart = x + width <= box.Left || x >= box.Right || y + height <= box.Top || y >= box.Bottom;
                    EXPECT_TRUE(apart) << "\"" << t.Text << "\" at (" << x << ", " << y << ")";
                    lines += y >= paneTop;
                }
                EXPECT_GE(lines, 3) << "the name and its details are on the pane";
            }
}

// A picture shrinks the whole model: a part hung from part 1 (a rifle's barrel from its stock)
// keeps its place on the shrunken part, in every pose, and gets its full-size place back after.
TEST_F(ScreensTest, APictureShrinksThePlacesOfTheHungPartsToo) {
    const int32_t texture = AddTexture("Item", /*translucent=*/false, /*dds=*/false);
    MeshType stock = PlainPart(texture), barrel = PlainPart(texture);
    barrel.Parent = 1;
    barrel.Position = Vector3(0, 0.5f, 2);
    const int32_t model = AddModel({stock, barrel});
    ItemItemType rifle;
    rifle.Name = "Rifle";
    rifle.ItemModels = {model};
    for (int32_t pose : {0, 1, 2}) {
        SCOPED_TRACE(pose);
        rifle.InventoryPose = pose;
        GroundItemList = {rifle};
        Device->ClearRecordLog();
        const float s = DrawItemPicture(0, 0.4f, 0, 0, 10, /*partnerPane=*/false, /*centred=*/true);
        ASSERT_LT(s, 1.0f);
        std::vector<Vector3Type> at;
        for (const DrawSnapshot& shot : Snapshots(Log()))
            at.push_back(Vector3(shot.World.m[3][0], shot.World.m[3][1], shot.World.m[3][2]));
        ASSERT_EQ(at.size(), 2u);
        EXPECT_NEAR(VectorLength(VectorSubtract(at[1], at[0])), VectorLength(Vector3(0, 0.5f, 2)) * s, 1e-5f);
        float x = 0, y = 0, z = 0;
        Mesh.GetPartPosition(model, 2, x, y, z);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0.5f);
        EXPECT_EQ(z, 2);
    }
}

}  // namespace
