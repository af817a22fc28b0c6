// Loads in the sample village, played in-process through the same route as the program's
// input: after H (the knight's clone and six hares) each kind of load, Home, the F2 menu's
// load and new game, and the fallen player's list, puts back exactly the world the game was
// saved with; a game saved with the clone loads in a new start; the fallen player is told so
// for as long as he lies, sees a damaged save for what it is, stays on his list when a load
// fails, and cannot be saved.
#include "tests/support/GameAutopilot.h"
#include "tests/support/ProgramTestSupport.h"

#include "base/UnitGlobal.h"
#include "base/UnitSettings.h"
#include "core/UnitMenu.h"
#include "data/UnitWorldFile.h"
#include "render/UnitText.h"
#include "script/ScriptRunState.h"
#include "script/UnitEvents.h"
#include "world/UnitGuide.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

constexpr int32_t Width = 800, Height = 600;  // the fall's words stand under the list of saved games
constexpr int32_t KeyH = 'H', KeyHome = 36, KeyF2 = 113, KeyEnter = 13;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whether the frame's text queue holds the text, drawn on the screen.
bool Shown(const std::string& text) {
    for (int32_t i = 0; i < WriteTextCount; ++i) {
        const WriteTextItemType& t = WriteTextList[size_t(i)];
        if (t.Text == text && t.Y >= 0 && t.Y < ScreenHeight) return true;
    }
    return false;
}

bool MessageSays(const std::string& text) {
    for (const MessageLineType& line : MessageList)
        if (line.Text.find(text) != std::string::npos) return true;
    return false;
}

bool PlayerFell() { return CharacterList[size_t(PlayerCharacter)].Health <= 0; }

class SampleLoadsPlayTest : public ProgramTest {
  protected:
    void TearDown() override {
        pilot.Stop();
        ProgramTest::TearDown();
    }
    void Start(const fs::path& dump = {}) {
        ASSERT_TRUE(pilot.Start((home / "prog").string(), Width, Height, dump.string())) << pilot.Error();
        HelpCalled = false;  // the guide stays away: it would land and talk
        HelpSuppressed = true;
        pilot.Wait(2);
    }
    fs::path Saves() const { return home / "prog" / "Data" / "Save"; }
    // The knight's clone and six hares, and two seconds of the world going on.
    void CallTheCloneAndTheHares() {
        pilot.Tap(KeyH);
        pilot.Wait(60);
        ASSERT_GT(CharacterList.size(), size_t(Catalogue));
    }
    // The fallen player's list: the fall, then the list a moment later.
    void Fall() {
        RunCommandLine("MAIN_CHARACTER_PARAM_SUB, HEALTH, 1000", OwnerGlobal, -1);
        ASSERT_TRUE(pilot.WaitUntil([] { return ScriptMenuShown && ScriptMenuLoadList; }, 120));
    }
    void ClickListRow(int32_t slot) {
        const ListPosType& list = SystemSettings.SAVELISTPOS;
        pilot.Click(list.Values[0] + 20, list.Values[2] + slot * list.Values[3] + list.Values[3] / 2);
        pilot.Wait(1);
    }
    TGameAutopilot pilot;
    int32_t Catalogue = 0;  // the characters a start gives
};

// After H, every kind of load brings back the world the game was saved with: the clone, its
// placement and the six hares go, and nothing is refused. The world dump of each load lists
// what the save before it listed.
TEST_F(SampleLoadsPlayTest, AfterTheCloneAndTheHaresEveryLoadPutsBackTheSavedWorld) {
    const fs::path dump = home / "dump.txt";
    Start(dump);
    Catalogue = int32_t(CharacterList.size());
    const size_t animals = MapAnimalList.size(), placements = MapCharacterList.size();
    // The same world twice: QUICK for Home (Insert's line), the first slot for the menus.
    RunCommandLine("SAVE, QUICK", OwnerGlobal, -1);
    ASSERT_TRUE(SaveWorld(SaveSlotPath(0), 1, 0));
    const struct {
        const char* Route;
        std::function<void()> Load;
        bool SavedWorld;  // the world of the saves above; else the new game's
    } routes[] = {
        {"Home", [&] { pilot.Tap(KeyHome); }, true},
        {"the F2 menu's load",
         [&] {
             pilot.Tap(KeyF2);
             pilot.ClickMainMenuRow(3);
             pilot.ClickSlotRow(0);
         },
         true},
        {"the fallen player's list",
         [&] {
             Fall();
             ClickListRow(0);
         },
         true},
        {"the F2 menu's new game",
         [&] {
             pilot.Tap(KeyF2);
             pilot.ClickMainMenuRow(1);
         },
         false},
    };
    for (const auto& r : routes) {
        SCOPED_TRACE(r.Route);
        CallTheCloneAndTheHares();
        ClearMessages();
        r.Load();
        pilot.Wait(2);
        EXPECT_FALSE(MessageSays("wczyta")) << MessageList[MessageLineCount - 1].Text;
        EXPECT_EQ(CharacterList.size(), size_t(Catalogue));
        EXPECT_EQ(MapCharacterList.size(), placements);
        EXPECT_EQ(MapAnimalList.size(), animals);
        EXPECT_FALSE(PlayerFell());
        EXPECT_FALSE(ScriptMenuShown || MainMenuShown);
        pilot.Wait(100);  // past Home's wait after a load
    }
    pilot.Stop();
    // Each load of a saved game lists what the save before it listed.
    const auto sections = DumpSections(ReadText(dump));
    std::string saved;
    int32_t loads = 0;
    for (const auto& [moment, listing] : sections) {
        if (moment == "save") saved = listing;
        if (moment != "load") continue;
        ++loads;
        if (loads <= 3) {
            EXPECT_TRUE(listing == saved) << "load " << loads;
        }
    }
    EXPECT_EQ(loads, 4);  // the new game's load of "New.sav" too
}

// A game saved after H (the clone standing) loads in a new start of the program, where no
// clone stands: the clone comes back with the world it was saved in.
TEST_F(SampleLoadsPlayTest, AGameSavedWithTheCloneLoadsInANewStart) {
    const fs::path saved = home / "saved.txt", loaded = home / "loaded.txt";
    Start(saved);
    Catalogue = int32_t(CharacterList.size());
    CallTheCloneAndTheHares();
    // F2, Save, the first slot, "DEAD", Enter.
    pilot.Tap(KeyF2);
    pilot.ClickMainMenuRow(2);
    pilot.ClickSlotRow(0);
    pilot.Type("DEAD");
    pilot.Tap(KeyEnter);
    ASSERT_TRUE(fs::exists(Saves() / "Save00.sav"));
    const size_t characters = CharacterList.size(), animals = MapAnimalList.size();
    pilot.Stop();

    Start(loaded);
    ASSERT_EQ(CharacterList.size(), size_t(Catalogue));
    pilot.Tap(KeyF2);
    pilot.ClickMainMenuRow(3);
    pilot.ClickSlotRow(0);
    pilot.Wait(2);
    EXPECT_FALSE(MessageSays("wczyta")) << MessageList[MessageLineCount - 1].Text;
    EXPECT_EQ(CharacterList.size(), characters);
    EXPECT_EQ(MapAnimalList.size(), animals);
    EXPECT_GT(FindGlobalVarByName("HOMEWAIT")->Value, 0) << "the load raised EVENT_GAMELOADED";
    pilot.Stop();
    const auto save = DumpSections(ReadText(saved)), load = DumpSections(ReadText(loaded));
    ASSERT_GE(save.size(), 1u);
    ASSERT_GE(load.size(), 1u);
    ASSERT_EQ(save[0].first, "save");
    ASSERT_EQ(load[0].first, "load");
    EXPECT_TRUE(save[0].second == load[0].second);
}

// The fallen player: the news and the way on stay on screen for as long as he lies; his list
// shows a damaged save for what it is; a click on it says why it cannot be loaded and leaves
// the list open, the player still fallen; the F2 menu saves no game of him; a whole save
// then loads, alive.
TEST_F(SampleLoadsPlayTest, TheFallenPlayerIsToldLosesNoWayOnAndIsNotSaved) {
    Start();
    ASSERT_TRUE(SaveWorld(SaveSlotPath(0), 1, 0));
    std::vector<uint8_t> whole;
    ASSERT_TRUE(ReadFileBytes(SaveSlotPath(0), whole));
    pilot.Stop();
    // The second slot cut short after its header, as by a full disk.
    ASSERT_TRUE(WriteFileBytes((Saves() / "Save01.sav").string(),
                               std::vector<uint8_t>(whole.begin(), whole.end() - 4000)));
    Start();

    Fall();
    for (int32_t seconds : {2, 10, 30}) {
        SCOPED_TRACE(seconds);
        pilot.Wait(seconds == 2 ? 0 : (seconds == 10 ? 240 : 600));
        EXPECT_TRUE(Shown("You have fallen."));
        EXPECT_TRUE(Shown("Click a saved game above to load it"));
        EXPECT_TRUE(ScriptMenuShown && ScriptMenuLoadList);
    }
    EXPECT_TRUE(Shown("Zapis nieczytelny"));

    ClickListRow(1);
    EXPECT_TRUE(ScriptMenuShown && ScriptMenuLoadList);
    EXPECT_TRUE(MessageSays("Nie mo\xBFna wczyta\xE6 pliku "));
    EXPECT_EQ(MessageList[MessageLineCount - 1].Text, "Plik jest uszkodzony.");
    EXPECT_TRUE(PlayerFell());

    // F2: the save row leads nowhere, and no slot is written.
    pilot.Tap(KeyF2);
    ASSERT_TRUE(MainMenuShown);
    pilot.ClickMainMenuRow(2);
    EXPECT_EQ(MainMenuPage, 0);
    pilot.ClickSlotRow(5);
    pilot.Type("DEAD");
    pilot.Tap(KeyEnter);
    EXPECT_FALSE(fs::exists(Saves() / "Save05.sav"));
    pilot.Tap(27);  // Esc: the menu closes, the list stays
    pilot.Wait(2);
    EXPECT_TRUE(ScriptMenuShown && ScriptMenuLoadList);

    ClickListRow(0);
    pilot.Wait(2);
    EXPECT_FALSE(PlayerFell());
    EXPECT_FALSE(ScriptMenuShown);
    EXPECT_FALSE(Shown("You have fallen."));
}

}  // namespace
