// The object catalogue "GroundObjectList.dat": one object type a line into
// GroundObjectList, with its models (levels of detail) loaded, their special parts and
// animations found, and the defaults that the type's script header may change later.
// The only ground catalogue that knows "//" comment lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/UnitGlobal_Catalogues.h"

extern const char* const DriveAnimationNames[DriveAnimationCount];  // "DriveS" .. "DriveBR"

// Reads the file (DataFolder + "GroundObjectList.dat") and replaces GroundObjectList; a
// missing or damaged file throws LoadError and leaves the list as it was.
void LoadGroundObjectList(const std::string& path);
// The decoder behind it, on lines already read: empties GroundObjectList and appends a
// type a line, loading its models through the mesh engine.
void FillGroundObjectList(const std::vector<std::string>& lines);
