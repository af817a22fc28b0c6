// The script loader on type scripts: the line rules, the label pass, the header pass with its
// ATTR table, sharing, starting items, variables and handlers over full and map loads, and
// damaged or unsafe input.
#include "tests/script/ScriptLoaderTestSupport.h"

#include "base/UnitLoadError.h"
#include "tests/support/CameraTestSupport.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/MathTestSupport.h"
#include "tools/writers/ByteWriter.h"

namespace {

// ---- Lines ------------------------------------------------------------------------------------

struct LinesCase {
    // Printed with a failed comparison, since the suite's cases are told apart only by an index.
    const char* What;
    // One entry is one record of the file, so a "+" record is still separate here and is joined
    // only by the load.
    std::vector<std::string> Records;
    // A compiled command carries its three-digit number between two "#" signs, and a SAY also gets
    // a four-digit talk number at its end. Labels stay without a prefix.
    ScriptDataType Lines;  // compiled
};

class ScriptLines : public ScriptLoaderTest, public ::testing::WithParamInterface<LinesCase> {};

// The character is added before the load and has the name of the file, which is how the load comes
// to read Knight.scr for it. The whole block is compared, so an extra or dropped line fails as
// well as a changed one.
TEST_P(ScriptLines, AreReadAsTheLineRulesSay) {
    const int32_t c = AddCharacter("Knight");
    WriteScript("Knight.scr", GetParam().Records);
    LoadScripts("");
    EXPECT_EQ(*CharacterList[size_t(c)].Script, GetParam().Lines) << GetParam().What;
}

// In the first case the three blanks come from two sources: one that the join puts in and the two
// that stand after the "+". Only blanks outside the "+" are trimmed, so "  +  world" adds "
// world" to "SAY, Hello".
const LinesCase LinesCases[] = {
    {"\"+\" joins after one blank, across a comment and an empty line",
     {"SAY, Hello", "// between", "", "  +  world"},
     {"#007#SAY, Hello   world, 0001"}},
    {"a \"+\" before the file's first line is dropped", {"+lost", "SAY, kept"}, {"#007#SAY, kept, 0001"}},
    {"lines are trimmed; comments and empty lines dropped",
     {"\t@EVENT_NEAR  ", "//SAY, no", "   ", "END"},
     {"@EVENT_NEAR", "#017#END"}},
};
INSTANTIATE_TEST_SUITE_P(Cases, ScriptLines, ::testing::ValuesIn(LinesCases));

// ---- Labels -----------------------------------------------------------------------------------

struct LabelCase {
    // Names the rule under test in the failure message of the three checks.
    const char* What;
    std::vector<std::string> Common, Map;  // Map empty: no map file
    // A handler's value is an index from 0 into the compiled lines, common lines first and then
    // the map's. A name without a label gives -1.
    int32_t Near, Hit;                     // EventLine of EVENT_NEAR and EVENT_HIT after both loads
    int32_t Attack = -1;                   // of EVENT_ATTACK, the table's last event
};

class Labels : public ScriptLoaderTest, public ::testing::WithParamInterface<LabelCase> {};

// Both loads run in each case, also without a map file. The map load then has nothing to append
// and must leave the handlers of the full load as they were.
TEST_P(Labels, GiveTheLineAfterTheLastLabelOfTheName) {
    const int32_t c = AddCharacter("Knight");
    WriteScript("Knight.scr", GetParam().Common);
    if (!GetParam().Map.empty()) WriteScript("Map/Knight.scr", GetParam().Map);
    LoadScripts("");
    LoadScripts("Map");
    // EventLine is indexed by event number: 1 is EVENT_NEAR and 10 is EVENT_HIT in the character's
    // table. Object types number their events differently, so these indices hold for characters
    // only.
    EXPECT_EQ(CharacterList[size_t(c)].EventLine[1], GetParam().Near) << GetParam().What;
    EXPECT_EQ(CharacterList[size_t(c)].EventLine[10], GetParam().Hit) << GetParam().What;
    EXPECT_EQ(CharacterList[size_t(c)].EventLine[CharacterEventAttack], GetParam().Attack) << GetParam().What;
}

const LabelCase LabelCases[] = {
    {"a label's handler starts on the next line", {"SAY, x", "@EVENT_NEAR", "END"}, {}, 2, -1},
    {"the token is cut at the first comma and upper-cased", {"@event_near, why", "@EVENT_HIT|X"}, {}, 1, -1},
    {"the last label of a name wins", {"@EVENT_NEAR", "END", "@EVENT_NEAR", "END"}, {}, 3, -1},
    {"a map's label, appended after the common lines, takes over",
     {"@EVENT_NEAR", "END", "@EVENT_HIT", "END"},
     {"@EVENT_NEAR", "END"},
     5,
     3},
    {"the table's last event has its label too", {"SAY, x", "@EVENT_ATTACK", "END"}, {}, -1, -1, 2},
};
INSTANTIATE_TEST_SUITE_P(Cases, Labels, ::testing::ValuesIn(LabelCases));

// A handler is an index into a block of lines that the next full load replaces. An index left over
// from the old map would point past the new lines or at an unrelated one, so the full load must
// set it back to -1 even for types it reads no file for.
TEST_F(ScriptLoaderTest, AFullLoadForgetsTheHandlersOfTheMapBefore) {
    const int32_t c = AddCharacter("Knight");
    // Types whose only file is the map's: the full load reads no file of theirs.
    const int32_t guard = AddCharacter("Guard"), apple = AddItem("Apple"), door = AddObject("Door");
    WriteScript("Knight.scr", {"SAY, x"});
    WriteScript("Map/Knight.scr", {"@EVENT_HIT", "END"});
    WriteScript("Map/Guard.scr", {"@EVENT_HIT", "END"});
    WriteScript("Map/Apple.scr", {"@EVENT_USE", "END"});
    WriteScript("Map/Door.scr", {"@EVENT_USE", "END"});
    LoadScripts("");
    LoadScripts("Map");
    // These checks make sure that the map load did set the handlers, as otherwise the -1 expected
    // below would prove nothing. The knight's common line comes first, so his label is on 1 and
    // his handler on 2; the others have only map lines, with the label on 0 and the handler on 1.
    ASSERT_EQ(CharacterList[size_t(c)].EventLine[10], 2);
    ASSERT_EQ(CharacterList[size_t(guard)].EventLine[10], 1);
    ASSERT_EQ(GroundItemList[size_t(apple)].EventLine[ItemEventUse], 1);
    ASSERT_EQ(GroundObjectList[size_t(door)].EventLine[ObjectEventUse], 1);
    LoadScripts("");  // the next map has no handler: none may point into the lines of the old one
    EXPECT_EQ(CharacterList[size_t(c)].EventLine[10], -1);
    // The map's two lines are gone again, and only the common "SAY, x" is left.
    EXPECT_EQ(CharacterList[size_t(c)].Script->size(), 1u);
    EXPECT_EQ(CharacterList[size_t(guard)].EventLine[10], -1);
    EXPECT_EQ(GroundItemList[size_t(apple)].EventLine[ItemEventUse], -1);
    EXPECT_EQ(GroundObjectList[size_t(door)].EventLine[ObjectEventUse], -1);
}

// ---- Header -----------------------------------------------------------------------------------

struct HeaderCase {
    const char* What;
    std::vector<std::string> Records;
    // The order counts, since the names are compared as a list in the order of declaration.
    std::vector<std::string> Vars;  // names (objects: after PARAMETER0..7)
    // A plain function pointer, so the lambdas in the table can capture nothing and must reach the
    // loaded type through its row.
    void (*Check)(int32_t row);     // the type's header values; nullptr: none checked
};

// Selects the table that the type "T" is added to and whose variables are read back. The same
// header line can mean different things by kind, as LIGHT does for an object and an item.
enum class KindType { Character, Animal, Object, Item };

class Header : public ScriptLoaderTest,
               public ::testing::WithParamInterface<std::pair<KindType, HeaderCase>> {};

// The sounds and items are set up alike for each case, before the load, because header lines name
// them and the load turns the names into rows.
TEST_P(Header, DeclaresAndSetsWhatItsSectionsSay) {
    const auto& [kind, c] = GetParam();
    // Two rows have the name "Roll" and only the second has Placement 1. A MOVESOUND that took the
    // first match by name would give 0, where the object case expects 1.
    GroundSoundList.resize(3);
    GroundSoundList[0].Name = "Roll";  // not a moving source
    GroundSoundList[1].Name = "Roll";
    GroundSoundList[1].Placement = 1;
    GroundSoundList[2].Name = "Brake";
    GroundSoundList[2].Placement = 1;
    Sound.Banks.resize(2);
    // STEP stands at index 1 but carries 7. SOUNDSTEP is expected to give 7, so a mix-up of the
    // bank's index and the sound's own value shows.
    Sound.Banks[FXBank] = {{"THUD", 0, 0}, {"STEP", 0, 7}};
    // The order fixes the rows that the ITEM case checks: Apple is 0 and Sword is 1. An item type
    // under test therefore gets row 2.
    AddItem("Apple");
    AddItem("Sword");
    int32_t row = -1;
    const ScriptVarType* vars = nullptr;
    switch (kind) {
    case KindType::Character:
        row = AddCharacter("T");
        break;
    case KindType::Animal:
        row = AddAnimal("T");
        break;
    case KindType::Object:
        row = AddObject("T");
        break;
    case KindType::Item:
        row = AddItem("T");
        break;
    }
    WriteScript("T.scr", c.Records);
    LoadScripts("");
    // The pointer is taken only after the load, so it refers to the variables the load put in
    // place and not to those the new row began with.
    switch (kind) {
    case KindType::Character:
        vars = &*CharacterList[size_t(row)].Vars;
        break;
    case KindType::Animal:
        vars = &*GroundAnimalList[size_t(row)].Vars;
        break;
    case KindType::Object:
        vars = &*GroundObjectList[size_t(row)].Vars;
        break;
    case KindType::Item:
        vars = &*GroundItemList[size_t(row)].Vars;
        break;
    }
    // Object types begin with their eight parameters, which the cases leave out, so the expected
    // list is completed here for that kind alone.
    EXPECT_EQ(VarNames(*vars), kind == KindType::Object ? WithParameters(c.Vars) : c.Vars) << c.What;
    if (c.Check) c.Check(row);
}

// The variable list also shows where a header ended: a name declared after the ending line, such
// as LATE or the item's T, must be missing. Lines that a kind does not know, such as UNKNOWN, 9 or
// an animal's SCALE, are passed over without ending the header, since later lines still take
// effect.
const std::pair<KindType, HeaderCase> HeaderCases[] = {
    {KindType::Character,
     {"a label before the first command is a variable of value 0; SAY ends the header",
      {"DATA", "MET, 2.5", "@EVENT_NEAR", "SAY, Hello", "DATA", "LATE, 1"},
      {"MET", "@EVENT_NEAR"},
      [](int32_t row) {
          const ScriptVarType& v = *CharacterList[size_t(row)].Vars;
          EXPECT_FLOAT_EQ(v[0].Value, 2.5f);
          EXPECT_FLOAT_EQ(v[1].Value, 0);
          EXPECT_EQ(CharacterList[size_t(row)].EventLine[1], 3);
      }}},
    {KindType::Character,
     {"TEXT keeps the text as written; a variable named like a command (TIME) ends the header",
      {"TEXT", "title, Sir Aldric", "DATA", "TIME, 3", "LATE, 1"},
      {"TITLE"},
      [](int32_t row) { EXPECT_EQ((*CharacterList[size_t(row)].Vars)[0].Text, "Sir Aldric"); }}},
    {KindType::Character, {"ARRAY ends a type's header", {"DATA", "A, 1", "ARRAY", "B, 1"}, {"A"}, nullptr}},
    {KindType::Character,
     {"ITEM rows: count, flag, equipped; an unknown item adds nothing",
      {"ITEM", "sword, 1, 1, 1", "Pear, 3, 0, 0", "Apple, 2x, 0, 0", "apple, 4, -1, -1"},
      {},
      [](int32_t row) {
          const std::vector<ScriptItemType>& items = CharacterList[size_t(row)].StartItems;
          // Four rows are written and three arrive: "Pear" names no known item and is dropped
          // without leaving a gap, so the last apple row is at index 2. Item names match in any
          // case, as "sword" and "apple" show.
          ASSERT_EQ(items.size(), 3u);
          EXPECT_EQ(items[2].Flag, 0) << "a flag is set above 0 only";
          EXPECT_EQ(items[2].Equipped, 0);
          EXPECT_EQ(items[0].Item, 1);
          EXPECT_EQ(items[0].Count, 1);
          EXPECT_EQ(items[0].Flag, 1);
          EXPECT_EQ(items[0].Equipped, 1);
          EXPECT_EQ(items[1].Item, 0);
          EXPECT_EQ(items[1].Count, 2);  // the leading part of "2x"
          EXPECT_EQ(items[1].Flag, 0);
          EXPECT_EQ(items[1].Equipped, 0);
          EXPECT_TRUE(CharacterList[size_t(row)].Inventory.empty());  // a full load hands out nothing
      }}},
    {KindType::Character,
     {"character keywords",
      {"ATTR", "SCALE, 1.5", "HEALTHMAX, 80", "JUMPFACTOR, 2, 3", "ENABLED, 0", "WATERREFLECTION, 2",
       "DISTSCALEMODE, 300", "VISIBLE, 4", "CLIPDIST, 2.5abc", "UNKNOWN, 9", "DESCHEIGHT, 2.5", "SELECTIONDIST, 3",
       "EVENTNEARDIST, 4", "EVENTFARDIST, 6", "ANIMATIONFACTOR, 1.5", "MOVEFACTOR, 0.5", "GRAVITYFACTOR, 2",
       "BLOWFACTOR, 3"},
      {},
      [](int32_t row) {
          const CharacterItemType& c = CharacterList[size_t(row)];
          EXPECT_FLOAT_EQ(c.Scale, 1.5f);
          // SCALE sets the target along with the value and leaves the rate at 0, so that no
          // gradual change starts from the header. The animation and move factors set their
          // targets in the same way.
          EXPECT_FLOAT_EQ(c.ScaleTarget, 1.5f);
          EXPECT_FLOAT_EQ(c.ScaleRate, 0);
          EXPECT_FLOAT_EQ(c.HealthMax, 80);
          // HEALTHMAX fills the current health too, so the character starts with the full 80.
          EXPECT_FLOAT_EQ(c.Health, 80);
          EXPECT_FLOAT_EQ(c.JumpFactor[0], 2);
          EXPECT_FLOAT_EQ(c.JumpFactor[1], 3);
          EXPECT_FALSE(c.Enabled);  // only a 0 keeps a scripted character off
          // The script says 2 and the field holds 1: this keyword is kept as a switch, unlike
          // VISIBLE below, which keeps its 4.
          EXPECT_EQ(c.InReflection, 1);
          // 300 is 256 + 44, and only the 44 fits into the byte.
          EXPECT_EQ(c.DistScaleMode, 44);  // the low byte
          EXPECT_EQ(c.Visible, 4);
          EXPECT_FLOAT_EQ(c.ClipDist, 2.5f);
          EXPECT_FLOAT_EQ(c.DescHeight, 2.5f);
          EXPECT_FLOAT_EQ(c.SelectionDist, 3);
          EXPECT_FLOAT_EQ(c.EventNearDist, 4);
          EXPECT_FLOAT_EQ(c.EventFarDist, 6);
          EXPECT_FLOAT_EQ(c.AnimationFactor, 1.5f);
          EXPECT_FLOAT_EQ(c.AnimationFactorTarget, 1.5f);
          EXPECT_FLOAT_EQ(c.MoveFactor, 0.5f);
          EXPECT_FLOAT_EQ(c.MoveFactorTarget, 0.5f);
          EXPECT_FLOAT_EQ(c.GravityFactor, 2);
          EXPECT_FLOAT_EQ(c.BlowFactor, 3);
      }}},
    {KindType::Character,
     {"ENABLED keeps its integer",
      {"ATTR", "ENABLED, 2"},
      {},
      [](int32_t row) { EXPECT_EQ(CharacterList[size_t(row)].Enabled, 2); }}},
    {KindType::Character,
     {"a scripted character is enabled",
      {"SAY, x"},
      {},
      [](int32_t row) { EXPECT_TRUE(CharacterList[size_t(row)].Enabled); }}},
    {KindType::Animal,
     {"animal keywords",
      {"ATTR", "VISIBLE, 0", "ENABLED, 3", "CONTROLED, 0", "SHADOWSCALE, 0.5", "SCALE, 9", "DATA",
       "SPEED, 3"},
      {"SPEED"},
      [](int32_t row) {
          // The SPEED declared after the unknown SCALE line is part of the expected variables, so
          // the header went on past it.
          const AnimalItemType& a = GroundAnimalList[size_t(row)];
          EXPECT_EQ(a.Visible, 0);
          EXPECT_EQ(a.Enabled, 3);
          EXPECT_EQ(a.Controled, 0);
          EXPECT_FLOAT_EQ(a.ShadowScale, 0.5f);
          EXPECT_FLOAT_EQ(a.Scale, 1);  // SCALE is a character's keyword
      }}},
    {KindType::Object,
     {"an object's header stops at its first label", {"DATA", "A, 1", "@EVENT_USE", "B, 2"}, {"A"}, nullptr}},
    {KindType::Object,
     {"LIGHT is the ATTR keyword of an object, also on a compiled line",
      {"ATTR", "LIGHT, 0", "SELECTIONDIST, 3", "DATA", "LIGHT, 2"},
      {},
      [](int32_t row) {
          // LIGHT is also a command, so the compiled line has a number in front. The header must
          // see through that prefix under ATTR. Under DATA the same word counts as a command and
          // ends the header, which is why no variable LIGHT is expected.
          const ObjectItemType& t = GroundObjectList[size_t(row)];
          EXPECT_FALSE(t.LightingOn);  // on until the header turns it off
          EXPECT_FLOAT_EQ(t.SelectionDist, 3);
          EXPECT_EQ((*t.Script)[1], "#258#LIGHT, 0");
      }}},
    {KindType::Object,
     {"CASTSHADOW with one value, DESCCOLOR, DEEPCOLOR's 64-bit colour, sounds",
      {"ATTR", "CASTSHADOW, 3", "DESCCOLOR, 1, 2, 3", "DEEPCOLOR, 1, 2.5, 4294967297", "SOUNDSTEP, step",
       "MOVESOUND, roll, Brake, none", "DESCSHOW, -1", "OVERBURN, 0", "HEALTHMAX, 50", "CLIPLAYER, 3"},
      {},
      [](int32_t row) {
          const ObjectItemType& t = GroundObjectList[size_t(row)];
          EXPECT_EQ(t.CastShadow, 3);
          EXPECT_TRUE(t.CastShadowForcible);  // no second value: stays on
          // The three values become the red, green and blue bytes in that order, and the top byte
          // is filled with FF: 1, 2, 3 gives FF 01 02 03.
          EXPECT_EQ(t.DescColor, 0xFF010203u);
          EXPECT_TRUE(t.DeepTintOn);
          EXPECT_FLOAT_EQ(t.DeepTintDepth, 2.5f);
          // 4294967297 is 2 to the 32nd plus 1. It is read in 64 bits and cut to the low 32, which
          // leaves 1; a read that stopped at the 32-bit limit would give another colour.
          EXPECT_EQ(t.DeepTintColor, 1u);
          EXPECT_EQ(t.SoundStep, 7);
          // Names are matched in any case and only among moving sources. "none" matches no sound
          // and gives -1, the same value as the fourth place, for which the line has no name.
          EXPECT_EQ(t.MoveSounds, (std::array<int32_t, 4>{1, 2, -1, -1}));
          EXPECT_TRUE(t.DescShow);  // any value but 0
          EXPECT_FALSE(t.Overburn);
          EXPECT_FLOAT_EQ(t.HealthMax, 50);
          EXPECT_EQ(t.ClipLayer, 3);
      }}},
    {KindType::Object,
     {"an object's distances, factors and switches",
      {"ATTR", "DESCHEIGHT, 2.5", "EVENTNEARDIST, 4", "EVENTFARDIST, 6", "DISTSCALEMODE, 1", "GRAVITYFACTOR, 0.5",
       "WATERREFLECTION, 1", "HEALTHARMOR, 7", "WORK, 1", "THROWFACTOR, 2", "COLLISION, 1", "DIFFUSEALPHA, 1",
       "DEEPLIMIT, -2", "VIEWHEIGHT, 9", "STRATEGYMODE, 1", "ALWAYSVISIBLE, 1", "ALWAYSRENDER, 1", "MOVEMODE, 1"},
      {},
      [](int32_t row) {
          const ObjectItemType& t = GroundObjectList[size_t(row)];
          EXPECT_FLOAT_EQ(t.DescHeight, 2.5f);
          EXPECT_FLOAT_EQ(t.EventNearDist, 4);
          EXPECT_FLOAT_EQ(t.EventFarDist, 6);
          EXPECT_EQ(t.DistScaleMode, 1);
          EXPECT_FLOAT_EQ(t.GravityFactor, 0.5f);
          EXPECT_TRUE(t.WaterReflection);
          EXPECT_FLOAT_EQ(t.HealthArmor, 7);
          EXPECT_TRUE(t.Work);
          EXPECT_FLOAT_EQ(t.ThrowFactor, 2);
          EXPECT_TRUE(t.Collision);
          EXPECT_TRUE(t.DiffuseAlpha);
          // A negative limit is kept as written and not raised to 0, unlike a negative CASTSHADOW
          // level.
          EXPECT_FLOAT_EQ(t.DeepLimit, -2);
          // VIEWHEIGHT is stored as the distance of the camera for a player inside the object.
          EXPECT_FLOAT_EQ(t.InsideCameraDistance, 9);
          EXPECT_TRUE(t.StrategyMode);
          EXPECT_TRUE(t.AlwaysVisible);
          EXPECT_TRUE(t.AlwaysRender);
          EXPECT_EQ(t.MoveMode, 1);
      }}},
    {KindType::Object,
     {"CASTSHADOW: a negative level is 0, only a clean 0 turns the forcing off",
      {"ATTR", "CASTSHADOW, -2, 0"},
      {},
      [](int32_t row) {
          // The level and the forcing are set from separate values of the line: -2 is raised to 0,
          // and the second value, an exact 0, turns the forcing off.
          EXPECT_EQ(GroundObjectList[size_t(row)].CastShadow, 0);
          EXPECT_FALSE(GroundObjectList[size_t(row)].CastShadowForcible);
      }}},
    {KindType::Object,
     {"CASTSHADOW: \"0.0\" is no clean integer 0",
      {"ATTR", "CASTSHADOW, 2, 0.0"},
      {},
      [](int32_t row) { EXPECT_TRUE(GroundObjectList[size_t(row)].CastShadowForcible); }}},
    {KindType::Object,
     {"LIGHTMODE marks the type even when its part is not clean; ITEM is not an object's",
      {"ATTR", "LIGHTMODE, x, 2", "ITEM", "Apple, 1, 0, 0", "DATA", "V, 1"},
      {"V"},
      [](int32_t row) { EXPECT_EQ(GroundObjectList[size_t(row)].PartLightModes, 4); }}},
    {KindType::Item,
     {"item keywords; LIGHT is a command to an item and ends its header",
      {"ATTR", "SELECTION2D, 1", "DESCHEIGHT, 0.5", "SELECTIONDIST, 3", "EVENTNEARDIST, 4", "EVENTFARDIST, 6",
       "DISTSCALEMODE, 1", "LIGHT, 1", "TEXT", "T, x"},
      {},
      [](int32_t row) {
          // The distances stand before LIGHT and are all taken, while the TEXT section after it
          // declares nothing.
          EXPECT_FLOAT_EQ(GroundItemList[size_t(row)].EventNearDist, 4);
          EXPECT_FLOAT_EQ(GroundItemList[size_t(row)].EventFarDist, 6);
          EXPECT_EQ(GroundItemList[size_t(row)].DistScaleMode, 1);
          EXPECT_EQ(GroundItemList[size_t(row)].Selection2D, 1);
          EXPECT_FLOAT_EQ(GroundItemList[size_t(row)].DescHeight, 0.5f);
          EXPECT_FLOAT_EQ(GroundItemList[size_t(row)].SelectionDist, 3);
      }}},
};
INSTANTIATE_TEST_SUITE_P(Cases, Header, ::testing::ValuesIn(HeaderCases));

// Header lines about parts end up in the model and not only in the type, so this test needs a real
// model. LIGHTMODE changes one part by its number, while BUFFERZ applies to both parts.
TEST_F(ScriptLoaderTest, LightModesAndZWritesReachTheModelsAtTheCommit) {
    const int32_t model = LoadPartsModel("Lamp", {"Glass", "Frame"});
    const int32_t t = AddObject("Lamp", model);
    // Read before the load, to compare the part that LIGHTMODE does not name with its own earlier
    // state and not with an assumed default.
    const auto otherMode = Part(model, 1).LightMode;
    WriteScript("Lamp.scr", {"ATTR", "LIGHTMODE, 2, 3", "BUFFERZ, 0"});
    LoadScripts("");
    // The model's named parts count from 1, so 2 is "Frame".
    EXPECT_EQ(Part(model, 2).LightMode, 3);
    EXPECT_EQ(Part(model, 1).LightMode, otherMode);  // only the named part
    EXPECT_FALSE(Part(model, 1).ZWrite);
    EXPECT_FALSE(Part(model, 2).ZWrite);
    // The mark is 4 here with mode 3 and also 4 in the header case with mode 2, so it does not
    // follow from the mode that was set.
    EXPECT_EQ(GroundObjectList[size_t(t)].PartLightModes, 4);
}

// VIEWHEIGHT gives the type its camera distance over what the catalogue gave it, and the
// camera of a player in such an object stands there (twice as far in position mode 2); 0
// puts it at the followed point, as the script says.
TEST_F(ScriptLoaderTest, AHeaderLineGivesTheCameraDistanceInTheObject) {
    struct Case {
        const char* What;
        std::vector<std::string> Records;
        uint8_t Mode;
        // TypeDistance is what the type must hold, and R how far the eye must stand from the
        // followed point. They differ only where mode 2 doubles a distance other than 0: 3.5 gives
        // 7.
        float TypeDistance, R;
    };
    const Case cases[] = {
        {"VIEWHEIGHT over the catalogue's", {"ATTR", "VIEWHEIGHT, 3.5"}, 0, 3.5f, 3.5f},
        {"VIEWHEIGHT over the catalogue's, mode 2", {"ATTR", "VIEWHEIGHT, 3.5"}, 2, 3.5f, 7},
        {"no VIEWHEIGHT: the catalogue's", {"ATTR", "DEEPLIMIT, 1"}, 0, 24, 24},
        {"VIEWHEIGHT 0", {"ATTR", "VIEWHEIGHT, 0"}, 0, 0, 0},
        {"VIEWHEIGHT 0, mode 2", {"ATTR", "VIEWHEIGHT, 0"}, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case starts from empty tables, so that the cart and its script from the case before
        // cannot answer for the new one.
        ResetCatalogues();
        ResetScriptTables();
        const int32_t cart = AddObject("Cart");
        GroundObjectList[size_t(cart)].InsideCameraDistance = 24;  // as the catalogue leaves a vehicle
        WriteScript("Cart.scr", c.Records);
        LoadScripts("");
        // The stored distance is checked apart from the eye, because the doubling belongs to the
        // camera and must not be written back to the type.
        EXPECT_FLOAT_EQ(GroundObjectList[size_t(cart)].InsideCameraDistance, c.TypeDistance);
        // The 1.5 passed in equals none of the expected distances, so an eye placed by it instead
        // of by the type's value would fail.
        ExpectNear(EyeSeatedIn(cart, c.Mode, /*distance=*/1.5f), FollowEye(Vector3(0, 0, 0), c.R, c.Mode),
                   1e-3f);
    }
}

// ---- Objects: parameters and sharing ------------------------------------------------------------

TEST_F(ScriptLoaderTest, AnObjectWithoutAScriptHasItsEightParameters) {
    // There is no file for this name in either load. The parameters must come from the load
    // itself, with value 0, and the map load must not add them a second time.
    const int32_t t = AddObject("Nothing");
    LoadScripts("");
    LoadScripts("Map");
    EXPECT_EQ(VarNames(*GroundObjectList[size_t(t)].Vars), WithParameters({}));
    for (const ScriptDialogVarType& v : *GroundObjectList[size_t(t)].Vars) EXPECT_EQ(v.Value, 0);
}

// The lines are shared by name, but what is derived from them belongs to each type: its variables,
// its header values and its part handlers, which depend on the parts of its own model.
TEST_F(ScriptLoaderTest, TypesOfOneScriptNameShareItsLinesAndTakeTheirOwnHeaderAndParts) {
    const int32_t wallModel = LoadPartsModel("Wall", {"Stones", "Clip"});
    const int32_t cartModel = LoadPartsModel("Cart", {"Box", "Clip"});
    const int32_t wall = AddObject("Wall", wallModel);
    const int32_t cart = AddObject("Cart", cartModel);
    // The script's name decides which file is read and with whom lines are shared, not the name of
    // the type.
    GroundObjectList[size_t(cart)].ScriptName = "Wall";
    GroundObjectList[size_t(cart)].Models.push_back(wallModel);  // part handlers follow the first model
    WriteScript("Wall.scr",
                {"ATTR", "LIGHT, 0", "SELECTIONDIST, 3", "DATA", "HITS, 4", "@EVENT_HIT", "END",
                 "@EVENT_OVER.STONES", "END", "@EVENT_STEP.box", "END", "@EVENT_OVER.CLIP", "END"});
    WriteScript("Cart.scr", {"ATTR", "SELECTIONDIST, 9"});  // never read: the cart shares the wall's
    LoadScripts("");
    const ObjectItemType &w = GroundObjectList[size_t(wall)], &c = GroundObjectList[size_t(cart)];
    EXPECT_TRUE(c.Script.SharesWith(w.Script));
    // Separate variables let one type change HITS without changing it for the other.
    EXPECT_FALSE(c.Vars.SharesWith(w.Vars));
    EXPECT_EQ(VarNames(*c.Vars), WithParameters({"HITS"}));
    // The eight parameters take 0 to 7, so the first declared variable is at 8.
    EXPECT_FLOAT_EQ((*c.Vars)[8].Value, 4);
    // The cart's header is read over the compiled lines ("#258#LIGHT, 0") and goes on past it.
    EXPECT_FALSE(c.LightingOn);
    EXPECT_FLOAT_EQ(c.SelectionDist, 3);
    EXPECT_EQ(c.EventLine[15], 6);
    EXPECT_EQ(w.OverPartLine, (std::vector<int32_t>{-1, 8, 12}));
    EXPECT_EQ(w.StepPartLine, (std::vector<int32_t>{-1, -1, -1}));
    // The cart's first model has no part "Stones", so that label binds nothing, although the
    // wall's model is its second one. "Clip" is part 2 in both models and gives 12 for both types.
    EXPECT_EQ(c.OverPartLine, (std::vector<int32_t>{-1, -1, 12}));
    EXPECT_EQ(c.StepPartLine, (std::vector<int32_t>{-1, 10, -1}));
    // One line block, compiled once.
    EXPECT_EQ(c.CompileMark.Lines, int32_t(w.Script->size()));
    EXPECT_EQ((*w.Script)[5], "@EVENT_HIT");
    // A single prefix on the line shows that the sharing type did not compile it again.
    EXPECT_EQ((*w.Script)[6], "#017#END");
}

// A type without a script name reads ".scr" as its file, and object types without one share
// the first one's lines as types of one name do.
TEST_F(ScriptLoaderTest, TypesWithoutAScriptNameReadTheFileOfTheEmptyName) {
    const int32_t person = AddCharacter(""), first = AddObject(""), second = AddObject("");
    WriteScript(".scr", {"DATA", "X, 5", "SAY, x", "@EVENT_HIT", "END"});
    LoadScripts("");
    EXPECT_EQ(VarNames(*CharacterList[size_t(person)].Vars), (std::vector<std::string>{"X"}));
    EXPECT_TRUE(CharacterList[size_t(person)].Enabled);
    EXPECT_EQ(CharacterList[size_t(person)].EventLine[10], 4);
    const ObjectItemType &a = GroundObjectList[size_t(first)], &b = GroundObjectList[size_t(second)];
    EXPECT_TRUE(b.Script.SharesWith(a.Script));
    EXPECT_EQ(VarNames(*b.Vars), WithParameters({"X"}));
    EXPECT_EQ(b.EventLine[ObjectEventHit], 4);
}

// ---- Map loads: variables, starting items and events --------------------------------------------

TEST_F(ScriptLoaderTest, MapLoadsAddOnlyVariablesNotThereYet) {
    // The four types cover the combinations: the knight and the door have both files, the guard
    // only a common one and the gate only the map's.
    const int32_t knight = AddCharacter("Knight"), guard = AddCharacter("Guard");
    const int32_t door = AddObject("Door"), gate = AddObject("Gate");
    WriteScript("Knight.scr", {"DATA", "MET, 1", "SAY, x"});
    WriteScript("Guard.scr", {"DATA", "POST, 1"});
    WriteScript("Door.scr", {"DATA", "OPEN, 0"});
    WriteScript("Map/Knight.scr", {"@EVENT_NEAR", "END"});
    WriteScript("Map/Gate.scr", {"DATA", "SHUT, 1"});
    WriteScript("Map/Door.scr", {"@EVENT_USE", "END"});
    LoadScripts("");
    (*CharacterList[size_t(knight)].Vars)[0].Value = 7;  // the game changed it
    // Three map loads without a full load between them must not declare SHUT three times, nor put
    // MET back to 1.
    for (int32_t pass = 0; pass < 3; ++pass) LoadScripts("Map");
    EXPECT_EQ(VarNames(*CharacterList[size_t(knight)].Vars), (std::vector<std::string>{"MET"}));
    EXPECT_FLOAT_EQ((*CharacterList[size_t(knight)].Vars)[0].Value, 7);
    EXPECT_EQ(VarNames(*CharacterList[size_t(guard)].Vars), (std::vector<std::string>{"POST"}));
    EXPECT_EQ(VarNames(*GroundObjectList[size_t(door)].Vars), WithParameters({"OPEN"}));
    // The gate's variable comes from the map file alone; the first pass adds it, and the later
    // ones find it there.
    EXPECT_EQ(VarNames(*GroundObjectList[size_t(gate)].Vars), WithParameters({"SHUT"}));
    // The last map load's label, after the common lines and two earlier map loads, is the handler.
    EXPECT_EQ(GroundObjectList[size_t(door)].EventLine[ObjectEventUse], 7);
    // A full load builds them once again from nothing.
    LoadScripts("");
    // The file's 1 replaces the 7 that the map loads kept, since a full load does not carry values
    // over.
    EXPECT_FLOAT_EQ((*CharacterList[size_t(knight)].Vars)[0].Value, 1);
    EXPECT_EQ(VarNames(*GroundObjectList[size_t(gate)].Vars), WithParameters({}));
}

// The live script tables of the item's row when its use handler is raised.
int32_t UsedItemHandler = -2;
// Written at the moment of the raise, together with the handler above. Looking at the tables after
// LoadScripts has returned could not tell whether the commit came before the event or after it.
uint32_t UsedAtGeneration = 0;

// The header only fills StartItems. The map load copies them into the inventory and then raises
// the use event for equipped ones, when the new tables are already live.
TEST_F(ScriptLoaderTest, StartingItemsEnterTheInventoryOncePerMapLoadAndEquippedOnesAfterTheCommit) {
    const int32_t hero = AddCharacter("Hero");
    const int32_t apple = AddItem("Apple"), sword = AddItem("Sword");
    WriteScript("Hero.scr", {"ITEM", "Apple, 2, 1, 0", "Sword, 1, 0, 1", "SAY, x"});
    WriteScript("Sword.scr", {"@EVENT_USE", "END"});
    WriteScript("Map/Hero.scr", {"@EVENT_NEAR", "END"});
    EventRecorder events;
    // The answer runs inside LoadScripts, so it sees the tables as a real use handler would.
    EventRecorder::Answer() = [](const RaisedEventType& e) {
        UsedItemHandler = GroundItemList[size_t(e.TypeRow)].EventLine[ItemEventUse];
        UsedAtGeneration = ScriptGeneration;
    };
    // Start-up: the common scripts, then the first map's full and map load.
    LoadScripts("");
    LoadScripts("");
    EXPECT_TRUE(events.Raised().empty());
    // Taken just before the map load, so that the check below can demand exactly one step of the
    // generation.
    const uint32_t before = ScriptGeneration;
    LoadScripts("Map");
    const CharacterItemType& c = CharacterList[size_t(hero)];
    // The map's script has no ITEM section, yet the common header's two rows remain and are handed
    // out.
    ASSERT_EQ(c.StartItems.size(), 2u);
    ASSERT_EQ(c.Inventory.size(), 2u);
    EXPECT_EQ(c.Inventory[0].Item, apple);
    EXPECT_EQ(c.Inventory[0].Count, 2);
    EXPECT_EQ(c.Inventory[0].Flag, 1);
    EXPECT_FALSE(c.Inventory[0].InUse);
    EXPECT_EQ(c.Inventory[1].Item, sword);
    ASSERT_EQ(events.Raised().size(), 1u);
    EXPECT_EQ(events.Raised()[0].OwnerKind, OwnerItem);
    EXPECT_EQ(events.Raised()[0].TypeRow, sword);
    EXPECT_EQ(events.Raised()[0].Event, ItemEventUse);
    EXPECT_EQ(UsedItemHandler, 1);            // the new scripts were in place
    EXPECT_EQ(UsedAtGeneration, before + 1);  // and the generation raised
    // The next map load: the header's rows once more, StartItems as the header says.
    LoadScripts("");
    // The full load builds StartItems anew, so there are 2 and not 4. It does not empty the
    // inventory, so the second map load adds its two items to the two already there, which gives
    // 4.
    LoadScripts("Map");
    EXPECT_EQ(CharacterList[size_t(hero)].StartItems.size(), 2u);
    EXPECT_EQ(CharacterList[size_t(hero)].Inventory.size(), 4u);
    EXPECT_EQ(events.Count(OwnerItem, ItemEventUse), 2);
}

// An equipped starting item's use handler that takes a row before a later equipped one out:
// the later one is still put to use, not the item that moved up into its row.
TEST_F(ScriptLoaderTest, AStartingItemsUseThatTakesARowOutLeavesTheLaterEquippedOnesTheirUse) {
    // The inventory starts as sword 0, apple 1, shield 2, rope 3. The sword's use removes the
    // apple, and the shield moves to 1 and the rope to 2. A loop that went on by the remembered
    // row 2 would use the rope and miss the shield.
    const int32_t hero = AddCharacter("Hero");
    const int32_t sword = AddItem("Sword");
    AddItem("Apple");
    const int32_t shield = AddItem("Shield"), rope = AddItem("Rope");
    WriteScript("Hero.scr", {"ITEM", "Sword, 1, 0, 1", "Apple, 1, 0, 0", "Shield, 1, 0, 1", "Rope, 1, 0, 0",
                             "SAY, x"});
    WriteScript("Sword.scr", {"@EVENT_USE", "ITEM_SUB, Apple, 1", "END"});
    WriteScript("Map/Hero.scr", {"@EVENT_NEAR", "END"});
    // ITEM_SUB in the sword's script names no character, so the hero is made the player for it to
    // take the apple from him.
    PlayerCharacter = hero;
    LoadScripts("");
    EventRecorder events;
    LoadScripts("Map");
    const std::vector<InventoryItemType>& inventory = CharacterList[size_t(hero)].Inventory;
    ASSERT_EQ(inventory.size(), 3u) << "the sword's use took the apple out";
    std::vector<int32_t> used;
    for (const RaisedEventType& e : events.Raised())
        if (e.OwnerKind == OwnerItem && e.Event == ItemEventUse) used.push_back(e.TypeRow);
    // The order is compared too: equipped items are used in the order of the header's rows.
    EXPECT_EQ(used, (std::vector<int32_t>{sword, shield}));
    EXPECT_EQ(events.Count(OwnerItem, ItemEventUse), 2);
    EXPECT_EQ(std::count(used.begin(), used.end(), rope), 0);
}

// A use handler that loads another world (its commit raises MapGeneration) ends the starting
// items' uses: the rows after it would name that world's inventories.
TEST_F(ScriptLoaderTest, AStartingItemsUseThatLoadsAWorldEndsTheUses) {
    // Both items are equipped, so without the change of world two uses would be raised.
    AddCharacter("Hero");
    AddItem("Sword");
    AddItem("Shield");
    WriteScript("Hero.scr", {"ITEM", "Sword, 1, 0, 1", "Shield, 1, 0, 1", "SAY, x"});
    WriteScript("Map/Hero.scr", {"@EVENT_NEAR", "END"});
    LoadScripts("");
    EventRecorder events;
    EventRecorder::Answer() = [](const RaisedEventType& e) {
        // Raising the counter stands for the commit of another world; nothing is really loaded
        // here.
        if (e.OwnerKind == OwnerItem && e.Event == ItemEventUse) ++MapGeneration;
    };
    LoadScripts("Map");
    EXPECT_EQ(events.Count(OwnerItem, ItemEventUse), 1);
}

// ---- Unsafe names -----------------------------------------------------------------------------

TEST_F(ScriptLoaderTest, NamesThatLeaveTheScriptFolderReadNothing) {
    // These files really exist outside the folder that is set below. An empty result for
    // "../Outside" or "../Map/Inside" therefore means that the name was refused, not that there
    // was nothing to read.
    WriteScript("Outside.scr", {"DATA", "OUT, 1"});
    WriteScript("Map/Inside.scr", {"DATA", "IN, 1"});
    WriteScript("Map/Global.scr", {"DATA", "BAD, 1"});
    std::filesystem::create_directories(Dir / "Script");
    // The folder is a global and is put back at the end. The checks in between are EXPECT and not
    // ASSERT, because an ASSERT that fails would return before that and leave the changed folder
    // behind.
    const std::string saved = ScriptFolder;
    ScriptFolder = (Dir / "Script").string() + "/";
    const int32_t up = AddCharacter("../Outside"), down = AddCharacter("../Map/Inside"),
                  nested = AddCharacter("Map\\Inside"), empty = AddCharacter("");
    LoadScripts("");
    for (int32_t row : {up, down, nested, empty}) {
        EXPECT_TRUE(CharacterList[size_t(row)].Script->empty()) << row;
        // Only a character with a script is enabled by the load, so a refused name leaves it off.
        EXPECT_FALSE(CharacterList[size_t(row)].Enabled) << row;
    }
    // The count after the full load is the measure: if a folder name led to Map/Global.scr, its
    // variable BAD would make the list longer.
    const size_t globals = GlobalVars.size();
    for (const char* folder : {"../Map", "..", "a/../../Map", "Map\\..\\..\\Map"}) {
        LoadScripts(folder);
        EXPECT_EQ(GlobalVars.size(), globals) << folder;
    }
    ScriptFolder = saved;
}

// ---- Damaged input ----------------------------------------------------------------------------

// What the live tables hold, to compare before and after a load that fails.
struct LiveTablesType {
    // Copies and not references, so the snapshot still holds the old lines if a load replaces the
    // live ones.
    ScriptDataType CharacterLines, GlobalLines;
    // For these tables only the sizes are compared.
    size_t Ways = 0, Schedules = 0, Procedures = 0, GlobalVars = 0, Inventory = 0;
    // A load raises the generation when it commits, so an equal value also shows that a failed
    // load never got that far.
    uint32_t Generation = 0;
    // Compares member by member, so a field added here takes part in the check without further
    // code.
    bool operator==(const LiveTablesType&) const = default;
};
// Reads the first character, so a test must add one before it calls this.
LiveTablesType Live() {
    return {*CharacterList[0].Script,
            GlobalScript,
            WayList.size(),
            ScheduleList.size(),
            ProcedureList.size(),
            GlobalVars.size(),
            CharacterList[0].Inventory.size(),
            ScriptGeneration};
}

// The file is written into the map's folder, and its lines must form a good file, because the test
// loads it whole before cutting it.
struct DamageCase {
    const char* File;
    std::vector<std::string> Lines;
};

class Damaged : public ScriptLoaderTest, public ::testing::WithParamInterface<DamageCase> {};

// Every prefix of a good file that ends inside a record fails with the file and the line, and
// leaves the live tables as the good load left them.
TEST_P(Damaged, EveryPrefixCutInsideARecordFailsWithFileAndLineAndKeepsTheTables) {
    AddCharacter("Knight");
    AddItem("Apple");
    const std::vector<uint8_t> good = ScrambleRecords(GetParam().Lines);
    WriteBytes(std::string("Map/") + GetParam().File, good);
    WriteScript("Knight.scr", {"ITEM", "Apple, 1, 0, 0", "SAY, x"});
    LoadScripts("");
    LoadScripts("Map");
    const LiveTablesType live = Live();
    // The 0 in front makes an index in this list the number of the record that ends there. A
    // record takes 4 bytes besides its text: in Knight.scr the 11 characters of "@EVENT_NEAR" end
    // at 15 and the 16 of the next line at 35.
    std::vector<size_t> recordEnds = {0};
    for (const std::string& line : GetParam().Lines)
        recordEnds.push_back(recordEnds.back() + 4 + line.size());
    // Neither 0 nor the full size is tried, as both hold a whole number of records.
    for (size_t cut = 1; cut < good.size(); ++cut) {
        const auto end = std::find(recordEnds.begin(), recordEnds.end(), cut);
        if (end != recordEnds.end()) continue;  // a whole number of records is a good, shorter file
        const size_t line =
            size_t(std::upper_bound(recordEnds.begin(), recordEnds.end(), cut) - recordEnds.begin());
        WriteBytes(std::string("Map/") + GetParam().File,
                   std::vector<uint8_t>(good.begin(), good.begin() + long(cut)));
        try {
            LoadScripts("Map");
            ADD_FAILURE() << "cut at " << cut << " loaded";
        } catch (const LoadError& e) {
            // Only part of the path is compared, since the folder in front of the file's name
            // depends on where the test runs.
            EXPECT_NE(e.File().find(GetParam().File), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("line " + std::to_string(line) + ":"), std::string::npos)
                << e.what();
        }
        // Checked after each cut, so a failure names the first length that let something through
        // to the tables.
        EXPECT_TRUE(Live() == live) << "cut at " << cut;
    }
}

// One good file for each kind of script that a map can bring, so that the rule is tried on the
// reader of each.
const DamageCase DamageCases[] = {
    {"Knight.scr", {"@EVENT_NEAR", "SAY, Hello there"}},
    {"Global.scr", {"DATA", "X, 1", "@EVENT_NEW"}},
    {"Way.scr", {"WAY, A, 1", "POINT, 0, 0, 0, 0, 0, 0, 0, 0, 0"}},
    {"Schedule.scr", {"SCHEDULE, S, 1", "SCRIPT", "INC_G, X"}},
    {"Procedure.scr", {"PROCEDURE, P", "SCRIPT", "INC_G, X"}},
};
INSTANTIATE_TEST_SUITE_P(Cases, Damaged, ::testing::ValuesIn(DamageCases));

// Talk numbers have four digits, so 9,999 is the last that fits and the next talk line must fail.
// The error has to name that very line, and the tables must stay as the small good load left them.
TEST_F(ScriptLoaderTest, TooManyTalkLinesOrArrayCellsFailAtTheirLine) {
    AddCharacter("Knight");
    WriteScript("Knight.scr", {"SAY, fine"});
    LoadScripts("");
    const LiveTablesType live = Live();
    std::vector<std::string> talk = {"// one", "// two"};  // the 10,000th talk line is record 10,002
    for (int32_t i = 0; i < 10000; ++i) talk.push_back("SAY, line");
    // A schedule's lines come after its section lines; the global script keeps its comments.
    std::vector<std::string> schedule = {"SCHEDULE, S, 1", "SCRIPT", "// one"};
    // The two comments at the front of the talk list are skipped. Three lines stand before the
    // first SAY, so the 10,000th is record 10,003.
    schedule.insert(schedule.end(), talk.begin() + 2, talk.end());
    // In the ARRAY case the first array of 65,537 cells is accepted and the error points to the
    // next record, so the limit is not on 16-bit counts.
    const struct {
        const char* File;
        std::vector<std::string> Lines;
        const char* Line;
    } cases[] = {
        {"Knight.scr", talk, "line 10002:"},
        {"Schedule.scr", schedule, "line 10003:"},
        {"Global.scr", talk, "line 10002:"},
        {"Global.scr", {"// arrays", "ARRAY", "OK, 65537", "BIG, 2000000000, 1"}, "line 4:"},
        // Three million cells, each with its copy of a long first text: hundreds of megabytes.
        {"Global.scr", {"LIST", "NAMES, 3000000, " + std::string(100, 'x')}, "line 2:"},
    };
    // The cases share one folder, so each must leave it as it found it for the next to fail for
    // its own reason.
    for (const auto& c : cases) {
        WriteScript(c.File, c.Lines);
        try {
            LoadScripts("");
            ADD_FAILURE() << c.File << " loaded";
        } catch (const LoadError& e) {
            EXPECT_NE(e.File().find(c.File), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.Line), std::string::npos) << e.what();
        }
        EXPECT_TRUE(Live() == live) << c.File;
        // The first case overwrites the knight's own file, so the good one is written back each
        // time.
        WriteScript("Knight.scr", {"SAY, fine"});
        // Removing a file that this case did not write is no error; the call just returns false.
        std::filesystem::remove(Dir / "Global.scr");
        std::filesystem::remove(Dir / "Schedule.scr");
        // Paths found earlier are remembered, so the cache must be cleared once files have been
        // removed.
        ResetPathCache();
    }
}

}  // namespace
