// Ground and object fragment files: a rectangle of terrain cells (".grd") or the placed
// objects inside a box (".obj") copied out of the map into a file and back in. Both begin
// with the world file's header, which a reader takes as optional (version 0 without it).
//
// The files are outside input: a reader parses the whole file before it changes anything
// and throws LoadError (naming the file and offset) when it cannot. The writers replace
// the file whole or not at all and throw std::runtime_error when they cannot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes the cells between the world points (X1, Z1) (least x and z) and (X2, Z2), cut to
// the map; first corner right of or below the second: the bounds and no cell.
void SaveGroundFile(const std::string& fileName, float X1, float Z1, float X2, float Z2);
// Puts the stored cells back where they were cut from; cells outside the map are skipped.
// Every terrain colour then has alpha 0xFF.
void LoadGroundFile(const std::string& fileName);
// Writes the placed objects with MinX <= x <= MaxX, MinZ <= z <= MaxZ and
// MinY <= y + HeightOffset <= MaxY.
void SaveObjectsFile(const std::string& fileName, float MinX, float MinY, float MinZ, float MaxX, float MaxY,
                     float MaxZ);
// Appends the objects of an objects fragment to MapObjectList, set up as a world file's,
// then runs the closing steps. A file that ends early (inside its header or a record, or
// before the records its count promises) is refused whole: nothing is appended.
void LoadObjectsFile(const std::string& fileName);

// The parsers behind the loaders (the fuzz targets call them); no world state changes.
struct GroundFragmentCell {
    int32_t Cell = 0, Corner = 0;  // indices into the cell and corner grids
    uint8_t Layer1 = 0, Layer1Byte = 0, Layer2 = 0, Layer2Byte = 0, Shade = 0, CellByte = 0;
    float Height = 0;
    uint8_t Alpha = 0;
    uint32_t Color = 0;
};
std::vector<GroundFragmentCell> ParseGroundFragment(const uint8_t* data, size_t size,
                                                    const std::string& fileName);
struct MapObjectItemType;
// The records of an objects fragment, every one whole, or LoadError.
std::vector<MapObjectItemType> ParseObjectsFragment(const uint8_t* data, size_t size,
                                                    const std::string& fileName);
