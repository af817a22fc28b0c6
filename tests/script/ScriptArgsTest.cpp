// The reading forms of script arguments and the splitting of a line into them.
#include <gtest/gtest.h>

#include <string>

#include "script/ScriptArgs.h"
#include "tests/support/ScriptTestSupport.h"

namespace {

// A run at a line split as the executor splits it, its command that line's.
struct SplitRun : ScriptRun {
    explicit SplitRun(const std::string& line) {
        Vars = std::make_shared<ScriptVarType>();
        SplitScriptLine(*this, line);
        Code = ScriptCommandCode(Word);
    }
};

TEST(ScriptReadings, PlainAndStrictNumbersAndIntegers) {
    struct Case {
        const char* Text;
        float Number, StrictNumber;
        int32_t Integer, StrictInteger;
    };
    // A plain reading cut short keeps the digits read up to there as one whole number: no
    // sign, no decimal point, no exponent.
    const Case cases[] = {
        {"12abc", 12, 0, 12, 0},
        {"-3X", 3, 0, 3, 0},
        {"-12 W", 12, 0, 12, 0},
        {"0.25 W", 25, 0, 0, 0},
        {"1.5.2", 15, 0, 1, 0},
        {"2E3X", 2, 0, 2, 0},
        {"2E3", 2000, 2000, 2, 0},
        {"-2.5E1", -25, -25, 2, 0},
        {"", 0, 0, 0, 0},
        {"$1F", 0, 0, 31, 31},  // hexadecimal integers after "$", "x" and "0x"
        {"X1F", 0, 0, 31, 31},
        {"0X1F", 0, 0, 31, 31},
        {"-$10", 0, 0, -16, -16},
        {"-$10Z", 0, 0, 16, 0},
        {"$FFFFFFFF", 0, 0, -1, -1},
        {"$", 0, 0, 0, 0},
        {"0X", 0, 0, 0, 0},
        {"1.5", 1.5f, 1.5f, 1, 0},
        {"+7", 7, 7, 7, 7},
        // A decimal integer stops before a digit that would carry it past 214748364 * 10 or past
        // the 32-bit range, read whole or not: the digits before it, without their sign.
        {"99999999999", 99999999999.0f, 99999999999.0f, 999999999, 0},
        {"-99999999999", -99999999999.0f, -99999999999.0f, 999999999, 0},
        {"18446744073709551617", 1.8446744e19f, 1.8446744e19f, 1844674407, 0},
        {"2147483647", 2147483647.0f, 2147483647.0f, INT32_MAX, INT32_MAX},
        {"-2147483648", -2147483648.0f, -2147483648.0f, INT32_MIN, INT32_MIN},
        {"2147483648", 2147483648.0f, 2147483648.0f, 214748364, 0},
        {"-2147483649", -2147483649.0f, -2147483649.0f, 214748364, 0},
        {"2147483649X", 2147483649.0f, 0, 214748364, 0},
        {"21474836480", 21474836480.0f, 21474836480.0f, 214748364, 0},
        {"$123456789", 0, 0, 0x12345678, 0},
        {"1E40", 0, 0, 1, 0},  // past the float range: 0
        {"ABC", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(ScriptNumber(c.Text, /*strict=*/false), c.Number) << c.Text;
        EXPECT_FLOAT_EQ(ScriptNumber(c.Text, /*strict=*/true), c.StrictNumber) << c.Text;
        EXPECT_EQ(ScriptInteger(c.Text, /*strict=*/false), c.Integer) << c.Text;
        EXPECT_EQ(ScriptInteger(c.Text, /*strict=*/true), c.StrictInteger) << c.Text;
    }
}

TEST(ScriptReadings, ColoursKeepTheLow32BitsOfA64BitInteger) {
    const struct {
        const char* Text;
        uint32_t Colour;
    } cases[] = {
        {"$FF102030", 0xFF102030u},
        {"X80FF0000", 0x80FF0000u},
        {"0XFF00FF00", 0xFF00FF00u},
        {"4294967295", 0xFFFFFFFFu},
        {"-1", 0xFFFFFFFFu},
        {"$1FFFFFFFF", 0xFFFFFFFFu},
        {"$100000001", 1u},
        {"16777215 ZIELONY", 0x00FFFFFFu},
        {"-1 ZIELONY", 1u},  // cut short: the digits without their sign
        {"", 0u},
    };
    for (const auto& c : cases) EXPECT_EQ(ScriptColour(c.Text), c.Colour) << c.Text;
}

TEST(ScriptReadings, ComparisonOperators) {
    const struct {
        const char* Op;
        float Left, Right;
        bool Holds;
    } cases[] = {
        {"=", 1, 1, true},   {"=", 1, 2, false},  {">", 2, 1, true},   {">", 1, 1, false},
        {"<", 1, 2, true},   {">=", 1, 1, true},  {"<=", 2, 1, false}, {"<>", 2, 1, true},
        {"<>", 1, 1, false}, {"==", 1, 1, false}, {"", 1, 1, false},   {"=>", 2, 1, false},
        {"<=", 1, 1, true},
    };
    for (const auto& c : cases) EXPECT_EQ(ScriptCompare(c.Op, c.Left, c.Right), c.Holds) << c.Op;
}

// The strict mark of the command's row decides how ArgNumber and ArgInt read.
TEST(ScriptArguments, NumbersAreStrictWhereTheCommandsRowSays) {
    SplitRun set("SET, X, 12abc");  // SET's argument 2 is strict
    EXPECT_EQ(ArgNumber(set, 2), 0);
    SplitRun random("RANDOM, X, 12abc, 3x");  // RANDOM's are plain
    EXPECT_EQ(ArgNumber(random, 2), 12);
    EXPECT_EQ(ArgInt(random, 3), 3);
    SplitRun near("IF_OBJECT_NEAR, T, 1x, 5, END");  // 2 and 3 strict
    EXPECT_EQ(ArgInt(near, 2), 0);
    EXPECT_EQ(ArgInt(near, 3), 5);
}

TEST(ScriptArguments, VariableFormsFallBackInOrder) {
    SplitRun run("X, 2.5, speed, 7z, , 1.5, count, -1.2v, nothing");
    *run.Vars = MakeScriptVars({{"SPEED", 4}, {"COUNT", 2.5f}, {"-1.2V", -1.6f}});
    GlobalVars = MakeScriptVars({{"SPEED", 9}});
    EXPECT_FLOAT_EQ(ArgNumberOrVar(run, 1), 2.5f);  // wholly a number
    EXPECT_FLOAT_EQ(ArgNumberOrVar(run, 2), 4);     // an owner variable
    EXPECT_FLOAT_EQ(ArgNumberOrGlobalVar(run, 2), 9);
    EXPECT_FLOAT_EQ(ArgNumberOrVar(run, 3), 7);  // else the leading value
    EXPECT_FLOAT_EQ(ArgNumberOrGlobalVar(run, 3), 7);
    EXPECT_FLOAT_EQ(ArgNumberOrVarElseOne(run, 3), 1);
    EXPECT_FLOAT_EQ(ArgNumberOrVarElseOne(run, 4), 1);  // empty
    EXPECT_EQ(ArgIndex(run, 5), 1);                     // "1.5" is no integer: its leading value
    EXPECT_EQ(ArgIndex(run, 6), 3);                     // 2.5 rounds half up
    EXPECT_EQ(ArgIndex(run, 7), -1);                    // -1.6 + 0.5 cut toward zero
    EXPECT_EQ(ArgIndex(run, 8), 0);
    EXPECT_EQ(ArgOwnerVar(run, 2), &(*run.Vars)[0]);
    EXPECT_EQ(ArgOwnerVar(run, 8), nullptr);
    GlobalVars.clear();
}

TEST(ScriptSplitting, WordSlotsAndTails) {
    SplitRun run("  #021#set ,  Name | a b ,c,, Mixed Case  ");
    EXPECT_EQ(run.Word, "#021#SET");
    EXPECT_EQ(run.Code, ScriptCode("SET"));
    EXPECT_EQ(ArgUpper(run, 1), "NAME");
    EXPECT_EQ(ArgUpper(run, 2), "A B");  // "|" separates like ","
    EXPECT_EQ(ArgText(run, 3), "c");
    EXPECT_TRUE(ArgEmpty(run, 4));
    EXPECT_EQ(ArgText(run, 5), "Mixed Case");
    EXPECT_EQ(ArgUpper(run, 5), "MIXED CASE");
    EXPECT_EQ(ArgTail(run, 2), "a b ,c,, Mixed Case");
    EXPECT_EQ(ArgTail(run, 6), "");
    for (int32_t n : {0, 6, 32, 33, -1}) EXPECT_TRUE(ArgEmpty(run, n)) << n;
}

TEST(ScriptSplitting, FortyArgumentsFillThirtyTwoSlotsAndTheRestIsOnlyInATail) {
    std::string line = "SET";
    for (int i = 1; i <= 40; ++i) line += ", a" + std::to_string(i);
    SplitRun run(line);
    EXPECT_EQ(ArgUpper(run, 32), "A32");
    EXPECT_TRUE(ArgEmpty(run, 33));
    EXPECT_EQ(ArgTail(run, 32), "a32, a33, a34, a35, a36, a37, a38, a39, a40");
}

TEST(ScriptSplitting, LongLinesAndWordsAreCut) {
    const std::string word(300, 'a');
    SplitRun run(word + ", " + std::string(8192, 'b'));
    EXPECT_EQ(run.Word.size(), 255u);
    EXPECT_EQ(ArgUpper(run, 1).size(), 255u);  // the upper-cased form is cut
    EXPECT_EQ(ArgText(run, 1).size(), 8192u);  // the text as written is not
    EXPECT_EQ(run.Code, 0);
}

TEST(ScriptSplitting, AConditionsInlineCommandMovesToTheFront) {
    SplitRun run("IF, X, =, 1, #021#SET, Y, 5, extra");
    RunInlineCommand(run, 3);
    EXPECT_FALSE(run.Advance);
    EXPECT_EQ(run.Word, "#021#SET");
    EXPECT_EQ(ArgUpper(run, 1), "Y");
    EXPECT_EQ(ArgUpper(run, 2), "5");
    EXPECT_EQ(ArgTail(run, 2), "5, extra");
    EXPECT_TRUE(ArgEmpty(run, 4));
    EXPECT_TRUE(ArgEmpty(run, 28));  // the last k + 1 slots are empty

    SplitRun bare("IF, X, =, 1");
    RunInlineCommand(bare, 3);  // nothing after the condition: nothing to run
    EXPECT_TRUE(bare.Advance);
}

}  // namespace
