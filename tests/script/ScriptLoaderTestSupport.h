// The script loader's fixture: a fresh mesh engine whose folder is the script folder, empty
// catalogues and script tables, the key names, a device-less sound object; helpers that add
// catalogue rows as the catalogue readers leave them and write script files (scrambled
// records, through the project's record writer) into the script folder or a map's subfolder.
#pragma once

#include <string>
#include <vector>

#include "audio/UnitSound.h"
#include "base/UnitGlobal.h"
#include "data/UnitFixedResources.h"
#include "platform/PlatformFiles.h"
#include "script/UnitEvents.h"
#include "script/UnitScriptLoader.h"
#include "tests/graphics/MeshTestSupport.h"
#include "tools/writers/RecordWriter.h"

class ScriptLoaderTest : public MeshTest {
  protected:
    void SetUp() override {
        MeshTest::SetUp();
        Sound.InitSound(SoundOutputMode::DeviceLess);
        BuildKeyNameTable();
    }
    void TearDown() override {
        MeshTest::TearDown();
    }

    // A script file of the script folder ("Knight.scr", "Map/Global.scr"), one record a line.
    void WriteScript(const std::string& name, const std::vector<std::string>& lines) const {
        const std::filesystem::path path = Dir / name;
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(WriteScrambledFile(path.string(), lines));
        ResetPathCache();
    }
    void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) const {
        Write((Dir / name).string(), bytes);
        ResetPathCache();
    }

    // A model of the named parts below its root, without geometry.
    int32_t LoadPartsModel(const std::string& name, const std::vector<std::string>& parts) {
        ModelFileType f;
        f.Parts = {RootRecord()};
        for (const std::string& part : parts) f.Parts.push_back(PartRecord(part, ""));
        WriteModel(name + ".fmx", f);
        return Mesh.LoadMeshFile(ModelPath(name + ".fmx"), TextFileSeed, false);
    }

    // Catalogue rows as their readers leave them: no lines, handlers -1, part tables sized.
    static int32_t AddCharacter(const std::string& scriptName) {
        CharacterItemType& c = CharacterList.emplace_back();
        c.Name = c.ScriptName = scriptName;
        c.Enabled = false;
        return int32_t(CharacterList.size()) - 1;
    }
    static int32_t AddAnimal(const std::string& scriptName) {
        GroundAnimalList.emplace_back().ScriptName = scriptName;
        return int32_t(GroundAnimalList.size()) - 1;
    }
    static int32_t AddObject(const std::string& scriptName, int32_t model = -1) {
        ObjectItemType& t = GroundObjectList.emplace_back();
        t.Name = t.ScriptName = scriptName;
        t.Models = {model};
        const size_t parts = size_t(std::max(Mesh.GetPartCount(model), 0));
        for (std::vector<int32_t>* lines : {&t.OverPartLine, &t.UnderPartLine, &t.StepPartLine,
                                            &t.OverOutPartLine, &t.UnderOutPartLine, &t.StepOutPartLine})
            lines->assign(parts, -1);
        return int32_t(GroundObjectList.size()) - 1;
    }
    static int32_t AddItem(const std::string& name) {
        ItemItemType& i = GroundItemList.emplace_back();
        i.Name = i.ScriptName = name;
        return int32_t(GroundItemList.size()) - 1;
    }

    static std::vector<std::string> VarNames(const ScriptVarType& vars) {
        std::vector<std::string> names;
        for (const ScriptDialogVarType& v : vars) names.push_back(v.Name);
        return names;
    }
    static std::vector<std::string> WithParameters(std::vector<std::string> names) {
        std::vector<std::string> all;
        for (int32_t k = 0; k < 8; ++k) all.push_back("PARAMETER" + std::to_string(k));
        all.insert(all.end(), names.begin(), names.end());
        return all;
    }
};
