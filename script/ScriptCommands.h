// The command table of the script engine: one row per command code (0 to 276) with the
// command's word, the routine that runs it, the arguments it reads strictly and how the
// conversation executor treats it. The words are the utilities' ScriptCommandNames, row
// for row, so there is one list of words: the loader turns a word into its code with
// ScriptCommandCode, and the executors run row `code` of this table.
//
// Adding a family of commands: write script/CmdNAME.cpp with its handlers (the contract is
// at the top of script/ScriptRunState.h) and its list, as script/CmdVariables.cpp does:
//     const ScriptCommandEntry Entries[] = {{ScriptCode("SET"), CmdSet}, ...};  // in its namespace
//     extern constinit const ScriptFamilyType VariableCommands = Entries;
// and add the one line that names the list in GatherScriptFamilies (ScriptCommands.cpp).
// ScriptCode does not compile a word that is not in the language; a code that two families
// claim stops the program at start, naming the command.
//
// A row without a handler does nothing when run, as code 0 (NONE) always does; the
// general executor passes the conversation-only commands over even when they have one.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "base/UnitUtils.h"

struct ScriptRun;  // script/ScriptRunState.h

using ScriptCommandHandler = void (*)(ScriptRun& run);

// How the conversation executor treats a command.
enum class TalkClass : uint8_t {
    NotCommand,  // NONE and the loader's declaration words: nothing anywhere
    TalkOnly,    // the 19 conversation commands: its own; the general executor passes them over
    TalkOwn,     // END, JUMP: a general body here, the conversation executor's own body there
    General,     // the general body, bound to the partner; passed over while answers are collected
    Inert,       // the 84 commands that do nothing in a conversation
};

struct ScriptCommandInfo {
    const char* Word = nullptr;              // ScriptCommandNames[code]
    ScriptCommandHandler Handler = nullptr;  // nullptr: the command does nothing
    uint32_t StrictArgs = 0;                 // bit n - 1: argument n reads 0 unless wholly a number
    TalkClass Talk = TalkClass::General;
    bool WhileCollecting =
        false;  // runs while a conversation collects answers (SAY, OUT, EXECUTE, CANGET, CANUSE)
};

// Row = command code.
extern const std::array<ScriptCommandInfo, ScriptCommandCount>& ScriptCommandTable;
static_assert(ScriptCommandCount == 277, "the script language has 277 command codes");

// What a family hands in: its commands' codes and handlers.
struct ScriptCommandEntry {
    int32_t Code;
    ScriptCommandHandler Handler;
};
using ScriptFamilyType = std::span<const ScriptCommandEntry>;

// The table from the families' lists: words, strict marks and conversation classes from
// the language's own data, handlers from the lists. Throws std::logic_error naming the code
// when two entries claim one code or a code lies outside the table.
std::array<ScriptCommandInfo, ScriptCommandCount>
BuildScriptCommandTable(std::span<const ScriptFamilyType> families);
std::vector<ScriptFamilyType> GatherScriptFamilies();  // every family of the engine

// Tests only: puts a handler on a row and returns the one it had, so that a test can run a
// probe command where a script needs one; the test puts the old handler back.
ScriptCommandHandler SwapScriptCommandHandler(int32_t code, ScriptCommandHandler handler);
