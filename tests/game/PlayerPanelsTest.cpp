// The controller's interface: the panel and menu keys, the guide's arrival, the panels'
// clicks and keys (hit where the renderer draws), and the picks of the 2D and 3D menus and
// of the strategy view.
#include <functional>
#include <utility>
#include <vector>

#include "core/UnitInput.h"
#include "core/UnitMenu.h"
#include "game/UnitPlayer_local.h"
#include "render/UnitPanelLayout.h"
#include "render/UnitQuestLog.h"
#include "render/UnitText.h"
#include "tests/game/PlayerTestSupport.h"
#include "tests/support/MathTestSupport.h"
#include "tests/support/ScriptTestSupport.h"
#include "world/UnitGrid.h"

namespace {

class PlayerPanelsTest : public PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        PlayerPose.Action = ActionStand;
    }
    // Two item types and an inventory of `rows` rows of them.
    void GiveInventory(int32_t rows) {
        for (int k = 0; k < 2; ++k) GroundItemList.emplace_back();
        Hero().Inventory.clear();
        for (int32_t i = 0; i < rows; ++i) Hero().Inventory.push_back({i % 2, 1 + i, false, 0});
    }
};

// ---- Keys -----------------------------------------------------------------------------------------

struct KeyCase {
    const char* What;
    std::function<void()> Before;
    int32_t Key;
    std::function<bool()> After;
};

TEST_F(PlayerPanelsTest, PanelAndMenuKeys) {
    const KeyCase cases[] = {
        {"F3 opens the inventory for a standing player", [] {}, KeyF3,
         [] { return PlayerPanels.InventoryShown; }},
        {"F3 while walking is taken without opening it", [] { PlayerPose.Action = ActionWalkF; }, KeyF3,
         [] { return !PlayerPanels.InventoryShown && !KeyDownTable[KeyF3]; }},
        {"F3 with the statistics open does nothing", [] { PlayerPanels.StatisticsShown = true; }, KeyF3,
         [] { return !PlayerPanels.InventoryShown && KeyDownTable[KeyF3]; }},
        {"F3 closes the inventory", [] { PlayerPanels.InventoryShown = true; }, KeyF3,
         [] { return !PlayerPanels.InventoryShown; }},
        {"F3 opens it for a player standing armed", [] { PlayerPose.Action = 98; }, KeyF3,
         [] { return PlayerPanels.InventoryShown; }},
        {"F3 takes the frame's click: no slot is picked under it",
         [] { MouseButton = 1, MouseX = 39 + 10, MouseY = 39 + 10, PlayerPanels.InventorySelected = -1; }, KeyF3,
         [] { return PlayerPanels.InventoryShown && PlayerPanels.InventorySelected == -1; }},
        {"opening the inventory lets go of the item in hand",
         [] { PlayerPanels.InventoryMode = 1, PlayerPanels.InventoryShownItem = 0; }, KeyF3,
         [] {
             return PlayerPanels.InventoryShown && PlayerPanels.InventoryMode == 0 &&
                    PlayerPanels.InventoryShownItem == -1;
         }},
        {"F4 opens the statistics", [] {}, KeyF4, [] { return PlayerPanels.StatisticsShown; }},
        {"F4 with the inventory open does nothing", [] { PlayerPanels.InventoryShown = true; }, KeyF4,
         [] { return !PlayerPanels.StatisticsShown && PlayerPanels.InventoryShown; }},
        {"F4 in a conversation does nothing", [] { TalkState.Partner = 0; }, KeyF4,
         [] { return !PlayerPanels.StatisticsShown; }},
        {"F4 under a script menu does nothing", [] { ScriptMenuShown = true; }, KeyF4,
         [] { return !PlayerPanels.StatisticsShown; }},
        {"F4 with the exchange open does nothing", [] { PlayerPanels.ExchangeShown = true; }, KeyF4,
         [] { return !PlayerPanels.StatisticsShown; }},
        {"F5 opens the quest log in quest mode 1", [] { QuestList.resize(1); }, KeyF5,
         [] { return PlayerPanels.QuestShown && !QuestLogText.empty(); }},
        {"F6 shows the map panel", [] {}, KeyF6, [] { return GpsPanel.Shown; }},
        {"F6 without GPSKEY does nothing", [] { SystemSettings.GPSKEY = false; }, KeyF6,
         [] { return !GpsPanel.Shown; }},
        {"F2 opens the main menu on its first page",
         [] { MainMenuPage = 3, SelectedSaveSlot = 2, MouseButton = 1; }, KeyF2,
         [] { return MainMenuShown && MainMenuPage == 0 && SelectedSaveSlot == -1 && MouseButton == 0; }},
        {"F2 in a vehicle does nothing", [] { PlayerVehicle.MainObject = 0; }, KeyF2,
         [] { return !MainMenuShown; }},
        {"F2 with the camera elsewhere does nothing", [] { CameraLookMode = 1; }, KeyF2,
         [] { return !MainMenuShown; }},
        {"F2 with the camera placed otherwise does nothing", [] { CameraPositionMode = 2; }, KeyF2,
         [] { return !MainMenuShown; }},
        {"Esc closes every panel and the item in hand",
         [] {
             PlayerPanels.InventoryShown = PlayerPanels.ExchangeShown = true, PlayerPanels.InventoryMode = 1;
         },
         KeyEscape,
         [] {
             return !PlayerPanels.InventoryShown && !PlayerPanels.ExchangeShown &&
                    PlayerPanels.InventoryMode == 0;
         }},
        {"Esc goes back to the menu's first page", [] { MainMenuShown = true, MainMenuPage = 2; }, KeyEscape,
         [] { return MainMenuShown && MainMenuPage == 0; }},
        {"Esc closes the menu of a game in progress",
         [] { MainMenuShown = true, MainMenuPage = 0, GameInProgress = true; }, KeyEscape,
         [] { return !MainMenuShown; }},
        {"Esc before any game asks whether to leave",
         [] { MainMenuShown = true, MainMenuPage = 0, GameInProgress = false; }, KeyEscape,
         [] { return MainMenuShown && MainMenuPage == 5; }},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.What);
        ResetInput();
        ClosePanels();
        MainMenuShown = false;
        GameInProgress = false;
        TalkState.Partner = -1;
        CameraLookMode = 0;
        CameraPositionMode = 0;
        ScriptMenuShown = false;
        SystemSettings.GPSKEY = true;
        GpsPanel.Shown = false;
        QuestList.clear();
        PlayerPose.Action = ActionStand;
        c.Before();
        Press(c.Key);
        Frames(1);
        EXPECT_TRUE(c.After());
    }
    ScriptMenuShown = false;
}

// F2 opens the built-in menu over an open pane, which waits unseen under it: a click on the
// menu's Save row is the menu's, where the pane (its grid, sheet or log under the cursor)
// took it and the menu never answered.
TEST_F(PlayerPanelsTest, AClickOnTheMenuOverAnOpenPaneIsTheMenus) {
    ScreenWidth = 800, ScreenHeight = 600;
    GiveInventory(12);
    const struct {
        const char* What;
        bool* Pane;
    } panes[] = {{"inventory", &PlayerPanels.InventoryShown},
                 {"statistics", &PlayerPanels.StatisticsShown},
                 {"quest log", &PlayerPanels.QuestShown}};
    for (const auto& pane : panes) {
        SCOPED_TRACE(pane.What);
        ResetInput();
        ClosePanels();
        *pane.Pane = true;
        PlayerPanels.InventorySelected = 0;
        MainMenuShown = true, MainMenuPage = 0, GameInProgress = true;
        MouseX = 400, MouseY = 600 / 2 - 64 + 32 + 8;  // "Zapis gry", over the inventory's third row
        MouseButton = 1;
        KeyDownTable[KeyMouseLeft] = true;
        UpdatePlayer(/*cameraDistance=*/1);
        RunMenuClicks();
        EXPECT_EQ(MainMenuPage, 2) << "the save page";
        EXPECT_TRUE(*pane.Pane) << "still open under the menu";
        EXPECT_EQ(PlayerPanels.InventorySelected, 0) << "no row picked under the menu";
        MainMenuShown = false;
    }
}

// The quest log opened with F5 and shut another way: the overlay at the top left lists the
// hints (group 6) again, as after a second F5, not the panel's whole log in small letters.
TEST_F(PlayerPanelsTest, TheOverlayListsTheHintsAgainHoweverTheLogIsShut) {
    SystemSettings.QUESTMODE = 1;
    for (const auto& [title, group] : {std::pair{"Bread", uint8_t(1)}, std::pair{"Press F3", uint8_t(6)}}) {
        GroundQuestType quest;
        quest.Title = title;
        quest.Group = group;
        QuestList.push_back(quest);
    }
    const struct {
        const char* What;
        int32_t Key;  // 0: the flag cleared as a conversation or a script command does
    } shutters[] = {{"F5 again", KeyF5}, {"Esc", KeyEscape}, {"a conversation or a script", 0}};
    for (const auto& shut : shutters) {
        SCOPED_TRACE(shut.What);
        ResetInput();
        ClosePanels();
        BuildQuestLog();
        Press(KeyF5);
        Frames(1);
        ASSERT_TRUE(PlayerPanels.QuestShown);
        ASSERT_GT(QuestLogText.size(), 1u);
        ResetInput();
        if (shut.Key != 0) {
            Press(shut.Key);
            Frames(1);
        } else {
            PlayerPanels.QuestShown = false;
        }
        ASSERT_FALSE(PlayerPanels.QuestShown);
        ResetTextQueue();
        StartFrameText();
        DrawQuestText();  // the overlay's frame
        std::vector<int32_t> listed;  // the quests the lines belong to (-1 a group's title)
        for (const QuestTextLineType& line : QuestLogText) listed.push_back(line.Quest);
        EXPECT_EQ(listed, std::vector<int32_t>{1}) << "the hint's line alone";
    }
}

// The panel keys through the keyboard's callback (PlayKeyFrames): a panel opens or closes
// once a press however long the key is held, where the keyboard's auto-repeat marked the key
// again after the panel took it, and a tap within one frame still counts.
TEST_F(PlayerPanelsTest, APanelKeyTogglesOnceAPressHoweverLongItIsHeld) {
    SetKeyPressHandler([](int32_t) {});  // no script to raise the key event into
    const struct {
        const char* What;
        int32_t Key;
        std::function<bool()> Shown;
    } panels[] = {
        {"F3, the inventory", KeyF3, [] { return PlayerPanels.InventoryShown; }},
        {"F4, the statistics", KeyF4, [] { return PlayerPanels.StatisticsShown; }},
        {"F5, the quest log", KeyF5, [] { return PlayerPanels.QuestShown; }},
        {"F6, the map", KeyF6, [] { return GpsPanel.Shown; }},
    };
    const struct {
        const char* What;
        std::vector<const char*> Frames;
        bool Shown;
    } presses[] = {
        {"held over frames without repeats", {"d", "", "", "u", ""}, true},
        {"held for a second and a half of repeats", {"d", "", "r", "r", "rr", "r", "r", "r", "u", ""}, true},
        {"a quick tap within one frame", {"du", ""}, true},
        {"two presses, each held while it repeats", {"d", "r", "r", "u", "d", "r", "rr", "u"}, false},
        {"three presses, the last a tap", {"d", "r", "u", "d", "r", "u", "du", ""}, true},
    };
    for (const auto& panel : panels)
        for (const auto& press : presses) {
            SCOPED_TRACE(std::string(panel.What) + ", " + press.What);
            ResetInput();
            ClosePanels();
            GpsPanel.Shown = false;
            QuestList.resize(1);
            PlayKeyFrames(panel.Key, press.Frames);
            EXPECT_EQ(panel.Shown(), press.Shown);
        }
    // Esc on the menu's save page of a game in progress, held: back to the first page, and the
    // repeats do not go on to close the menu.
    ResetInput();
    MainMenuShown = true, MainMenuPage = 2, GameInProgress = true;
    PlayKeyFrames(KeyEscape, {"d", "r", "r", "rr", "u"});
    EXPECT_TRUE(MainMenuShown);
    EXPECT_EQ(MainMenuPage, 0);
    SetKeyPressHandler(nullptr);
    ResetInput();
}

TEST_F(PlayerPanelsTest, F5OutsideQuestModeOnePlaysTheNextNarration) {
    QuestList.resize(1);
    QuestList[0].Infos.resize(1);
    SoundFolder = "Sound/";
    const struct {
        const char* What;
        uint8_t Mode;
        bool InventoryOpen;
    } cases[] = {{"quest mode 2", 2, false}, {"the inventory open", 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Sounds->Clear();
        NarrationQuest = NarrationInfo = -1;
        SystemSettings.QUESTMODE = c.Mode;
        PlayerPanels.InventoryShown = c.InventoryOpen;
        Press(KeyF5);
        Frames(1);
        EXPECT_FALSE(PlayerPanels.QuestShown);
        EXPECT_FALSE(KeyDownTable[KeyF5]);
        ASSERT_EQ(Sounds->Played().size(), 1u);
        EXPECT_EQ(Sounds->Played()[0].WaveFile, "Sound/Quest_000_01.wav");
    }
}

// A panel holds the cursor wherever the person leaves it; once the panel is shut the cursor
// comes home before the mouse looks round, so the view stays where it was.
TEST_F(PlayerPanelsTest, ShuttingAPanelWithTheCursorAwayLeavesTheViewWhereItWas) {
    LookAlong(Vector3(0, 0, 1));
    Frames(1);
    Vector3Type before, up;
    Camera.GetCameraDirection(before, up);
    PlayerPanels.InventoryShown = true;
    Frames(1);
    MouseX = CursorHomeX + 150, MouseY = CursorHomeY + 60;  // left over the panel
    Press(KeyEscape);
    Frames(2);
    Vector3Type after;
    Camera.GetCameraDirection(after, up);
    ExpectNear(after, before, 1e-4f);
    EXPECT_EQ(MouseX, CursorHomeX);
}

TEST_F(PlayerPanelsTest, TheRightButtonClosesTheExchange) {
    PlayerPanels.ExchangeShown = true;
    MouseButton = 2;
    KeyDownTable[KeyMouseRight] = true;
    Frames(1);
    EXPECT_FALSE(PlayerPanels.ExchangeShown);
    EXPECT_EQ(MouseButton, 0);
    // The panel took the press: the button held on does not jump.
    EXPECT_FALSE(KeyDownTable[KeyMouseRight]);
    EXPECT_NE(PlayerPose.Action, ActionJump);
}

// The mouse walk: the cursor's distance from home gathers impulse (at most 1) and holds Up,
// and the cursor goes home; at home the impulse fades by half a unit a second, and Up is let
// go once it is spent.
TEST_F(PlayerPanelsTest, TheMouseWalkGathersImpulseFromTheCursorAndFadesAtRest) {
    const float dt = 1.0f / 30;
    const struct {
        const char* What;
        float Before;
        int32_t Off;  // pixels right of home
        float After;
        bool UpHeld;
    } cases[] = {
        {"3 pixels off", 0.2f, 3, 0.2f + 3 * dt, true},
        {"far off: at most 1", 0.5f, 100, 1, true},
        {"at home it fades", 0.5f, 0, 0.5f - 0.5f * dt, true},
        {"spent: Up is let go", 0.01f, 0, 0, false},
    };
    SystemSettings.WALKSPEEDMODE = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ResetInput();
        PlayerMove.WalkImpulse = c.Before;
        MouseX = CursorHomeX + c.Off, MouseY = CursorHomeY;
        Frames(1);
        EXPECT_NEAR(PlayerMove.WalkImpulse, c.After, 1e-5f);
        EXPECT_EQ(KeyDownTable[KeyUp], c.UpHeld);
        EXPECT_EQ(MouseX, CursorHomeX);
    }
    SystemSettings.WALKSPEEDMODE = 0;
}

// ---- The guide ------------------------------------------------------------------------------------

class GuideArrivalTest : public PlayerPanelsTest {
  protected:
    void SetUp() override {
        PlayerPanelsTest::SetUp();
        SystemSettings.HELPENABLED = true;
        HelpSuppressed = false;
        HelpCalled = false;
        CharacterList.emplace_back();
        CharacterList[1].Name = "HELP";
        CharacterList[1].Enabled = true;
        CharacterList[1].Visible = 0;
        MapCharacterList.emplace_back();
        MapCharacterList[1].Character = 1;
        HelpInstance = HelpCharacter = 1;
        PlayerPose.Position = Vector3(4, 1, 6);
        PlayerPose.Forward = Vector3(1, 0, 0);
        for (int32_t k = 0; k < FXKindCount; ++k) FXKindList[size_t(k)].FXModel = -1;
    }
};

TEST_F(GuideArrivalTest, TheGuideComesBySelfOnTheFirstFreeFrame) {
    MapCharacterList[1].Pose.PreviousPosition = Vector3(7, 8, 9);
    Frames(1);
    EXPECT_TRUE(HelpCalled);
    EXPECT_FALSE(HelpGuiding);
    const CharacterInstanceType& guide = MapCharacterList[1];
    EXPECT_EQ(guide.Pose.Action, ActionTalk);
    EXPECT_EQ(guide.Pose.AnimationTime, 0);
    ExpectNear(guide.Pose.Position, Vector3(5, 1 + 0.25f + 12, 6));
    ExpectNear(guide.Pose.Forward, Vector3(-1, 0, 0));
    ExpectNear(guide.Pose.PreviousPosition, Vector3(7, 8, 9));  // the arrival sets only the place
    EXPECT_EQ(HelpHeight, 12);
    EXPECT_FLOAT_EQ(HelpBaseHeight, 1.25f);
    EXPECT_EQ(CharacterList[1].Visible, 1);
    EXPECT_FALSE(CharacterList[1].Enabled);
    // Filed in its new cell (the whole grid rebuilt).
    const IntegerListType& cell = MapCharacterCells[CellIndex(GetCellX(5, 6), GetCellY(5, 6))];
    EXPECT_NE(std::find(cell.begin(), cell.end(), 1), cell.end());
    // Twenty-one smoke trails round it and the "HelpBegin" sound.
    int32_t smoke = 0;
    for (const MapFXItemType& fx : MapFXList) smoke += fx.InUse && fx.Kind == FXSmuga01;
    EXPECT_EQ(smoke, 21);
    EXPECT_EQ(Sounds->Count(FXBank, TestHelpBegin), 1);
    EXPECT_EQ(Sounds->Calls(SoundCallKind::StopMusic).size(), 1u) << "the music stops for the guide";
    // Called once: the next frames leave it be, until F1 calls it again.
    MapCharacterList[1].Pose.Action = ActionStand;
    Frames(2);
    EXPECT_EQ(MapCharacterList[1].Pose.Action, ActionStand);
    Press(KeyF1);
    Frames(1);
    EXPECT_EQ(MapCharacterList[1].Pose.Action, ActionTalk);
    EXPECT_FALSE(KeyDownTable[KeyF1]);
    EXPECT_EQ(Sounds->Count(FXBank, TestHelpBegin), 2);
}

TEST_F(GuideArrivalTest, TheGuideWaitsForAFreePlayer) {
    const struct {
        const char* What;
        std::function<void()> Set;
    } cases[] = {
        {"another character is steered", [] { PlayerCharacter = 1; }},
        {"the inventory is open", [] { PlayerPanels.InventoryShown = true; }},
        {"in a vehicle", [] { PlayerVehicle.MainObject = 0; }},
        {"a conversation runs", [] { TalkState.Partner = 0; }},
        {"suppressed", [] { HelpSuppressed = true; }},
        {"switched off", [] { SystemSettings.HELPENABLED = false; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        PlayerCharacter = 0;
        ClosePanels();
        TalkState.Partner = -1;
        HelpSuppressed = HelpCalled = false;
        SystemSettings.HELPENABLED = true;
        c.Set();
        Frames(1);
        EXPECT_FALSE(HelpCalled);
    }
}

// ---- Inventory -------------------------------------------------------------------------------------

// Clicks hit the cells as the panel draws them: 82 pixels apart from (39, 39), five by five
// (at 1024 x 768, where the panes' pixels are the screen's).
TEST_F(PlayerPanelsTest, InventoryClicksPickTheCellUnderTheCursor) {
    ScreenWidth = 1024, ScreenHeight = 768;
    GiveInventory(30);
    PlayerPanels.InventoryShown = true;
    const struct {
        const char* What;
        int32_t X, Y, Scroll, Selected;
    } cases[] = {
        {"the first cell", 40, 40, 0, 0},
        {"column 2 of row 1", 39 + 2 * 82 + 41, 39 + 82 + 41, 0, 7},
        {"scrolled a row down", 39 + 2 * 82 + 41, 39 + 82 + 41, 5, 12},
        {"the last column's right edge", 39 + 5 * 82 - 1, 39 + 4 * 82 + 2, 0, 24},
        {"right of the grid", 39 + 5 * 82, 100, 0, -1},
        {"above the grid", 100, 30, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        PlayerPanels.InventorySelected = -1;
        PlayerPanels.InventoryScroll = c.Scroll;
        Click(c.X, c.Y);
        Frames(1);
        EXPECT_EQ(PlayerPanels.InventorySelected, c.Selected);
        EXPECT_EQ(MouseButton, 0);
    }
    // With an item held ready the grid picks nothing.
    PlayerPanels.InventoryMode = 1;
    PlayerPanels.InventorySelected = 3;
    Click(40, 40);
    Frames(1);
    EXPECT_EQ(PlayerPanels.InventorySelected, 3);
    PlayerPanels.InventoryMode = 0;
}

// In the strategy view the look puts the cursor back at the centre every frame, unless the
// right button turns the view. While a panel holds the cursor the look waits, so a click
// reaches the cell under the cursor; with the look first it could only ever land at the
// centre, on the scroll bar.
TEST_F(PlayerPanelsTest, InTheStrategyViewAPanelsClickReachesTheCellUnderTheCursor) {
    ScreenWidth = 1024, ScreenHeight = 768;
    CursorHomeX = 512, CursorHomeY = 384;
    CameraPositionMode = 6;
    GiveInventory(30);
    const int32_t x = 39 + 2 * 82 + 41, y = 39 + 82 + 41;  // column 2 of row 1
    PlayerPanels.InventoryShown = true;
    PlayerPanels.InventorySelected = -1;
    Click(x, y);
    Frames(1);
    EXPECT_EQ(PlayerPanels.InventorySelected, 7);
    EXPECT_EQ(PlayerPanels.InventoryScroll, 0);
    EXPECT_EQ(MouseX, x);  // the cursor stays where the person put it
    EXPECT_EQ(MouseY, y);
    // Without a panel the look runs and the cursor goes home.
    PlayerPanels.InventoryShown = false;
    MouseX = x, MouseY = y;
    Frames(1);
    EXPECT_EQ(MouseX, CursorHomeX);
    EXPECT_EQ(MouseY, CursorHomeY);
}

// Below 1024 x 768 the panes are drawn smaller: a click is taken back into their layout, so
// the centre of every cell as drawn picks that cell at every size. (At 800 x 600 the first
// cell lies where it would unscaled too; the cells farther right and down do not.)
TEST_F(PlayerPanelsTest, InventoryClicksPickTheCellDrawnUnderTheCursorAtEverySize) {
    const int32_t width = ScreenWidth, height = ScreenHeight;
    GiveInventory(30);
    PlayerPanels.InventoryShown = true;
    for (const auto& [w, h] : {std::pair{800, 600}, std::pair{1280, 1024}, std::pair{1280, 720}}) {
        ScreenWidth = w, ScreenHeight = h;
        for (int32_t cell = 0; cell < PanelVisibleSlots; ++cell) {
            SCOPED_TRACE(testing::Message() << w << " x " << h << ", cell " << cell);
            const PanesPointType at = ScreenPointOfPanes(
                float(PanelGridLeft + (cell % PanelColumns) * OwnSlotPitch + OwnSlotPitch / 2),
                float(PanelGridTop + (cell / PanelColumns) * OwnSlotPitch + OwnSlotPitch / 2));
            PlayerPanels.InventorySelected = -1;
            PlayerPanels.InventoryScroll = 0;
            Click(at.X, at.Y);
            Frames(1);
            EXPECT_EQ(PlayerPanels.InventorySelected, cell);
        }
    }
    ScreenWidth = width, ScreenHeight = height;
}

TEST_F(PlayerPanelsTest, TheInventoryScrollBarIsDraggedInWholeRows) {
    ScreenWidth = 1024, ScreenHeight = 768;  // the panes' pixels are the screen's
    GiveInventory(40);  // 8 rows: 3 hidden
    PlayerPanels.InventoryShown = true;
    const struct {
        int32_t Y, Scroll;
    } cases[] = {{34, 0}, {461, 15}, {247, 5}, {300, 10}, {200, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Y);
        Click(480, c.Y);
        Frames(1);
        EXPECT_EQ(PlayerPanels.InventoryScroll, c.Scroll);
    }
    GiveInventory(20);  // nothing hidden: the bar has no track
    PlayerPanels.InventoryScroll = 0;
    Click(480, 461);
    Frames(1);
    EXPECT_EQ(PlayerPanels.InventoryScroll, 0);
}

TEST_F(PlayerPanelsTest, SpaceUsesTheSelectedRowOrPutsTheHeldItemBack) {
    GiveInventory(3);
    PlayerPanels.InventoryShown = true;
    PlayerPanels.InventorySelected = 1;
    Press(KeySpace);
    Frames(1);
    EXPECT_FALSE(KeyDownTable[KeySpace]);
    ASSERT_EQ(Events->Count(OwnerItem, ItemEventUse), 1);
    EXPECT_EQ(Events->Raised().back().TypeRow, 1);
    // An item held ready goes back with Space.
    Events->Clear();
    PlayerPanels.InventoryMode = 1;
    PlayerPanels.InventoryShownItem = 2;
    Press(KeySpace);
    Frames(1);
    ASSERT_EQ(Events->Count(OwnerItem, ItemEventUseBack), 1);
    EXPECT_EQ(Events->Raised().back().TypeRow, 0);
    EXPECT_EQ(PlayerPanels.InventoryMode, 0);
    EXPECT_EQ(PlayerPanels.InventoryShownItem, -1);
    // A cursor past the rows uses nothing.
    Events->Clear();
    PlayerPanels.InventorySelected = 9;
    Press(KeySpace);
    Frames(1);
    EXPECT_TRUE(Events->Raised().empty());
}

// ---- Exchange -------------------------------------------------------------------------------------

class ExchangeTest : public PlayerPanelsTest {
  protected:
    void SetUp() override {
        PlayerPanelsTest::SetUp();
        for (int k = 0; k < 3; ++k) GroundItemList.emplace_back();
        CharacterList.emplace_back();
        CharacterList[1].Name = "Trader";
        CharacterList[1].Inventory = {{0, 2, false, 0}, {1, 1, false, 0}, {2, 5, false, 0}};
        MapCharacterList.emplace_back();
        MapCharacterList[1].Character = 1;
        PlayerPanels.TradePartner = 1;  // BARTER names the placement
        PlayerPanels.ExchangeShown = true;
        Hero().Inventory = {{2, 1, false, 0}};
    }
};

TEST_F(ExchangeTest, ClicksPickFromEitherGridWhereTheyAreDrawn) {
    ScreenWidth = 1024, ScreenHeight = 768;  // the panes' pixels are the screen's
    const int32_t partnerLeft = ScreenWidth / 2 + 39;
    Click(partnerLeft + 64 + 10, 39 + 10);  // the partner's second cell
    Frames(1);
    EXPECT_EQ(PlayerPanels.ExchangeSelected, 1);
    EXPECT_EQ(PlayerPanels.InventorySelected, -1);
    Click(39 + 82 + 10, 39 + 10);  // the own grid's second cell, 82 apart
    Frames(1);
    EXPECT_EQ(PlayerPanels.InventorySelected, 1);
    EXPECT_EQ(PlayerPanels.ExchangeSelected, -1);
    // Back to the partner's grid, scrolled down a row: the own cursor goes.
    PlayerPanels.ExchangeScroll = 5;
    Click(partnerLeft + 10, 39 + 10);
    Frames(1);
    EXPECT_EQ(PlayerPanels.ExchangeSelected, 5);
    EXPECT_EQ(PlayerPanels.InventorySelected, -1);
}

// The partner's pane is drawn along the screen's right edge, 512 pane pixels wide: its grid
// lies on it and clear of the own pane at every size (below 1024 x 768 the panes are drawn
// smaller), and a click on a cell where it is drawn picks the partner's row.
TEST_F(ExchangeTest, ThePartnersGridLiesOnItsPaneAtEveryWidth) {
    const int32_t width = ScreenWidth, height = ScreenHeight;
    for (const auto& [w, h] : {std::pair{800, 600}, std::pair{1024, 768}, std::pair{1280, 1024}, std::pair{1600, 1200},
                               std::pair{1280, 720}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        ScreenWidth = w, ScreenHeight = h;
        const int32_t left = PartnerGridLeft(), right = left + PanelColumns * PartnerSlotPitch;
        EXPECT_GE(left, PanesWidth() - 512 + PanelGridLeft);
        EXPECT_GE(left, 512 + PanelGridLeft) << "clear of the own pane";
        EXPECT_LE(ScreenPointOfPanes(float(right), 0).X, w);
        for (const int32_t cell : {0, 6}) {
            PlayerPanels.ExchangeSelected = -1;
            const PanesPointType at = ScreenPointOfPanes(float(left + (cell % PanelColumns) * PartnerSlotPitch + 1),
                                                         float(PanelGridTop + (cell / PanelColumns) * PartnerSlotPitch + 1));
            Click(at.X, at.Y);
            Frames(1);
            EXPECT_EQ(PlayerPanels.ExchangeSelected, cell) << "the cell's corner, a pixel in";
        }
    }
    ScreenWidth = width, ScreenHeight = height;
}

TEST_F(ExchangeTest, SpaceTakesOneUnitAndAnEmptiedRowLeavesItsPlace) {
    PlayerPanels.ExchangeSelected = 1;
    Press(KeySpace);
    Frames(1);
    // The item came to a new row of the player's, marked as the panel's own.
    ASSERT_EQ(Hero().Inventory.size(), 2u);
    EXPECT_EQ(Hero().Inventory[1].Item, 1);
    EXPECT_EQ(Hero().Inventory[1].Count, 1);
    EXPECT_EQ(Hero().Inventory[1].Flag, 1);
    // The partner's row of one is gone: the next row moved up into the cursor.
    ASSERT_EQ(CharacterList[1].Inventory.size(), 2u);
    EXPECT_EQ(CharacterList[1].Inventory[1].Item, 2);
    Press(KeySpace);
    Frames(1);
    EXPECT_EQ(Hero().Inventory[0].Count, 2);  // stacked onto the row of that item
    EXPECT_EQ(CharacterList[1].Inventory[1].Count, 4);
}

// Space through the keyboard's callback as a person's fingers give it: each row a run of
// frames, each frame's key messages before it ("d" down, "r" an auto-repeat's down, "u"
// up); the partner's row of five is selected.
TEST_F(ExchangeTest, SpaceTakesOneUnitAPressHoweverLongItIsHeld) {
    SetKeyPressHandler([](int32_t) {});  // no script to raise the key event into
    struct Case {
        const char* What;
        std::vector<const char*> Frames;
        int32_t Taken;
    } cases[] = {
        {"a press held over frames", {"d", "", "", "u"}, 1},
        {"a press held while the keyboard repeats it", {"d", "r", "r", "rr", "r", "u"}, 1},
        {"a quick tap within one frame", {"du", ""}, 1},
        {"two presses, each held a while", {"d", "r", "u", "d", "r", "u"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ResetInput();
        CharacterList[1].Inventory = {{0, 2, false, 0}, {1, 1, false, 0}, {2, 5, false, 0}};
        Hero().Inventory = {};
        PlayerPanels.ExchangeSelected = 2;
        PlayKeyFrames(KeySpace, c.Frames);
        EXPECT_EQ(CharacterList[1].Inventory[2].Count, 5 - c.Taken);
    }
    SetKeyPressHandler(nullptr);
    ResetInput();
}

// A pane open under the built-in menu waits for its keys too: a Space typed into a save
// name on the menu's save page takes nothing from the partner (the save would keep it).
TEST_F(ExchangeTest, ASpaceTypedUnderTheBuiltInMenuTakesNothing) {
    MainMenuShown = true, MainMenuPage = 2, GameInProgress = true;
    PlayerPanels.ExchangeSelected = 2;
    Press(KeySpace);
    LastKey = KeySpace;
    Frames(1);
    EXPECT_EQ(Hero().Inventory.size(), 1u);
    EXPECT_EQ(CharacterList[1].Inventory[2].Count, 5);
    EXPECT_TRUE(PlayerPanels.ExchangeShown);
    MainMenuShown = false;
}

// An exchange whose partner is the player's own character takes from and gives to the same
// inventory: the unit goes to the first row of its item, and no row is added.
TEST_F(ExchangeTest, WithThePlayersOwnCharacterAUnitGoesToTheFirstRowOfItsItem) {
    const struct {
        const char* What;
        std::vector<InventoryItemType> Before;
        int32_t Selected;
        std::vector<std::pair<int32_t, int32_t>> After;  // item, count of each row
    } cases[] = {
        {"a later row of the item: one unit moves up", {{2, 1, false, 0}, {0, 3, false, 0}, {2, 4, false, 0}}, 2,
         {{2, 2}, {0, 3}, {2, 3}}},
        {"the last unit of a later row: the row goes", {{2, 1, false, 0}, {0, 3, false, 0}, {2, 1, false, 0}}, 2,
         {{2, 2}, {0, 3}}},
        {"the first row itself: nothing changes", {{2, 1, false, 0}, {0, 3, false, 0}, {2, 4, false, 0}}, 0,
         {{2, 1}, {0, 3}, {2, 4}}},
    };
    PlayerPanels.TradePartner = PlayerInstance;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ResetInput();
        Hero().Inventory = c.Before;
        PlayerPanels.ExchangeSelected = c.Selected;
        Press(KeySpace);
        Frames(1);
        std::vector<std::pair<int32_t, int32_t>> rows;
        for (const InventoryItemType& row : Hero().Inventory) rows.emplace_back(row.Item, row.Count);
        EXPECT_EQ(rows, c.After);
    }
    EXPECT_EQ(CharacterList[1].Inventory.size(), 3u) << "the trader is not the partner";
}

TEST_F(ExchangeTest, AStalePartnerTradesNothing) {
    PlayerPanels.TradePartner = 7;
    PlayerPanels.ExchangeSelected = 0;
    Press(KeySpace);
    Frames(1);
    EXPECT_EQ(Hero().Inventory.size(), 1u);
    EXPECT_EQ(CharacterList[1].Inventory.size(), 3u);
}

// ---- Statistics -------------------------------------------------------------------------------------

TEST_F(PlayerPanelsTest, TheStatisticsRowsAreTheSheetsRows) {
    CharacterItemType c;
    c.Attributes = {};
    c.WeaponSkills = {};
    c.Skills = {};
    EXPECT_EQ(StatisticsRowCount(c), 4 + 3);  // the parameters and three headers
    c.NextLevel = 2;
    c.Experience = 5;
    c.ItemWeightMax = 10;
    c.Attributes[0] = c.Attributes[6] = 1;
    c.WeaponSkills[17] = 3;
    c.Skills[0] = 1, c.Skills[60] = 3;
    EXPECT_EQ(StatisticsRowCount(c), 4 + 4 + 3 + 2 + 1 + 2);
}

TEST_F(PlayerPanelsTest, TheStatisticsBarScrollsByRows) {
    Hero().Skills = {};
    for (int i = 0; i < 20; ++i) Hero().Skills[size_t(i)] = 1;
    PlayerPanels.StatisticsShown = true;
    const int32_t hidden = StatisticsRowCount(Hero()) - 7;
    Click(480, 461);
    Frames(1);
    EXPECT_EQ(PlayerPanels.StatisticsScroll, hidden);
    Click(480, 34);
    Frames(1);
    EXPECT_EQ(PlayerPanels.StatisticsScroll, 0);
    Click(200, 200);  // outside the bar: the click is taken
    Frames(1);
    EXPECT_EQ(PlayerPanels.StatisticsScroll, 0);
}

// ---- Quest log ----------------------------------------------------------------------------------------

class QuestLogClickTest : public PlayerPanelsTest {
  protected:
    void SetUp() override {
        PlayerPanelsTest::SetUp();
        ScreenWidth = 1024, ScreenHeight = 768;  // the panel at (256, 128)
        for (int q = 0; q < 30; ++q) {
            GroundQuestType quest;
            quest.Title = "Quest " + std::to_string(q);
            quest.Group = 1;
            quest.ListInfos = 1;
            quest.Infos = {{"A", 1, "First step", q == 0 ? "SET, X, 1" : ""}};
            QuestList.push_back(quest);
        }
        PlayerPanels.QuestShown = true;
        BuildQuestLog();
        ASSERT_GT(int32_t(QuestLogText.size()), QuestLogVisibleLines);
    }
    // The quest log line clicked at the text's row r (0 = the first shown).
    static int32_t RowY(int32_t r) { return 128 + 20 + 20 * r + 5; }
};

TEST_F(QuestLogClickTest, AClickHitsTheLineDrawnUnderIt) {
    const int32_t length = int32_t(QuestLogText.size());
    const int32_t x = 256 + 40;
    // Scrolled to the end the panel shows the last 23 lines, from length - 23.
    PlayerPanels.QuestLogScroll = length + 1 - QuestLogVisibleLines;
    const int32_t first = length - QuestLogVisibleLines;
    ASSERT_EQ(QuestLogFirstShownLine(), first);
    EXPECT_EQ(QuestLogLineAt(x, RowY(0)), first);
    EXPECT_EQ(QuestLogLineAt(x, RowY(22)), length - 1);
    EXPECT_EQ(QuestLogLineAt(x, RowY(23)), -1);   // below the last shown line
    EXPECT_EQ(QuestLogLineAt(x, 128 + 10), -1);   // the top margin
    EXPECT_EQ(QuestLogLineAt(256 + 20, RowY(0)), -1);  // the left margin
    // A click on a quest's title line folds its entries away.
    PlayerPanels.QuestLogScroll = 0;
    const int32_t titleLine = 1;  // after the group's caption
    ASSERT_EQ(QuestLogText[size_t(titleLine)].Quest, 0);
    ASSERT_EQ(QuestLogText[size_t(titleLine)].Info, -1);
    Click(x, RowY(titleLine));
    Frames(1);
    EXPECT_EQ(QuestList[0].ListInfos, 0);
    EXPECT_TRUE(PlayerPanels.QuestShown);
    EXPECT_EQ(MouseButton, 0);
    EXPECT_FALSE(KeyDownTable[KeyMouseLeft]);
    // Clicked again, they unfold.
    Click(x, RowY(titleLine));
    Frames(1);
    EXPECT_EQ(QuestList[0].ListInfos, 1);
}

TEST_F(QuestLogClickTest, AnEntryWithACommandRunsItAndClosesTheLog) {
    GlobalVars.push_back({"QDONE", 0, 0, ""});
    QuestList[0].Infos[0].Command = "SET_G, QDONE, 1";
    PlayerPanels.QuestLogScroll = 0;
    ASSERT_EQ(QuestLogText[2].Info, 0);
    ASSERT_EQ(QuestLogText[2].Quest, 0);
    Click(256 + 40, RowY(2));
    Frames(1);
    EXPECT_FALSE(PlayerPanels.QuestShown);
    EXPECT_EQ(GlobalVar("QDONE").Value, 1) << "the command ran";
    EXPECT_EQ(QuestList[0].ListInfos, 1);  // not folded
    // An entry without a command only folds its quest.
    PlayerPanels.QuestShown = true;
    BuildQuestLog();
    ASSERT_EQ(QuestLogText[4].Quest, 1);
    ASSERT_EQ(QuestLogText[4].Info, 0);
    const size_t before = QuestLogText.size();
    Click(256 + 40, RowY(4));
    Frames(1);
    EXPECT_TRUE(PlayerPanels.QuestShown);
    EXPECT_EQ(QuestList[1].ListInfos, 0);
    EXPECT_EQ(QuestLogText.size(), before - 1) << "the log is built again without the entry";
}

// The entry's command runs while the log is still open, and the log closes after it: a
// command that the open log refuses (the script menu) does nothing.
TEST_F(QuestLogClickTest, AnEntrysCommandRunsBeforeTheLogCloses) {
    QuestList[0].Infos[0].Command = "MENU, 1";
    PlayerPanels.QuestLogScroll = 0;
    ASSERT_EQ(QuestLogText[2].Info, 0);
    Click(256 + 40, RowY(2));
    Frames(1);
    EXPECT_FALSE(PlayerPanels.QuestShown);
    EXPECT_FALSE(ScriptMenuShown);
}

// Folding the log down until it fits the view brings its scroll back to the top, as does a
// click on the bar of a log that fits.
TEST_F(QuestLogClickTest, ALogThatFitsScrollsBackToTheTop) {
    for (GroundQuestType& quest : QuestList) quest.ListInfos = 0;
    QuestList.resize(17);
    QuestList[0].ListInfos = 1;
    BuildQuestLog();
    ASSERT_EQ(int32_t(QuestLogText.size()), QuestLogVisibleLines);  // one line more than fits
    PlayerPanels.QuestLogScroll = 1;
    Click(256 + 40, RowY(0) + 20);  // quest 0's title: folded, the log fits
    Frames(1);
    ASSERT_EQ(QuestList[0].ListInfos, 0);
    EXPECT_EQ(PlayerPanels.QuestLogScroll, 0);
    PlayerPanels.QuestLogScroll = 3;
    Click(256 + 480, 128 + 300);
    Frames(1);
    EXPECT_EQ(PlayerPanels.QuestLogScroll, 0);
}

TEST_F(QuestLogClickTest, TheScrollBarMovesTheLog) {
    const int32_t length = int32_t(QuestLogText.size());
    Click(256 + 480, 128 + 504);
    Frames(1);
    EXPECT_EQ(PlayerPanels.QuestLogScroll, length + 1 - QuestLogVisibleLines);
    Click(256 + 480, 128 + 22);
    Frames(1);
    EXPECT_EQ(PlayerPanels.QuestLogScroll, 0);
}

// ---- 2D menus --------------------------------------------------------------------------------------------

class Menu2DTest : public PlayerPanelsTest {
  protected:
    void SetUp() override {
        PlayerPanelsTest::SetUp();
        CameraLookMode = 6;
        for (int set = 0; set < 2; ++set) {
            ShowMenuItemType e;
            e.X = 100, e.Y = 100;
            e.Left = 0, e.Top = 0, e.Right = 199, e.Bottom = 49;
            e.Procedure = set == 0 ? "START" : "";
            Menu2DItems[set].push_back(e);
        }
        GroundProcedureListType start;
        start.Name = "START";
        ProcedureList.push_back(start);
    }
};

TEST_F(Menu2DTest, AnEntryUnderTheCursorIsHoveredAndItsClickRunsItsProcedure) {
    MouseX = 150, MouseY = 120;
    Frames(1);
    EXPECT_EQ(PlayerPointer.OverMenuEntry, 1);
    MouseX = 301, MouseY = 120;  // one past its right edge
    Frames(1);
    EXPECT_EQ(PlayerPointer.OverMenuEntry, 0);
    Click(299, 149);  // on its right and bottom edges
    ClickConsumed = false;
    UpdatePlayer(1);
    EXPECT_EQ(PlayerPointer.OverMenuEntry, 1);
    EXPECT_EQ(MouseButton, 0);
    EXPECT_EQ(MouseClickCount, 0);
    EXPECT_TRUE(ClickConsumed);
}

// Of entries that overlap, the one drawn last (on top) takes the click and runs its procedure.
TEST_F(Menu2DTest, AClickRunsTheProcedureOfTheTopmostEntry) {
    GlobalVars.push_back({"PICKED", 0, 0, ""});
    ProcedureList[0].Script = ScriptLines("SET_G, PICKED, 1");
    GroundProcedureListType top;
    top.Name = "TOP";
    top.Script = ScriptLines("SET_G, PICKED, 2");
    ProcedureList.push_back(top);
    ShowMenuItemType over = Menu2DItems[0][0];
    over.X = 150;
    over.Procedure = "TOP";
    Menu2DItems[0].push_back(over);
    Click(200, 120);  // on both
    Frames(1);
    EXPECT_EQ(GlobalVar("PICKED").Value, 2);
    Click(120, 120);  // on the first alone
    Frames(1);
    EXPECT_EQ(GlobalVar("PICKED").Value, 1);
}

TEST_F(Menu2DTest, AClickOnAnEntryWithoutAProcedureIsTakenAllTheSame) {
    Menu2DSet = 1;
    Click(150, 120);
    UpdatePlayer(1);
    EXPECT_EQ(MouseButton, 0);
    EXPECT_TRUE(ClickConsumed);
}

// During the first 0.1 s of a cross-fade the incoming set answers; later nothing does.
TEST_F(Menu2DTest, ACrossFadeAnswersWithTheIncomingSetThenNot) {
    Menu2DItems[1][0].X = 500;  // the incoming set's entry lies elsewhere
    Menu2DFading = true;
    const struct {
        float FadeTime;
        int32_t X;
        int32_t Over;
    } cases[] = {{0.05f, 550, 1}, {0.05f, 150, 0}, {0.5f, 550, 0}, {0, 150, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.FadeTime << " at " << c.X);
        Menu2DFadeTime = c.FadeTime;
        MouseX = c.X, MouseY = 120;
        Frames(1);
        EXPECT_EQ(PlayerPointer.OverMenuEntry, c.Over);
    }
}

// ---- 3D menus and the strategy view ----------------------------------------------------------------------

class PickingTest : public PlayerPanelsTest {
  protected:
    void SetUp() override {
        PlayerPanelsTest::SetUp();
        PlaceCamera({0, 1, 0});
        Crate = LoadModel("crate", {{"Body", Box({-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}), {}}});
        Type = SolidType(Crate);
        GroundObjectList[size_t(Type)].StrategyMode = true;
        GroundObjectList[size_t(Type)].EventLine[ObjectEventStrategyClick] = 4;
        GroundObjectList[size_t(Type)].Vars = ScriptVarType{{"PARAMETER0", 0, 0, ""}, {"PARAMETER1", 0, 0, ""}, {"PARAMETER2", 0, 0, ""}};
        Object = AddMapObject(Type, 0, 5, 0.5f);
        MapObjectList[size_t(Object)].MenuObject = 1;
        RebuildObjectGrid();
    }
    int32_t Crate = -1, Type = -1, Object = -1;
};

TEST_F(PickingTest, TheMenuClickRuleKeepsAClickForASlotList) {
    ScriptMenuShown = true;
    const struct {
        const char* What;
        bool OverObject, Handler, List, Taken;
    } cases[] = {
        {"over an object with a handler", true, true, true, true},
        {"over an object without a handler, a list shown", true, false, true, false},
        {"over nothing, a list shown", false, false, true, false},
        {"over nothing, no list", false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Events->Clear();
        GroundObjectList[size_t(Type)].EventLine[ObjectEventMenuClick] = c.Handler ? 3 : -1;
        ScriptMenuLoadList = c.List;
        PlaceCamera({0, 1, 0}, c.OverObject ? Vector3(0, 0, 1) : Vector3(0, 0, -1));
        Click(CursorHomeX, CursorHomeY);
        UpdatePlayer(1);
        EXPECT_EQ(MouseButton == 0, c.Taken);
        EXPECT_EQ(Events->Count(OwnerObject, ObjectEventMenuClick), c.OverObject ? 1 : 0);
    }
    // Hovering raises the over event every frame, with MENUMOUSEOVER.
    SystemSettings.MENUMOUSEOVER = true;
    PlaceCamera({0, 1, 0});
    Events->Clear();
    MouseX = CursorHomeX, MouseY = CursorHomeY;
    Frames(2);
    EXPECT_EQ(Events->Count(OwnerObject, ObjectEventMenuOver), 2);
}

TEST_F(PickingTest, TheStrategyViewReportsHoversClicksAndModifiers) {
    CameraPositionMode = 6;
    SystemSettings.MENUSTRATEGYOVER = true;
    MouseX = CursorHomeX, MouseY = CursorHomeY;
    Frames(1);
    ASSERT_EQ(Events->Count(OwnerObject, ObjectEventStrategyOver), 1);
    EXPECT_EQ(PlayerPointer.HoverObject, Object);
    Frames(1);  // the same object, the same keys: nothing new
    EXPECT_EQ(Events->Count(OwnerObject, ObjectEventStrategyOver), 1);
    Press(KeyShift);  // a modifier changed: over again, with the key in the first variable
    Frames(1);
    EXPECT_EQ(Events->Count(OwnerObject, ObjectEventStrategyOver), 2);
    EXPECT_EQ((*GroundObjectList[size_t(Type)].Vars)[0].Value, 1.0f);
    Release(KeyShift);
    Press(KeyControl);
    Press(KeyAlt);
    Click(CursorHomeX, CursorHomeY, /*count=*/2);
    Frames(1);
    EXPECT_EQ(Events->Count(OwnerObject, ObjectEventStrategyDblClick), 1);
    EXPECT_EQ((*GroundObjectList[size_t(Type)].Vars)[0].Value, 0.0f);
    EXPECT_EQ((*GroundObjectList[size_t(Type)].Vars)[1].Value, 1.0f);
    EXPECT_EQ((*GroundObjectList[size_t(Type)].Vars)[2].Value, 1.0f);
    Release(KeyControl);
    Release(KeyAlt);
    // Away from it: hovering nothing is reported once.
    PlaceCamera({0, 1, 0}, Vector3(0, 0, -1));
    Frames(2);
    EXPECT_EQ(Events->Count(OwnerGlobal, GlobalEventStrategyNotOverObject), 1);
    EXPECT_EQ(PlayerPointer.HoverObject, -1);
    // The strategy view never reaches the player's own steps.
    EXPECT_EQ(PlayerPose.Action, ActionStand);
}

TEST_F(PickingTest, WithoutHoverReportsOnlyClicksCount) {
    CameraPositionMode = 6;
    MouseX = CursorHomeX, MouseY = CursorHomeY;
    Frames(1);
    EXPECT_TRUE(Events->Raised().empty());
    Click(CursorHomeX, CursorHomeY);
    Frames(1);
    EXPECT_EQ(Events->Count(OwnerObject, ObjectEventStrategyClick), 1);
}

}  // namespace
