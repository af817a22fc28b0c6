// The built program, run as a person would run it, in a private home folder.
#include "tests/support/GlTestSupport.h"
#include "tests/support/ProgramTestSupport.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/RecordWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

TEST_F(ProgramTest, StartsRunsFiveFramesAndCleansUp) {
    ASSERT_EQ(Run("--start --quit-after-frame 5"), 0);
    EXPECT_TRUE(fs::is_directory(UserFolder() / "Save"));
    ASSERT_TRUE(fs::is_regular_file(UserFolder() / "Config.dat"));
    EXPECT_EQ(fs::file_size(UserFolder() / "Config.dat"), 8u);
    EXPECT_FALSE(fs::exists(UserFolder() / "Objects.dat"));
}

// The sample's Insert saves the game "QUICK": into the per-user folder, never beside the
// program (whose folder may be read-only or shared). A save folder that cannot be made is
// no folder beside the program either: the save fails (and is told) and the game goes on.
// At a person's frame times, 33 and 50 ms.
TEST_F(ProgramTest, SavedGamesGoToTheUserFolder) {
    for (const char* frameTime : {"33", "50"}) {
        SCOPED_TRACE(std::string("frame time ") + frameTime);
        fs::remove_all(UserFolder());
        const fs::path script = home / "save.txt";
        const std::string text = "10 key down Insert\n11 key up Insert\n";
        ASSERT_TRUE(WriteFileBytes(script.string(), std::vector<uint8_t>(text.begin(), text.end())));
        const std::string run = std::string("--start --windowed --width 320 --height 240 --constant-frame-time ") +
                                frameTime + " --quit-after-frame 20 --input-script '" + script.string() + "'";
        const auto besideTheProgram = [&] {
            std::vector<std::string> found;
            for (const auto& entry : fs::recursive_directory_iterator(home / "prog"))
                if (entry.path().extension() == ".sav" && entry.path().filename() != "New.sav")
                    found.push_back(entry.path().string());
            return found;
        };
        ASSERT_EQ(Run(run), 0) << Output();
        EXPECT_TRUE(fs::is_regular_file(UserFolder() / "Save" / "QUICK.sav"));
        EXPECT_EQ(besideTheProgram(), std::vector<std::string>{});

        fs::remove_all(UserFolder() / "Save");
        ASSERT_TRUE(WriteFileBytes((UserFolder() / "Save").string(), {1}));  // a file where the folder goes
        ASSERT_EQ(Run(run), 0) << Output();
        EXPECT_TRUE(fs::is_regular_file(UserFolder() / "Save"));
        EXPECT_EQ(besideTheProgram(), std::vector<std::string>{});
    }
}

// Keys tapped quicker than a frame, as a person's quick taps come on a slow frame: F3 pressed
// and let go before frame 20 opens the inventory; two such taps before frame 40 are one for
// that frame (it closes); held over frames 60 to 62 it opens once more.
TEST_F(ProgramTest, TapsQuickerThanAFrameReachTheGame) {
    SwitchGuideOff();  // its conversation would hold the panels
    for (const char* frameTime : {"33", "50"}) {
        SCOPED_TRACE(std::string("frame time ") + frameTime);
        const fs::path script = home / "taps.txt", report = home / "state.txt";
        const std::string text = "20 key down F3\n20 key up F3\n"
                                 "40 key down F3\n40 key up F3\n40 key down F3\n40 key up F3\n"
                                 "60 key down F3\n62 key up F3\n";
        ASSERT_TRUE(WriteFileBytes(script.string(), std::vector<uint8_t>(text.begin(), text.end())));
        ASSERT_EQ(Run(std::string("--start --windowed --width 320 --height 240 --constant-frame-time ") + frameTime +
                      " --quit-after-frame 70 --input-script '" + script.string() + "' --state-report '" +
                      report.string() + "'"),
                  0)
            << Output();
        const std::string r = ReadReport(report);
        for (const char* step : {"change 20 inventory open", "change 40 inventory closed", "change 60 inventory open"})
            EXPECT_NE(r.find(step), std::string::npos) << step << "\n" << r;
        EXPECT_EQ(r.find("change 61 inventory"), std::string::npos) << r;
        EXPECT_EQ(r.find("change 21 inventory"), std::string::npos) << r;
    }
}

TEST_F(ProgramTest, SavesTheRequestedFrame) {
    ASSERT_EQ(Run("--start --windowed --width 320 --height 200 --constant-frame-time 33 --quit-after-frame 3 "
                  "--screenshot-at-frame 2 '" +
                  (home / "frame.png").string() + "'"),
              0);
    EXPECT_GT(fs::file_size(home / "frame.png"), 0u);
}

TEST_F(ProgramTest, MissingStartUpDataEndsTheProgramWithoutLeavingTheSwapFile) {
    fs::remove(home / "prog" / "Data" / "SystemInfo.dat");
    EXPECT_NE(Run("--start --quit-after-frame 5"), 0);
    EXPECT_TRUE(fs::is_regular_file(UserFolder() / "Config.dat"));
    EXPECT_FALSE(fs::exists(UserFolder() / "Objects.dat"));
}

// A run killed with SIGKILL (here in the middle of a save) cannot remove its swap file. The
// next start clears it at once, also one that never gets past the start dialog (here the
// dialog is left standing until the run is ended from outside).
TEST_F(ProgramTest, TheNextStartClearsTheSwapFileOfAKilledRun) {
    const fs::path script = home / "save.txt";
    const std::string text = "10 key down Insert\n11 key up Insert\n";
    ASSERT_TRUE(WriteFileBytes(script.string(), std::vector<uint8_t>(text.begin(), text.end())));
    EXPECT_EQ(Run("--start --constant-frame-time 33 --quit-after-frame 30 --crash-at-save-step 1 --input-script '" +
                  script.string() + "'"),
              128 + 9);  // the launcher's report of a SIGKILL
    ASSERT_TRUE(fs::is_regular_file(UserFolder() / "Objects.dat")) << "the killed run left it";
    EXPECT_EQ(Run("", /*seconds=*/3), 124);  // timeout's report of the run it ended
    EXPECT_FALSE(fs::exists(UserFolder() / "Objects.dat"));
}

TEST_F(ProgramTest, MissingGlyphFileEndsTheProgramWithItsName) {
    fs::remove(home / "prog" / "Data" / "Texture" / "Med" / "System" / "Font.dat");
    EXPECT_EQ(Run("--start --quit-after-frame 5"), 1);
    const std::string output = Output();
    EXPECT_NE(output.find("Font.dat"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(UserFolder() / "Objects.dat"));
}

// A damaged script file (a common one, the first map's own) ends start-up the same way.
TEST_F(ProgramTest, AMissingCatalogueOrDamagedModelEndsTheProgramWithItsName) {
    const struct {
        const char* File;
        bool Damaged;  // cut to a few bytes, else removed
    } cases[] = {{"GroundObjectList.dat", false},
                 {"CharacterList.dat", false},
                 {"Mesh/Rock01.fmx", true},
                 {"Script/Knight.scr", true},
                 {"Script/Game/Global.scr", true}};
    const std::vector<uint8_t> cut = {0xE8, 0x03, 0, 0, 'c', 'u', 't'};  // a record of 1000 bytes, 3 there
    for (const auto& c : cases) {
        fs::remove_all(home / "prog" / "Data");
        fs::copy(fs::path(QM_BINARY_DIR) / "Data", home / "prog" / "Data", fs::copy_options::recursive);
        const fs::path file = home / "prog" / "Data" / c.File;
        if (c.Damaged)
            ASSERT_TRUE(WriteFileBytes(file.string(), cut)) << c.File;
        else
            fs::remove(file);
        EXPECT_EQ(Run("--start --quit-after-frame 5 --constant-frame-time 33"), 1) << c.File;
        const std::string output = Output();
        EXPECT_NE(output.find(fs::path(c.File).filename().string()), std::string::npos) << output;
        EXPECT_FALSE(fs::exists(UserFolder() / "Objects.dat")) << c.File;
    }
}

// The start-up report lists every phase; the frame report counts the main loop's frames
// and what each sent to GL.
// Every N frames the memory report adds a line: the heap, the program's own part of it, the
// resident set and its peak are sizes a program of this kind has, and the table sizes are
// counts. The graphics driver's blocks (the software renderer's context, shaders and binned
// frames: tens of megabytes) are in the heap but not in the program's part, in the plain
// build and under the address sanitizer alike. The heading names every column.
TEST_F(ProgramTest, TheMemoryReportHasALineEveryNFrames) {
    const fs::path report = home / "memory.txt";
    ASSERT_EQ(
        Run("--start --windowed --width 320 --height 240 --constant-frame-time 33 --quit-after-frame 30 "
            "--memory-report '" +
            report.string() + "' 10"),
        0)
        << Output();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes(report.string(), bytes));
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line,
              "# frame heap-bytes program-heap-bytes resident-bytes peak-resident-bytes effects active-objects "
              "messages voices text-items schedules active-schedules");
    std::vector<long long> frames;
    while (std::getline(lines, line)) {
        long long frame = 0, heap = 0, own = 0, resident = 0, peak = 0, tables[7] = {};
        ASSERT_EQ(std::sscanf(line.c_str(), "%lld %lld %lld %lld %lld %lld %lld %lld %lld %lld %lld %lld", &frame,
                              &heap, &own, &resident, &peak, &tables[0], &tables[1], &tables[2], &tables[3],
                              &tables[4], &tables[5], &tables[6]),
                  12)
            << line;
        frames.push_back(frame);
        EXPECT_GT(heap, 1 << 20);
        EXPECT_GT(own, 1 << 20);
        EXPECT_GT(heap - own, 16 << 20);
        EXPECT_GT(resident, heap / 4);
        EXPECT_GE(peak, resident);
        for (long long count : tables) EXPECT_GE(count, 0);
        EXPECT_LE(tables[2], 8);  // message lines shown
    }
    EXPECT_EQ(frames, (std::vector<long long>{10, 20, 30}));
}

// A user folder under a folder named like the program's "Data" but for the letter case:
// every file there (the start folder, the swap file) is found by the same resolved name.
TEST_F(ProgramTest, AUserFolderBesideTheDataFolderInAnotherCase) {
    const fs::path data = home / "prog" / "data";
    ASSERT_EQ(RunIn("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_DATA_HOME='" + data.string() + "'",
                    "--start --quit-after-frame 3"),
              0)
        << Output();
    EXPECT_TRUE(fs::is_directory(home / "prog" / "Data" / "Quillmoor" / "Save"));
    EXPECT_FALSE(fs::exists(home / "prog" / "Data" / "Quillmoor" / "Objects.dat"));  // removed at the end
}

TEST_F(ProgramTest, StartUpAndFrameReports) {
    const fs::path report = home / "startup.txt", frames = home / "frames.txt";
    ASSERT_EQ(Run("--start --quit-after-frame 5 --constant-frame-time 33 --startup-report '" +
                  report.string() + "' --frame-report '" + frames.string() + "'"),
              0);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes(report.string(), bytes));
    const std::string text(bytes.begin(), bytes.end());
    for (const char* step : {"logo 1", "logo 2", "progress 0 ", "progress 50", "progress 100", "world loaded",
                             "GroundObjectList", "texture rows", "world catalogues", "character catalogues",
                             "fitting, character list", "64 x 64"})
        EXPECT_NE(text.find(step), std::string::npos) << step;

    ASSERT_TRUE(ReadFileBytes(frames.string(), bytes));
    const std::string counts(bytes.begin(), bytes.end());
    auto value = [&](const std::string& name) {
        const size_t at = counts.find(name);
        return at == std::string::npos ? -1.0 : std::atof(counts.c_str() + at + name.size());
    };
    EXPECT_EQ(value("frames "), 5) << counts;
    EXPECT_GT(value("frames per second "), 0) << counts;
    EXPECT_GT(value("draws per frame "), 10) << counts;  // the world's passes, not only the window copy
    EXPECT_GT(value("GL calls per frame "), value("draws per frame ")) << counts;
    // The longest of the five frames is at least about their mean, and no longer than the run.
    EXPECT_GE(value("longest frame ms ") * 5, value("wall seconds ") * 1000 * 0.9) << counts;
    EXPECT_LE(value("longest frame ms "), value("wall seconds ") * 1000 + 0.1) << counts;
    EXPECT_GE(value("frames over 100 ms "), 0) << counts;
    // Each slow frame is named with its number and time (a short run has all of its own).
    {
        const size_t at = counts.find("slow frames (ms)");
        const std::string line = at == std::string::npos ? "" : counts.substr(at, counts.find('\n', at) - at);
        EXPECT_EQ(std::count(line.begin(), line.end(), '('), value("frames over 100 ms ") > 0 ? value("frames over 100 ms ") + 1 : 0)
            << counts;
    }
    // The first frame and the longest of the other four are told apart, and the longer of
    // them is the longest frame.
    EXPECT_GT(value("first frame ms "), 0) << counts;
    EXPECT_GT(value("longest later frame ms "), 0) << counts;
    EXPECT_EQ(std::max(value("first frame ms "), value("longest later frame ms ")), value("longest frame ms "))
        << counts;
    EXPECT_GE(value("processors allowed "), 1)
        << counts;  // Every sample script is loaded: the knight's, the guide's, the hero's, the hare's, the
    // walls', carts' and hand cart's one, the apple's (as item and as object), the village's
    // wagon and well, the trout's (as animal, item and object), the trader's, the rifleman's,
    // and the amulet's
    // and the fishing rod's (each as item and as object), the global script, six schedules and
    // six procedures (F9's, Page Up's three hours, Insert's answer to a fallen player and the
    // watch for a load); their handlers (the walls', carts' and hand cart's once per
    // type, the well's three, the wagon's two, the hero's fall, the rifleman's reset, the
    // global loaded game's),
    // the F7 to F10, C, X, U, K, L, B, H, T, End, Page Up, Page Down,
    // Insert and Home keys (none takes Esc, which closes the panels), and three ways with
    // their reverses.
    const struct {
        const char* Table;
        int Rows;
    } scripts[] = {{"scripts", 31}, {"handlers", 38},    {"key handlers", 18}, {"GlobalArrays", 2},
                   {"WayList", 6},  {"ScheduleList", 6}, {"ProcedureList", 6}};
    for (const auto& s : scripts) {
        const size_t at = text.find(std::string("\n") + s.Table + " ");
        ASSERT_NE(at, std::string::npos) << s.Table;
        EXPECT_EQ(std::atoi(text.c_str() + text.find_first_not_of(' ', at + 2 + std::strlen(s.Table))),
                  s.Rows)
            << s.Table;
    }
}

// Two seconds of the sample world with the run trace and the state report: the first map's
// @EVENT_NEW runs once at start-up, the clock's @EVENT_TIMER every few frames after it, each
// for the player, and the globals they set are there at the end.
TEST_F(ProgramTest, TheSampleHandlersRunAndTheTraceNamesThem) {
    const fs::path trace = home / "runs.txt", report = home / "state.txt";
    ASSERT_EQ(Run("--start --quit-after-frame 60 --constant-frame-time 33 --script-trace '" + trace.string() +
                  "' --state-report '" + report.string() + "'"),
              0);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes(trace.string(), bytes));
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    int news = 0, timers = 0;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.find("script="), line.find_first_not_of(' ')) << line;
        news += line.find("script=Global label=EVENT_NEW owner=1:") != std::string::npos;
        timers += line.find("script=Global label=EVENT_TIMER owner=1:") != std::string::npos;
    }
    EXPECT_EQ(news, 1);
    EXPECT_GE(timers, 4);
    ASSERT_TRUE(ReadFileBytes(report.string(), bytes));
    const std::string state(bytes.begin(), bytes.end());
    EXPECT_NE(state.find("global VISITS number 2.000\n"), std::string::npos) << state;
    EXPECT_EQ(state.find("global SCORE number 0.000\n"), std::string::npos) << state;
    EXPECT_NE(state.find("global SCORE number "), std::string::npos) << state;
}

// The walk of the README: the mouse turns the player right, F3 opens and closes the
// inventory, and Up held runs the player up the hill east of the camp, where the ground
// passes HIGHLIMIT. The state report shows each step with its frame. The guide stays away.
TEST_F(ProgramTest, AnInputScriptWalksThePlayerUpTheHill) {
    SwitchGuideOff();  // its conversation would hold the player
    const fs::path script = home / "walk.txt", report = home / "state.txt", shot = home / "walk.png";
    std::string text = "# turn right, the inventory open and shut, then up the hill\n";
    for (int frame = 5; frame < 13; ++frame) text += std::to_string(frame) + " cursor 200 120\n";
    text += "20 key down F3\n21 key up F3\n30 key down F3\n31 key up F3\n40 key down Up\n300 key up Up\n";
    ASSERT_TRUE(WriteFileBytes(script.string(), std::vector<uint8_t>(text.begin(), text.end())));
    ASSERT_EQ(
        Run("--start --windowed --width 320 --height 240 --constant-frame-time 33 --quit-after-frame 320 "
            "--input-script '" +
            script.string() + "' --state-report '" + report.string() + "' --screenshot-at-frame 250 '" +
            shot.string() + "'"),
        0);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes(report.string(), bytes));
    const std::string r = "\n" + std::string(bytes.begin(), bytes.end());
    auto line = [&](const std::string& start) {
        const size_t at = r.find("\n" + start);
        return at == std::string::npos ? std::string() : r.substr(at + 1, r.find('\n', at + 1) - at - 1);
    };
    EXPECT_EQ(line("frames"), "frames 320");
    // Turned right (toward +x) and run some thirty units that way.
    float px = 0, py = 0, pz = 0, fx = 0, fy = 0, fz = 0;
    ASSERT_EQ(std::sscanf(line("position").c_str(), "position %f %f %f", &px, &py, &pz), 3) << r;
    ASSERT_EQ(std::sscanf(line("forward").c_str(), "forward %f %f %f", &fx, &fy, &fz), 3) << r;
    EXPECT_GT(fx, 0.9f);
    EXPECT_GT(px, 20);
    EXPECT_GT(py, 1.2f);  // above HIGHLIMIT
    for (const char* step : {"change 20 inventory open", "change 30 inventory closed",
                             "change 40 action 0 Stand -> 8 RunF", "change 300 action 8 RunF -> 0 Stand",
                             "event 0 global EVENT_NEW", "global EVENT_HIGHGROUND", "panels inventory 0"})
        EXPECT_NE(r.find(step), std::string::npos) << step << "\n" << r;
    EXPECT_GT(fs::file_size(shot), 0u);
}

// The sample world's key handlers reached through the keyboard callback: C puts the hand cart
// down (held, each repeat runs C again, and puts no second one down while it stands), X takes
// that cart away (no lane cart, no point), so the next C puts it down again; U uses the
// nearest wall, pays and keeps the score in the player's data file; N has no handler.
TEST_F(ProgramTest, KeyHandlersOfTheSampleWorldRunOnEveryNewPress) {
    const fs::path script = home / "keys.txt", report = home / "state.txt", trace = home / "trace.txt";
    const std::string text = "10 key down C\n11 key down C\n12 key down C\n13 key up C\n"
                             "20 key down X\n21 key up X\n25 key down C\n26 key up C\n30 key down N\n40 key down U\n"
                             "41 key up U\n";
    ASSERT_TRUE(WriteFileBytes(script.string(), std::vector<uint8_t>(text.begin(), text.end())));
    ASSERT_EQ(
        Run("--start --windowed --width 320 --height 240 --constant-frame-time 33 --quit-after-frame 50 "
            "--input-script '" +
            script.string() + "' --state-report '" + report.string() + "' --script-trace '" + trace.string() +
            "'"),
        0)
        << Output();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes(report.string(), bytes));
    const std::string state(bytes.begin(), bytes.end());
    EXPECT_NE(state.find("global CARTS number 4.000\n"), std::string::npos) << state;
    ASSERT_TRUE(ReadFileBytes(trace.string(), bytes));
    const std::string runs(bytes.begin(), bytes.end());
    auto count = [&](const std::string& what) {
        int n = 0;
        for (size_t at = runs.find(what); at != std::string::npos; at = runs.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("label=EVENT_KEYPRESS.C "), 4) << runs;
    EXPECT_EQ(count("label=EVENT_KEYPRESS.X "), 1) << runs;
    EXPECT_EQ(count("label=EVENT_KEYPRESS.U "), 1) << runs;
    EXPECT_EQ(count("label=EVENT_KEYPRESS.N "), 0) << runs;
    // The new game's wall, the hand cart, and the hand cart again after X took it.
    EXPECT_EQ(count("script=Wall01 label=EVENT_ADD "), 3) << runs;
    EXPECT_EQ(count("script=Wall01 label=EVENT_DELETE "), 0) << runs;
    EXPECT_EQ(count("script=Wall01 label=EVENT_USE "), 1) << runs;
    bool dataFile = false;
    for (const auto& entry : fs::recursive_directory_iterator(home / "data"))
        dataFile |= entry.path().filename() == "SAMPLE.DAT" && fs::file_size(entry.path()) == 4;
    EXPECT_TRUE(dataFile);
}

TEST_F(ProgramTest, ABadInputScriptEndsTheProgramNamingFileAndLine) {
    const struct {
        const char* Text;
        const char* Message;
    } cases[] = {{"1 key down Up\n2 key down 1000\n", "bad.txt:2: key \"1000\" is outside 0..999"},
                 {"# fine\n9 key down Up\n3 key up Up\n", "bad.txt:3: frame 3 goes back"},
                 {"1 walk north\n", "bad.txt:1: \"walk\" is no event"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const fs::path script = home / "bad.txt";
        const std::string text = c.Text;
        ASSERT_TRUE(WriteFileBytes(script.string(), std::vector<uint8_t>(text.begin(), text.end())));
        EXPECT_EQ(Run("--start --quit-after-frame 5 --input-script '" + script.string() + "'"), 2);
        const std::string output = Output();
        EXPECT_NE(output.find(c.Message), std::string::npos) << output;
    }
    EXPECT_EQ(Run("--start --quit-after-frame 5 --input-script '" + (home / "none.txt").string() + "'"), 2);
    EXPECT_FALSE(fs::exists(UserFolder()));  // nothing ran
}

// With no display and no driver named, SDL would fall back to its offscreen driver and the
// start dialog (or the game) would wait for a player who cannot see it: the program ends
// at once and says how to run without a display.
TEST_F(ProgramTest, NoDisplayEndsAtOnceSayingHowToRunWithoutOne) {
    if (access("/dev/dri/card0", R_OK | W_OK) == 0) GTEST_SKIP() << "a console screen is at hand";
    for (const char* switches : {"", "--start --quit-after-frame 5", "--windowed"}) {
        EXPECT_EQ(RunIn("", switches), 1) << switches;
        const std::string output = Output();
        EXPECT_NE(output.find("needs a display"), std::string::npos) << output;
        EXPECT_NE(output.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << output;
    }
    EXPECT_FALSE(fs::exists(UserFolder() / "Config.dat"));  // nothing ran
}

TEST_F(ProgramTest, HelpAndBadSwitches) {
    EXPECT_EQ(Run("--help"), 0);
    EXPECT_EQ(Run("--startup-report"), 2);
    EXPECT_EQ(Run("--script-trace"), 2);
    EXPECT_EQ(Run("--no-such-switch"), 2);
    EXPECT_EQ(Run("--width"), 2);
    EXPECT_FALSE(fs::exists(UserFolder()));  // nothing ran
}

// The start camera stands behind and above the player looking along its forward over the
// sample terrain: left of the player in the middle third, the lower quarter of the screen
// above the opening's film bar is ground (grass and the sandy path: never the bluish clear
// colour, and much of it green), while the top row below the film bar is not ground. (The
// right of the lower quarter holds the status panel while the film bars show.) The guide
// stays away.
TEST_F(ProgramTest, ShowsTheTerrainUnderTheStartCamera) {
    SwitchGuideOff();  // its arrival's smoke would stand before the ground
    for (int frame : {2, 4}) {
        const fs::path shot = home / ("frame" + std::to_string(frame) + ".png");
        ASSERT_EQ(
            Run("--start --windowed --width 640 --height 400 --constant-frame-time 33 --quit-after-frame 5 "
                "--screenshot-at-frame " +
                std::to_string(frame) + " '" + shot.string() + "'"),
            0);
        int w = 0, h = 0, n = 0;
        unsigned char* rgb = stbi_load(shot.string().c_str(), &w, &h, &n, 3);
        ASSERT_NE(rgb, nullptr) << shot;
        auto pixel = [&](int x, int y) { return rgb + (size_t(y) * size_t(w) + size_t(x)) * 3; };
        int ground = 0, grass = 0, total = 0;
        for (int y = h * 3 / 4; y < h * 9 / 10; ++y)  // above the opening's film bar
            for (int x = 0; x < w / 3; ++x) {
                ++total;
                const unsigned char* p = pixel(x, y);
                ground +=
                    p[2] < std::max(p[0], p[1]) || (p[0] == p[1] && p[1] == p[2]);  // grey: the cell frames
                grass += p[1] > p[0] && p[1] > p[2];
            }
        EXPECT_GT(ground, total * 95 / 100) << "frame " << frame;
        EXPECT_GT(grass, total / 4) << "frame " << frame;
        for (int x : {w / 4, w / 2, 3 * w / 4}) {
            const unsigned char* top = pixel(x, h / 10 + 2);  // below the film bar
            EXPECT_GE(top[2], top[1]) << "frame " << frame << " at " << x;
        }
        stbi_image_free(rgb);
    }
}

// The game on the sample world after 30 frames of 33 ms, seen from the camera the world
// file sets: position mode 0, behind the player and looking along its forward. The player's
// character has a script, so its status panel and bars stand at the bottom right. The new
// game's handler has set a pale fog over the distance and the sky, and the film bars, and
// raised a stone wall. A run with a constant frame time starts its random numbers from a
// fixed seed, so the wall (facing a random way) stands the same in every run. The guide
// stays away (its arrival's smoke would fill the middle of the view).
TEST_F(ProgramTest, ShowsTheSampleWorldFromTheCameraItsWorldFileSets) {
    SwitchGuideOff();
    const fs::path shot = home / "frame.png";
    ASSERT_EQ(
        Run("--start --windowed --width 640 --height 400 --constant-frame-time 33 --quit-after-frame 30 "
            "--screenshot-at-frame 30 '" +
            shot.string() + "'"),
        0);
    int width = 0, height = 0;
    const std::vector<uint32_t> pixels = Screenshot(shot, width, height);
    ASSERT_FALSE(pixels.empty());
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 400);
    // Hand-worked pixels: the camera stands a few units behind and above the player, whose
    // dark blue back fills the lower middle; grass lies to the left, sand to the right, sky
    // above in the fog's colour; the run mark and the blue and yellow bars at the bottom
    // right; black film bars a tenth of the height at the top and the bottom.
    auto channel = [&](int x, int y, int shift) {
        return int(pixels[size_t(y * width + x)] >> shift & 0xFF);
    };
    for (const int y : {340, 350}) {
        SCOPED_TRACE(y);
        EXPECT_LT(channel(320, y, 16), 64);
        EXPECT_GT(channel(320, y, 0), channel(320, y, 16) + 20);  // blue coat
    }
    EXPECT_GT(channel(40, 300, 8), std::max(channel(40, 300, 16), channel(40, 300, 0)));  // green
    EXPECT_GT(channel(620, 250, 16), channel(620, 250, 0) + 20);                          // sand
    EXPECT_GT(channel(320, 80, 0), std::max(channel(320, 80, 16), channel(320, 80, 8)));  // sky
    EXPECT_NEAR(channel(320, 80, 0), 190, 20);                     // fogged: the fog's blue
    EXPECT_GT(channel(420, 354, 16), channel(420, 354, 8) + 30);   // the run mark's orange chevron
    EXPECT_GT(channel(560, 328, 0), channel(560, 328, 16) + 100);  // blue bar
    EXPECT_GT(std::min(channel(560, 352, 16), channel(560, 352, 8)), channel(560, 352, 0) + 80);  // yellow
    for (const int x : {10, 320, 630})
        for (const int y : {5, 35, 365, 395}) {
            SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
            EXPECT_LT(channel(x, y, 16) + channel(x, y, 8) + channel(x, y, 0), 30);  // film bars
        }
    // The fog: the far land at the horizon fades into the fog's colour (150, 170, 190).
    EXPECT_NEAR(channel(450, 190, 16), 150, 30);
    EXPECT_NEAR(channel(450, 190, 8), 170, 30);
    EXPECT_NEAR(channel(450, 190, 0), 190, 30);
    // The stone wall the new game's handler raised at (-9, 14): grey, where a beige boulder
    // would show without it.
    for (const int x : {65, 140}) {
        SCOPED_TRACE(x);
        EXPECT_LT(std::abs(channel(x, 235, 16) - channel(x, 235, 0)), 16);
        EXPECT_LT(std::abs(channel(x, 235, 8) - channel(x, 235, 0)), 16);
        EXPECT_LT(channel(x, 235, 8), 180);
    }
    ExpectMatchesGoldenImage("core", "SampleWorldFrame30", pixels, width, height);
}

// The sample world's guide comes down at the start, lands and asks its question, which the
// conversation screen shows at the top over its panel while the question's voice plays: the
// frame it lands in, 92 at this frame time (the voice runs on the sound device's own clock,
// so later frames may already show the answers).
TEST_F(ProgramTest, TheGuideComesDownAndAsksItsQuestion) {
    const fs::path shot = home / "guide.png";
    ASSERT_EQ(
        Run("--start --windowed --width 640 --height 400 --constant-frame-time 33 --quit-after-frame 92 "
            "--screenshot-at-frame 92 '" +
            shot.string() + "'"),
        0);
    int width = 0, height = 0;
    const std::vector<uint32_t> pixels = Screenshot(shot, width, height);
    ASSERT_FALSE(pixels.empty());
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 400);
    ExpectMatchesGoldenImage("core", "GuideQuestion", pixels, width, height);
}

// A run that ended with code 1 counts as ended normally only when LeakSanitizer's tracer died
// in the exit check and nothing real was reported.
TEST_F(ProgramTest, OnlyTheLeakChecksOwnFailureCountsAsANormalEnd) {
    const std::string died = "==7==LeakSanitizer has encountered a fatal error.\n";
    const struct {
        const char* What;
        std::string Printed;
        bool Forgiven;
    } cases[] = {
        {"the tracer died after a normal end", "frames 5\n" + died, true},
        {"a leak reported before it died", "==7==ERROR: LeakSanitizer: detected memory leaks\n" + died, false},
        {"a bad access", "==7==ERROR: AddressSanitizer: heap-use-after-free\n" + died, false},
        {"undefined behaviour", "a.cpp:3:5: runtime error: signed integer overflow\n" + died, false},
        {"the program's own failure", "Quillmoor: cannot open the window\n" + died, false},
        {"a leak report alone", "==7==ERROR: LeakSanitizer: detected memory leaks\n", false},
        {"nothing of the sanitizers", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_TRUE(WriteFileBytes((home / "out.txt").string(), std::vector<uint8_t>(c.Printed.begin(), c.Printed.end())));
        EXPECT_EQ(LeakCheckFailedAlone(), c.Forgiven);
    }
}

// The sanitizer build's test programs ask the same: a run forgiven only when every test passed
// before the tracer died; a test program's "Quillmoor: " lines are tests' expected messages.
TEST_F(ProgramTest, ATestProgramsRunIsForgivenTheTracerOnlyWhenEveryTestPassed) {
    const std::string died = "==7==LeakSanitizer has encountered a fatal error.\n";
    const std::string passed = "[==========] 32 tests from 19 test suites ran.\n[  PASSED  ] 32 tests.\n";
    const struct {
        const char* What;
        std::string Printed;
        bool Forgiven;
    } cases[] = {
        {"every test passed, then the tracer died",
         "Quillmoor: No drawing device of this computer can run the program.\n" + passed + died, true},
        {"a test failed", passed + "[  FAILED  ] 1 test, listed below:\n" + died, false},
        {"the run stopped before GoogleTest's closing line", "[ RUN      ] A.B\n" + died, false},
        {"a bad access in a passing run", passed + "==7==ERROR: AddressSanitizer: heap-use-after-free\n" + died,
         false},
        {"every test passed and no tracer died", passed, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_TRUE(WriteFileBytes((home / "out.txt").string(), std::vector<uint8_t>(c.Printed.begin(), c.Printed.end())));
        EXPECT_EQ(LeakCheckFailedAlone(/*testProgram=*/true), c.Forgiven);
    }
}

}  // namespace
