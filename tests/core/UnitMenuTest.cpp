// The built-in menu, the script menus' slot lists and keyboard text entry.
#include <gtest/gtest.h>

#include <filesystem>

#include <ostream>
#include <string>
#include <vector>

#include "base/UnitGlobal.h"
#include "render/UnitText.h"
#include "core/UnitFrame.h"
#include "core/UnitInput.h"
#include "core/UnitMenu.h"
#include "data/UnitSaveSlots.h"
#include "data/UnitWorldFile.h"
#include "data/UnitWorldFile_local.h"
#include "script/UnitEvents.h"
#include "tools/writers/ByteWriter.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/StartState.h"
#include "world/UnitGuide.h"

namespace {

constexpr int32_t Backspace = 8, Enter = 13, Escape = 27;

class MenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetToStartState();  // again when a case starts over
        ProgramMode = ProgramModeRunning;
        SaveFolder = Saves.Folder();
        ScreenHeight = 768;
        // Every slot but the fifth holds a saved game of the (empty) world.
        for (int32_t slot = 0; slot <= 9; ++slot) GetSaveSlot(slot)->FileName = "Save0" + std::to_string(slot);
        ASSERT_TRUE(SaveWorld(SaveSlotPath(0), 1, 0));
        for (int32_t slot = 0; slot <= 9; ++slot) {
            if (slot > 0 && slot != 4)
                std::filesystem::copy_file(SaveSlotPath(0), SaveSlotPath(slot),
                                           std::filesystem::copy_options::overwrite_existing);
            GetSaveSlot(slot)->Used = slot != 4;
        }
        ClearMessages();
    }

    // Feeds keys one a step, as one key reaches each frame.
    static void Type(const std::vector<int32_t>& keys) {
        for (int32_t key : keys) {
            LastKey = key;
            RunTextEntry();
        }
    }
    static void ClickAt(int32_t x, int32_t y) {
        MouseX = x;
        MouseY = y;
        MouseButton = 1;
        RunMenuClicks();
    }
    ScratchFolder Saves{"menu_saves_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())};
};

// ---------------------------------------------------------------------------------
// Names: the script save list, the best-score list and the built-in menu's save page
// ---------------------------------------------------------------------------------

enum class NameList { ScriptSave, BestScore, MainMenuSave };

void OpenNameList(NameList list, int32_t slot) {
    GameInProgress = true;
    SelectedSaveSlot = slot;
    if (list == NameList::MainMenuSave) {
        MainMenuShown = true;
        MainMenuPage = 2;
    } else {
        ScriptMenuShown = true;
        ScriptMenuSaveList = list == NameList::ScriptSave;
        ScriptMenuTopsList = list == NameList::BestScore;
    }
}

std::string& NameText(NameList list, int32_t slot) {
    return list == NameList::BestScore ? TopScores[slot].Name : GetSaveSlot(slot)->Description;
}

const std::string& MessageLine(int32_t fromLast) { return MessageList[MessageLineCount - 1 - fromLast].Text; }
// The save folder's own name, by which the message lines name its files.
std::string SavesName() { return std::filesystem::path(SaveFolder).parent_path().filename().string(); }

const NameList AllNameLists[] = {NameList::ScriptSave, NameList::BestScore, NameList::MainMenuSave};

struct TypingCase {
    const char* what;
    std::vector<int32_t> keys;
    std::string text;
    int32_t lastKey;  // what is left of the last key
};
void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.what; }

class NameTypingTest : public MenuTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(NameTypingTest, KeysEditTheName) {
    const TypingCase& c = GetParam();
    for (NameList list : AllNameLists) {
        SetUp();
        OpenNameList(list, 3);
        Type(c.keys);
        EXPECT_EQ(NameText(list, 3), c.text) << c.what << " in list " << static_cast<int>(list);
        EXPECT_EQ(LastKey, c.lastKey) << c.what << " in list " << static_cast<int>(list);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameTypingTest,
    ::testing::Values(TypingCase{"letters type as capitals", {'A', 'B', 'C'}, "ABC", 0},
                      TypingCase{"a ninth character is dropped",
                                 {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I'},
                                 "ABCDEFGH",
                                 0},
                      TypingCase{"digits and space", {'1', ' ', '9'}, "1 9", 0},
                      TypingCase{"backspace takes the last character", {'A', 'B', Backspace}, "A", 0},
                      TypingCase{"backspace on nothing", {Backspace}, "", 0},
                      TypingCase{"other keys stay for others", {'A', 97}, "A", 97},
                      TypingCase{"punctuation does not type", {189}, "", 189},
                      TypingCase{"escape is not the name's", {'A', Escape}, "A", Escape}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(MenuTest, EnterOnAnEmptyNameNeitherSavesNorTakesTheKey) {
    for (NameList list : AllNameLists) {
        SetUp();
        OpenNameList(list, 2);
        Type({Enter});
        EXPECT_EQ(LastKey, Enter);
        EXPECT_EQ(ScriptMenuShown, list != NameList::MainMenuSave);
        EXPECT_EQ(MainMenuShown, list == NameList::MainMenuSave);
        EXPECT_EQ(CurrentSaveName, "");
    }
}

TEST_F(MenuTest, EnterSavesFromTheScriptSaveListAndClosesTheMenus) {
    OpenNameList(NameList::ScriptSave, 3);
    MainMenuShown = true;
    MouseButton = 2;
    Type({'A', Enter});
    EXPECT_EQ(LastKey, 0);
    EXPECT_EQ(CurrentSaveName, "Save03");
    EXPECT_FALSE(ScriptMenuShown || ScriptMenuSaveList || ScriptMenuLoadList || ScriptMenuTopsList);
    EXPECT_FALSE(MainMenuShown);
    EXPECT_EQ(MouseButton, 0);
    EXPECT_EQ(GetSaveSlot(3)->Description, "A");
}

TEST_F(MenuTest, EnterSavesTheBestScoresAndClosesTheMenus) {
    ScratchFolder saves("menu_best_scores");
    SaveFolder = saves.Folder();
    OpenNameList(NameList::BestScore, 9);
    const EventRecorder events;
    Type({'Z', Enter});
    EXPECT_EQ(LastKey, 0);
    EXPECT_EQ(TopScores[9].Name, "Z");
    EXPECT_TRUE(std::filesystem::exists(saves.File("TopS.dat")));
    EXPECT_FALSE(ScriptMenuShown || ScriptMenuTopsList);
    EXPECT_EQ(CurrentSaveName, "");
    EXPECT_EQ(events.Count(OwnerGlobal, GlobalEventTopsSaved), 1);
}

// A best-score table that cannot be written is told to the player, as a failed game save
// is, and the menu closes as after a save, but the scripts hear of no saved table: nothing
// is thrown into the game tick.
TEST_F(MenuTest, AFailedBestScoreSaveIsToldAndClosesTheMenus) {
    ScratchFolder saves("menu_best_scores_fail");
    SaveFolder = saves.File("missing") + "/";
    OpenNameList(NameList::BestScore, 9);
    Type({'Z'});
    LastKey = Enter;
    const EventRecorder events;
    EXPECT_NO_THROW(RunTextEntry());
    EXPECT_EQ(LastKey, 0);
    EXPECT_EQ(MessageList[MessageLineCount - 1].Text, "Nie mo\xBFna zapisa\xE6 pliku missing/TopS.dat");
    EXPECT_FALSE(ScriptMenuShown || ScriptMenuTopsList);
    EXPECT_EQ(events.Count(OwnerGlobal, GlobalEventMenuOff), 1);
    EXPECT_EQ(events.Count(OwnerGlobal, GlobalEventTopsSaved), 0);
}

TEST_F(MenuTest, EnterOnTheBuiltInSavePageOnlyClosesThatMenu) {
    OpenNameList(NameList::MainMenuSave, 5);
    ScriptMenuShown = true;
    MouseButton = 2;
    Type({'Q', Enter});
    EXPECT_EQ(LastKey, 0);
    EXPECT_FALSE(MainMenuShown);
    EXPECT_TRUE(ScriptMenuShown);  // no script menu flag is touched
    EXPECT_EQ(MouseButton, 2);
    EXPECT_EQ(CurrentSaveName, "");
}

// What a saved game holds after its slot header (description, picture, date), its tail
// included.
std::vector<uint8_t> WorldAfterSlotHeader(const std::string& path) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(ReadFileBytes(path, bytes)) << path;
    ByteReader r(bytes.data(), bytes.size(), path);
    SlotHeaderStage header;
    ReadSlotHeader(r, ReadWorldHeader(r), header);
    return std::vector<uint8_t>(bytes.begin() + std::ptrdiff_t(r.Position()), bytes.end());
}

// A save of the script's list that could not be written closes the list as ever, but raises
// no EVENT_GAMESAVED: the scripts are not told of a save that is not there. The player is.
TEST_F(MenuTest, AScriptListSaveThatIsNotWrittenRaisesNoSavedEvent) {
    for (const bool writable : {true, false}) {
        SCOPED_TRACE(writable ? "written" : "not written");
        SetUp();
        if (!writable) {  // a file where the save folder should be
            ASSERT_TRUE(WriteFileBytes(Saves.File("Blocked"), {1, 2, 3}));
            SaveFolder = Saves.File("Blocked") + "/";
        }
        OpenNameList(NameList::ScriptSave, 4);
        const EventRecorder events;
        Type({'A', Enter});
        EXPECT_FALSE(ScriptMenuShown);
        EXPECT_EQ(events.Count(OwnerGlobal, GlobalEventMenuOff), 1);
        EXPECT_EQ(events.Count(OwnerGlobal, GlobalEventGameSaved), writable ? 1 : 0);
        if (!writable) {
            EXPECT_EQ(MessageLine(0), "Nie mo\xBFna zapisa\xE6 pliku Blocked/Save04.sav");
        }
    }
}

// The built-in menu's save and the script's SAVE write the same world the same way; only
// the slot header differs (its name and date).
TEST_F(MenuTest, TheBuiltInMenuAndTheScriptSaveWriteTheSameWorld) {
    ScratchFolder saves("menu_and_script_save");
    SaveFolder = saves.Folder();
    PlayerPose.Position = Vector3(12.5f, 1.25f, -3);
    Money = 17;
    OpenNameList(NameList::MainMenuSave, 2);
    Type({'M', 'E', 'N', 'U', Enter});
    ASSERT_FALSE(MainMenuShown);
    RunCommandLine("SAVE, QUICK", /*ownerKind=*/0, /*ownerIndex=*/-1);
    const std::vector<uint8_t> menu = WorldAfterSlotHeader(saves.File("Save02.sav")),
                               script = WorldAfterSlotHeader(saves.File("QUICK.sav"));
    ASSERT_GT(menu.size(), 100u);
    EXPECT_EQ(menu, script);
}

TEST_F(MenuTest, NamesNeedAGameInProgressAndASelectedSlot) {
    for (NameList list : AllNameLists) {
        SetUp();
        OpenNameList(list, -1);
        Type({'A'});
        EXPECT_EQ(LastKey, 'A');
        SetUp();
        OpenNameList(list, 10);
        Type({'A'});
        EXPECT_EQ(LastKey, 'A');
        SetUp();
        OpenNameList(list, 1);
        GameInProgress = false;
        Type({'A'});
        EXPECT_EQ(LastKey, 'A');
        EXPECT_EQ(NameText(list, 1), "");
    }
}

// ---------------------------------------------------------------------------------
// The script's text input
// ---------------------------------------------------------------------------------

struct InputCase {
    const char* what;
    std::vector<int32_t> keys;
    std::string text;
    bool stillTyping;
    int32_t lastKey;
};
void PrintTo(const InputCase& c, std::ostream* os) { *os << c.what; }

class TextInputTest : public MenuTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(TextInputTest, KeysEditTheVariable) {
    const InputCase& c = GetParam();
    GlobalVars.push_back({"OTHER", 1, 0, ""});
    GlobalVars.push_back({"NAME", 1, 0, ""});
    InputVariable = 1;
    InputMaxLength = 5;
    Type(c.keys);
    EXPECT_EQ(GlobalVars[1].Text, c.text) << c.what;
    EXPECT_EQ(InputVariable, c.stillTyping ? 1 : -1) << c.what;
    EXPECT_EQ(LastKey, c.lastKey) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Input, TextInputTest,
    ::testing::Values(InputCase{"typing", {'A', '7', ' '}, "A7 ", true, 0},
                      InputCase{
                          "cut to the longest text", {'A', 'B', 'C', 'D', 'E', 'F', 'G'}, "ABCDE", true, 0},
                      InputCase{"backspace", {'A', 'B', Backspace}, "A", true, 0},
                      InputCase{"enter on an empty text stays", {Enter}, "", true, Enter},
                      InputCase{"enter ends the input", {'X', Enter}, "X", false, 0},
                      InputCase{"escape ends even an empty input", {Escape}, "", false, 0},
                      InputCase{"other keys stay", {'A', 112}, "A", true, 112}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// INPUT_G may set a negative longest text; it keeps no character, as 0 would.
TEST_F(MenuTest, TextInputWithANegativeLongestTextKeepsNothing) {
    GlobalVars.push_back({"NAME", 1, 0, ""});
    InputVariable = 0;
    InputMaxLength = -3;
    Type({'A', 'B'});
    EXPECT_EQ(GlobalVars[0].Text, "");
    EXPECT_EQ(InputVariable, 0);
}

TEST_F(MenuTest, TextInputIntoAVariableThatIsGoneEnds) {
    InputVariable = 4;  // GlobalVars is empty
    InputMaxLength = 5;
    Type({'A'});
    EXPECT_EQ(InputVariable, -1);
    EXPECT_EQ(LastKey, 'A');
}

// ---------------------------------------------------------------------------------
// Clicks on the script menus' slot lists
// ---------------------------------------------------------------------------------

struct ListClickCase {
    const char* what;
    int32_t x, y;
    int32_t slot;  // -1: nothing happens
};
void PrintTo(const ListClickCase& c, std::ostream* os) { *os << c.what; }

// SAVELISTPOS defaults: left edge 560, top 230, rows of 48 pixels; slot 4 is unused.
const ListClickCase ListClicks[] = {
    {"first row", 560, 230, 0},
    {"far to the right still hits", 5000, 240, 0},
    {"last pixel of the tenth row", 600, 230 + 10 * 48 - 1, 9},
    {"fourth row", 700, 230 + 3 * 48 + 20, 3},
    {"left of the list", 559, 300, -1},
    {"above the first row", 600, 229, -1},
    {"below the tenth row", 600, 230 + 10 * 48, -1},
    {"an unused slot", 600, 230 + 4 * 48 + 1, -1},
};

class LoadListClickTest : public MenuTest, public ::testing::WithParamInterface<ListClickCase> {};

TEST_P(LoadListClickTest, LoadsTheSlotUnderTheCursor) {
    const ListClickCase& c = GetParam();
    ScriptMenuShown = ScriptMenuLoadList = true;
    CursorHomeX = 512;
    CursorHomeY = 384;
    ClickAt(c.x, c.y);
    if (c.slot < 0) {
        EXPECT_EQ(SelectedSaveSlot, -1) << c.what;
        EXPECT_TRUE(ScriptMenuShown) << c.what;
        EXPECT_FALSE(GameInProgress) << c.what;
        return;
    }
    EXPECT_EQ(SelectedSaveSlot, c.slot) << c.what;
    EXPECT_EQ(CurrentSaveName, "Save0" + std::to_string(c.slot)) << c.what;
    EXPECT_FALSE(ScriptMenuShown || ScriptMenuLoadList) << c.what;
    EXPECT_FALSE(MainMenuShown) << c.what;
    EXPECT_TRUE(HelpSuppressed) << c.what;
    EXPECT_TRUE(GameInProgress) << c.what;
    EXPECT_EQ(MouseButton, 0) << c.what;
    EXPECT_TRUE(ClickConsumed) << c.what;  // input cleared
    EXPECT_EQ(MouseX, 512) << c.what;
    EXPECT_EQ(MouseY, 384) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Clicks, LoadListClickTest, ::testing::ValuesIn(ListClicks),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// The built-in menu open over a script list (F2 on the fallen player's list) takes its own
// clicks: a click on one of its rows loads nothing from the list beneath, whose rows reach
// under it, and picks no slot of a save list.
TEST_F(MenuTest, TheBuiltInMenuOverAListTakesItsOwnClicks) {
    const struct {
        const char* What;
        bool LoadList;
        int32_t Y;         // a built-in menu row over a used slot's row of the list
        uint8_t PageAfter;  // of the built-in menu
    } cases[] = {
        {"the load page's row over the load list", true, 384 + 5, 3},
        {"the save row over the save list", false, 352 + 5, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        SetUp();
        GameInProgress = true;
        ScriptMenuShown = true;
        ScriptMenuLoadList = c.LoadList;
        ScriptMenuSaveList = !c.LoadList;
        MainMenuShown = true;
        MainMenuPage = 0;
        const EventRecorder events;
        ClickAt(600, c.Y);
        EXPECT_TRUE(events.Raised().empty());
        EXPECT_EQ(SelectedSaveSlot, -1);
        EXPECT_TRUE(ScriptMenuShown);
        EXPECT_TRUE(MainMenuShown);
        EXPECT_EQ(MainMenuPage, c.PageAfter);
    }
}

TEST_F(MenuTest, SaveListClickSelectsAnySlotWhileAGameIsInProgress) {
    ScriptMenuShown = ScriptMenuSaveList = true;
    ClickAt(600, 230 + 4 * 48);  // unused slots can be saved into
    EXPECT_EQ(SelectedSaveSlot, -1);
    GameInProgress = true;
    ClickAt(600, 230 + 4 * 48);
    EXPECT_EQ(SelectedSaveSlot, 4);
    EXPECT_TRUE(ScriptMenuShown);
    ClickAt(600, 100);
    EXPECT_EQ(SelectedSaveSlot, 4);
}

TEST_F(MenuTest, ClicksNeedTheLeftButtonAndAGameNotEnded) {
    ScriptMenuShown = ScriptMenuLoadList = true;
    MouseX = 600;
    MouseY = 240;
    MouseButton = 2;
    RunMenuClicks();
    EXPECT_EQ(SelectedSaveSlot, -1);
    GameEnded = true;
    ClickAt(600, 240);
    EXPECT_EQ(SelectedSaveSlot, -1);
}

// ---------------------------------------------------------------------------------
// The built-in menu (H = 768: the main rows start at y = 320)
// ---------------------------------------------------------------------------------

struct MainClickCase {
    const char* what;
    uint8_t page;
    bool inProgress;
    int32_t y;
    bool shownAfter;
    uint8_t pageAfter;
    int32_t slotAfter;
    bool quit;
};
void PrintTo(const MainClickCase& c, std::ostream* os) { *os << c.what; }

class MainMenuClickTest : public MenuTest, public ::testing::WithParamInterface<MainClickCase> {};

TEST_P(MainMenuClickTest, Rows) {
    const MainClickCase& c = GetParam();
    MainMenuShown = true;
    MainMenuPage = c.page;
    GameInProgress = c.inProgress;
    ClickAt(10, c.y);
    EXPECT_EQ(MouseButton, 0) << c.what;
    EXPECT_EQ(MainMenuShown, c.shownAfter) << c.what;
    EXPECT_EQ(MainMenuPage, c.pageAfter) << c.what;
    EXPECT_EQ(SelectedSaveSlot, c.slotAfter) << c.what;
    EXPECT_EQ(QuitRequested, c.quit) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, MainMenuClickTest,
    ::testing::Values(
        MainClickCase{"above the first row", 0, true, 319, true, 0, -1, false},
        MainClickCase{"save row opens the save page", 0, true, 352, true, 2, -1, false},
        MainClickCase{"no save page before a game is in progress", 0, false, 383, true, 0, -1, false},
        MainClickCase{"load row opens the load page", 0, false, 384, true, 3, -1, false},
        MainClickCase{"fourth row does nothing", 0, true, 416, true, 0, -1, false},
        MainClickCase{"exit row asks", 0, true, 448, true, 5, -1, false},
        MainClickCase{"below the fifth row", 0, true, 480, true, 0, -1, false},
        MainClickCase{"save page picks a slot", 2, true, 256 + 7 * 32 + 5, true, 2, 7, false},
        MainClickCase{"save page without a game", 2, false, 256, true, 2, -1, false},
        MainClickCase{"save page above the slots", 2, true, 255, true, 2, -1, false},
        MainClickCase{"load page loads a used slot", 3, false, 256 + 2 * 32, false, 3, 2, false},
        MainClickCase{"load page ignores an unused slot", 3, true, 256 + 4 * 32, true, 3, -1, false},
        MainClickCase{"exit confirmed", 5, true, 384, true, 5, -1, true},
        MainClickCase{"exit cancelled in a game closes the menu", 5, true, 416, false, 5, -1, false},
        MainClickCase{"exit cancelled before a game goes back", 5, false, 447, true, 0, -1, false}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(MenuTest, NewGameRowStartsAGame) {
    for (bool helpEnabled : {true, false}) {
        SetUp();
        SystemSettings.HELPENABLED = helpEnabled;
        MainMenuShown = true;
        ClickAt(10, 384 - 64);
        EXPECT_FALSE(MainMenuShown);
        EXPECT_TRUE(GameInProgress);
        EXPECT_EQ(HelpSuppressed, !helpEnabled);
    }
}

TEST_F(MenuTest, LoadAndExitRowsSuppressTheGuide) {
    MainMenuShown = true;
    MainMenuPage = 3;
    ClickAt(10, 256);
    EXPECT_TRUE(HelpSuppressed);
    EXPECT_TRUE(GameInProgress);

    SetUp();
    MainMenuShown = true;
    MainMenuPage = 5;
    ClickAt(10, 384);
    EXPECT_TRUE(HelpSuppressed);
}

TEST_F(MenuTest, SlotPathsAreInTheSaveFolder) {
    SaveFolder = "saves/";
    EXPECT_EQ(SaveSlotPath(7), "saves/Save07.sav");
    EXPECT_EQ(SaveSlotPath(10), "");
    GetSaveSlot(6)->FileName.clear();
    EXPECT_EQ(SaveSlotPath(6), "saves/Save06.sav");
}

// ---------------------------------------------------------------------------------
// Loads through the menus
// ---------------------------------------------------------------------------------

// The two menu routes to a saved game: the built-in menu's load page and the script's load
// list (the fallen player's). H = 768: the load page's slots start at y = 256; the list's at
// 230, rows of 48.
enum class LoadRoute { LoadPage, ScriptList };
const LoadRoute LoadRoutes[] = {LoadRoute::LoadPage, LoadRoute::ScriptList};
const char* RouteName(LoadRoute route) { return route == LoadRoute::LoadPage ? "load page" : "script list"; }

void OpenRoute(LoadRoute route) {
    GameInProgress = true;
    if (route == LoadRoute::LoadPage) {
        MainMenuShown = true;
        MainMenuPage = 3;
    } else {
        ScriptMenuShown = ScriptMenuLoadList = true;
    }
}
void ClickSlot(LoadRoute route, int32_t slot) {
    MouseX = 600;
    MouseY = route == LoadRoute::LoadPage ? 256 + 32 * slot + 5 : 230 + 48 * slot + 5;
    MouseButton = 1;
    RunMenuClicks();
}
bool RouteOpen(LoadRoute route) {
    return route == LoadRoute::LoadPage ? MainMenuShown && MainMenuPage == 3 : ScriptMenuShown && ScriptMenuLoadList;
}

// The script's load list tells the scripts of the loaded game (EVENT_MENUOFF, then
// EVENT_GAMELOADED) and forgets the keys held; the built-in menu's load page raises no event
// and leaves the keys as they are. On both the click was the menu's: the left button's press
// stays taken while it is held, so it fires nothing once the menu has closed.
TEST_F(MenuTest, OnlyTheScriptListsLoadRaisesTheLoadedEventBothTakeTheClick) {
    for (LoadRoute route : LoadRoutes) {
        SCOPED_TRACE(RouteName(route));
        SetUp();
        const bool scriptList = route == LoadRoute::ScriptList;
        OpenRoute(route);
        KeyDownTable[38] = true;  // Up held
        KeyDownTable[KeyMouseLeft] = true;
        const EventRecorder events;
        ClickSlot(route, 2);
        EXPECT_FALSE(RouteOpen(route));
        EXPECT_EQ(SelectedSaveSlot, 2);
        EXPECT_EQ(events.Count(OwnerGlobal, GlobalEventGameLoaded), scriptList ? 1 : 0);
        EXPECT_EQ(events.Count(OwnerGlobal, GlobalEventMenuOff), scriptList ? 1 : 0);
        EXPECT_EQ(events.Raised().size(), scriptList ? 2u : 0u);
        EXPECT_EQ(KeyDownTable[38], !scriptList);
        EXPECT_FALSE(KeyDownTable[KeyMouseLeft]);
        EXPECT_TRUE(KeyPressTaken[KeyMouseLeft]);
        EXPECT_TRUE(MessageLine(0).empty());
    }
}

// A load that fails says why on the message lines: the file and the reason, for a file
// damaged since the slot was read and for one gone since; no event is raised, no input
// forgotten but the click, and the world is as it was. The load page then closes as a load
// does (its lines read on the scene, not across the menu's rows) and leaves the game in
// progress as it was: a refused file started none. The script's list stays up, so that the
// fallen player chooses again.
TEST_F(MenuTest, AFailedMenuLoadSaysWhyTheLoadPageClosesTheListStays) {
    const struct {
        const char* What;
        std::vector<uint8_t> Bytes;  // the slot's file; empty: none
        const char* Reason;
    } cases[] = {
        {"damaged", std::vector<uint8_t>(300, 0x5A), "Plik jest uszkodzony."},
        {"gone", {}, "Nie ma takiego pliku."},
    };
    for (LoadRoute route : LoadRoutes) {
        for (const auto& c : cases) {
            for (bool inProgress : {true, false}) {
                SCOPED_TRACE(std::string(RouteName(route)) + ", " + c.What + (inProgress ? ", in a game" : ", no game"));
                SetUp();
                const bool loadPage = route == LoadRoute::LoadPage;
                std::filesystem::remove(SaveSlotPath(3));
                if (!c.Bytes.empty()) {
                    ASSERT_TRUE(WriteFileBytes(SaveSlotPath(3), c.Bytes));
                }
                OpenRoute(route);
                GameInProgress = inProgress;
                HelpSuppressed = false;
                KeyDownTable[38] = true;
                Money = 9;
                const EventRecorder events;
                ClickSlot(route, 3);
                EXPECT_EQ(Money, 9);
                EXPECT_EQ(RouteOpen(route), !loadPage);
                EXPECT_FALSE(MainMenuShown);
                EXPECT_EQ(ScriptMenuShown, !loadPage);
                EXPECT_EQ(SelectedSaveSlot, loadPage ? 3 : -1);
                EXPECT_EQ(HelpSuppressed, loadPage);
                EXPECT_EQ(GameInProgress, inProgress);
                EXPECT_TRUE(events.Raised().empty());
                EXPECT_TRUE(KeyDownTable[38]);
                EXPECT_EQ(MouseButton, 0);
                EXPECT_EQ(MessageLine(1), "Nie mo\xBFna wczyta\xE6 pliku " + SavesName() + "/Save03.sav");
                EXPECT_EQ(MessageLine(0), c.Reason);
                // The slot is listed for what its load found: a damaged file unreadable, a
                // gone one empty.
                EXPECT_EQ(GetSaveSlot(3)->Unreadable, !c.Bytes.empty());
                EXPECT_EQ(GetSaveSlot(3)->Used, !c.Bytes.empty());
                // Another slot loads, and with it a game is in progress.
                OpenRoute(route);
                GameInProgress = inProgress;
                ClickSlot(route, 5);
                EXPECT_FALSE(RouteOpen(route));
                EXPECT_EQ(SelectedSaveSlot, 5);
                EXPECT_TRUE(GameInProgress);
            }
        }
    }
}

// A slot whose file is there but does not read (cut short, or no saved game at all) is no
// empty slot: a click on it says that it cannot be loaded, on either route.
TEST_F(MenuTest, AClickOnAnUnreadableSlotSaysItCannotBeLoaded) {
    const struct {
        const char* What;
        size_t Keep;  // bytes of a whole saved game kept; 0: random bytes instead
    } cases[] = {{"cut in its header", 5000}, {"cut after its header", 262200}, {"random bytes", 0}};
    std::vector<uint8_t> whole;
    ASSERT_TRUE(ReadFileBytes(SaveSlotPath(0), whole));
    for (LoadRoute route : LoadRoutes) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(RouteName(route)) + ", " + c.What);
            SetUp();
            std::vector<uint8_t> bytes(whole.begin(), whole.begin() + std::ptrdiff_t(c.Keep));
            if (c.Keep == 0)
                for (size_t i = 0; i < 4000; ++i) bytes.push_back(uint8_t(i * 37 + 11));
            ASSERT_TRUE(WriteFileBytes(SaveSlotPath(4), bytes));
            LoadSaveSlotHeaders();  // as at start-up
            OpenRoute(route);
            ClickSlot(route, 4);
            EXPECT_EQ(RouteOpen(route), route == LoadRoute::ScriptList);
            EXPECT_EQ(MessageLine(1), "Nie mo\xBFna wczyta\xE6 pliku " + SavesName() + "/Save04.sav");
            EXPECT_EQ(MessageLine(0), "Plik jest uszkodzony.");
        }
    }
}

// The new game loads the player's own "New.sav" when there is one, else the bundled start,
// as every read of a saved game looks for it.
TEST_F(MenuTest, NewGameLooksForThePlayersNewSaveFirst) {
    ScratchFolder bundled{"menu_new_bundled"};
    const struct {
        const char* What;
        bool Own, Bundled;
        int32_t Money;  // after the new game
    } cases[] = {{"both: the player's", true, true, 1}, {"only the bundled one", false, true, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        SetUp();
        DataSaveFolder = bundled.Folder();
        std::filesystem::remove(Saves.File("New.sav"));
        Money = 2;
        ASSERT_TRUE(SaveWorld(bundled.File("New.sav"), 1, -1));
        if (c.Own) {
            Money = 1;
            ASSERT_TRUE(SaveWorld(Saves.File("New.sav"), 1, -1));
        }
        Money = 9;
        GameInProgress = true;
        MainMenuShown = true;
        const EventRecorder events;
        ClickAt(10, 384 - 64);
        EXPECT_EQ(Money, c.Money);
        EXPECT_FALSE(MainMenuShown);
        EXPECT_EQ(events.Count(OwnerGlobal, GlobalEventNew), 1);
    }
}

// A new game whose start cannot be loaded does not start: its scripts would run on the world
// as it stands. The menu stays and says why.
TEST_F(MenuTest, ANewGameWhoseStartCannotBeLoadedDoesNotStart) {
    const struct {
        const char* What;
        std::vector<uint8_t> Bytes;  // "New.sav"; empty: none
        const char* Reason;
    } cases[] = {{"damaged", std::vector<uint8_t>(300, 0x5A), "Plik jest uszkodzony."},
                 {"missing", {}, "Nie ma takiego pliku."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        SetUp();
        DataSaveFolder = Saves.Folder();
        std::filesystem::remove(Saves.File("New.sav"));
        if (!c.Bytes.empty()) {
            ASSERT_TRUE(WriteFileBytes(Saves.File("New.sav"), c.Bytes));
        }
        Money = 9;
        GameInProgress = true;
        MainMenuShown = true;
        const EventRecorder events;
        ClickAt(10, 384 - 64);
        EXPECT_TRUE(MainMenuShown);
        EXPECT_EQ(events.Count(OwnerGlobal, GlobalEventNew), 0);
        EXPECT_EQ(Money, 9);
        EXPECT_EQ(MessageLine(1), "Nie mo\xBFna wczyta\xE6 pliku " + SavesName() + "/New.sav");
        EXPECT_EQ(MessageLine(0), c.Reason);
    }
}

// The save row opens the save page whatever the player's health: a fallen player's game is
// saved as any other.
TEST_F(MenuTest, TheSaveRowOpensWhateverThePlayersHealth) {
    CharacterList.assign(1, CharacterItemType{});
    PlayerCharacter = 0;
    for (float health : {0.0f, -5.0f, 1.0f}) {
        SCOPED_TRACE(health);
        CharacterList[0].Health = health;
        GameInProgress = true;
        MainMenuShown = true;
        MainMenuPage = 0;
        ClickAt(10, 352);
        EXPECT_EQ(MainMenuPage, 2);
    }
    CharacterList.clear();
}

}  // namespace
