// A fresh data folder, mesh engine and rig registry for each character catalogue test:
// catalogue files written as scrambled records, models and rigs written with the model
// writer into the model folder, items put straight into GroundItemList.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/UnitGlobal.h"
#include "data/UnitCatalogueModels.h"
#include "data/UnitCharacterCatalogues.h"
#include "data/UnitCharacterList.h"
#include "graphics/UnitModel.h"
#include "tests/graphics/RigTestSupport.h"
#include "tools/writers/RecordWriter.h"

// Every file that loading phases 50 and 60 read.
inline std::vector<std::string> CharacterCatalogueFiles() {
    std::vector<std::string> files = {"CharacterList.dat"};
    for (const CharacterCatalogueType& catalogue : CharacterCatalogues) files.push_back(catalogue.FileName);
    return files;
}

class CharacterDataTest : public MeshTest {
  protected:
    void SetUp() override {
        MeshTest::SetUp();
        DataFolder = (Dir / "Data").string() + "/";
        MeshFolder = (Dir / "Mesh").string() + "/";
        std::filesystem::create_directories(Dir / "Data");
        std::filesystem::create_directories(Dir / "Mesh" / "Model");
    }
    void TearDown() override {
        MeshTest::TearDown();
    }

    void WriteList(const std::string& name, const std::vector<std::string>& lines) const {
        ASSERT_TRUE(WriteScrambledFile(DataFolder + name, lines));
    }
    // Every catalogue of both phases empty, for the tests that run a whole phase.
    void WriteEmptyLists() const {
        for (const std::string& name : CharacterCatalogueFiles()) WriteList(name, {});
    }
    std::string ModelFile(const std::string& name) const { return (Dir / "Mesh" / "Model" / name).string(); }
    // A model of a root and the given parts, each at the origin holding one triangle of
    // the given vertices (the same for every part).
    void WriteAttachment(const std::string& name, int32_t parts,
                         const std::vector<PartFileVertexType>& v) const {
        ModelFileType f;
        f.Parts = {RootRecord()};
        for (int32_t p = 1; p <= parts; ++p)
            f.Parts.push_back(PartRecord("P" + std::to_string(p), name + std::to_string(p)));
        for (int32_t p = 1; p <= parts; ++p)
            Write(ModelFile(name + std::to_string(p) + ".fmp"), BuildPartGeometry("NONE", v));
        Write(ModelFile(name + ".fmx"), BuildModelFile(f));
    }
    // A rig: the two-bone character with extra bones at the given places.
    void WriteRig(const std::string& name, const std::vector<ModelFilePartType>& bones) const {
        ModelFileType f = TwoBoneCharacter();
        f.Parts[1].FileName = name + "Body";
        for (const ModelFilePartType& bone : bones) f.Bones.push_back(bone);
        Write(ModelFile(name + "Body.fmp"), BuildPartGeometry("NONE", TwoBoneBody()));
        Write(ModelFile(name + ".fmx"), BuildModelFile(f));
    }
    static ModelFilePartType Bone(const std::string& name, Vector3Type position,
                                  Vector3Type direction = {0, 0, 1}, Vector3Type up = {0, 1, 0}) {
        ModelFilePartType b = PartRecord(name, "");
        b.Position = position;
        b.Direction = direction;
        b.Up = up;
        return b;
    }
    static int32_t AddItem(const std::string& name, uint8_t itemClass) {
        ItemItemType item;
        item.Name = name;
        item.Class = itemClass;
        GroundItemList.push_back(item);
        return int32_t(GroundItemList.size() - 1);
    }
    Vector3Type VertexOf(int32_t model, int32_t part, int32_t vertex) const {
        return Mesh.GetVertexPosition(model, part, vertex);
    }
};
