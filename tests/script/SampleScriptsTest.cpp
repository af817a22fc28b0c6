// The sample world's scripts through start-up and a later map load, as the game loads them:
// every script attached, the first map's own handler taking over, starting items handed out
// once per map load, nothing read twice, and a voice for every spoken line.
#include "audio/UnitVoices.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitUtils.h"
#include "data/UnitCatalogueReader.h"
#include "data/UnitWorldFile.h"
#include "script/UnitCompile.h"
#include "script/UnitScriptLoader.h"
#include "tests/support/StartupTestSupport.h"

namespace {

class SampleScriptsTest : public StartupTest {
  protected:
    void SetUp() override {
        StartupTest::SetUp();
        UseSampleWorld();
    }
    static int32_t Rows(const std::vector<InventoryItemType>& inventory, int32_t item) {
        return int32_t(std::count_if(inventory.begin(), inventory.end(),
                                     [&](const InventoryItemType& row) { return row.Item == item; }));
    }
};

TEST_F(SampleScriptsTest, StartUpAttachesEveryScriptAndAMapLoadAddsOnlyTheStartingItems) {
    LoadGameData();
    const int32_t knight = FindCatalogueRowByName(CharacterList, &CharacterItemType::Name, "Knight");
    const int32_t wall = FindCatalogueRowByName(GroundObjectList, &ObjectItemType::Name, "Wall01");
    const int32_t cart = FindCatalogueRowByName(GroundObjectList, &ObjectItemType::Name, "Cart01");
    const int32_t apple = FindCatalogueRowByName(GroundItemList, &ItemItemType::Name, "Apple");
    const int32_t sword = FindCatalogueRowByName(GroundItemList, &ItemItemType::Name, "Sword");
    const int32_t hare = FindCatalogueRowByName(GroundAnimalList, &AnimalItemType::Name, "Hare");
    ASSERT_TRUE(knight >= 0 && wall >= 0 && cart >= 0 && apple >= 0 && sword >= 0 && hare >= 0);
    ASSERT_GE(PlayerCharacter, 0);
    const CharacterItemType& hero = CharacterList[size_t(PlayerCharacter)];
    EXPECT_TRUE(hero.Enabled);
    EXPECT_EQ(Rows(hero.Inventory, apple), 1);  // once through start-up's three loads
    const CharacterItemType& k = CharacterList[size_t(knight)];
    ASSERT_EQ(Rows(k.Inventory, sword), 1);  // his script's: the catalogue gives him none
    EXPECT_TRUE(std::find_if(k.Inventory.begin(), k.Inventory.end(), [&](const InventoryItemType& row) {
                    return row.Item == sword;
                })->InUse);
    EXPECT_GE(k.EventLine[1], 0);  // EVENT_NEAR
    // The walls and carts run one script; the cart's header was read over compiled lines.
    const ObjectItemType &w = GroundObjectList[size_t(wall)], &c = GroundObjectList[size_t(cart)];
    EXPECT_TRUE(c.Script.SharesWith(w.Script));
    EXPECT_TRUE(c.LightingOn);
    EXPECT_FLOAT_EQ(c.SelectionDist, 3);
    EXPECT_GE(*std::max_element(w.OverPartLine.begin(), w.OverPartLine.end()), 0);
    EXPECT_GE(*std::max_element(c.StepPartLine.begin(), c.StepPartLine.end()), 0);
    EXPECT_FLOAT_EQ(GroundAnimalList[size_t(hare)].ShadowScale, 0.5f);
    // The first map's @EVENT_NEW comes after the common one and wins.
    const int32_t atNew = GlobalEventLine[GlobalEventNew];
    ASSERT_GT(atNew, 0);
    EXPECT_EQ(GlobalScript[size_t(atNew)], "#024#SET_G, VISITS, 2");
    EXPECT_LT(KeyPressEventLine[112], 0);  // no handler takes F1: it calls the guide
    EXPECT_EQ(ForwardWayHigh, 2);
    EXPECT_EQ(WayList.size(), 6u);
    // The tick, the village's two that put things back, the fall's news and list, the
    // evening's end.
    ASSERT_EQ(ScheduleList.size(), 6u);
    EXPECT_EQ(ScheduleList[0].KeepRunning, 1);
    // The greeting, Page Up's three hours, Insert's answer to a fallen player and the watch
    // for a load.
    EXPECT_EQ(ProcedureList.size(), 6u);
    // Every SAY and OUT line of the knight has its voice.
    for (const std::string& line : *k.Script) {
        if (!line.starts_with("#007#") && !line.starts_with("#008#")) continue;
        EXPECT_TRUE(PlatformFileExists(SoundFolder + "Knight_" + line.substr(line.size() - 4) + ".wav"))
            << line;
    }

    // The next map load, as the script's LOAD makes it: the starting items once more, and
    // nothing else grows.
    const ScriptCountsType before = CountScriptTables();
    const size_t heroVars = hero.Vars->size(), wallVars = w.Vars->size();
    LoadWorld(MapFolder + "Game.map", /*mode=*/0, /*slot=*/-1);
    LoadScripts("");
    LoadScripts("Game");
    const CharacterItemType& again = CharacterList[size_t(PlayerCharacter)];
    EXPECT_EQ(again.StartItems.size(), 1u);
    EXPECT_EQ(Rows(again.Inventory, apple), 2);
    EXPECT_EQ(again.Vars->size(), heroVars);
    EXPECT_EQ(GroundObjectList[size_t(wall)].Vars->size(), wallVars);
    const ScriptCountsType after = CountScriptTables();
    EXPECT_EQ(after.Lines, before.Lines);
    EXPECT_EQ(after.Handlers, before.Handlers);
    EXPECT_EQ(after.Ways, before.Ways);
    EXPECT_EQ(after.GlobalVariables, before.GlobalVariables);
    EXPECT_EQ(GlobalEventLine[GlobalEventNew], atNew);
}

// Every spoken line of every character, item and the global script has its voice file, a
// murmur that is heard (not silence) and is longer for a longer line.
TEST_F(SampleScriptsTest, EverySpokenLineHasAnAudibleVoiceThatFollowsItsLength) {
    LoadGameData();
    struct ScriptType {
        std::string Name;
        const ScriptDataType* Lines;
    };
    std::vector<ScriptType> scripts = {{"Global", &GlobalScript}};
    for (const CharacterItemType& c : CharacterList) scripts.push_back({c.ScriptName, &*c.Script});
    for (const ItemItemType& i : GroundItemList) scripts.push_back({i.ScriptName, &*i.Script});
    size_t voices = 0, shortest = SIZE_MAX, longest = 0, shortestText = 0, longestText = 0;
    std::vector<std::string> seen;
    for (const ScriptType& script : scripts) {
        if (std::find(seen.begin(), seen.end(), script.Name) != seen.end()) continue;  // shared lines
        seen.push_back(script.Name);
        for (const std::string& line : *script.Lines) {
            const size_t comma = line.find(',');
            if (!IsTalkWord(ScriptCommandCode(UpperCase(Trim(line.substr(0, comma)))))) continue;
            const std::string file = SoundFolder + script.Name + "_" + line.substr(line.size() - 4) + ".wav";
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(ReadFileBytes(file, bytes)) << line;
            ASSERT_GT(bytes.size(), 44u) << file;
            const auto [low, high] = std::minmax_element(bytes.begin() + 44, bytes.end());
            EXPECT_GT(*high - *low, 16) << file << " is silent";
            const size_t text = SpokenText(line).size() - comma;
            if (bytes.size() < shortest) shortest = bytes.size(), shortestText = text;
            if (bytes.size() > longest) longest = bytes.size(), longestText = text;
            ++voices;
        }
    }
    EXPECT_GT(voices, 20u);
    EXPECT_LT(shortestText, longestText);
    EXPECT_LT(longest, 64u * 1024u);  // a few seconds of small samples
}

}  // namespace
