/*
 * Keeps the script tables and offers handles, name lookup, a reset and a count over them. Runs may
 * hold handles on GlobalScript and GlobalVars, so the reset empties these two objects in place and
 * their addresses stay valid. It raises ScriptGeneration last, when the tables are already empty,
 * so that whoever kept something from them can tell it is out of date. The count changes nothing
 * and also walks the catalogues, whose types carry scripts and handler lines of their own.
 */
#include "base/UnitGlobal_Script.h"

#include <algorithm>
#include <unordered_set>

#include "base/UnitGlobal_Catalogues.h"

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
bool UseAllowed = false;
bool CanGet = false;
uint32_t ScriptRunCount = 0;

// Handles that do not own: the globals are static and outlive every run.
ScriptLinesHandle GlobalScriptHandle() { return ScriptLinesHandle(ScriptLinesHandle(), &GlobalScript); }
// The aliasing constructor pairs an empty owner with the global's address: the handle is not null,
// yet dropping its last copy deletes nothing.
ScriptVarsHandle GlobalVarsHandle() { return ScriptVarsHandle(ScriptVarsHandle(), &GlobalVars); }

int32_t FindScriptVar(const ScriptVarType& vars, std::string_view name) {
    for (size_t i = 0; i < vars.size(); ++i)
        if (vars[i].Name == name) return static_cast<int32_t>(i);
    return -1;
}

int32_t FindGlobalVar(std::string_view name) { return FindScriptVar(GlobalVars, name); }

// UseAllowed, CanGet and ScriptRunCount are left as they are.
void ResetScriptTables() {
    GlobalScriptName.clear();
    GlobalScript = ScriptDataType();  // its lines' kept splits too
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

ScriptCountsType CountScriptTables() {
    ScriptCountsType n;
    std::unordered_set<const ScriptDataType*> seen;
    auto block = [&](const ScriptDataType& lines) {
        // Blocks are told apart by address, so two object types sharing one block of 40 lines add
        // 1 to Scripts and 40 to Lines, not 2 and 80. Equal text in separate blocks counts twice.
        if (lines.empty() || !seen.insert(&lines).second) return;
        ++n.Scripts;
        n.Lines += int32_t(lines.size());
    };
    auto handlers = [&](const auto& table) {
        // Handler lines are not checked for sharing: each type's table adds its own, even when the
        // line block behind it was counted before.
        n.Handlers +=
            int32_t(std::count_if(table.begin(), table.end(), [](int32_t line) { return line >= 0; }));
    };
    for (const CharacterItemType& c : CharacterList) block(*c.Script), handlers(c.EventLine);
    for (const AnimalItemType& a : GroundAnimalList) block(*a.Script);
    for (const ObjectItemType& t : GroundObjectList) {
        block(*t.Script);
        handlers(t.EventLine);
        for (const std::vector<int32_t>* lines :
             {&t.OverPartLine, &t.UnderPartLine, &t.StepPartLine, &t.OverOutPartLine, &t.UnderOutPartLine,
              &t.StepOutPartLine})
            handlers(*lines);
    }
    for (const ItemItemType& i : GroundItemList) block(*i.Script), handlers(i.EventLine);
    block(GlobalScript);
    handlers(GlobalEventLine);
    for (const GroundScheduleListType& s : ScheduleList) block(*s.Script);
    for (const GroundProcedureListType& p : ProcedureList) block(*p.Script);
    // Key handlers get their own total and are not part of Handlers.
    n.KeyHandlers = int32_t(std::count_if(KeyPressEventLine.begin(), KeyPressEventLine.end(),
                                          [](int32_t line) { return line >= 0; }));
    n.Ways = int32_t(WayList.size());
    n.Schedules = int32_t(ScheduleList.size());
    n.Procedures = int32_t(ProcedureList.size());
    n.GlobalVariables = int32_t(GlobalVars.size());
    n.GlobalArrayCount = int32_t(GlobalArrays.size());
    return n;
}
