#include "script/ScriptCommands.h"

namespace {

// The words come from ScriptCommandNames (constant data, ready before any table is built);
// no command has a handler yet.
std::array<ScriptCommandInfo, ScriptCommandCount> BuildScriptCommandTable() {
    std::array<ScriptCommandInfo, ScriptCommandCount> table{};
    for (int32_t code = 0; code < ScriptCommandCount; ++code)
        table[size_t(code)] = {ScriptCommandNames[code], nullptr};
    return table;
}

}  // namespace

const std::array<ScriptCommandInfo, ScriptCommandCount> ScriptCommandTable = BuildScriptCommandTable();
