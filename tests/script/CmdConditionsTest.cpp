// The conditions, each as a line whose inline command sets X, on one small world: the player
// at the origin (its row placed far away) carrying three apples, a knight five units off, a
// raised wall six units off, a bird high above the knight, an apple on the ground, a quest,
// a saved game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>

#include "platform/PlatformFiles.h"
#include "tests/support/ScriptTestSupport.h"

namespace {

struct ConditionCase {
    const char* Condition;  // the line before its inline command
    bool Holds;
};
void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.Condition; }

class ConditionWorld : public ScriptTest {
  protected:
    void SetUp() override {
        MakePlayer("Hero", Vector3(0, 0, 0));
        MapCharacterList[size_t(PlayerInstance)].Pose.Position = Vector3(100, 0, 100);
        const int32_t apple = AddNamedItemType("Apple");
        AddNamedItemType("Pear");
        const int32_t plum = AddNamedItemType("Plum");
        for (const auto& [item, count] : {std::pair{plum, 0}, {apple, 3}, {apple, 9}}) {
            InventoryItemType row;
            row.Item = item, row.Count = count;
            CharacterList[size_t(PlayerCharacter)].Inventory.push_back(row);
        }
        Money = 50;
        PlaceCharacter(AddNamedCharacter("Knight"), Vector3(3, 0, 4));
        CharacterList[size_t(AddNamedCharacter("Ghost"))].Visible = 0;  // hidden but enabled
        CharacterList[size_t(AddNamedCharacter("Vassal"))].Enabled = 2;  // its header's "ENABLED, 2"
        CharacterList[size_t(AddNamedCharacter("Walker"))].Way = 2;
        CharacterList[size_t(AddNamedCharacter("Ferry"))].Way = 0;  // on the first way
        PlaceCharacter(AddNamedCharacter("Bird"), Vector3(3, 10, 4));  // 5 across, 10 up
        PlaceObject(AddNamedObjectType("Wall"), Vector3(0, 0, 6), /*heightOffset=*/10);
        GroundObjectList[size_t(AddNamedObjectType("Door"))].VisibleSwitch = false;
        PlaceItem(apple, Vector3(0, 0, 2));
        GroundQuestType mill;
        mill.Name = "Mill";
        mill.Group = 1;
        mill.Infos.push_back({"Key", 3, "", ""});
        QuestList.push_back(mill);
        SetGlobalScript("", {{"G", 5}, {"H", 5}, {"K", 7}});
        std::ofstream(Saves.File("slot1.SAV")) << "x";
        SaveFolder = Saves.Folder();
        ResetPathCache();
    }
    ScratchFolder Saves{"condition_saves"};
};
class ConditionTest : public ConditionWorld, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(ConditionTest, RunsItsInlineCommandOnlyWhenItHolds) {
    const ConditionCase& c = GetParam();
    const TestScript script(std::string(c.Condition) + ", SET, X, 1", {{"V", 2}, {"X"}});
    script.Run();
    EXPECT_EQ(script.Value("X"), c.Holds ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, ConditionTest,
    ::testing::Values(
        // IF: an owner variable against a number, an owner variable or a leading value.
        ConditionCase{"IF, V, =, 2", true}, ConditionCase{"IF, V, <>, 1", true},
        ConditionCase{"IF, V, <>, 2", false}, ConditionCase{"IF, V, >=, V", true},
        ConditionCase{"IF, NOPE, =, 0", false}, ConditionCase{"IF, V, >, NOPE", true},
        ConditionCase{"IF, V, =, 2x", true}, ConditionCase{"IF, V, ==, 2", false},
        ConditionCase{"IF, V, =, G", false}, ConditionCase{"IF, V, =, V", true},
        // IF_G and COMP_G: global variables.
        ConditionCase{"IF_G, G, =, 5", true}, ConditionCase{"IF_G, G, =, H", true},
        ConditionCase{"IF_G, G, <, K", true}, ConditionCase{"IF_G, NOPE, =, 0", false},
        ConditionCase{"IF_G, G, =, V", false}, ConditionCase{"COMP_G, G, =, H", true},
        ConditionCase{"COMP_G, G, <>, K", true}, ConditionCase{"COMP_G, G, =, NOPE", false},
        ConditionCase{"COMP_G, G, >, 4", false},
        // IF_ITEM: the first inventory row of the item; 0 when the player carries none.
        ConditionCase{"IF_ITEM, Apple, =, 3", true}, ConditionCase{"IF_ITEM, apple, >, 3", false},
        ConditionCase{"IF_ITEM, Pear, =, 0", true}, ConditionCase{"IF_ITEM, Nothing, =, 0", true},
        ConditionCase{"IF_ITEM, Apple, =, 3x", false},
        // IF_MONEY decodes "<>" too; its amount is strict.
        ConditionCase{"IF_MONEY, >=, 50", true}, ConditionCase{"IF_MONEY, <>, 40", true},
        ConditionCase{"IF_MONEY, <>, 50", false}, ConditionCase{"IF_MONEY, =, 50 coins", false},
        ConditionCase{"IF_MONEY, >, 40", true},
        ConditionCase{"IF_WAY_END, Knight", true}, ConditionCase{"IF_WAY_END, Walker", false},
        ConditionCase{"IF_WAY_END, Nobody", false}, ConditionCase{"IF_WAY_END, Ferry", false},
        // Object types hold Booleans (2 asks for on); characters hold 0 or 1 exactly.
        ConditionCase{"IF_OBJECT_VISIBLE, Wall, 1", true}, ConditionCase{"IF_OBJECT_VISIBLE, Wall, 2", true},
        ConditionCase{"IF_OBJECT_VISIBLE, Wall, 0", false}, ConditionCase{"IF_OBJECT_VISIBLE, Door, 0", true},
        ConditionCase{"IF_OBJECT_VISIBLE, Nothing, 0", false},
        ConditionCase{"IF_OBJECT_ENABLED, wall, 1", true}, ConditionCase{"IF_OBJECT_ENABLED, wall, 2", true},
        ConditionCase{"IF_OBJECT_ENABLED, Door, 1", true},
        ConditionCase{"IF_CHARACTER_VISIBLE, Knight, 1", true},
        ConditionCase{"IF_CHARACTER_VISIBLE, Knight, 2", false},
        ConditionCase{"IF_CHARACTER_VISIBLE, Knight, 0", false},
        ConditionCase{"IF_CHARACTER_ENABLED, Knight, 1", true},
        ConditionCase{"IF_CHARACTER_ENABLED, Knight, 0", false},
        ConditionCase{"IF_CHARACTER_ENABLED, Knight, 2", false},
        ConditionCase{"IF_CHARACTER_ENABLED, Vassal, 2", true},
        ConditionCase{"IF_CHARACTER_ENABLED, Vassal, 1", false},
        ConditionCase{"IF_CHARACTER_VISIBLE, Ghost, 0", true},
        ConditionCase{"IF_CHARACTER_ENABLED, Ghost, 1", true},
        // IF_CHARACTER_NEAR: the first placement; the player's own character where it stands.
        ConditionCase{"IF_CHARACTER_NEAR, Knight, 1, 5", true},
        ConditionCase{"IF_CHARACTER_NEAR, Knight, 1, 4", false},
        ConditionCase{"IF_CHARACTER_NEAR, Knight, 0, 4", true},
        ConditionCase{"IF_CHARACTER_NEAR, Knight, 0, 5", false},
        ConditionCase{"IF_CHARACTER_NEAR, Knight, -1, 9", false},
        ConditionCase{"IF_CHARACTER_NEAR, Knight, -1, 4", false},
        ConditionCase{"IF_CHARACTER_NEAR, Ghost, 0, 1", false},
        ConditionCase{"IF_CHARACTER_NEAR, Hero, 1, 1", true},
        ConditionCase{"IF_CHARACTER_NEAR, Knight, 1x, 9", false},
        ConditionCase{"IF_CHARACTER_NEAR, Bird, 1, 6", false},  // measured through the air
        ConditionCase{"IF_CHARACTER_NEAR, Bird, 1, 12", true},
        // IF_OBJECT_NEAR and IF_ITEM_NEAR measure to the base; no placed row counts as not near.
        ConditionCase{"IF_OBJECT_NEAR, Wall, 1, 6", true}, ConditionCase{"IF_OBJECT_NEAR, Wall, 1, 5", false},
        ConditionCase{"IF_OBJECT_NEAR, Wall, 0, 5", true}, ConditionCase{"IF_OBJECT_NEAR, Door, 0, 1", true},
        ConditionCase{"IF_OBJECT_NEAR, Door, 1, 100", false},
        ConditionCase{"IF_OBJECT_NEAR, Nothing, 0, 1", false},
        ConditionCase{"IF_ITEM_NEAR, Apple, 1, 2", true}, ConditionCase{"IF_ITEM_NEAR, Apple, 1, 1", false},
        ConditionCase{"IF_ITEM_NEAR, Pear, 0, 1", true}, ConditionCase{"IF_ITEM_NEAR, Nothing, 0, 1", false},
        // A negative mode never holds, near or not.
        ConditionCase{"IF_OBJECT_NEAR, Wall, -1, 5", false}, ConditionCase{"IF_OBJECT_NEAR, Door, -1, 1", false},
        ConditionCase{"IF_ITEM_NEAR, Apple, -1, 1", false}, ConditionCase{"IF_ITEM_NEAR, Pear, -1, 1", false},
        // Quest states are bytes: 257 is 1.
        ConditionCase{"IF_QUEST, Mill, 1", true}, ConditionCase{"IF_QUEST, mill, 257", true},
        ConditionCase{"IF_QUEST, Mill, 2", false}, ConditionCase{"IF_QUEST, Nope, 1", false},
        ConditionCase{"IF_INFO, Mill, Key, 3", true}, ConditionCase{"IF_INFO, Mill, key, 259", true},
        ConditionCase{"IF_INFO, Mill, Key, 2", false}, ConditionCase{"IF_INFO, Mill, Lock, 3", false},
        // IF_SAVE: any letter case on disk; a name leaving the folder names no saved game.
        ConditionCase{"IF_SAVE, Slot1, 1", true}, ConditionCase{"IF_SAVE, Slot1, -1", true},
        ConditionCase{"IF_SAVE, Slot1, 0", false}, ConditionCase{"IF_SAVE, Slot2, 0", true},
        ConditionCase{"IF_SAVE, Slot2, 1", false}, ConditionCase{"IF_WEAPON_IN_HAND, 0", true},
        ConditionCase{"IF_WEAPON_IN_HAND, -1", true}, ConditionCase{"IF_WEAPON_IN_HAND, 1", false}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// A saved game's name that leaves the save folder names none, even one that would lead back
// to a file that is there.
// Money and item counts compare whole: past 16777216 a float makes neighbours equal.
TEST_F(ConditionWorld, MoneyAndCountsCompareWhole) {
    Money = 16777217;
    CharacterList[size_t(PlayerCharacter)].Inventory[1].Count = 16777217;
    const struct {
        const char* Condition;
        bool Holds;
    } cases[] = {
        {"IF_MONEY, =, 16777216", false}, {"IF_MONEY, >, 16777216", true}, {"IF_MONEY, =, 16777217", true},
        {"IF_ITEM, Apple, =, 16777216", false}, {"IF_ITEM, Apple, >, 16777216", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Condition);
        const TestScript script(std::string(c.Condition) + ", SET, X, 1", {{"X"}});
        script.Run();
        EXPECT_EQ(script.Value("X"), c.Holds ? 1 : 0);
    }
}

TEST_F(ConditionWorld, ASaveNameLeavingTheFolderNamesNoSavedGame) {
    const std::string back =
        "../" + std::filesystem::path(SaveFolder).parent_path().filename().string() + "/slot1";
    ASSERT_TRUE(PlatformFileExists(SaveFolder + back + ".sav"));
    const TestScript script("IF_SAVE, " + back + ", 1, SET, X, 1\nIF_SAVE, " + back + ", 0, SET, Y, 1",
                            {{"X"}, {"Y"}});
    script.Run();
    EXPECT_EQ(script.Value("X"), 0);
    EXPECT_EQ(script.Value("Y"), 1);
}

class ConditionOwnerTest : public ScriptTest {};

// The near tests measure from the run's owner, and without a player character the player's
// conditions fail.
TEST_F(ConditionOwnerTest, NearTestsMeasureFromTheOwnerAndNeedThePlayer) {
    const int32_t wall = PlaceObject(AddNamedObjectType("Wall"), Vector3(50, 0, 0));
    PlaceObject(AddNamedObjectType("Post"), Vector3(52, 0, 0));
    const TestScript script("IF_OBJECT_NEAR, Post, 1, 3, SET, X, 1\nIF_WEAPON_IN_HAND, 0, SET, Y, 1",
                            {{"X"}, {"Y"}});
    script.Run();  // from the player's place at the origin
    EXPECT_EQ(script.Value("X"), 0);
    script.Run(OwnerObject, wall);
    EXPECT_EQ(script.Value("X"), 1);
    EXPECT_EQ(script.Value("Y"), 0);  // no player character

    MakePlayer("Hero", Vector3(0, 0, 0));
    CharacterList[size_t(PlayerCharacter)].WeaponDrawn = true;
    const TestScript drawn("IF_WEAPON_IN_HAND, 1, SET, X, 1\nIF_WEAPON_IN_HAND, 0, SET, Y, 1",
                           {{"X"}, {"Y"}});
    drawn.Run();
    EXPECT_EQ(drawn.Value("X"), 1);
    EXPECT_EQ(drawn.Value("Y"), 0);
}

}  // namespace
