// Vehicles and steered objects: the object the player drives (MainObject) or steers
// (MovedObject) moves by the arrow keys and carries the player.
#pragma once

// Drives and steers for this frame; false when the player is in neither, so the on-foot
// ground steps run. When it drives, groundHeight is the terrain height at the point the
// vehicle moved or tried to move to; when it steers, the height at the player.
bool DriveVehicles(float& groundHeight);
