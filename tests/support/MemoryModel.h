// A model made in memory for tests that need a skeleton's named parts or a model's named
// animations but no geometry or files: a root, then the parts given, each hanging from the
// part its record names. It goes from the mesh engine's library when the test ends.
//
//     const MemoryModel frame({{"Arm", 0, Vector3(0, 1, 0)}, {"Hook", 1, Vector3(0, 0, 2)}});
//     GroundObjectList[size_t(type)].FrameModel = frame.Row;
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "graphics/UnitMesh.h"
#include "tests/support/LibraryModel.h"

struct MemoryPartType {
    std::string Name;
    int32_t Parent = 0;
    Vector3Type Position;
    Vector3Type Direction{0, 0, 1}, Up{0, 1, 0};
};

class MemoryModel {
  public:
    explicit MemoryModel(const std::vector<MemoryPartType>& parts, const std::vector<std::string>& animations = {})
        : Before(Mesh.ModelLibrary.size()) {
        MeshDataType m = ModelWithRoot("memory" + std::to_string(Before));
        for (const MemoryPartType& p : parts) {
            MeshType part;
            part.Name = p.Name;
            part.Index = int32_t(m.Parts.Parts.size());
            part.Parent = p.Parent;
            part.Position = part.InitialPosition = p.Position;
            part.Direction = part.InitialDirection = p.Direction;
            part.Up = part.InitialUp = p.Up;
            m.Parts.Parts.push_back(part);
        }
        for (const std::string& name : animations) {
            AnimationSetType set;
            set.Name = name;
            set.Index = int32_t(m.Animations.size());
            set.Length = 1;
            m.Animations.push_back(set);
        }
        Row = AddLibraryModel(std::move(m));
    }
    ~MemoryModel() { Mesh.ModelLibrary.resize(Before); }
    MemoryModel(const MemoryModel&) = delete;
    MemoryModel& operator=(const MemoryModel&) = delete;

    MeshDataType& Data() const { return Mesh.ModelLibrary[size_t(Row)]; }
    int32_t Row = -1;

  private:
    size_t Before;
};
