// Model rows of catalogue types. Catalogue types naming the same model file share one
// model row, except that a type which edits its models' geometry (an object or item scale
// other than 1 baked in, the glow recolour of object kind 16) gets a row of its own:
// sharing an edited row would bake the edit into every other type, and a second edit into
// it twice. Unedited types never receive an edited row.
//
// A catalogue names thousands of model files, many of them absent. Each catalogue takes
// one listing of every model folder it looks in, so an absent file costs a lookup, not a
// directory read.
#pragma once

#include <cstdint>
#include <string>

// The model row of the file folder + name + ".fmx" (folder ends in "/"), -1 when it does
// not exist or the name leaves the folder (".." or an absolute path). edited: the caller
// is about to change the row's geometry, so it gets a fresh row of its own.
int32_t LoadCatalogueModel(const std::string& folder, const std::string& name, bool edited);
// Forgets the folder listings; each catalogue calls it before its first model, so files
// written since the last catalogue are seen.
void ForgetModelFolderListings();
// Forgets which rows are shared and which edited, and the listings; call with every
// reset of the mesh library (start-up phase, tests).
void ResetCatalogueModels();
