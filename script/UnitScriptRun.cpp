// The executor's line loop. It splits lines, looks their command codes up and runs row
// `code` of the command table; it knows no command itself. What it adds to the loop is
// containment: a run's error, depth, length and stale tables end that run and never the
// frame around it.
#include "script/UnitScriptRun.h"

#include <cstdio>
#include <exception>
#include <optional>

#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitRowWatch.h"
#include "base/UnitUtils.h"
#include "script/CmdFiles.h"
#include "script/ScriptArgs.h"
#include "script/ScriptCommands.h"
#include "script/ScriptLineLimit.h"


namespace {

int32_t OpenRuns = 0;          // runs now under way, nested in one another
int64_t NestLines = 0;         // lines run since the outermost of them began
bool NestLimitLogged = false;  // the line limit has been logged for this nest
std::FILE* TraceFile = nullptr;

// Logs why a run ends early. Built only while the log is on: a loop may refuse many runs.
void LogRun(const std::string& scriptName, const std::string& label, int32_t line, std::string_view what) {
    if (!LoggingEnabled) return;
    WriteEngineLog("script " + scriptName + " (" + label + ") line " + std::to_string(line) + ": " +
                   std::string(what));
}
void LogRun(const ScriptRun& run, std::string_view what) {
    LogRun(run.ScriptName, run.Label, run.Line, what);
}

void TraceRun(const ScriptRun& run, int32_t startLine) {
    if (!TraceFile) return;
    std::fprintf(TraceFile, "%*sscript=%s label=%s owner=%d:%d line=%d\n", int(run.Depth * 2), "",
                 run.ScriptName.c_str(), run.Label.c_str(), int(run.OwnerKind), int(run.OwnerIndex),
                 int(startLine));
    std::fflush(TraceFile);
}

// Keeps the count of open runs right however a run ends.
class OpenRunType {
  public:
    OpenRunType() {
        if (OpenRuns++ == 0) {
            NestLines = 0;
            NestLimitLogged = false;
        }
    }
    ~OpenRunType() { --OpenRuns; }
    OpenRunType(const OpenRunType&) = delete;
    OpenRunType& operator=(const OpenRunType&) = delete;
};

bool TablesReplaced(const ScriptRun& run) {
    return ScriptGeneration != run.ScriptGenerationAtStart || MapGeneration != run.MapGenerationAtStart;
}

// One pass of the loop: the camera, the line's split (unless a condition left its inline
// command), the dispatch. False when the run must end.
bool RunLine(ScriptRun& run) {
    ReadRunCamera(run);
    if (run.Advance) SplitRunLine(run);
    run.Code = ScriptCommandCode(run.Word);
    run.Advance = true;
    const ScriptCommandInfo& command = ScriptCommandTable[size_t(run.Code)];
    if (command.Handler && command.Talk != TalkClass::TalkOnly) {
        command.Handler(run);
        if (TablesReplaced(run)) {
            LogRun(run, "the script or map tables were replaced; the run ends");
            return false;
        }
    }
    if (run.Advance) ++run.Line;
    return true;
}

}  // namespace

int64_t ScriptLinesLimit = MaxScriptLinesPerRun;

void RunScript(const std::string& scriptName, const ScriptLinesHandle& lines, const ScriptVarsHandle& vars,
               const std::string& label, int32_t startLine, uint8_t ownerKind, int32_t ownerIndex) {
    if (startLine < 0 || !lines) return;
    if (OpenRuns >= MaxScriptRunDepth) {
        LogRun(scriptName, label, startLine, "runs nested 64 deep; not started");
        return;
    }
    ScriptRun run;
    // Everything the caller passed is copied first: it may lie in a table that this run's
    // commands replace.
    run.ScriptName = scriptName;
    run.Lines = lines;
    run.Vars = vars ? vars : std::make_shared<ScriptVarType>();
    run.Label = label;
    run.Line = startLine;
    run.Depth = OpenRuns;
    StartRunOwner(run, ownerKind, ownerIndex);
    if (startLine >= static_cast<int32_t>(run.Lines->size())) return;
    // An owner object stays the run's owner when a command (or a handler it raises) deletes a
    // row before it, and the run has no owner object once it is deleted: the owner commands
    // after either acted on the object that moved into its row.
    std::optional<ObjectRowWatch> ownerWatch;
    if (run.OwnerKind == OwnerObject) ownerWatch.emplace(run.OwnerIndex);
    ++ScriptRunCount;
    TraceRun(run, startLine);

    const OpenRunType open;
    run.ScriptGenerationAtStart = ScriptGeneration;
    run.MapGenerationAtStart = MapGeneration;
    while (!run.Stop && run.Line >= 0 && run.Line < static_cast<int32_t>(run.Lines->size())) {
        if (++NestLines > ScriptLinesLimit) {
            if (!NestLimitLogged) LogRun(run, "more than a million lines without returning; the run ends");
            NestLimitLogged = true;
            return;
        }
        try {
            if (!RunLine(run)) return;
        } catch (const std::exception& e) {
            LogRun(run, std::string("error: ") + e.what());
            return;
        } catch (...) {
            LogRun(run, "error; the run ends");
            return;
        }
    }
}

void RunProcedure(std::string_view name, uint8_t ownerKind, int32_t ownerIndex) {
    const int32_t row = FindProcedureByName(name);
    if (row < 0) return;
    const GroundProcedureListType& procedure = ProcedureList[size_t(row)];
    RunScript("Procedure_" + procedure.Name, procedure.Script.Handle(), procedure.Vars.Handle(), "", 0,
              ownerKind, ownerIndex);
}

void RunActiveSchedule(int32_t activeRow) {
    if (activeRow < 0 || activeRow >= static_cast<int32_t>(ActiveSchedules.size())) return;
    const ScheduleRunItemType& row = ActiveSchedules[size_t(activeRow)];
    if (row.Schedule < 0 || row.Schedule >= static_cast<int32_t>(ScheduleList.size())) return;
    const GroundScheduleListType& schedule = ScheduleList[size_t(row.Schedule)];
    RunScript("Schedule_" + schedule.Name, schedule.Script.Handle(), schedule.Vars.Handle(), "", 0,
              row.OwnerKind, row.OwnerIndex);
}

void StartSchedule(const ScheduleRequestType& request, uint8_t ownerKind, int32_t ownerIndex) {
    const int32_t schedule = FindScheduleByName(request.Name);
    const auto ownedHere = [&](const ScheduleRunItemType& r) {
        return r.OwnerKind == ownerKind && r.OwnerIndex == ownerIndex;
    };
    if (request.Delay.empty() && schedule < 0) {
        for (ScheduleRunItemType& r : ActiveSchedules)
            if (ownedHere(r)) r.Active = 0;
        return;
    }
    if (schedule < 0) return;

    // The owner's row of this schedule is stopped and used again; else the first stopped
    // row; else a new one.
    int32_t row = -1;
    for (size_t i = 0; i < ActiveSchedules.size() && row < 0; ++i)
        if (ownedHere(ActiveSchedules[i]) && ActiveSchedules[i].Schedule == schedule) {
            ActiveSchedules[i].Active = 0;
            row = static_cast<int32_t>(i);
        }
    for (size_t i = 0; i < ActiveSchedules.size() && row < 0; ++i)
        if (!ActiveSchedules[i].Active) row = static_cast<int32_t>(i);
    if (row < 0) {
        ActiveSchedules.emplace_back();
        row = static_cast<int32_t>(ActiveSchedules.size()) - 1;
    }

    ScheduleRunItemType& r = ActiveSchedules[size_t(row)];
    r.Active = !request.Delay.empty();
    r.OwnerKind = ownerKind;
    r.OwnerIndex = ownerIndex;
    r.Countdown = ScriptNumber(request.Delay, /*strict=*/false);
    r.Interval = ScriptNumber(request.Interval, /*strict=*/false);
    r.RepeatCount = ScriptInteger(request.Repeat, /*strict=*/false);
    r.Counted = r.RepeatCount > 0;
    r.Schedule = schedule;
    if (!request.Show.empty()) ShownSchedule = row;
    if (!r.Active || r.Countdown > 0) return;

    // Due at once: it runs now, and the row (found again, since the run may have changed
    // the table, emptied it even) stops when its count is used up.
    r.Countdown = r.Interval;
    if (r.RepeatCount >= 1) r.RepeatCount -= 1;
    RunActiveSchedule(row);
    if (row >= static_cast<int32_t>(ActiveSchedules.size())) return;
    ScheduleRunItemType& after = ActiveSchedules[size_t(row)];
    if (after.RepeatCount <= 0 && after.Counted) after.Active = 0;
}

bool OpenScriptTrace(const std::string& path) {
    CloseScriptTrace();
    TraceFile = std::fopen(path.c_str(), "w");
    return TraceFile != nullptr;
}

void CloseScriptTrace() {
    if (TraceFile) std::fclose(TraceFile);
    TraceFile = nullptr;
}

void ResetScriptRuns() {
    ScriptLinesLimit = MaxScriptLinesPerRun;
    OpenRuns = 0;
    NestLines = 0;
    NestLimitLogged = false;
    CloseScriptTrace();
    CloseScriptDataFile();
}
