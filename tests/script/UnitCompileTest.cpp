// The pre-compiler: the rewritten lines, the dialogue numbers across labels and handlers, the
// JUMP labels, the IF's carried command, WAVE rows, and passes that compile only the lines
// after the compile mark.
#include "script/UnitCompile.h"

#include <gtest/gtest.h>

#include "audio/UnitSound.h"
#include "base/UnitUtils.h"

namespace {

// Fixture for the compiler tests. Compiled WAVE lines carry a row index into the sound list, so
// each test starts from the same list.
class CompileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Sound.InitSound(SoundOutputMode::DeviceLess);
        // The order matters: the expected lines hold these indexes, DRUM as 1 and BELL as 2, so a
        // row inserted ahead of them would break the comparisons.
        Sound.WaveList = {{"CHIME", 0, 0}, {"DRUM", 0, 0}, {"BELL", 0, 0}};  // BELL is row 2
    }
    // Compiles a copy of the lines in one pass from a fresh mark, so dialogue numbers begin at
    // 0001. A result of -1 means no line was refused, and the mark must then stand past the last
    // line. The checks don't abort, so the caller still gets the lines to compare.
    static ScriptDataType Compiled(ScriptDataType lines) {
        ScriptCompileMarkType mark;
        EXPECT_EQ(CompileScript(lines, mark), -1);
        EXPECT_EQ(mark.Lines, int32_t(lines.size()));
        return lines;
    }
};

// The JUMP gets 4, the zero-based index of "@START" among the five lines, although the label comes
// later. The SAY inside the IF gets its own prefix and takes number 0002 from the same count as
// the first line.
TEST_F(CompileTest, TheFiveLineExample) {
    EXPECT_EQ(Compiled({"SAY, Hello", "JUMP, @START", "IF, X, =, 1, SAY, Yes", "WAVE, BELL", "@START"}),
              (ScriptDataType{"#007#SAY, Hello, 0001", "#018#JUMP, @START, 4",
                              "#042#IF, X, =, 1, #007#SAY, Yes, 0002", "#177#WAVE, BELL, 2", "@START"}));
}

// One script before and after compiling. Rewriting neither adds nor removes lines, so both lists
// have the same length; What is printed when they differ.
struct LineCase {
    const char* What;
    ScriptDataType Lines;
    ScriptDataType Expected;
};

class CompileLines : public CompileTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(CompileLines, RewriteAsExpected) {
    EXPECT_EQ(Compiled(GetParam().Lines), GetParam().Expected) << GetParam().What;
}

const LineCase LineCases[] = {
    {"a prefixed line gets no second prefix, a resolved JUMP no second index, a prefixed carried command none",
     {"#007#SAY, Hi, 0007", "#018#JUMP, @A, 2", "@A", "#042#IF, X, =, 1, #007#SAY, Yes"},
     {"#007#SAY, Hi, 0007, 0001", "#018#JUMP, @A, 2", "@A", "#042#IF, X, =, 1, #007#SAY, Yes, 0002"}},
    {"a JUMP finds the first of two labels, from the start of the script",
     {"@L", "JUMP, @L", "@L"},
     {"@L", "#018#JUMP, @L, 0", "@L"}},
    {"a JUMP to a label that is not there, or without \"@\", stays as it is",
     {"JUMP, @NOWHERE", "JUMP, 7"},
     {"#018#JUMP, @NOWHERE", "#018#JUMP, 7"}},
    {"a JUMP that resolves ends the line's work; one with a third slot reads on",
     {"JUMP, @A, , SAY", "JUMP, @A, SAY", "@A"},
     {"#018#JUMP, @A, , SAY, 2", "#018#JUMP, @A, SAY, 0001", "@A"}},
    {"words are looked up upper-cased; labels are cut at \"|\"",
     {"@End|x", "jump, @END", "say, lower"},
     {"@End|x", "#018#jump, @END, 0", "#007#say, lower, 0001"}},
    {"\"|\" before the IF's last slot becomes \", \"; the line from that slot stays",
     {"IF|X|=|1|SAY|Yes|x", "IF|X|=|1|SAY|Yes|"},
     {"#042#IF, X, =, 1, #007#SAY, Yes, x, 0001", "#042#IF, X, =, 1, #007#SAY, Yes|, 0002"}},
    {"an IF's rebuild takes the rest of the line as it was cut: a number appended before it goes",
     {"SAY, IF, A, =, 1, OUT, x", "IF, A, =, 1, SAY, x, IF, B, =, 2, OUT, y"},
     {"#007#SAY, IF, A, =, 1, #008#OUT, x, 0001", "#042#IF, A, =, 1, #007#SAY, x, IF, B, =, 2, #008#OUT, y, 0003"}},
    {"an IF carrying an IF carrying a SAY",
     {"IF, A, =, 1, IF_G, B, <, 2, SAY, Both"},
     {"#042#IF, A, =, 1, #043#IF_G, B, <, 2, #007#SAY, Both, 0001"}},
    {"an IF carrying a JUMP resolves it",
     {"IF_G, N, >, 9, JUMP, @DONE", "@DONE"},
     {"#043#IF_G, N, >, 9, #018#JUMP, @DONE, 1", "@DONE"}},
    {"an IF carrying no command, or at slot 13, changes nothing but its prefix",
     {"IF, A, =, 1, Hello", "a,b,c,d,e,f,g,h,i,j,k,l,m,IF,x,y,z,SAY"},
     {"#042#IF, A, =, 1, Hello", "a,b,c,d,e,f,g,h,i,j,k,l,m,IF,x,y,z,SAY"}},
    {"the first 15 slots are looked at: a talk word in the 15th is numbered, in the 16th not",
     {"a,b,c,d,e,f,g,h,i,j,k,l,m,n,SAY", "a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,SAY"},
     {"a,b,c,d,e,f,g,h,i,j,k,l,m,n,SAY, 0001", "a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,SAY"}},
    {"blanks around a token hide neither its word nor its label",
     {"SAY , Hello", "JUMP, @A ", "@A"},
     {"#007#SAY , Hello, 0001", "#018#JUMP, @A , 2", "@A"}},
    {"two talk words on one line append one number twice",
     {"OUT, Question, SAY", "SAY, Next"},
     {"#008#OUT, Question, SAY, 0001, 0001", "#007#SAY, Next, 0003"}},
    {"a label line with a talk word numbers; an empty line stays empty",
     {"@LABEL, MESSAGE", "", "DESC, Text"},
     {"@LABEL, MESSAGE, 0001", "", "#210#DESC, Text, 0002"}},
    {"a WAVE not in the list gets -1; names match exactly, whatever the case",
     {"WAVE, bell", "WAVE, BEL", "WAVE"},
     {"#177#WAVE, bell, 2", "#177#WAVE, BEL, -1", "#177#WAVE, -1"}},
    {"an indented schedule line keeps its blanks behind the prefix", {"  INC, COUNT"}, {"#022#  INC, COUNT"}},
    {"a word that is no command gets no prefix", {"NAME, 3", "@EVENT_USE"}, {"NAME, 3", "@EVENT_USE"}},
};
INSTANTIATE_TEST_SUITE_P(Cases, CompileLines, ::testing::ValuesIn(LineCases));

TEST_F(CompileTest, TwelveTalkLinesAreNumberedInLineOrderAcrossLabelsAndHandlers) {
    ScriptDataType lines;
    for (int32_t i = 0; i < 12; ++i) {
        if (i % 4 == 0) lines.push_back("@EVENT_" + std::to_string(i));
        lines.push_back(i % 2 ? "OUT, Line" : "SAY, Line");
    }
    lines = Compiled(lines);
    int32_t expected = 1;
    for (const std::string& line : lines) {
        // Labels are skipped without advancing the expected number, so a label that used one up
        // would make the next talk line fail.
        if (line[0] == '@') continue;
        char number[8];
        std::snprintf(number, sizeof number, "%04d", expected++);
        EXPECT_TRUE(line.ends_with(std::string(", ") + number)) << line;
    }
    // Ends at 13 only if all twelve talk lines were checked.
    EXPECT_EQ(expected, 13);
}

// Both passes must use the same mark. With a fresh one the finished SAY would be numbered again,
// as the first row of LineCases shows.
TEST_F(CompileTest, ASecondPassChangesNothingAndATailIsNumberedOnFromTheMark) {
    ScriptDataType lines = {"SAY, One", "JUMP, @LATER", "WAVE, DRUM"};
    ScriptCompileMarkType mark;
    ASSERT_EQ(CompileScript(lines, mark), -1);
    const ScriptDataType once = lines;
    ASSERT_EQ(CompileScript(lines, mark), -1);
    EXPECT_EQ(lines, once);
    // A map's lines appended later: numbered on, their labels found by the old lines' JUMP
    // only at run time (the old line stays unresolved), by their own at once.
    lines.insert(lines.end(), {"@LATER", "SAY, Two", "JUMP, @LATER"});
    // This pass starts at index 3 with number 2. Label indexes still count from the start of the
    // whole script, so the new JUMP gets 3.
    ASSERT_EQ(CompileScript(lines, mark), -1);
    EXPECT_EQ(lines, (ScriptDataType{"#007#SAY, One, 0001", "#018#JUMP, @LATER", "#177#WAVE, DRUM, 1",
                                     "@LATER", "#007#SAY, Two, 0002", "#018#JUMP, @LATER, 3"}));
    EXPECT_EQ(mark.Lines, 6);
    // NextTalk is the next unused number: 1 and 2 are taken.
    EXPECT_EQ(mark.NextTalk, 3);
}

TEST_F(CompileTest, TheTenThousandthDialogueNumberIsRefusedAtItsLine) {
    // One line more than there are numbers. The line at index n gets number n + 1, so the last, at
    // index MaxTalkNumber, finds none left.
    ScriptDataType lines(MaxTalkNumber + 1, "SAY, x");
    ScriptCompileMarkType mark;
    // On refusal the result is the zero-based index of the failing line instead of -1.
    EXPECT_EQ(CompileScript(lines, mark), MaxTalkNumber);
    EXPECT_TRUE(lines[MaxTalkNumber - 1].ends_with(", 9999"));
    EXPECT_EQ(lines[MaxTalkNumber], "SAY, x");  // the failing line stays as it was
    // The mark counts only the finished lines and stops at the refused one.
    EXPECT_EQ(mark.Lines, MaxTalkNumber);
    // 9999 numbers fit, two words on the last numbered line included.
    ScriptDataType full(MaxTalkNumber - 1, "SAY, x");
    // The lines before it use up 9998 numbers. This one gets 9999 for both words, so the limit
    // applies to the number given, not to where the count stands afterwards.
    full.push_back("SAY, OUT");
    ScriptCompileMarkType fresh;
    EXPECT_EQ(CompileScript(full, fresh), -1);
    EXPECT_EQ(full.back(), "#007#SAY, OUT, 9999, 9999");
}

// Checks each pair in both directions, from code to word through the name table and from word to
// code through the lookup, so a constant that falls out of step with the table shows up here.
TEST_F(CompileTest, CommandCodesNameTheirWords) {
    const struct {
        int32_t Code;
        const char* Word;
    } codes[] = {{CommandAttr, "ATTR"},       {CommandData, "DATA"},
                 {CommandText, "TEXT"},       {CommandArray, "ARRAY"},
                 {CommandList, "LIST"},       {CommandItem, "ITEM"},
                 {CommandSay, "SAY"},         {CommandOut, "OUT"},
                 {CommandIn, "IN"},           {CommandInIfQuest, "IN_IF_QUEST"},
                 {CommandJump, "JUMP"},       {CommandIf, "IF"},
                 {CommandIfG, "IF_G"},        {CommandWave, "WAVE"},
                 {CommandMessage, "MESSAGE"}, {CommandDesc, "DESC"},
                 {CommandLight, "LIGHT"}};
    for (const auto& c : codes) {
        EXPECT_STREQ(ScriptCommandNames[c.Code], c.Word);
        EXPECT_EQ(ScriptCommandCode(c.Word), c.Code);
    }
}

}  // namespace
