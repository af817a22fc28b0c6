// Ground and object fragment files.
#pragma once

#include <string>

// Appends the placed objects of an objects fragment file (script command LOAD_OBJECTS).
void LoadObjectsFile(const std::string& fileName);
