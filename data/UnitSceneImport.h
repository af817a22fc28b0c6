// The scene import: objects and effects of an exported scene placed into the map.
#pragma once

#include <string>

void ImportMapFile(const std::string& name, float scale);
