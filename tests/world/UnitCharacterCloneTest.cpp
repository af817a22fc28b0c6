// Character clones: nothing without a placed template, one clone per template and key, the
// id and name a clone gets, its own copies of the template's lists, and its place on the
// template's cell.
#include "world/UnitCharacterClone.h"

#include "tests/support/WorldTestSupport.h"

namespace {

class CloneTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        UseMap(16, 16);
    }
    // A character with an id, some state and lists, placed in a cell when `placed`.
    static int32_t AddCharacter(int32_t id, bool placed = true) {
        CharacterItemType c;
        c.CharacterId = id;
        c.Name = "Guard";
        c.Health = 42;
        c.Armor[3] = 7;
        c.AmmoSpent = 2.5f;
        c.FirstShot = true;
        c.ScriptedAction = 4;
        c.Inventory = {{1, 2, true}, {3, 1, false}};
        c.Script = {"EVENT_NEAR", "END"};
        c.Vars = {{"GOLD", 0, 5, ""}, {"TITLE", 1, 0, "Sir"}};
        CharacterList.push_back(c);
        const int32_t row = int32_t(CharacterList.size()) - 1;
        if (placed) {
            CharacterInstanceType i;
            i.Character = row;
            i.CellX = 3, i.CellY = 5;
            i.Pose.Position = Vector3(1, 2, 3);
            i.Pose.Forward = Vector3(1, 0, 0);
            i.Pose.Action = 12;
            i.Pose.AnimationTime = 0.5f;
            i.Highlighted = 1;
            MapCharacterList.push_back(i);
        }
        return row;
    }
};

TEST_F(CloneTest, NothingWithoutATemplateThatIsPlaced) {
    AddCharacter(7, /*placed=*/false);
    EXPECT_EQ(AddCharacterClone(8, 1, -1, ""), -1);  // no character has the id
    EXPECT_EQ(AddCharacterClone(7, 1, -1, ""), -1);  // not on the map
    EXPECT_EQ(CharacterList.size(), 1u);
    EXPECT_TRUE(MapCharacterList.empty());
}

TEST_F(CloneTest, OneClonePerTemplateAndKey) {
    AddCharacter(7);
    EXPECT_EQ(AddCharacterClone(7, 1, -1, ""), 1);
    EXPECT_EQ(AddCharacterClone(7, 1, -1, ""), -1);
    EXPECT_EQ(AddCharacterClone(7, 2, -1, ""), 2);
    EXPECT_EQ(CharacterList.size(), 3u);
    EXPECT_EQ(MapCharacterList.size(), 3u);
    EXPECT_EQ(CharacterList[2].TemplateId, 7);
    EXPECT_EQ(CharacterList[2].CloneKey, 2);
}

// A program start gives CharacterList the rows before the first clone, and a save lists the
// rows from there on as clones to make again: a clone must say it is one, or it would be
// counted among the catalogue's characters and saved as if the catalogue held it.
TEST_F(CloneTest, TheCloneIsMarkedAndTheCatalogueEndsBeforeIt) {
    AddCharacter(7);
    AddCharacter(8, /*placed=*/false);
    ASSERT_EQ(CatalogueCharacterCount(CharacterList), 2);
    for (const int32_t key : {1, 2}) {
        SCOPED_TRACE(key);
        const int32_t row = AddCharacterClone(7, key, -1, "");
        ASSERT_GE(row, 2);
        EXPECT_TRUE(CharacterList[size_t(row)].Cloned);
        EXPECT_EQ(CatalogueCharacterCount(CharacterList), 2);
    }
    EXPECT_FALSE(CharacterList[0].Cloned) << "the template stays a catalogue character";
}

TEST_F(CloneTest, IdsAndNames) {
    for (int32_t i = 0; i < 40; ++i) AddCharacter(i, /*placed=*/i == 0);
    struct Case {
        const char* What;
        int32_t Key, NewId;
        std::string Name;
        int32_t Id;
        std::string Expected;
    };
    const Case cases[] = {
        {"no id, no name", 1, -1, "", 140, "140"},
        {"a blank name", 2, -1, "  \t", 141, "141"},
        {"an id and a name", 3, 900, "Captain", 900, "Captain"},
        {"a name past 255 characters is cut", 4, 5, std::string(300, 'x'), 5, std::string(255, 'x')},
        // Trimming takes every character code up to 32, control characters too.
        {"a name of control characters alone", 5, -1, "\x01\v\x1f ", 144, "144"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const int32_t row = AddCharacterClone(0, c.Key, c.NewId, c.Name);
        ASSERT_GE(row, 0);
        EXPECT_EQ(CharacterList[size_t(row)].CharacterId, c.Id);
        EXPECT_EQ(CharacterList[size_t(row)].Name, c.Expected);
    }
}

TEST_F(CloneTest, TheCloneHasItsOwnCopyOfEverything) {
    AddCharacter(7);
    const int32_t row = AddCharacterClone(7, 1, -1, "");
    ASSERT_EQ(row, 1);
    const CharacterItemType& t = CharacterList[0];
    CharacterItemType& c = CharacterList[1];
    EXPECT_FLOAT_EQ(c.Health, 42);
    EXPECT_EQ(c.Armor[3], 7);
    EXPECT_FLOAT_EQ(c.AmmoSpent, 0);  // the weapon state starts afresh
    EXPECT_FALSE(c.FirstShot);
    EXPECT_EQ(c.ScriptedAction, ClonedScriptedAction);
    ASSERT_EQ(c.Inventory.size(), 2u);
    ASSERT_EQ(c.Vars->size(), 2u);
    EXPECT_EQ((*c.Vars)[1].Text, "Sir");
    c.Inventory[0].Count = 99;
    c.Inventory.push_back({5, 1, false});
    (*c.Script)[0] = "EVENT_FAR";
    (*c.Vars)[0].Value = 11;
    (*c.Vars)[1].Text = "Lord";
    EXPECT_EQ(t.Inventory.size(), 2u);
    EXPECT_EQ(t.Inventory[0].Count, 2);
    EXPECT_EQ((*t.Script)[0], "EVENT_NEAR");
    EXPECT_FLOAT_EQ((*t.Vars)[0].Value, 5);
    EXPECT_EQ((*t.Vars)[1].Text, "Sir");
}

TEST_F(CloneTest, TheCloneStandsOnItsTemplateInTheSameCellList) {
    AddCharacter(1);
    AddCharacter(7);
    MapCharacterList[1].CellX = 9;
    const int32_t row = AddCharacterClone(7, 1, -1, "");
    ASSERT_EQ(MapCharacterList.size(), 3u);
    const CharacterInstanceType& t = MapCharacterList[1];
    const CharacterInstanceType& c = MapCharacterList[2];
    EXPECT_EQ(c.Character, row);
    EXPECT_EQ(c.CellX, 9);
    EXPECT_EQ(c.CellY, t.CellY);
    EXPECT_FLOAT_EQ(c.Pose.Position.x, t.Pose.Position.x);
    EXPECT_FLOAT_EQ(c.Pose.Forward.x, 1);
    EXPECT_EQ(c.Pose.Action, 12);
    EXPECT_FLOAT_EQ(c.Pose.AnimationTime, 0.5f);
    EXPECT_EQ(c.Highlighted, 1);
    // The cell lists are rebuilt in row order, every row in its own cell.
    EXPECT_EQ(ListOf(MapCharacterCells[CellIndex(9, 5)]), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(ListOf(MapCharacterCells[CellIndex(3, 5)]), (std::vector<int32_t>{0}));
}

}  // namespace
