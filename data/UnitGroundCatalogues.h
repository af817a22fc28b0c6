// The four ground catalogues: ground textures, shade layers, blend entries and ground
// colours, each read by the catalogue rules of UnitCatalogueReader into its list of the
// data model (GroundTextureList, GroundShadeList, GroundBlendList, GroundColorList).
//
// World and ground fragment files refer to textures and shade layers by id; the first row
// with an id wins, so a later row with the same id is never found that way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Each Load... reads DataFolder + its file ("GroundTextureList.dat", ...) and replaces
// the list; a missing or damaged file throws LoadError and leaves the list as it was.
void LoadGroundTextureList(const std::string& path);
void LoadGroundShadeList(const std::string& path);
void LoadGroundBlendList(const std::string& path);
void LoadGroundColorList(const std::string& path);
// The decoders behind them, on lines already read (tests, fuzzing): each empties its list
// and appends one row a line.
void FillGroundTextureList(const std::vector<std::string>& lines);
void FillGroundShadeList(const std::vector<std::string>& lines);
void FillGroundBlendList(const std::vector<std::string>& lines);
void FillGroundColorList(const std::vector<std::string>& lines);

int32_t FindGroundTextureById(int32_t id);  // first GroundTextureList row with the id, -1 none
int32_t FindGroundShadeById(int32_t id);    // first GroundShadeList row with the id, -1 none
