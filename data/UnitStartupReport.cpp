#include "data/UnitStartupReport.h"

#include "audio/UnitSound.h"
#include "base/UnitGlobal.h"
#include "graphics/UnitMesh.h"
#include "render/UnitLoadingScreen.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>

std::vector<StartupStepType> StartupSteps;

static std::chrono::steady_clock::time_point ReportStart;

static void ObserveScreen(int32_t logo, float percent) {
    if (logo > 0)
        MarkStartupStep("logo " + std::to_string(logo));
    else
        MarkStartupStep("progress " + std::to_string(int32_t(std::lround(percent))));
}

void BeginStartupReport() {
    StartupSteps.clear();
    ReportStart = std::chrono::steady_clock::now();
    SetLoadingScreenObserver(ObserveScreen);
}

void MarkStartupStep(const std::string& label) {
    const std::chrono::duration<double, std::milli> since = std::chrono::steady_clock::now() - ReportStart;
    StartupSteps.push_back(StartupStepType{label, since.count()});
}

void EndStartupReport() {
    MarkStartupStep("world loaded");
    SetLoadingScreenObserver(nullptr);
}

std::string StartupReportText() {
    std::string text = "Start-up report\n\nstep                 at (ms)   since the step before (ms)\n";
    char line[160];
    double before = 0;
    for (const StartupStepType& step : StartupSteps) {
        std::snprintf(line, sizeof line, "%-18s %10.1f %12.1f\n", step.Label.c_str(), step.Milliseconds,
                      step.Milliseconds - before);
        text += line;
        before = step.Milliseconds;
    }
    text += "\ntable                         rows\n";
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
        {"HairMeshList", HairMeshList.size()},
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
    };
    for (const auto& table : tables) {
        std::snprintf(line, sizeof line, "%-26s %8zu\n", table.Name, table.Rows);
        text += line;
    }
    std::snprintf(line, sizeof line, "%-26s %4d x %d\n", "map cells", int(MapWidth), int(MapHeight));
    text += line;
    return text;
}

bool WriteStartupReport(const std::string& path) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    const std::string text = StartupReportText();
    file.write(text.data(), std::streamsize(text.size()));
    return bool(file);
}
