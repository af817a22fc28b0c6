// The player controller. UpdatePlayer runs once a frame while the game runs (also while
// menus are shown): camera-only frames, the panel and menu keys, the guide's arrival, one
// open panel, the menu and strategy picks, the conversation, the weapon keys and fishing,
// and on foot the action choice, the animation, the movement and the use of things.
//
// The state it writes lives in the data model (base/UnitGlobal_Player.h).
#pragma once

#include <cstdint>

#include "base/UnitGlobal_Player.h"

// Holds the inventory panel within an inventory of `rows` rows: the scroll on the start of
// a five-slot row between 0 and the row holding the last item, the selection -1 when it
// lies past the last item. Every change that shortens the inventory calls it.
void ClampInventoryPanel(int32_t rows);

// The player's start state after the character list loads: the pose at the origin facing
// +z, running on, no fishing.
void ResetPlayerControllerState();

// Clears a key's KeyDownTable mark, as a key that acted once (a code outside the table: nothing).
void ReleaseKey(int32_t code);
// The first equipped weapon item of the class in the player's hand raises its EVENT_SHOW
// (show) or EVENT_HIDE, as the player's character; the player's animation restarts.
void ShowWeaponItem(bool show);

// The per-frame player controller; the tick calls it every frame while ProgramMode is
// 17, also while menus are shown.
void UpdatePlayer(float cameraDistance);
