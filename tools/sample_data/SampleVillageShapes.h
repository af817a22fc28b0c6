// The village's shapes and pictures: faces wound as Box winds them, textures spread by world
// size so that one picture tiles at the same scale over every wall, and pictures of stones,
// boards and roof tiles that repeat without a seam (each pattern holds a whole number of
// its periods across the picture, and its noise wraps at every edge).
#pragma once

#include "tools/sample_data/SampleData.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

// One flat face from its corners in order round it (a fan of triangles, each wound to face
// the way of `normal` as Box winds its faces).
void AddFace(std::vector<PartFileVertexType>& v, std::initializer_list<Vector3Type> corners,
             const Vector3Type& normal);
// The same shape with texture coordinates laid on by its faces' direction: a face meets one
// picture every `tile` units, horizontal faces by (x, z), upright ones by their width and y.
std::vector<PartFileVertexType> Tiled(std::vector<PartFileVertexType> v, float tile);
// An upright closed cylinder of `segments` sides on the ground (y 0 to height), round y, its
// picture repeating every `tile` units round it and up it.
std::vector<PartFileVertexType> Cylinder(float radius, float height, int32_t segments, float tile);
// The shape turned a quarter about z: its y becomes x (a wheel's axle from an upright cylinder).
std::vector<PartFileVertexType> TurnedOntoX(std::vector<PartFileVertexType> v);
// A shape turned about y by a quarter turn `quarters` times, counter-clockwise seen from above.
std::vector<PartFileVertexType> TurnedAboutY(std::vector<PartFileVertexType> v, int32_t quarters);

// A pitched roof over walls `width` (x) by `depth` (z) and `wallHeight` high, its ridge
// along x `rise` over the wall tops and its eaves `overhang` beyond the walls, seen from
// above and below; and the two gables that close the walls' ends under it.
std::vector<PartFileVertexType> PitchedRoof(float width, float depth, float wallHeight, float rise,
                                            float overhang);
std::vector<PartFileVertexType> Gables(float width, float depth, float wallHeight, float rise);

// Pictures that tile: stones set in mortar (`count` stones a side, each its own shade between
// the two stone colours), boards running across (`boards` of them down the picture), and
// roof tiles in `rows` rows, every other row half a tile along.
std::vector<uint32_t> Cobbles(int32_t size, uint32_t light, uint32_t dark, uint32_t mortar, int32_t count);
std::vector<uint32_t> Boards(int32_t size, uint32_t light, uint32_t dark, int32_t boards);
std::vector<uint32_t> RoofTiles(int32_t size, uint32_t light, uint32_t dark, int32_t rows);
