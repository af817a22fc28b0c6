#include "base/UnitGlobal_Script.h"

std::string GlobalScriptName;
ScriptDataType GlobalScript;
ScriptVarType GlobalVars;
ScriptCompileMarkType GlobalScriptMark;
ScriptArrayType GlobalArrays;
EventLineTable<GlobalEventCount> GlobalEventLine = NoEventLines<GlobalEventCount>();
std::array<int32_t, 1000> KeyPressEventLine = NoEventLines<1000>();
std::vector<GroundScheduleListType> ScheduleList;
std::vector<ScheduleRunItemType> ActiveSchedules;
int32_t ShownSchedule = -1;
std::vector<GroundProcedureListType> ProcedureList;
std::vector<GroundWayType> WayList;
int32_t ForwardWayHigh = -1;
TalkDataType TalkState;
uint32_t ScriptGeneration = 0;

// Handles that do not own: the globals are static and outlive every run.
ScriptLinesHandle GlobalScriptHandle() { return ScriptLinesHandle(ScriptLinesHandle(), &GlobalScript); }
ScriptVarsHandle GlobalVarsHandle() { return ScriptVarsHandle(ScriptVarsHandle(), &GlobalVars); }

int32_t FindScriptVar(const ScriptVarType& vars, std::string_view name) {
    for (size_t i = 0; i < vars.size(); ++i)
        if (vars[i].Name == name) return static_cast<int32_t>(i);
    return -1;
}

int32_t FindGlobalVar(std::string_view name) { return FindScriptVar(GlobalVars, name); }

void ResetScriptTables() {
    GlobalScriptName.clear();
    GlobalScript.clear();
    GlobalVars.clear();
    GlobalScriptMark = ScriptCompileMarkType{};
    GlobalArrays.clear();
    GlobalEventLine = NoEventLines<GlobalEventCount>();
    KeyPressEventLine = NoEventLines<1000>();
    ScheduleList.clear();
    ActiveSchedules.clear();
    ShownSchedule = -1;
    ProcedureList.clear();
    WayList.clear();
    ForwardWayHigh = -1;
    TalkState = TalkDataType{};
    ++ScriptGeneration;
}
