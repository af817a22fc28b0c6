/*
 * Times the start-up and turns the result, with the sizes of the loaded tables, into plain text.
 * BeginStartupReport sets the clock and hangs ObserveScreen on the loading screen, so the screens
 * shown there become steps without the loader marking each one; EndStartupReport adds the last
 * step and takes the observer off. The steps and the start time are file-wide state, so the clock
 * must be set before a step is marked. The table sizes are read when the text is asked for, not
 * when the steps were marked, so the text belongs right after start-up.
 */
#include "data/UnitStartupReport.h"

#include "audio/UnitSound.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Script.h"
#include "graphics/UnitMesh.h"
#include "graphics/UnitModel.h"
#include "render/UnitLoadingScreen.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>

std::vector<StartupStepType> StartupSteps;

// A steady clock: setting the system time during start-up cannot shift a step or make a phase
// negative.
static std::chrono::steady_clock::time_point ReportStart;

// What start-up has loaded when it shows each progress step (each catalogue phase shows
// the step of the phase before it when it begins).
static const char* PhaseBefore(int32_t percent) {
    // Entry n belongs to percent n x 10, so 0 to 100 needs eleven entries, in the order of
    // loading: 30 gives entry 3, "render targets". A phase moved in the loader must move here too.
    static const char* const phases[] = {"logos",
                                         "texture system",
                                         "lights, camera, fixed models",
                                         "render targets",
                                         "quests, sky and water",
                                         "world catalogues",
                                         "character catalogues",
                                         "fitting, character list",
                                         "common scripts",
                                         "sounds, play state, font",
                                         "slots, reset, settings"};
    // The range is tested before the index is formed. A percent between the tens, such as 35, gets
    // an empty phase; its step is still listed with its time.
    return percent >= 0 && percent <= 100 && percent % 10 == 0 ? phases[percent / 10] : "";
}

static void ObserveScreen(int32_t logo, float percent) {
    if (logo > 0) {
        // Only the first logo names a phase: what was loaded before any screen was shown.
        MarkStartupStep("logo " + std::to_string(logo), logo == 1 ? "sound, font, settings, pictures" : "");
    } else {
        // Rounded, not cut: a float just under 30 must still become 30, since 29 would find no
        // phase name.
        const int32_t step = int32_t(std::lround(percent));
        MarkStartupStep("progress " + std::to_string(step), PhaseBefore(step));
    }
}

void BeginStartupReport() {
    StartupSteps.clear();
    ReportStart = std::chrono::steady_clock::now();
    SetLoadingScreenObserver(ObserveScreen);
}

// Keeps the total time since ReportStart, not the length of the step; StartupReportText works out
// the lengths from neighbouring steps.
void MarkStartupStep(const std::string& label, const std::string& phase) {
    const std::chrono::duration<double, std::milli> since = std::chrono::steady_clock::now() - ReportStart;
    StartupSteps.push_back(StartupStepType{label, since.count(), phase});
}

void ResetStartupReport() {
    // With the clock unset, a step marked before the next BeginStartupReport would be timed from
    // the clock's own epoch.
    StartupSteps = {};
    ReportStart = {};
}

void EndStartupReport() {
    // Marked directly, since no progress screen stands for the end of the map load.
    MarkStartupStep("world loaded", "first map, scripts, EVENT_NEW");
    SetLoadingScreenObserver(nullptr);
}

std::string StartupReportText() {
    std::string text =
        "Start-up report\n\nstep                  at (ms)    phase (ms)  loaded in the phase\n";
    // One buffer serves every formatted row below; snprintf cuts a longer row to fit it.
    char line[160];
    double before = 0;
    // Each phase is the distance to the step before, the first counted from 0: steps at 120 and
    // 450 ms show phases of 120 and 330 ms.
    for (const StartupStepType& step : StartupSteps) {
        std::snprintf(line, sizeof line, "%-18s %10.1f %12.1f  %s\n", step.Label.c_str(), step.Milliseconds,
                      step.Milliseconds - before, step.Phase.c_str());
        text += line;
        before = step.Milliseconds;
    }
    text += "\ntable                         rows\n";
    // Name and size stand side by side, so a new table needs one row here and no other change. A
    // sound bank whose index lies beyond Sound.Banks counts as 0 rows rather than being read out
    // of range.
    const struct {
        const char* Name;
        size_t Rows;
    } tables[] = {
        {"GroundTextureList", GroundTextureList.size()},
        {"GroundShadeList", GroundShadeList.size()},
        {"GroundObjectList", GroundObjectList.size()},
        {"GroundItemList", GroundItemList.size()},
        {"GroundSoundList", GroundSoundList.size()},
        {"GroundSkyList", GroundSkyList.size()},
        {"GroundAnimalList", GroundAnimalList.size()},
        {"CharacterMeshHeadList", CharacterMeshHeadList.size()},
        {"CharacterMeshBodyList", CharacterMeshBodyList.size()},
        {"CharacterMeshLegsList", CharacterMeshLegsList.size()},
        {"CharacterTextureHeadList", CharacterTextureHeadList.size()},
        {"HairMeshList", HairMeshList.size()},
        {"HairTextureList", HairTextureList.size()},
        {"CharacterSwordList", CharacterSwordList.size()},
        {"rigs", Model.ModelInfo.size()},
        {"CharacterList", CharacterList.size()},
        {"QuestList", QuestList.size()},
        {"SkyDayTextures", SkyDayTextures.size()},
        {"SkyBackTextures", SkyBackTextures.size()},
        {"SkyNightTextures", SkyNightTextures.size()},
        {"MoonPhaseTextures", MoonPhaseTextures.size()},
        {"texture rows", Mesh.TextureList.size()},
        {"model rows", Mesh.ModelLibrary.size()},
        {"AmbientBank sounds",
         Sound.Banks.size() > size_t(AmbientBank) ? Sound.Banks[AmbientBank].size() : 0},
        {"FXBank sounds", Sound.Banks.size() > size_t(FXBank) ? Sound.Banks[FXBank].size() : 0},
        {"MapObjectList", MapObjectList.size()},
        {"MapItemList", MapItemList.size()},
        {"MapFXList", MapFXList.size()},
        {"MapSoundSourceList", MapSoundSourceList.size()},
        {"MapAnimalList", MapAnimalList.size()},
        {"MapCharacterList", MapCharacterList.size()},
    };
    for (const auto& table : tables) {
        std::snprintf(line, sizeof line, "%-26s %8zu\n", table.Name, table.Rows);
        text += line;
    }
    std::snprintf(line, sizeof line, "%-26s %4d x %d\n", "map cells", int(MapWidth), int(MapHeight));
    text += line;
    // Counted once, so all the script rows below come from the same moment.
    const ScriptCountsType scripts = CountScriptTables();
    const struct {
        const char* Name;
        int32_t Count;
    } scriptTables[] = {
        {"scripts", scripts.Scripts},
        {"script lines", scripts.Lines},
        {"handlers", scripts.Handlers},
        {"key handlers", scripts.KeyHandlers},
        {"GlobalVars", scripts.GlobalVariables},
        {"GlobalArrays", scripts.GlobalArrayCount},
        {"WayList", scripts.Ways},
        {"ScheduleList", scripts.Schedules},
        {"ProcedureList", scripts.Procedures},
    };
    for (const auto& table : scriptTables) {
        std::snprintf(line, sizeof line, "%-26s %8d\n", table.Name, int(table.Count));
        text += line;
    }
    return text;
}

bool WriteStartupReport(const std::string& path) {
    // Binary mode keeps each line end a single byte on every platform; an older report under the
    // same path is replaced.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    const std::string text = StartupReportText();
    file.write(text.data(), std::streamsize(text.size()));
    return bool(file);
}
