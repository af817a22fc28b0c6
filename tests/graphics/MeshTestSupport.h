// A fresh mesh engine in a temporary folder for each test: texture root, per-user folder
// with an empty swap file, a recording device in D3DDevice for its buffers and images,
// and the log switched on so log lines can be checked.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/ScratchFolder.h"
#include "tests/support/WriteFile.h"
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/UnitGlobal_Folders.h"
#include "base/UnitRecords.h"
#include "base/UnitUtils.h"
#include "graphics/UnitMesh.h"
#include "graphics/UnitMeshDevice.h"
#include "tests/support/DeviceTestSupport.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/MeshWriter.h"
#include "tools/writers/RecordWriter.h"

class MeshTest : public ::testing::Test {
  protected:
    std::filesystem::path Dir;
    InstalledDevice Device;  // D3DDevice while the test runs

    void SetUp() override {
        Device = MakeRecordingDevice();
        Dir = PerTestFolder("qm_mesh");
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir / "Textures");
        std::filesystem::create_directories(Dir / "Models");
        UserFolder = Dir.string() + "/";
        ScriptFolder = Dir.string() + "/";
        LoggingEnabled = true;
        Mesh.InitTextures((Dir / "Textures").string() + "/", 800, 600, 8);
        Mesh.CreateSwapFile();
    }
    void TearDown() override {
        Mesh.DeleteSwapFile();
        ResetMesh();  // the device's buffers and images go back while it lives
        Device.reset();
        LoggingEnabled = false;
        std::filesystem::remove_all(Dir);
    }

    std::string ModelPath(const std::string& name) const { return (Dir / "Models" / name).string(); }
    void WriteModel(const std::string& name, const ModelFileType& model) const {
        Write(ModelPath(name), BuildModelFile(model));
    }
    void WritePart(const std::string& base, const std::string& texture,
                   const std::vector<PartFileVertexType>& v) const {
        Write(ModelPath(base + ".fmp"), BuildPartGeometry(texture, v));
    }
    std::string Log() const {
        std::ifstream in(Dir / "Engine.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    const MeshType& Part(int32_t model, int32_t part) const {
        return Mesh.ModelLibrary[model].Parts.Parts[part];
    }
};

// A root and the given parts, each hanging from the root unless the record says otherwise.
inline ModelFilePartType PartRecord(const std::string& name, const std::string& file, int32_t parent = 0) {
    ModelFilePartType p;
    p.Name = name;
    p.FileName = file;
    p.Parent = parent;
    return p;
}
inline ModelFilePartType RootRecord() { return PartRecord("Root", ""); }
