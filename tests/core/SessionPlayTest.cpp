// A whole session of the sample village: the autopilot plays the route in-process (the guide's
// talk, the walk to the trader, his news, two cartridges and the rifle from his wares, the
// fight until the rifleman's death, the amulet picked up, the wagon driven north and got out
// of, the ladder onto the flat roof and down off its edge, a cast at the pond reeled in, the quest
// log, a save through the built-in menu and the way out through its Exit page) and writes
// what it did as an input script; the built program replays the script; a second start
// loads the slot. The world dump after the load equals the one after the save, less what a
// load leaves out by design; two replays give the same dumps, and so does the in-process run.
// The route is SessionRoute (tests/support/SampleRoutes.h). The sanitizer build leaves this
// session to the plain build: its soak plays the route's steps through the built program.
#include "tests/support/GameAutopilot.h"
#include "tests/support/LiveStateDiff.h"
#include "tests/support/ProgramTestSupport.h"
#include "tests/support/SampleRoutes.h"
#include "tests/support/WriteFile.h"

#include "base/UnitGlobal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace sessionplay {

constexpr int32_t Width = 800, Height = 600;
constexpr int32_t KeyFunction2 = 113;
const char* const SlotName = "SESSION";
constexpr int32_t Slot = 0;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
// What a load does not bring back, by design: each row names the state, where the world
// dump lists it (its section and the field's place there, counted from 0; no section: the
// dump does not list it, a saved game does not keep it) and why. A difference between the
// listing after a save and the one after its load anywhere else is a fault.
struct LeftOutRow {
    const char* What;
    const char* Section;
    int32_t Field;
    const char* Why;
};
const LeftOutRow LeftOut[] = {
    {"the narration cursor", "", -1, "the run keeps it across loads; no saved game holds it"},
    {"the carry-over stores (variables, quests, characters)", "", -1,
     "they live for the whole run, so a script can carry them from map to map; SAVE and LOAD leave them"},
    {"the inventory panel", "player", 21, "a load closes it"},
    {"the statistics panel", "player", 23, "a load closes it"},
    {"the quest log", "player", 24, "a load closes it"},
    {"the message lines", "", -1, "a load clears them"},
    {"the sounds playing and the ambient sounds' playing marks", "", -1, "a load stops every sound"},
};

bool LeftOutField(const std::string& section, int32_t field) {
    for (const LeftOutRow& row : LeftOut)
        if (section == row.Section && field == row.Field) return true;
    return false;
}

// The listing's lines that differ, section by section, less the rows left out by design.
std::vector<std::string> LoadDifferences(const std::string& saved, const std::string& loaded) {
    std::vector<std::string> differences;
    std::istringstream a(saved), b(loaded);
    std::string section, la, lb;
    int32_t field = 0;
    while (true) {
        const bool moreA = bool(std::getline(a, la)), moreB = bool(std::getline(b, lb));
        if (!moreA || !moreB) {
            if (moreA || moreB) differences.push_back("the listings differ in length in [" + section + "]");
            break;
        }
        if (la.size() > 2 && la.front() == '[' && la.back() == ']') {
            section = la.substr(1, la.size() - 2);
            field = 0;
            if (la != lb) {
                differences.push_back("section [" + section + "] against " + lb);
                break;
            }
            continue;
        }
        if (la != lb && !LeftOutField(section, field))
            differences.push_back("[" + section + "] field " + std::to_string(field) + ": " + la + " saved, " + lb +
                                  " loaded");
        ++field;
    }
    return differences;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size() && i < 40; ++i) text += lines[i] + "\n";
    return text;
}

class SessionPlayTest : public ProgramTest {
  protected:
    // A run's listings: the session saves once and ends; the second start loads once and ends.
    static void ExpectMoments(const std::vector<std::pair<std::string, std::string>>& run, const char* first) {
        ASSERT_EQ(run.size(), 4u);
        EXPECT_EQ(run[0].first, first);
        EXPECT_EQ(run[1].first, std::string(first) + " live");
        EXPECT_EQ(run[2].first, "exit");
        EXPECT_EQ(run[3].first, "exit live");
    }

    // A program folder of its own for the in-process runs, with a copy of the sample world.
    fs::path InProcessFolder() {
        const fs::path folder = home / "inproc";
        if (!fs::exists(folder / "Data")) {
            fs::create_directories(folder);
            fs::copy(home / "prog" / "Data", folder / "Data", fs::copy_options::recursive);
        }
        return folder;
    }
    int RunProgram(const std::string& script, const std::string& name, const std::string& switches) {
        WriteText(home / (name + ".input"), script);
        // The script ends with the way out through the Exit page: the frame limit only stops
        // a run that missed it.
        return Run("--start --windowed --width " + std::to_string(Width) + " --height " + std::to_string(Height) +
                       " --constant-frame-time 33 --quit-after-frame 20000 --input-script '" +
                       (home / (name + ".input")).string() + "' " + switches,
                   /*seconds=*/900);
    }
};

TEST_F(SessionPlayTest, TheRoutePlayedInProcessReplaysIntoTheProgramAndItsSaveLoadsWhole) {
    // The in-process session: the route, then a second start that loads the slot.
    const fs::path inproc = InProcessFolder();
    std::string sessionScript, loadScript;
    int32_t sessionFrames = 0;
    std::vector<RouteMomentType> shots;
    {
        TGameAutopilot pilot;
        ASSERT_TRUE(pilot.Start(inproc.string(), Width, Height, (home / "inproc_session.txt").string()))
            << pilot.Error();
        std::string failed;
        ASSERT_TRUE(PlayRoute(pilot, SessionRoute(Slot, SlotName), shots, failed)) << failed;
        sessionScript = pilot.Script();
        sessionFrames = pilot.Frame();
    }
    {
        TGameAutopilot pilot;
        ASSERT_TRUE(pilot.Start(inproc.string(), Width, Height, (home / "inproc_load.txt").string()))
            << pilot.Error();
        pilot.Wait(5);
        pilot.Tap(KeyFunction2);
        pilot.ClickMainMenuRow(3);
        pilot.ClickSlotRow(Slot);
        ASSERT_TRUE(pilot.WaitUntil([] { return !MainMenuShown; }, 5));
        pilot.Wait(5);
        pilot.Tap(KeyFunction2);
        pilot.ClickMainMenuRow(5);
        pilot.ClickExitConfirmation();
        ASSERT_TRUE(pilot.Ended());
        loadScript = pilot.Script();
    }
    const auto inSession = DumpSections(ReadText(home / "inproc_session.txt"));
    const auto inLoad = DumpSections(ReadText(home / "inproc_load.txt"));
    // The session saves once and ends; the second start loads once and ends. Each moment
    // lists the saved game's fields, then the live state.
    ASSERT_NO_FATAL_FAILURE(ExpectMoments(inSession, "save"));
    ASSERT_NO_FATAL_FAILURE(ExpectMoments(inLoad, "load"));
    // The same in the built program: the session with its screenshots, the load, and the
    // session once more (without the screenshots).
    std::string shotSwitches;
    for (const RouteMomentType& shot : shots)
        shotSwitches += " --screenshot-at-frame " + std::to_string(shot.Frame) + " '" +
                        (home / (shot.Name + ".png")).string() + "'";
    ASSERT_EQ(RunProgram(sessionScript, "session",
                         "--dump-world '" + (home / "session1.txt").string() + "' --state-report '" +
                             (home / "state.txt").string() + "'" + shotSwitches),
              0);
    // It ended through the Exit page, on the frame the in-process run did.
    EXPECT_EQ(ReportLine(ReadReport(home / "state.txt"), "frames "), "frames " + std::to_string(sessionFrames));
    ASSERT_EQ(RunProgram(loadScript, "load", "--dump-world '" + (home / "load.txt").string() + "'"), 0);
    for (const auto& saved : fs::directory_iterator(UserFolder() / "Save")) fs::remove(saved.path());
    ASSERT_EQ(RunProgram(sessionScript, "session", "--dump-world '" + (home / "session2.txt").string() + "'"), 0);

    const auto session = DumpSections(ReadText(home / "session1.txt"));
    const auto load = DumpSections(ReadText(home / "load.txt"));
    ASSERT_NO_FATAL_FAILURE(ExpectMoments(session, "save"));
    ASSERT_NO_FATAL_FAILURE(ExpectMoments(load, "load"));
    // The load brings back what the save listed, less what it leaves out by design, and
    // the player sees what he saw at the save.
    const std::vector<std::string> differences = LoadDifferences(session[0].second, load[0].second);
    EXPECT_TRUE(differences.empty()) << Joined(differences);
    const std::vector<std::string> live = LiveDifferences(session[1].second, load[1].second);
    EXPECT_TRUE(live.empty()) << Joined(live);
    // The in-process run is the program's run: the same listings at every moment.
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_TRUE(inSession[k].second == session[k].second) << "in-process " << session[k].first;
        EXPECT_TRUE(inLoad[k].second == load[k].second) << "in-process " << load[k].first;
    }
    const auto again = DumpSections(ReadText(home / "session2.txt"));
    ASSERT_EQ(again.size(), session.size());
    for (size_t k = 0; k < again.size(); ++k)
        EXPECT_TRUE(again[k].second == session[k].second) << "second replay " << again[k].first;

    // What the player saw, against the golden images.
    std::vector<std::string> names;
    for (const RouteMomentType& shot : shots) names.push_back(shot.Name);
    ExpectScreenshotsMatchGoldens(names);
}

// The in-process run stands for the program's only if each start in a test process begins
// where the program begins, whatever the process ran before: here the guide talks and the
// faces blink (their timers, drawn from the faces' own random numbers, are saved with the
// characters), and a second start must list at its end what the first listed.
TEST_F(SessionPlayTest, ASecondInProcessStartPlaysTheSameFramesAsTheFirst) {
    const fs::path inproc = InProcessFolder();
    std::vector<std::vector<std::pair<std::string, std::string>>> runs;
    for (int run = 0; run < 2; ++run) {
        const fs::path dump = home / ("start" + std::to_string(run) + ".txt");
        {
            TGameAutopilot pilot;
            ASSERT_TRUE(pilot.Start(inproc.string(), Width, Height, dump.string())) << pilot.Error();
            pilot.Wait(240);
        }
        runs.push_back(DumpSections(ReadText(dump)));
        ASSERT_EQ(runs.back().size(), 2u);
    }
    for (size_t k = 0; k < 2; ++k) {
        const std::string &first = runs[0][k].second, &second = runs[1][k].second;
        const size_t at = size_t(std::mismatch(first.begin(), first.end(), second.begin(), second.end()).first -
                                 first.begin());
        const size_t from = first.rfind('\n', at) == std::string::npos ? 0 : first.rfind('\n', at) + 1;
        const auto line = [from](const std::string& text) { return text.substr(from, text.find('\n', from) - from); };
        EXPECT_TRUE(first == second) << runs[0][k].first << " listings part at \"" << line(first) << "\" against \""
                                     << line(second) << "\"";
    }
}

}  // namespace sessionplay
