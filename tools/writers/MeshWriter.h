// Writers of the mesh engine's files: model and skeleton files (".fmx", scrambled records),
// part geometry (".fmp") and vertex colours (".clr"). Containers come from BuildContainer.
// The tests build every fixture with them; the sample-data maker writes its models so.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/UnitMath.h"
#include "base/UnitRecords.h"

struct ModelFilePartType {
    std::string Name;
    std::string FileName;  // geometry base name with its flags ("Leaf#S"); empty = none
    int32_t ShadeMode = 2;
    int32_t Parent = 0;
    Vector3Type Position;
    Vector3Type Direction{0, 0, 1};
    Vector3Type Up{0, 1, 0};
    float Scale = 1;
    bool Visible = true;
    std::vector<int32_t> BoneVertices;  // written after the record in skeleton sections
};
struct ModelFileKeyType {
    float Time = 0;
    Vector3Type Position;
    Vector3Type Direction{0, 0, 1};
    Vector3Type Up{0, 1, 0};
    float Extra[7] = {};
    bool Flag = false;
};
struct ModelFileTrackType {
    std::string Name;
    int32_t PartIndex = 0;
    std::vector<ModelFileKeyType> Keys;
};
struct ModelFileSetType {
    std::string Name;
    float Length = 1;
    float Speed = 1;
    std::vector<ModelFileTrackType> Tracks;
};
struct ModelFileType {
    std::vector<ModelFilePartType> Parts;      // "[MESH]"; the first is the root (only its name is written)
    std::vector<ModelFileSetType> Animations;  // "[ANIMATION]"
    bool AnimationSection = false;             // write "[ANIMATION]" even without sets
    std::vector<ModelFilePartType> Bones;      // "[SKELETON]"; the first is the root
    std::vector<ModelFileSetType> Motions;     // "[MOTION]"
};

struct PartFileVertexType {
    float X = 0, Y = 0, Z = 0;
    float NX = 0, NY = 1, NZ = 0;
    float U = 0, V = 0;
};

// The text records of a model file, in reading order.
std::vector<std::string> ModelFileLines(const ModelFileType& model);
std::vector<uint8_t> BuildModelFile(const ModelFileType& model, uint32_t seed = TextFileSeed);
bool WriteModelFile(const std::string& path, const ModelFileType& model, uint32_t seed = TextFileSeed);

// Part geometry; declaredCount other than -1 writes that count in place of the real one.
std::vector<uint8_t> BuildPartGeometry(const std::string& textureName,
                                       const std::vector<PartFileVertexType>& vertices,
                                       int32_t declaredCount = -1);
std::vector<uint8_t> BuildVertexColors(const std::vector<uint32_t>& colours);

// n triangles in a strip of unit squares along x, normals up, for fixtures and benchmarks.
std::vector<PartFileVertexType> StripTriangles(int32_t triangles, float y = 0);
