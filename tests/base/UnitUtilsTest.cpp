/*
 * Checks the text, number, script-command, angle and logging helpers against fixed expected
 * values. Mostly a test walks a table of inputs and prints the failing input, so one bad row
 * doesn't hide the others. The tokenizer keeps the current line and position between calls:
 * SetTokenLine must come first, and each NextToken carries on where the last one ended. The
 * rounding test and the log test change state outside themselves and put it back at their end.
 */
#include "base/UnitGlobal_Folders.h"
#include "base/UnitUtils.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <filesystem>
#include <vector>

namespace {

// Asking for more tokens than the line holds is intended: the extra entries show what the
// tokenizer gives once the line is used up.
std::vector<std::string> Tokens(const std::string& line, bool pipe, int count) {
    SetTokenLine(line);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(NextToken(false, pipe));
    return out;
}

TEST(Tokenizer, SplitsAtCommasSkipsBlanksAndThenGivesEmptyTokens) {
    // The empty string between b and c is a real field from the double comma, while the last two
    // come after the end. A caller can't tell these apart by the token alone.
    EXPECT_EQ(Tokens(" a , b,,c", false, 6), (std::vector<std::string>{"a", "b", "", "c", "", ""}));
    EXPECT_EQ(Tokens("x|y,z", true, 3), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(Tokens("x|y,z", false, 3), (std::vector<std::string>{"x|y", "z", ""}));
    EXPECT_EQ(Tokens("", false, 2), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(Tokens("last,", false, 3), (std::vector<std::string>{"last", "", ""}));
}

TEST(Tokenizer, UpperCasesOnlyAsciiLettersAndCutsTo255) {
    // The two bytes above 127 must come through unchanged, whatever their code page. The 300
    // letters check the cut, which leaves 255.
    SetTokenLine("mixed \xB9\xEA Case," + std::string(300, 'q'));
    EXPECT_EQ(NextToken(true), "MIXED \xB9\xEA CASE");
    EXPECT_EQ(NextToken(true), std::string(255, 'Q'));
}

TEST(Tokenizer, RestOfLineKeepsOrMovesThePosition) {
    SetTokenLine("KEY, rest , of line  ");
    EXPECT_EQ(NextToken(), "KEY");
    EXPECT_EQ(RestOfLine(), "rest , of line");
    EXPECT_EQ(NextToken(), "rest");  // RestOfLine did not move
    // The position now stands behind the comma after "rest", so " of line  " is left. It comes
    // back trimmed and in upper case, and the line counts as used up.
    EXPECT_EQ(TakeRestOfLine(true), "OF LINE");
    EXPECT_EQ(NextToken(), "");
}

TEST(SplitKeyValue, SplitsAtTheFirstSeparatorAndDropsTheOthers) {
    struct Case {
        const char* text;
        const char* left;
        const char* right;
    };
    // Both the dot and the colon separate. In "a.b.c:d" the first dot ends the left part, and the
    // later dot and colon vanish from the right part, leaving "bcd".
    const Case cases[] = {
        {"EVENT_OVER.Door:1", "EVENT_OVER", "Door1"},
        {" KEY : value ", "KEY", "value"},
        {"NOSEPARATOR", "NOSEPARATOR", ""},
        {"a.b.c:d", "a", "bcd"},
    };
    for (const Case& c : cases) {
        std::string l, r;
        SplitKeyValue(c.text, l, r);
        EXPECT_EQ(l, c.left) << c.text;
        EXPECT_EQ(r, c.right) << c.text;
    }
}

TEST(Text, PosNoCaseAndTrim) {
    // Positions count from 1 and -1 means not found, so a result must not be used directly as a
    // C++ index. An empty search text is found at 1.
    EXPECT_EQ(PosNoCase("ell", "HELLO"), 2);
    EXPECT_EQ(PosNoCase("xyz", "HELLO"), -1);
    EXPECT_EQ(PosNoCase("", "HELLO"), 1);
    EXPECT_EQ(PosNoCase("HELLO!", "HELLO"), -1);
    EXPECT_EQ(Trim(std::string("\t\r\n x y \x01\x1F ")), "x y");
}

TEST(Numbers, StrictConversionsNeedTheWholeText) {
    struct Case {
        const char* text;
        int32_t i;
        float f;
    };
    // A text that is not wholly a number gives 0, the same as a real zero. The integer reading
    // also gives 0 for "1.5" and for a value too large for 32 bits.
    const Case cases[] = {
        {"12", 12, 12.0f},   {"-7", -7, -7.0f},
        {"+3", 3, 3.0f},     {"12abc", 0, 0.0f},
        {"1.5", 0, 1.5f},    {".5", 0, 0.5f},
        {"2e3", 0, 2000.0f}, {"", 0, 0.0f},
        {"abc", 0, 0.0f},    {"99999999999", 0, 99999999999.0f},
        {"inf", 0, 0.0f},    {"nan", 0, 0.0f},
        {"1.", 0, 1.0f},     {"-", 0, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextToInt(c.text), c.i) << c.text;
        EXPECT_FLOAT_EQ(TextToFloat(c.text), c.f) << c.text;
    }
}

TEST(Numbers, LeadingPartConversionsTakeTheWellFormedStart) {
    struct Case {
        const char* text;
        int32_t i;
        float f;
    };
    // The two readings may stop at different places: in "2e3x" the integer ends before the e and
    // gives 2, while the float takes the exponent and gives 2000. Too large an integer stops at
    // INT32_MAX here, unlike the strict reading's 0.
    const Case cases[] = {
        {"12abc", 12, 12.0f},    {"  -3x", -3, -3.0f},
        {"0.25 word", 0, 0.25f}, {"2e3x", 2, 2000.0f},
        {"", 0, 0.0f},           {"x1", 0, 0.0f},
        {"1.5.6", 1, 1.5f},      {"-.5", 0, -0.5f},
        {"3e", 3, 3.0f},         {"99999999999", INT32_MAX, 99999999999.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LeadingTextToInt(c.text), c.i) << c.text;
        EXPECT_FLOAT_EQ(LeadingTextToFloat(c.text), c.f) << c.text;
    }
}

TEST(Numbers, TruncAndRoundFloatFollowFiveDecimals) {
    struct Case {
        float x;
        int32_t trunc, round;
    };
    // At five decimals 2.999999 becomes 3.00000 and truncates to 3, while 2.99999 stays below 3
    // and gives 2. The rounded column fits adding 0.5 and then cutting toward zero: -2.7 becomes
    // -2.2, then -2, not -3.
    const Case cases[] = {
        {2.999999f, 3, 3},
        {2.99999f, 2, 3},
        {-2.7f, -2, -2},
        {-0.3f, 0, 0},
        {2.5f, 2, 3},
        {-1.7f, -1, -1},
        {-2.5f, -2, -2},
        {0.0f, 0, 0},
        {1e10f, INT32_MAX, INT32_MAX},
        {-1e10f, INT32_MIN, INT32_MIN},
        {NAN, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TruncFloat(c.x), c.trunc) << c.x;
        EXPECT_EQ(RoundFloat(c.x), c.round) << c.x;
    }
    EXPECT_EQ(FloatBits(1.0f), 0x3F800000);
}

TEST(Numbers, RoundHalfEvenTakesHalvesToTheEvenInteger) {
    const struct {
        double x;
        int32_t round;
    } cases[] = {
        {12.5, 12}, {13.5, 14}, {0.5, 0},  {1.5, 2},   {-0.5, 0},          {-2.5, -2},         {-3.5, -4},
        {2.49, 2},  {2.51, 3},  {-2.51, -3}, {0.0, 0}, {1e10, INT32_MAX}, {-1e10, INT32_MIN}, {NAN, 0},
    };
    // The rounding mode outlives this test, so it is kept here and set back after the loop.
    // EXPECT_EQ, unlike ASSERT_EQ, doesn't leave the function on a failure, so the restoring line
    // is still reached.
    const int mode = std::fegetround();
    for (const int rounding : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        std::fesetround(rounding);  // the caller's rounding mode changes nothing
        for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.x), c.round) << c.x << " mode " << rounding;
    }
    std::fesetround(mode);
}

TEST(Numbers, SaturatedSumsStopAtTheIntegerRangesEnds) {
    // Negating INT32_MIN overflows, so a difference can't be had by adding the negated amount. 0 -
    // INT32_MIN is one above the range and is cut to INT32_MAX; -1 - INT32_MIN is exactly
    // INT32_MAX.
    const struct {
        int32_t a, b, sum, difference;
    } cases[] = {
        {5, 3, 8, 2},
        {INT32_MAX, 1, INT32_MAX, INT32_MAX - 1},
        {INT32_MIN, 1, INT32_MIN + 1, INT32_MIN},
        {0, INT32_MIN, INT32_MIN, INT32_MAX},  // taking the most negative amount away
        {-1, INT32_MIN, INT32_MIN, INT32_MAX},
        {INT32_MAX, INT32_MAX, INT32_MAX, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AddSaturated(c.a, c.b), c.sum) << c.a << " + " << c.b;
        EXPECT_EQ(SubtractSaturated(c.a, c.b), c.difference) << c.a << " - " << c.b;
    }
}

TEST(ScriptCommands, TableAndCodes) {
    EXPECT_STREQ(ScriptCommandNames[0], "NONE");
    EXPECT_STREQ(ScriptCommandNames[7], "SAY");
    EXPECT_STREQ(ScriptCommandNames[276], "MOUSE_SPEED");
    // Going from index to name and back would fail for a name listed twice, as one name can give
    // only one code. Names must be upper case too, since the lookup minds case: "say" gives 0.
    for (int i = 0; i < ScriptCommandCount; ++i) {
        EXPECT_EQ(ScriptCommandCode(ScriptCommandNames[i]), i)
            << "names are unique: " << ScriptCommandNames[i];
        EXPECT_EQ(UpperCase(ScriptCommandNames[i]), ScriptCommandNames[i]);
    }
    struct Case {
        const char* word;
        int32_t code;
    };
    // At most three characters after "#" count: "#1234" gives 123, and "#007#SAY" gives 7 from
    // "007" whatever follows.
    const Case cases[] = {{"#12", 12}, {"#1234", 123}, {"#x", 0},       {"say", 0},
                          {"SAY", 7},  {"", 0},        {"#007#SAY", 7}, {"UNKNOWN", 0}};
    for (const Case& c : cases) EXPECT_EQ(ScriptCommandCode(c.word), c.code) << c.word;
    EXPECT_EQ(ScriptCode("MOUSE_SPEED"), 276);
}

// The characters after "#" are read as the integer reading reads a number (a sign or
// leading blanks included); a number outside the table names no command, so no word can
// index past it.
TEST(ScriptCommands, CodesOutsideTheTableAreNone) {
    // Shorter numbers need padding when more text follows: "#021#SET" reads "021" and gives 21,
    // but "#21#SET" reads "21#", which is no number, and gives 0. 276 is the last valid code.
    const struct {
        std::string word;
        int32_t code;
    } cases[] = {
        {"#-5", 0},   {"#999", 0},       {"#277", 0},       {"#276", 276},         {"#12#", 0},
        {"#+12", 12}, {"# 12", 12},       {"#", 0},          {"#5", 5},             {"#021#SET", 21},
        {"#21#SET", 0}, {"SET", 21},     {"#+1#", 0},       {"#1 2", 0},     {"SET#", 0},       {std::string(300, 'A'), 0},
        {"MOUSE_SPEED" + std::string(250, ' '), 0},  // the cut keeps the blanks: no command
    };
    for (const auto& c : cases) EXPECT_EQ(ScriptCommandCode(c.word), c.code) << c.word;
}

TEST(Text, PlainFileNamesStayInTheirFolder) {
    // Two dots in a row are refused even inside a name, as in "A..B", while a single dot before an
    // extension passes.
    const struct {
        const char* name;
        bool plain;
    } cases[] = {{"SAVE1", true}, {"My Game.sav", true}, {"", false},         {"../SAVE1", false},
                 {"A/B", false},  {"A\\B", false},       {"C:SAVE", false}, {"..", false},
                 {"A..B", false}};
    for (const auto& c : cases) EXPECT_EQ(IsPlainFileName(c.name), c.plain) << c.name;
}

TEST(Angles, DirectionAngleCoversMinus90To270) {
    // The values fit the arctangent of first over second argument, plus 180 when the second is
    // negative: (-1, -1) gives 45 + 180 = 225. A second argument of zero gives 0, not 90.
    EXPECT_FLOAT_EQ(DirectionAngle(1, 1), 45);
    EXPECT_FLOAT_EQ(DirectionAngle(1, -1), 135);
    EXPECT_FLOAT_EQ(DirectionAngle(1, 0), 0);
    EXPECT_FLOAT_EQ(DirectionAngle(-1, 1), -45);
    EXPECT_FLOAT_EQ(DirectionAngle(-1, -1), 225);
    float s, c;
    SinCosDegrees(90, s, c);
    EXPECT_NEAR(s, 1, 1e-6);
    EXPECT_NEAR(c, 0, 1e-6);
}

// The window code asks it; no system this runs on predates windows of their own.
TEST(System, EverySystemThisRunsOnCountsAsVistaOrLater) { EXPECT_TRUE(IsVistaOrLater()); }

TEST(EngineLog, TouchesNoFileWhileOffAndWritesLinesWhenOn) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("qm_log_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string saved = ScriptFolder;
    ScriptFolder = dir.string() + "/";
    // Logging must still be off here: neither clearing nor writing may create the file.
    ClearEngineLog();
    WriteEngineLog("not written");
    EXPECT_FALSE(std::filesystem::exists(dir / "Engine.log"));

    LoggingEnabled = true;
    ClearEngineLog();
    WriteEngineLog("one");
    WriteEngineLog("two");
    LoggingEnabled = false;
    // Eight bytes are "one" and "two" with a single line-end byte each, so the second write
    // appended to the first.
    EXPECT_EQ(std::filesystem::file_size(dir / "Engine.log"), 8u);
    ScriptFolder = saved;
    std::filesystem::remove_all(dir);
}

}  // namespace
