// The program's layers, checked over the source tree. Each folder has a layer, and a file
// includes only headers of its own folder and of folders in layers below its own; what a
// lower unit must call above it is handed in at program start (a function pointer the unit
// declares), and the state it reads lives in the data model (base/UnitGlobal_*.h) or in the
// lowest unit that owns it. Folders that share a layer include neither each other. Only
// platform/ includes the system libraries. Tests and benchmarks drive the whole program and
// may include anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The whole order, bottom first. The platform layer knows nothing of the engine; base/ is
// the data model and the shared helpers; sound and the mesh engine know no world; the world
// (terrain, camera, collision, shots) knows no drawing; the renderer draws the world; the
// loaders fill every table the renderer and the world read; the scripts run commands on all
// of them and load files; the player controller and the per-frame updates raise script
// events; core/ (program start, the frame driver, input, the menus) and the tools sit on top.
const struct {
    const char* Folder;
    int Layer;
} LayerTable[] = {
    {"platform", 0}, {"base", 1},   {"audio", 2}, {"graphics", 2}, {"world", 3}, {"render", 4},
    {"data", 5},     {"script", 6}, {"game", 7},  {"core", 8},     {"tools", 8},
};

const char* const SystemHeaders[] = {"SDL", "GL/", "epoxy/", "sndfile", "stb/", "stb_"};

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// The folder a path starts with; empty for a path in no folder ("gtest/gtest.h" counts as
// the folder "gtest", which has no layer).
std::string TopFolder(const std::string& path) {
    const size_t slash = path.find('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The layer of a folder; -1 for a folder outside the table.
int LayerOf(const std::string& folder) {
    for (const auto& row : LayerTable)
        if (folder == row.Folder) return row.Layer;
    return -1;
}

// Why `file` (a path relative to the source folder) may not include `included`; empty when
// it may.
std::string LayerViolation(const std::string& file, const std::string& included) {
    const std::string top = TopFolder(file);
    if (top == "tests" || top == "bench") return {};
    if (top != "platform")
        for (const char* system : SystemHeaders)
            if (StartsWith(included, system)) return "only platform/ includes the system libraries";
    const std::string target = TopFolder(included);
    const int from = LayerOf(top), to = LayerOf(target);
    if (from < 0 || to < 0 || top == target) return {};
    if (to < from) return {};
    if (to == from) return top + "/ and " + target + "/ share a layer and include neither each other";
    return target + "/ lies above " + top + "/";
}

struct IncludeType {
    int Line;
    std::string Path;
};

std::vector<IncludeType> Includes(const fs::path& file) {
    static const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
    std::vector<IncludeType> found;
    std::ifstream in(file);
    std::string line;
    std::smatch m;
    for (int n = 1; std::getline(in, line); ++n)
        if (std::regex_search(line, m, include)) found.push_back({n, m[1].str()});
    return found;
}

TEST(LayeringTest, TheOrderGivesEveryFolderOneLayer) {
    std::set<std::string> folders;
    for (const auto& row : LayerTable)
        EXPECT_TRUE(folders.insert(row.Folder).second) << row.Folder << " twice";
    EXPECT_EQ(LayerOf("platform"), 0);
    EXPECT_LT(LayerOf("base"), LayerOf("audio"));
    EXPECT_LT(LayerOf("game"), LayerOf("core"));
}

TEST(LayeringTest, RulesTellAllowedIncludesFromForbiddenOnes) {
    const struct {
        const char* File;
        const char* Included;
        bool Allowed;
    } cases[] = {
        {"core/UnitFrame.cpp", "core/UnitFrame.h", true},
        {"core/UnitFrame.cpp", "render/UnitRender.h", true},
        {"render/UnitRender.cpp", "core/UnitFrame.h", false},
        {"data/UnitStartup.cpp", "core/UnitInput.h", false},
        {"world/UnitGuide.h", "core/UnitFrame_State.h", false},
        {"tools/make_sample_data.cpp", "core/UnitProgram.h", false},
        {"core/UnitProgram.cpp", "tools/writers/MeshWriter.h", false},  // one layer: neither way
        {"tools/make_sample_data.cpp", "script/UnitCompile.h", true},
        {"tests/core/UnitFrameTest.cpp", "core/UnitFrame.h", true},
        {"bench/FrameBench.cpp", "core/UnitProgram.h", true},
        {"base/UnitUtils.cpp", "platform/PlatformTime.h", true},
        {"platform/PlatformTime.cpp", "base/UnitUtils.h", false},
        {"base/UnitSettings.cpp", "audio/UnitSound.h", false},
        {"base/UnitGlobal.h", "world/UnitGuide.h", false},
        {"audio/UnitSound.cpp", "graphics/UnitMesh.h", false},  // one layer: neither way
        {"graphics/UnitMesh.cpp", "audio/UnitSound.h", false},
        {"world/UnitShots.cpp", "graphics/UnitMesh.h", true},
        {"world/UnitShots.cpp", "render/UnitInterface.h", false},
        {"world/UnitShots.cpp", "script/UnitEvents.h", false},
        {"render/UnitScreens.cpp", "game/UnitConversation.h", false},
        {"data/UnitStartup.cpp", "script/UnitScriptLoader.h", false},
        {"script/CmdGameFlow.cpp", "data/UnitWorldFile.h", true},
        {"script/CmdInterface.cpp", "game/UnitConversation.h", false},
        {"script/CmdInterface.cpp", "base/UnitGlobal_PlayerPanels.h", true},
        {"game/UnitObjects.cpp", "script/UnitEvents.h", true},
        {"audio/UnitFixedSounds.cpp", "game/UnitGameUpdate.h", false},
        {"world/UnitShots.cpp", "game/UnitPlayer.h", false},
        {"script/CmdInventory.cpp", "game/UnitPlayer.h", false},
        {"data/UnitCharacterList.cpp", "base/UnitGlobal_Player.h", true},
        {"platform/DrawDevice_Gl.cpp", "epoxy/gl.h", true},
        {"platform/PlatformFramework.cpp", "SDL.h", true},
        {"graphics/UnitMesh.cpp", "SDL.h", false},
        {"render/UnitRender.cpp", "GL/gl.h", false},
        {"audio/UnitSound.cpp", "sndfile.h", false},
        {"tests/platform/PlatformFrameworkTest.cpp", "SDL.h", true},
        {"world/UnitGrid.cpp", "algorithm", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayerViolation(c.File, c.Included).empty(), c.Allowed) << c.File << " -> " << c.Included;
}

TEST(LayeringTest, NoSourceFileReachesAboveItsLayer) {
    const fs::path root = QM_SOURCE_DIR;
    int scanned = 0;
    std::map<std::pair<std::string, std::string>, std::string> folderIncludes;  // (from, to) -> a file
    for (const auto& row : LayerTable) {
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / row.Folder, ec)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
            ++scanned;
            const std::string file = fs::relative(entry.path(), root).generic_string();
            for (const IncludeType& include : Includes(entry.path())) {
                const std::string why = LayerViolation(file, include.Path);
                EXPECT_TRUE(why.empty())
                    << file << ":" << include.Line << " includes \"" << include.Path << "\": " << why;
                const std::string target = TopFolder(include.Path);
                if (LayerOf(target) >= 0 && target != row.Folder)
                    folderIncludes.emplace(std::make_pair(std::string(row.Folder), target), file);
            }
        }
        EXPECT_FALSE(ec) << row.Folder << ": " << ec.message();
    }
    // The scan found the tree: a wrong root would pass with nothing read.
    EXPECT_GT(scanned, 200);
    for (const auto& [pair, file] : folderIncludes) {
        const auto back = folderIncludes.find({pair.second, pair.first});
        EXPECT_TRUE(pair.first > pair.second || back == folderIncludes.end())
            << pair.first << "/ and " << pair.second << "/ include each other: " << file << " and "
            << (back == folderIncludes.end() ? "" : back->second);
    }
}

}  // namespace
