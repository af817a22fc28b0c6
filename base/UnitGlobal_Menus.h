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
extern bool ScriptMenuShown, ScriptMenuLoadList, ScriptMenuSaveList, ScriptMenuTopsList;
extern int32_t InputVariable;   // GlobalVars row the script's text input fills, -1 none
extern int32_t InputMaxLength;  // its longest text
