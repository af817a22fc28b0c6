// The player controller. UpdatePlayer runs once a frame while the game runs (also while
// menus are shown): camera-only frames, the panel and menu keys, the guide's arrival, one
// open panel, the menu and strategy picks, the conversation, the weapon keys and fishing,
// and on foot the action choice, the animation, the movement and the use of things.
//
// The state it writes lives in the data model (base/UnitGlobal_Player.h).
#pragma once

#include <cstdint>

#include "base/UnitGlobal_Player.h"
#include "render/UnitPanelLayout.h"  // ClampInventoryPanel
#include "script/UnitEvents.h"        // ShowWeaponItem

// The player's records start afresh (ResetPlayerRecords) and the look forgets that a panel
// had the cursor.
void ResetPlayerControllerState();


// The per-frame player controller; the tick calls it every frame while ProgramMode is
// 17, also while menus are shown.
void UpdatePlayer(float cameraDistance);
