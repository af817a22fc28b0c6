// END and JUMP: the script language's only flow commands. A longer guarded sequence is a
// condition whose inline command is JUMP.
#include <stdexcept>
#include <string>

#include "script/ScriptArgs.h"
#include "script/ScriptCommands.h"
#include "script/ScriptRunState.h"
#include "script/UnitTalk.h"

namespace {

// END in a conversation ends the conversation (the guide's own ending included).
void CmdEnd(ScriptRun& run) {
    if (run.InTalk) {
        EndConversation();
        return;
    }
    run.Stop = true;
}

// The next line is the target itself; a target outside the lines ends the run. A
// conversation goes on past its last line instead, where it ends as it ends there.
void JumpTo(ScriptRun& run, int32_t target) {
    if (target < 0 || target >= static_cast<int32_t>(run.Lines->size())) {
        if (run.InTalk)
            run.Line = static_cast<int32_t>(run.Lines->size()) - 1;
        else
            run.Stop = true;
        return;
    }
    run.Line = target - 1;  // the executor steps on to it
}

// The first word of a stored line (up to "," or "|", trimmed, upper-cased, cut to 255)
// equals the label, which is upper-cased already.
bool FirstWordIs(std::string_view line, std::string_view label) {
    TokenCursorType cursor{line, 0};
    std::string_view word = NextTokenView(cursor, /*pipe=*/true);
    word = word.substr(0, 255);
    if (word.size() != label.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        char c = word[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != label[i]) return false;
    }
    return true;
}

// JUMP, target [, line]. A stored line index goes there at once; one that is not an integer
// is an error, which ends the run (a conversation takes the label's way instead). Otherwise
// the target label is looked for from the first line; when found, its index is written after
// the target so later runs of this line jump at once. A line that cannot keep an index there
// stays as it is and is searched each time rather than grown.
void CmdJump(ScriptRun& run) {
    int32_t target = 0;
    if (IsScriptInteger(ArgUpper(run, 2), &target)) {
        JumpTo(run, target);
        return;
    }
    if (!ArgEmpty(run, 2) && !run.InTalk)
        throw std::runtime_error("JUMP to line \"" + std::string(ArgText(run, 2)) + "\", which is not a line number");
    // An empty target finds the first line whose first word is empty, as any other word.
    const std::string_view label = ArgUpper(run, 1);
    ScriptDataType& lines = *run.Lines;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!FirstWordIs(lines[i], label)) continue;
        // The index becomes argument 2 only when nothing follows the target; it is written
        // straight after the target so that trailing separators cannot push it further.
        const ScriptArgSlotType* slot = ArgSlot(run, 1);
        const size_t end = slot ? slot->End : run.Split->Text.size();
        std::string& stored = lines[size_t(run.Line)];
        if (ArgTail(run, 2).empty() && stored.size() >= end &&
            stored.compare(0, end, run.Split->Text, 0, end) == 0) {
            stored.resize(end);
            stored += ", " + std::to_string(i);
        }
        JumpTo(run, static_cast<int32_t>(i));
        return;
    }
}

const ScriptCommandEntry FlowEntries[] = {
    {ScriptCode("END"), CmdEnd},
    {ScriptCode("JUMP"), CmdJump},
};

}  // namespace

extern constinit const ScriptFamilyType FlowCommands = FlowEntries;
