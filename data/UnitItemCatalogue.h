// The item catalogue "GroundItemList.dat": one item type a line into GroundItemList, with
// the columns of its class, its models, and, while the ITEMTOOBJECT setting is on, an
// object type made from it at the end of GroundObjectList (id 10000 + the item's id), so
// that an item can also be placed and handled as an object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t ItemObjectIdBase = 10000;  // an item-derived object type's id: this + the item's id

// Reads the file (DataFolder + "GroundItemList.dat") and replaces GroundItemList, then
// appends the item-derived object types; a missing or damaged file throws LoadError and
// leaves both lists as they were.
void LoadGroundItemList(const std::string& path);
// The decoder behind it, on lines already read: empties GroundItemList and appends a type
// a line (and its derived object type to GroundObjectList).
void FillGroundItemList(const std::vector<std::string>& lines);
