// The ways of "Way.scr": named curves through the world along which objects and characters
// move. The loader reads them after the global script, adds a reversed copy of each (named
// with "-B", its Id raised by WAY_BACK_OFFSET), gives every point whose handles the file
// leaves open handles along the line of its neighbours (BEZIER_DIST_FACTOR of the distances)
// and samples each stretch to the next point as a cubic Bezier curve of 101 points with its
// running lengths, so a mover walks a way by distance. A way of one point has no neighbour:
// its open handles stay zero and it has no curve.
//
// A map load keeps the forward ways, adds the map's own after them and builds the reversed
// block once for all of them, as if one file had held them all.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/UnitGlobal_Script.h"

constexpr int32_t WaySectionCount = 3;
extern const char* const WaySectionNames[WaySectionCount];  // "NONE", "WAY", "POINT"
int32_t WaySectionCode(std::string_view word);              // 0 when no name is equal

// Turns the forward ways (as read, or as an earlier build left them) into the whole table:
// the forward ways, then their reversed copies, every point with its handles, samples and
// lengths. Returns the index of the last forward way (-1 for none).
int32_t BuildWayTable(std::vector<GroundWayType>& ways);
