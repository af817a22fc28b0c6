// Fixtures of the animation, baking and rig tests: a two-bone character written with the
// model writer, and small models built straight into the library.
#pragma once

#include <string>
#include <vector>

#include "graphics/UnitMesh.h"
#include "tests/graphics/MeshTestSupport.h"

inline ModelFileKeyType Key(float time, Vector3Type position, Vector3Type direction = {0, 0, 1},
                            Vector3Type up = {0, 1, 0}) {
    ModelFileKeyType k;
    k.Time = time;
    k.Position = position;
    k.Direction = direction;
    k.Up = up;
    return k;
}

// Body vertices: 0 (0,0,0), 1 (1,0,0), 2 (0,1,1), 3 = 2, 4 = 1, 5 (0,2,1); two triangles.
// Bones: "Hip" at the origin holds 0, 1, 4; "Arm" (child of Hip, at (0,1,0)) holds 2, 3, 5.
// "Turn" (length 2): the hip walks from (0,0,0) to (0,0,4); the arm turns from +z to +x
// between times 0 and 1 and stays there.
inline std::vector<PartFileVertexType> TwoBoneBody() {
    return {{0, 0, 0, 0, 1, 0, 0, 0}, {1, 0, 0, 0, 1, 0, 1, 0}, {0, 1, 1, 0, 1, 0, 0, 1},
            {0, 1, 1, 0, 1, 0, 0, 1}, {1, 0, 0, 0, 1, 0, 1, 0}, {0, 2, 1, 0, 1, 0, 1, 1}};
}

inline ModelFileSetType TurnSet(const std::string& name = "Turn", float length = 2) {
    ModelFileSetType s;
    s.Name = name;
    s.Length = length;
    s.Speed = 1;
    s.Tracks = {{"Hip", 1, {Key(0, {0, 0, 0}), Key(2, {0, 0, 4})}},
                {"Arm", 2, {Key(0, {0, 1, 0}), Key(1, {0, 1, 0}, {1, 0, 0}), Key(2, {0, 1, 0}, {1, 0, 0})}}};
    return s;
}

inline ModelFileType TwoBoneCharacter(std::vector<ModelFileSetType> motions = {TurnSet()}) {
    ModelFileType f;
    f.Parts = {RootRecord(), PartRecord("Body", "Body")};
    f.AnimationSection = true;
    f.Bones = {RootRecord(), PartRecord("Hip", ""), PartRecord("Arm", "", 1)};
    f.Bones[2].Position = Vector3(0, 1, 0);
    f.Bones[1].BoneVertices = {0, 1, 4};
    f.Bones[2].BoneVertices = {2, 3, 5};
    f.Motions = std::move(motions);
    return f;
}

// A root and one part with the given vertices, resident, straight in the library.
inline int32_t MemoryModel(const std::vector<MeshVertex>& vertices, const std::string& name = "mem") {
    MeshDataType m;
    m.Name = name;
    m.Resident = true;
    MeshType root;
    root.Name = "Root";
    MeshType p;
    p.Name = "Part";
    p.Index = 1;
    p.Parent = 0;
    p.InitialDirection = p.Direction = Vector3(0, 0, 1);
    p.InitialUp = p.Up = Vector3(0, 1, 0);
    root.InitialDirection = root.Direction = Vector3(0, 0, 1);
    root.InitialUp = root.Up = Vector3(0, 1, 0);
    p.ModelVertices = p.Vertices = vertices;
    for (size_t i = 0; i < vertices.size(); ++i) p.VertexSource.push_back(int32_t(i));
    m.Parts.Parts = {root, p};
    float lo = 0, hi = 0;
    for (size_t i = 0; i < vertices.size(); ++i) {
        lo = i ? std::min(lo, vertices[i].Y) : vertices[i].Y;
        hi = i ? std::max(hi, vertices[i].Y) : vertices[i].Y;
    }
    m.Parts.Parts[1].Bounds[2] = lo;
    m.Parts.Parts[1].Bounds[3] = hi;
    Mesh.ModelLibrary.push_back(std::move(m));
    return int32_t(Mesh.ModelLibrary.size() - 1);
}

inline MeshVertex At(float x, float y, float z) {
    MeshVertex v;
    v.X = x, v.Y = y, v.Z = z;
    return v;
}
