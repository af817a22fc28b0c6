// A saved game brings back what the player saw: in the sample world a script sets the view,
// the fog, the mask and the film bars, the camera's orbit, the light, the weather, the
// scene switches, the GPS, a health bar, the needs' switches and the rifle drawn; the game
// is saved; a new run of the program loads it; the live state listed after the load is the
// one listed at the save, less what a saved game leaves out by design.
#include "base/UnitGlobal_Player.h"
#include "tests/support/GameAutopilot.h"
#include "tests/support/LiveStateDiff.h"
#include "tests/support/ProgramTestSupport.h"
#include "tests/support/ScriptTestSupport.h"

#include "data/UnitWorldFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

constexpr int32_t LiveShotWidth = 640, LiveShotHeight = 480;

// Every kind of state a script sets, with values none of them has at the start.
constexpr const char* SetEverything = R"(VIEW, 1, 3, 2, 0, 0.8, 1.1, 0, 0, 1
VIEW_DIST, 6, 6, 6, 0.9, 0.8
FOG, 200, 180, 160, 0.3, 0.7, 1
MASK, 2
CAMERA, 0, 4, 0, Cart01, 12, 1.5, 30, 2, 0.5
CAMERA_COLLISION, 0
LIGHT_SOURCE, 0, -1, 0, , , , 1, 0.5, 0.5
WEATHER, 1, 2, 2, 0, 30, 0.05
SHADOWS, 1, 0, 1, 0, 1
SUNFLARE, 0, 1
WATER, 2
GPS, 0, 1, KNIGHT, The knight
CHARACTER_SHOW_HEALTH, Knight, Bar, BarFill, 1
FATIGUE, 0
HUNGER, 0
TOPS_ENABLED, 0
ITEM_ADD, Rifle, 1
ITEM_ADD, Cartridges, 12
CHARACTER_USE, MAIN, Rifle, 1, 0
)";

std::string ReadListing(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string MomentListing(const std::vector<std::pair<std::string, std::string>>& sections, const std::string& name) {
    for (const auto& [moment, listing] : sections)
        if (moment == name) return listing;
    return {};
}

class LiveStatePlayTest : public ProgramTest {};

TEST_F(LiveStatePlayTest, AGameLoadedInANewRunShowsWhatThePlayerSawAtTheSave) {
    const fs::path folder = home / "prog", saved = home / "saved.txt", loaded = home / "loaded.txt";
    const std::string game = (folder / "live.sav").string();
    {
        TGameAutopilot pilot;
        ASSERT_TRUE(pilot.Start(folder.string(), LiveShotWidth, LiveShotHeight, saved.string())) << pilot.Error();
        pilot.Wait(10);
        TestScript(SetEverything).Run();
        pilot.Wait(3);  // the frames' updates run over all of it
        ASSERT_TRUE(SaveWorld(game, 1, -1));
    }
    {
        TGameAutopilot pilot;
        ASSERT_TRUE(pilot.Start(folder.string(), LiveShotWidth, LiveShotHeight, loaded.string())) << pilot.Error();
        pilot.Wait(10);
        LoadWorld(game, 1, -1);
    }
    const auto save = DumpSections(ReadListing(saved)), load = DumpSections(ReadListing(loaded));
    const std::string before = MomentListing(save, "save live"), after = MomentListing(load, "load live");
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(after.empty()) << "the load was not taken";

    // The script's values are what the save saw.
    const auto fields = LiveFields(before);
    const struct {
        const char* Field;
        const char* Value;
    } set[] = {
        {"view/ViewMode", "3"},
        {"view/ZoomLevel", "2"},
        {"view/EyeFieldOfView", "0.800000012"},
        {"view/SavedViewMode", "0"},
        {"view/MovieBarsShown", "1"},
        {"view/MaskIndex", "2"},
        {"view/ViewDistanceRatio", "0.899999976"},
        {"fog/FogStartFraction", "0.300000012"},
        {"fog/SkyFogEnabled", "1"},
        {"scene/CameraCollisionEnabled", "0"},
        {"camera/CameraPositionMode", "4"},
        {"camera/CameraOrbitDistance", "12"},
        {"camera/CameraExtra", "0.5"},
        {"weather/SkyFrom", "1"},
        {"gps/GpsPanel.TargetKind", "1"},
        {"health bar/HealthBar.Pictures.1", "\"BARFILL\""},
        {"health bar/HealthBar.Shown", "1"},
        {"panels/FatigueEnabled", "0"},
        {"weapon/WeaponDrawn", "1"},
        {"weapon/HeldWeaponClass", "5"},
        {"weapon/Ammunition", "12"},
    };
    for (const auto& s : set) {
        const auto f = fields.find(s.Field);
        ASSERT_NE(f, fields.end()) << s.Field;
        EXPECT_EQ(f->second, s.Value) << s.Field;
    }
    EXPECT_NE(fields.at("gps/GpsArrowModel"), "-1");

    const std::vector<std::string> differences = LiveDifferences(before, after);
    std::string text;
    for (const std::string& d : differences) text += d + "\n";
    EXPECT_TRUE(differences.empty()) << text;
}

}  // namespace
