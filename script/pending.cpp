// Placeholders for the script-engine services that the engine core already calls. Each
// entry does the least its callers rely on and is deleted when the real unit lands;
// nothing may depend on what a placeholder does beyond that.
#include <memory>

#include "base/UnitGlobal_Script.h"
#include "script/UnitEvents.h"
#include "script/UnitScriptRun.h"
#include "script/UnitTalk.h"

// Placeholder: runs no line.
void RunScript(const std::string&, const ScriptLinesHandle&, const ScriptVarsHandle&, const std::string&, int32_t,
               uint8_t, int32_t) {}

// Placeholder: the conversation ends at once.
void RunTalkScript() { TalkState.Partner = -1; }

// Placeholders: no script has handlers yet; the observer still sees every raise.
void RunCharacterEvent(int32_t characterRow, int32_t event, int32_t ownerIndex) {
    NotifyEventObserver({OwnerCharacter, characterRow, event, ownerIndex});
}
void RunObjectEvent(int32_t objectTypeRow, int32_t event, int32_t ownerIndex) {
    NotifyEventObserver({OwnerObject, objectTypeRow, event, ownerIndex});
}
void RunItemEvent(int32_t itemTypeRow, int32_t event, int32_t ownerIndex) {
    NotifyEventObserver({OwnerItem, itemTypeRow, event, ownerIndex});
}
void RunGlobalEvent(int32_t event) { NotifyEventObserver({OwnerGlobal, -1, event, -1}); }
void KeyPressEvent(int32_t) {}

// Placeholder: runs the line through RunScript, which runs no line yet.
void RunCommandLine(const std::string& text, uint8_t ownerKind, int32_t ownerIndex) {
    RunScript("Command", std::make_shared<ScriptDataType>(ScriptDataType{text}), std::make_shared<ScriptVarType>(),
              "", 0, ownerKind, ownerIndex);
}
