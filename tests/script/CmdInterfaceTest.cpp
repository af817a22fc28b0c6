// The interface commands on reset tables: the message line and its voice, the time and the
// clock, the GPS searches (nearest, keep, the owner's own row, a conversation's partner), the
// script menu with its panels, events and lists, the best-score entry, the switches, the 2D
// menu's sets, offset and fade, the cursor and the mouse speed.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "audio/UnitSound.h"
#include "base/UnitSettings.h"
#include "graphics/UnitMesh.h"
#include "render/UnitHud.h"
#include "render/UnitInterface.h"
#include "tests/support/ScriptTestSupport.h"
#include "tests/support/SoundRecorder.h"
#include "world/UnitCameraControl.h"
#include "world/UnitDayTime.h"

namespace {

class InterfaceCommandTest : public ScriptTest {
  protected:
    void SetUp() override {
        SoundFolder = "Sound/";
        ScreenWidth = 800;
        ScreenHeight = 600;
        Sounds.emplace();
    }
    void TearDown() override {
        Sounds.reset();
    }
    static void Run(const char* text, uint8_t ownerKind = OwnerGlobal, int32_t ownerIndex = -1) {
        TestScript script(text);
        script.Name = "Global";
        script.Run(ownerKind, ownerIndex);
    }
    // A line as the global script runs it: its variables are the global ones.
    static void GlobalScriptHandleRun(const char* text) {
        const TestScript script(text);
        RunScript("Global", script.Lines.Handle(), GlobalVarsHandle(), "TEST", 0, OwnerGlobal, -1);
    }
    std::optional<SoundRecorder> Sounds;
};

// ---- Messages ----------------------------------------------------------------------------

TEST_F(InterfaceCommandTest, MessageShowsItsWordsAndPlaysTheScriptsNumberedVoice) {
    const struct {
        const char* Line;
        const char* Shown;
        uint8_t Colour;
        const char* Voice;
    } cases[] = {
        {"MESSAGE, The gate is shut, 0012", "The gate is shut", 1, "Sound/Global_0012.wav"},
        {"DESC, An old well, 0003", "An old well", 2, "Sound/Global_0003.wav"},
        {"MESSAGE, Commas, inside, stay, 0004", "Commas, inside, stay", 1, "Sound/Global_0004.wav"},
        {"MESSAGE, 12", "", 1, "Sound/Global_12.wav"},  // shorter than the code: nothing shown
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        Sounds->Clear();
        Run(c.Line);
        EXPECT_EQ(MessageList[MessageLineCount - 1].Text, c.Shown);
        EXPECT_EQ(MessageList[MessageLineCount - 1].Colour, c.Colour);
        ASSERT_EQ(Sounds->Played().size(), 1u);
        EXPECT_EQ(Sounds->Played()[0].WaveFile, c.Voice);
        EXPECT_TRUE(Sound.IsWavePlaying());  // a voice that is missing counts as playing
    }
    // A long message is cut to 255 characters.
    Run(("MESSAGE, " + std::string(300, 'a') + ", 0005").c_str());
    EXPECT_EQ(MessageList[MessageLineCount - 1].Text, std::string(255, 'a'));
}

// In a conversation the voice is named after the partner's character type.
TEST_F(InterfaceCommandTest, AConversationsMessageSpeaksWithThePartnersVoice) {
    const int32_t knight = AddNamedCharacter("Knight");
    CharacterList[size_t(knight)].ScriptName = "Knight";
    const int32_t partner = PlaceCharacter(knight, Vector3(1, 0, 0));
    ScriptRun run;
    StartRunOwner(run, OwnerCharacter, partner);
    run.ScriptName = "Global";
    for (const bool inTalk : {true, false}) {
        SCOPED_TRACE(inTalk);
        Sounds->Clear();
        run.InTalk = inTalk;
        SplitScriptLine(run, "DESC, Well met, 0007");
        run.Code = ScriptCode("DESC");
        ScriptCommandTable[size_t(run.Code)].Handler(run);
        ASSERT_EQ(Sounds->Played().size(), 1u);
        EXPECT_EQ(Sounds->Played()[0].WaveFile, inTalk ? "Sound/Knight_0007.wav" : "Sound/Global_0007.wav");
        EXPECT_EQ(MessageList[MessageLineCount - 1].Text, "Well met");
    }
}

// ---- Time --------------------------------------------------------------------------------

TEST_F(InterfaceCommandTest, TimeWrapsOutsideTheDayAndTimeRunSetsTheClock) {
    const struct {
        const char* Line;
        float Hours;
    } times[] = {{"TIME, 12", 12}, {"TIME, 30", 0}, {"TIME, -2", 0}, {"TIME, 24", 24}, {"TIME, 6.5", 6.5f}};
    for (const auto& c : times) {
        SCOPED_TRACE(c.Line);
        TimeOfDay = LightTime = 0.3f;
        Run(c.Line);
        EXPECT_NEAR(TimeOfDay * 24, std::fmod(c.Hours, 24.0f), 1e-4);
        EXPECT_NEAR(LightTime * 24, std::fmod(c.Hours, 24.0f), 1e-4);  // the light follows while the clock stands
    }
    const struct {
        const char* Line;
        bool Flow;
        float Speed;
    } runs[] = {{"TIMERUN, 1, 2", true, 0.08f},
                {"TIMERUN, 1, 0", false, 0.04f},
                {"TIMERUN, 0, 3", false, 0.04f},
                {"TIMERUN, 1x, 3", false, 0.04f},   // argument 1 is strict
                {"TIMERUN, 0.5, 3", false, 0.04f},  // and a whole number
                {"TIMERUN, $1, 3", true, 0.12f}};
    for (const auto& c : runs) {
        SCOPED_TRACE(c.Line);
        SystemSettings.TIMEFLOW = !c.Flow;
        TimeRunSpeed = 1;
        Run(c.Line);
        EXPECT_EQ(SystemSettings.TIMEFLOW, c.Flow);
        EXPECT_FLOAT_EQ(TimeRunSpeed, c.Speed);
    }
}

// ---- GPS ---------------------------------------------------------------------------------

// Wells at 10 and 4 (a tie at 4 further on), a tower at 6, a knight placed twice, a hare, an
// apple on a table.
class GpsTest : public InterfaceCommandTest {
  protected:
    void SetUp() override {
        InterfaceCommandTest::SetUp();
        const int32_t well = AddNamedObjectType("Well"), tower = AddNamedObjectType("Tower");
        FarWell = PlaceObject(well, Vector3(10, 0, 0));
        NearWell = PlaceObject(well, Vector3(0, 0, 4));
        PlaceObject(well, Vector3(-4, 0, 0));
        Tower = PlaceObject(tower, Vector3(0, 0, 6));
        const int32_t knight = AddNamedCharacter("Knight");
        FirstKnight = PlaceCharacter(knight, Vector3(20, 0, 0));
        SecondKnight = PlaceCharacter(knight, Vector3(3, 0, 0));
        AnimalItemType hare;
        hare.Name = "Hare";
        GroundAnimalList.push_back(hare);
        MapAnimalItemType placed;
        placed.Animal = 0;
        placed.Pose.Position = Vector3(0, 0, 5);
        MapAnimalList.push_back(placed);
        Apple = PlaceItem(AddNamedItemType("Apple"), Vector3(0, 0, 3), /*heightOffset=*/4);
        PlaceObject(AddNamedObjectType("Post"), Vector3(0, 0, 3), /*heightOffset=*/4);  // 4
    }
    int32_t FarWell = -1, NearWell = -1, Tower = -1, FirstKnight = -1, SecondKnight = -1, Apple = -1;
};

TEST_F(GpsTest, PointsAtTheNearestOrKeepsANearerTarget) {
    const struct {
        const char* Lines;
        uint8_t Kind;
        int32_t Target;  // -1: none
        float Distance;
        const char* Label;
    } cases[] = {
        {"GPS, 0, 3, WELL, The well", 3, 1, 4, "The well"},  // nearest; the tie keeps the earlier row
        {"GPS, 0, 3, WELL, Well\nGPS, 1, 3, TOWER, Tower", 3, 1, 4, "Well"},  // the tower is farther
        {"GPS, 0, 3, TOWER, Tower\nGPS, 1, 3, WELL, Well", 3, 1, 4, "Well"},  // the well is nearer
        {"GPS, 0, 3, NOSUCH, X", 3, -1, 100000, ""},
        {"GPS, 0, 1, KNIGHT, Sir", 1, 0, 20, "Sir"},  // characters: the first placement
        {"GPS, 0, 3, TOWER, T\nGPS, 1, 1, KNIGHT, Sir", 1, 1, 3, "Sir"},  // keep: the first near enough
        {"GPS, 0, 2, HARE, Hare", 2, 0, 5, "Hare"},
        {"GPS, 0, 4, APPLE, Apple", 4, 0, 5, "Apple"},  // the item's height offset counts
        {"GPS, 0, 3, POST, Post", 3, 4, 5, "Post"},     // and the object's
        {"GPS, 0, 3, WELL, W\nGPS, 1, 3, WELL, X", 3, 1, 4, "X"},  // keep: as near is near enough
        {"GPS, 0, 3, WELL, W\nGPS, -1, 3, TOWER, T", 3, 3, 6, "T"},  // keep is above 0 only
        {"GPS, 0, 3, WELL, W\nGPS, 0, 0", 0, -1, 100000, ""},
        {"GPS, 0, 3, WELL, W\nGPS, 1, 0", 0, -1, 100000, ""},  // kind 0 clears also with keep
        {"GPS, 0, 3, WELL, W\nGPS, 1, 9, WELL, X", 9, 1, 4, "W"},  // another kind: nothing more
    };
    HelpDirMesh = 7;  // the guide's arrow
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Lines);
        GpsPanel = GpsPanelType{};
        GpsArrowModel = -1;
        Run(c.Lines);
        EXPECT_EQ(GpsPanel.TargetKind, c.Kind);
        EXPECT_EQ(GpsPanel.Target, c.Target);
        EXPECT_EQ(GpsPanel.Shown, c.Target >= 0);
        // The arrow turns toward a target of the kinds that have rows; another kind has none.
        EXPECT_EQ(GpsArrowModel, c.Target >= 0 && c.Kind <= 4 ? 7 : -1);
        EXPECT_FLOAT_EQ(GpsPanel.Distance, c.Distance);
        EXPECT_EQ(GpsPanel.Label, c.Label);
    }
}

TEST_F(GpsTest, PointsAtAPointUnlessKeepFindsItFarther) {
    HelpDirMesh = 7;
    Run("GPS, 0, 5, 10, 0, 10, Camp, by the river");
    EXPECT_TRUE(GpsPanel.Shown);
    EXPECT_EQ(GpsArrowModel, 7);
    EXPECT_EQ(GpsPanel.Position.x, 10);
    EXPECT_EQ(GpsPanel.Position.z, 10);
    EXPECT_EQ(GpsPanel.Label, "Camp, by the river");
    EXPECT_FLOAT_EQ(GpsPanel.Distance, std::sqrt(200.0f));
    Run("GPS, 1, 5, 30, 0, 30, Far");
    EXPECT_EQ(GpsPanel.Label, "Camp, by the river");
    Run("GPS, 1, 5, 1, 0, 1, Near");
    EXPECT_EQ(GpsPanel.Label, "Near");
    EXPECT_EQ(GpsPanel.Position.x, 1);
    Run("GPS, 0, 0");
    EXPECT_EQ(GpsArrowModel, -1);
}

// An object's own script passes over its own row; a conversation's partner may point at
// itself.
TEST_F(GpsTest, TheOwnersOwnRowIsPassedOverExceptInAConversation) {
    Run("GPS, 0, 3, WELL, W", OwnerObject, NearWell);
    EXPECT_EQ(GpsPanel.Target, 2);  // (-4, 0, 0), 8 from the owner
    EXPECT_FLOAT_EQ(GpsPanel.Distance, std::sqrt(32.0f));

    // The partner is the second knight; the conversation binds it as the owner.
    const int32_t partner = SecondKnight;
    TestScript script("GPS, 0, 1, KNIGHT, Me");
    ScriptRun run;
    StartRunOwner(run, OwnerCharacter, partner);
    run.InTalk = true;
    run.Vars = script.Vars.Handle();
    run.ScriptName = "Knight";
    SplitScriptLine(run, "GPS, 0, 1, KNIGHT, Me");
    run.Code = ScriptCode("GPS");
    ScriptCommandTable[size_t(run.Code)].Handler(run);
    EXPECT_EQ(GpsPanel.Target, FirstKnight);  // the first placement, itself not passed over
    run.InTalk = false;
    ScriptCommandTable[size_t(run.Code)].Handler(run);
    EXPECT_EQ(GpsPanel.Target, FirstKnight);
    MapCharacterList[size_t(FirstKnight)].Character = -1;  // the partner is the only placement
    run.InTalk = true;
    ScriptCommandTable[size_t(run.Code)].Handler(run);
    EXPECT_EQ(GpsPanel.Target, SecondKnight);
    EXPECT_FLOAT_EQ(GpsPanel.Distance, 0);
    run.InTalk = false;
    GpsPanel = GpsPanelType{};
    ScriptCommandTable[size_t(run.Code)].Handler(run);
    EXPECT_EQ(GpsPanel.Target, -1);
}

// ---- The script menu ---------------------------------------------------------------------

TEST_F(InterfaceCommandTest, MenuTogglesWithItsEventsUnlessAPanelOrAConversationIsOpen) {
    PlayerPanels.InventoryShown = true;
    Run("MENU, 1");
    EXPECT_FALSE(ScriptMenuShown);
    PlayerPanels.InventoryShown = false;
    PlayerPanels.ExchangeShown = true;
    Run("MENU, 1");
    EXPECT_FALSE(ScriptMenuShown);
    PlayerPanels.ExchangeShown = false;
    TalkState.Partner = 0;
    Run("MENU, 1");
    EXPECT_FALSE(ScriptMenuShown);
    TalkState.Partner = -1;
    EXPECT_TRUE(Events.Raised().empty());

    MouseButton = 1;
    MouseClickCount = 2;
    PlayerPanels.InventoryMode = 1;
    PlayerPanels.InventoryShownItem = 3;
    LastThumbnailSlot = 4;
    Run("MENU, 0");
    EXPECT_TRUE(ScriptMenuShown);
    EXPECT_EQ(PlayerPanels.InventoryMode, 0);
    EXPECT_EQ(PlayerPanels.InventoryShownItem, -1);
    EXPECT_EQ(LastThumbnailSlot, -1);
    EXPECT_EQ(MouseButton, 0);
    EXPECT_EQ(MouseClickCount, 0);
    EXPECT_TRUE(ClickConsumed);
    ScriptMenuLoadList = true;
    Run("MENU, 0");
    EXPECT_FALSE(ScriptMenuShown);
    EXPECT_FALSE(ScriptMenuLoadList);
    ASSERT_EQ(Events.Raised().size(), 2u);
    EXPECT_EQ(Events.Raised()[0].Event, GlobalEventMenuOn);
    EXPECT_EQ(Events.Raised()[1].Event, GlobalEventMenuOff);
    Run("MENU, -1");
    EXPECT_FALSE(ScriptMenuShown);
    Run("MENU, 5");
    EXPECT_TRUE(ScriptMenuShown);
}

TEST_F(InterfaceCommandTest, MenuListsShowOneListWhenAllowed) {
    SaveEnabled = false;
    Run("MENU_SAVE, 1");
    EXPECT_FALSE(ScriptMenuSaveList);
    EXPECT_FALSE(ScriptMenuShown);
    SaveEnabled = true;
    ScriptMenuLoadList = ScriptMenuTopsList = true;
    PlayerPanels.QuestShown = true;
    Run("MENU_SAVE, 1");
    EXPECT_FALSE(ScriptMenuSaveList);  // a panel is open
    PlayerPanels.QuestShown = false;
    MouseButton = 1;
    LastThumbnailSlot = 4;
    Run("MENU_SAVE, 1");
    EXPECT_TRUE(ScriptMenuSaveList);
    EXPECT_EQ(MouseButton, 0);          // the click is used up
    EXPECT_EQ(LastThumbnailSlot, -1);  // the slots' pictures are loaded afresh
    EXPECT_TRUE(ScriptMenuShown);
    EXPECT_FALSE(ScriptMenuLoadList);
    EXPECT_FALSE(ScriptMenuTopsList);
    Run("MENU_LOAD, 0");
    EXPECT_TRUE(ScriptMenuLoadList);
    EXPECT_FALSE(ScriptMenuSaveList);
    Run("MENU_LOAD, 0");
    EXPECT_FALSE(ScriptMenuLoadList);
    EXPECT_TRUE(ScriptMenuShown);  // hiding a list leaves the menu
    EXPECT_TRUE(Events.Raised().empty());

    // The strategy view's free look keeps the lists away while the menu is hidden.
    ScriptMenuShown = false;
    CameraLookMode = 6;
    Run("MENU_LOAD, 1");
    EXPECT_FALSE(ScriptMenuLoadList);
    CameraLookMode = 0;
}

TEST_F(InterfaceCommandTest, MenuTopsEntersTheScoreAtItsRank) {
    const struct {
        const char* Line;
        int32_t Row;  // -1: nothing entered
    } cases[] = {
        {"MENU_TOPS, 1, SCORE", 2},  // 90, 60, 40 and 50
        {"MENU_TOPS, 1, 50", 2},
        {"MENU_TOPS, 1, 100", 0},
        {"MENU_TOPS, 1, 61x", -1},  // not wholly a number: 0, below every row
        {"MENU_TOPS, 1, EQUAL", -1},  // equal to every stored score
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        SetGlobalScript("", {{"SCORE", 50}, {"EQUAL", 7}});
        const float scores[TopScoreCount] = {90, 60, 40, 30, 20, 10, 9, 8, 7, 6};
        for (int32_t i = 0; i < TopScoreCount; ++i) TopScores[i] = {"P" + std::to_string(i), scores[i], 1.0};
        if (std::string(c.Line).find("EQUAL") != std::string::npos)
            for (TopScoreItemType& row : TopScores) row.Score = 7;
        ScriptMenuShown = ScriptMenuTopsList = false;
        SelectedSaveSlot = 5;
        Run(c.Line);
        EXPECT_TRUE(ScriptMenuTopsList);
        EXPECT_EQ(SelectedSaveSlot, c.Row);
        if (c.Row < 0) continue;
        EXPECT_EQ(TopScores[c.Row].Name, "");
        EXPECT_GT(TopScores[c.Row].Date, 1.0);
        EXPECT_EQ(TopScores[c.Row + 1].Name, "P" + std::to_string(c.Row));  // moved down
        EXPECT_EQ(TopScores[TopScoreCount - 1].Name, "P8");                  // the old last dropped
    }
}

TEST_F(InterfaceCommandTest, TheFiveSwitchesFollowTheirArgument) {
    const struct {
        const char* Word;
        bool* Switch;
    } cases[] = {{"FATIGUE", &FatigueEnabled},
                 {"HUNGER", &HungerEnabled},
                 {"LOAD_ENABLED", &LoadEnabled},
                 {"SAVE_ENABLED", &SaveEnabled},
                 {"TOPS_ENABLED", &TopsEnabled}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Word);
        for (const auto& [argument, value] : {std::pair{"0", false}, {"1", true}, {"-1", false}, {"2", true},
                                              {"1x", false}}) {
            *c.Switch = !value;
            Run((std::string(c.Word) + ", " + argument).c_str());
            EXPECT_EQ(*c.Switch, value) << argument;
        }
    }
}

// ---- The 2D menu -------------------------------------------------------------------------

TEST_F(InterfaceCommandTest, Menu2DAddAppendsAnEntryToTheSetNamedFromTheShownOne) {
    SetGlobalScript("", {{"HP", 75}, {"TITLE", "Start"}});
    GlobalScriptHandleRun("MENU2D_ADD, 0, BUTTONS, 1, 2, 200, 51, 100, 100, $FFFFFFFF, Start");
    ASSERT_EQ(Menu2DItems[0].size(), 1u);
    const ShowMenuItemType& button = Menu2DItems[0][0];
    EXPECT_EQ(button.Picture, "BUTTONS");
    EXPECT_EQ(button.Left, 1);
    EXPECT_EQ(button.Top, 2);
    EXPECT_EQ(button.Right - button.Left + 1, 200);
    EXPECT_EQ(button.Bottom - button.Top + 1, 50);
    EXPECT_EQ(button.X, 100);
    EXPECT_EQ(button.Y, 100);
    EXPECT_EQ(button.Color, 0xFFFFFFFFu);
    EXPECT_EQ(button.Procedure, "START");
    EXPECT_EQ(button.Variable, -1);
    EXPECT_EQ(button.Align, 1);  // centred when not given
    EXPECT_TRUE(Menu2DUpload[0] && Menu2DUpload[1]);

    // Set 0 while set 1 is shown is set 1; a variable sizes the bar and names the text.
    Menu2DSet = 1;
    GlobalScriptHandleRun("MENU2D_ADD, 0, BAR, 0, 0, HP, 9, 5, 6, $80FF0000, , 7, 8, TITLE, x00FF00, 1.5, 2, 1, 1, 1");
    ASSERT_EQ(Menu2DItems[1].size(), 1u);
    const ShowMenuItemType& bar = Menu2DItems[1][0];
    EXPECT_EQ(bar.Right, 75);
    EXPECT_EQ(bar.Color, 0x80FF0000u);
    EXPECT_EQ(bar.Procedure, "");
    EXPECT_EQ(bar.Variable, 1);
    EXPECT_EQ(bar.Text, "Start");
    EXPECT_EQ(bar.Colour, 0x00FF00u);
    EXPECT_FLOAT_EQ(bar.Scale, 1.5f);
    EXPECT_EQ(bar.Align, 2);
    EXPECT_EQ(bar.Format, 1);
    EXPECT_TRUE(bar.Live);
    EXPECT_TRUE(bar.Caret);
    EXPECT_EQ(Mesh.ScreenQuadLists[1].Colors.back(), 0x80FF0000u);  // the picture drawn in its colour
    // A number variable's value is copied for its text.
    GlobalScriptHandleRun("MENU2D_ADD, 1, BAR, 0, 0, 9, 9, 0, 0, 0, , 0, 0, HP");
    ASSERT_EQ(Menu2DItems[0].size(), 2u);
    EXPECT_EQ(Menu2DItems[0][1].Number, 75);

    // A set other than 0 or 1, or a picture name that leaves its folder, adds nothing.
    for (const char* line : {"MENU2D_ADD, 2, BUTTONS, 0, 0, 9, 9, 0, 0, 0", "MENU2D_ADD, -1, BUTTONS",
                             "MENU2D_ADD, 0, ../BUTTONS, 0, 0, 9, 9", "MENU2D_ADD, 0, C:BUTTONS",
                             "MENU2D_ADD, 0, MENU/BUTTONS"}) {
        Run(line);
        EXPECT_EQ(Menu2DItems[0].size() + Menu2DItems[1].size(), 3u) << line;
    }
}

// The variable is named as any argument is: upper-cased, then matched exactly.
TEST_F(InterfaceCommandTest, Menu2DAddFindsItsVariableWhateverCaseTheScriptWrites) {
    SetGlobalScript("", {{"HP", 75}, {"TITLE", "Start"}});
    const struct {
        const char* Name;
        int32_t Variable;
    } cases[] = {{"HP", 0}, {"hp", 0}, {"Title", 1}, {"TITLES", -1}, {"", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Menu2DItems[0].clear();
        GlobalScriptHandleRun((std::string("MENU2D_ADD, 0, BAR, 0, 0, 9, 9, 0, 0, 0, , 0, 0, ") + c.Name).c_str());
        ASSERT_EQ(Menu2DItems[0].size(), 1u);
        EXPECT_EQ(Menu2DItems[0][0].Variable, c.Variable);
    }
}

TEST_F(InterfaceCommandTest, Menu2DClearEmptiesTheSetsItNames) {
    const struct {
        const char* Line;
        uint8_t ShownSet;
        size_t Left0, Left1;
    } cases[] = {
        {"MENU2D_CLEAR, 0", 0, 0, 1},
        {"MENU2D_CLEAR, 0", 1, 1, 0},  // 0 is the set shown
        {"MENU2D_CLEAR, 1", 1, 0, 1},
        {"MENU2D_CLEAR, -1", 0, 0, 0},
        {"MENU2D_CLEAR, 2", 0, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        Menu2DItems[0] = {ShowMenuItemType{}};
        Menu2DItems[1] = {ShowMenuItemType{}};
        Menu2DSet = c.ShownSet;
        Menu2DShown = true;
        Menu2DBackColor = 0xFF123456u;
        Menu2DUpload[0] = Menu2DUpload[1] = false;
        Mesh.ScreenQuadLists[0].TriangleCount = Mesh.ScreenQuadLists[1].TriangleCount = 2;
        Run(c.Line);
        EXPECT_EQ(Menu2DItems[0].size(), c.Left0);
        EXPECT_EQ(Menu2DItems[1].size(), c.Left1);
        // Their pictures go with them.
        EXPECT_EQ(Mesh.ScreenQuadLists[0].TriangleCount, c.Left0 ? 2 : 0);
        EXPECT_EQ(Mesh.ScreenQuadLists[1].TriangleCount, c.Left1 ? 2 : 0);
        EXPECT_FALSE(Menu2DShown);
        EXPECT_EQ(Menu2DBackColor, 0xFF000000u);
        EXPECT_TRUE(Menu2DUpload[0] && Menu2DUpload[1]);
    }
    Run("MENU2D_BACK, $FF203040");
    EXPECT_TRUE(Menu2DShown);
    EXPECT_EQ(Menu2DBackColor, 0xFF203040u);
    Run("MENU2D_BACK");
    EXPECT_FALSE(Menu2DShown);
}

TEST_F(InterfaceCommandTest, Menu2DOffsetMovesLaterEntriesByTheAnchor) {
    const struct {
        const char* Line;
        float X, Y;
    } cases[] = {
        {"MENU2D_OFFSET, -10, 10, 2", 789, 10},  // W - 11
        {"MENU2D_OFFSET, 0, 0, 0", 0, 0},
        {"MENU2D_OFFSET, 0, 0, 1", 400, 0},
        {"MENU2D_OFFSET, 0, 0, 3", 799, 300},
        {"MENU2D_OFFSET, 0, 0, 4", 799, 599},
        {"MENU2D_OFFSET, 0, 0, 5", 400, 599},
        {"MENU2D_OFFSET, 0, 0, 6", 0, 599},
        {"MENU2D_OFFSET, 0, 0, 7", 0, 300},
        {"MENU2D_OFFSET, 5, 5, 8", 405, 305},
        {"MENU2D_OFFSET, 5, 5, 9", 5, 5},    // other anchors: the top left
        {"MENU2D_OFFSET, 0, 0, 258", 799, 0},  // the low byte
        // The numbers keep their fractions; only the screen's halves are whole.
        {"MENU2D_OFFSET, -0.5, 1.9, 8", 399.5f, 301.9f},
        {"MENU2D_OFFSET, 10.25, 0, 1", 410.25f, 0},
        // A number far off the screen is kept as it is, the anchor's shift added.
        {"MENU2D_OFFSET, 99999999999, -99999999999, 4", 99999999999.0f + 799, -99999999999.0f + 599},
        {"MENU2D_OFFSET, 2147483000, 0, 2", 2147483000.0f + 799, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        Run(c.Line);
        EXPECT_FLOAT_EQ(Menu2DOffsets[0], c.X);
        EXPECT_FLOAT_EQ(Menu2DOffsets[1], c.Y);
    }
    Run("MENU2D_OFFSET, -10, 10, 2\nMENU2D_ADD, 0, B, 0, 0, 9, 9, 1, 2, 0, , 3, 4");
    ASSERT_EQ(Menu2DItems[0].size(), 1u);
    EXPECT_EQ(Menu2DItems[0][0].X, 790);
    EXPECT_EQ(Menu2DItems[0][0].Y, 12);
    EXPECT_EQ(Menu2DItems[0][0].TextX, 792);
    EXPECT_EQ(Menu2DItems[0][0].TextY, 14);
    // A fraction of the offset moves the entry and its text by that fraction.
    Run("MENU2D_OFFSET, 0.5, -0.25, 0\nMENU2D_ADD, 0, B, 0, 0, 9, 9, 1, 2, 0, , 3, 4");
    ASSERT_EQ(Menu2DItems[0].size(), 2u);
    EXPECT_FLOAT_EQ(Menu2DItems[0][1].X, 1.5f);
    EXPECT_FLOAT_EQ(Menu2DItems[0][1].Y, 1.75f);
    EXPECT_FLOAT_EQ(Menu2DItems[0][1].TextX, 3.5f);
    EXPECT_FLOAT_EQ(Menu2DItems[0][1].TextY, 3.75f);
}

// A picture rectangle past the int32 range stops at its ends: the quad, wider than the
// screen, starts at its top left corner, its texture at the range's first texel and ends at
// its last.
TEST_F(InterfaceCommandTest, Menu2DAddTakesAPictureRectanglePastTheIntegerRange) {
    Run("MENU2D_CLEAR, -1\nMENU2D_ADD, 0, B, -99999999999, -99999999999, 99999999999, 99999999999, 5, 5, 0");
    ASSERT_EQ(Menu2DItems[0].size(), 1u);
    ASSERT_EQ(Mesh.ScreenQuadLists[0].TriangleCount, 2);
    const std::vector<ScreenVertexType>& v = Mesh.ScreenQuadLists[0].Vertices;
    EXPECT_EQ(v[0].X, 0);
    EXPECT_EQ(v[0].Y, 0);
    EXPECT_EQ(v[0].U, float(INT32_MIN) / 1024);
    EXPECT_EQ(v[2].U, float(INT32_MAX) / 1024);
    EXPECT_EQ(v[2].V, float(INT32_MAX) / 1024);
}

TEST_F(InterfaceCommandTest, Menu2DFlipSwapsAtOnceOrKeepsTheFadesFraction) {
    Run("MENU2D_FLIP");
    EXPECT_EQ(Menu2DSet, 1);
    EXPECT_FALSE(Menu2DFading);
    Menu2DFadeDuration = 1;
    Menu2DFadeTime = 0.5f;
    Run("MENU2D_FLIP, 2");
    EXPECT_TRUE(Menu2DFading);
    EXPECT_FLOAT_EQ(Menu2DFadeDuration, 2);
    EXPECT_FLOAT_EQ(Menu2DFadeTime, 1);
    Menu2DFadeDuration = 0;  // a zero length counts as one second
    Menu2DFadeTime = 0.25f;
    Run("MENU2D_FLIP, 4");
    EXPECT_FLOAT_EQ(Menu2DFadeTime, 1);
}

// ---- Cursor and mouse --------------------------------------------------------------------

TEST_F(InterfaceCommandTest, CursorTakesAPictureOrTheDefault) {
    CursorOverPicture = 7;
    CursorPicture = 9;
    Run("CURSOR, , 1");
    EXPECT_EQ(CursorPicture, 7);
    EXPECT_TRUE(CursorLocked);
    Run("CURSOR");
    EXPECT_FALSE(CursorLocked);
    CursorPicture = 9;
    for (const char* line : {"CURSOR, ../Cursor, 1", "CURSOR, Menu/Cursor", "CURSOR, C:Cursor"}) {
        Run(line);
        EXPECT_EQ(CursorPicture, 9) << line;
        EXPECT_FALSE(CursorLocked) << line;
    }
}

TEST_F(InterfaceCommandTest, MouseSpeedIsClampedAndMayInvertTheTilt) {
    const struct {
        const char* Line;
        float Speed;
    } cases[] = {{"MOUSE_SPEED, 3", 2.0f},      {"MOUSE_SPEED, 1, -1", -1.0f}, {"MOUSE_SPEED", 1.0f},
                 {"MOUSE_SPEED, 0.1", 0.5f},    {"MOUSE_SPEED, FAST", 1.5f},   {"MOUSE_SPEED, NOSUCH", 1.0f},
                 {"MOUSE_SPEED, 1.2, INV", -1.2f}, {"MOUSE_SPEED, 1.2, 0", 1.2f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        MouseLookSpeed = 0;
        TestScript script(c.Line, {{"FAST", 1.5f}, {"INV", -3}});
        script.Run();
        EXPECT_FLOAT_EQ(MouseLookSpeed, c.Speed);
    }
}

}  // namespace
