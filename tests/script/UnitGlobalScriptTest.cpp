// The global script: lines as records, declarations up to the file's end unless ATTR closes
// them, ARRAY and LIST fills, event and key handlers over the common and a map's lines.
#include "tests/script/ScriptLoaderTestSupport.h"

#include "base/UnitLoadError.h"

namespace {

struct DeclarationCase {
    const char* What;
    std::vector<std::string> Records;
    std::vector<std::string> Vars;  // after PARAMETER0..7
};

class Declarations : public ScriptLoaderTest, public ::testing::WithParamInterface<DeclarationCase> {};

TEST_P(Declarations, AreMadeByTheOpenSection) {
    WriteScript("Global.scr", GetParam().Records);
    LoadScripts("");
    EXPECT_EQ(VarNames(GlobalVars), WithParameters(GetParam().Vars)) << GetParam().What;
}

const DeclarationCase DeclarationCases[] = {
    {"ATTR closes the declarations", {"DATA", "X, 1", "ATTR", "@EVENT_NEW", "SET_G, X, 2"}, {"X"}},
    {"without ATTR a label and a command become variables",
     {"DATA", "X, 1", "@EVENT_NEW", "SET_G, X, 2"},
     {"X", "@EVENT_NEW", "SET_G"}},
    {"comments, empty lines and ITEM declare nothing",
     {"// DATA", "", "TEXT", "// Y, 1", "T, Hello", "ITEM", "Sword, 1, 0, 1"},
     {"T"}},
    {"nothing is declared before the first section word", {"X, 1", "DATA", "y, 2"}, {"Y"}},
};
INSTANTIATE_TEST_SUITE_P(Cases, Declarations, ::testing::ValuesIn(DeclarationCases));

TEST_F(ScriptLoaderTest, GlobalValuesTextsAndLinesAreTheRecords) {
    WriteScript("Global.scr",
                {"// first", "DATA", "X, 2.5x", "TEXT", "T,  Hello World ", "ATTR", "", "+ more"});
    LoadScripts("");
    ASSERT_EQ(GlobalVars.size(), 10u);
    EXPECT_FLOAT_EQ(GlobalVars[8].Value, 2.5f);
    EXPECT_EQ(GlobalVars[9].Kind, 1);
    EXPECT_EQ(GlobalVars[9].Text, "Hello World");
    // Every record is a line, so a line's number is its record's; "+" joins nothing here.
    EXPECT_EQ(GlobalScript, (ScriptDataType{"// first", "#002#DATA", "X, 2.5x", "#003#TEXT",
                                            "T,  Hello World", "#001#ATTR", "", "+ more"}));
}

struct ArrayCase {
    const char* What;
    std::string Line;  // under ARRAY, or LIST when Texts
    bool Texts;
    std::string Name;
    std::vector<float> Values;
    std::vector<std::string> TextCells;
};

class Arrays : public ScriptLoaderTest, public ::testing::WithParamInterface<ArrayCase> {};

TEST_P(Arrays, AreFilledFromTheFirstValueAndTheCleanFurtherOnes) {
    const ArrayCase& c = GetParam();
    WriteScript("Global.scr", {c.Texts ? "LIST" : "ARRAY", c.Line});
    LoadScripts("");
    ASSERT_EQ(GlobalArrays.size(), 1u) << c.What;
    const ScriptDialogArrayType& a = GlobalArrays[0];
    EXPECT_EQ(a.Name, c.Name) << c.What;
    EXPECT_EQ(a.Kind, c.Texts ? 1 : 0) << c.What;
    EXPECT_EQ(a.Values, c.Values) << c.What;
    EXPECT_EQ(a.Texts, c.TextCells) << c.What;
}

const ArrayCase ArrayCases[] = {
    {"one value for three cells", "heights, 3, 1.5", false, "HEIGHTS", {1.5f, 1.5f, 1.5f}, {"", "", ""}},
    {"a further value that is not clean keeps the first",
     "A, 3, 1, 2x, 4",
     false,
     "A",
     {1, 1, 4},
     {"", "", ""}},
    {"the first value reads its leading part", "A, 2, 2e1z", false, "A", {20, 20}, {"", ""}},
    {"a negative count declares an empty array", "A, -2, 5", false, "A", {}, {}},
    {"an empty further text keeps the first",
     "names, 3, Hero, , Knight",
     true,
     "NAMES",
     {0, 0, 0},
     {"Hero", "Hero", "Knight"}},
    {"texts stay as written", "L, 2, First Text", true, "L", {0, 0}, {"First Text", "First Text"}},
};
INSTANTIATE_TEST_SUITE_P(Cases, Arrays, ::testing::ValuesIn(ArrayCases));

// Large arrays are declared whole: only a count no person writes is refused (below).
TEST_F(ScriptLoaderTest, LargeArraysAreDeclaredWhole) {
    WriteScript("Global.scr", {"ARRAY", "BIG, 65537, 7", "WIDE, 1100000, 2", "LIST", "NAMES, 200000, a name"});
    LoadScripts("");
    ASSERT_EQ(GlobalArrays.size(), 3u);
    EXPECT_EQ(GlobalArrays[0].Values.size(), 65537u);
    EXPECT_EQ(GlobalArrays[0].Texts.size(), 65537u);
    EXPECT_FLOAT_EQ(GlobalArrays[0].Values.back(), 7);
    EXPECT_EQ(GlobalArrays[1].Values.size(), 1100000u);
    EXPECT_FLOAT_EQ(GlobalArrays[1].Values.back(), 2);
    EXPECT_EQ(GlobalArrays[2].Texts.size(), 200000u);
    EXPECT_EQ(GlobalArrays[2].Texts.back(), "a name");
}

// A map load counts the arrays it keeps with those its own file declares.
TEST_F(ScriptLoaderTest, AMapLoadCountsTheArraysItKeeps) {
    // 70,000 cells of a 1,000-character text each side: 72 MB each, 145 MB together.
    WriteScript("Global.scr", {"LIST", "A, 70000, " + std::string(1000, 'a')});
    WriteScript("Map/Global.scr", {"LIST", "B, 70000, " + std::string(1000, 'b')});
    LoadScripts("");
    EXPECT_THROW(LoadScripts("Map"), LoadError);
    ASSERT_EQ(GlobalArrays.size(), 1u);
    EXPECT_EQ(GlobalArrays[0].Name, "A");
}

// "Z" names two keys (90, and 122 upper-cased); a later label of a name wins over an earlier.
TEST_F(ScriptLoaderTest, AKeyLabelBindsEveryKeyOfItsName) {
    WriteScript("Global.scr", {"ATTR", "@EVENT_KEYPRESS.Z", "END", "@EVENT_KEYPRESS.L", "END", "@EVENT_KEYPRESS.Z",
                               "END"});
    LoadScripts("");
    const int32_t first = KeyPressEventLine[76];  // L
    ASSERT_GE(first, 0);
    EXPECT_EQ(KeyPressEventLine[108], first);
    EXPECT_EQ(KeyPressEventLine[90], first + 2);
    EXPECT_EQ(KeyPressEventLine[122], first + 2);
    EXPECT_EQ(
        std::count_if(KeyPressEventLine.begin(), KeyPressEventLine.end(), [](int32_t l) { return l >= 0; }), 4);
}

TEST_F(ScriptLoaderTest, GlobalAndKeyHandlersAreFoundOverTheCommonAndTheMapLines) {
    WriteScript("Global.scr", {"ATTR", "@EVENT_NEW", "END", "@EVENT_TIMER", "END", "@EVENT_KEYPRESS.F1",
                               "END", "@event_keypress.space", "END", "@EVENT_KEYPRESS.NOSUCHKEY", "END",
                               "MESSAGE, Hello"});
    WriteScript("Map/Global.scr", {"DATA", "MAPVAR, 1", "ATTR", "@EVENT_NEW", "END"});
    LoadScripts("");
    EXPECT_EQ(GlobalEventLine[GlobalEventNew], 2);
    EXPECT_EQ(GlobalEventLine[GlobalEventTimer], 4);
    EXPECT_EQ(KeyPressEventLine[112], 6);  // F1
    EXPECT_EQ(KeyPressEventLine[32], 8);   // SPACE
    EXPECT_EQ(
        std::count_if(KeyPressEventLine.begin(), KeyPressEventLine.end(), [](int32_t l) { return l >= 0; }),
        2);
    LoadScripts("Map");
    EXPECT_EQ(GlobalEventLine[GlobalEventNew], 16);  // the map's, after the 12 common lines
    EXPECT_EQ(GlobalEventLine[GlobalEventTimer], 4);
    EXPECT_EQ(KeyPressEventLine[112], 6);
    EXPECT_EQ(VarNames(GlobalVars), WithParameters({"MAPVAR"}));
    EXPECT_EQ(GlobalScript.size(), 17u);
    // A map without a global script of its own keeps the common lines, compiled once, and
    // their handlers.
    LoadScripts("");
    const ScriptDataType common = GlobalScript;
    LoadScripts("Other");
    EXPECT_EQ(GlobalScript, common);
    EXPECT_EQ(GlobalEventLine[GlobalEventNew], 2);
    EXPECT_EQ(KeyPressEventLine[112], 6);
    // Without a global script of its own the next map keeps none of the old handlers.
    std::filesystem::remove(Dir / "Global.scr");
    ResetPathCache();
    LoadScripts("");
    EXPECT_TRUE(GlobalScript.empty());
    EXPECT_EQ(GlobalEventLine[GlobalEventNew], -1);
    EXPECT_EQ(KeyPressEventLine[112], -1);
    EXPECT_EQ(VarNames(GlobalVars), WithParameters({}));
}

}  // namespace
