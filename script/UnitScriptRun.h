// The general script executor and the two shared operations every family that names an
// owner uses: running a procedure and starting a schedule.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/UnitGlobal_Script.h"
#include "script/ScriptRunState.h"

// Runs the lines of a script from startLine (the line found for a handler when the script
// was loaded, or 0) at once and returns when it ends; a negative start line runs nothing.
// An owner index below 0 makes the owner the player's character instance. A command whose
// target, variable or file is missing does nothing; a script may change any global table
// before it returns. The run holds the handles of its lines (JUMP writes into them) and
// variables, so a table replaced or grown under it leaves them alive (ScriptStore).
//
// Runs nest: a command may start another run, which ends before the calling run goes on.
// A run ends early, logged, when
// - a command throws: only that run ends, its caller goes on;
// - it would be the 65th run nested in one another: it does not start;
// - more than a million lines have run since the outermost run began (a loop without an
//   exit): it ends, and so does every run around it;
// - the script tables or the map tables were replaced under one of its commands (a load):
//   its lines and rows belong to what was there before, so it ends, and the runs around it
//   end when they see the same.
void RunScript(const std::string& scriptName, const ScriptLinesHandle& lines, const ScriptVarsHandle& vars,
               const std::string& label, int32_t startLine, uint8_t ownerKind, int32_t ownerIndex);

// Every run that starts raises ScriptRunCount (base/UnitGlobal_Script.h).

constexpr int32_t MaxScriptRunDepth = 64;  // the log names it: "runs nested 64 deep"
constexpr int64_t MaxScriptLinesPerRun = 1000000;

// Runs the first procedure of ProcedureList whose name equals `name` (exact, upper-case)
// for an owner, at once, with the procedure's own variables; nothing when there is none.
void RunProcedure(std::string_view name, uint8_t ownerKind, int32_t ownerIndex);

// A schedule command's arguments as written: the schedule's name, the first delay and the
// interval in seconds, the repeat count and the show flag.
struct ScheduleRequestType {
    std::string_view Name, Delay, Interval, Repeat, Show;
};
// Starts, restarts or stops a schedule for an owner in ActiveSchedules. An empty delay stops
// the named schedule of the owner (its row stays, inactive), or all of the owner's when no
// schedule has the name. A started row that is due at once (delay 0 or less) runs at once.
void StartSchedule(const ScheduleRequestType& request, uint8_t ownerKind, int32_t ownerIndex);
// Runs the script of a row of ActiveSchedules for the row's owner; nothing for a row or
// schedule that does not exist. The game tick runs due schedules through it.
void RunActiveSchedule(int32_t activeRow);

// The run trace: while a trace file is open, every run that starts writes one line naming
// its script, label, owner and start line, indented by its depth.
bool OpenScriptTrace(const std::string& path);  // false when the file cannot be made
void CloseScriptTrace();

// No run open, the line count cleared and its limit the default, the trace and the data file
// closed.
void ResetScriptRuns();
