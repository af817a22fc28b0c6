// Schedules and procedures: sections, variables, untrimmed lines, "+" and END, and map loads
// that append rows and compile each row once.
#include "script/UnitSchedules.h"

#include "tests/script/ScriptLoaderTestSupport.h"

namespace {

TEST_F(ScriptLoaderTest, SectionWordsAreExactRows) {
    EXPECT_EQ(ScheduleSectionCode("SCHEDULE"), 1);
    EXPECT_EQ(ScheduleSectionCode("PROCEDURE"), 0);
    EXPECT_EQ(ProcedureSectionCode("PROCEDURE"), 1);
    EXPECT_EQ(ProcedureSectionCode("END"), 5);
    EXPECT_EQ(ScheduleSectionCode("end"), 0);
}

TEST_F(ScriptLoaderTest, AScheduleHasItsVariablesLinesAndMenuSwitch) {
    WriteScript("Schedule.scr",
                {"INC_G, BEFORE", "schedule, Tick, 1", "VAR", "count, 2.5", "TEXT", "Label, Some text",
                 "SCRIPT", "  INC, COUNT", "IF, COUNT, >, 9, SET, COUNT, 0", "+more", "// a comment", "END",
                 "INC_G, AFTER", "SCHEDULE, Idle, 0x", "SCRIPT", "+ nothing before", "SET_G, X, 1",
                 "END, of the section", "SCHEDULE, TICK", "SCRIPT", "INC_G, X", "SCHEDULE, Next", "INC_G, LOST"});
    LoadScripts("");
    ASSERT_EQ(ScheduleList.size(), 4u);
    const GroundScheduleListType& s = ScheduleList[0];
    EXPECT_EQ(s.Name, "TICK");
    EXPECT_EQ(s.KeepRunning, 1);
    ASSERT_EQ(s.Vars->size(), 2u);
    EXPECT_EQ((*s.Vars)[0].Name, "COUNT");
    EXPECT_EQ((*s.Vars)[0].Kind, 0);
    EXPECT_FLOAT_EQ((*s.Vars)[0].Value, 2.5f);
    EXPECT_EQ((*s.Vars)[1].Name, "LABEL");
    EXPECT_EQ((*s.Vars)[1].Kind, 1);  // a text variable: SET stores its text
    EXPECT_EQ((*s.Vars)[1].Text, "Some text");
    // Indented lines keep their blanks; "+" joins the section's last line after one blank.
    EXPECT_EQ(*s.Script,
              (ScriptDataType{"#022#  INC, COUNT", "#042#IF, COUNT, >, 9, #021#SET, COUNT, 0 more"}));
    EXPECT_EQ(ScheduleList[1].KeepRunning, 0);
    EXPECT_EQ(*ScheduleList[1].Script, ScriptDataType{"#024#SET_G, X, 1"});  // the END line is not kept
    EXPECT_EQ(ScheduleList[2].Name, "TICK");                                 // a second row of one name
    // A new section line closes the script lines before it: what follows it is no one's.
    EXPECT_EQ(*ScheduleList[2].Script, ScriptDataType{"#025#INC_G, X"});
    EXPECT_TRUE(ScheduleList[3].Script->empty()) << ScheduleList[3].Script->front();
}

TEST_F(ScriptLoaderTest, MapProceduresAreAppendedAndEveryRowIsCompiledOnce) {
    WriteScript("Procedure.scr", {"PROCEDURE, Greet", "SCRIPT", "SAY, Hello", "JUMP, @NEXT", "@NEXT"});
    WriteScript("Map/Procedure.scr", {"PROCEDURE, Leave, 5", "VAR", "N, 1", "SCRIPT", "MESSAGE, Bye"});
    LoadScripts("");
    ASSERT_EQ(ProcedureList.size(), 1u);
    const ScriptDataType common = *ProcedureList[0].Script;
    EXPECT_EQ(common, (ScriptDataType{"#007#SAY, Hello, 0001", "#018#JUMP, @NEXT, 2", "@NEXT"}));
    LoadScripts("Map");
    ASSERT_EQ(ProcedureList.size(), 2u);
    EXPECT_EQ(*ProcedureList[0].Script, common);  // not numbered a second time
    EXPECT_EQ(ProcedureList[1].Name, "LEAVE");
    EXPECT_EQ(*ProcedureList[1].Script, ScriptDataType{"#209#MESSAGE, Bye, 0001"});
    EXPECT_EQ(ProcedureList[1].Vars->size(), 1u);
    // A full load rebuilds the table from the common file alone.
    LoadScripts("");
    EXPECT_EQ(ProcedureList.size(), 1u);
}

}  // namespace
