/*
 * Loads small character files and checks the rows that come out: which catalogue row each id
 * column resolves to, which items a character starts with, which live values are set, and what a
 * file without characters leaves behind. The fixture fills the catalogue lists in memory first, so
 * the expected numbers are positions in those lists, not ids. LoadOne then writes a one-line file,
 * runs the loader and hands back the first row of the global CharacterList. Items have to be
 * registered before that load, because the starting inventory is picked from them.
 */
#include <gtest/gtest.h>

#include "base/UnitGlobal_Player.h"
#include "base/UnitRandom.h"
#include "tests/data/CharacterTestSupport.h"

namespace {

// A character line "Hero,1" with the given columns (1-based) set and the others empty.
std::string Line(std::initializer_list<std::pair<int, const char*>> columns) {
    // Column n sits at index n - 1 and the last of the 37 is the shield id, so {35, "-1"} fills
    // fields[34]. Unset columns stay as empty text, which the loader reads as id 0.
    std::vector<std::string> fields(37);
    fields[0] = "Hero";
    fields[1] = "1";
    for (const auto& [column, text] : columns) fields[size_t(column - 1)] = text;
    std::string line = fields[0];
    for (size_t i = 1; i < fields.size(); ++i) line += "," + fields[i];
    return line;
}

void ExpectPoseAtStart() {
    EXPECT_FLOAT_EQ(PlayerPose.Position.x, 0);
    EXPECT_FLOAT_EQ(PlayerPose.PreviousPosition.x, 0);
    EXPECT_FLOAT_EQ(PlayerPose.Forward.z, 1);
    EXPECT_FLOAT_EQ(PlayerPose.Forward.x, 0);
    EXPECT_FLOAT_EQ(PlayerPose.Up.y, 1);
    EXPECT_EQ(PlayerPose.Action, 0);
    EXPECT_TRUE(PlayerMove.Running);
    EXPECT_EQ(PlayerFishing.State, 0);
}

// An entry's row is its place in the id list, so {3, 0, 0} puts id 0 at rows 1 and 2. A search for
// id 0 has to stop at row 1.
template <typename T> void AddEntries(std::vector<T>& list, std::initializer_list<int32_t> ids) {
    for (int32_t id : ids) {
        T entry;
        entry.Id = id;
        list.push_back(entry);
    }
}

class CharacterListTest : public CharacterDataTest {
  protected:
    // Lists in memory: ids chosen so that id 0 is found in some lists and not in others.
    void SetUp() override {
        // The base set-up runs first; the entries added below are the catalogue contents the
        // loader searches.
        CharacterDataTest::SetUp();
        AddEntries(CharacterMeshHeadList, {3, 0, 0});  // id 0 at row 1
        AddEntries(CharacterMeshBodyList, {3, -1});    // no id 0; id -1 at row 1
        // legs list empty
        AddEntries(CharacterTextureHeadList, {0});
        // Without an id 0, an empty column has to fall back to its default: row 0 for this list,
        // but -1 for the moustache list below.
        AddEntries(CharacterTextureBodyList, {4});
        AddEntries(HairMeshList, {0});
        AddEntries(MoustacheMeshList, {5});
        AddEntries(HairTextureList, {7});
        AddEntries(CharacterArmorList[1], {2, 0});
        AddEntries(CharacterArmorList[2], {9});
        // Id -1 sits at row 1 on purpose. The body list also has one and a body column of -1 finds
        // it, but a sword column of -1 must give -1, meaning no sword.
        AddEntries(CharacterSwordList, {0, -1});
        AddEntries(CharacterBowList, {1, 2});
        AddEntries(CharacterShieldList, {6});
    }
    // The returned reference points into CharacterList, which the next load fills anew, so use it
    // before calling LoadOne again.
    const CharacterItemType& LoadOne(const std::string& line) {
        WriteList("CharacterList.dat", {line});
        LoadCharacterList();
        EXPECT_EQ(CharacterList.size(), 1u);
        return CharacterList[0];
    }
    // Gives the item rows in inventory order, so that a test can compare the order as well as the
    // contents, and checks on the way that each entry is in use with a count of 1.
    static std::vector<int32_t> InventoryItems(const CharacterItemType& c) {
        std::vector<int32_t> rows;
        for (const InventoryItemType& entry : c.Inventory) {
            EXPECT_EQ(entry.Count, 1);
            EXPECT_TRUE(entry.InUse);
            rows.push_back(entry.Item);
        }
        return rows;
    }
    // partRow is a row of the armour, weapon or shield list, not an id; the item class, weapon
    // class and slot tell which list it belongs to. The name takes the current list size, which
    // keeps the names apart.
    static int32_t AddLinked(uint8_t itemClass, int32_t partRow, uint8_t weaponClass = 0, uint8_t slot = 0) {
        const int32_t row = AddItem("item" + std::to_string(GroundItemList.size()), itemClass);
        GroundItemList[size_t(row)].PartRow = partRow;
        GroundItemList[size_t(row)].WeaponClass = weaponClass;
        GroundItemList[size_t(row)].ArmorSlot = slot;
        return row;
    }
};

TEST_F(CharacterListTest, IdColumnsAndTheirDefaults) {
    struct Case {
        const char* What;
        std::string Line;
        int32_t Head, Body, Legs, HeadTexture, BodyTexture, Hair, Moustache, HairTexture, Armor1, Armor2,
            Sword, Bow, Shield;
    } cases[] = {
        // Id 0 everywhere: the first entry of id 0, else the column's default; an empty
        // legs list has no first entry to show.
        {"only the four texts", "Hero,1,desc,script", 1, 0, -1, 0, 0, 0, -1, 0, 1, -1, 0, -1, -1},
        {"ids found", "Hero,1,,,3,-1,0,0,4,0,0,5,0,7,0,0,2,9,8", 0, 1, -1, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1},
        {"ids nobody has", "Hero,1,,,8,8,8,8,8,8,8,8,8,8,8,8,8,8", 0, 0, -1, 0, 0, -1, -1, 0, -1, -1, 0, -1,
         -1},
        {"weapons", Line({{35, "-1"}, {36, "2"}, {37, "6"}}), 1, 0, -1, 0, 0, 0, -1, 0, 1, -1, -1, 1, 0},
        {"weapon ids nobody has", Line({{35, "5"}, {36, "5"}, {37, "5"}}), 1, 0, -1, 0, 0, 0, -1, 0, 1, -1,
         -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const CharacterItemType& r = LoadOne(c.Line);
        EXPECT_EQ(r.Name, "Hero");
        EXPECT_EQ(r.CharacterId, 1);
        EXPECT_EQ(r.HeadMesh, c.Head);
        EXPECT_EQ(r.BodyMesh, c.Body);
        EXPECT_EQ(r.LegsMesh, c.Legs);
        EXPECT_EQ(r.HeadTexture, c.HeadTexture);
        EXPECT_EQ(r.BodyTexture, c.BodyTexture);
        // The fixture adds no legs textures, so the id finds nothing, and the default here is -1
        // rather than the 0 used for head and body textures.
        EXPECT_EQ(r.LegsTexture, -1);
        EXPECT_EQ(r.HairMesh, c.Hair);
        EXPECT_EQ(r.MoustacheMesh, c.Moustache);
        EXPECT_EQ(r.BeardMesh, -1);
        EXPECT_EQ(r.HairTexture, c.HairTexture);
        EXPECT_EQ(r.Armor[1], c.Armor1);
        EXPECT_EQ(r.Armor[2], c.Armor2);
        EXPECT_EQ(r.Sword, c.Sword);
        EXPECT_EQ(r.Bow, c.Bow);
        EXPECT_EQ(r.Shield, c.Shield);
        // Slots the file gives and finds nothing for are -1; the slots it does not give (0,
        // 19 to 40) stay 0, as every field of a read row starts (their lists are empty).
        for (int32_t slot : {3, 14, 18}) EXPECT_EQ(r.Armor[size_t(slot)], -1) << slot;
        for (int32_t slot : {0, 19, 40}) EXPECT_EQ(r.Armor[size_t(slot)], 0) << slot;
    }
    EXPECT_EQ(LoadOne("Hero,1,A text,Its script").Description, "A text");
    EXPECT_EQ(LoadOne("Hero,1,A text,Its script").ScriptName, "Its script");
}

// Several items can point at one catalogue row. Item class, weapon class and armour slot decide
// between them, so the gun on bow row 1 and the bow on sword row 0 are left out.
TEST_F(CharacterListTest, StartingEquipmentInOrderAndOnce) {
    const int32_t sword = AddLinked(ItemClassWeapon, 0, 2);
    const int32_t gun = AddLinked(ItemClassWeapon, 1, 6);       // a gun of the bow list
    const int32_t bow = AddLinked(ItemClassWeapon, 1, 4);       // a crossbow
    const int32_t notSword = AddLinked(ItemClassWeapon, 0, 3);  // a bow of row 0: not the sword
    const int32_t mail1 = AddLinked(ItemClassArmor, 0, 0, 2);
    const int32_t helm = AddLinked(ItemClassArmor, 1, 0, 1);
    const int32_t shield = AddLinked(ItemClassShield, 0);
    const int32_t mail2 = AddLinked(ItemClassArmor, 0, 0, 2);
    AddLinked(ItemClassArmor, 0, 0, 3);  // another slot's row 0
    AddLinked(ItemClassFood, 0);
    (void)gun;
    (void)notSword;
    // Sword id 0, bow id 2 (row 1), shield id 6; armour slot 1 id 0 (row 1), slot 2 id 9 (row 0).
    const CharacterItemType& c = LoadOne(Line({{17, "0"}, {18, "9"}, {35, "0"}, {36, "2"}, {37, "6"}}));
    // Sword, shield and bow come first, then armour by slot. Within slot 2 both mails link to row
    // 0, and both are given in the order they were registered.
    EXPECT_EQ(InventoryItems(c), (std::vector<int32_t>{sword, shield, bow, helm, mail1, mail2}));
    // No weapons, no armour: nothing given.
    EXPECT_TRUE(LoadOne(Line({{17, "5"}, {18, "5"}, {35, "-1"}, {36, "-1"}, {37, "-1"}})).Inventory.empty());
}

TEST_F(CharacterListTest, LiveStateStartValues) {
    ExportedCharacters.resize(2);
    // Three numbers are drawn and the generator is seeded again, so the loader draws the same
    // three for row 0: blink, talk, then mouth. A draw of 0.5 would give a blink timer of 3.
    // Another draw placed before these in the loader would break the expectations.
    SeedFrameRandom(7);
    const float r[3] = {FrameRandom(), FrameRandom(), FrameRandom()};
    SeedFrameRandom(7);
    WriteList("CharacterList.dat", {"A,4", "B,4"});
    LoadCharacterList();
    EXPECT_TRUE(ExportedCharacters.empty());
    ASSERT_EQ(CharacterList.size(), 2u);  // one id, two rows
    const CharacterItemType& c = CharacterList[0];
    EXPECT_EQ(c.FishingRod, -1);
    EXPECT_EQ(c.AliveState, 1);
    EXPECT_EQ(c.Way, -1);
    EXPECT_EQ(c.WayPoint, -1);
    EXPECT_EQ(c.StandObject, -1);
    EXPECT_EQ(c.PreviousOverheadPart, -1);
    EXPECT_EQ(c.Visible, 1);
    EXPECT_FALSE(c.Enabled);
    for (int32_t i = 0; i < ParamValueCount; ++i) EXPECT_EQ(GetParamValue(c, i), i < 6 ? 100.0f : 0.0f) << i;
    EXPECT_FLOAT_EQ(c.DescHeight, 1.9f);
    EXPECT_FLOAT_EQ(c.SelectionDist, 1);
    EXPECT_FLOAT_EQ(c.JumpFactor[1], 1);
    EXPECT_FLOAT_EQ(c.MoveFactorTarget, 1);
    EXPECT_FLOAT_EQ(c.ScaleRate, 0);
    EXPECT_EQ(c.CameraMode, 1);
    EXPECT_EQ(c.AiTarget, -1);
    EXPECT_FLOAT_EQ(c.BlinkTimer, 2 + 2 * r[0]);
    EXPECT_FLOAT_EQ(c.TalkTimer, 0.1f + 0.1f * r[1]);
    EXPECT_FLOAT_EQ(c.MouthOpenTime, 0.1f + 0.1f * r[2]);
    EXPECT_EQ(c.LinkParent, -1);
    EXPECT_FLOAT_EQ(c.LinkDirection.z, 1);
    EXPECT_FLOAT_EQ(c.LinkUp.y, 1);
    for (int32_t line : c.EventLine) EXPECT_EQ(line, -1);
    EXPECT_NE(CharacterList[1].BlinkTimer, c.BlinkTimer);  // drawn anew per row
}

TEST_F(CharacterListTest, AnEmptyFileGivesTheNonameRowAndTheStartPose) {
    // The pose and fishing state are moved off their start values, so that the closing check can
    // pass only if the load resets them.
    PlayerPose.Position = Vector3(5, 5, 5);
    PlayerPose.Forward = Vector3(1, 0, 0);
    PlayerPose.Action = 9;
    PlayerFishing.State = 3;
    // An empty line and a line of spaces both count as no character.
    WriteList("CharacterList.dat", {"", "   "});
    LoadCharacterList();
    ASSERT_EQ(CharacterList.size(), 1u);
    const CharacterItemType& c = CharacterList[0];
    EXPECT_EQ(c.Name, "Noname");
    EXPECT_EQ(c.Description, "Noname");
    EXPECT_EQ(c.ScriptName, "Noname");
    EXPECT_EQ(c.CharacterId, 1);
    EXPECT_EQ(c.HeadMesh, 0);
    // These zeros are set directly. A lookup of id 0 would have given head row 1 with this
    // fixture.
    EXPECT_EQ(c.HairMesh, 0);
    EXPECT_EQ(c.BeardTexture, 0);
    for (int32_t slot : c.Armor) EXPECT_EQ(slot, -1);
    EXPECT_EQ(c.Sword, -1);
    EXPECT_EQ(c.FishingRod, -1);
    EXPECT_EQ(c.AliveState, 1);
    EXPECT_EQ(c.Way, -1);
    EXPECT_EQ(c.StandObject, -1);
    EXPECT_EQ(c.CameraMode, 1);
    EXPECT_EQ(c.AiTarget, -1);
    // Little else is set: the row is invisible, without health, size or handlers.
    EXPECT_EQ(c.Visible, 0);
    EXPECT_FLOAT_EQ(c.Health, 0);
    EXPECT_FLOAT_EQ(c.Scale, 0);
    EXPECT_FLOAT_EQ(c.BlinkTimer, 0);
    // A row read from a line has -1 here instead.
    for (int32_t line : c.EventLine) EXPECT_EQ(line, 0);

    ExpectPoseAtStart();
}

}  // namespace
