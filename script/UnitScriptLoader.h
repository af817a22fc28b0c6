// The script loader: reads the scripts of the data folder's "Script\" folder (and of a
// map's own subfolder over them) and attaches them to the catalogue rows.
#pragma once

#include <string>

// An empty folder reads the common scripts; a map's name reads its own folder over them.
void LoadScripts(const std::string& folder);
