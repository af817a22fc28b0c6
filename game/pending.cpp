// Placeholders for the game-update services that the engine core already calls. Each
// entry does the least its callers rely on and is deleted when the real unit lands;
// nothing may depend on what a placeholder does beyond that. The player state they work
// on is defined in UnitPlayer.cpp.
#include "base/UnitGlobal.h"
#include "game/UnitGameUpdate.h"
#include "game/UnitPlayer.h"
#include "world/UnitCameraControl.h"

// Placeholder: the player stands still; the camera follows PlayerPose and the mouse. The
// look leaves the cursor alone while a menu or panel needs it.
void UpdatePlayer(float cameraDistance) {
    const bool cursorTaken = MainMenuShown || ScriptMenuShown || InventoryShown || ExchangeShown ||
                             StatisticsShown || QuestPanelShown;
    if (!cursorTaken) UpdateMouseLook();
    UpdateCamera(/*keepHeight=*/false, cameraDistance);
}

// Placeholders: nothing moves.
void UpdateObjects() {}
void UpdateAnimals() {}
void UpdateCharacters() {}
