// The world data model: every global table and value of the engine.
#pragma once

#include <string>

extern std::string ScriptFolder;  // the data folder's script folder, ends with "/"
