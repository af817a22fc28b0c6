// The one way a row leaves MapObjectList. A placed object's row is its identity
// everywhere, so removing a row renumbers every reference to an object by row: references
// to the removed object become -1 (and what hung on it is let go), references past it move
// down by one. The references: effects and sound sources attached to objects, characters
// and objects linked to objects, what characters stand in or have overhead, the moved-objects
// list, object-owned schedules, the scene's light object, the target bar, the object health
// display, the camera's object targets, the GPS target, the use target, the driven and the
// steered object, and every row and walk that is watched (base/UnitRowWatch.h: a
// command, an update or a world routine that raises events while it holds rows, since a
// handler may add or delete rows).
#pragma once

#include <cstdint>

// Removes row `row` (nothing for a row outside the list). The object cell and region lists
// are not rebuilt: the caller rebuilds them once it is done (RebuildObjectGrid).
void RemoveMapObjectRow(int32_t row);
