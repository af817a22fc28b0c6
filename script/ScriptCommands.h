// The command table of the script engine: one row per command code (0 to 276), each with
// the command's word and the routine that runs it. The words are the utilities' name list
// ScriptCommandNames, row for row, so there is one list of words: the loader turns a word
// into its code with ScriptCommandCode, and the engine runs row `code` of this table.
//
// Handlers arrive by family (script/CmdObject.cpp, CmdCamera.cpp, CmdSound.cpp ...), each
// family giving its {word, handler} pairs to the table's builder in ScriptCommands.cpp.
// A row without a handler does nothing when run, as code 0 (NONE) always does.
#pragma once

#include <array>
#include <cstdint>

#include "base/UnitUtils.h"

struct ScriptRun;  // the state of one running script, the script engine's own

using ScriptCommandHandler = void (*)(ScriptRun& run);

struct ScriptCommandInfo {
    const char* Word;              // the command's word, ScriptCommandNames[code]
    ScriptCommandHandler Handler;  // nullptr: the command does nothing
};

// Row = command code.
extern const std::array<ScriptCommandInfo, ScriptCommandCount> ScriptCommandTable;
static_assert(ScriptCommandCount == 277, "the script language has 277 command codes");
