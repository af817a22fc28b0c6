// The frame's placed-object steps: the always-visible objects, the region walk (far
// objects and effects, the shadow-volume list) and the cell walk (near objects and effects).
#pragma once
void DrawAlwaysVisibleObjects();
void RegionWalk();
void CellWalk();
