// Models put straight into the mesh engine's library, for tests and benchmarks that need a
// model but no files.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "graphics/UnitMesh.h"

// A resident model named `name` holding only its root part (facing +z, +y up), as every
// model made in memory begins: the caller hangs its parts and animations on it.
inline MeshDataType ModelWithRoot(std::string name) {
    MeshDataType m;
    m.Name = std::move(name);
    m.Resident = true;
    MeshType root;
    root.Name = "Root";
    root.Direction = Vector3(0, 0, 1);
    root.Up = Vector3(0, 1, 0);
    m.Parts.Parts.push_back(std::move(root));
    return m;
}

// Appends a model made in memory to the mesh engine's library; its row.
inline int32_t AddLibraryModel(MeshDataType model) {
    Mesh.ModelLibrary.push_back(std::move(model));
    return int32_t(Mesh.ModelLibrary.size()) - 1;
}
