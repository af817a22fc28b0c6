// The frame's placed-object steps: the always-visible objects, the region walk (far
// objects and effects, the shadow-volume list) and the cell walk (near objects and effects).
#pragma once
void DrawAlwaysVisibleObjects();
void RegionWalk();
void CellWalk();

#include <cstdint>
#include <vector>

// The stencil pass's volume list: the object pass fills it, the volume step draws it (its
// switch ShadowVolumesOn is render/UnitVisibility.h's).
extern std::vector<int32_t> ShadowVolumeList;          // objects whose volumes the stencil pass draws
extern std::vector<int32_t> PreviousShadowVolumeList;  // last frame's list
