// Internals shared by the mesh engine's files: the bounded readers of the binary side
// files and of swap blocks (also driven by the fuzz targets), path lookup, and the small
// geometry helpers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/UnitMesh.h"

constexpr int32_t PartFileHeaderBytes = 40;
constexpr int32_t PartFileVertexBytes = 32;
constexpr int32_t MaxMeshNameLength = 255;

// The file as it is spelt on disk (see ResolvePath), or an empty string when it does not exist.
std::string ResolvePathNoCase(const std::string& path);
bool FileExistsNoCase(const std::string& path);
std::string FolderOf(const std::string& path);  // with its trailing "/", or empty
std::string BaseNameOf(const std::string& path);

// Part geometry: the texture name and n vertices of 8 floats (position, normal, u, v).
// Throws LoadError for a name or count the bytes cannot hold or the part limit forbids.
int32_t ParsePartGeometry(const uint8_t* data, size_t size, const std::string& name, std::string& textureName,
                          std::vector<float>& vertices);
// Vertex colours: exactly 4 n bytes, else false and nothing stored.
bool ParseVertexColors(const uint8_t* data, size_t size, int32_t count, std::vector<uint32_t>& colours);

// Swap blocks: the eleven geometry lists of every part, in part order.
std::vector<uint8_t> BuildSwapBlock(const MeshDataType& model);
// Replaces the lists of the model's parts from a block; throws LoadError when a count does
// not fit the bytes, leaving the model's lists as they were.
void ReadSwapBlock(const uint8_t* data, size_t size, MeshDataType& model, const std::string& name,
                   int64_t origin = 0);  // origin: the block's offset in the swap file

// The local frame of a pose; identity when direction or up cannot make one.
MatrixType LocalMatrix(const Vector3Type& direction, const Vector3Type& up);
void ComputePartBounds(MeshType& part, bool fromBlend = false);  // zero without vertices
void FixNormals(float* vertices, int32_t count);
bool TrianglesMatch(const MeshBlendVertex* blend, const MeshVertex* base);
void ClearPartGeometry(MeshType& part);  // the geometry lists emptied, a placement's positions dropped
// The plain vertices a part is drawn, picked and shadowed with: a placement's own while one
// is in use, else its own.
inline std::vector<MeshVertex>& DrawnVertices(MeshType& p) { return p.PlacedOn ? p.PlacedVertices : p.Vertices; }
inline const std::vector<MeshVertex>& DrawnVertices(const MeshType& p) {
    return p.PlacedOn ? p.PlacedVertices : p.Vertices;
}
// The buffer of those vertices; a placement's buffer is made or refilled here when needed,
// once the part's own buffer exists (the model was used with buffers).
uint32_t DrawnBuffer(MeshType& p);
