// Saved games: files built by the world writer load into every table and global they
// name and save back byte for byte; old versions give their defaults; a count that does
// not match, a string too long or a file cut short leaves the world and the slot as they
// were; rows pointing outside the loaded lists are dropped (a start item row keeps the
// character's own); a failed save leaves the old file whole.
#include <gtest/gtest.h>

#include <bit>

#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <variant>

#include <unistd.h>

#include "base/UnitGlobal.h"
#include "base/UnitGlobal_PlayerPanels.h"
#include "base/UnitLoadError.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "core/UnitFrame.h"
#include "data/UnitSaveSlots.h"
#include "data/UnitWorldFile.h"
#include "data/UnitWorldFile_local.h"
#include "game/UnitPlayer.h"
#include "graphics/UnitCamera.h"
#include "render/UnitCaptions.h"
#include "render/UnitFrameState.h"
#include "render/UnitInterface.h"
#include "render/UnitSky.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/WorldFixtures.h"
#include "tools/writers/WorldWriter.h"
#include "world/UnitCameraControl.h"
#include "world/UnitCharacterClone.h"
#include "world/UnitGrid.h"
#include "world/UnitGuide.h"
#include "world/UnitWorldClocks.h"

namespace {

WorldVec V(float x, float y, float z) { return WorldVec{x, y, z}; }
uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// The script state the fixture's catalogues carry: variables on types and characters,
// global variables and arrays, quests, schedules and start items.
void SetUpScriptState() {
    GroundObjectList[0].Vars = {{"A", 0, 1, ""}, {"B", 1, 0, "tekst"}};
    GroundItemList[1].Vars = {{"C", 0, 2, ""}};
    CharacterList[0].Vars = {{"D", 0, 3, ""}};
    CharacterList[0].StartItems = {{1, 2, 0, 1}};
    CharacterList[2].Inventory = {
        {0, 1, false, 0}, {1, 1, false, 0}, {0, 4, false, 0}, {1, 1, false, 0}, {0, 9, false, 0}};
    GlobalVars = {{"G1", 0, 5, ""}, {"G2", 1, 0, "abc"}};
    GlobalArrays = {{"AR", 0, {1, 2, 3}, {"", "", ""}}, {"LI", 1, {0, 0}, {"jeden", "dwa"}}};
    QuestList.resize(2);
    QuestList[0].Infos.resize(2);
    ScheduleList.resize(2);
}

// A saved game that fits the fixture: every count matches, every value differs from the
// start values, and every cell is the one the loader computes (all at (-12, 0, 12), cell
// (0, 0) of the 4 x 4 map), so a load followed by a save gives the same bytes.
WorldSavedGameDesc FittingSave(int32_t version = 28) {
    WorldSavedGameDesc s;
    s.Version = version;
    s.Description = "Przed bram\xB9";
    s.Date = 46000.5;
    s.ObjectTypes.resize(GroundObjectList.size());
    s.ObjectTypes[0] = {1, 1, 0, 80, 5, 0, {{0, 11, ""}, {1, 0, "nowy"}}};  // lighting off
    s.ItemTypes.resize(GroundItemList.size());
    s.ItemTypes[0].Enabled = 0;
    s.ItemTypes[1].Visible = 0;  // hidden by ITEM_VISIBLE before saving
    s.ItemTypes[1].Vars = {{1, 0, ""}};  // a text saved empty
    s.Characters.resize(CharacterList.size());
    WorldCharacterStateDesc& hero = s.Characters[0];
    hero.Armor[3] = 2;
    hero.Sword = 1;
    hero.Way = 4;
    hero.WalkMode = 2;
    for (int k = 0; k < 8; ++k) hero.IndexWords[k] = 10 + k;
    hero.Description = "Bohater";
    for (int k = 0; k < 9; ++k) hero.Easing[k] = 0.5f + float(k);
    hero.Visible = 0;
    hero.Enabled = 2;  // a header's "ENABLED, 2" keeps its integer
    hero.Params[0] = Bits(42.5f);
    hero.Params[6] = 7;    // Level, an integer word
    hero.Params[121] = 3;  // the last skill
    hero.Action = 5;
    hero.Five[4] = 99;
    hero.Repeated = hero.RepeatedAgain = 31;
    hero.Three[1] = 32;
    hero.ControlByte = 1;
    hero.Four[3] = 33;
    hero.ByteBeforeInterface = 2;
    hero.InterfaceShown = 0;
    hero.Vectors[1] = V(1, 2, 3);
    hero.Flags[1] = 1;
    hero.MoreVectors[0] = V(4, 5, 6);
    hero.ScriptedAction = 8;
    hero.AiMode = 3;
    hero.AiTarget = 2;
    hero.AiParam2 = 12;
    hero.AiFlag = 1;
    hero.FaceTimers[2] = 0.25f;
    hero.LinkKind = 3;
    hero.LinkTarget = 0;
    hero.Vars = {{0, 9, ""}};
    hero.StartItems = {{1, 3, 1, 1}};
    hero.Inventory = {{1, 2, 1, 7}, {0, 1, 0, 0}};
    s.Characters[2].Inventory = {{0, 1, 0, 0}, {1, 5, 0, 2}, {0, 3, 0, 0}};
    s.GlobalVars = {{1, 0, "zmienna"}, {0, -2.5f, ""}};
    s.Arrays = {{7, 8, 9}, {4, 5}};

    WorldObjectDesc o;
    o.TypeId = o.MeshTypeId = TestObjectId;
    o.Part = 2;
    o.OrbitMode = 1;
    o.OrbitAngles = V(0.5f, 0, 0);
    o.Position = V(-12, 1, 12);
    o.Animation = 4;
    o.AnimationSpeed = 0.5f;
    o.ItemId = TestItemIds[1];
    o.Imported = 1;
    s.Content.Objects = {o, o};
    WorldItemDesc item;
    item.TypeId = TestItemIds[0];
    item.Position = V(-12, 0, 12);
    item.Value56 = 5;
    s.Content.Items = {item};
    s.StoredItems = {item};
    s.StoredItems[0].TypeId = 1;  // block 18 names the row
    WorldEffectDesc e;
    e.KindId = TestFXKindIdBase + 2;
    e.Position = V(-12, 0, 12);
    e.Particles.resize(1);
    e.Particles[0].Values[2] = 77;
    e.Imported = 1;
    s.Content.Effects = {e};
    WorldSoundDesc snd;
    snd.SoundId = TestSoundIds[1];
    snd.Position = V(-12, 0, 12);
    s.Content.Sounds = {snd};
    WorldAnimalDesc a;
    a.TypeId = TestAnimalIds[0];
    a.Position = a.Home = V(-12, 0, 12);
    s.Content.Animals = {a};
    WorldCharacterDesc heroAt, helpAt;
    heroAt.CharacterId = TestHeroId;
    heroAt.Position = V(-12, 0, 12);
    helpAt.CharacterId = TestHelpId;
    helpAt.Position = V(-12, 0, 12);
    s.Content.Characters = {heroAt, helpAt};
    s.Content.Sky.SkyId = TestSkyIds[1];

    WorldGameStateDesc& g = s.Game;
    g.SkyFrom = 1;
    g.SkyTo = 2;
    g.SkyBlend = 0.5f;
    g.SkyLight[1] = 0.25f;
    g.PlayerWords[1] = 6;
    g.PosePosition = V(-12, 0, 12);
    g.PoseAction = 3;
    g.PoseTime = 1.5f;
    g.PoseByte = 1;
    g.Panels[1] = 1;  // the exchange panel; the others are closed by every load
    g.HelpCalled = 1;
    g.HelpHeight = 2;
    g.HelpTarget = V(1, 1, 1);
    g.HelpTargetRow = 0;
    g.InventoryWords[0] = 3;
    g.ControllerWord = 1;  // PlayerMove.Running, a 0 or 1 word
    g.Money = 1234;
    g.PositionMode = 2;
    g.LookMode = 3;
    g.CameraObject = 1;
    g.CameraByte = 0;
    g.CameraPart = 5;
    g.CameraFactors[3] = 2;
    g.CameraWords6[5] = 66;
    g.CameraPart2 = 2;
    g.ViewMode = 1;
    g.ViewDistance = 0.5f;
    g.FogByte = 1;
    g.MovieBar = 1;
    g.ViewWords[2] = 22;
    g.SunFlare = 0;
    g.CameraCollision = 0;
    g.Mask = 2;
    g.ShadowGroup[3] = 0;
    g.WaterQuality = 2;
    g.HealthPictures[1] = "Pasek";
    g.HealthShown = 1;
    g.HealthOwner = 0;
    g.HealthValue = 70;
    g.FishingState = 3;
    g.Bait = V(1, 0, 1);
    g.HookedAnimal = 0;
    g.LineTension = 0.75f;
    g.MusicLevel = 60;
    g.MapShown = 1;
    g.MapText = "Tu";
    g.Hunger = 0;
    g.TopsEnabled = 0;
    s.ObjectStates.resize(2);
    s.ObjectStates[0].Enabled = 0;
    s.ObjectStates[0].Motion[8] = std::bit_cast<int32_t>(8.0f);  // the base target speed
    s.ObjectStates[0].Animation = 4;
    s.ObjectStates[0].Health = 12;
    s.ObjectStates[0].LinkKind = 3;
    s.ObjectStates[0].LinkTarget = 1;
    s.ObjectStates[0].LinkWord = std::bit_cast<int32_t>(5.0f);  // the link distance
    s.ObjectStates[0].Thrown = 1;
    s.ObjectStates[0].ThrowVelocity = V(0, 2, 0);
    s.ObjectStates[0].LateMotion[6] = 16;  // the point-number slot
    s.ObjectStates[0].MotionByte = 1;
    s.ObjectStates[1].Animation = 4;
    s.Quests.resize(2);
    s.Quests[0] = {3, 1, {1, 0}};
    s.Schedules = {{1, 1, 0, 1, 2.5f, 10, 3, 1}, {0, 0, -1, 0, 0, 0, 0, 0}};
    return s;
}

// Where the fields that a load does not take back as stored lie in a version-28 file:
// the date (the save's own) and the camera vectors (the camera is updated after a load).
struct SaveLayout {
    size_t DateAt = 0, CameraAt = 0;
};
SaveLayout LayoutOf(const WorldSavedGameDesc& s) {
    SaveLayout l;
    l.DateAt = 12 + 4 + s.Description.size() + 65536 * 4;
    Bytes b;
    AppendWorldHeader(b, s.Version);
    AppendSlotHeader(b, s.Version, s.Description, s.Date, {});
    AppendTypeAndCharacterBlocks(b, s);
    AppendObjectBlock(b, s.Version, s.Content.Objects);
    AppendItemBlock(b, s.Content.Items);
    AppendStoredItemBlock(b, s.StoredItems);
    AppendEffectBlock(b, s.Version, s.Content.Effects);
    AppendSoundBlock(b, s.Version, s.Content.Sounds);
    AppendAnimalBlock(b, s.Content.Animals);
    AppendCharacterBlock(b, s.Content.Characters);
    AppendSkyBlock(b, s.Content.Sky);
    AppendSkyChangeBlock(b, s.Game);
    AppendPlayerBlock(b, s.Game);
    l.CameraAt = b.Size();
    return l;
}
// A saved game of ours ends in its tail: the clone table (here empty: a count of 0), its
// length and the magic. The writer's files have none.
constexpr char TailMagic[8] = {'Q', 'M', 'S', 'A', 'V', 'E', 'X', '2'};
constexpr size_t EmptyTailSize = 4 + 4 + sizeof TailMagic;
bool HasTail(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= EmptyTailSize &&
           std::memcmp(bytes.data() + bytes.size() - sizeof TailMagic, TailMagic, sizeof TailMagic) == 0;
}
std::vector<uint8_t> Masked(std::vector<uint8_t> bytes, const SaveLayout& l) {
    if (bytes.size() < l.CameraAt + 36) return bytes;
    std::memset(bytes.data() + l.DateAt, 0, 8);
    std::memset(bytes.data() + l.CameraAt, 0, 36);
    return bytes;
}

class SavedGameTest : public ::testing::Test {
  protected:
    ScratchFolder Folder{::testing::UnitTest::GetInstance()->current_test_info()->name()};

    void SetUp() override {
        SetUpWorldCatalogues();
        SetUpScriptState();
        LoggingEnabled = true;
        ScriptFolder = Folder.Folder();
        WorldMapDesc map;
        map.Content.Characters.resize(1);
        map.Content.Characters[0].CharacterId = TestHeroId;
        LoadWorld(Write("base.map", BuildWorldMap(map)), 0, -1);
        ASSERT_EQ(MapWidth, 4);
    }
    void TearDown() override {
        LoggingEnabled = false;
    }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = Folder.File(name);
        EXPECT_TRUE(WriteFileBytes(path, bytes));
        return path;
    }
    std::vector<uint8_t> Read(const std::string& path) {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(ReadFileBytes(path, bytes));
        return bytes;
    }
    // Loads a saved game; true when it was taken (no message line was added).
    bool LoadSave(const std::vector<uint8_t>& bytes, int32_t slot = -1) {
        MessageList[MessageLineCount - 1] = MessageLineType{};
        LoadWorld(Write("game.sav", bytes), 1, slot);
        return MessageList[MessageLineCount - 1].Text.empty();
    }
};

TEST_F(SavedGameTest, WriterBuiltGameLoadsAndSavesBackTheSameBytes) {
    const WorldSavedGameDesc desc = FittingSave();
    const std::vector<uint8_t> file = BuildSavedGame(desc);
    ASSERT_TRUE(LoadSave(file, 3));
    ASSERT_TRUE(SaveWorld(Folder.File("again.sav"), 1, 3));
    const std::vector<uint8_t> again = Read(Folder.File("again.sav"));
    const SaveLayout layout = LayoutOf(desc);
    ASSERT_TRUE(HasTail(again));
    ASSERT_EQ(again.size(), file.size() + EmptyTailSize);
    const std::vector<uint8_t> blocks(again.begin(), again.end() - std::ptrdiff_t(EmptyTailSize));
    EXPECT_TRUE(Masked(blocks, layout) == Masked(file, layout));
}

// A placed object starts its type's "Work" animation by the type's WORK switch as the game
// saved it (block 11), not as it stood before the load: the type state goes in first.
TEST_F(SavedGameTest, WorkAnimationFollowsTheSavedWorkSwitch) {
    const struct {
        bool WorkBefore, WorkSaved, Works;
    } cases[] = {{true, false, false}, {false, true, true}, {true, true, true}, {false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "before " << c.WorkBefore << ", saved " << c.WorkSaved);
        WorldSavedGameDesc desc = FittingSave();
        const int32_t workRow = 4;  // TestWorkId, with a work animation
        GroundObjectList[workRow].Work = c.WorkBefore;
        desc.ObjectTypes[workRow].Work = c.WorkSaved;
        for (WorldObjectDesc& o : desc.Content.Objects) {
            o.TypeId = o.MeshTypeId = TestWorkId;
            o.AnimationLoop = 0;
            o.AnimationSpeed = 0.5f;
            o.AnimationFrame = 2.5f;
            o.AnimationDirection = -1;
        }
        ASSERT_TRUE(LoadSave(BuildSavedGame(desc), 3));
        EXPECT_EQ(GroundObjectList[workRow].Work, c.WorkSaved);
        const MapObjectItemType& o = MapObjectList.at(0);
        EXPECT_EQ(o.AnimationLoop, c.Works ? 1 : 0);
        EXPECT_EQ(o.AnimationSpeed, c.Works ? 1.0f : 0.5f);
        EXPECT_EQ(o.AnimationTime, c.Works ? 0.0f : 2.5f);
        EXPECT_EQ(o.AnimationDirection, c.Works ? 1.0f : -1.0f);
    }
}

// The live state a saved game keeps of each object (block 28) comes after the placed record
// and its set-up: the animation it stored wins over the one the "Work" switch starts, which
// still gives the loop, speed, direction and time.
TEST_F(SavedGameTest, TheStoredLiveAnimationWinsOverTheWorkAnimation) {
    const struct {
        bool WorkSaved;
        int32_t Stored;
    } cases[] = {{true, 4}, {true, -1}, {false, 4}, {false, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "work " << c.WorkSaved << ", stored " << c.Stored);
        WorldSavedGameDesc desc = FittingSave();
        desc.ObjectTypes[4].Work = c.WorkSaved;  // TestWorkId's row, with a work animation
        for (WorldObjectDesc& o : desc.Content.Objects) {
            o.TypeId = o.MeshTypeId = TestWorkId;
            o.Animation = 1;
            o.AnimationLoop = 0;
        }
        for (WorldObjectStateDesc& state : desc.ObjectStates) state.Animation = c.Stored;
        ASSERT_TRUE(LoadSave(BuildSavedGame(desc), 3));
        for (const MapObjectItemType& o : MapObjectList) {
            EXPECT_EQ(o.Animation, c.Stored);
            EXPECT_EQ(o.AnimationLoop, c.WorkSaved ? 1 : 0);
        }
    }
}

// Every inventory row stored as in use is put to use, in the file's order, with the row in
// use as stored: one that an earlier row's use took off is put to use all the same.
TEST_F(SavedGameTest, EveryRowStoredInUseIsPutToUse) {
    for (ItemItemType& item : GroundItemList) {  // two armour pieces of one slot
        item.Class = ItemClassArmor;
        item.ArmorSlot = 3;
    }
    GroundItemList[0].PartRow = 1;
    GroundItemList[1].PartRow = 2;
    const struct {
        int32_t ArmorStored;
        std::vector<uint8_t> InUseStored;
        int32_t Armor;
        std::vector<bool> InUse;
    } cases[] = {
        {-1, {1, 1}, 2, {false, true}},  // the second row's use takes the first off
        {2, {1, 1}, 2, {false, true}},
        {1, {1, 0}, 1, {true, false}},  // worn as stored: stays
        {-1, {0, 0}, -1, {false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "armour " << c.ArmorStored << ", in use " << int(c.InUseStored[0])
                                        << int(c.InUseStored[1]));
        WorldSavedGameDesc desc = FittingSave();
        WorldCharacterStateDesc& hero = desc.Characters[0];
        hero.Armor[3] = c.ArmorStored;
        hero.Sword = -1;
        hero.Inventory = {{0, 1, c.InUseStored[0], 0}, {1, 1, c.InUseStored[1], 0}};
        ASSERT_TRUE(LoadSave(BuildSavedGame(desc), 3));
        const CharacterItemType& loaded = CharacterList[0];
        EXPECT_EQ(loaded.Armor[3], c.Armor);
        ASSERT_EQ(loaded.Inventory.size(), 2u);
        EXPECT_EQ(loaded.Inventory[0].InUse, c.InUse[0]);
        EXPECT_EQ(loaded.Inventory[1].InUse, c.InUse[1]);
    }
}

// Each row stored in use is put to use right after it is read, before the rows and blocks
// after it: what its use handler changes there (the money, a character read later) gives
// way to what the file stores, and what it changes in the character it belongs to stays.
TEST_F(SavedGameTest, AnEquippedRowIsPutToUseBeforeTheLaterBlocksAreRead) {
    WorldSavedGameDesc desc = FittingSave();
    desc.Game.Money = 1234;
    desc.Characters[0].Inventory = {{1, 2, 1, 7}, {0, 1, 0, 0}};  // the hero's first row in use
    desc.Characters[2].Description = "Kowal";
    EventRecorder events;
    EventRecorder::Answer() = [](const RaisedEventType& e) {
        if (e.OwnerKind != OwnerItem) return;
        Money += 5;  // as an item whose handler pays its user
        CharacterList[0].Description = "Zmieniony";
        CharacterList[2].Description = "Zmieniony";
    };
    Money = 10;
    ASSERT_TRUE(LoadSave(BuildSavedGame(desc), 3));
    EXPECT_EQ(events.Count(OwnerItem, ItemEventUseBack), 1);  // in use as read: the use back
    EXPECT_EQ(Money, 1234);
    EXPECT_EQ(CharacterList[0].Description, "Zmieniony");
    EXPECT_EQ(CharacterList[2].Description, "Kowal");
}

// A use handler that takes a row of the character's inventory away moves none of the rows
// stored after it: each of those is put to use as it was stored, or not.
TEST_F(SavedGameTest, AUseHandlerThatTakesARowAwayLeavesTheLaterRowsAsStored) {
    const struct {
        const char* What;
        std::vector<WorldRow12Desc> Stored;  // item, count, in use, flag
        std::vector<int32_t> Items;          // the rows afterwards
        std::vector<bool> InUse;
    } cases[] = {
        {"the handler looks for a row not read yet",
         {{0, 1, 1, 0}, {1, 1, 0, 0}, {0, 2, 1, 0}, {1, 2, 0, 0}},
         {0, 1, 0, 1},
         {true, false, true, false}},
        {"the handler takes a row read before",
         {{1, 1, 0, 0}, {0, 1, 1, 0}, {0, 2, 1, 0}, {1, 2, 0, 0}},
         {0, 0, 1},
         {true, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        WorldSavedGameDesc desc = FittingSave();
        desc.Characters[0].Inventory = c.Stored;
        EventRecorder events;
        static bool taken;
        taken = false;
        EventRecorder::Answer() = [](const RaisedEventType& e) {
            if (e.OwnerKind != OwnerItem || taken) return;
            taken = true;  // the first use gives up the hero's first row of item 1
            std::vector<InventoryItemType>& rows = CharacterList[0].Inventory;
            for (size_t i = 0; i < rows.size(); ++i)
                if (rows[i].Item == 1) {
                    rows.erase(rows.begin() + std::ptrdiff_t(i));
                    break;
                }
        };
        ASSERT_TRUE(LoadSave(BuildSavedGame(desc), 3));
        const std::vector<InventoryItemType>& rows = CharacterList[0].Inventory;
        ASSERT_EQ(rows.size(), c.Items.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].Item, c.Items[i]) << i;
            EXPECT_EQ(rows[i].InUse, c.InUse[i]) << i;
        }
        int32_t itemOneUses = 0;
        for (const RaisedEventType& e : events.Raised()) itemOneUses += e.OwnerKind == OwnerItem && e.TypeRow == 1;
        EXPECT_EQ(itemOneUses, 0) << "a row of item 1 was put to use";
    }
}

// A use handler that loads a game of its own (LOAD) leaves that game standing: the load it
// ran inside stops where it was.
TEST_F(SavedGameTest, AUseHandlerThatLoadsAGameLeavesThatGameStanding) {
    WorldSavedGameDesc inner = FittingSave();
    inner.Game.Money = 77;
    inner.Characters[0].Inventory = {{0, 1, 0, 0}};  // nothing in use: no handler runs
    static std::string innerPath;
    innerPath = Write("inner.sav", BuildSavedGame(inner));
    WorldSavedGameDesc outer = FittingSave();
    outer.Characters[0].Inventory = {{1, 2, 1, 7}, {0, 1, 1, 0}};
    EventRecorder events;
    EventRecorder::Answer() = [](const RaisedEventType& e) {
        if (e.OwnerKind == OwnerItem) LoadWorld(innerPath, 1, -1);
    };
    LoadSave(BuildSavedGame(outer), 3);
    EXPECT_EQ(events.Count(OwnerItem, ItemEventUseBack), 1);
    EXPECT_EQ(Money, 77);
    ASSERT_EQ(CharacterList[0].Inventory.size(), 1u);
    EXPECT_FALSE(CharacterList[0].Inventory[0].InUse);
}

// A game saved without music brings back its empty name; the music that plays goes on.
TEST_F(SavedGameTest, AGameSavedWithoutMusicBringsBackItsEmptyName) {
    for (const char* music : {"", "Theme"}) {
        SCOPED_TRACE(music);
        MusicName = "OLD";
        WorldSavedGameDesc desc = FittingSave();
        desc.Game.Music = music;
        ASSERT_TRUE(LoadSave(BuildSavedGame(desc), 3));
        EXPECT_EQ(MusicName, music);
    }
}

TEST_F(SavedGameTest, EveryBlockGroupReadsIntoItsTablesAndGlobals) {
    WorldSavedGameDesc desc = FittingSave();
    desc.ObjectTypes[0].Visible = 0;  // hidden by a script before saving
    ASSERT_TRUE(LoadSave(BuildSavedGame(desc), 3));
    // Slot header.
    EXPECT_EQ(GetSaveSlot(3)->Description, "Przed bram\xB9");
    EXPECT_EQ(GetSaveSlot(3)->Date, 46000.5);
    EXPECT_FALSE(GetSaveSlot(3)->Used);  // a load does not touch it
    // Types: the switches come back from the script's defaults; the rest stays as read.
    const ObjectItemType& type = GroundObjectList[0];
    EXPECT_TRUE(type.VisibleSwitch);
    // The lighting and item switches are the ones the renderer reads.
    EXPECT_FALSE(type.LightingOn);
    EXPECT_TRUE(GroundObjectList[1].LightingOn);
    EXPECT_TRUE(GroundItemList[0].ItemShown);
    EXPECT_FALSE(GroundItemList[1].ItemShown);
    EXPECT_EQ(type.HealthMax, 80);
    EXPECT_EQ((*type.Vars)[0].Value, 11);
    EXPECT_EQ((*type.Vars)[1].Text, "nowy");
    EXPECT_EQ((*type.Vars)[1].Name, "B");  // names are not stored
    EXPECT_FALSE(GroundItemList[0].Enabled);
    EXPECT_EQ((*GroundItemList[1].Vars)[0].Kind, 1);  // the stored kind wins over the script's
    EXPECT_EQ((*GroundItemList[1].Vars)[0].Text, "");
    // Characters.
    const CharacterItemType& hero = CharacterList[0];
    EXPECT_EQ(hero.Armor[3], 2);
    EXPECT_EQ(hero.Description, "Bohater");
    EXPECT_EQ(hero.Enabled, 2);
    EXPECT_EQ(hero.IndexWords[7], 17);
    EXPECT_EQ(hero.MoveFactorRate, 8.5f);
    EXPECT_EQ(hero.Health, 42.5f);
    EXPECT_EQ(hero.Level, 7);
    EXPECT_EQ(hero.Skills[SkillCount - 1], 3);
    EXPECT_EQ(hero.Control.RepeatedWord, 31);
    EXPECT_EQ(hero.Control.AiParam2, 12);
    EXPECT_EQ(hero.InterfaceShown, 0);
    // The flight and the ladder: the live state itself, so a save mid-jump or on a ladder
    // loads so.
    EXPECT_EQ(hero.FlightVelocity.x, 1);
    EXPECT_EQ(hero.FlightVelocity.z, 3);
    EXPECT_EQ(hero.Flying, 0);
    EXPECT_EQ(hero.OnLadder, 1);
    EXPECT_EQ(hero.LadderBottom.y, 5);
    EXPECT_EQ(hero.StartItems[0].Count, 3);
    ASSERT_EQ(hero.Inventory.size(), 2u);
    EXPECT_TRUE(hero.Inventory[0].InUse);
    EXPECT_EQ(hero.Inventory[0].Flag, 7);
    EXPECT_EQ(CharacterList[2].Inventory.size(), 3u);  // the stored row count wins
    // Script state.
    EXPECT_EQ(GlobalVars[0].Text, "zmienna");
    EXPECT_EQ(GlobalVars[1].Kind, 0);
    EXPECT_EQ(GlobalArrays[0].Values, (std::vector<float>{7, 8, 9}));
    EXPECT_EQ(GlobalArrays[1].Texts[1], "dwa");  // a list keeps its texts
    EXPECT_EQ(QuestList[0].Group, 3);
    EXPECT_EQ(QuestList[0].Infos[0].Number, 1);
    ASSERT_EQ(ActiveSchedules.size(), 2u);
    EXPECT_EQ(ActiveSchedules[0].Countdown, 2.5f);
    ASSERT_EQ(StoredItemList.size(), 1u);
    EXPECT_EQ(StoredItemList[0].Item, 1);
    // Placed objects' live state.
    ASSERT_EQ(MapObjectList.size(), 2u);
    EXPECT_FALSE(MapObjectList[0].Enabled);
    EXPECT_EQ(MapObjectList[0].Health, 12);
    EXPECT_EQ(MapObjectList[0].LinkIndex, 1);
    EXPECT_EQ(MapObjectList[0].WayPointSlot, 16);
    EXPECT_EQ(MapObjectList[0].LinkDistance, 5.0f);
    EXPECT_TRUE(MapObjectList[0].WayCollisionCheck);
    EXPECT_EQ(MapObjectList[0].Item, 1);
    // Player, camera, presentation, fishing, music, switches.
    EXPECT_EQ(SkyBlend, 0.5f);
    EXPECT_EQ(Money, 1234);
    EXPECT_EQ(PlayerPose.Action, 3);
    EXPECT_EQ(PlayerMove.SecondWord, 6);
    EXPECT_TRUE(PlayerMove.BelowGround);  // the byte after the pose
    EXPECT_TRUE(PlayerMove.Running);      // the controller word
    EXPECT_TRUE(PlayerPanels.ExchangeShown);
    EXPECT_FALSE(PlayerPanels.InventoryShown);
    EXPECT_EQ(PlayerPanels.TradePartner, -1);
    EXPECT_EQ(CameraPositionMode, 2);
    EXPECT_EQ(CameraTargetPart, 5);
    EXPECT_EQ(CameraTargetPoint, 2);
    EXPECT_EQ(MaskIndex, 2);
    EXPECT_TRUE(SkyFogEnabled);
    EXPECT_EQ(MovieBarsShown, 1);
    EXPECT_EQ(ViewMode, 1);
    EXPECT_EQ(ViewDistanceRatio, 0.5f);
    EXPECT_EQ(CameraTurnSpeed, 2);
    EXPECT_EQ(CameraPlayerControl, 0);
    EXPECT_FALSE(CameraCollisionEnabled);
    EXPECT_EQ(HealthBar.Pictures[1], "Pasek");
    EXPECT_EQ(PlayerFishing.HookedAnimal, 0);
    EXPECT_EQ(PlayerFishing.State, 3);
    EXPECT_EQ(MusicLevel, 60);
    EXPECT_EQ(GpsPanel.Label, "Tu");
    EXPECT_FALSE(HungerEnabled);
    EXPECT_FALSE(TopsEnabled);
}

TEST_F(SavedGameTest, WorldSavedLoadedOverChangesComesBack) {
    ASSERT_TRUE(LoadSave(BuildSavedGame(FittingSave())));
    ASSERT_TRUE(SaveWorld(Folder.File("a.sav"), 1, -1));
    const std::vector<uint8_t> first = Read(Folder.File("a.sav"));
    // Play changes everything the file holds.
    GlobalVars[0].Text = "inna";
    GlobalArrays[0].Values = {0, 0, 0};
    CharacterList[0].Skills[5] = 100;
    CharacterList[0].Inventory.clear();
    GroundObjectList[0].HealthArmor = 99;
    QuestList[1].Group = 6;
    ActiveSchedules.clear();
    MapObjectList[1].Health = 1;
    MapObjectList.pop_back();
    Money = 0;
    CameraStoredDirection.x = 5;
    FogEndFraction = 3;
    MaskIndex = 1;
    SavedViewValues.FieldOfView = 0.2f;
    PlayerFishing.ReelSoundLevel = 9;
    GpsPanel.Label = "x";
    ASSERT_TRUE(LoadSave(first));
    ASSERT_TRUE(SaveWorld(Folder.File("b.sav"), 1, -1));
    const SaveLayout layout = LayoutOf(FittingSave());
    EXPECT_TRUE(Masked(Read(Folder.File("b.sav")), layout) == Masked(first, layout));
}

// No block keeps the vehicle or the steered object: a saved game leaves the vehicle and its
// words as they were, ends the steered object, and is written alike whatever they hold.
TEST_F(SavedGameTest, TheVehicleIsKeptOutOfSavedGames) {
    ASSERT_TRUE(LoadSave(BuildSavedGame(FittingSave())));
    ASSERT_TRUE(SaveWorld(Folder.File("a.sav"), 1, -1));
    PlayerVehicle.MainObject = 1;
    PlayerVehicle.Blocked = true;
    PlayerVehicle.Speed = 0.3f;
    PlayerVehicle.Steer = -0.01f;
    PlayerVehicle.Climb = 0.1f;
    PlayerVehicle.MovedObject = 0;
    ASSERT_TRUE(SaveWorld(Folder.File("b.sav"), 1, -1));
    const SaveLayout layout = LayoutOf(FittingSave());  // the date and the camera left out
    EXPECT_TRUE(Masked(Read(Folder.File("a.sav")), layout) == Masked(Read(Folder.File("b.sav")), layout));
    ASSERT_TRUE(LoadSave(Read(Folder.File("a.sav"))));
    EXPECT_EQ(PlayerVehicle.MainObject, 1);
    EXPECT_TRUE(PlayerVehicle.Blocked);
    EXPECT_EQ(PlayerVehicle.Speed, 0.3f);
    EXPECT_EQ(PlayerVehicle.Steer, -0.01f);
    EXPECT_EQ(PlayerVehicle.MovedObject, -1);
}

// The player's flight, ladder, controller and fishing words are the live state itself: a
// game saved mid-jump, on a ladder or with the line out loads so.
TEST_F(SavedGameTest, AGameSavedMidJumpOnALadderWithTheLineOutLoadsSo) {
    ASSERT_TRUE(LoadSave(BuildSavedGame(FittingSave())));
    const auto setAll = [](bool on) {
        CharacterItemType& hero = CharacterList[0];
        const float k = on ? 1.0f : 0.0f;
        hero.Flying = on;
        hero.FlightVelocity = Vector3(1 * k, 4 * k, 2 * k);
        hero.FlightVelocityStart = Vector3(1 * k, 0, 2 * k);
        hero.OnLadder = on;
        hero.LadderBottom = Vector3(3 * k, 0, 3 * k);
        hero.LadderTop = Vector3(3 * k, 4 * k, 3 * k);
        PlayerMove.SpeedFactor = on ? 0.75f : 1.0f;
        PlayerMove.BelowGround = on;
        PlayerMove.Running = !on;
        PlayerFishing.RodEquipped = PlayerFishing.Active = on;
        PlayerFishing.State = on ? 2 : 0;
        PlayerFishing.Bait.Direction = Vector3(0, -k, 0);
        PlayerFishing.Bait.Up = Vector3(k, 0, 0);
        PlayerFishing.BaitVelocity = Vector3(0, -0.5f * k, 0.25f * k);
        PlayerFishing.ReelSpeed = 0.5f * k;
        PlayerFishing.ReelSoundLevel = on ? 3 : 0;
    };
    setAll(true);
    ASSERT_TRUE(SaveWorld(Folder.File("jump.sav"), 1, -1));
    setAll(false);
    ASSERT_TRUE(LoadSave(Read(Folder.File("jump.sav"))));
    const CharacterItemType& hero = CharacterList[0];
    EXPECT_EQ(hero.Flying, 1);
    EXPECT_EQ(hero.FlightVelocity.y, 4);
    EXPECT_EQ(hero.FlightVelocityStart.z, 2);
    EXPECT_EQ(hero.OnLadder, 1);
    EXPECT_EQ(hero.LadderBottom.x, 3);
    EXPECT_EQ(hero.LadderTop.y, 4);
    EXPECT_EQ(PlayerMove.SpeedFactor, 0.75f);
    EXPECT_TRUE(PlayerMove.BelowGround);
    EXPECT_FALSE(PlayerMove.Running);
    EXPECT_TRUE(PlayerFishing.RodEquipped);
    EXPECT_TRUE(PlayerFishing.Active);
    EXPECT_EQ(PlayerFishing.State, 2);
    EXPECT_EQ(PlayerFishing.Bait.Direction.y, -1);
    EXPECT_EQ(PlayerFishing.Bait.Up.x, 1);
    EXPECT_EQ(PlayerFishing.BaitVelocity.z, 0.25f);
    EXPECT_EQ(PlayerFishing.ReelSpeed, 0.5f);
    EXPECT_EQ(PlayerFishing.ReelSoundLevel, 3);
}

// Every field of the player's records that a saved game keeps, as its one field list reads
// and writes it. Each field takes a value of its own before the save and another after it;
// the load must bring back the first. A field the list left out would keep the second, and
// two fields crossed in the list would swap theirs. The inventory, statistics and quest
// panels' switches are left out: a load closes them.
using PlayerFieldType = std::variant<float*, int32_t*, uint32_t*, bool*, uint8_t*>;
struct KeptPlayerField {
    const char* Name;
    PlayerFieldType Field;
};
const KeptPlayerField KeptPlayerFields[] = {
    {"pose: previous position", &PlayerPose.PreviousPosition.x},
    {"pose: position", &PlayerPose.Position.y},
    {"pose: forward", &PlayerPose.Forward.z},
    {"pose: up", &PlayerPose.Up.x},
    {"pose: action", &PlayerPose.Action},
    {"pose: animation time", &PlayerPose.AnimationTime},
    {"walk: speed factor", &PlayerMove.SpeedFactor},
    {"walk: second word", &PlayerMove.SecondWord},
    {"walk: below ground", &PlayerMove.BelowGround},
    {"walk: running", &PlayerMove.Running},
    {"panels: exchange shown", &PlayerPanels.ExchangeShown},
    {"panels: inventory scroll", &PlayerPanels.InventoryScroll},
    {"panels: inventory selected", &PlayerPanels.InventorySelected},
    {"fishing: rod equipped", &PlayerFishing.RodEquipped},
    {"fishing: line out", &PlayerFishing.Active},
    {"fishing: state", &PlayerFishing.State},
    {"fishing: bait position", &PlayerFishing.Bait.Position.x},
    {"fishing: bait direction", &PlayerFishing.Bait.Direction.y},
    {"fishing: bait up", &PlayerFishing.Bait.Up.z},
    {"fishing: bait velocity", &PlayerFishing.BaitVelocity.x},
    {"fishing: reel speed", &PlayerFishing.ReelSpeed},
    {"fishing: hooked animal", &PlayerFishing.HookedAnimal},
    {"fishing: fish vector", &PlayerFishing.FishVector.y},
    {"fishing: fish word", &PlayerFishing.FishWord},
    {"fishing: line tension", &PlayerFishing.LineTension},
    {"fishing: reel sound level", &PlayerFishing.ReelSoundLevel},
};

// The value row `i` saves (distinct for every row; floats within 0..1, where the speed
// factor must lie) and the one it is overwritten with before the load.
template <typename T> T KeptFieldValue(int32_t i, bool saved) {
    if constexpr (std::is_same_v<T, float>)
        return saved ? float(i + 1) / 64 : -1.0f;
    else if constexpr (std::is_same_v<T, bool>)
        return saved;
    else
        return static_cast<T>(saved ? i + 1 : 0);
}
void SetKeptField(const KeptPlayerField& row, int32_t i, bool saved) {
    std::visit([&]<typename T>(T* field) { *field = KeptFieldValue<T>(i, saved); }, row.Field);
}
bool KeptFieldIsSaved(const KeptPlayerField& row, int32_t i) {
    return std::visit([&]<typename T>(T* field) { return *field == KeptFieldValue<T>(i, true); }, row.Field);
}

TEST_F(SavedGameTest, EveryKeptPlayerFieldComesBackFromASave) {
    ASSERT_TRUE(LoadSave(BuildSavedGame(FittingSave())));
    const int32_t rows = int32_t(std::size(KeptPlayerFields));
    for (int32_t i = 0; i < rows; ++i) SetKeptField(KeptPlayerFields[i], i, /*saved=*/true);
    ASSERT_TRUE(SaveWorld(Folder.File("player.sav"), 1, -1));
    for (int32_t i = 0; i < rows; ++i) SetKeptField(KeptPlayerFields[i], i, /*saved=*/false);
    ASSERT_TRUE(LoadSave(Read(Folder.File("player.sav"))));
    for (int32_t i = 0; i < rows; ++i)
        EXPECT_TRUE(KeptFieldIsSaved(KeptPlayerFields[i], i)) << KeptPlayerFields[i].Name;
}

// Every single value of the game state beside its field in the record that saves and loads
// it. The test gives each value one of its own, captures, and finds each in its own field;
// then gives each field another, applies, and finds each in its value. Two values crossed
// in the engine's list (fog start taken for fog end) carry the wrong value both ways. Of the
// Booleans, which cannot all differ at once, each pair differs in at least one of six passes.
GameStateValues StateRecord;
using StateValueType = std::variant<int32_t*, float*, uint8_t*, bool*, Vector3Type*, std::string*>;
struct StatePair {
    const char* Name;
    StateValueType Live, Saved;
};
const StatePair StatePairs[] = {
    {"sky from", &SkyFrom, &StateRecord.SkyFrom},
    {"sky to", &SkyTo, &StateRecord.SkyTo},
    {"sky change timer", &SkyChangeTimer, &StateRecord.SkyChangeTimer},
    {"sky blend", &SkyBlend, &StateRecord.SkyBlend},
    {"sky blend rate", &SkyBlendRate, &StateRecord.SkyBlendRate},
    {"sky light red", &SkyLightFactor[0], &StateRecord.SkyLightFactor[0]},
    {"sky light green", &SkyLightFactor[1], &StateRecord.SkyLightFactor[1]},
    {"sky light blue", &SkyLightFactor[2], &StateRecord.SkyLightFactor[2]},
    {"player character", &PlayerCharacter, &StateRecord.PlayerCharacter},
    {"guide suppressed", &HelpSuppressed, &StateRecord.HelpSuppressed},
    {"guide called", &HelpCalled, &StateRecord.HelpCalled},
    {"guide base height", &HelpBaseHeight, &StateRecord.HelpBaseHeight},
    {"guide height", &HelpHeight, &StateRecord.HelpHeight},
    {"guide target", &HelpTarget, &StateRecord.HelpTarget},
    {"guide guiding", &HelpGuiding, &StateRecord.HelpGuiding},
    {"guide target is an item", &HelpTargetIsItem, &StateRecord.HelpTargetIsItem},
    {"guide target row", &HelpTargetRow, &StateRecord.HelpTargetRow},
    {"money", &Money, &StateRecord.Money},
    {"free look yaw", &StrategyYaw, &StateRecord.FreeLookYaw},
    {"free look pitch", &StrategyPitch, &StateRecord.FreeLookPitch},
    {"look ramp", &CameraLookRamp, &StateRecord.LookRamp},
    {"view mode", &ViewMode, &StateRecord.ViewMode},
    {"saved view mode", &SavedViewMode, &StateRecord.SavedViewMode},
    {"zoom level", &ZoomLevel, &StateRecord.ViewPicture},
    {"view distance ratio", &ViewDistanceRatio, &StateRecord.ViewDistanceRatio},
    {"field of view", &EyeFieldOfView, &StateRecord.FieldOfView},
    {"projection scale", &ProjectionScaleX, &StateRecord.ProjectionScaleX},
    {"fog start", &FogStartFraction, &StateRecord.FogStart},
    {"fog end", &FogEndFraction, &StateRecord.FogEnd},
    {"sky fogged", &SkyFogEnabled, &StateRecord.SkyFogged},
    {"movie bars", &MovieBarsShown, &StateRecord.MovieBars},
    {"mask", &MaskIndex, &StateRecord.Mask},
    {"shadow groups any", &ShadowGroupAny, &StateRecord.ShadowGroupAny},
    {"sun flare", &SunFlareEnabled, &StateRecord.SunFlareEnabled},
    {"ground", &GroundEnabled, &StateRecord.GroundEnabled},
    {"camera collision", &CameraCollisionEnabled, &StateRecord.CameraCollision},
    {"shadow group 0", &ShadowGroup[0], &StateRecord.ShadowGroup[0]},
    {"shadow group 1", &ShadowGroup[1], &StateRecord.ShadowGroup[1]},
    {"shadow group 2", &ShadowGroup[2], &StateRecord.ShadowGroup[2]},
    {"shadow group 3", &ShadowGroup[3], &StateRecord.ShadowGroup[3]},
    {"shadow group 4", &ShadowGroup[4], &StateRecord.ShadowGroup[4]},
    {"water quality", &WaterQuality, &StateRecord.WaterQuality},
    {"health bar picture", &HealthBar.Pictures[0], &StateRecord.HealthPictures[0]},
    {"health bar second picture", &HealthBar.Pictures[1], &StateRecord.HealthPictures[1]},
    {"health bar shown", &HealthBar.Shown, &StateRecord.HealthShown},
    {"health bar owner", &HealthBar.Owner, &StateRecord.HealthOwner},
    {"health bar value", &HealthBar.Value, &StateRecord.HealthValue},
    {"music level", &MusicLevel, &StateRecord.MusicLevel},
    {"map shown", &GpsPanel.Shown, &StateRecord.GpsShown},
    {"map target kind", &GpsPanel.TargetKind, &StateRecord.GpsTargetKind},
    {"map target", &GpsPanel.Target, &StateRecord.GpsTarget},
    {"map position", &GpsPanel.Position, &StateRecord.GpsPosition},
    {"map distance", &GpsPanel.Distance, &StateRecord.GpsDistance},
    {"map label", &GpsPanel.Label, &StateRecord.GpsLabel},
    {"fatigue", &FatigueEnabled, &StateRecord.FatigueEnabled},
    {"hunger", &HungerEnabled, &StateRecord.HungerEnabled},
    {"load enabled", &LoadEnabled, &StateRecord.LoadEnabled},
    {"save enabled", &SaveEnabled, &StateRecord.SaveEnabled},
    {"best scores enabled", &TopsEnabled, &StateRecord.TopsEnabled},
};
constexpr int32_t StatePasses = 6;  // 2^6 rows at most: any two Booleans differ in some pass
static_assert(std::size(StatePairs) <= size_t(1) << StatePasses);

// Row i's value in a pass, of the live value's type: one for the capture, another for the
// apply. The record's field holds it in its own type (a switch as a byte).
template <typename T> T StateValue(int32_t i, int32_t pass, bool captured) {
    const int32_t n = i + (captured ? 1 : 101);
    if constexpr (std::is_same_v<T, bool>)
        return (((i >> pass) & 1) != 0) == captured;
    else if constexpr (std::is_same_v<T, float>)
        return float(n) / 2;
    else if constexpr (std::is_same_v<T, Vector3Type>)
        return Vector3(float(n), float(n) + 0.25f, float(n) + 0.5f);
    else if constexpr (std::is_same_v<T, std::string>)
        return "V" + std::to_string(n);
    else
        return static_cast<T>(n);
}
template <typename T> bool SameState(const T& a, const T& b) {
    if constexpr (std::is_same_v<T, Vector3Type>)
        return a.x == b.x && a.y == b.y && a.z == b.z;
    else
        return a == b;
}
// Sets (or, with check, compares) one side of a row, live or saved, to the row's value.
bool StateSide(const StatePair& row, bool saved, int32_t i, int32_t pass, bool captured, bool check) {
    return std::visit(
        [&]<typename T, typename U>(T*, U* field) {
            if constexpr (std::is_convertible_v<T, U>) {
                const U want = static_cast<U>(StateValue<T>(i, pass, captured));
                if (check) return SameState(*field, want);
                *field = want;
                return true;
            } else {
                ADD_FAILURE() << row.Name << ": a live value and a field that cannot hold it";
                return false;
            }
        },
        row.Live, saved ? row.Saved : row.Live);
}

TEST_F(SavedGameTest, EveryGameStateValueIsCapturedAndAppliedThroughItsOwnField) {
    CharacterList.resize(std::size(StatePairs) + 101);  // every value a row, as a load requires
    for (int32_t pass = 0; pass < StatePasses; ++pass) {
        SCOPED_TRACE(pass);
        int32_t i = 0;
        for (const StatePair& row : StatePairs)
            StateSide(row, /*saved=*/false, i++, pass, true, /*check=*/false);
        StateRecord = CaptureGameState();
        i = 0;
        for (const StatePair& row : StatePairs)
            EXPECT_TRUE(StateSide(row, /*saved=*/true, i++, pass, true, /*check=*/true))
                << "captured: " << row.Name;
        i = 0;
        for (const StatePair& row : StatePairs)
            StateSide(row, /*saved=*/true, i++, pass, false, /*check=*/false);
        ApplyGameState(StateRecord);
        i = 0;
        for (const StatePair& row : StatePairs)
            EXPECT_TRUE(StateSide(row, /*saved=*/false, i++, pass, false, /*check=*/true))
                << "applied: " << row.Name;
    }
}

// A speed factor word outside 0..1 (a damaged or foreign file) runs at full speed.
TEST_F(SavedGameTest, ASpeedFactorOutOfRangeRunsAtFullSpeed) {
    for (const uint32_t bits : {0x7FC00000u, 0x40400000u, 0xBF800000u}) {  // NaN, 3, -1
        SCOPED_TRACE(bits);
        WorldSavedGameDesc desc = FittingSave();
        desc.Game.PlayerWords[0] = int32_t(bits);
        ASSERT_TRUE(LoadSave(BuildSavedGame(desc)));
        EXPECT_EQ(PlayerMove.SpeedFactor, 1.0f);
    }
}

TEST_F(SavedGameTest, BlockSizesAtTheCurrentVersion) {
    WorldGameStateDesc g;
    g.HealthPictures[0] = "abc";
    g.HealthPictures[1] = "de";
    const struct {
        const char* Block;
        std::function<void(Bytes&)> Append;
        size_t Expected;
    } cases[] = {
        {"24", [&](Bytes& b) { AppendSkyChangeBlock(b, g); }, 32},
        {"25", [&](Bytes& b) { AppendPlayerBlock(b, g); }, 117},
        {"26", [&](Bytes& b) { AppendCameraBlock(b, 28, g); }, 214 + 3 + 2},
        {"27", [&](Bytes& b) { AppendFishingBlock(b, g); }, 83},
        {"28", [&](Bytes& b) { AppendObjectStateRecord(b, 28, WorldObjectStateDesc{}); }, 133},
        {".obj record", [&](Bytes& b) { b.Append(BuildObjectsFragment(28, {WorldObjectDesc{}})); },
         12 + 4 + 94},
        {".grd cell", [&](Bytes& b) { b.Append(BuildGroundFragment(0, 0, 0, 0, 0, {{}})); }, 16 + 15},
    };
    for (const auto& c : cases) {
        Bytes b;
        c.Append(b);
        EXPECT_EQ(b.Size(), c.Expected) << c.Block;
    }
}

// Each count check fails the load with its message and leaves world and slot as they were.
TEST_F(SavedGameTest, CountMismatchesFailWithTheirMessage) {
    const struct {
        const char* Message;
        std::function<void(WorldSavedGameDesc&)> Break;
    } cases[] = {
        {"Niezgodność ilości obiektów!", [](WorldSavedGameDesc& s) { s.ObjectTypes.pop_back(); }},
        {"Niezgodność ilości zmiennych skryptowych!",
         [](WorldSavedGameDesc& s) { s.ObjectTypes[0].Vars.pop_back(); }},
        {"Niezgodność ilości przedmoiotów!", [](WorldSavedGameDesc& s) { s.ItemTypes.emplace_back(); }},
        {"Niezgodność ilości zmiennych skryptowych!",
         [](WorldSavedGameDesc& s) { s.ItemTypes[1].Vars.clear(); }},
        {"Niezgodność ilości postaci!", [](WorldSavedGameDesc& s) { s.Characters.emplace_back(); }},
        {"Niezgodność ilości zmiennych skryptowych!",
         [](WorldSavedGameDesc& s) { s.Characters[0].Vars.clear(); }},
        {"Niezgodność ilości przedmiotów skryptowych!",
         [](WorldSavedGameDesc& s) { s.Characters[0].StartItems.emplace_back(); }},
        {"Niezgodność ilości zmiennych skryptowych!",
         [](WorldSavedGameDesc& s) { s.GlobalVars.emplace_back(); }},
        {"Niezgodność ilości zadań!", [](WorldSavedGameDesc& s) { s.Quests.emplace_back(); }},
        {"Niezgodność ilości informacji!", [](WorldSavedGameDesc& s) { s.Quests[0].Infos.push_back(1); }},
    };
    GetSaveSlot(-1)->Description = "kept";
    const float health = CharacterList[0].Health;
    for (const auto& c : cases) {
        WorldSavedGameDesc s = FittingSave();
        c.Break(s);
        const std::vector<uint8_t> file = BuildSavedGame(s);
        try {
            ParseWorldFile(file.data(), file.size(), "count.sav", 1);
            ADD_FAILURE() << c.Message << " was not raised";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
        }
        EXPECT_FALSE(LoadSave(file));
        EXPECT_FALSE(QuitRequested);
        EXPECT_EQ(GetSaveSlot(-1)->Description, "kept");
        EXPECT_EQ(MapObjectList.size(), 0u);
        EXPECT_EQ(CharacterList[0].Health, health);
        EXPECT_EQ(GlobalVars[1].Text, "abc");
    }
}

// Each version gate: a file older than the gate leaves the field as it was, a newer one
// reads it. The fields are set to a mark first; the file carries other values.
TEST_F(SavedGameTest, OldVersionsLeaveTheFieldsTheyLackAlone) {
    struct Gate {
        const char* Field;
        int32_t Since;
        std::function<void()> Mark;
        std::function<bool()> Marked;  // the field still holds the mark
    };
    const Gate gates[] = {
        {"index words 1..3", 2, [] { CharacterList[0].IndexWords[1] = -7; },
         [] { return CharacterList[0].IndexWords[1] == -7; }},
        {"index words 4..7 and description", 3,
         [] { CharacterList[0].IndexWords[5] = -7, CharacterList[0].Description = "mark"; },
         [] { return CharacterList[0].IndexWords[5] == -7 && CharacterList[0].Description == "mark"; }},
        {"quest info switch", 3, [] { QuestList[0].ListInfos = 9; },
         [] { return QuestList[0].ListInfos == 9; }},
        {"controller group", 6, [] { CharacterList[0].Control.Words4[3] = -7; },
         [] { return CharacterList[0].Control.Words4[3] == -7; }},
        {"camera words", 7, [] { CameraTargetPart = -7, CameraStoredUp.z = 7; },
         [] { return CameraTargetPart == -7 && CameraStoredUp.z == 7; }},
        {"second camera part", 9, [] { CameraTargetPoint = -7; }, [] { return CameraTargetPoint == -7; }},
        {"AI word", 10, [] { CharacterList[0].Control.AiParam2 = -7; },
         [] { return CharacterList[0].Control.AiParam2 == -7; }},
        {"camera collision", 11, [] { CameraCollisionEnabled = true; },
         [] { return CameraCollisionEnabled; }},
        {"mask", 13, [] { MaskIndex = -7; }, [] { return MaskIndex == -7; }},
        {"best scores switch", 14, [] { TopsEnabled = true; }, [] { return TopsEnabled; }},
        {"global arrays", 19, [] { GlobalArrays[0].Values[0] = -7; },
         [] { return GlobalArrays[0].Values[0] == -7; }},
        {"sky fog switch", 24, [] { SkyFogEnabled = false; }, [] { return !SkyFogEnabled; }},
    };
    for (int32_t version : {0, 2, 5, 6, 10, 11, 12, 18, 28}) {
        SCOPED_TRACE(version);
        for (const Gate& g : gates) g.Mark();
        CharacterList[0].Scale = 2;
        MapObjectList.clear();
        ASSERT_TRUE(LoadSave(BuildSavedGame(FittingSave(version))));
        for (const Gate& g : gates) EXPECT_EQ(g.Marked(), version < g.Since) << g.Field;
        const CharacterItemType& hero = CharacterList[0];
        if (version < 12) {  // no easing: the targets are the current values, no rates
            EXPECT_EQ(hero.ScaleTarget, 2);
            EXPECT_EQ(hero.MoveFactorRate, 0);
        } else {
            EXPECT_EQ(hero.Scale, 0.5f);
        }
        ASSERT_EQ(MapObjectList.size(), 2u);
        EXPECT_EQ(MapObjectList[0].Thrown, version >= 1 ? 1 : 0);
        EXPECT_EQ(MapObjectList[0].WayBaseTargetSpeed, version >= 25 ? 8.0f : 0.0f);
        EXPECT_EQ(GetSaveSlot(-1)->Thumbnail.size(), version >= 8 ? 65536u : 0u);
    }
}

TEST_F(SavedGameTest, RowsOutsideTheLoadedListsAreDropped) {
    WorldSavedGameDesc s = FittingSave();
    s.StoredItems.push_back(s.StoredItems[0]);
    s.StoredItems[1].TypeId = 2;          // no item type row 2
    s.Schedules.push_back({1, 0, 0, 2});  // schedule row 2
    s.Schedules.push_back({1, 3, 2, 0});  // object row 2 of 2
    s.Schedules.push_back({1, 9, 0, 0});  // no owner kind 9
    s.Characters[0].Inventory.push_back({5, 1, 1, 0});
    ASSERT_TRUE(LoadSave(BuildSavedGame(s)));
    EXPECT_EQ(StoredItemList.size(), 1u);
    EXPECT_EQ(ActiveSchedules.size(), 2u);
    EXPECT_EQ(CharacterList[0].Inventory.size(), 2u);
}

// A start item row naming no item type is not taken, and the character keeps its own row
// there: the list keeps the length its script gave it, which every later saved game's count
// is checked against, so the good saved games still load after a damaged one.
TEST_F(SavedGameTest, AStartItemRowNamingNoItemKeepsTheCharactersOwnRowAndGoodSavesStillLoad) {
    const struct {
        const char* What;
        int32_t Item;
    } cases[] = {{"a negative row", -3}, {"a row past the item types", 77}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        CharacterList[0].StartItems = {{1, 2, 0, 1}};
        WorldSavedGameDesc damaged = FittingSave();
        damaged.Characters[0].StartItems[0].Item = c.Item;
        ASSERT_TRUE(LoadSave(BuildSavedGame(damaged)));
        ASSERT_EQ(CharacterList[0].StartItems.size(), 1u);
        EXPECT_EQ(CharacterList[0].StartItems[0].Item, 1);
        EXPECT_EQ(CharacterList[0].StartItems[0].Count, 2);
        ASSERT_TRUE(LoadSave(BuildSavedGame(FittingSave()))) << "the good saved game refused after the damaged one";
        EXPECT_EQ(CharacterList[0].StartItems[0].Count, 3);
    }
}

TEST_F(SavedGameTest, SurplusArraysAndValuesAreSkipped) {
    const struct {
        const char* What;
        std::vector<std::vector<float>> Stored;
        std::vector<float> First, Second;
    } cases[] = {
        {"one array fewer", {{7}}, {7, 2, 3}, {0, 0}},
        {"more values and a surplus array", {{7, 8, 9, 10, 11}, {4, 5, 6}, {1, 1}}, {7, 8, 9}, {4, 5}},
        {"no arrays", {}, {1, 2, 3}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        GlobalArrays[0].Values = {1, 2, 3};
        GlobalArrays[1].Values = {0, 0};
        WorldSavedGameDesc s = FittingSave();
        s.Arrays = c.Stored;
        ASSERT_TRUE(LoadSave(BuildSavedGame(s)));
        EXPECT_EQ(GlobalArrays[0].Values, c.First);
        EXPECT_EQ(GlobalArrays[1].Values, c.Second);
        EXPECT_EQ(Money, 1234);  // the blocks after it read right
    }
}

TEST_F(SavedGameTest, NamesThatLeaveTheirFolderAreIgnoredAndLongOnesFail) {
    const struct {
        const char* Picture;
        const char* Music;
        bool Loads;
        const char* PictureAfter;
    } cases[] = {
        {"../../etc/passwd", "", true, ""}, {"sub/pic", "", true, ""}, {"sub\\pic", "", true, ""},
        {"Pasek", "..\\x", true, "Pasek"},  {"", "Theme", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Picture);
        MusicName.clear();
        WorldSavedGameDesc s = FittingSave();
        s.Game.HealthPictures[1] = c.Picture;
        s.Game.Music = c.Music;
        ASSERT_EQ(LoadSave(BuildSavedGame(s)), c.Loads);
        EXPECT_EQ(HealthBar.Pictures[1], c.PictureAfter);
        EXPECT_EQ(MusicName, std::string(c.Music) == "Theme" ? "Theme" : "");
    }
    for (auto edit : std::vector<std::function<void(WorldSavedGameDesc&)>>{
             [](WorldSavedGameDesc& s) { s.Game.HealthPictures[0] = std::string(256, 'a'); },
             [](WorldSavedGameDesc& s) { s.Game.Music = std::string(256, 'a'); },
             [](WorldSavedGameDesc& s) { s.Characters[1].Description = std::string(256, 'a'); },
         }) {
        WorldSavedGameDesc s = FittingSave();
        edit(s);
        Money = 5;
        EXPECT_FALSE(LoadSave(BuildSavedGame(s)));
        EXPECT_EQ(Money, 5);
    }
}

TEST_F(SavedGameTest, DeadCharactersComeBackHiddenWhenTheSettingAsks) {
    for (bool hide : {false, true}) {
        SystemSettings.HIDEDEADCHARACTER = hide;
        WorldSavedGameDesc s = FittingSave();
        s.Characters[2].Params[0] = Bits(0.0f);
        s.Characters[1].Params[0] = Bits(0.5f);
        ASSERT_TRUE(LoadSave(BuildSavedGame(s)));
        EXPECT_EQ(CharacterList[2].Visible, hide ? 0 : 1);
        EXPECT_EQ(CharacterList[1].Visible, 1);
    }
}

TEST_F(SavedGameTest, EveryProperPrefixFailsAndChangesNothing) {
    const std::vector<uint8_t> file = BuildSavedGame(FittingSave());
    Money = 5;
    for (size_t n = 0; n < file.size(); n = n < 300 || n > 262144 + 300 ? n + 1 : n + 4093)
        EXPECT_THROW(ParseWorldFile(file.data(), n, "prefix.sav", 1), LoadError) << n;
    std::vector<uint8_t> cut(file.begin(), file.end() - 1);
    EXPECT_FALSE(LoadSave(cut));
    EXPECT_EQ(Money, 5);
    EXPECT_TRUE(MapObjectList.empty());
}

// A failed save leaves the old file byte for byte and the slot as it was, and says so.
// Saves one after another each write their own world alone: a save of a small world after a
// large one gives the bytes it gave before, and the picture is the buffer's words padded with
// black to its full size however much of it was taken.
TEST_F(SavedGameTest, SavesInARowEachWriteTheirOwnWorldAndPicture) {
    GetSaveSlot(2)->Description = "Kuznia";
    const size_t pictureAt = sizeof WorldFileMagic + 4 + 4 + GetSaveSlot(2)->Description.size();
    const size_t pictureBytes = size_t(ThumbnailSize) * ThumbnailSize * 4;
    const struct {
        const char* Name;
        size_t Words;  // taken into the picture buffer
    } pictures[] = {{"none", 0}, {"a few", 3}, {"all", size_t(ThumbnailSize) * ThumbnailSize}};
    for (const auto& p : pictures) {
        SaveThumbnailBuffer.assign(p.Words, 0);
        for (size_t i = 0; i < p.Words; ++i) SaveThumbnailBuffer[i] = 0xFF000000u | uint32_t(i + 1);
        ASSERT_TRUE(SaveWorld(Folder.File("small.sav"), 1, 2)) << p.Name;
        const std::vector<uint8_t> small = Read(Folder.File("small.sav"));
        const std::vector<ScriptDialogVarType> vars = GlobalVars;
        GlobalVars.resize(20000, {"WIDE", 1, 0, std::string(40, 'x')});
        ASSERT_TRUE(SaveWorld(Folder.File("large.sav"), 1, 2)) << p.Name;
        GlobalVars = vars;
        ASSERT_TRUE(SaveWorld(Folder.File("again.sav"), 1, 2)) << p.Name;
        EXPECT_GT(Read(Folder.File("large.sav")).size(), small.size() + 20000 * 40) << p.Name;
        // Byte for byte but for the date, the moment of each save: the large save between
        // them can take long enough on a slow machine for the clock to move on.
        auto undated = [&](std::vector<uint8_t> bytes) {
            const size_t dateAt = pictureAt + pictureBytes;
            if (bytes.size() >= dateAt + 8) std::memset(bytes.data() + dateAt, 0, 8);
            return bytes;
        };
        EXPECT_TRUE(undated(Read(Folder.File("again.sav"))) == undated(small)) << p.Name;

        ASSERT_GT(small.size(), pictureAt + pictureBytes) << p.Name;
        std::vector<uint32_t> picture(size_t(ThumbnailSize) * ThumbnailSize);
        std::memcpy(picture.data(), small.data() + pictureAt, pictureBytes);
        std::vector<uint32_t> expected(picture.size(), 0);
        std::copy(SaveThumbnailBuffer.begin(), SaveThumbnailBuffer.end(), expected.begin());
        EXPECT_TRUE(picture == expected) << p.Name;
        ASSERT_TRUE(LoadSave(small, 2)) << p.Name;
        EXPECT_TRUE(GetSaveSlot(2)->Thumbnail == expected) << p.Name;
    }
    SaveThumbnailBuffer.clear();
}

TEST_F(SavedGameTest, FailedSaveKeepsTheOldFileAndSlot) {
    const std::string path = Folder.File("Save01.sav");
    ASSERT_TRUE(WriteFileBytes(path, {1, 2, 3}));
    SaveSlotType& slot = *GetSaveSlot(1);
    slot.Used = false;
    slot.Date = 7;
    std::filesystem::create_directories(path + ".tmp/blocked");  // the temporary file cannot be made
    EXPECT_FALSE(SaveWorld(path, 1, 1));
    EXPECT_EQ(Read(path), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(slot.Used);
    EXPECT_EQ(slot.Date, 7);
    EXPECT_FALSE(MessageList[MessageLineCount - 1].Text.empty());
    EXPECT_FALSE(SaveWorld(Folder.File("no/such/folder.sav"), 1, 1));
    // A read-only folder (permissions do not bind the superuser, so only checked without them).
    const std::filesystem::path locked = Folder.File("locked");
    std::filesystem::create_directories(locked);
    ASSERT_TRUE(WriteFileBytes((locked / "Save02.sav").string(), {4, 5}));
    std::filesystem::permissions(locked,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (geteuid() != 0) {
        EXPECT_FALSE(SaveWorld((locked / "Save02.sav").string(), 1, 1));
        EXPECT_EQ(Read((locked / "Save02.sav").string()), (std::vector<uint8_t>{4, 5}));
        EXPECT_FALSE(slot.Used);
    }
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
    // Slots outside -1..9 and other modes write nothing.
    for (auto [mode, s] : {std::pair{1, 10}, std::pair{1, -2}, std::pair{0, 1}})
        EXPECT_FALSE(SaveWorld(Folder.File("x.sav"), mode, s));
    EXPECT_FALSE(std::filesystem::exists(Folder.File("x.sav")));

    std::filesystem::remove_all(path + ".tmp");
    EXPECT_TRUE(SaveWorld(path, 1, 1));
    EXPECT_TRUE(slot.Used);
    EXPECT_GT(slot.Date, 40000);
    EXPECT_GT(Read(path).size(), 262144u);
}

// ---- Clones, the tail and damage ------------------------------------------------------------

// The clones (ADD_CHARACTER) of the moment go, and none is kept of a world the save did not
// hold: the catalogue's rows, and a map's placements without the clones'.
void DropClones(size_t catalogue) {
    CharacterList.resize(catalogue);
    std::erase_if(MapCharacterList, [&](const CharacterInstanceType& c) { return size_t(c.Character) >= catalogue; });
    RebuildCharacterGrid();
}

// A saved game holds its clones: loaded where other clones stand (made after it was saved, or
// before, in another run) it puts back exactly the clones it was saved with, made again from
// their templates with their own state, and the world lists as it listed when it was saved.
TEST_F(SavedGameTest, ALoadPutsBackTheClonesTheGameWasSavedWith) {
    const size_t catalogue = CharacterList.size();
    const size_t placed = MapCharacterList.size();
    const struct {
        const char* What;
        int32_t Saved, Standing;  // clones of the hero (keys 1, 2, ...) saved, and standing at the load
    } cases[] = {
        {"saved before the clone, loaded after it", 0, 1},
        {"saved before two clones, loaded after them", 0, 2},
        {"saved with the clone, loaded in a new start", 1, 0},
        {"saved with two clones, loaded where one stands", 2, 1},
        {"saved with the clone, loaded where it stands", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        DropClones(catalogue);
        for (int32_t key = 1; key <= c.Saved; ++key) ASSERT_GE(AddCharacterClone(TestHeroId, key, -1, ""), 0);
        if (c.Saved > 0) {  // the first clone's own state: wounded, described, moved off
            CharacterList[catalogue].Health = 42;
            CharacterList[catalogue].Description = "Sobowtor";
            CharacterInstanceType& moved = MapCharacterList[placed];
            moved.Pose.Position = Vector3(-10, 0, 10);
            moved.CellX = GetCellX(-10, 10);
            moved.CellY = GetCellY(-10, 10);
        }
        ASSERT_TRUE(SaveWorld(Folder.File("clones.sav"), 1, -1));
        const std::string saved = ListSavedWorld();

        DropClones(catalogue);
        for (int32_t key = 1; key <= c.Standing; ++key) ASSERT_GE(AddCharacterClone(TestHeroId, key + 10, -1, "Inny"), 0);
        ASSERT_TRUE(LoadSave(Read(Folder.File("clones.sav"))));
        EXPECT_EQ(ListSavedWorld(), saved);
        ASSERT_EQ(CharacterList.size(), catalogue + size_t(c.Saved));
        EXPECT_EQ(MapCharacterList.size(), placed + size_t(c.Saved));
        for (int32_t k = 0; k < c.Saved; ++k) {
            const CharacterItemType& clone = CharacterList[catalogue + size_t(k)];
            EXPECT_EQ(clone.TemplateId, TestHeroId);
            EXPECT_EQ(clone.CloneKey, k + 1);
            EXPECT_EQ(clone.CharacterId, int32_t(catalogue) + k + CloneIdBase);
            EXPECT_EQ(clone.Name, std::to_string(clone.CharacterId));
            EXPECT_EQ(clone.Vars->size(), CharacterList[0].Vars->size()) << "the template's variables";
            EXPECT_EQ(MapCharacterList[placed + size_t(k)].Character, int32_t(catalogue) + k);
        }
        if (c.Saved > 0) {
            EXPECT_EQ(CharacterList[catalogue].Health, 42);
            EXPECT_EQ(CharacterList[catalogue].Description, "Sobowtor");
            EXPECT_EQ(MapCharacterList[placed].Pose.Position.x, -10);
        }
    }
}

// A saved game without the tail (another writer's, or one of ours from before the tail)
// stores the clones of its moment without saying how they were made: it loads while the rows
// it stores stand, and the clones made after it go; one that stores rows that do not stand
// is refused.
TEST_F(SavedGameTest, AGameWithoutTheTailLoadsWhileTheRowsItStoresStand) {
    const size_t catalogue = CharacterList.size();
    const struct {
        const char* What;
        int32_t Stored, Standing;  // clone rows the file stores, clones standing at the load
        bool Loads;
    } cases[] = {
        {"no clone stored, one standing: it goes", 0, 1, true},
        {"no clone stored, two standing: both go", 0, 2, true},
        {"the standing clone stored", 1, 1, true},
        {"one of two standing clones stored", 1, 2, true},
        {"a clone stored, none standing", 1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        DropClones(catalogue);
        for (int32_t key = 1; key <= c.Standing; ++key) ASSERT_GE(AddCharacterClone(TestHeroId, key, -1, ""), 0);
        WorldSavedGameDesc desc = FittingSave();
        const WorldCharacterStateDesc hero = desc.Characters[0];
        desc.Characters.resize(catalogue);
        desc.Characters.resize(catalogue + size_t(c.Stored), hero);  // clones of the hero
        EXPECT_EQ(LoadSave(BuildSavedGame(desc)), c.Loads);
        EXPECT_EQ(CharacterList.size(), catalogue + size_t(c.Loads ? c.Stored : c.Standing));
        if (!c.Loads) {
            EXPECT_EQ(MessageList[MessageLineCount - 1].Text, Utf8ToCp1250("Niezgodność ilości postaci!"));
        }
    }
}

// A saved game whose counts or tail are damaged is refused with the world as it was and the
// player told why; so is one whose clone has no template. The blocks' own readers judge
// their fields: a changed byte of the picture or of a name is no damage they can see.
TEST_F(SavedGameTest, ASavedGameWithADamagedCountOrTailIsRefused) {
    ASSERT_GE(AddCharacterClone(TestHeroId, 1, -1, ""), 0);
    ASSERT_TRUE(SaveWorld(Folder.File("whole.sav"), 1, -1));
    const std::vector<uint8_t> whole = Read(Folder.File("whole.sav"));
    ASSERT_TRUE(HasTail(whole));
    const size_t size = whole.size();
    const size_t pictureAt = sizeof WorldFileMagic + 4 + 4;
    uint32_t table = 0;
    std::memcpy(&table, whole.data() + size - 12, 4);
    const size_t blocksEnd = size - 12 - table;
    struct Damage {
        const char* What;
        size_t At;
        uint8_t Xor;  // the changed byte is the old one XOR this
        const char* Told;
    };
    const char* const damaged = "Plik jest uszkodzony.";
    const std::string objectCount = Utf8ToCp1250("Niezgodność ilości obiektów!");
    const Damage cases[] = {
        {"the object type count", pictureAt + 262144 + 8, 0x01, objectCount.c_str()},
        {"the clone table's count", blocksEnd, 0x01, damaged},
        {"the clone table's count, negative", blocksEnd + 3, 0x80, damaged},
        {"the clone's template id", blocksEnd + 6, 0x40, damaged},
        {"the clone's name length", blocksEnd + 16, 0x01, damaged},
        {"the clone table's length, longer", size - 12, 0x01, damaged},
        {"the clone table's length, past the file", size - 9, 0x40, damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<uint8_t> bytes = whole;
        bytes[c.At] ^= c.Xor;
        Money = 5;
        const size_t characters = CharacterList.size();
        EXPECT_FALSE(LoadSave(bytes));
        EXPECT_EQ(Money, 5);
        EXPECT_EQ(CharacterList.size(), characters);
        EXPECT_EQ(MessageList[MessageLineCount - 1].Text, c.Told);
    }
    // The clone's template is gone: no character carries its id.
    CharacterList[0].CharacterId = TestHeroId + 50;
    EXPECT_FALSE(LoadSave(whole));
    EXPECT_EQ(MessageList[MessageLineCount - 1].Text, "Plik jest uszkodzony.");
}

// A clone table's rows take sixteen bytes, a stored character hundreds: a table of a million
// clones whose count block 13 repeats is refused at that count, which the bytes after it cannot
// hold, before room is made for a million characters.
TEST_F(SavedGameTest, ACharacterCountTheBytesCannotHoldIsRefusedAtTheCount) {
    GroundObjectList.clear();  // blocks 11 and 12 are their counts alone
    GroundItemList.clear();
    const size_t catalogue = size_t(CatalogueCharacterCount(CharacterList));
    SaveTailStage tail;
    tail.Present = true;
    tail.Clones.assign(1'000'000, CloneStage{TestHeroId, 1, 0, ""});
    const int32_t count = int32_t(catalogue + tail.Clones.size());
    const std::vector<uint8_t> bytes = Bytes().I32(0).I32(0).I32(count).Append(std::vector<uint8_t>(4096, 0));
    ByteReader r(bytes, "clones.sav");
    SavedStateStage state;
    try {
        ReadTypeAndScriptBlocks(r, 28, tail, state);
        ADD_FAILURE() << "read";
    } catch (const LoadError& e) {
        EXPECT_EQ(e.Offset(), 8);
        EXPECT_EQ(std::string(e.what()), "clones.sav at 0x8: character count " + std::to_string(count) +
                                             " exceeds the 4096 bytes left");
    }
    EXPECT_EQ(state.Characters.capacity(), 0u);
}

// A save of an earlier build carries a checksum between its clone table's length and its own
// magic: it loads with its clone whatever the checksum reads, and a changed picture byte is
// no reason to refuse it.
TEST_F(SavedGameTest, ASaveWithTheEarlierChecksummedTailLoadsWithItsClones) {
    const size_t catalogue = CharacterList.size();
    ASSERT_GE(AddCharacterClone(TestHeroId, 1, -1, "Second"), 0);
    ASSERT_TRUE(SaveWorld(Folder.File("whole.sav"), 1, -1));
    const std::vector<uint8_t> whole = Read(Folder.File("whole.sav"));
    ASSERT_TRUE(HasTail(whole));
    constexpr char OldMagic[8] = {'Q', 'M', 'S', 'A', 'V', 'E', 'X', '1'};
    for (const uint32_t checksum : {0u, 0xDEADBEEFu}) {
        SCOPED_TRACE(checksum);
        std::vector<uint8_t> old(whole.begin(), whole.end() - 8);
        const uint8_t* word = reinterpret_cast<const uint8_t*>(&checksum);
        old.insert(old.end(), word, word + 4);
        old.insert(old.end(), OldMagic, OldMagic + 8);
        old[sizeof WorldFileMagic + 4 + 4 + 100] ^= 0x5A;  // a byte of the picture
        DropClones(catalogue);
        ASSERT_EQ(CharacterList.size(), catalogue);
        EXPECT_TRUE(LoadSave(old));
        ASSERT_EQ(CharacterList.size(), catalogue + 1);
        EXPECT_EQ(CharacterList.back().Name, "Second");
    }
}

// A fallen player's game is saved as the world holds it, and loads so: the player lies
// fallen again.
TEST_F(SavedGameTest, AFallenPlayersGameIsSavedAsItStands) {
    const std::string path = Folder.File("Save01.sav");
    CharacterList[size_t(PlayerCharacter)].Health = 0;
    EXPECT_TRUE(SaveWorld(path, 1, 1));
    EXPECT_TRUE(GetSaveSlot(1)->Used);
    CharacterList[size_t(PlayerCharacter)].Health = 80;
    ASSERT_TRUE(LoadSave(Read(path), 1));
    EXPECT_EQ(CharacterList[size_t(PlayerCharacter)].Health, 0);
    EXPECT_EQ(MessageList[MessageLineCount - 1].Text, "");
}

}  // namespace
