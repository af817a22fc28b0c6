// The game-flow commands on a small loaded map: save, change and load back with their
// events; a load under a running script (the runs around it end, a conversation closes);
// a map load with its scripts and scene; fragments with the box order; the carry-over of
// variables, quests and characters (the mask table, rows from another map); damaged files
// named by a script (the world stays, the run goes on) and names that leave their folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/UnitLoadError.h"
#include "base/UnitSettings.h"
#include "data/UnitFragments.h"
#include "data/UnitWorldFile.h"
#include "platform/PlatformFiles.h"
#include "render/UnitInterface.h"
#include "script/UnitCarryOver.h"
#include "tests/support/ScriptTestSupport.h"
#include "tests/support/SoundRecorder.h"
#include "tests/support/WorldFixtures.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/RecordWriter.h"
#include "tools/writers/WorldWriter.h"
#include "world/UnitCameraControl.h"

namespace {

class GameFlowTest : public ScriptTest {
  protected:
    void SetUp() override {
        SetUpWorldCatalogues();
        MapFolder = Maps.Folder();
        SaveFolder = Saves.Folder();
        ScriptFolder = Scripts.Folder();
        WorldMapDesc map;
        map.Content.Characters.resize(1);
        map.Content.Characters[0].CharacterId = TestHeroId;
        ASSERT_TRUE(WriteFileBytes(Maps.File("Base.map"), BuildWorldMap(map)));
        LoadWorld(Maps.File("Base.map"), 0, -1);
        ASSERT_EQ(MapWidth, 4);
        ResetPathCache();
    }
    void TearDown() override {
        MapFolder = SaveFolder = DataSaveFolder = ScriptFolder = "";
    }
    // Runs lines as the global script, with X and Y of its own.
    static float Run(const std::string& text) {
        TestScript script(text, {{"X"}, {"Y"}});
        script.Name = "Global";
        script.Run();
        return script.Value("X");
    }
    // The last two message lines: a refused saved game is told on two, the file and why.
    static bool LastMessageNames(const std::string& path) {
        for (int32_t line : {MessageLineCount - 2, MessageLineCount - 1})
            if (MessageList[line].Text.find(path) != std::string::npos) return true;
        return false;
    }
    ScratchFolder Maps{"flow_maps_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())};
    ScratchFolder Saves{"flow_saves_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())};
    ScratchFolder Scripts{"flow_scripts_" +
                          std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())};
};

// ---- Saved games -------------------------------------------------------------------------

TEST_F(GameFlowTest, SaveChangeLoadComesBackWithBothEvents) {
    Money = 5;
    Run("SAVE, Chapter2");
    EXPECT_TRUE(std::filesystem::exists(Saves.File("Chapter2.sav")));
    EXPECT_EQ(LastSaveName, "Chapter2");
    Money = 9;
    LastKey = 13;
    MouseButton = 1;
    MouseClickCount = 2;
    Run("LOAD, Chapter2");
    EXPECT_EQ(Money, 5);
    // The keys and clicks held before the load are forgotten.
    EXPECT_EQ(LastKey, 0);
    EXPECT_EQ(MouseButton, 0);
    EXPECT_EQ(MouseClickCount, 0);
    ASSERT_EQ(Events.Raised().size(), 2u);
    EXPECT_EQ(Events.Raised()[0].Event, GlobalEventGameSaved);
    EXPECT_EQ(Events.Raised()[1].Event, GlobalEventGameLoaded);

    // No name: the last one named.
    std::filesystem::remove(Saves.File("Chapter2.sav"));
    Run("SAVE");
    EXPECT_TRUE(std::filesystem::exists(Saves.File("Chapter2.sav")));
    Money = 1;
    Run("LOAD");
    EXPECT_EQ(Money, 5);
    EXPECT_EQ(Events.Count(OwnerGlobal, GlobalEventGameSaved), 2);
}

// Saves go to the player's folder; a load, a scene or IF_SAVE reads the player's file, else the
// bundled data's (the program's folder is only read).
TEST_F(GameFlowTest, ALoadReadsThePlayersSaveElseTheBundledOne) {
    ScratchFolder bundled{"flow_bundled"};
    DataSaveFolder = bundled.Folder();
    const struct {
        const char* What;
        bool Own, Bundled;
        float Money;  // after the load; 7 stays when nothing loads
    } cases[] = {{"both: the player's", true, true, 1},
                 {"only the bundled one", false, true, 2},
                 {"only the player's", true, false, 1},
                 {"neither", false, false, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        std::filesystem::remove(Saves.File("Start.sav"));
        std::filesystem::remove(bundled.File("Start.sav"));
        if (c.Bundled) {
            Money = 2;
            Run("SAVE, Start");
            std::filesystem::rename(Saves.File("Start.sav"), bundled.File("Start.sav"));
        }
        if (c.Own) {
            Money = 1;
            Run("SAVE, Start");
        }
        ResetPathCache();
        EXPECT_EQ(Run("IF_SAVE, Start, 1, SET, X, 1"), c.Own || c.Bundled ? 1 : 0);
        Money = 7;
        Run("LOAD, Start");
        EXPECT_EQ(Money, c.Money);
        if (c.Bundled) {
            std::vector<uint8_t> bytes;
            EXPECT_TRUE(ReadFileBytes(bundled.File("Start.sav"), bytes));  // never written over
        }
    }
    Run("SAVE, Start");
    EXPECT_TRUE(std::filesystem::exists(Saves.File("Start.sav")));
}

TEST_F(GameFlowTest, BeforeAnyNamedSaveTheGameIsAuto) {
    EXPECT_EQ(LastSaveName, "AUTO");
    Run("SAVE");
    EXPECT_TRUE(std::filesystem::exists(Saves.File("AUTO.sav")));
    EXPECT_EQ(Events.Count(OwnerGlobal, GlobalEventGameSaved), 1);
}

// The load replaces the world under the running script: the line after LOAD, and the lines
// of the run that called the procedure, do not run; a conversation closes. A saved game that
// does not exist loads nothing and the run goes on.
TEST_F(GameFlowTest, ALoadEndsTheRunsAroundItAndClosesAConversation) {
    AddProcedureNamed("RELOAD", "LOAD, Slot1\nSET_G, AFTER, 1");
    SetGlobalScript("", {{"AFTER"}});
    Run("SAVE, Slot1");  // the saved game fits the scripts as they are
    TalkState.Partner = 0;
    const ScriptProbe probe;
    const float x = Run("#276#PROBE, CALL, RELOAD\nSET, X, 1");
    EXPECT_EQ(x, 0);
    EXPECT_EQ(GlobalVar("AFTER").Value, 0);
    EXPECT_EQ(TalkState.Partner, -1);
    EXPECT_EQ(Events.Count(OwnerGlobal, GlobalEventGameLoaded), 1);

    TalkState.Partner = 0;
    EXPECT_EQ(Run("LOAD, NoSuchGame\nSET, X, 1"), 1);
    EXPECT_EQ(TalkState.Partner, 0);
    EXPECT_EQ(LastSaveName, "NoSuchGame");
    EXPECT_EQ(Events.Count(OwnerGlobal, GlobalEventGameLoaded), 2);
}

// A LOAD from a key handler while a conversation runs: when the world or the scripts were
// replaced under it, the conversation closes as the talk loop closes such a one (no partner,
// nothing shown, the voice idle, the music back from the half it was turned down to); a map
// and a saved game both missing still read the scripts again (the command's own order), and
// so close it too. A load that replaced nothing leaves the conversation as it was.
TEST_F(GameFlowTest, ALoadUnderAConversationClosesItWhole) {
    Run("SAVE, Slot1");
    const struct {
        const char* Line;
        bool Closes;
    } cases[] = {{"LOAD, Slot1", true}, {"LOAD, NoSuchGame, NoSuchMap", true}, {"LOAD, NoSuchGame", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        TalkState.Partner = 0;
        TalkState.Mode = 1;
        TalkState.Options = {TalkItemType{}};
        TalkState.VoiceState = 1;
        const SoundRecorder sounds;
        Run(c.Line);
        EXPECT_EQ(TalkState.Partner, c.Closes ? -1 : 0);
        EXPECT_EQ(TalkState.Mode, c.Closes ? 0 : 1);
        EXPECT_EQ(TalkState.Options.size(), c.Closes ? 0u : 1u);
        EXPECT_EQ(TalkState.VoiceState, c.Closes ? 0 : 1);
        const std::vector<SoundCallType> volumes = sounds.Calls(SoundCallKind::MusicVolume);
        if (c.Closes) {
            ASSERT_EQ(volumes.size(), 1u);
            EXPECT_EQ(volumes[0].Volume, MusicLevel * MusicVolume / 100);  // the level as the load left it
        } else {
            EXPECT_TRUE(volumes.empty());
        }
    }
    TalkState = TalkDataType{};
}

// LOAD, , FOREST: the old schedules stop, the map and its scripts come in, the scene from the
// save folder (terrain off), then the last saved game; the run ends.
TEST_F(GameFlowTest, LoadWithAMapStopsSchedulesReloadsScriptsAndImportsTheScene) {
    ASSERT_TRUE(WriteFileBytes(Maps.File("Forest.map"), BuildWorldMap(WorldMapDesc{})));
    ASSERT_TRUE(WriteScrambledFile(Scripts.File("Global.scr"), {"DATA", "COMMON, 1", "ATTR"}));
    std::filesystem::create_directories(Scripts.File("Forest"));
    ASSERT_TRUE(WriteScrambledFile(Scripts.File("Forest/Global.scr"), {"DATA", "FOREST, 2", "ATTR"}));
    GroundObjectList[0].Name = "Oak";
    ASSERT_TRUE(WriteScrambledFile(Saves.File("Forest.dat"), {"Oak, 1, 0, 1, 0, 0, 0"}));
    ResetPathCache();
    SystemSettings.IMPORTMAPSCALE = 2;
    ActiveSchedules.push_back(ScheduleRunItemType{/*Active=*/1});
    const uint32_t scripts = ScriptGeneration;
    GroundEnabled = true;

    EXPECT_EQ(Run("LOAD, , Forest\nSET, X, 1"), 0);
    EXPECT_NE(ScriptGeneration, scripts);
    EXPECT_GE(FindGlobalVar("COMMON"), 0);
    EXPECT_GE(FindGlobalVar("FOREST"), 0);
    for (const ScheduleRunItemType& s : ActiveSchedules) EXPECT_EQ(s.Active, 0);
    EXPECT_FALSE(GroundEnabled);
    size_t imported = 0;
    for (const MapObjectItemType& o : MapObjectList) {
        imported += o.Imported;
        if (o.Imported) { EXPECT_EQ(o.Position.z, 2); }  // at the setting's scale
    }
    EXPECT_EQ(imported, 1u);
    EXPECT_EQ(Events.Count(OwnerGlobal, GlobalEventGameLoaded), 1);
    // IMPORT_MAP brings a scene at its own scale.
    Run("IMPORT_MAP, Forest, 3");
    for (const MapObjectItemType& o : MapObjectList)
        if (o.Imported) { EXPECT_EQ(o.Position.z, 3); }

    // Without the setting no scene comes in and the terrain stays.
    SystemSettings.IMPORTMAPSCALE = 0;
    GroundEnabled = true;
    Run("LOAD, , Forest");
    EXPECT_TRUE(GroundEnabled);

    // After the map, the last saved game comes in too.
    Money = 9;
    Run("SAVE, InForest");
    Money = 0;
    Run("LOAD, , Forest");
    EXPECT_EQ(Money, 9);
}

// ---- Names from scripts ------------------------------------------------------------------

TEST_F(GameFlowTest, NamesThatLeaveTheirFolderDoNothing) {
    Run("SAVE, Inside");
    Events.Clear();
    const char* lines[] = {
        "SAVE, ../Outside",         "SAVE, sub/Game",         "SAVE, C:Game",
        "LOAD, ../Inside",          "LOAD, Inside, ../Base",  "LOAD, , a\\Base",
        "SAVE_GROUND, ../g, 0, 0, 9, 9", "LOAD_GROUND, /tmp/g", "SAVE_OBJECTS, ..\\o, 0, 0, 0, 9, 9, 9",
        "LOAD_OBJECTS, x/../o",     "IMPORT_MAP, ../scene, 1",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        const uint32_t world = MapGeneration;
        MessageList[MessageLineCount - 1] = {};
        EXPECT_EQ(Run(std::string(line) + "\nSET, X, 1"), 1);
        EXPECT_EQ(MapGeneration, world);
        EXPECT_TRUE(Events.Raised().empty());
        EXPECT_EQ(LastSaveName, "Inside");
        EXPECT_TRUE(MessageList[MessageLineCount - 1].Text.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(Saves.File("../Outside.sav")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Saves.Folder()), {}), 1);
}

// ---- Fragments and damaged files ---------------------------------------------------------

// The script writes each corner x, z, y; the height is the position's y plus the offset.
TEST_F(GameFlowTest, SaveObjectsTakesTheBoxInTheScriptsOrder) {
    const struct {
        Vector3Type Position;
        float Offset;
        bool Written;
    } objects[] = {
        {Vector3(0, 0, 0), 0, true},     {Vector3(50, 0, 50), 0, true},  {Vector3(10, -10, 10), 0, true},
        {Vector3(10, 5, 10), 5, true},   {Vector3(10, 5, 10), 5.5f, false}, {Vector3(51, 0, 10), 0, false},
        {Vector3(10, 0, -1), 0, false},  {Vector3(10, 20, 10), 0, false},
    };
    MapObjectList.clear();
    for (const auto& o : objects) PlaceObject(0, o.Position, o.Offset);
    Run("SAVE_OBJECTS, House, 0, 0, -10, 50, 50, 10");
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes(Saves.File("House.obj"), bytes));
    const std::vector<MapObjectItemType> written = ParseObjectsFragment(bytes.data(), bytes.size(), "House.obj");
    size_t expected = 0;
    for (const auto& o : objects) expected += o.Written;
    EXPECT_EQ(written.size(), expected);

    const size_t before = MapObjectList.size();
    Run("LOAD_OBJECTS, House");
    EXPECT_EQ(MapObjectList.size(), before + expected);
}

// A fragment, scene or saved game cut short anywhere: the world stays and the run goes on;
// the file is named in the message line.
// A damaged file changes nothing of the world and is told. A refused LOAD lets the run go on;
// a fragment or scene that cannot be read ends the run at its line, as an error in a command
// does (its next line, SET, does not run).
TEST_F(GameFlowTest, DamagedFilesLeaveTheWorldAndAreTold) {
    Run("SAVE, Whole");
    std::vector<uint8_t> saved;
    ASSERT_TRUE(ReadFileBytes(Saves.File("Whole.sav"), saved));
    MapObjectList.clear();
    PlaceObject(0, Vector3(1, 0, 1));
    Run("SAVE_OBJECTS, Box, -16, -16, -16, 16, 16, 16\nSAVE_GROUND, Patch, -16, -16, 16, 16");
    std::vector<uint8_t> box, patch;
    ASSERT_TRUE(ReadFileBytes(Saves.File("Box.obj"), box));
    ASSERT_TRUE(ReadFileBytes(Saves.File("Patch.grd"), patch));
    const std::vector<uint8_t> scene = {0x01, 0x02, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};

    const struct {
        const char* Line;
        const char* File;
        const std::vector<uint8_t>* Bytes;
        size_t From, Step;
        bool AlwaysTold;
    } cases[] = {
        {"LOAD, Cut", "Cut.sav", &saved, 0, 4093, true},
        {"LOAD_OBJECTS, Cut", "Cut.obj", &box, 0, 1, true},
        {"LOAD_GROUND, Cut", "Cut.grd", &patch, 0, 1, true},
        {"IMPORT_MAP, Cut, 1", "Cut.dat", &scene, 1, 1, true},  // an empty scene has no lines
    };
    Money = 7;
    for (const auto& c : cases) {
        const std::vector<uint8_t>& whole = *c.Bytes;
        for (size_t n = c.From; n < whole.size(); n = n < 64 ? n + 1 : n + c.Step) {
            SCOPED_TRACE(std::string(c.Line) + " cut to " + std::to_string(n));
            ASSERT_TRUE(WriteFileBytes(Saves.File(c.File), std::vector<uint8_t>(whole.begin(), whole.begin() + n)));
            ResetPathCache();
            MessageList[MessageLineCount - 2] = MessageList[MessageLineCount - 1] = {};
            const uint32_t world = MapGeneration;
            const float x = Run(std::string(c.Line) + "\nSET, X, 1");
            EXPECT_EQ(MapGeneration, world);
            EXPECT_EQ(MapObjectList.size(), 1u);
            EXPECT_EQ(Money, 7);
            // Named as the player knows it: the save folder's own name and the file.
            const std::string folder = std::filesystem::path(Saves.Folder()).parent_path().filename().string();
            const bool told = LastMessageNames(folder + "/" + c.File);
            const bool load = std::string(c.Line).rfind("LOAD,", 0) == 0;
            EXPECT_EQ(x, load || !told ? 1 : 0);
            if (c.AlwaysTold) {
                EXPECT_TRUE(told);
                EXPECT_FALSE(LastMessageNames(Saves.Folder()));
                EXPECT_TRUE(LastMessageNames("wczyta\xE6"));  // told as a file that cannot be read
            }
            if (load) {  // and why, and no game loaded
                EXPECT_EQ(MessageList[MessageLineCount - 1].Text, "Plik jest uszkodzony.");
                EXPECT_EQ(Events.Count(OwnerGlobal, GlobalEventGameLoaded), 0);
            }
        }
    }
}

// A load that was refused, of the saved game or of the map before it, loaded nothing: the
// scripts hear of no loaded game (a saved game that is not there loads nothing either, and the
// event runs: a map alone may be what was wanted). A save that was not written is no saved
// game: no EVENT_GAMESAVED.
TEST_F(GameFlowTest, ARefusedLoadAndAnUnwrittenSaveRaiseNoEvent) {
    Run("SAVE, Whole");
    ASSERT_EQ(Events.Count(OwnerGlobal, GlobalEventGameSaved), 1);
    const std::vector<uint8_t> damaged(300, 0x5A);
    ASSERT_TRUE(WriteFileBytes(Saves.File("Bad.sav"), damaged));
    ASSERT_TRUE(WriteFileBytes(Maps.File("Bad.map"), damaged));
    const struct {
        const char* Line;
        int32_t Loaded;  // EVENT_GAMELOADED raised
    } loads[] = {
        {"LOAD, Bad", 0},
        {"LOAD, NoSuchGame", 1},
        {"LOAD, Whole", 1},
        {"LOAD, Whole, Bad", 0},  // the map refused: the game that would have loaded is not read
    };
    for (const auto& c : loads) {
        SCOPED_TRACE(c.Line);
        const int32_t before = Events.Count(OwnerGlobal, GlobalEventGameLoaded);
        Run(c.Line);
        EXPECT_EQ(Events.Count(OwnerGlobal, GlobalEventGameLoaded) - before, c.Loaded);
    }

    ASSERT_TRUE(WriteFileBytes(Saves.File("Blocked"), {1, 2, 3}));
    SaveFolder = Saves.File("Blocked") + "/";  // a file where the folder should be
    Run("SAVE, Other");
    EXPECT_EQ(Events.Count(OwnerGlobal, GlobalEventGameSaved), 1);
    EXPECT_EQ(MessageList[MessageLineCount - 1].Text, "Nie mo\xBFna zapisa\xE6 pliku Blocked/Other.sav");
}

// A save that was not written ends the run at its line, as a fragment that was not written
// does: the lines after it (here SET) would go on as though the game were saved. Told all
// the same; a save that was written lets the run go on.
TEST_F(GameFlowTest, AnUnwrittenSaveEndsTheRunAtItsLine) {
    ASSERT_TRUE(WriteFileBytes(Saves.File("Blocked"), {1, 2, 3}));
    const std::string folder = SaveFolder;
    const struct {
        const char* Lines;
        bool Blocked;
        float X;
    } cases[] = {
        {"SAVE, Other\nSET, X, 1", true, 0},
        {"SAVE\nSET, X, 1", true, 0},  // the last name
        {"SAVE, Other\nSET, X, 1", false, 1},
        {"SAVE\nSET, X, 1", false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Lines) + (c.Blocked ? " blocked" : ""));
        SaveFolder = c.Blocked ? Saves.File("Blocked") + "/" : folder;  // a file where the folder should be
        MessageList[MessageLineCount - 1] = {};
        EXPECT_EQ(Run(c.Lines), c.X);
        EXPECT_EQ(MessageList[MessageLineCount - 1].Text == "Nie mo\xBFna zapisa\xE6 pliku Blocked/Other.sav",
                  c.Blocked);
    }
}

// A map that is refused ends LOAD where it stands: nothing of the command has happened. The
// old map's schedules run on, its scripts, its world and the game in it stay, the saved game
// named (which would load) is not read, the player is told, and no event runs. (Scripts
// and a saved game put over a world whose map never came in made a half-changed game.)
TEST_F(GameFlowTest, ARefusedMapEndsTheLoadBeforeItChangesAnything) {
    // A map with its scripts, and a game saved on it that loads over it.
    const std::vector<uint8_t> whole = BuildWorldMap(WorldMapDesc{});
    ASSERT_TRUE(WriteFileBytes(Maps.File("Forest.map"), whole));
    ASSERT_TRUE(WriteScrambledFile(Scripts.File("Global.scr"), {"DATA", "COMMON, 1", "ATTR"}));
    ResetPathCache();
    Run("LOAD, , Forest");
    ASSERT_GE(FindGlobalVar("COMMON"), 0);
    Money = 5;
    Run("SAVE, Whole");
    ASSERT_TRUE(WriteScrambledFile(Scripts.File("Global.scr"), {"DATA", "COMMON, 1", "OTHER, 2", "ATTR"}));
    GroundObjectList[0].Name = "Oak";
    ASSERT_TRUE(WriteScrambledFile(Saves.File("Forest.dat"), {"Oak, 1, 0, 1, 0, 0, 0"}));
    SystemSettings.IMPORTMAPSCALE = 2;
    // The same map cut short: damaged.
    ASSERT_TRUE(WriteFileBytes(Maps.File("Forest.map"), {whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2)}));
    ResetPathCache();
    ActiveSchedules.assign(2, ScheduleRunItemType{/*Active=*/1});
    ActiveSchedules[1].Active = 0;
    GroundEnabled = true;
    Money = 9;
    LastSaveName = "Other";
    const uint32_t scripts = ScriptGeneration, world = MapGeneration;
    const size_t objects = MapObjectList.size();
    const int32_t loaded = Events.Count(OwnerGlobal, GlobalEventGameLoaded);

    EXPECT_EQ(Run("LOAD, Whole, Forest\nSET, X, 1"), 1) << "the run goes on";
    EXPECT_EQ(ScriptGeneration, scripts) << "no scripts loaded";
    EXPECT_LT(FindGlobalVar("OTHER"), 0);
    EXPECT_EQ(MapGeneration, world) << "neither the map nor the saved game";
    EXPECT_EQ(Money, 9) << "the saved game, which would load, is not read";
    EXPECT_EQ(LastSaveName, "Other");
    EXPECT_TRUE(GroundEnabled) << "no scene";
    EXPECT_EQ(MapObjectList.size(), objects);
    ASSERT_EQ(ActiveSchedules.size(), 2u);
    EXPECT_EQ(ActiveSchedules[0].Active, 1) << "the old map's schedules run on";
    EXPECT_EQ(ActiveSchedules[1].Active, 0);
    EXPECT_EQ(Events.Count(OwnerGlobal, GlobalEventGameLoaded), loaded);
    EXPECT_TRUE(LastMessageNames("Forest.map"));
    EXPECT_EQ(MessageList[MessageLineCount - 1].Text, "Plik jest uszkodzony.");

    // With the map whole and the scripts as the game was saved with, the same load goes all
    // the way.
    ASSERT_TRUE(WriteFileBytes(Maps.File("Forest.map"), whole));
    ASSERT_TRUE(WriteScrambledFile(Scripts.File("Global.scr"), {"DATA", "COMMON, 1", "ATTR"}));
    ResetPathCache();
    Run("LOAD, Whole, Forest");
    EXPECT_NE(ScriptGeneration, scripts);
    EXPECT_EQ(Money, 5);
    for (const ScheduleRunItemType& schedule : ActiveSchedules) EXPECT_EQ(schedule.Active, 0);
    EXPECT_EQ(Events.Count(OwnerGlobal, GlobalEventGameLoaded), loaded + 1);
}

// ---- Carry-over --------------------------------------------------------------------------

TEST_F(GameFlowTest, VariablesAndQuestsCarryOverByNameAndPosition) {
    SetGlobalScript("", {{"GOLD", 12}, {"NAME", "Ann"}});
    Run("EXPORT_DATA, NOSUCH\nIMPORT_DATA, GOLD");
    EXPECT_TRUE(ExportedScriptVars.empty());
    EXPECT_EQ(GlobalVar("GOLD").Value, 12);
    Run("EXPORT_DATA, GOLD\nEXPORT_DATA, NAME\nEXPORT_DATA, GOLD");
    ASSERT_EQ(ExportedScriptVars.size(), 2u);
    SetGlobalScript("", {{"NAME", "Bob"}, {"GOLD", 0.0f}});
    Run("IMPORT_DATA, GOLD\nIMPORT_DATA, NAME");
    EXPECT_EQ(GlobalVar("GOLD").Value, 12);
    EXPECT_EQ(GlobalVar("NAME").Text, "Ann");

    QuestList = {GroundQuestType{"Mill", 2, "The mill", 1, {{"Key", 3, "Find it", "SET_G, A, 1"}, {"Door", 1, "", ""}}}};
    Run("EXPORT_QUEST");
    QuestList = {GroundQuestType{"Other", 1, "", 0, {{"Old", 0, "old", ""}}},
                 GroundQuestType{"Second", 1, "", 0, {{"A", 1, "", ""}, {"B", 1, "", ""}}}};
    Run("IMPORT_QUEST");
    ASSERT_EQ(QuestList.size(), 2u);  // the longer list keeps its length
    EXPECT_EQ(QuestList[0].Name, "Mill");
    EXPECT_EQ(QuestList[0].Group, 2);
    EXPECT_EQ(QuestList[0].ListInfos, 1);
    // Its one entry takes the exported first; the second has no entry of its own to go to.
    ASSERT_EQ(QuestList[0].Infos.size(), 1u);
    EXPECT_EQ(QuestList[0].Infos[0].Name, "Key");
    EXPECT_EQ(QuestList[0].Infos[0].Number, 3);
    EXPECT_EQ(QuestList[0].Infos[0].Text, "Find it");
    EXPECT_EQ(QuestList[0].Infos[0].Command, "SET_G, A, 1");
    EXPECT_EQ(QuestList[1].Name, "Second");
}

// A hero exported with every group set, imported into a fresh row under each mask.
class CarryOverTest : public GameFlowTest {
  protected:
    void SetUp() override {
        GameFlowTest::SetUp();
        ResetCatalogues();
        for (const char* name : {"Gold", "Sword", "Apple"}) AddNamedItemType(name);
        CharacterSwordList.resize(2);
        CharacterArmorList[3].resize(1);
        WayList.resize(3);
        MapObjectList.resize(2);
        Hero = AddNamedCharacter("Hero");
        Knight = AddNamedCharacter("Knight");
        PlayerCharacter = Hero;
        CharacterItemType& h = CharacterList[size_t(Hero)];
        h.Way = 2, h.WayPoint = 1, h.Description = "Brave", h.Visible = 0, h.AiMode = 1;
        h.ScriptedAction = 3, h.AiTarget = 0;  // the behaviour mode and its target
        h.LinkParent = 1, h.Attached = 3, h.StandObject = 1, h.StandingOnPart = 2;
        h.Sword = 1, h.Armor[3] = 0, h.WeaponDamage = 9;
        h.Inventory = {{0, 5, false, 0}, {1, 1, true, 0}, {0, 2, false, 0}};
        h.Health = 55, h.Skills[60] = 7, h.Attributes[0] = 3;
        *h.Vars = {{"LEVEL", 0, 4, ""}};
        h.StartItems = {{2, 1, 0, 0}};
        Run("EXPORT_CHARACTER, MAIN, HERO");
        ASSERT_EQ(ExportedCharacters.size(), 1u);
        EXPECT_EQ(ExportedCharacters[0].Name, "HERO");
        CharacterList[size_t(Knight)].Inventory = {{0, 1, false, 0}, {2, 4, false, 0}};
    }
    const CharacterItemType& K() const { return CharacterList[size_t(Knight)]; }
    int32_t Hero = -1, Knight = -1;
};

TEST_F(CarryOverTest, TheMaskChoosesTheGroups) {
    const struct {
        const char* Line;
        bool State, Equipment, Statistics;
        std::vector<int32_t> Counts;  // the knight's inventory counts afterwards
    } cases[] = {
        {"IMPORT_CHARACTER, Knight, Hero, 1", true, false, false, {1, 4}},
        {"IMPORT_CHARACTER, Knight, Hero, 2", false, true, false, {5, 1, 2}},
        {"IMPORT_CHARACTER, Knight, Hero, 4", false, false, true, {1, 4}},
        {"IMPORT_CHARACTER, Knight, hero", true, true, true, {5, 1, 2}},
        {"IMPORT_CHARACTER, Knight, Hero, 2, GOLD", false, false, false, {8, 4}},  // 1 + 5 + 2
        {"IMPORT_CHARACTER, Knight, Hero, 2, SWORD", false, false, false, {1, 4, 1}},  // appended
        {"IMPORT_CHARACTER, Knight, Hero, 3, GOLD", true, true, false, {5, 1, 2}},
        {"IMPORT_CHARACTER, Knight, NoSuch, 7", false, false, false, {1, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        CharacterItemType& k = CharacterList[size_t(Knight)];
        k = CharacterItemType{};
        k.Name = "Knight";
        k.Inventory = {{0, 1, false, 0}, {2, 4, false, 0}};
        Run(c.Line);
        EXPECT_EQ(k.Way, c.State ? 2 : -1);
        EXPECT_EQ(k.Description, c.State ? "Brave" : "");
        EXPECT_EQ(k.LinkParent, c.State ? 1 : -1);
        EXPECT_EQ(k.StandingOnPart, c.State ? 2 : -1);
        EXPECT_EQ(k.Visible, c.State ? 0 : 1);
        EXPECT_EQ(k.ScriptedAction, c.State ? 3 : 0);
        EXPECT_EQ(k.AiMode, c.State ? 1 : 0);
        EXPECT_EQ(k.AiTarget, c.State ? 0 : -1);
        EXPECT_EQ(k.Sword, c.Equipment ? 1 : -1);
        EXPECT_EQ(k.Armor[3], c.Equipment ? 0 : -1);
        EXPECT_EQ(k.WeaponDamage, c.Equipment ? 9 : 0);
        EXPECT_EQ(k.Health, c.Statistics ? 55 : 100);
        EXPECT_EQ(k.Skills[60], c.Statistics ? 7 : 0);
        std::vector<int32_t> counts;
        for (const InventoryItemType& row : k.Inventory) counts.push_back(row.Count);
        EXPECT_EQ(counts, c.Counts);
        const bool found = std::string(c.Line).find("NoSuch") == std::string::npos;
        EXPECT_EQ(k.Vars->size(), found ? 1u : 0u);  // always the variables
        EXPECT_EQ(k.StartItems.size(), found ? 1u : 0u);
    }
}

TEST_F(CarryOverTest, ExportingAgainOverwritesAndNobodyAddsNoRecord) {
    CharacterList[size_t(Hero)].Health = 20;
    Run("EXPORT_CHARACTER, MAIN, HERO\nEXPORT_CHARACTER, NOBODY, OTHER");
    ASSERT_EQ(ExportedCharacters.size(), 1u);
    EXPECT_EQ(ExportedCharacters[0].Health, 20);
    // The export is a copy: the hero's later changes do not reach it.
    CharacterList[size_t(Hero)].Inventory[0].Count = 99;
    (*CharacterList[size_t(Hero)].Vars)[0].Value = 99;
    EXPECT_EQ(ExportedCharacters[0].Inventory[0].Count, 5);
    EXPECT_EQ((*ExportedCharacters[0].Vars)[0].Value, 4);
}

// The record came from a map with more ways, objects, weapons, armour and item types: what
// the present tables lack becomes -1 or is dropped.
TEST_F(CarryOverTest, RowsTheseTablesLackAreDropped) {
    WayList.resize(1);
    MapObjectList.resize(1);
    CharacterSwordList.resize(1);
    CharacterArmorList[3].clear();
    GroundItemList.resize(1);  // only Gold
    Run("IMPORT_CHARACTER, MAIN, HERO");
    const CharacterItemType& h = CharacterList[size_t(Hero)];
    EXPECT_EQ(h.Way, -1);
    EXPECT_EQ(h.WayPoint, -1);
    EXPECT_EQ(h.LinkParent, -1);
    EXPECT_EQ(h.Attached, 0);
    EXPECT_EQ(h.StandObject, -1);
    EXPECT_EQ(h.StandingOnPart, -1);
    EXPECT_EQ(h.Sword, -1);
    EXPECT_EQ(h.Armor[3], -1);
    ASSERT_EQ(h.Inventory.size(), 2u);
    for (const InventoryItemType& row : h.Inventory) EXPECT_EQ(row.Item, 0);
    EXPECT_TRUE(h.StartItems.empty());
    EXPECT_EQ(PlayerPanels.InventoryScroll, 0);
    EXPECT_EQ(PlayerPanels.InventorySelected, 0);
}

// ---- The rest ----------------------------------------------------------------------------

TEST_F(GameFlowTest, EndExitAndTheScheduleSwitches) {
    LastKey = 13;
    Run("GAMEEND");
    EXPECT_TRUE(GameEnded);
    EXPECT_EQ(LastKey, 0);
    LastKey = 13;
    Run("GAMEEXIT");
    EXPECT_TRUE(QuitRequested);
    EXPECT_EQ(LastKey, 0);
    QuitRequested = GameEnded = false;

    ActiveSchedules.assign(3, ScheduleRunItemType{/*Active=*/1});
    ShownSchedule = 1;
    Run("SCHEDULE_OFF\nSCHEDULE_HIDE");
    ASSERT_EQ(ActiveSchedules.size(), 3u);
    for (const ScheduleRunItemType& s : ActiveSchedules) EXPECT_EQ(s.Active, 0);
    EXPECT_EQ(ShownSchedule, -1);
}

}  // namespace
