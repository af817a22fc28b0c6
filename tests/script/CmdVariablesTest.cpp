// Variables and arithmetic: each command on owner variables, global variables and arrays,
// as one line run on the same starting values.
#include <gtest/gtest.h>

#include "base/UnitRandom.h"
#include "tests/support/ScriptTestSupport.h"

namespace {

class VariableCommandTest : public ScriptTest {
  protected:
    void SetUp() override {
        SetGlobalScript("", {{"G", 10}, {"GT", "Gtext"}, {"GZERO"}});
        GlobalVars[1].Value = 4;
        ScriptDialogArrayType list{"LIST", 1, {1, 2, 3}, {"a", "b", "c"}};
        GlobalArrays.push_back(list);
        // A later array of the name is never reached.
        GlobalArrays.push_back(ScriptDialogArrayType{"LIST", 1, {7, 8, 9}, {"x", "y", "z"}});
    }
    // Owner variables: numbers A 6, B 3, ZERO, three indices, the text T (Value 7), and K, of
    // a kind neither number nor text (Value 1), as a saved game may give it.
    static TestScript Script(const std::string& line) {
        TestScript script(line, {{"A", 6},
                                 {"B", 3},
                                 {"ZERO"},
                                 {"I15", 1.5f},
                                 {"IM12", -1.2f},
                                 {"IM16", -1.6f},
                                 {"T", "old"},
                                 {"X"},
                                 {"Y"},
                                 {"Z"},
                                 {"K", "k"}});
        script.Var("T").Value = 7;
        script.Var("K").Kind = 2;
        script.Var("K").Value = 1;
        return script;
    }
};

// What one line leaves in one place: "A" an owner variable, "G:G" a global one, "LIST[1]" a
// cell of the global array.
struct VariableCase {
    const char* Line;
    const char* Where;
    float Value;
    const char* Text;  // nullptr: not checked
};
void PrintTo(const VariableCase& c, std::ostream* os) { *os << c.Line; }

class VariableLineTest : public VariableCommandTest, public ::testing::WithParamInterface<VariableCase> {};

TEST_P(VariableLineTest, LeavesItsResult) {
    const VariableCase& c = GetParam();
    const TestScript script = Script(c.Line);
    script.Run();
    const std::string where = c.Where;
    float value = 0;
    std::string text;
    if (where.starts_with("G:")) {
        value = GlobalVar(where.substr(2)).Value, text = GlobalVar(where.substr(2)).Text;
    } else if (where.starts_with("LIST[")) {
        const size_t i = size_t(where[5] - '0');
        value = GlobalArrays[0].Values[i], text = GlobalArrays[0].Texts[i];
    } else {
        value = script.Value(where), text = script.Text(where);
    }
    EXPECT_FLOAT_EQ(value, c.Value);
    if (c.Text) {
        EXPECT_EQ(text, c.Text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, VariableLineTest,
    ::testing::Values(
        // SET reads its value strictly; a text variable takes the text upper-cased.
        VariableCase{"SET, A, 42", "A", 42, ""}, VariableCase{"SET, A, 4 apples", "A", 0, ""},
        VariableCase{"SET, T, hello World", "T", 7, "HELLO WORLD"}, VariableCase{"SET, NOPE, 4", "A", 6, ""},
        VariableCase{"set, a, 1.5", "A", 1.5f, ""}, VariableCase{"SET, K, 5", "K", 1, "k"},
        // INC and DEC: no amount is 1, a malformed amount 0; a text variable's Value changes.
        VariableCase{"INC, A", "A", 7, nullptr}, VariableCase{"INC, A, 2.5", "A", 8.5f, nullptr},
        VariableCase{"INC, A, 2x", "A", 6, nullptr}, VariableCase{"DEC, A", "A", 5, nullptr},
        VariableCase{"DEC, A, -2", "A", 8, nullptr}, VariableCase{"INC, T", "T", 8, "old"},
        // COPY copies the Value only; TRANS and TRANS_G Value and Text, never the Kind.
        VariableCase{"COPY, T, A", "T", 6, "old"}, VariableCase{"COPY, A, NOPE", "A", 6, ""},
        VariableCase{"TRANS, A, GT", "A", 4, "Gtext"}, VariableCase{"TRANS, T, GT", "T", 4, "Gtext"},
        VariableCase{"TRANS_G, G, T", "G:G", 7, "old"}, VariableCase{"TRANS, A, T", "A", 6, ""},
        // ADD, SUB and DIV take variables only; MUL a number or a variable, else the leading value.
        VariableCase{"ADD, A, B", "A", 9, nullptr}, VariableCase{"ADD, A, 2.5", "A", 6, nullptr},
        VariableCase{"SUB, A, B", "A", 3, nullptr}, VariableCase{"DIV, A, B", "A", 2, nullptr},
        VariableCase{"DIV, A, ZERO", "A", 6, nullptr}, VariableCase{"MUL, A, 2.5", "A", 15, nullptr},
        VariableCase{"MUL, A, B", "A", 18, nullptr}, VariableCase{"MUL, A, 2x", "A", 12, nullptr},
        VariableCase{"MUL, A, NOPE", "A", 0, nullptr},
        // The global twins act on GlobalVars only.
        VariableCase{"SET_G, G, 3", "G:G", 3, nullptr}, VariableCase{"SET_G, GT, word", "G:GT", 4, "WORD"},
        VariableCase{"SET_G, A, 3", "A", 6, nullptr}, VariableCase{"INC_G, G", "G:G", 11, nullptr},
        VariableCase{"DEC_G, G, 4", "G:G", 6, nullptr}, VariableCase{"COPY_G, G, GZERO", "G:G", 0, nullptr},
        VariableCase{"ADD_G, G, G", "G:G", 20, nullptr}, VariableCase{"SUB_G, G, G", "G:G", 0, nullptr},
        VariableCase{"DIV_G, G, GZERO", "G:G", 10, nullptr}, VariableCase{"MUL_G, G, 2", "G:G", 20, nullptr},
        VariableCase{"MUL_G, G, G", "G:G", 100, nullptr}, VariableCase{"MUL_G, G, A", "G:G", 0, nullptr},
        // PEEK_G: the index is an integer, or an owner variable rounded, or the leading value.
        VariableCase{"PEEK_G, T, LIST, 1", "T", 2, "b"}, VariableCase{"PEEK_G, T, list, I15", "T", 3, "c"},
        VariableCase{"PEEK_G, T, LIST, IM12", "T", 1, "a"},
        VariableCase{"PEEK_G, T, LIST, IM16", "T", 7, "old"},
        VariableCase{"PEEK_G, T, LIST, 3", "T", 7, "old"}, VariableCase{"PEEK_G, T, LIST, 1x", "T", 2, "b"},
        VariableCase{"PEEK_G, T, NOLIST, 0", "T", 7, "old"}, VariableCase{"PEEK_G, A, LIST, $2", "A", 3, "c"},
        // POKE_G: a variable's number and text, else a number and its text, else a word.
        VariableCase{"POKE_G, T, LIST, 0", "LIST[0]", 7, "old"},
        VariableCase{"POKE_G, word, LIST, 1", "LIST[1]", 0, "WORD"},
        VariableCase{"POKE_G, 2.5, LIST, 2", "LIST[2]", 2.5f, "2.5"},
        VariableCase{"POKE_G, 12abc, LIST, 2", "LIST[2]", 12, "12ABC"},
        VariableCase{"POKE_G, 9, LIST, -1", "LIST[0]", 1, "a"},
        // Vectors: the zero vector normalises to (0, 0, 1); a missing variable stops the command.
        VariableCase{"VECTOR_NORMALIZE, X, Y, Z", "Z", 1, nullptr},
        VariableCase{"VECTOR_NORMALIZE, X, Y, NOPE", "Z", 0, nullptr},
        VariableCase{"VECTOR_MAGNITUDE, X, B, 0, 4", "X", 5, nullptr},
        VariableCase{"VECTOR_MAGNITUDE, X, 0, B, 4", "X", 5, nullptr},
        VariableCase{"VECTOR_MAGNITUDE, X, 3, NOPE, 4x", "X", 5, nullptr}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(VariableCommandTest, VectorsNormaliseAndCross) {
    const TestScript script(R"(
        SET, X, 3
        SET, Z, 4
        VECTOR_NORMALIZE, X, Y, Z
        SET, A, 0
        SET, B, 0
        SET, ZERO, 1
        VECTOR_CROSS, X, Y, Z, A, B, ZERO
    )",
                            {{"X"}, {"Y"}, {"Z"}, {"A"}, {"B"}, {"ZERO"}});
    script.Run();
    // (0.6, 0, 0.8) x (0, 0, 1) = (0, -0.6, 0)
    EXPECT_NEAR(script.Value("X"), 0, 1e-6);
    EXPECT_NEAR(script.Value("Y"), -0.6f, 1e-6);
    EXPECT_NEAR(script.Value("Z"), 0, 1e-6);
}

// RANDOM draws from the game's one seeded source: a seeded run repeats, equal bounds give the
// bound, reversed bounds give a value between them, and a missing target draws nothing.
TEST_F(VariableCommandTest, RandomDrawsFromTheSeededSource) {
    SeedFrameRandom(77);
    const float first = FrameRandom(), second = FrameRandom();
    SeedFrameRandom(77);
    const TestScript script(R"(
        RANDOM, NOPE, 0, 10
        RANDOM, A, 0, 10
        RANDOM, B, 10x, 0
        RANDOM, ZERO, 5, 5
    )",
                            {{"A"}, {"B"}, {"ZERO"}});
    script.Run();
    EXPECT_FLOAT_EQ(script.Value("A"), first * 10);
    EXPECT_FLOAT_EQ(script.Value("B"), 10 - second * 10);
    EXPECT_GT(script.Value("B"), 0);
    EXPECT_LE(script.Value("B"), 10);
    EXPECT_EQ(script.Value("ZERO"), 5);
}

TEST_F(VariableCommandTest, InputStartsAndEndsTheTyping) {
    const struct {
        const char* Line;
        int32_t Variable, Longest;
    } cases[] = {
        {"INPUT_G, GT, 12", 1, 12},       {"INPUT_G, gt", 1, 0},        {"INPUT_G, GT, -3", 1, -3},
        {"INPUT_G, GT, 8 letters", 1, 8}, {"INPUT_G, NOPE, 5", -1, 99},
    };
    for (const auto& c : cases) {
        InputVariable = 0;
        InputMaxLength = 99;
        TestScript(c.Line).Run();
        EXPECT_EQ(InputVariable, c.Variable) << c.Line;
        EXPECT_EQ(InputMaxLength, c.Longest) << c.Line;
    }
}

// The global script's owner variables are GlobalVars: its owner form and global form act on
// the same list.
TEST_F(VariableCommandTest, TheGlobalScriptsOwnerVariablesAreTheGlobals) {
    GlobalScript = ScriptLines("@EVENT_TIMER\nINC, G\nINC_G, G\nMUL, G, GT");
    GlobalEventLine[GlobalEventTimer] = 1;
    RunGlobalEvent(GlobalEventTimer);
    EXPECT_EQ(GlobalVar("G").Value, 48);
}

}  // namespace
