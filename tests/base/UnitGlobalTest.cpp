/*
 * Checks the program's global tables and the records kept in them: the layout and reset of a
 * ground cell, the index arithmetic of the map grids, the return to the start state, the numbering
 * of a character's values, and who owns the blocks of a script. Much of this is state shared by
 * the whole process, so the tests of map size and key names reset it before they begin and again
 * when they finish.
 */
#include "base/UnitGlobal.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

// Eight fields come before CellFlags, so offsets 7 and 8 mean one byte each with no gaps. A field
// added or widened among them would shift the ones behind it.
TEST(GroundCell, LayoutIsTheStoredRecord) {
    EXPECT_EQ(offsetof(GroundCellType, Layer1), 0u);
    EXPECT_EQ(offsetof(GroundCellType, ShadeLayerSaved), 7u);
    EXPECT_EQ(offsetof(GroundCellType, CellFlags), 8u);
    EXPECT_EQ(offsetof(GroundCellType, DensityPatch), 12u);
}

TEST(GroundCell, ResetKeepsRotationsAndFlags) {
    // The layer and density values differ from what the reset writes, so a field it missed would
    // show.
    GroundCellType cell{5, 5, 3, 6, 6, 2, 7, 7, 9, {}, 12};
    ResetGroundCell(cell);
    EXPECT_EQ(cell.Layer1, 0);
    EXPECT_EQ(cell.Layer1Saved, 0);
    EXPECT_EQ(cell.Layer2, -1);
    EXPECT_EQ(cell.Layer2Saved, -1);
    EXPECT_EQ(cell.ShadeLayer, -1);
    EXPECT_EQ(cell.ShadeLayerSaved, -1);
    EXPECT_EQ(cell.DensityPatch, -1);
    EXPECT_EQ(cell.Layer1Rotation, 3);
    EXPECT_EQ(cell.Layer2Rotation, 2);
    EXPECT_EQ(cell.CellFlags, 9);
}

TEST(GridIndices, SmallerMapUsesTheFirstCells) {
    ResetWorldTables();
    // The row step follows the map's width: with 512, cell (3, 2) is 1027. Corners are one more
    // than cells on each side, so their row step is 513 and 512 is still a valid coordinate.
    MapWidth = MapHeight = 512;
    EXPECT_EQ(CellIndex(3, 2), 2 * 512 + 3);
    EXPECT_EQ(CellIndex(511, 511), 511 * 512 + 511);
    EXPECT_EQ(CellIndex(512, 0), -1);
    EXPECT_EQ(CellIndex(0, -1), -1);
    EXPECT_EQ(CornerIndex(512, 512), 512 * 513 + 512);
    EXPECT_EQ(CornerIndex(513, 0), -1);
    // The region grid does not shrink with the map: at this smaller size region (127, 127) is
    // still the last of the whole grid.
    EXPECT_EQ(RegionIndex(127, 127), RegionGridSize - 1);
    EXPECT_EQ(RegionIndex(128, 0), -1);
    // Puts the size back to 1024, which later tests in the same process would otherwise find at
    // 512.
    ResetWorldTables();
    EXPECT_EQ(MapWidth, 1024);
    EXPECT_EQ(CellIndex(1023, 1023), CellGridSize - 1);
}

TEST(SaveSlots, RunFromMinusOneToNine) {
    // Slot numbers are shifted by one against the array, so -1 is place 0 and 9 is place 10.
    // Numbers outside give null, which a caller has to check for.
    EXPECT_EQ(GetSaveSlot(-1), &SaveSlots[0]);
    EXPECT_EQ(GetSaveSlot(9), &SaveSlots[10]);
    EXPECT_EQ(GetSaveSlot(-2), nullptr);
    EXPECT_EQ(GetSaveSlot(10), nullptr);
}

TEST(GlobalState, ResetGivesTheProgramStartState) {
    // Each value set here differs from its start value, so that anything the reset leaves out
    // fails below.
    ProgramMode = ProgramModeRunning;
    DeviceReady = WorldLoaded = QuitRequested = TerminateRequested = GameEnded = true;
    KeyDownTable[65] = true;
    KeyNameTable[65] = "A";
    LastKey = 65;
    ScriptFolder = "x/";
    MapObjectList.resize(3);
    MapObjectCells[7].Add(2);
    AlwaysVisibleObjectList.Add(1);
    GroundCellGrid[5].Layer1 = 3;
    GroundColorGrid[9] = 0xFF00FF00;
    GroundObjectList.resize(2);
    GlobalVars.push_back({"A", 0, 1, ""});
    GlobalEventLine[2] = 14;
    TalkState.Partner = 4;
    SystemSettings.GRAVITY = 1;
    // Kept from before the reset because this number must not simply stay as it was: a change in
    // it is the sign that the script tables were replaced.
    const uint32_t generation = ScriptGeneration;

    ResetGlobalState();

    EXPECT_EQ(ProgramMode, 0);
    EXPECT_FALSE(DeviceReady || WorldLoaded || QuitRequested || TerminateRequested || GameEnded);
    EXPECT_FALSE(KeyDownTable[65]);
    EXPECT_EQ(KeyNameTable[65], "");
    EXPECT_EQ(LastKey, 0);
    EXPECT_EQ(ScriptFolder, "");
    EXPECT_TRUE(MapObjectList.empty());
    EXPECT_TRUE(MapObjectCells[7].Empty());
    EXPECT_TRUE(AlwaysVisibleObjectList.Empty());
    EXPECT_EQ(GroundCellGrid[5].Layer1, 0);
    EXPECT_EQ(GroundColorGrid[9], 0u);
    EXPECT_TRUE(GroundObjectList.empty());
    EXPECT_TRUE(GlobalVars.empty());
    EXPECT_EQ(GlobalEventLine[2], -1);
    EXPECT_EQ(TalkState.Partner, -1);
    EXPECT_NE(ScriptGeneration, generation);  // script tables replaced
    EXPECT_FLOAT_EQ(SystemSettings.GRAVITY, 8.0f);
}

TEST(Catalogues, NewRowsStartWithoutHandlers) {
    ObjectItemType object;
    ItemItemType item;
    CharacterItemType character;
    for (int32_t line : object.EventLine) EXPECT_EQ(line, -1);
    for (int32_t line : item.EventLine) EXPECT_EQ(line, -1);
    for (int32_t line : character.EventLine) EXPECT_EQ(line, -1);
    for (int32_t row : character.Armor) EXPECT_EQ(row, -1);
    EXPECT_TRUE(object.VisibleSwitch && object.EnabledSwitch && object.Overburn && object.LightingOn);
    EXPECT_EQ(character.AliveState, 1);
    EXPECT_FLOAT_EQ(character.Health, 100.0f);
}

TEST(KeyNames, FirstEqualEntry) {
    ResetGlobals();
    KeyNameTable[70] = "F";
    KeyNameTable[300] = "F";
    // Entries 70 and 300 hold the same name, and the lower index wins.
    EXPECT_EQ(FindKeyName("F"), 70);
    EXPECT_EQ(FindKeyName("G"), -1);
    ResetGlobals();
}

}  // namespace

namespace {

TEST(Catalogues, ParamValuesRunFromHealthToTheLastSkill) {
    CharacterItemType c;
    // Each row points to its field as either a float or an integer member; the other pointer is
    // null.
    struct Case {
        int32_t Index;
        float CharacterItemType::*Float;
        int32_t CharacterItemType::*Int;
    } words[] = {
        {0, &CharacterItemType::Health, nullptr},         {3, &CharacterItemType::HealthMax, nullptr},
        {5, &CharacterItemType::HungerMax, nullptr},      {6, nullptr, &CharacterItemType::Level},
        {8, nullptr, &CharacterItemType::NextLevel},      {9, &CharacterItemType::ItemWeight, nullptr},
        {10, &CharacterItemType::ItemWeightMax, nullptr},
    };
    for (const Case& w : words) {
        SetParamValue(c, w.Index, 7);
        // The field is read directly as well as through GetParamValue, since a setter and getter
        // with the same wrong numbering would agree with each other.
        EXPECT_EQ(w.Float ? c.*w.Float : float(c.*w.Int), 7.0f) << w.Index;
        EXPECT_EQ(GetParamValue(c, w.Index), 7.0f) << w.Index;
    }
    // The arrays follow in order: Attributes, AttributesMax, WeaponSkills, WeaponSkillsMax, Skills.
    SetParamValue(c, 11, 1), SetParamValue(c, 24, 2), SetParamValue(c, 25, 3), SetParamValue(c, 60, 4);
    SetParamValue(c, 61, 5), SetParamValue(c, ParamValueCount - 1, 6);
    // Single values take 0 to 10, Attributes 11 to 17, AttributesMax 18 to 24, WeaponSkills 25 to
    // 42, WeaponSkillsMax 43 to 60, and Skills start at 61. Changing the length of one array
    // renumbers all that follow.
    EXPECT_EQ(c.Attributes[0], 1);
    EXPECT_EQ(c.AttributesMax[6], 2);
    EXPECT_EQ(c.WeaponSkills[0], 3);
    EXPECT_EQ(c.WeaponSkillsMax[17], 4);
    EXPECT_EQ(c.Skills[0], 5);
    EXPECT_EQ(c.Skills[60], 6);
    // Outside the words: 0 and nothing written; integer words saturate.
    EXPECT_EQ(GetParamValue(c, ParamValueCount), 0.0f);
    EXPECT_EQ(GetParamValue(c, -1), 0.0f);
    SetParamValue(c, ParamValueCount, 9);
    // Converting 1e20 to a 32-bit integer is undefined in C++, so the setter has to limit the
    // value before the cast.
    SetParamValue(c, 61, 1e20f);
    EXPECT_EQ(c.Skills[0], INT32_MAX);
}

}  // namespace

namespace {

// A run holds its script's blocks by handle: a table that grows or is replaced under it must
// leave the blocks alive and where they were, and a copied record must not write into them.
TEST(ScriptStore, RunsKeepTheirBlocksThroughGrowthReplacementAndCopies) {
    std::vector<ObjectItemType> table(1);
    table[0].Script = ScriptDataType{"@EVENT_USE", "END"};
    table[0].Vars = ScriptVarType{{"HIT", 0, 1, ""}};
    // These handles play the part of a run: they share ownership of the blocks, which therefore
    // outlive the record they came from.
    const ScriptLinesHandle lines = table[0].Script.Handle();
    const ScriptVarsHandle vars = table[0].Vars.Handle();

    table.resize(100);  // reallocates: the rows move, their blocks stay
    EXPECT_EQ(table[0].Script.Handle(), lines);
    EXPECT_EQ(table[0].Vars.Handle(), vars);

    ObjectItemType copy = table[0];  // a clone: blocks of its own
    (*copy.Vars)[0].Value = 9;
    (*copy.Script)[1] = "JUMP";
    EXPECT_FLOAT_EQ((*vars)[0].Value, 1);
    EXPECT_EQ((*lines)[1], "END");

    table[1].Script.Share(table[0].Script);  // one script file, two types
    EXPECT_TRUE(table[1].Script.SharesWith(table[0].Script));
    table[0].Vars = ScriptVarType{{"HIT", 0, 5, ""}};  // assigning writes into the block the run sees
    // The assignment fills the existing block. Putting a new one in its place would leave this
    // handle at the old value 1.
    EXPECT_FLOAT_EQ((*vars)[0].Value, 5);

    table.clear();  // a load replaces the table: the run's blocks live on
    EXPECT_EQ((*lines)[0], "@EVENT_USE");
    EXPECT_FLOAT_EQ((*vars)[0].Value, 5);

    ObjectItemType moved = std::move(copy);  // the moved-from record stays usable
    // Dereferencing Vars after the move requires the moved-from record to hold an empty block, not
    // a null one.
    EXPECT_TRUE(copy.Vars->empty());
    EXPECT_EQ(moved.Vars->size(), 1u);
}

// Changes to the globals show through these handles because they point at the objects themselves,
// and so letting go of a handle must not delete them.
TEST(ScriptStore, GlobalHandlesNameTheGlobalsThemselves) {
    EXPECT_EQ(GlobalScriptHandle().get(), &GlobalScript);
    EXPECT_EQ(GlobalVarsHandle().get(), &GlobalVars);
}

}  // namespace
