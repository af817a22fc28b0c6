// The executor: where a run starts and for whom, the line loop, END, JUMP, conditions'
// inline commands, procedures, schedules, and the limits that end a run without ending the
// frame around it.
#include <gtest/gtest.h>


#include "tests/support/MathTestSupport.h"
#include "tests/support/ScriptTestSupport.h"
#include "script/ScriptLineLimit.h"
#include "world/UnitGrid.h"

namespace {

class ScriptRunTest : public ScriptTest {};

TEST_F(ScriptRunTest, StartsAtItsStartLineAndOnlyThere) {
    const struct {
        int32_t Start;
        float Runs;
    } cases[] = {{0, 3}, {2, 1}, {3, 0}, {1000, 0}, {-1, 0}, {INT32_MIN, 0}};
    for (const auto& c : cases) {
        TestScript script(R"(
            INC, N
            INC, N
            INC, N
        )",
                          {{"N"}});
        script.Run(OwnerGlobal, -1, c.Start);
        EXPECT_EQ(script.Value("N"), c.Runs) << "start " << c.Start;
    }
}

// An owner object is the run's to the end: a command that deletes a row before it (here
// its own OBJECT_DELETE, or one in a handler it raises) moves it down a row, and the owner
// commands after it act on it there; once it is deleted they act on nothing. Rows: a post,
// the owner (a cart), a lamp.
TEST_F(ScriptRunTest, TheOwnerObjectIsFollowedThroughDeletions) {
    const struct {
        const char* What;
        const char* Line;
        bool OwnerLeft;
    } cases[] = {
        {"a row before it", "OBJECT_DELETE, Post", true},
        {"a row before it, in a handler", "OBJECT_USE_NEAR, Post, 2, 100, 0", true},
        {"the owner itself", "OBJECT_DELETE, Cart", false},
    };
    const int32_t post = AddNamedObjectType("Post"), cart = AddNamedObjectType("Cart");
    const int32_t lamp = AddNamedObjectType("Lamp");
    GiveObjectTypeScript(post, "END\n@EVENT_USEEXECUTE\nOBJECT_DELETE, Post");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MapObjectList.clear();
        ActiveObjectList.clear();
        PlaceObject(post, Vector3(0, 0, 0));
        const int32_t owner = PlaceObject(cart, Vector3(4, 0, 0));
        PlaceObject(lamp, Vector3(8, 0, 0));
        TestScript(std::string(c.Line) + "\nOBJECT_VISIBLE_OWNER, 0").Run(OwnerObject, owner);
        for (const MapObjectItemType& o : MapObjectList)
            EXPECT_EQ(o.Visible, o.ObjectType == cart ? 0 : 1) << GroundObjectList[size_t(o.ObjectType)].Name;
        EXPECT_EQ(MapObjectList.size(), 2u);
        EXPECT_EQ(MapObjectList[0].ObjectType == cart, c.OwnerLeft);
    }
}

// The owner rule: who a run acts for and where it stands, fixed when it starts.
TEST_F(ScriptRunTest, OwnerKindIndexAndPosition) {
    const int32_t player = MakePlayer("Hero", Vector3(100, 2, 300));
    const int32_t knight = PlaceCharacter(AddNamedCharacter("Knight"), Vector3(-40, 1, 24));
    const int32_t wall = PlaceObject(AddNamedObjectType("Wall"), Vector3(8, 1, 16), /*heightOffset=*/3);
    const int32_t apple = PlaceItem(AddNamedItemType("Apple"), Vector3(-8, 0, -16), /*heightOffset=*/0.5f);
    const Vector3Type live = PlayerPose.Position;
    const struct {
        const char* What;
        uint8_t Kind;
        int32_t Index;
        uint8_t WantKind;
        int32_t WantIndex;
        Vector3Type WantPosition;
    } cases[] = {
        {"the global script", OwnerGlobal, -1, OwnerCharacter, player, live},
        {"no owner of any kind", OwnerObject, -1, OwnerCharacter, player, live},
        {"a character", OwnerCharacter, knight, OwnerCharacter, knight, Vector3(-40, 1, 24)},
        {"the player's own row, whose pose is not the live one", OwnerCharacter, player, OwnerCharacter,
         player, live},
        {"an object, raised by its height offset", OwnerObject, wall, OwnerObject, wall, Vector3(8, 4, 16)},
        {"an item, raised by its height offset", OwnerItem, apple, OwnerItem, apple, Vector3(-8, 0.5f, -16)},
        {"an object row past the table", OwnerObject, 99, OwnerObject, 99, live},
        {"a character row past the table", OwnerCharacter, 99, OwnerCharacter, 99, live},
        {"an animal", OwnerAnimal, 0, OwnerAnimal, 0, live},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ScriptRun run;
        StartRunOwner(run, c.Kind, c.Index);
        EXPECT_EQ(run.OwnerKind, c.WantKind) << c.What;
        EXPECT_EQ(run.OwnerIndex, c.WantIndex) << c.What;
        ExpectNear(run.OwnerPosition, c.WantPosition);
        EXPECT_EQ(run.OwnerCellX, GetCellX(c.WantPosition.x, c.WantPosition.z)) << c.What;
        EXPECT_EQ(run.OwnerCellY, GetCellY(c.WantPosition.x, c.WantPosition.z)) << c.What;
    }
}

// A switch of the main character leaves PlayerInstance on the old row: a run without an owner
// still stands where the player stands.
TEST_F(ScriptRunTest, AnOwnerlessRunStandsAtThePlayerAfterASwitch) {
    MakePlayer("Hero", Vector3(5, 0, 5));
    PlayerCharacter = AddNamedCharacter("Knight");  // the new main character; PlayerInstance stays
    MapCharacterList[size_t(PlayerInstance)].Pose.Position = Vector3(-50, 0, -50);
    ScriptProbe probe;
    TestScript("#276#PROBE").Run();
    ASSERT_EQ(probe.Hits().size(), 1u);
    ExpectNear(probe.Hits()[0].OwnerPosition, Vector3(5, 0, 5));
}

// A compiled line and the plain line do the same; a prefix that is not three digits names
// no command, so the line does nothing.
TEST_F(ScriptRunTest, CompiledAndPlainLines) {
    const struct {
        const char* Line;
        float X;
    } cases[] = {
        {"#021#SET, X, 5", 5}, {"SET, X, 5", 5},     {"set , x , 5", 5},    {"#021#, X, 5", 5},
        {"#21#SET, X, 5", 0},  {"#-5#SET, X, 5", 0}, {"#999#SET, X, 5", 0}, {"SETX, X, 5", 0},
        {"@SET, X, 5", 0},     {"// SET, X, 5", 0},  {"ATTR, X, 5", 0},     {"", 0},
    };
    for (const auto& c : cases) {
        TestScript script(c.Line, {{"X"}});
        script.Run();
        EXPECT_EQ(script.Value("X"), c.X) << c.Line;
    }
}

TEST_F(ScriptRunTest, EndStopsTheRun) {
    TestScript script(R"(
        INC, N
        END
        INC, N
    )",
                      {{"N"}});
    script.Run();
    EXPECT_EQ(script.Value("N"), 1);
}

// A JUMP to a label searches once and keeps the label's index on its line; the second time
// the line jumps by the index alone, even with the label gone.
TEST_F(ScriptRunTest, JumpSearchesOnceThenKeepsTheIndex) {
    TestScript script(R"(
        @TOP
        INC, N
        IF, N, <, 3, JUMP, @TOP
        END
    )",
                      {{"N"}});
    script.Run();
    EXPECT_EQ(script.Value("N"), 3);
    EXPECT_EQ(script.Line(2), "IF, N, <, 3, JUMP, @TOP, 0");

    (*script.Lines)[0] = "@GONE";
    script.Var("N").Value = 0;
    script.Run(OwnerGlobal, -1, /*startLine=*/1);
    EXPECT_EQ(script.Value("N"), 3);
}

TEST_F(ScriptRunTest, JumpTargets) {
    const struct {
        const char* What;
        const char* Jump;
        float N;            // INC, N at lines 1 (skipped by a jump) and 3 (the label's)
        const char* After;  // the JUMP line after the run
        const char* Label = "@A";  // line 2
    } cases[] = {
        {"a label", "JUMP, @A", 1, "JUMP, @A, 2"},
        {"a label, lower case", "jump, @a", 1, "jump, @a, 2"},
        {"a label after a trailing separator", "JUMP, @A, ", 1, "JUMP, @A, 2"},
        {"a stored index", "JUMP, @A, 2", 1, "JUMP, @A, 2"},
        {"a stored index in hexadecimal", "JUMP, @A, $2", 1, "JUMP, @A, $2"},
        {"a missing label: the next line", "JUMP, @NOWHERE", 2, "JUMP, @NOWHERE"},
        {"no label", "JUMP", 2, "JUMP"},
        {"an index that is no integer ends the run", "JUMP, @A, 1.5", 0, "JUMP, @A, 1.5"},
        {"an index past the 32-bit range ends the run", "JUMP, @A, 99999999999", 0, "JUMP, @A, 99999999999"},
        {"a word after the target is kept, not grown", "JUMP, @A, , X", 1, "JUMP, @A, , X"},
        {"an index past the lines ends the run", "JUMP, @A, 99", 0, "JUMP, @A, 99"},
        {"a negative index ends the run", "JUMP, @A, -1", 0, "JUMP, @A, -1"},
        {"a label line in lower case", "JUMP, @A", 1, "JUMP, @A, 2", "@a"},
        {"no label finds the first line whose word is empty", "JUMP", 1, "JUMP, 2", ""},
        {"an empty label finds it too", "JUMP, ", 1, "JUMP, , 2", ", @A"},
    };
    for (const auto& c : cases) {
        TestScript script("", {{"N"}});
        *script.Lines = {c.Jump, "INC, N", c.Label, "INC, N"};
        script.Run();
        EXPECT_EQ(script.Value("N"), c.N) << c.What;
        EXPECT_EQ(script.Line(0), c.After) << c.What;
    }
}

// A quest entry's command "JUMP, JUMP" finds its own line and loops: the line limit ends it,
// logged with its script and label.
TEST_F(ScriptRunTest, ALoopWithoutAnExitEndsAtTheLineLimit) {
    EngineLogCapture log;
    RunCommandLine("JUMP, JUMP", OwnerCharacter, -1);
    EXPECT_NE(log.Text().find("script Command () line 0: more than a million lines"), std::string::npos)
        << log.Text();

    // The next run has its own count.
    TestScript script("INC, N", {{"N"}});
    script.Run();
    EXPECT_EQ(script.Value("N"), 1);
}

// The count runs over the runs nested in one another, so a loop that keeps starting runs
// (which themselves loop) cannot multiply it: everything ends within the limit.
TEST_F(ScriptRunTest, TheLineLimitCoversNestedRuns) {
    ScriptProbe probe;
    AddProcedureNamed("P", R"(
        @TOP
        #276#PROBE, CALL, P
        JUMP, @TOP
    )");
    // Run separately, 64 nested loops would each get the limit, and the run would not end in
    // any time a test can wait; counted together they stop at the limit. A lowered limit keeps
    // the run short on a loaded machine: the same check ends it.
    const int64_t kept = ScriptLinesLimit;
    ScriptLinesLimit = 20000;
    RunProcedure("P", OwnerGlobal, -1);
    ScriptLinesLimit = kept;
    EXPECT_GT(int64_t(probe.Hits().size()), 0);
    EXPECT_LE(int64_t(probe.Hits().size()), 20000);
}

TEST_F(ScriptRunTest, ASelfCallingProcedureStopsAtTheDepthLimit) {
    EngineLogCapture log;
    ScriptProbe probe;
    AddProcedureNamed("DEEP", R"(
        INC_G, DEPTH
        #276#PROBE, CALL, DEEP
        INC_G, BACK
    )");
    SetGlobalScript("", {{"DEPTH"}, {"BACK"}});
    RunProcedure("DEEP", OwnerGlobal, -1);
    EXPECT_EQ(GlobalVar("DEPTH").Value, MaxScriptRunDepth);
    EXPECT_EQ(GlobalVar("BACK").Value, MaxScriptRunDepth);  // every run went on after the refused one
    EXPECT_EQ(probe.Hits().back().Depth, MaxScriptRunDepth - 1);
    EXPECT_NE(log.Text().find("script Procedure_DEEP () line 0: runs nested 64 deep; not started"),
              std::string::npos)
        << log.Text();
}

// An error in a command ends its own run, logged; the run that started it goes on.
TEST_F(ScriptRunTest, AThrowingCommandEndsOnlyItsRun) {
    EngineLogCapture log;
    ScriptProbe probe;
    SetGlobalScript("", {{"INNER"}, {"OUTER"}});
    AddProcedureNamed("FAILS", R"(
        INC_G, INNER
        #276#PROBE, THROW
        INC_G, INNER
    )");
    TestScript script(R"(
        #276#PROBE, CALL, FAILS
        INC_G, OUTER
    )");
    script.Run();
    EXPECT_EQ(GlobalVar("INNER").Value, 1);
    EXPECT_EQ(GlobalVar("OUTER").Value, 1);
    EXPECT_NE(log.Text().find("script Procedure_FAILS () line 1: error: probe failure"), std::string::npos)
        << log.Text();
}

// A nested run that replaces the script or map tables (a load) ends, and so do the runs
// around it: their lines and rows belong to what was there. The lines stay alive while the
// runs end (the sanitizer build checks it).
TEST_F(ScriptRunTest, ReplacedTablesEndTheNestedRunAndTheRunsAroundIt) {
    for (const char* action : {"RESET_SCRIPTS", "RESET_MAP"}) {
        ResetScriptTables();
        ScriptProbe probe;
        AddProcedureNamed("LOADS", std::string("#276#PROBE, ") + action + "\nSET, AFTER, 1", {{"AFTER"}});
        const ScriptVarsHandle procedureVars = ProcedureList[0].Vars.Handle();
        TestScript script(R"(
            #276#PROBE, CALL, LOADS
            SET, OUTER, 1
        )",
                          {{"OUTER"}});
        script.Run();
        EXPECT_EQ((*procedureVars)[0].Value, 0) << action;
        EXPECT_EQ(script.Value("OUTER"), 0) << action;
        EXPECT_EQ(probe.Hits().size(), 2u) << action;

        // A run that starts after the replacement runs whole.
        script.Run(OwnerGlobal, -1, /*startLine=*/1);
        EXPECT_EQ(script.Value("OUTER"), 1) << action;
    }
}

// The conversation commands are the conversation executor's: the general executor passes
// them over even when a handler is there.
TEST_F(ScriptRunTest, ConversationCommandsDoNothingHere) {
    static int32_t calls;
    calls = 0;  // this run's calls only: the count outlives the test
    const ScriptCommandHandler count = [](ScriptRun&) { ++calls; };
    for (int32_t code = 0; code < ScriptCommandCount; ++code) {
        if (ScriptCommandTable[size_t(code)].Talk != TalkClass::TalkOnly) continue;
        ProbeCommand probe(code, count);
        TestScript script(std::string(ScriptCommandNames[code]) + ", A, B\nINC, N", {{"N"}});
        script.Run();
        EXPECT_EQ(script.Value("N"), 1) << ScriptCommandNames[code];
    }
    EXPECT_EQ(calls, 0);
    ProbeCommand general(ScriptCode("MOUSE_SPEED"), count);
    TestScript("MOUSE_SPEED, 1").Run();
    EXPECT_EQ(calls, 1);
}

// A condition that holds runs its inline command on the same line; inline commands chain.
TEST_F(ScriptRunTest, ConditionsRunTheirInlineCommand) {
    const struct {
        float A, B;
        float X;
    } cases[] = {{1, 2, 1}, {1, 3, 0}, {0, 2, 0}};
    for (const auto& c : cases) {
        TestScript script("IF, A, =, 1, IF, B, =, 2, SET, X, 1", {{"A", c.A}, {"B", c.B}, {"X"}});
        script.Run();
        EXPECT_EQ(script.Value("X"), c.X) << c.A << " " << c.B;
    }
    TestScript ends(R"(
        IF, A, =, 1, END
        INC, N
        IF, A, =, 0, END
        INC, N
    )",
                    {{"A"}, {"N"}});
    ends.Run();
    EXPECT_EQ(ends.Value("N"), 1);
    TestScript bare("IF, A, =, 0\nINC, N", {{"A"}, {"N"}});  // holds, with nothing to run
    bare.Run();
    EXPECT_EQ(bare.Value("N"), 1);
}

// The camera is read before every line: a line sees the camera as the line before left it.
TEST_F(ScriptRunTest, TheCameraIsReadBeforeEveryLine) {
    static Vector3Type seen[2];
    static int32_t count = 0;
    ProbeCommand look(ScriptCode("MOUSE_SPEED"),
                      [](ScriptRun& run) { seen[count++ % 2] = run.CameraPosition; });
    ProbeCommand move(ScriptCode("CURSOR"), [](ScriptRun&) { Camera.SetCameraPosition({1, 2, 3}); });
    TestScript("MOUSE_SPEED\nCURSOR\nMOUSE_SPEED").Run();
    ExpectNear(seen[0], Vector3(0, 0, 0));
    ExpectNear(seen[1], Vector3(1, 2, 3));
}

TEST_F(ScriptRunTest, ProceduresRunForTheirOwnerWithTheirOwnVariables) {
    ScriptProbe probe;
    AddProcedureNamed("COUNT", "INC, CALLS\n#276#PROBE", {{"CALLS"}});
    AddProcedureNamed("COUNT", "INC, CALLS", {{"CALLS"}});  // a map's row of the name: the first wins
    RunProcedure("COUNT", OwnerObject, 4);
    RunProcedure("COUNT", OwnerCharacter, 2);
    RunProcedure("count", OwnerCharacter, 2);  // names are stored upper-case and compared exactly
    RunProcedure("NONE", OwnerCharacter, 2);
    EXPECT_EQ((*ProcedureList[0].Vars)[0].Value, 2);  // shared by every run, whoever the owner
    ASSERT_EQ(probe.Hits().size(), 2u);
    EXPECT_EQ(probe.Hits()[0].Script, "Procedure_COUNT");
    EXPECT_EQ(probe.Hits()[0].OwnerKind, OwnerObject);
    EXPECT_EQ(probe.Hits()[0].OwnerIndex, 4);
    EXPECT_EQ(probe.Hits()[1].OwnerKind, OwnerCharacter);
}

// Starting, restarting and stopping schedules for owners.
class ScheduleStartTest : public ScriptTest {
  protected:
    void SetUp() override {
        SetGlobalScript("", {{"RUNS"}});
        AddScheduleNamed("TICK", "INC_G, RUNS");
        AddScheduleNamed("TOCK", "INC_G, RUNS");
    }
    static ScheduleRunItemType Row(uint8_t active, int32_t schedule, uint8_t kind, int32_t index) {
        ScheduleRunItemType r;
        r.Active = active, r.Schedule = schedule, r.OwnerKind = kind, r.OwnerIndex = index;
        r.Countdown = 100;
        return r;
    }
};

TEST_F(ScheduleStartTest, StartsRunsAtOnceWhenDueAndCountsRepeats) {
    const struct {
        const char* What;
        ScheduleRequestType Request;
        float Runs;
        uint8_t Active;
        float Countdown;
        int32_t Repeats;
        uint8_t Counted;
    } cases[] = {
        {"delay 0, once", {"TICK", "0", "10", "1", ""}, 1, 0, 10, 0, 1},
        {"delay 0, three times", {"TICK", "0", "10", "3", ""}, 1, 1, 10, 2, 1},
        {"delay 0, without end", {"TICK", "0", "2", "", ""}, 1, 1, 2, 0, 0},
        {"a negative delay is due", {"TICK", "-1", "4", "2", ""}, 1, 1, 4, 1, 1},
        {"later", {"TICK", "5", "10", "3", ""}, 0, 1, 5, 3, 1},
        {"values read their leading number", {"TICK", "5s", "10x", "3 times", ""}, 0, 1, 5, 3, 1},
    };
    AddScheduleNamed("TICK", "SET_G, RUNS, 9");  // a map's row of the name: the first wins
    for (const auto& c : cases) {
        ActiveSchedules.clear();
        GlobalVar("RUNS").Value = 0;
        StartSchedule(c.Request, OwnerCharacter, 3);
        EXPECT_EQ(GlobalVar("RUNS").Value, c.Runs) << c.What;
        ASSERT_EQ(ActiveSchedules.size(), 1u) << c.What;
        const ScheduleRunItemType& r = ActiveSchedules[0];
        EXPECT_EQ(r.Active, c.Active) << c.What;
        EXPECT_EQ(r.Countdown, c.Countdown) << c.What;
        EXPECT_EQ(r.RepeatCount, c.Repeats) << c.What;
        EXPECT_EQ(r.Counted, c.Counted) << c.What;
        EXPECT_EQ(r.Schedule, 0) << c.What;
        EXPECT_EQ(r.OwnerKind, OwnerCharacter) << c.What;
        EXPECT_EQ(r.OwnerIndex, 3) << c.What;
    }
}

TEST_F(ScheduleStartTest, RowsAreReusedAndStopped) {
    ActiveSchedules = {Row(1, 0, OwnerObject, 1), Row(0, 1, OwnerObject, 9), Row(1, 1, OwnerObject, 1),
                       Row(1, 0, OwnerObject, 2)};
    StartSchedule({"TOCK", "", "", "", ""}, OwnerObject, 1);  // stops that one schedule of the owner
    EXPECT_EQ(ActiveSchedules[0].Active, 1);
    EXPECT_EQ(ActiveSchedules[2].Active, 0);
    EXPECT_EQ(ActiveSchedules.size(), 4u);  // the row stays

    StartSchedule({"TICK", "5", "5", "", "SHOW"}, OwnerObject, 7);  // a new owner: the first stopped row
    EXPECT_EQ(ActiveSchedules[1].OwnerIndex, 7);
    EXPECT_EQ(ActiveSchedules[1].Schedule, 0);
    EXPECT_EQ(ActiveSchedules[1].Active, 1);
    EXPECT_EQ(ShownSchedule, 1);

    StartSchedule({"TICK", "8", "5", "", ""}, OwnerObject, 1);  // the owner's own row again
    EXPECT_EQ(ActiveSchedules[0].Countdown, 8);
    EXPECT_EQ(ActiveSchedules.size(), 4u);

    StartSchedule({"TICK", "8", "5", "", ""}, OwnerObject, 8);  // no stopped row left but [2]
    StartSchedule({"TICK", "8", "5", "", ""}, OwnerItem, 8);    // none at all: a new row
    EXPECT_EQ(ActiveSchedules[2].OwnerIndex, 8);
    ASSERT_EQ(ActiveSchedules.size(), 5u);
    EXPECT_EQ(ActiveSchedules[4].OwnerKind, OwnerItem);

    StartSchedule({"NOSUCH", "", "", "", ""}, OwnerObject, 1);  // stops all of the owner's
    EXPECT_EQ(ActiveSchedules[0].Active, 0);
    EXPECT_EQ(ActiveSchedules[3].Active, 1);  // another owner's
    EXPECT_EQ(ActiveSchedules[1].Active, 1);

    StartSchedule({"NOSUCH", "3", "", "", ""}, OwnerObject, 7);  // an unknown name with a delay: nothing
    EXPECT_EQ(ActiveSchedules[1].Active, 1);
    EXPECT_EQ(ActiveSchedules.size(), 5u);
}

// A schedule run at once whose script empties ActiveSchedules leaves nothing to look up.
TEST_F(ScheduleStartTest, ARunThatEmptiesTheTableIsSafe) {
    ScriptProbe probe;
    AddScheduleNamed("EMPTY", "#276#PROBE, CLEAR_SCHEDULES");
    StartSchedule({"EMPTY", "0", "1", "1", ""}, OwnerGlobal, -1);
    EXPECT_TRUE(ActiveSchedules.empty());
    EXPECT_EQ(probe.Hits().size(), 1u);
    AddScheduleNamed("RELOAD", "#276#PROBE, RESET_SCRIPTS");
    StartSchedule({"RELOAD", "0", "1", "1", ""}, OwnerGlobal, -1);
    EXPECT_TRUE(ActiveSchedules.empty());
    EXPECT_TRUE(ScheduleList.empty());
}

TEST_F(ScheduleStartTest, ActiveRowsRunForTheirOwner) {
    ScriptProbe probe;
    AddScheduleNamed("WHO", "#276#PROBE");
    ActiveSchedules = {Row(1, 2, OwnerObject, 6), Row(1, 7, OwnerObject, 6)};
    RunActiveSchedule(0);
    RunActiveSchedule(1);  // a schedule row past ScheduleList
    RunActiveSchedule(2);  // a row past ActiveSchedules
    RunActiveSchedule(-1);
    ASSERT_EQ(probe.Hits().size(), 1u);
    EXPECT_EQ(probe.Hits()[0].Script, "Schedule_WHO");
    EXPECT_EQ(probe.Hits()[0].OwnerKind, OwnerObject);
    EXPECT_EQ(probe.Hits()[0].OwnerIndex, 6);
}

TEST_F(ScriptRunTest, TheTraceNamesEveryRun) {
    ScratchFolder folder("script_trace");
    ASSERT_TRUE(OpenScriptTrace(folder.File("trace.txt")));
    AddProcedureNamed("INNER", "INC, N", {{"N"}});
    TestScript script("#276#PROBE, CALL, INNER");
    ScriptProbe probe;
    script.Run(OwnerObject, 3, 0, "EVENT_USE");
    TestScript("INC, N").Run(OwnerGlobal, -1, 5);  // runs nothing: not traced
    CloseScriptTrace();
    std::ifstream in(folder.File("trace.txt"));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "script=Test label=EVENT_USE owner=3:3 line=0\n"
                    "  script=Procedure_INNER label= owner=3:3 line=0\n");
}

}  // namespace
