// The program's layers, checked over the source tree. Each folder has a layer, and a file
// includes only headers of its own folder and of folders in layers below its own; what a
// lower unit must call above it is handed in at program start (a function pointer the unit
// declares), and the state it reads lives in the data model (base/UnitGlobal_*.h) or in the
// lowest unit that owns it. Folders that share a layer include neither each other. Only
// platform/ includes the system libraries. A unit outside base/ includes the data model's
// groups it uses, never their index base/UnitGlobal.h, so its includes say which state it
// touches. Tests and benchmarks drive the whole program and may include anything, the index
// too: they reset the whole model (ResetGlobalState) and touch it across its groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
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

// The index of the data model's groups: base/ alone includes it.
const char* const DataModelIndex = "base/UnitGlobal.h";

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
    if (included == DataModelIndex && top != "base" && LayerOf(top) >= 0)
        return "the data model's index: include the groups whose names the file uses";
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

// Folders whose units include one another only downward: a unit (a header and its source,
// render/UnitSky.h and render/UnitSky.cpp) never includes one that includes it back, however
// far round. The passes of render/ read the frame's state (render/UnitFrameState.h), never
// the pipeline's header, which includes them all.
const char* const DownwardFolders[] = {"render"};

// The unit a file belongs to: its path without the extension.
std::string UnitOf(const std::string& file) { return file.substr(0, file.rfind('.')); }

struct UnitIncludeType {
    std::string To;    // the unit included
    std::string Site;  // "file:line includes "header""
};

// A round of includes among the units of `folder`, each step with the include that makes it;
// empty when the units stand in a strict order.
std::vector<UnitIncludeType> IncludeRound(const fs::path& root, const std::string& folder) {
    std::map<std::string, std::vector<UnitIncludeType>> edges;
    for (const fs::directory_entry& entry : fs::directory_iterator(root / folder)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
        const std::string file = fs::relative(entry.path(), root).generic_string();
        for (const IncludeType& include : Includes(entry.path()))
            if (TopFolder(include.Path) == folder && UnitOf(include.Path) != UnitOf(file))
                edges[UnitOf(file)].push_back(
                    {UnitOf(include.Path),
                     file + ":" + std::to_string(include.Line) + " includes \"" + include.Path + "\""});
    }
    std::map<std::string, int> state;  // 1 on the path being walked, 2 done
    std::vector<std::string> stack;     // the units being walked
    std::vector<UnitIncludeType> path;  // path[i] leads from stack[i] to stack[i + 1]
    std::vector<UnitIncludeType> round;
    std::function<bool(const std::string&)> walk = [&](const std::string& unit) {
        state[unit] = 1;
        stack.push_back(unit);
        for (const UnitIncludeType& edge : edges[unit]) {
            if (state[edge.To] == 1) {
                const auto first = std::find(stack.begin(), stack.end(), edge.To) - stack.begin();
                round.assign(path.begin() + first, path.end());
                round.push_back(edge);
                return true;
            }
            if (state[edge.To] != 0) continue;
            path.push_back(edge);
            if (walk(edge.To)) return true;
            path.pop_back();
        }
        state[unit] = 2;
        stack.pop_back();
        return false;
    };
    for (const auto& [unit, out] : edges)
        if (state[unit] == 0 && walk(unit)) break;
    return round;
}

// The text of a file without its comments, string and character literals.
std::string CodeOf(const fs::path& file) {
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string code;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "//") == 0) {
            while (i < text.size() && text[i] != '\n') ++i;
            code += '\n';
        } else if (text.compare(i, 2, "/*") == 0) {
            const size_t end = text.find("*/", i + 2);
            i = end == std::string::npos ? text.size() : end + 1;
            code += ' ';
        } else if (text[i] == '"' || text[i] == '\'') {
            const char quote = text[i];
            for (++i; i < text.size() && text[i] != quote && text[i] != '\n'; ++i)
                if (text[i] == '\\') ++i;
            code += ' ';
        } else {
            code += text[i];
        }
    }
    return code;
}

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The names a header declares at namespace scope: its records and aliases, and the
// variables and routines its declarations at the line's start name (an identifier at the
// declaration's top level followed by "(", "[", "=", "," or ";", or inside "(&...)").
std::set<std::string> DeclaredNames(const fs::path& header) {
    static const std::regex record(R"(^(?:struct|class|union|enum(?:\s+class|\s+struct)?)\s+(\w+))");
    static const std::regex alias(R"(^using\s+(\w+)\s*=)");
    std::set<std::string> names;
    std::istringstream lines(CodeOf(header));
    std::string line, declaration;
    std::smatch m;
    bool inDeclaration = false;
    auto finish = [&] {
        int depth = 0;
        for (size_t i = 0; i < declaration.size(); ++i) {
            const char c = declaration[i];
            if (c == '(' || c == '[' || c == '{' || c == '<') ++depth;
            if (c == ')' || c == ']' || c == '}' || c == '>') --depth;
            if (!IsNameChar(c) || (i > 0 && IsNameChar(declaration[i - 1]))) continue;
            size_t end = i;
            while (end < declaration.size() && IsNameChar(declaration[end])) ++end;
            size_t next = end;
            while (next < declaration.size() && declaration[next] == ' ') ++next;
            const char after = next < declaration.size() ? declaration[next] : ';';
            const bool referenced = i >= 2 && declaration.compare(i - 2, 2, "(&") == 0;
            if (!std::isdigit(static_cast<unsigned char>(c)) &&
                ((depth == 0 && std::string("([=,;").find(after) != std::string::npos) || referenced))
                names.insert(declaration.substr(i, end - i));
        }
        declaration.clear();
        inDeclaration = false;
    };
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        const bool atStart = line[0] != ' ' && line[0] != '\t' && line[0] != '#' && line[0] != '}';
        if (atStart && std::regex_search(line, m, record)) {
            names.insert(m[1].str());
            continue;
        }
        if (atStart && std::regex_search(line, m, alias)) {
            names.insert(m[1].str());
            continue;
        }
        if (atStart && !inDeclaration && !StartsWith(line, "static_assert") &&
            !StartsWith(line, "namespace")) {
            inDeclaration = true;
            declaration.clear();
        }
        if (!inDeclaration) continue;
        const size_t stop = line.find_first_of(";{");
        declaration += ' ' + line.substr(0, stop);
        if (stop != std::string::npos) {
            declaration += ';';
            finish();
        }
    }
    return names;
}

// The data model's group headers whose names `file` uses, for the message that tells it
// what to include in place of the index.
std::string GroupsUsedBy(const fs::path& root, const fs::path& file) {
    std::set<std::string> tokens;
    const std::string code = CodeOf(file);
    for (size_t i = 0; i < code.size();) {
        if (!IsNameChar(code[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < code.size() && IsNameChar(code[end])) ++end;
        tokens.insert(code.substr(i, end - i));
        i = end;
    }
    std::string groups;
    std::vector<fs::path> headers = {root / "base" / "UnitSettings.h"};
    for (const fs::directory_entry& entry : fs::directory_iterator(root / "base"))
        if (StartsWith(entry.path().filename().string(), "UnitGlobal_") && entry.path().extension() == ".h")
            headers.push_back(entry.path());
    std::sort(headers.begin(), headers.end());
    for (const fs::path& header : headers)
        for (const std::string& name : DeclaredNames(header))
            if (tokens.count(name)) {
                groups +=
                    "\n    #include \"" + fs::relative(header, root).generic_string() + "\"  // " + name;
                break;
            }
    return groups.empty() ? "\n    (none: it uses no name of the data model)" : groups;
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
        {"render/UnitHud.cpp", "base/UnitGlobal.h", false},
        {"tools/make_sample_data.cpp", "base/UnitGlobal.h", false},
        {"core/UnitFrame.cpp", "base/UnitGlobal.h", false},
        {"render/UnitHud.cpp", "base/UnitGlobal_Input.h", true},
        {"base/UnitGlobal_Program.cpp", "base/UnitGlobal.h", true},
        {"tests/core/UnitFrameTest.cpp", "base/UnitGlobal.h", true},
        {"bench/FrameBench.cpp", "base/UnitGlobal.h", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayerViolation(c.File, c.Included).empty(), c.Allowed) << c.File << " -> " << c.Included;
}

// The message for a file that includes the index names the groups of the names it uses: a
// name declared across lines, one of several on a line, a routine, a record and a
// reference to an array each lead to their group, and a group none of whose names the file
// uses is left out.
TEST(LayeringTest, TheIndexMessageNamesTheGroupsAFileUses) {
    const fs::path root = QM_SOURCE_DIR;
    const fs::path file = fs::temp_directory_path() / "LayeringTestUsesGroups.cpp";
    const struct {
        const char* Code;
        const char* Group;  // the header the message must name, or empty for none
    } cases[] = {
        {"int f() { return KeyDownTable[0]; }", "base/UnitGlobal_Input.h"},
        {"void f() { MeshSystemFolder.clear(); }", "base/UnitGlobal_Folders.h"},
        {"void f() { (void)KeyMouseRight; }", "base/UnitGlobal_Input.h"},
        {"void f() { (void)GetSaveSlot(0); }", "base/UnitGlobal_Saves.h"},
        {"MessageLineType line;", "base/UnitGlobal_Messages.h"},
        {"void f() { MapObjectCells[0].Clear(); }", "base/UnitGlobal_Map.h"},
        {"// KeyDownTable in a comment only\nint f() { return 0; }", ""},
    };
    for (const auto& c : cases) {
        std::ofstream(file) << c.Code << "\n";
        const std::string message = GroupsUsedBy(root, file);
        if (*c.Group) {
            EXPECT_NE(message.find(c.Group), std::string::npos) << c.Code << ":" << message;
        } else {
            EXPECT_NE(message.find("(none"), std::string::npos) << message;
        }
        EXPECT_EQ(message.find("UnitGlobal_Screen.h"), std::string::npos) << c.Code << ":" << message;
    }
    fs::remove(file);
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
                    << file << ":" << include.Line << " includes \"" << include.Path << "\": " << why
                    << (include.Path == DataModelIndex ? GroupsUsedBy(root, entry.path()) : "");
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

TEST(LayeringTest, TheUnitsOfADownwardFolderIncludeNoneThatIncludesThemBack) {
    const fs::path root = QM_SOURCE_DIR;
    for (const char* folder : DownwardFolders) {
        const std::vector<UnitIncludeType> round = IncludeRound(root, folder);
        std::string steps;
        for (const UnitIncludeType& step : round) steps += "\n    " + step.Site;
        EXPECT_TRUE(round.empty()) << folder << "/: these includes run round, so one of them runs back up:"
                                   << steps;
    }
}

// The round search on a small tree of its own: a round of three units is found with the
// includes that make it, and a strict order is none.
TEST(LayeringTest, AnIncludeRoundIsFoundWithItsIncludes) {
    const fs::path root = fs::temp_directory_path() / "LayeringTestRounds";
    const struct {
        const char* What;
        std::vector<std::pair<const char*, const char*>> Files;  // name and text
        size_t Steps;                                            // of the round; 0 none
    } cases[] = {
        {"a strict order",
         {{"A.h", "#include \"x/B.h\"\n"}, {"A.cpp", "#include \"x/A.h\"\n#include \"x/C.h\"\n"}, {"B.h", ""},
          {"C.h", "#include \"x/B.h\"\n"}},
         0},
        {"a source including the header of a unit that includes it back",
         {{"A.h", ""}, {"A.cpp", "#include \"x/A.h\"\n#include \"x/B.h\"\n"}, {"B.h", ""},
          {"B.cpp", "#include \"x/B.h\"\n#include \"x/A.h\"\n"}},
         2},
        {"a round of three",
         {{"A.h", "#include \"x/B.h\"\n"}, {"B.h", "#include \"x/C.h\"\n"}, {"C.cpp", "#include \"x/A.h\"\n"},
          {"D.h", "#include \"x/A.h\"\n"}},
         3},
    };
    for (const auto& c : cases) {
        fs::remove_all(root);
        fs::create_directories(root / "x");
        for (const auto& [name, text] : c.Files) std::ofstream(root / "x" / name) << text;
        const std::vector<UnitIncludeType> round = IncludeRound(root, "x");
        EXPECT_EQ(round.size(), c.Steps) << c.What;
        for (size_t i = 0; i < round.size(); ++i) {
            const std::string& next = round[(i + 1) % round.size()].Site;
            EXPECT_EQ(UnitOf(next.substr(0, next.find(':'))), round[i].To) << c.What << ": " << round[i].Site;
        }
    }
    fs::remove_all(root);
}

}  // namespace
