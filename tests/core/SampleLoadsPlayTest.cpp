// Loads in the sample village, played in-process through the same route as the program's
// input: after H (the knight's clone and six hares) each kind of load, Home, the F2 menu's
// load and new game, and the fallen player's list, puts back exactly the world the game was
// saved with; a game saved with the clone loads in a new start; the fallen player is told so
// for as long as he lies, sees a damaged save for what it is once its load fails, stays on
// his list when a load fails, and is told so until a game saved alive is loaded; on his
// screen, at three sizes, no text stands over another or under the F2 menu.
#include "tests/support/EventRecorder.h"
#include "tests/support/GameAutopilot.h"
#include "tests/support/ProgramTestSupport.h"
#include "tests/support/ScreenBoxesTestSupport.h"

#include "base/UnitGlobal.h"
#include "base/UnitSettings.h"
#include "core/UnitMenu.h"
#include "data/UnitWorldFile.h"
#include "render/UnitHud.h"
#include "render/UnitInterface.h"
#include "render/UnitText.h"
#include "script/ScriptRunState.h"
#include "script/UnitEvents.h"
#include "world/UnitDayTime.h"
#include "world/UnitGuide.h"
#include "world/UnitTerrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int32_t Width = 800, Height = 600;  // the fall's words stand under the list of saved games
constexpr int32_t KeyH = 'H', KeyHome = 36, KeyF2 = 113, KeyEnter = 13, KeyEscape = 27;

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
    void Start(const fs::path& dump = {}) { StartWithoutTheGuide(pilot, dump); }
    // The program started under `p` (at its frame time), the guide kept away: it would land
    // and talk.
    void StartWithoutTheGuide(TGameAutopilot& p, const fs::path& dump = {}) {
        ASSERT_TRUE(p.Start((home / "prog").string(), Width, Height, dump.string())) << p.Error();
        HelpCalled = false;
        HelpSuppressed = true;
        p.Wait(2);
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
    EXPECT_EQ(FindGlobalVarByName("HOMEWAIT")->Value, 0) << "the menu's load raises no EVENT_GAMELOADED";
    pilot.Stop();
    const auto save = DumpSections(ReadText(saved)), load = DumpSections(ReadText(loaded));
    ASSERT_GE(save.size(), 1u);
    ASSERT_GE(load.size(), 1u);
    ASSERT_EQ(save[0].first, "save");
    ASSERT_EQ(load[0].first, "load");
    EXPECT_TRUE(save[0].second == load[0].second);
}

// The fallen player: the news and the way on stay on screen for as long as he lies; his list
// shows a save damaged after its header as it was listed, and a click on it says why it
// cannot be loaded (and lists it so from then on) and leaves the list open, the player still
// fallen. The sample's quick save refuses to save him; the F2 menu saves his game as any
// other. A load of a game saved alive takes the words away, through his list and through the
// F2 menu alike (which tells the scripts nothing), and the game saved fallen loads fallen.
TEST_F(SampleLoadsPlayTest, TheFallenPlayerIsToldAndLosesNoWayOn) {
    constexpr int32_t KeyInsert = 45;
    Start();
    GetSaveSlot(0)->Description = "ALIVE";
    ASSERT_TRUE(SaveWorld(SaveSlotPath(0), 1, 0));
    std::vector<uint8_t> whole;
    ASSERT_TRUE(ReadFileBytes(SaveSlotPath(0), whole));
    pilot.Stop();
    // The second slot cut short after its header, as by a full disk.
    ASSERT_TRUE(WriteFileBytes((Saves() / "Save01.sav").string(),
                               std::vector<uint8_t>(whole.begin(), whole.end() - 4000)));
    Start();
    // The news of the fall (or, once Insert was pressed, of the quick save refused) and the way on.
    auto wordsShown = [] {
        return (Shown("You have fallen.") || Shown("No quick save while you lie fallen.")) &&
               Shown("Click a saved game to load it or press F2.");
    };
    EXPECT_FALSE(wordsShown());

    Fall();
    for (int32_t seconds : {2, 10, 30}) {
        SCOPED_TRACE(seconds);
        pilot.Wait(seconds == 2 ? 0 : (seconds == 10 ? 240 : 600));
        EXPECT_TRUE(wordsShown());
        EXPECT_TRUE(ScriptMenuShown && ScriptMenuLoadList);
    }
    EXPECT_TRUE(Shown("ALIVE"));
    EXPECT_EQ(GetSaveSlot(1)->Description, "ALIVE") << "listed by its header";
    EXPECT_FALSE(GetSaveSlot(1)->Unreadable);

    ClickListRow(1);
    EXPECT_TRUE(ScriptMenuShown && ScriptMenuLoadList);
    EXPECT_TRUE(MessageSays("Nie mo\xBFna wczyta\xE6 pliku Save/Save01.sav"));
    EXPECT_EQ(MessageList[MessageLineCount - 1].Text, "Plik jest uszkodzony.");
    EXPECT_TRUE(PlayerFell());
    pilot.Wait(1);
    EXPECT_TRUE(Shown("ALIVE - nieczytelny"));

    // The quick save is refused by the sample's own script, which says so on the first of his
    // lines (a message line would cross the menu's rows, opened next); the F2 menu saves.
    pilot.Tap(KeyInsert);
    EXPECT_FALSE(fs::exists(Saves() / "QUICK.sav"));
    EXPECT_TRUE(Shown("No quick save while you lie fallen."));
    EXPECT_FALSE(Shown("You have fallen."));
    EXPECT_TRUE(wordsShown());
    EXPECT_EQ(MessageList[MessageLineCount - 1].Text, "Plik jest uszkodzony.");
    pilot.Tap(KeyF2);
    ASSERT_TRUE(MainMenuShown);
    pilot.ClickMainMenuRow(2);
    EXPECT_EQ(MainMenuPage, 2);
    pilot.ClickSlotRow(5);
    pilot.Type("DEAD");
    pilot.Tap(KeyEnter);
    EXPECT_TRUE(fs::exists(Saves() / "Save05.sav"));
    EXPECT_FALSE(MainMenuShown);
    pilot.Wait(2);
    EXPECT_TRUE(ScriptMenuShown && ScriptMenuLoadList);

    // His list: the game saved alive.
    ClickListRow(0);
    pilot.Wait(2);
    EXPECT_FALSE(PlayerFell());
    EXPECT_FALSE(ScriptMenuShown);
    EXPECT_FALSE(wordsShown());

    // The F2 menu's load of the game saved fallen, then of the one saved alive.
    const struct {
        int32_t Slot;
        bool Fallen;
    } loads[] = {{5, true}, {0, false}};
    for (const auto& l : loads) {
        SCOPED_TRACE(l.Slot);
        pilot.Tap(KeyF2);
        pilot.ClickMainMenuRow(3);
        pilot.ClickSlotRow(l.Slot);
        ASSERT_FALSE(MainMenuShown);
        pilot.Wait(60);
        EXPECT_EQ(PlayerFell(), l.Fallen);
        EXPECT_EQ(wordsShown(), l.Fallen);
    }
}

// The village's greeting, up when a game is loaded through the F2 menu (which tells the
// scripts nothing), goes at the clock's next step, whether the game was saved before the
// guide had spoken or long after its greeting had gone; a game saved while it stood brings
// it back for the rest of its time. The guide answered and the menu worked by input, at 33
// and 50 ms frames.
TEST_F(SampleLoadsPlayTest, TheGreetingGoesWhenAGameSavedWithoutItIsLoadedThroughTheMenu) {
    constexpr int32_t KeySpace = 32;
    // The first slot saved before the guide has spoken, the second long after its greeting,
    // the third while it stood.
    Start();
    const struct {
        int32_t Slot;
        float Greeted;
        bool Shows;
    } saves[] = {{0, 0, false}, {1, 90, false}, {2, 5, true}};
    for (const auto& save : saves) {
        RunCommandLine("SET_G, GREETED, " + std::to_string(int32_t(save.Greeted)), OwnerGlobal, -1);
        ASSERT_TRUE(SaveWorld(SaveSlotPath(save.Slot), 1, save.Slot));
    }
    pilot.Stop();
    const auto greetingUp = [] {
        return !Menu2DItems[0].empty() && Menu2DItems[0][0].Text == "Welcome to Quillmoor";
    };
    for (const uint32_t frameTime : {33u, 50u})
        for (const auto& save : saves) {
            SCOPED_TRACE(testing::Message() << frameTime << " ms a frame, slot " << save.Slot);
            TGameAutopilot p;
            p.SetFrameTime(frameTime);
            ASSERT_TRUE(p.Start((home / "prog").string(), Width, Height)) << p.Error();
            ASSERT_TRUE(p.WaitUntil([] { return TalkState.Partner >= 0 && TalkState.Mode == 2; }, 9000 / int32_t(frameTime)));
            p.Tap(KeySpace);
            ASSERT_TRUE(p.WaitUntil([] { return TalkState.VoiceState == 2; }, 10));
            ASSERT_TRUE(p.Answer("The old king.", 30));
            ASSERT_TRUE(p.WaitConversationEnd(600));
            ASSERT_TRUE(p.WaitUntil(greetingUp, 1000 / int32_t(frameTime))) << "the greeting";
            p.Wait(1000 / int32_t(frameTime));
            p.Tap(KeyF2);
            p.ClickMainMenuRow(3);
            p.ClickSlotRow(save.Slot);
            ASSERT_FALSE(MainMenuShown);
            EXPECT_NEAR(FindGlobalVarByName("GREETED")->Value, save.Greeted, 1) << "loaded (a clock step may have counted)";
            // The clock's next step, a little over a third of a second away.
            p.Wait(600 / int32_t(frameTime));
            EXPECT_EQ(greetingUp(), save.Shows);
            p.Wait(10000 / int32_t(frameTime));
            EXPECT_FALSE(greetingUp()) << "for good";
            p.Stop();
        }
}

// Home held down, the keyboard repeating it, loads the quick save once however long it is
// held, and again once it has been let go for three seconds. The keyboard's repeat as this
// machine's X server gives it: after 660 ms, 25 a second. At 33 and 50 ms frames.
TEST_F(SampleLoadsPlayTest, HomeHeldDownLoadsTheQuickSaveOncePerPress) {
    Start();
    RunCommandLine("SAVE, QUICK", OwnerGlobal, -1);
    pilot.Stop();
    for (const uint32_t frameTime : {33u, 50u}) {
        SCOPED_TRACE(testing::Message() << frameTime << " ms a frame");
        TGameAutopilot p;
        p.SetFrameTime(frameTime);
        StartWithoutTheGuide(p);
        if (HasFatalFailure()) return;
        EventRecorder events;
        // Held for eight seconds: the press, then the keyboard's repeats.
        const auto holdHome = [&p, frameTime](int32_t ms) {
            InputEventType down;
            down.Kind = InputEventKind::KeyDown;
            down.Key = KeyHome;
            p.Step({down});
            int32_t next = 660;
            for (int32_t t = int32_t(frameTime); t < ms; t += int32_t(frameTime)) {
                std::vector<InputEventType> repeats;
                for (; next <= t; next += 40) repeats.push_back(down);
                p.Step(repeats);
            }
            InputEventType up = down;
            up.Kind = InputEventKind::KeyUp;
            p.Step({up});
        };
        holdHome(8000);
        EXPECT_EQ(events.Count(OwnerGlobal, GlobalEventGameLoaded), 1);
        p.Wait(3400 / int32_t(frameTime));
        holdHome(1000);
        EXPECT_EQ(events.Count(OwnerGlobal, GlobalEventGameLoaded), 2) << "the next press, three seconds on";
        p.Stop();
    }
}

// Home with no quick save in the evening: the player is told, and the evening goes on, its
// hour and its coming night as they were. At 33 and 50 ms frames.
TEST_F(SampleLoadsPlayTest, HomeWithNoQuickSaveLeavesTheHourAsItIs) {
    constexpr int32_t KeyPageUp = 33;
    for (const uint32_t frameTime : {33u, 50u}) {
        SCOPED_TRACE(testing::Message() << frameTime << " ms a frame");
        TGameAutopilot p;
        p.SetFrameTime(frameTime);
        StartWithoutTheGuide(p);
        if (HasFatalFailure()) return;
        ASSERT_FALSE(fs::exists(UserFolder() / "Save" / "QUICK.sav"));
        ASSERT_FALSE(fs::exists(Saves() / "QUICK.sav"));
        p.Tap(KeyPageUp);
        p.Wait(10000 / int32_t(frameTime));
        ASSERT_EQ(FindGlobalVarByName("NIGHT")->Value, 1) << "the evening";
        const float hour = TimeOfDay * 24;
        ASSERT_GT(hour, 19.1f) << "the evening's clock runs";
        ClearMessages();
        EventRecorder events;
        p.Tap(KeyHome);
        p.Wait(2);
        EXPECT_TRUE(MessageSays("No quick save to load"));
        EXPECT_EQ(events.Count(OwnerGlobal, GlobalEventGameLoaded), 0);
        EXPECT_GE(TimeOfDay * 24, hour) << "not back at seven";
        EXPECT_EQ(FindGlobalVarByName("NIGHT")->Value, 1);
        p.Stop();
    }
}

// Where the fallen player's screen puts things, read from one frame's drawing.
struct FallenScreenType {
    std::vector<TextLineBox> Texts;  // every wrapped line of the frame's text queue
    std::vector<BoxType> Words, ListRows, Messages, Label;  // the sample's and the engine's texts by kind
    std::vector<BoxType> Menu, Hud;  // the F2 menu's picture; the need bars' and the walk sign's
};

FallenScreenType ReadFallenScreen(const std::string& label) {
    FallenScreenType s;
    const MenuTexturesType& m = MenuTextures;
    s.Menu = DrawnBoxes({m.Menu}, /*wholePictures=*/true);
    s.Hud = DrawnBoxes({m.FatigueI, m.FatigueA, m.FatigueB, m.HungerI, m.HungerA, m.HungerB, m.HealthI, m.HealthA,
                        m.HealthB, m.Walk, m.Run});
    const ListPosType& list = SystemSettings.SAVELISTPOS;
    s.Texts = QueuedLines();
    for (const TextLineBox& line : s.Texts) {
        if (line.Text == "You have fallen." || line.Text == "No quick save while you lie fallen." ||
            line.Text == "Click a saved game to load it or press F2.")
            s.Words.push_back(line.Box);
        else if (MessageSays(line.Text))
            s.Messages.push_back(line.Box);
        else if (!label.empty() && line.Text == label)
            s.Label.push_back(line.Box);
        else if (ScriptMenuShown &&
                 (int32_t(line.Box.Left) == list.Values[0] || int32_t(line.Box.Right) == list.Values[1]))
            s.ListRows.push_back(line.Box);
    }
    return s;
}

// Nothing stands over anything: no two lines of text meet, the sample's words, the list of
// saved games, the message lines and the map arrow's label stay on the screen, off the F2
// menu's picture (whose own texts lie on it) and off the bars and the walk sign.
void ExpectNothingOverAnything(const FallenScreenType& s, int32_t width, int32_t height) {
    for (size_t i = 0; i < s.Texts.size(); ++i)
        for (size_t k = i + 1; k < s.Texts.size(); ++k)
            EXPECT_FALSE(s.Texts[i].Box.Meets(s.Texts[k].Box))
                << "\"" << s.Texts[i].Text << "\" at y " << s.Texts[i].Box.Top << " meets \"" << s.Texts[k].Text
                << "\" at y " << s.Texts[k].Box.Top;
    const BoxType screen{0, 0, float(width), float(height)};
    const struct {
        const char* Kind;
        const std::vector<BoxType>& Boxes;
    } ours[] = {{"the words", s.Words}, {"a row of the list", s.ListRows}, {"a message line", s.Messages},
                {"the arrow's label", s.Label}};
    for (const auto& kind : ours)
        for (const BoxType& b : kind.Boxes) {
            EXPECT_TRUE(b.Within(screen)) << kind.Kind << " at " << b.Left << ", " << b.Top;
            for (const BoxType& menu : s.Menu)
                EXPECT_FALSE(b.Meets(menu)) << kind.Kind << " under the menu at y " << b.Top;
            for (const BoxType& hud : s.Hud)
                EXPECT_FALSE(b.Meets(hud)) << kind.Kind << " at " << b.Left << ", " << b.Top << " under a picture at "
                                           << hud.Left << ", " << hud.Top;
        }
}

// The fallen player's screen at the sizes a player picks most, as he meets it: the moment
// after the fall (the map arrow's label, the bars and the walk sign still shown), the quick
// save refused (Insert), the F2 menu's load page opened at once over his list, a damaged
// save clicked there (the menu closes and the message lines name the file on the scene),
// and, once those lines have gone, the F2 menu again over the list, whose damaged row now
// reads longer. At each, nothing stands over anything. The way there is all input (the
// guide answered, a game saved moments from death loaded from the menu, Insert, the damaged
// slot clicked, F2, Esc), played at 33 and 50 ms frames; at 1024 x 768 the damaged save's
// refusal is replayed into the built program, whose screenshot is kept as a golden image
// (the other sizes' were looked at; the boxes hold their layout). While the message lines
// are up, a menu opened lies under them, as under every message line of the game.
TEST_F(SampleLoadsPlayTest, TheFallenScreenKeepsEveryTextClearOfTheOthersAndOfTheMenu) {
    constexpr int32_t KeyInsert = 45;
    // Saves made in-process: the fourth slot cut after its header, named as long as a name
    // goes (its row grows by "- nieczytelny" once its load fails); in the sixth the player
    // thirsting with his last breath of health, the map arrow pointing at the trader.
    Start();
    GetSaveSlot(3)->Description = "CUTSHORT";
    ASSERT_TRUE(SaveWorld(SaveSlotPath(3), 1, 3));
    std::vector<uint8_t> whole;
    ASSERT_TRUE(ReadFileBytes(SaveSlotPath(3), whole));
    ASSERT_TRUE(WriteFileBytes(SaveSlotPath(3), std::vector<uint8_t>(whole.begin(), whole.end() - 4000)));
    ASSERT_TRUE(pilot.WaitUntil([] { return MovieBarsShown == 0; }, 300)) << "the opening's film bars";
    const std::string label = GpsPanel.Label;
    ASSERT_TRUE(GpsPanel.Shown && !label.empty());
    CharacterItemType& hero = CharacterList[size_t(PlayerCharacter)];
    hero.Hunger = 0;
    hero.Health = 0.01f;
    GetSaveSlot(5)->Description = "DYING";
    ASSERT_TRUE(SaveWorld(SaveSlotPath(5), 1, 5));
    pilot.Stop();
    // The built program keeps its saved games in the per-user folder.
    fs::create_directories(UserFolder() / "Save");
    for (const char* file : {"Save03.sav", "Save05.sav"})
        fs::copy_file(Saves() / file, UserFolder() / "Save" / file, fs::copy_options::overwrite_existing);

    const std::pair<int32_t, int32_t> sizes[] = {{800, 600}, {1024, 768}, {1280, 1024}};
    std::vector<std::string> names;
    for (const uint32_t frameTime : {33u, 50u})
        for (const auto& [width, height] : sizes) {
            const std::string name = "FallenScreen" + std::to_string(width) + "x" + std::to_string(height);
            SCOPED_TRACE(name + " at " + std::to_string(frameTime) + " ms a frame");
            TGameAutopilot p;
            p.SetFrameTime(frameTime);
            ASSERT_TRUE(p.Start((home / "prog").string(), width, height)) << p.Error();
            // The guide's talk first: the menu does not open during a conversation.
            ASSERT_TRUE(p.WaitUntil([] { return TalkState.Partner >= 0 && TalkState.Mode == 2; }, 300));
            p.Tap(32);
            ASSERT_TRUE(p.WaitUntil([] { return TalkState.VoiceState == 2; }, 10));
            ASSERT_TRUE(p.Answer("The old king.", 30));
            ASSERT_TRUE(p.WaitConversationEnd(600));
            p.Tap(KeyF2);
            p.ClickMainMenuRow(3);
            p.ClickSlotRow(5);
            ASSERT_TRUE(p.WaitUntil([] { return PlayerFell() && Shown("You have fallen."); }, 30)) << "the fall";
            // The moments looked at: the input that leads there (false when the game did not
            // answer so), then what the frame must show.
            const struct {
                const char* Name;
                std::function<bool()> Reach;
                size_t ListRows;  // ten names and a date for each readable save; none before the list
                size_t Messages;
                bool Menu;
                bool Kept;  // the golden image's moment
            } moments[] = {
                {"just fallen", [] { return !ScriptMenuShown; }, 0, 0, false, false},
                {"the quick save refused",
                 [&] {
                     if (!p.WaitUntil([] { return ScriptMenuShown && ScriptMenuLoadList; }, 120)) return false;
                     p.Tap(KeyInsert);
                     return Shown("No quick save while you lie fallen.");
                 },
                 12, 0, false, false},
                {"the F2 menu's load page open at once",
                 [&] {
                     p.Tap(KeyF2);
                     p.ClickMainMenuRow(3);
                     return MainMenuShown && MainMenuPage == 3;
                 },
                 12, 0, true, false},
                {"the damaged save clicked there",  // its row now "- nieczytelny", without a date
                 [&] {
                     p.ClickSlotRow(3);
                     return !MainMenuShown && ScriptMenuShown && ScriptMenuLoadList &&
                            MessageSays("Plik jest uszkodzony.");
                 },
                 11, 2, false, true},
                {"the F2 menu again, over the damaged save's longer row, once the message lines have gone",
                 [&] {
                     const auto noMessages = [] {
                         return std::all_of(std::begin(MessageList), std::end(MessageList),
                                            [](const MessageLineType& line) { return line.Text.empty(); });
                     };
                     if (!p.WaitUntil(noMessages, 20000 / int32_t(frameTime))) return false;
                     p.Tap(KeyF2);
                     return MainMenuShown && MainMenuPage == 0;
                 },
                 11, 0, true, false},
            };
            int32_t last = 0;
            for (const auto& m : moments) {
                SCOPED_TRACE(m.Name);
                ASSERT_TRUE(m.Reach());
                D3DDevice->ClearRecordLog();
                p.Step();
                if (m.Kept) last = p.Frame();
                const FallenScreenType s = ReadFallenScreen(label);
                EXPECT_EQ(s.Menu.size(), m.Menu ? 1u : 0u);
                EXPECT_EQ(s.Words.size(), 2u);
                EXPECT_EQ(s.ListRows.size(), m.ListRows);
                EXPECT_EQ(s.Messages.size(), m.Messages);
                ExpectNothingOverAnything(s, width, height);
            }
            p.Tap(KeyEscape);
            EXPECT_FALSE(MainMenuShown);
            const std::string script = p.Script();
            p.Stop();
            if (width != 1024 || frameTime != 33) continue;

            std::ofstream(home / (name + ".input")) << script;
            ASSERT_EQ(Run("--start --windowed --width " + std::to_string(width) + " --height " +
                              std::to_string(height) + " --constant-frame-time 33 --quit-after-frame " +
                              std::to_string(last + 1) + " --input-script '" + (home / (name + ".input")).string() +
                              "' --screenshot-at-frame " + std::to_string(last) + " '" +
                              (home / (name + ".png")).string() + "'",
                          /*seconds=*/300),
                      0)
                << Output();
            names.push_back(name);
        }
    ExpectScreenshotsMatchGoldens(names);
}

// The fallen player's veil at night, played through the built program: the game starts at
// night (its light then stays, loads and all, the sample's day standing still), and a game
// saved on the east road, sixteen paces before the rifleman with his rifle raised, is loaded
// with Home; the player falls to his shots and lies there with the list of saved games. The
// veil dims the dark scene further, as it does by day: drawn straight after the pond's water
// (at night no lens flare and no shade come after it) it once took the water's bump stage,
// which drops the picture's texels, and laid a white veil over the screen, the list's white
// rows white on white.
TEST_F(SampleLoadsPlayTest, TheFallenPlayersVeilDimsTheSceneAtNight) {
    constexpr float RiflemanX = 84, Paces = 16;
    constexpr int32_t ShotAt = 26000, HomeAt = 200;  // milliseconds
    AddToNewGame("TIME, 22");
    Start();
    const float x = RiflemanX - 26;  // out of his reach, then into it
    PlayerPose.Position = PlayerPose.PreviousPosition = Vector3(x, GetGroundHeight(x, 0), 0);
    PlayerPose.Forward = Vector3(1, 0, 0);
    pilot.Wait(3);
    ASSERT_TRUE(pilot.WalkTo(Vector3(RiflemanX - Paces, 0, 0), 1.0f, 600));
    RunCommandLine("SAVE, QUICK", OwnerGlobal, -1);
    pilot.Stop();

    for (const int32_t frameTime : {33, 50}) {
        SCOPED_TRACE(frameTime);
        const fs::path input = home / "home.txt", report = home / "report.txt", shot = home / "veil.png";
        std::ofstream(input, std::ios::binary | std::ios::trunc)
            << HomeAt / frameTime + 1 << " key down Home\n" << HomeAt / frameTime + 3 << " key up Home\n";
        const int32_t frame = ShotAt / frameTime;
        ASSERT_EQ(Run("--start --windowed --width " + std::to_string(Width) + " --height " + std::to_string(Height) +
                      " --constant-frame-time " + std::to_string(frameTime) + " --quit-after-frame " +
                      std::to_string(frame + 1) + " --input-script '" + input.string() + "' --state-report '" +
                      report.string() + "' --screenshot-at-frame " + std::to_string(frame) + " '" +
                      shot.string() + "'"),
                  0)
            << Output();
        const std::string r = ReadReport(report);
        ASSERT_NE(r.find(" global EVENT_GAMELOADED "), std::string::npos) << "Home loaded the game";
        ASSERT_LE(std::atof(ReportLine(r, "health ").c_str() + 7), 0) << "the player fell";
        ASSERT_NE(ReportLine(r, "panels ").find(" script-menu 1"), std::string::npos) << "the list and its veil";
        int width = 0, height = 0;
        const std::vector<uint32_t> pixels = Screenshot(shot, width, height);
        ASSERT_EQ(width, Width);
        ASSERT_EQ(height, Height);
        // The scene right of the list and above the fall's words: its mean channel value, which
        // the veil's dark shade at three quarters' alpha keeps low whatever lies under it.
        int64_t sum = 0, count = 0;
        for (int32_t py = 0; py < Height - 80; ++py)
            for (int32_t px = 200; px < Width; ++px, count += 3) {
                const uint32_t p = pixels[size_t(py) * size_t(Width) + size_t(px)];
                sum += (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF);
            }
        EXPECT_LT(sum / count, 0x40) << "the veil is not dark";
        if (const char* folder = std::getenv("QM_KEEP_SHOTS"))
            fs::copy_file(shot, fs::path(folder) / ("FallenAtNight" + std::to_string(frameTime) + ".png"),
                          fs::copy_options::overwrite_existing);
    }
}

}  // namespace
