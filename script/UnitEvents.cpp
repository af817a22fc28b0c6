// The event entry points and the state of them that outlives one raise: the item-use
// answer and the observer that tests install. Every raise reaches the observer first,
// whether or not a handler runs; a handler runs at once, nested in the raiser's step.
#include "script/UnitEvents.h"

#include <memory>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Flags.h"
#include "base/UnitGlobal_Input.h"
#include "base/UnitGlobal_Menus.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Script.h"
#include "script/UnitScriptRun.h"

namespace {

EventObserver CurrentObserver = nullptr;

// A type's handler of an event: the type's script, variables and start line, when the
// type row and the event exist and the script has a handler for it.
template <class Rows, int32_t EventCount>
void RunTypeEvent(const Rows& rows, int32_t typeRow, int32_t event, const char* const (&names)[EventCount],
                  uint8_t ownerKind, int32_t ownerIndex) {
    if (typeRow < 0 || typeRow >= static_cast<int32_t>(rows.size()) || event <= 0 || event >= EventCount)
        return;
    const auto& type = rows[size_t(typeRow)];
    const int32_t line = type.EventLine[size_t(event)];
    if (line < 0) return;
    RunScript(type.ScriptName, type.Script.Handle(), type.Vars.Handle(), names[event], line, ownerKind,
              ownerIndex);
}

}  // namespace

void SetEventObserver(EventObserver observer) { CurrentObserver = observer; }

void NotifyEventObserver(const RaisedEventType& event) {
    if (CurrentObserver) CurrentObserver(event);
}

void RunCharacterEvent(int32_t characterRow, int32_t event, int32_t ownerIndex) {
    NotifyEventObserver({OwnerCharacter, characterRow, event, ownerIndex});
    RunTypeEvent(CharacterList, characterRow, event, CharacterEventNames, OwnerCharacter, ownerIndex);
}

void RunObjectEvent(int32_t objectTypeRow, int32_t event, int32_t ownerIndex) {
    NotifyEventObserver({OwnerObject, objectTypeRow, event, ownerIndex});
    RunTypeEvent(GroundObjectList, objectTypeRow, event, ObjectEventNames, OwnerObject, ownerIndex);
}

void RunItemEvent(int32_t itemTypeRow, int32_t event, int32_t ownerIndex) {
    NotifyEventObserver({OwnerItem, itemTypeRow, event, ownerIndex});
    RunTypeEvent(GroundItemList, itemTypeRow, event, ItemEventNames, OwnerItem, ownerIndex);
}

// Global events run only while the game runs: at start-up before the first map, and in any
// other mode, they are dropped.
void RunGlobalEvent(int32_t event) {
    NotifyEventObserver({OwnerGlobal, -1, event, -1});
    if (ProgramMode != ProgramModeRunning || event <= 0 || event >= GlobalEventCount) return;
    const int32_t line = GlobalEventLine[size_t(event)];
    if (line < 0) return;
    RunScript("Global", GlobalScriptHandle(), GlobalVarsHandle(), GlobalEventNames[event], line, OwnerGlobal,
              -1);
}

// The line and its empty variable list are made for the run and dropped after it, so what
// the command writes into its own list leaves no trace.
void RunCommandLine(const std::string& text, uint8_t ownerKind, int32_t ownerIndex) {
    RunScript("Command", std::make_shared<ScriptDataType>(1, text), std::make_shared<ScriptVarType>(), "", 0,
              ownerKind, ownerIndex);
}

namespace {

// While the script menu or the built-in menu's save page takes a save's description or a
// best score's name, the keys that type it (Backspace, Enter, space, digits, letters) are
// text, not game keys: a name with an H in it would otherwise call the sample's hares.
bool TypingInScriptMenu() {
    const bool scriptMenu = ScriptMenuShown && (ScriptMenuSaveList || ScriptMenuTopsList);
    const bool builtInSavePage = MainMenuShown && MainMenuPage == 2 && GameInProgress;
    if (!(scriptMenu || builtInSavePage) || SelectedSaveSlot < 0) return false;
    return LastKey == 8 || LastKey == 13 || LastKey == 32 || (LastKey >= '0' && LastKey <= '9') ||
           (LastKey >= 'A' && LastKey <= 'Z');
}

}  // namespace

// A code outside the key space names no key and runs nothing.
void KeyPressEvent(int32_t keyCode) {
    if (ProgramMode != ProgramModeRunning) return;
    if (keyCode < 0 || keyCode >= KeyCodeCount) return;
    if (TypingInScriptMenu()) return;
    const int32_t line = KeyPressEventLine[size_t(keyCode)];
    if (line < 0) return;
    KeyDownTable[keyCode] = false;
    RunScript("Global", GlobalScriptHandle(), GlobalVarsHandle(), "EVENT_KEYPRESS." + KeyNameTable[keyCode], line,
              OwnerGlobal, -1);
}

void ResetEvents() {
    CurrentObserver = nullptr;
    UseAllowed = false;
    CanGet = false;
}

// The first equipped weapon row of the drawn class shows or hides its item.
void RaiseWeaponItemEvent(bool show) {
    const CharacterItemType* c = PlayerRecord();
    if (!c) return;
    for (const InventoryItemType& row : c->Inventory) {
        if (!row.InUse || row.Item < 0 || row.Item >= int32_t(GroundItemList.size())) continue;
        const ItemItemType& item = GroundItemList[size_t(row.Item)];
        if (item.Class != ItemClassWeapon || item.WeaponClass != c->HeldWeaponClass) continue;
        RunItemEvent(row.Item, show ? ItemEventShow : ItemEventHide, /*ownerIndex=*/-1);
        return;
    }
}

// The item's event, then the animation restarts (the frame ends at once: no camera, no
// ambient sounds).
void ShowWeaponItem(bool show) {
    RaiseWeaponItemEvent(show);
    PlayerPose.AnimationTime = 0;
}
