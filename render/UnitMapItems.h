// Items lying on the map, drawn close to the eye only: the cells of the third view ring
// around the eye's cell, farthest first, unlit, each at its own level of detail.
#pragma once

void DrawNearItems();
