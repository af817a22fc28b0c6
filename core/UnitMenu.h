// The logic of the built-in menu (new game, save, load, exit) and of the script menus'
// slot lists, and the keyboard text entry of save descriptions, best-score names and the
// script's text input. The renderer draws them; these two steps of the game tick decide
// what a key or a click does. Neither runs while the game has ended.
#pragma once

#include <cstdint>
#include <string>

constexpr int32_t MaxTypedNameLength = 8;  // a save description or a best-score name
constexpr int32_t MainMenuRowHeight = 32;  // pixels per row of the built-in menu

bool IsTypedKey(int32_t key);            // space, digits and letters: the keys that type
std::string SaveSlotPath(int32_t slot);  // SaveFolder + the slot's file name + ".sav"; "" outside -1..9

void RunTextEntry();   // the text-entry step: runs after the weather, before the water
void RunMenuClicks();  // the menu-click step: the last step of the tick
