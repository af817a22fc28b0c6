// Model rows of catalogue types. Catalogue types naming the same model file share one
// model row, except that a type which edits its models' geometry (an object or item scale
// other than 1 baked in, the glow recolour of object kind 16) gets a row of its own:
// sharing an edited row would bake the edit into every other type, and a second edit into
// it twice. Unedited types never receive an edited row.
#pragma once

#include <cstdint>
#include <string>

// The model row of the file at path, -1 when it does not exist. edited: the caller is
// about to change the row's geometry, so it gets a fresh row of its own.
int32_t LoadCatalogueModel(const std::string& path, bool edited);
// Forgets which rows are shared and which edited; call with every reset of the mesh
// library (start-up phase, tests).
void ResetCatalogueModels();
