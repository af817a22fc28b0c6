// Keys and clicks of the menus. Typed characters are the key codes of space, the digits
// and the capital letters, appended as the character with that code, so names are
// always upper case. A step that uses a key sets LastKey to 0; a key it does not use
// stays there for the rest of the frame.
#include "core/UnitMenu.h"

#include <cstdio>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Flags.h"
#include "base/UnitGlobal_Folders.h"
#include "base/UnitGlobal_Input.h"
#include "base/UnitGlobal_Menus.h"
#include "base/UnitGlobal_Saves.h"
#include "base/UnitGlobal_Screen.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitSettings.h"
#include "core/UnitInput.h"
#include "data/UnitSaveSlots.h"
#include "data/UnitWorldFile.h"
#include "script/UnitEvents.h"
#include "world/UnitGuide.h"

namespace {

constexpr int32_t SavedGameMode = 1;
constexpr int32_t MenuSlotCount = 10;

bool SlotSelected() { return SelectedSaveSlot >= 0 && SelectedSaveSlot < MenuSlotCount; }

std::string SlotFileName(int32_t slot) {
    const SaveSlotType* s = GetSaveSlot(slot);
    if (!s) return "";
    if (!s->FileName.empty()) return s->FileName;
    // The loader names every slot; a slot it has not named yet still saves to its own file.
    char name[16];
    std::snprintf(name, sizeof name, "Save%02d", slot < 0 ? 0 : slot);
    return slot < 0 ? "Save" : name;
}

void CloseScriptMenus() {
    ScriptMenuShown = ScriptMenuLoadList = ScriptMenuSaveList = ScriptMenuTopsList = false;
}

// A click that chooses a menu row is the menu's alone: the press it came from fires no gun
// and picks nothing once the menu has closed, for as long as the button stays down (the
// mouse callback does not mark a taken press held again).
void TakeMenuClick() {
    MouseButton = 0;
    MouseClickCount = 0;
    ReleaseKey(KeyMouseLeft);
    KeyPressTaken[KeyMouseLeft] = true;
    ClickConsumed = true;
}

// A slot a click may load: one in use, or one whose file is there but could not be read
// (the click then says why again).
bool SlotToLoad(int32_t slot) {
    const SaveSlotType* s = GetSaveSlot(slot);
    return s && (s->Used || s->Unreadable);
}

// Loads a saved game for a menu: true when it was loaded. Otherwise the player is told
// why (LoadWorld tells a refused file; a file gone since the slot was listed is told here,
// and its slot is empty from now on) and the world is as it was.
bool LoadForMenu(const std::string& path, int32_t slot) {
    switch (LoadWorld(path, SavedGameMode, slot)) {
    case WorldLoadResult::Loaded:
        return true;
    case WorldLoadResult::Missing:
        if (SaveSlotType* s = GetSaveSlot(slot); s && slot >= 0) {
            s->Used = s->Unreadable = false;
            s->Description.clear();
        }
        TellLoadFailed(path, "no such file", MissingFileText);
        return false;
    case WorldLoadResult::Refused:
        break;
    }
    return false;
}

enum class NameEdit { Ignored, Edited, Entered };

// One key on a save description or a best-score name: Backspace and the typed keys edit
// it, Enter with a non-empty text is reported; the others are left in LastKey.
NameEdit EditName(std::string& text) {
    if (LastKey == KeyBackspace) {
        if (!text.empty()) text.pop_back();
        LastKey = 0;
        return NameEdit::Edited;
    }
    if (LastKey == KeyEnter) {
        if (text.empty()) return NameEdit::Ignored;
        LastKey = 0;
        return NameEdit::Entered;
    }
    if (IsTypedKey(LastKey)) {
        text.push_back(static_cast<char>(LastKey));
        if (static_cast<int32_t>(text.size()) > MaxTypedNameLength) text.resize(MaxTypedNameLength);
        LastKey = 0;
        return NameEdit::Edited;
    }
    return NameEdit::Ignored;
}

void ScriptSaveDescription() {
    if (!ScriptMenuShown || !ScriptMenuSaveList || !GameInProgress || !SlotSelected() || LastKey == 0) return;
    const int32_t slot = SelectedSaveSlot;
    if (EditName(GetSaveSlot(slot)->Description) != NameEdit::Entered) return;
    // A save that was not written is no saved game: the list closes as ever, but the
    // scripts hear of no save (SaveWorld has told the player why).
    const bool saved = SaveWorld(SaveSlotPath(slot), SavedGameMode, slot);
    CurrentSaveName = SlotFileName(slot);
    CloseScriptMenus();
    RunGlobalEvent(GlobalEventMenuOff);
    if (saved) RunGlobalEvent(GlobalEventGameSaved);
    MainMenuShown = false;
    MouseButton = 0;
}

void BestScoreName() {
    if (!ScriptMenuShown || !ScriptMenuTopsList || !GameInProgress || !SlotSelected() || LastKey == 0) return;
    if (EditName(TopScores[SelectedSaveSlot].Name) != NameEdit::Entered) return;
    // As a game save: a table that was not written is no saved table for the scripts.
    const bool saved = SaveTopScores();
    CloseScriptMenus();
    RunGlobalEvent(GlobalEventMenuOff);
    if (saved) RunGlobalEvent(GlobalEventTopsSaved);
    MainMenuShown = false;
    MouseButton = 0;
}

void MainMenuSaveDescription() {
    if (!MainMenuShown || MainMenuPage != 2 || !GameInProgress || !SlotSelected() || LastKey == 0) return;
    const int32_t slot = SelectedSaveSlot;
    if (EditName(GetSaveSlot(slot)->Description) != NameEdit::Entered) return;
    SaveWorld(SaveSlotPath(slot), SavedGameMode, slot);
    MainMenuShown = false;
}

void ScriptTextInput() {
    if (InputVariable < 0) return;
    if (InputVariable >= static_cast<int32_t>(GlobalVars.size())) {
        InputVariable = -1;  // the variable went away with a new script: nothing to fill
        return;
    }
    std::string& text = GlobalVars[InputVariable].Text;
    if (LastKey == KeyBackspace) {
        if (!text.empty()) text.pop_back();
        LastKey = 0;
        RunGlobalEvent(GlobalEventInputChange);
    } else if (LastKey == KeyEnter) {
        if (text.empty()) return;
        LastKey = 0;
        InputVariable = -1;
        RunGlobalEvent(GlobalEventInputReturn);
    } else if (LastKey == KeyEscape) {
        LastKey = 0;
        InputVariable = -1;
        RunGlobalEvent(GlobalEventInputEscape);
    } else if (IsTypedKey(LastKey)) {
        text.push_back(static_cast<char>(LastKey));
        const int32_t limit = InputMaxLength < 0 ? 0 : InputMaxLength;
        if (static_cast<int32_t>(text.size()) > limit) text.resize(limit);
        LastKey = 0;
        RunGlobalEvent(GlobalEventInputChange);
    }
}

// The slot box of a script-menu list under the cursor, -1 none. The boxes have a left
// edge and no right edge.
int32_t ListSlotAt(const ListPosType& list, int32_t first) {
    const int32_t x0 = list.Values[0], y0 = list.Values[2], h = list.Values[3];
    if (MouseX < x0 || h <= 0) return -1;
    for (int32_t i = first; i < MenuSlotCount; ++i)
        if (MouseY >= y0 + i * h && MouseY < y0 + (i + 1) * h) return i;
    return -1;
}

// The built-in menu, when it is open, lies over the script menus' lists: its clicks are
// its own, and the rows of a list beneath it (whose boxes reach to the screen's right
// edge) take none of them.
bool ListUnderBuiltInMenu() { return MainMenuShown; }

// A load that fails leaves the list open, with the message lines saying why: the player
// chooses again (the fallen player's only ways on are this list and the built-in menu).
void ScriptLoadListClick() {
    if (MouseButton != 1 || GameEnded || !ScriptMenuShown || !ScriptMenuLoadList || ListUnderBuiltInMenu()) return;
    const int32_t slot = ListSlotAt(SystemSettings.SAVELISTPOS, 0);
    if (slot < 0 || !SlotToLoad(slot)) return;
    TakeMenuClick();
    if (!LoadForMenu(SaveSlotPath(slot), slot)) return;
    SelectedSaveSlot = slot;
    CurrentSaveName = SlotFileName(slot);
    RunGlobalEvent(GlobalEventMenuOff);
    RunGlobalEvent(GlobalEventGameLoaded);
    CloseScriptMenus();
    MainMenuShown = false;
    SetMousePos(CursorHomeX, CursorHomeY);
    MouseButton = 0;
    HelpSuppressed = true;
    GameInProgress = true;
    ClearInputState();
}

void ScriptSaveListClick() {
    if (MouseButton != 1 || GameEnded || !ScriptMenuShown || !ScriptMenuSaveList || !GameInProgress ||
        ListUnderBuiltInMenu())
        return;
    const int32_t slot = ListSlotAt(SystemSettings.SAVELISTPOS, 0);
    if (slot >= 0) SelectedSaveSlot = slot;
}

// Row of a built-in menu page under the cursor: 0-based from top, -1 none.
int32_t MainMenuRowAt(int32_t top, int32_t rows) {
    if (MouseY < top) return -1;
    const int32_t row = (MouseY - top) / MainMenuRowHeight;
    return row < rows ? row : -1;
}

// The built-in menu's loads raise no script event: the scripts learn of a loaded game only
// from the script menus' list and their own LOAD. A saved game that fails to load closes the
// menu as a load does, and the message lines say why on the scene; the world is as it was,
// so a game in progress stays one and none is started by it. A new game whose "New.sav"
// cannot be loaded does not start (its scripts would run on the world as it stands).
void MainMenuClick() {
    if (MouseButton != 1 || GameEnded || !MainMenuShown) return;
    TakeMenuClick();
    const int32_t half = ScreenHeight / 2;
    switch (MainMenuPage) {
    case 0:
        switch (MainMenuRowAt(half - 64, 5)) {
        case 0: {  // new game: the player's own "New.sav", else the bundled start
            if (GameInProgress && !LoadForMenu(SaveFileToRead("New.sav"), FirstSaveSlot)) break;
            MainMenuShown = false;
            HelpSuppressed = !SystemSettings.HELPENABLED;
            RunGlobalEvent(GlobalEventNew);
            GameInProgress = true;
            break;
        }
        case 1:
            if (GameInProgress) MainMenuPage = 2;
            break;
        case 2:
            MainMenuPage = 3;
            break;
        case 4:
            MainMenuPage = 5;
            break;
        default:
            break;
        }
        break;
    case 2:
        if (GameInProgress) {
            const int32_t slot = MainMenuRowAt(half - 128, MenuSlotCount);
            if (slot >= 0) SelectedSaveSlot = slot;
        }
        break;
    case 3: {
        const int32_t slot = MainMenuRowAt(half - 128, MenuSlotCount);
        if (slot < 0 || !SlotToLoad(slot)) break;
        SelectedSaveSlot = slot;
        const bool loaded = LoadForMenu(SaveSlotPath(slot), slot);
        MainMenuShown = false;
        HelpSuppressed = true;
        if (loaded) GameInProgress = true;
        break;
    }
    case 5:
        switch (MainMenuRowAt(half, 2)) {
        case 0:
            QuitRequested = true;
            HelpSuppressed = true;
            break;
        case 1:
            if (GameInProgress)
                MainMenuShown = false;
            else
                MainMenuPage = 0;
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

}  // namespace

bool IsTypedKey(int32_t key) { return key == 32 || (key >= 48 && key <= 57) || (key >= 65 && key <= 90); }

std::string SaveSlotPath(int32_t slot) {
    if (!GetSaveSlot(slot)) return "";
    return SaveFolder + SlotFileName(slot) + ".sav";
}

void RunTextEntry() {
    ScriptSaveDescription();
    BestScoreName();
    MainMenuSaveDescription();
    ScriptTextInput();
}

void RunMenuClicks() {
    ScriptLoadListClick();
    ScriptSaveListClick();
    MainMenuClick();
}
