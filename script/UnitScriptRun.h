// The general script executor.
#pragma once

#include <cstdint>
#include <string>

#include "base/UnitGlobal_Script.h"

// Script owner kinds.
constexpr uint8_t OwnerGlobal = 0, OwnerCharacter = 1, OwnerAnimal = 2, OwnerObject = 3, OwnerItem = 4;

// Runs the lines of a script from startLine (the line found for a handler when the script
// was loaded, or 0) at once and returns when it ends. An owner index below 0 makes the
// owner the player's character instance. A command whose target, variable or file is
// missing does nothing; a script may change any global table before it returns. The run
// holds the handles of its lines (JUMP writes into them) and variables, so a table
// replaced or grown under it leaves them alive (ScriptStore).
void RunScript(const std::string& scriptName, const ScriptLinesHandle& lines, const ScriptVarsHandle& vars,
               const std::string& label, int32_t startLine, uint8_t ownerKind, int32_t ownerIndex);
