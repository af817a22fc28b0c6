// The world data model, menus group: the 2D menu pictures, the built-in menu and the script
// menus with their text input, read by the tick, the menus, the scripts and the renderer.
#pragma once

#include <cstdint>
#include <string>

// 2D menus: the picture set shown and its cross-fade.
extern uint8_t Menu2DSet;  // 0 or 1
extern bool Menu2DFading;
extern float Menu2DFadeTime, Menu2DFadeDuration;  // seconds; the duration is 1

// The built-in menu and the script menus.
extern bool MainMenuShown;
extern uint8_t MainMenuPage;      // 0 main rows, 2 save slots, 3 load slots, 5 exit confirmation
extern int32_t SelectedSaveSlot;  // slot 0..9 being named or loaded, -1 none
// Why a load failed while the built-in menu was open (the file's name, then the reason), said
// under the rows of the page it was asked from: the message lines keep shut under the menu,
// and the player would see nothing come of the click. Cleared when the menu opens.
struct MainMenuNoteType {
    std::string Lines[2];
    uint8_t Page = 0xFF;  // none
};
extern MainMenuNoteType MainMenuNote;
extern bool ScriptMenuShown, ScriptMenuLoadList, ScriptMenuSaveList, ScriptMenuTopsList;
extern int32_t InputVariable;   // GlobalVars row the script's text input fills, -1 none
extern int32_t InputMaxLength;  // its longest text
