// The frame's step for items lying on the map.
#pragma once
void DrawNearItems();
