// The scripts CI leans on to judge its runs: the sanitizer build's runner, which runs again a
// program whose leak check could not run and fails when it cannot run twice.
#include "tests/support/ScratchFolder.h"
#include "tests/support/WriteFile.h"
#include "tools/writers/ByteWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

int ExitCode(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Text(const fs::path& file) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(file.string(), bytes)) return {};
    return std::string(bytes.begin(), bytes.end());
}

// The sanitizer build's runner runs a program whose leak check could not run (the tracer died
// after a normal end) once more: the second run decides, the tracer dying again fails it,
// and each retry is noted for CI's count. Each case's program prints its runs' words and ends
// with their codes, run after run.
TEST(SanitizedRunnerTest, ARunWhoseLeakCheckCouldNotRunRunsAgainAndFailsWhenItCannotRunTwice) {
    const std::string died = "==7==LeakSanitizer has encountered a fatal error.";
    const std::string passed = "[  PASSED  ] 3 tests.";
    const std::string leak = "==7==ERROR: LeakSanitizer: detected memory leaks";
    struct RunType {
        std::string Printed;
        int Code;
    };
    const struct {
        const char* What;
        bool Tests;  // a test program's run
        std::vector<RunType> Runs;
        int Code;  // the runner's
        int RunsMade, Retries;
    } cases[] = {
        {"a clean pass", true, {{passed, 0}}, 0, 1, 0},
        {"the tracer died once", true, {{passed + "\n" + died, 1}, {passed, 0}}, 0, 2, 1},
        {"the tracer died twice", true, {{passed + "\n" + died, 1}, {passed + "\n" + died, 1}}, 1, 2, 1},
        {"the tracer died, then the second run found a leak", true, {{passed + "\n" + died, 1}, {passed + "\n" + leak, 1}},
         1, 2, 1},
        {"a failed test as the tracer died", true, {{"[  FAILED  ] A.B\n" + died, 1}}, 1, 1, 0},
        {"a leak found before the tracer died", true, {{passed + "\n" + leak + "\n" + died, 1}}, 1, 1, 0},
        {"the program's run, the tracer died once", false, {{"frames 5\n" + died, 1}, {"frames 5", 0}}, 0, 2, 1},
        {"the program's own failure as the tracer died", false, {{"Quillmoor: cannot open the window\n" + died, 1}}, 1,
         1, 0},
    };
    const ScratchFolder folder("sanitized_runner");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const fs::path count = folder.File("runs"), retries = folder.File("retries"), program = folder.File("program");
        fs::remove(count);
        fs::remove(retries);
        std::string script = "n=$(( $(cat '" + count.string() + "' 2>/dev/null || echo 0) + 1 ))\necho $n >'" +
                             count.string() + "'\ncase $n in\n";
        for (size_t i = 0; i < c.Runs.size(); ++i)
            script += std::to_string(i + 1) + ") printf '%s\\n' '" +
                      std::regex_replace(c.Runs[i].Printed, std::regex("\n"), "' '") + "'; exit " +
                      std::to_string(c.Runs[i].Code) + ";;\n";
        script += "esac\nexit 99\n";
        WriteText(program, script);
        const std::string command = "QM_LEAK_CHECK_RETRIES='" + retries.string() + "' bash '" QM_SOURCE_DIR
                                    "/scripts/run-sanitized-test' " + (c.Tests ? "--tests " : "") + "bash '" +
                                    program.string() + "' >'" + folder.File("out") + "' 2>&1";
        EXPECT_EQ(ExitCode(command), c.Code) << Text(folder.File("out"));
        EXPECT_EQ(std::atoi(Text(count).c_str()), c.RunsMade);
        const std::string noted = Text(retries);
        EXPECT_EQ(std::count(noted.begin(), noted.end(), '\n'), c.Retries);
    }
}

}  // namespace
