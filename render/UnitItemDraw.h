// Items lying on the map, drawn near the eye only: the items of the cells of view ring 2
// (radius 3) around the eye's cell inside MAPSEEDIST, whose type is shown and whose sphere
// the current camera sees, at the level their distance from the eye gives.
#pragma once

#include <cstdint>

#include "base/UnitGlobal_Map.h"
#include "base/UnitMath.h"

void DrawNearItems();  // the frame's item step: each item whole and unlit, marked ones red
// The item step's draw of one placed item's model: its states, then the whole model unlit,
// red and recoloured when marked.
void DrawNearItem(int32_t model, const MapItemItemType& item);

// Places the model of each such item (root raised by its height offset, turned by the
// level's front mode toward `eye`'s look, part 1 at rest, scaled) and hands it to `draw`;
// the item step, the reflection and the shadow map draw them the same way.
using NearItemDraw = void (*)(int32_t model, const MapItemItemType& item);
void ForEachNearItem(const Vector3Type& eye, NearItemDraw draw);
