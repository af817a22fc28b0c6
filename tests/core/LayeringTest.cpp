// The program's layers, checked over the source tree: core/ is the top (program start, the
// frame driver, input and the menus call every unit, and no unit below includes a core/
// header, so the start-up loader reaches upward only through the hooks program start hands
// it); base/ uses nothing above the platform layer; only platform/ includes the system
// libraries. Tests and benchmarks drive the whole program and may include anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The folders whose files the rules bind, and those that may include anything.
const char* const CheckedFolders[] = {"base", "core",   "audio", "graphics", "world", "render",
                                      "data", "script", "game",  "platform", "tools"};
const char* const EngineFolders[] = {"core",   "audio", "graphics", "world",
                                     "render", "data",  "script",   "game"};
const char* const SystemHeaders[] = {"SDL", "GL/", "epoxy/", "sndfile", "stb/", "stb_"};

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

std::string TopFolder(const std::string& file) { return file.substr(0, file.find('/')); }

// Why `file` (a path relative to the source folder) may not include `included`; empty when
// it may.
std::string LayerViolation(const std::string& file, const std::string& included) {
    const std::string top = TopFolder(file);
    if (top == "tests" || top == "bench") return {};
    if (top != "core" && StartsWith(included, "core/"))
        return "only core/, the tests and the benchmarks include core/ headers";
    if (top == "base")
        for (const char* engine : EngineFolders)
            if (StartsWith(included, std::string(engine) + "/"))
                return "base/ includes nothing above platform/";
    if (top != "platform")
        for (const char* system : SystemHeaders)
            if (StartsWith(included, system)) return "only platform/ includes the system libraries";
    return {};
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
        {"tests/core/UnitFrameTest.cpp", "core/UnitFrame.h", true},
        {"bench/FrameBench.cpp", "core/UnitProgram.h", true},
        {"base/UnitUtils.cpp", "platform/PlatformTime.h", true},
        {"base/UnitSettings.cpp", "audio/UnitSound.h", false},
        {"base/UnitGlobal.h", "world/UnitGuide.h", false},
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
    for (const char* folder : CheckedFolders) {
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder, ec)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
            ++scanned;
            const std::string file = fs::relative(entry.path(), root).generic_string();
            for (const IncludeType& include : Includes(entry.path())) {
                const std::string why = LayerViolation(file, include.Path);
                EXPECT_TRUE(why.empty())
                    << file << ":" << include.Line << " includes \"" << include.Path << "\": " << why;
            }
        }
        EXPECT_FALSE(ec) << folder << ": " << ec.message();
    }
    // The scan found the tree: a wrong root would pass with nothing read.
    EXPECT_GT(scanned, 200);
}

}  // namespace
