// The scripts CI leans on to judge its runs: the sanitizer build's runner, which runs again a
// program whose leak check could not run and fails when it cannot run twice, and the soak's
// memory check, which compares the program's heap and tables at the ends of its laps; and the
// note of a shuffled run's seed, which a failed share's log needs to run its order again.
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
#include <unistd.h>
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
// and each retry is noted for CI's count. A run with a failed test is never run again, told
// that the command is a test program or not. Each case's program prints its runs' words and
// ends with their codes, run after run.
TEST(SanitizedRunnerTest, ARunWhoseLeakCheckCouldNotRunRunsAgainAndFailsWhenItCannotRunTwice) {
    const std::string died = "==7==LeakSanitizer has encountered a fatal error.";
    const std::string passed = "[  PASSED  ] 3 tests.";
    const std::string leak = "==7==ERROR: LeakSanitizer: detected memory leaks";
    // GoogleTest's brief words for a run in which one test of three failed.
    const std::string failed = "[  FAILED  ] A.B (3 ms)\n[==========] 3 tests from 1 test suite ran. (5 ms total)\n"
                               "[  PASSED  ] 2 tests.\n[  FAILED  ] 1 test, listed below:\n[  FAILED  ] A.B";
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
        // A second run whose tests all passed would hide the failed test.
        {"a failed test as the tracer died, then a pass", true, {{failed + "\n" + died, 1}, {passed, 0}}, 1, 1, 0},
        {"a failed test as the tracer died, then a pass, the runner not told it runs tests", false,
         {{failed + "\n" + died, 1}, {passed, 0}}, 1, 1, 0},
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

// The soak's memory check: two laps' ends at least; the program's own heap, taken at its
// least over a lap's last 30 frames, grown by less than 128 kB from the first lap's end to the
// last's, whatever the whole heap does (the graphics driver's blocks swing it by megabytes);
// and no table larger at the last lap's end frame. The report's columns are found by its
// heading.
TEST(SoakMemoryCheckTest, TheLastLapsEndIsJudgedAgainstTheFirstLapsEnd) {
    const std::string heading = "# frame heap-bytes program-heap-bytes resident-bytes effects messages\n";
    // A report line: frame, the whole heap, the program's own heap, and the two tables.
    const auto line = [](int frame, long heap, long own, int effects = 3, int messages = 2) {
        return std::to_string(frame) + " " + std::to_string(heap) + " " + std::to_string(own) + " 1 " +
               std::to_string(effects) + " " + std::to_string(messages) + "\n";
    };
    const struct {
        const char* What;
        std::string Ends, Report;
        bool Passes;
    } cases[] = {
        {"two laps alike", "100\n200\n",
         heading + line(100, 9000000, 5000000) + line(150, 9900000, 5900000, 9, 4) + line(200, 9000000, 5000000),
         true},
        {"the program's heap swinging at the lap's end, its least alike", "100\n200\n",
         heading + line(99, 11000000, 5300000) + line(100, 9000000, 5000000) + line(199, 9000000, 5000000) +
             line(200, 11000000, 5300000),
         true},
        {"the least a little below 128 kB more", "100\n200\n",
         heading + line(100, 9000000, 5000000) + line(200, 9000000, 5131071), true},
        {"the least 128 kB more", "100\n200\n",
         heading + line(99, 9000000, 5000000) + line(100, 9000000, 5000000) + line(199, 9000000, 5131072) +
             line(200, 9000000, 5200000),
         false},
        {"a few hundred kilobytes more, the whole heap 2 MB less", "100\n200\n",
         heading + line(100, 11000000, 5000000) + line(200, 9000000, 5300000), false},
        {"a least 30 frames before the end left out", "100\n200\n",
         heading + line(100, 9000000, 5000000) + line(170, 9000000, 5000000) + line(200, 9000000, 5300000), false},
        {"only the whole heap grew", "100\n200\n", heading + line(100, 9000000, 5000000) + line(200, 19000000, 5000000),
         true},
        {"a table larger at the last lap's end", "100\n200\n300\n",
         heading + line(100, 9000000, 5000000) + line(200, 9000000, 5000000) + line(300, 9000000, 5000000, 3, 3),
         false},
        {"a table larger at a middle lap's end only", "100\n200\n300\n",
         heading + line(100, 9000000, 5000000) + line(200, 9000000, 5000000, 5) + line(300, 9000000, 5000000), true},
        {"one lap", "100\n", heading + line(100, 9000000, 5000000), false},
        {"the last lap's end missing from the report", "100\n200\n", heading + line(100, 9000000, 5000000), false},
    };
    const ScratchFolder folder("soak_memory_check");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        WriteText(folder.File("ends"), c.Ends);
        WriteText(folder.File("memory"), c.Report);
        EXPECT_EQ(ExitCode("bash '" QM_SOURCE_DIR "/scripts/soak-memory-check' '" + folder.File("ends") + "' '" +
                           folder.File("memory") + "' >'" + folder.File("out") + "' 2>&1") == 0,
                  c.Passes)
            << Text(folder.File("out"));
    }
}

// A share of CI's runs its tests shuffled in GoogleTest's brief mode, which leaves GoogleTest's
// own note of the seed out: the log must still give the seed, and the share and filter that
// go with it, to run a failed order again; once, brief or not. This program runs one of its
// own tests (the memory check's, above) as each case asks.
TEST(ShuffleSeedNoteTest, AShuffledRunSaysItsSeedOnceBriefOrNot) {
    const struct {
        const char* What;
        std::string Switches, Environment;
        int Notes;
        std::vector<std::string> Said;  // in the note
    } cases[] = {
        {"a share of CI's", "--gtest_brief=1 --gtest_shuffle --gtest_random_seed=7",
         "GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX=1", 1,
         {"with a seed of 7;", "GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX=1 ", " --gtest_shuffle --gtest_random_seed=7",
          "'--gtest_filter=SoakMemoryCheckTest.*'"}},
        {"GoogleTest's own note, not brief", "--gtest_shuffle --gtest_random_seed=8", "", 1, {"with a seed of 8"}},
        {"brief, in the written order", "--gtest_brief=1", "", 0, {}},
    };
    const ScratchFolder folder("shuffle_seed_note");
    // This very program, even when a build has since replaced its file.
    const std::string self = "/proc/" + std::to_string(getpid()) + "/exe";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // The share, the filter and the order this run was given stay out of the case's. Under
        // the sanitizers the run's leak check, whose tracer now and then dies, is not what is
        // tested here.
        const std::string command =
            "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX -u GTEST_FILTER -u GTEST_SHUFFLE -u GTEST_BRIEF "
            "-u GTEST_RANDOM_SEED ASAN_OPTIONS=detect_leaks=0 " +
            c.Environment + " '" + self + "' --gtest_filter='SoakMemoryCheckTest.*' " + c.Switches +
            " >'" + folder.File("out") + "' 2>&1";
        ASSERT_EQ(ExitCode(command), 0) << Text(folder.File("out"));
        const std::string out = Text(folder.File("out"));
        std::vector<std::string> notes;
        for (size_t at = out.find("Note: Randomizing tests' orders"); at != std::string::npos;
             at = out.find("Note: Randomizing tests' orders", at + 1))
            notes.push_back(out.substr(at, out.find('\n', at) - at));
        ASSERT_EQ(int(notes.size()), c.Notes) << out;
        for (const std::string& said : c.Said) EXPECT_NE(notes[0].find(said), std::string::npos) << said << "\n" << out;
    }
}

}  // namespace
