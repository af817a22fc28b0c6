// A data folder in a temporary directory for catalogue tests: the mesh engine started on
// its texture root with an empty swap file and a recording device in D3DDevice, empty
// catalogues and default settings.
// Catalogue files, models, part geometry, textures and sound banks are written by the
// project's writers; models load through the real mesh engine.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/ScratchFolder.h"
#include "tests/support/WriteFile.h"
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "audio/UnitSound.h"
#include "base/UnitGlobal.h"
#include "base/UnitRecords.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "data/UnitCatalogueModels.h"
#include "graphics/UnitMesh.h"
#include "platform/PlatformFiles.h"
#include "tests/support/DeviceTestSupport.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/MeshWriter.h"
#include "tools/writers/RecordWriter.h"
#include "tools/writers/WaveWriter.h"

// One part of a test model: its name, and a flat triangle pair of geometry spanning
// -extent..extent along x and z (none when extent is 0), with optional vertex colours.
struct TestPartType {
    TestPartType(std::string name, float extent = 1, std::vector<uint32_t> colours = {})
        : Name(std::move(name)), Extent(extent), Colours(std::move(colours)) {}
    std::string Name;
    float Extent;
    std::vector<uint32_t> Colours;  // empty: no colour file
};

// The model count of an object or item line: N levels whatever the line holds, a missing
// group read as empty fields (no model, distance 0, front mode 0); only the cap of 4,096.
struct LevelCountCase {
    const char* What;
    std::string Groups;  // the line from its model count on
    size_t Levels;
    std::vector<std::string> Names;    // the first levels' names
    std::vector<float> Distances;      // and distances
    std::vector<FrontModeByte> Fronts;  // and front modes
};

inline std::vector<LevelCountCase> LevelCountCases() {
    std::string thousand;
    for (int32_t k = 0; k < 1000; ++k) thousand += ",M,5,2";
    return {
        {"every group present", "2, A, 5, 1, B, 6, 2", 2, {"A", "B"}, {5, 6}, {1, 2}},
        {"one group of three", "3, A, 5, 1", 3, {"A", "", ""}, {5, 0, 0}, {1, 0, 0}},
        {"a partial group", "4000, Nothing, 5, 0, Other", 4000, {"Nothing", "Other", ""}, {5, 0, 0}, {0, 0, 0}},
        {"no group at all", "2", 2, {"", ""}, {0, 0}, {0, 0}},
        {"above the cap", "100000" + thousand, 4096, {"M"}, {5}, {2}},
    };
}

// The levels read against a case; every level past the line's groups is empty.
inline void ExpectLevels(const LevelCountCase& c, const std::vector<std::string>& names,
                         const std::vector<float>& distances, const std::vector<FrontModeByte>& fronts,
                         const std::vector<int32_t>& models) {
    ASSERT_EQ(names.size(), c.Levels);
    ASSERT_EQ(distances.size(), c.Levels);
    ASSERT_EQ(fronts.size(), c.Levels);
    ASSERT_EQ(models.size(), c.Levels);
    for (size_t i = 0; i < c.Names.size(); ++i) {
        EXPECT_EQ(names[i], c.Names[i]) << i;
        EXPECT_EQ(distances[i], c.Distances[i]) << i;
        EXPECT_EQ(fronts[i], c.Fronts[i]) << i;
    }
    if (c.Levels > c.Names.size()) {
        EXPECT_EQ(names.back(), "");
        EXPECT_EQ(distances.back(), 0.0f);
        EXPECT_EQ(fronts.back(), 0);
    }
    EXPECT_EQ(models.back(), -1);  // no such file, or no name
}

class CatalogueTest : public ::testing::Test {
  protected:
    std::filesystem::path Dir;
    InstalledDevice Device;  // D3DDevice while the test runs

    void SetUp() override {
        Device = MakeRecordingDevice();
        Dir = PerTestFolder("qm_data");
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir / "Data" / "Mesh");
        std::filesystem::create_directories(Dir / "Textures");
        DataFolder = (Dir / "Data").string() + "/";
        MeshFolder = DataFolder + "Mesh/";
        UserFolder = Dir.string() + "/";
        ScriptFolder = Dir.string() + "/";
        Mesh.InitTextures((Dir / "Textures").string() + "/", 800, 600, 8);
        Mesh.CreateSwapFile();
    }
    void TearDown() override {
        Mesh.DeleteSwapFile();
        ResetMesh();  // the device's buffers and images go back while it lives
        Device.reset();
        std::filesystem::remove_all(Dir);
    }

    void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) const { Write(path, bytes); }
    // A catalogue (scrambled records) in the data folder.
    void WriteCatalogue(const std::string& name, const std::vector<std::string>& lines) const {
        WriteFile(Dir / "Data" / name, ScrambleRecords(lines));
    }
    // A model file at MeshFolder + relative + ".fmx" ("Stone", "Model/Sword", "FX/Smoke01"),
    // its parts hanging from the root, with part geometry files beside it.
    void WriteModel(const std::string& relative, const std::vector<TestPartType>& parts,
                    const std::vector<ModelFileSetType>& animations = {}) const {
        const std::filesystem::path file = Dir / "Data" / "Mesh" / (relative + ".fmx");
        const std::string base = file.stem().string();
        ModelFileType model;
        ModelFilePartType root;
        root.Name = "Root";
        model.Parts.push_back(root);
        for (const TestPartType& part : parts) {
            ModelFilePartType p;
            p.Name = part.Name;
            if (part.Extent > 0) {
                p.FileName = base + "_" + part.Name;
                const float e = part.Extent;
                std::vector<PartFileVertexType> v(6);
                const float corners[6][2] = {{-e, -e}, {-e, e}, {e, e}, {e, e}, {e, -e}, {-e, -e}};
                for (int k = 0; k < 6; ++k)
                    v[k].X = corners[k][0], v[k].Z = corners[k][1], v[k].U = 0.25f * k, v[k].V = 0.5f;
                WriteFile(file.parent_path() / (p.FileName + ".fmp"), BuildPartGeometry("", v));
                if (!part.Colours.empty())
                    WriteFile(file.parent_path() / (p.FileName + ".clr"), BuildVertexColors(part.Colours));
            }
            model.Parts.push_back(p);
        }
        model.Animations = animations;
        WriteFile(file, BuildModelFile(model));
    }
    // An animation set of the given name with no tracks.
    static ModelFileSetType AnimationSet(const std::string& name) {
        ModelFileSetType set;
        set.Name = name;
        return set;
    }
    // Texture files in a folder of the texture root, then the folder registered.
    void WriteTextures(const std::string& folder, const std::vector<std::string>& names) const {
        for (const std::string& name : names)
            WriteFile(Dir / "Textures" / folder / (name + ".bmp"), BuildBmp24(1, 1, {0xFF808080u}));
        Mesh.RegisterTextureFolder(folder);
    }
    // A sound bank of the given sound names, each a short wave, loaded into the bank slot
    // with the sound object running without a device.
    void LoadBank(int32_t bank, const std::vector<std::string>& names) const {
        if (!Sound.Ready) Sound.InitSound(SoundOutputMode::DeviceLess);
        std::vector<std::pair<std::string, std::vector<uint8_t>>> entries;
        for (const std::string& name : names)
            entries.emplace_back(name, BuildWaveImage(1, 22050, 16, ConstantSamples(8, 1, 100)));
        const std::filesystem::path file = Dir / ("bank" + std::to_string(bank) + ".snd");
        WriteFile(file, BuildSoundFile(entries));
        Sound.LoadSoundBank(bank, file.string());
    }
    // The model row of a catalogue's model, for checks on the mesh engine's side.
    const MeshDataType& Model(int32_t row) const { return Mesh.ModelLibrary.at(size_t(row)); }
};
