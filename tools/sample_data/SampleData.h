// Shared pieces of the sample-data maker: the list of files being made and small makers of
// pictures, models and tones of our own. Each concern of the sample world adds its files
// from a unit of its own (SampleBase.cpp, ...) through a maker registered in SampleWorld.h.
#pragma once
#include "tools/writers/MeshWriter.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

// The files to make: a path under the output folder and its bytes.
using SampleFileList = std::vector<std::pair<fs::path, std::vector<uint8_t>>>;

// Writes one made file, creating its folder, unless it holds these bytes already (so a
// rebuild with no change rewrites nothing); false (and a message) when it cannot.
bool MakeSampleFile(const fs::path& path, const std::vector<uint8_t>& bytes);
// A 32-bit BMP with its alpha kept, rows top-down.
std::vector<uint8_t> AlphaBmp(int32_t width, int32_t height, const std::vector<uint32_t>& argb);
// An interface picture of our own: a gradient of two colours with a lighter frame, so each
// is told apart on screen.
std::vector<uint32_t> Gradient(int32_t width, int32_t height, uint32_t from, uint32_t to);
std::vector<uint8_t> Picture(int32_t width, int32_t height, uint32_t from, uint32_t to);
// A texture that tiles without a seam: soft noise between the two colours over a gentle
// gradient, both wrapping at every edge (a lighter frame or a gradient's step would draw
// lines at each repeat on the ground, a model or the sky). Equal colours give a plain one.
std::vector<uint32_t> TilePixels(int32_t width, int32_t height, uint32_t from, uint32_t to);
std::vector<uint8_t> Tile(int32_t width, int32_t height, uint32_t from, uint32_t to);
// Seamless 64 x 64 tiles, one "NAME.bmp" a row in the folder, each between its two colours.
struct SampleTileType {
    const char* Name;
    uint32_t From, To;
};
void AddSampleTiles(SampleFileList& files, const fs::path& folder, std::initializer_list<SampleTileType> tiles);
// The opaque colour a fraction t of the way from one colour to another (t clamped to 0..1).
uint32_t MixColour(uint32_t from, uint32_t to, float t);
// A one-part model: a square of two triangles facing up, its geometry in NAME.fmp beside it.
ModelFileType QuadModel(const std::string& part, const std::string& geometry);
std::vector<PartFileVertexType> Quad(float size);
// A short tone of our own: a ramp wave at a rate and length given by the sound's place.
std::vector<uint8_t> Tone(int n);
// The rifle's report: a short crack of noise with a low thump (SampleVillagePeople.cpp).
std::vector<uint8_t> RifleShotSound();

// Simple shapes of our own, normals outward, texture coordinates spread over each face.
std::vector<PartFileVertexType> Box(float width, float height, float depth, float bottom = 0);
std::vector<PartFileVertexType> Dome(float radius, int32_t rings,
                                     int32_t segments);  // open at the bottom, seen from inside
std::vector<PartFileVertexType> CrossedQuads(float width, float height);  // two upright squares, both faces
// The same triangles shifted by (x, y, z).
std::vector<PartFileVertexType> Moved(std::vector<PartFileVertexType> v, float x, float y, float z);

// One part of a made model: its name, its texture and its triangles.
struct SamplePartType {
    std::string Name;
    std::string Texture;
    std::vector<PartFileVertexType> Vertices;
};
// A model of the given parts hanging from the root, each part's geometry in
// "NAME_PART.fmp" in the folder (added to files); the caller may add animations or bones
// and then writes it with AddModelFile.
ModelFileType SampleModel(SampleFileList& files, const fs::path& folder, const std::string& name,
                          const std::vector<SamplePartType>& parts);
void AddModelFile(SampleFileList& files, const fs::path& folder, const std::string& name,
                  const ModelFileType& model);
// Shapes joined into one list of triangles, in order.
std::vector<PartFileVertexType> Joined(std::initializer_list<std::vector<PartFileVertexType>> pieces);
