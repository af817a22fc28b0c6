// The player's targets: the nearest character, object and item that can be used, the use
// target and its label, talking, using, picking up and the ladders.
#pragma once

// The last step of an on-foot or vehicle frame: the use target for this frame, the mouse
// buttons' uses and the ladders.
void UpdatePlayerTargets();
