// Placeholders for the game-update services that the engine core and the player
// controller already call. Each entry does the least its callers rely on and is deleted
// when the real unit lands; nothing may depend on what a placeholder does beyond that.
// The state they work on is defined by the units that own it.
#include "base/UnitGlobal.h"
#include "game/UnitAmbient.h"
#include "game/UnitAnimals.h"
#include "game/UnitConversation.h"
#include "game/UnitGameUpdate.h"
#include "game/UnitPlayer_local.h"
#include "game/UnitProximity.h"
#include "game/UnitTargets.h"
#include "game/UnitVehicle.h"

// Placeholders: nothing moves.
void UpdateObjects() {}
void UpdateAnimals() {}

// Placeholder: no weapon fires.
void UpdatePlayerShots() {}

// Placeholder: nothing is targeted or used.
void UpdatePlayerTargets() {}

// Placeholder: the conversation stands still.
void UpdateConversation() {}

// Placeholders: no proximity event is raised.
void PlayerNearEvents(const Vector3Type&, const Vector3Type&, bool) {}
void CharacterNearEvents(int32_t, const Vector3Type&, const Vector3Type&, bool) {}
void ZoneEvents(const Vector3Type&) {}

// Placeholder: no ambient sound plays.
void UpdateAmbientSounds() {}

// Placeholder: there are no fish.
void ResetFish() {}
