// Plays one of the sample village's routes in-process with the autopilot
// (tests/support/SampleRoutes.h) on a copy of the sample world:
//   play_route FOLDER WIDTH HEIGHT FRAME_TIME lap SECONDS SCRIPT EVENTS
//   play_route FOLDER WIDTH HEIGHT FRAME_TIME panels SCRIPT EVENTS
//   play_route FOLDER WIDTH HEIGHT FRAME_TIME saves OUTPUT_FOLDER
// FOLDER holds the "Data/" to play (a copy: the saves go in its "Data/Save/"); FRAME_TIME is
// the constant frame time in ms (the replay's --constant-frame-time).
// "lap": the soak's laps, each ending in a new game, until SECONDS of game time have passed
// and two laps at least; "panels": the panels' way once, ending through the Exit page. Both
// write what was done as an input script for the built program (scripts/soak replays it with
// the real drawing device), and in EVENTS the events the run raised and the player's changes of action
// and panel, each with its frame (the state report's "event" and "change" lines from frame 2
// on: the program's report starts before its start-up, this one after it, and they see the
// first frame's panels from there), so that the replay can be checked to have played the same. "saves": the games the
// sample's quick save writes at the start, after the fight, in the driven wagon and while
// fishing, kept in OUTPUT_FOLDER as "start.sav" ... (the seeds of the fuzz target
// "sample_save"). What was played, step by step with its frames, goes to the output
// ("lap-end N" after each lap, "played N frames" at the end). The exit code is 1 when a step failed, 2 for a bad command line.
#include "tests/support/GameAutopilot.h"
#include "tests/support/SampleRoutes.h"

#include "base/UnitGlobal.h"
#include "game/UnitStateReport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The state report's lines of what happened from frame 2 on: "event FRAME ..." and "change FRAME ...".
std::string EventLines(const std::string& report) {
    std::istringstream in(report);
    std::string kept;
    for (std::string line; std::getline(in, line);) {
        const bool event = line.rfind("event ", 0) == 0, change = line.rfind("change ", 0) == 0;
        if (!event && !change) continue;
        if (std::atoi(line.c_str() + (event ? 6 : 7)) < 2) continue;
        kept += line + "\n";
    }
    return kept;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: play_route FOLDER WIDTH HEIGHT FRAME_TIME lap SECONDS SCRIPT EVENTS\n"
                 "       play_route FOLDER WIDTH HEIGHT FRAME_TIME panels SCRIPT EVENTS\n"
                 "       play_route FOLDER WIDTH HEIGHT FRAME_TIME saves OUTPUT_FOLDER\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 7) return Usage();
    const std::string folder = argv[1], route = argv[5];
    const int32_t width = std::atoi(argv[2]), height = std::atoi(argv[3]), frameTime = std::atoi(argv[4]);
    if (width < 320 || height < 200 || frameTime < 1 || frameTime > 1000) return Usage();
    if (!((route == "lap" && argc == 9) || (route == "panels" && argc == 8) || (route == "saves" && argc == 7)))
        return Usage();
    const int64_t least = route == "lap" ? int64_t(std::atoi(argv[6])) * 1000 : 0;  // ms of game time
    const std::string script = route == "lap" ? argv[7] : route == "panels" ? argv[6] : "";
    const std::string events = route == "lap" ? argv[8] : route == "panels" ? argv[7] : "";

    TGameAutopilot pilot;
    pilot.SetFrameTime(uint32_t(frameTime));
    if (!pilot.Start(folder, width, height)) {
        std::fprintf(stderr, "play_route: the start failed: %s\n", pilot.Error().c_str());
        return 1;
    }
    StartStateReport();
    std::vector<RouteMomentType> moments;
    std::string failed;
    const auto told = [](const std::string& what, int32_t first, int32_t last) {
        std::printf("  frames %5d-%5d  %s\n", first, last, what.c_str());
    };
    bool played = true;
    if (route == "panels") {
        std::printf("the panels at %d x %d\n", width, height);
        played = PlayRoute(pilot, SoakPanels(), moments, failed, told);
    }
    if (route == "saves") {
        const std::filesystem::path out = argv[6];
        std::filesystem::create_directories(out);
        const auto kept = [&out](const std::string& moment) {
            std::error_code error;
            std::filesystem::copy_file(SaveFolder + "QUICK.sav", out / (moment + ".sav"),
                                       std::filesystem::copy_options::overwrite_existing, error);
            return !error;
        };
        played = PlayRoute(pilot, SavesRoute(kept), moments, failed, told);
    }
    for (int32_t lap = 1; route == "lap" && played && (lap <= 2 || int64_t(pilot.Frame()) * frameTime < least); ++lap) {
        std::printf("lap %d at %d x %d\n", lap, width, height);
        played = PlayRoute(pilot, SoakLap(0, "SOAK"), moments, failed, told);
        // 30 frames on the new game's first view end the lap: the soak's memory check compares
        // the heap over them with the next lap's.
        pilot.Wait(30);
        if (played) std::printf("lap-end %d\n", pilot.Frame());
    }
    std::fflush(stdout);
    const std::string happened = EventLines(StateReportText(pilot.Frame()));
    ResetStateReport();
    const std::string input = pilot.Script();
    const int32_t frames = pilot.Frame();
    pilot.Stop();
    if (!played) {
        std::fprintf(stderr, "play_route: %s\n", failed.c_str());
        return 1;
    }
    if (!script.empty()) std::ofstream(script, std::ios::binary | std::ios::trunc) << input;
    if (!events.empty()) std::ofstream(events, std::ios::binary | std::ios::trunc) << happened;
    std::printf("played %d frames\n", frames);
    return 0;
}
