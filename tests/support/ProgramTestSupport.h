// The built program run as a person would run it, in a private home folder with a copy of
// the bundled sample world: the fixture of every end-to-end test.
#pragma once

#include "tests/support/GlTestSupport.h"
#include "tests/support/ScratchFolder.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/RecordWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

// A world dump's (`--dump-world`) sections, each heading ("== ...") with the lines under it,
// in order.
inline std::vector<std::pair<std::string, std::string>> DumpSections(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> sections;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (line.rfind("== ", 0) == 0)
            sections.push_back({line.substr(3), {}});
        else if (!sections.empty())
            sections.back().second += line + "\n";
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return sections;
}

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        home = PerTestFolder("qm_program");
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home / "prog");
        // A program folder of its own with a copy of the bundled sample world, so the data
        // beside the program is the test's.
        std::filesystem::copy_file(std::filesystem::path(QM_BINARY_DIR) / "quillmoor",
                                   home / "prog" / "quillmoor");
        std::filesystem::copy(std::filesystem::path(QM_BINARY_DIR) / "Data", home / "prog" / "Data",
                              std::filesystem::copy_options::recursive);
    }
    void TearDown() override { std::filesystem::remove_all(home); }
    // Exit code of the program with these switches; never touches the real user folder. A
    // run still going after `seconds` is ended (long sessions give more).
    int Run(const std::string& switches, int seconds = 180) {
        return RunIn("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy", switches, seconds);
    }
    // The same in an environment emptied but for the home and data folders, the command
    // path and the given variables; what the program prints goes to Output().
    // The sanitizers' settings pass through, so a sanitizer build's program checks what its
    // tests were asked to check. The time limit only guards against a hang: a sanitizer build
    // on a busy or small machine runs many times slower than a plain one.
    int RunIn(const std::string& variables, const std::string& switches, int seconds = 180) {
        std::string sanitizers;
        for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
            if (const char* value = std::getenv(name); value && *value && !std::strchr(value, '\''))
                sanitizers += std::string(name) + "='" + value + "' ";
        // Through the sanitizer build's runner: a run whose leak check could not run (its tracer
        // died at the exit) runs again, and fails when the check cannot run then either.
        const std::string command = "bash '" QM_SOURCE_DIR "/scripts/run-sanitized-test' env -i PATH=/usr/bin:/bin HOME='" +
                                    home.string() + "' XDG_DATA_HOME='" + (home / "data").string() + "' " +
                                    sanitizers + variables + " timeout -k 5 " + std::to_string(seconds) + " '" +
                                    (home / "prog" / "quillmoor").string() + "' " + switches + " >'" +
                                    (home / "out.txt").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // A failed run's own words are what a reader of the log needs first.
        if (code != 0)
            std::cerr << "the program exited with " << code << ExitCodeMeaning(code) << "; it printed:\n"
                      << Output() << "\n";
        return code;
    }
    // Whether a run's code 1 came only from LeakSanitizer's exit check failing on its own (its
    // tracer dying after the program ended normally): the check's failure, not the program's.
    // What the run printed decides it, by the script the sanitizer build's runner asks.
    // `testProgram`: what a test program printed, whose own words of failure are GoogleTest's.
    bool LeakCheckFailedAlone(bool testProgram = false) const {
        return std::system(("bash '" QM_SOURCE_DIR "/scripts/leak-check-failed-alone' " +
                            std::string(testProgram ? "--tests " : "") + "'" + (home / "out.txt").string() + "'")
                               .c_str()) == 0;
    }
    // What the codes a run can end with say beyond the program's own words.
    static std::string ExitCodeMeaning(int code) {
        switch (code) {
            case -1: return " (ended by a signal)";
            case 1: return " (a sanitizer's report, or the window, the device or the data failed)";
            case 2: return " (a bad switch or input script)";
            case 124: return " (stopped at its time limit)";
            case 137: return " (killed: it did not stop at its time limit)";
            default: return "";
        }
    }
    std::string Output() const {
        std::vector<uint8_t> bytes;
        if (!ReadFileBytes((home / "out.txt").string(), bytes)) return {};
        return std::string(bytes.begin(), bytes.end());
    }
    std::filesystem::path UserFolder() const { return home / "data" / "Quillmoor"; }
    // Switches the sample's guide off in the program's copy of the settings, for runs about
    // something else: switched on, it is called down at the start and talks to the player.
    void SwitchGuideOff() {
        const std::filesystem::path settings = home / "prog" / "Data" / "SystemInfo.dat";
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ReadFileBytes(settings.string(), bytes));
        std::vector<std::string> lines = DescrambleRecords(bytes);
        const auto help = std::find(lines.begin(), lines.end(), "HELPENABLED,1");
        ASSERT_NE(help, lines.end());
        *help = "HELPENABLED,0";
        ASSERT_TRUE(WriteFileBytes(settings.string(), ScrambleRecords(lines)));
    }
    // Puts `line` first in the map's new-game handler of the program's copy of the data (a
    // start somewhere else than the camp, say).
    void AddToNewGame(const std::string& line) {
        const std::filesystem::path file = home / "prog" / "Data" / "Script" / "Game" / "Global.scr";
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ReadFileBytes(file.string(), bytes));
        std::vector<std::string> lines = DescrambleRecords(bytes);
        const auto handler = std::find(lines.begin(), lines.end(), "@EVENT_NEW");
        ASSERT_NE(handler, lines.end());
        lines.insert(handler + 1, line);
        ASSERT_TRUE(WriteFileBytes(file.string(), ScrambleRecords(lines)));
    }
    // A screenshot the program saved, as ARGB pixels; empty when it cannot be read.
    static std::vector<uint32_t> Screenshot(const std::filesystem::path& file, int& width, int& height) {
        int channels = 0;
        unsigned char* rgb = stbi_load(file.string().c_str(), &width, &height, &channels, 3);
        if (!rgb) return {};
        std::vector<uint32_t> pixels(size_t(width) * size_t(height));
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] =
                0xFF000000u | uint32_t(rgb[i * 3]) << 16 | uint32_t(rgb[i * 3 + 1]) << 8 | rgb[i * 3 + 2];
        stbi_image_free(rgb);
        return pixels;
    }
    // The screenshots the program saved in the home folder as NAME.png, each against its
    // golden image of tests/core/golden (QM_UPDATE_GOLDEN=1 writes them anew); with
    // QM_KEEP_SHOTS naming a folder, they are copied there to be looked at.
    void ExpectScreenshotsMatchGoldens(const std::vector<std::string>& names) const {
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            const std::filesystem::path file = home / (name + ".png");
            int width = 0, height = 0;
            const std::vector<uint32_t> pixels = Screenshot(file, width, height);
            ASSERT_FALSE(pixels.empty());
            ExpectMatchesGoldenImage("core", name, pixels, width, height);
            if (const char* folder = std::getenv("QM_KEEP_SHOTS"))
                std::filesystem::copy_file(file, std::filesystem::path(folder) / (name + ".png"),
                                           std::filesystem::copy_options::overwrite_existing);
        }
    }
    // The state report's text with a newline in front, and its first line starting so.
    std::string ReadReport(const std::filesystem::path& report) const {
        std::vector<uint8_t> bytes;
        if (!ReadFileBytes(report.string(), bytes)) return {};
        return "\n" + std::string(bytes.begin(), bytes.end());
    }
    static std::string ReportLine(const std::string& r, const std::string& start) {
        const size_t at = r.find("\n" + start);
        return at == std::string::npos ? std::string() : r.substr(at + 1, r.find('\n', at + 1) - at - 1);
    }
    std::filesystem::path home;
};
