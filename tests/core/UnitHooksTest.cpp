// The hand-ins: one table sets them all, every program runs it first, and a call through one
// left unset ends the program with its name rather than doing nothing.
#include "core/UnitHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/UnitSettings.h"
#include "data/UnitStartup.h"
#include "tests/support/StartupTestSupport.h"
#include "world/UnitEventHooks.h"

namespace {

namespace fs = std::filesystem;

std::string SourceText(const fs::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every hand-in of the engine: a variable whose type is a function-pointer alias, declared
// extern in a header and defined null in a source file; an observer (a name ending in
// "Observer": a test's listener, none by default) is none.
std::set<std::string> HandInsOfTheTree() {
    static const std::regex alias(R"(using\s+(\w+)\s*=[^;]*\(\s*\*\s*\))");
    static const std::regex declared(R"(^extern\s+(\w+)\s+([^;]*);)");
    static const std::regex definition(R"(^(\w+)\s+([^;(]*=\s*nullptr[^;]*);)");
    static const std::regex nulled(R"((\w+)\s*=\s*nullptr)");
    static const std::regex word(R"(\w+)");
    const fs::path root = QM_SOURCE_DIR;
    std::set<std::string> aliases, externs;  // externs: "Type Name" of every extern declaration
    std::vector<std::pair<std::string, std::string>> nullDefinitions;  // type and name
    for (const char* folder :
         {"base", "audio", "graphics", "world", "render", "data", "script", "game", "core"})
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder)) {
            std::istringstream lines(SourceText(entry.path()));
            std::string line;
            std::smatch m;
            while (std::getline(lines, line)) {
                line.erase(0, line.find_first_not_of(" \t"));  // a declaration inside a namespace
                // Only lines that can match are given to the regular expressions: they are slow.
                if (line.find("using ") != std::string::npos && line.find('*') != std::string::npos &&
                    std::regex_search(line, m, alias))
                    aliases.insert(m[1].str());
                if (line.rfind("extern ", 0) == 0 && std::regex_search(line, m, declared)) {
                    const std::string type = m[1].str(), names = m[2].str();
                    for (std::sregex_iterator n(names.begin(), names.end(), word), end; n != end; ++n)
                        externs.insert(type + " " + n->str());
                }
                if (line.find("nullptr") != std::string::npos && std::regex_search(line, m, definition)) {
                    const std::string type = m[1].str(), names = m[2].str();
                    for (std::sregex_iterator n(names.begin(), names.end(), nulled), end; n != end; ++n)
                        nullDefinitions.push_back({type, (*n)[1].str()});
                }
            }
        }
    std::set<std::string> found;
    for (const auto& [type, name] : nullDefinitions) {
        const bool observer = name.size() >= 8 && name.compare(name.size() - 8, 8, "Observer") == 0;
        if (aliases.count(type) && externs.count(type + " " + name) && !observer) found.insert(name);
    }
    return found;
}

TEST(UnitHooksTest, TheTableHoldsEveryHandInOfTheTree) {
    const std::vector<std::string> names = UnitHookNames();
    const std::set<std::string> table(names.begin(), names.end());
    EXPECT_EQ(table.size(), names.size()) << "a hand-in twice in the table";
    const std::set<std::string> tree = HandInsOfTheTree();
    EXPECT_GE(tree.size(), 7u) << "the scan found the hand-ins";
    EXPECT_EQ(table, tree);
}

// Every call through a hand-in is guarded by UnsetHandInCalled on the line before it, and no
// call site passes over one that is not set ("if (Runner) Runner(...)").
TEST(UnitHooksTest, EveryCallThroughAHandInEndsTheProgramWhenItIsUnset) {
    const fs::path root = QM_SOURCE_DIR;
    int calls = 0;
    for (const char* folder :
         {"base", "audio", "graphics", "world", "render", "data", "script", "game", "core"})
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string text = SourceText(entry.path()), file = entry.path().generic_string();
            for (const std::string& name : UnitHookNames()) {
                if (text.find(name) == std::string::npos) continue;  // the expressions are slow
                const std::regex call("\\b" + name + "\\s*\\(");
                const std::regex silent("if\\s*\\(\\s*" + name + "\\s*(!=\\s*nullptr\\s*)?\\)");
                const std::string guard = "UnsetHandInCalled(\"" + name + "\")";
                EXPECT_FALSE(std::regex_search(text, silent)) << file << ": " << name;
                std::istringstream lines(text);
                std::string line, previous;
                for (int number = 1; std::getline(lines, line); previous = line, ++number) {
                    if (line.find(name) == std::string::npos || !std::regex_search(line, call)) continue;
                    ++calls;
                    EXPECT_NE(previous.find(guard), std::string::npos)
                        << file << ":" << number << ": a call through " << name << " without " << guard;
                }
            }
        }
    EXPECT_GE(calls, 7) << "the scan found the calls";
}

// Each program runs HandInUnitHooks before anything else: the game, the new-game maker and,
// through the one file they all link, every test, benchmark and fuzz program; CMake links
// that file into each of them.
TEST(UnitHooksTest, EveryProgramHandsInEveryHook) {
    EXPECT_EQ(UnsetUnitHooks(), std::vector<std::string>{}) << "this test program";
    const fs::path root = QM_SOURCE_DIR;
    const struct {
        const char* File;
        const char* Entry;  // the text that opens the program's entry
    } programs[] = {
        {"core/UnitProgram.cpp", "int ProgramEntry("},
        {"core/NewGameMain.cpp", "int main("},
        {"tests/support/HandInHooks.cpp", "namespace {"},
    };
    for (const auto& p : programs) {
        const std::string text = SourceText(root / p.File);
        const size_t entry = text.find(p.Entry);
        ASSERT_NE(entry, std::string::npos) << p.File;
        const size_t handIn = text.find("HandInUnitHooks()", entry);
        const size_t body = text.find('{', entry + std::string(p.Entry).size() - 1);
        ASSERT_NE(handIn, std::string::npos) << p.File << " does not run HandInUnitHooks";
        // Nothing of the engine runs before it but the platform's own start.
        const std::string before = text.substr(body + 1, handIn - body - 1);
        EXPECT_EQ(before.find("Load"), std::string::npos) << p.File << " loads before handing in:" << before;
    }
    const std::string cmake = SourceText(root / "CMakeLists.txt");
    for (const char* program : {"add_executable(${dir}_tests ", "add_executable(quillmoor_bench ",
                                "add_executable(fuzz_${name} "}) {
        const size_t at = cmake.find(program);
        ASSERT_NE(at, std::string::npos) << program;
        const std::string line = cmake.substr(at, cmake.find('\n', at) - at);
        EXPECT_NE(line.find("tests/support/HandInHooks.cpp"), std::string::npos) << line;
    }
}

// A call through each hand-in left unset: the program ends and says which.
TEST(UnitHooksDeathTest, ACallThroughAnUnsetHandInEndsTheProgramNamingIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* Name;
        void (*Call)();
    } cases[] = {
        {"CharacterEventRunner",
         [] {
             CharacterEventRunner = nullptr;
             RaiseCharacterScriptEvent(0, 0, 0);
         }},
        {"ObjectEventRunner",
         [] {
             ObjectEventRunner = nullptr;
             RaiseObjectScriptEvent(0, 0, 0);
         }},
        {"ItemEventRunner",
         [] {
             ItemEventRunner = nullptr;
             RaiseItemScriptEvent(0, 0, 0);
         }},
        {"GlobalEventRunner",
         [] {
             GlobalEventRunner = nullptr;
             RaiseGlobalScriptEvent(0);
         }},
        {"WaveListLoader",
         [] {
             WaveListLoader = nullptr;
             ApplySettingsLine("WAVEGROUP,VOICES", /*Reload=*/false);
         }},
    };
    for (const auto& c : cases)
        EXPECT_DEATH(c.Call(), std::string("hand-in ") + c.Name + " was called") << c.Name;
}

// The same for the start-up loader's script loader, on the least data start-up reads.
class UnitHooksStartupDeathTest : public StartupTest {};

TEST_F(UnitHooksStartupDeathTest, StartUpWithoutItsScriptLoaderEndsTheProgramNamingIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    WriteMandatory();
    EXPECT_DEATH(
        {
            StartupScriptLoader = nullptr;
            LoadGameData();
        },
        "hand-in StartupScriptLoader was called");
}

}  // namespace
