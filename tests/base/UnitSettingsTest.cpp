/*
 * Tests how a settings file becomes global state. Read scrambles lines and hands them to
 * LoadSystemInfoBytes, which first sets a few values back and then applies the records in order,
 * so a later line wins over an earlier one. Results land in SystemSettings and in loose globals
 * such as WaterLevel, RenderGroup and the view-distance values. The value forms are rows of one
 * table, each with its lines and a check. As all this state is global, the fixture resets it
 * before each test and puts the hooks back afterwards.
 */
#include "base/UnitGlobal.h"
#include "base/UnitLoadError.h"
#include "base/UnitRecords.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "core/UnitHooks.h"
#include "tools/writers/RecordWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>

namespace {

// Paths given to the wave-list hook during a test; no sound list is read while RecordWaveList is
// in place.
std::vector<std::string> LoadedWaveLists;
void RecordWaveList(const std::string& path) { LoadedWaveLists.push_back(path); }

void StartState() {
    ResetSystemSettings();
    ResetScriptTables();
    ResetGlobals();
    ResetRecords();
    // Codes of upper- and lower-case letters get the same name, F for both 70 and 102; a row below
    // expects the lookup of F to give 70, the lower code.
    for (int code = 0; code < 256; ++code) KeyNameTable[code] = UpperCase(std::string(1, char(code)));
    KeyNameTable[KeyMouseLeft] = "MOUSE_L";
    LoadedWaveLists.clear();
    // Set after the resets, so that WAVEGROUP lines reach the recorder and not the program's
    // loader.
    WaveListLoader = RecordWaveList;
}

// Takes the lines through the same scrambled form as a file on disk. With reload true, a value
// meant for the first read only, such as WAVEGROUP, is left as it is.
void Read(const std::vector<std::string>& lines, bool reload = false) {
    const std::vector<uint8_t> bytes = ScrambleRecords(lines);
    LoadSystemInfoBytes(bytes.data(), bytes.size(), reload);
}

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override { StartState(); }
    void TearDown() override {
        HandInUnitHooks();  // the program's wave-list loader back
    }
};

// One row per value form, special key and bad value: the lines read and what must hold after.
struct FormCase {
    const char* what;
    std::vector<std::string> lines;
    std::function<void()> check;
};

// The start values as the type itself gives them, without the reset code, so that
// ResetSystemSettings can be compared against them.
const SystemSettingsType Defaults{};

// In the colour row, 300, -5 and 16 add up to 0x012BFB10; adding the alpha 0xFF000000 carries out
// of the top and leaves 0x002BFB10. Byte keys wrap in the same way: 258 - 256 = 2 and -5 + 256 =
// 251. A refused key code keeps the start value, 32 for KEYWEAPONUSE. View half-widths are the
// distance / 112 before rounding: 56 gives 0.5 and becomes 0, 168 gives 1.5 and becomes 2.
const FormCase FormCases[] = {
    {"integer", {"MAPSEEDIST,12"}, [] { EXPECT_EQ(SystemSettings.MAPSEEDIST, 12); }},
    {"integer with trailing junk",
     {"WAY_BACK_OFFSET, 42abc"},
     [] { EXPECT_EQ(SystemSettings.WAY_BACK_OFFSET, 42); }},
    {"integer missing reads 0", {"SHADOWFORCE"}, [] { EXPECT_EQ(SystemSettings.SHADOWFORCE, 0); }},
    {"negative integer", {"IMPORTGROUNDINDEX,-7"}, [] { EXPECT_EQ(SystemSettings.IMPORTGROUNDINDEX, -7); }},
    {"number, key in lower case, blank before the value",
     {"gravity, 9.5"},
     [] { EXPECT_FLOAT_EQ(SystemSettings.GRAVITY, 9.5f); }},
    {"number with trailing junk",
     {"JUMPSPEED,3.25m/s"},
     [] { EXPECT_FLOAT_EQ(SystemSettings.JUMPSPEED, 3.25f); }},
    {"number without a leading number",
     {"HIGHLIMIT,abc"},
     [] { EXPECT_FLOAT_EQ(SystemSettings.HIGHLIMIT, 0.0f); }},
    {"two numbers",
     {"LIGHTFACTOR,0.75,0.125"},
     [] {
         EXPECT_FLOAT_EQ(SystemSettings.LIGHTFACTOR[0], 0.75f);
         EXPECT_FLOAT_EQ(SystemSettings.LIGHTFACTOR[1], 0.125f);
     }},
    {"four numbers, one missing",
     {"GPSPOS,1,2,3"},
     [] {
         EXPECT_FLOAT_EQ(SystemSettings.GPSPOS[2], 3.0f);
         EXPECT_FLOAT_EQ(SystemSettings.GPSPOS[3], 0.0f);
     }},
    {"named number WATERHEIGHT", {"WATERHEIGHT,2.5"}, [] { EXPECT_FLOAT_EQ(WaterLevel, 2.5f); }},
    {"named integer MUSICVOLUME", {"MUSICVOLUME,55"}, [] { EXPECT_EQ(MusicVolume, 55); }},
    {"switch -1 is off", {"HELPENABLED,-1"}, [] { EXPECT_FALSE(SystemSettings.HELPENABLED); }},
    {"switch 2 is on", {"CANTOUCH,2"}, [] { EXPECT_TRUE(SystemSettings.CANTOUCH); }},
    {"switch 0.9 reads 0", {"MENUENABLED,0.9"}, [] { EXPECT_FALSE(SystemSettings.MENUENABLED); }},
    {"non-zero switch -3 is on", {"GPSKEY,0", "GPSKEY,-3"}, [] { EXPECT_TRUE(SystemSettings.GPSKEY); }},
    {"SKY: -1 switches the layer drift on",
     {"SKY,-1,0,1.5,2"},
     [] {
         // In SKY, -1 means on for LayerDrift, while for a switch like HELPENABLED it means off.
         EXPECT_TRUE(SkySwitches.LayerDrift);
         EXPECT_FALSE(SkySwitches.CloudLayer);
         EXPECT_FLOAT_EQ(SkySwitches.PanoramaHeight, 1.5f);
         EXPECT_FLOAT_EQ(SkySwitches.PanoramaHeightScale, 2.0f);
     }},
    {"colour", {"FOGCOLOR,255,0,0"}, [] { EXPECT_EQ(SystemSettings.FOGCOLOR, 0xFFFF0000u); }},
    {"colour without alpha", {"SMOKE01,255,0,0"}, [] { EXPECT_EQ(SystemSettings.SMOKE01, 0x00FF0000u); }},
    // Components are not held to a byte: R x 65536 + G x 256 + B + the alpha, in 32 bits.
    {"colour components out of a byte",
     {"DESCCOLOR,300,-5,16"},
     [] { EXPECT_EQ(SystemSettings.DESCCOLOR, 0x002BFB10u); }},
    {"colour red past a byte", {"FOGCOLOR,300,0,0"}, [] { EXPECT_EQ(SystemSettings.FOGCOLOR, 0x002C0000u); }},
    {"short colour", {"BACKCOLOR,1"}, [] { EXPECT_EQ(SystemSettings.BACKCOLOR, 0xFF010000u); }},
    // A byte key keeps the low byte of the integer.
    {"byte above 255", {"QUESTMODE,258"}, [] { EXPECT_EQ(SystemSettings.QUESTMODE, 2); }},
    {"byte below 0", {"SHADOWALPHA,-5"}, [] { EXPECT_EQ(SystemSettings.SHADOWALPHA, 251); }},
    {"named byte WATERQUALITY", {"WATERQUALITY,2"}, [] { EXPECT_EQ(WaterQuality, 2); }},
    // A cell radius is kept as read (a negative one walks no cell) within the largest map.
    {"negative cell radius", {"COLLISIONDIST,-3"}, [] { EXPECT_EQ(SystemSettings.COLLISIONDIST, -3); }},
    {"huge cell radius",
     {"CHARACTERSEEDIST,99999"},
     [] { EXPECT_EQ(SystemSettings.CHARACTERSEEDIST, 1024); }},
    {"huge negative cell radius", {"MAPSEEDIST,-99999"}, [] { EXPECT_EQ(SystemSettings.MAPSEEDIST, -1024); }},
    {"name is upper-cased",
     {"COLLECTMONEY,gold"},
     [] { EXPECT_EQ(SystemSettings.COLLECTMONEY.Name, "GOLD"); }},
    {"text keeps its comma",
     {"SAVELISTPOS,10,20,30,40,a, b"},
     [] {
         // The text is everything after the fourth number and its comma, so commas inside it do
         // not split it.
         const int expected[4] = {10, 20, 30, 40};
         EXPECT_TRUE(std::equal(expected, expected + 4, SystemSettings.SAVELISTPOS.Values));
         EXPECT_EQ(SystemSettings.SAVELISTPOS.Text, "a, b");
     }},
    {"text absent is empty", {"TOPSLISTPOS,1,2,3,4"}, [] { EXPECT_EQ(SystemSettings.TOPSLISTPOS.Text, ""); }},
    {"key name F", {"KEYWEAPONUSE,F"}, [] { EXPECT_EQ(SystemSettings.KEYWEAPONUSE, 70); }},
    {"key name in lower case", {"KEYWEAPONUSE,mouse_l"}, [] { EXPECT_EQ(SystemSettings.KEYWEAPONUSE, 997); }},
    {"key number 13", {"KEYWEAPONUSE,13"}, [] { EXPECT_EQ(SystemSettings.KEYWEAPONUSE, 13); }},
    {"key beyond 999 is ignored", {"KEYWEAPONUSE,5000"}, [] { EXPECT_EQ(SystemSettings.KEYWEAPONUSE, 32); }},
    {"negative key is ignored", {"KEYWEAPONUSE,-1"}, [] { EXPECT_EQ(SystemSettings.KEYWEAPONUSE, 32); }},
    {"strategy keys, one beyond 999 kept",
     {"STRATEGYKEY,1,2,3000,4"},
     [] {
         // 3000 is no key code, so the third place keeps its start value of 37 while its
         // neighbours are still set.
         const int expected[4] = {1, 2, 37, 4};
         EXPECT_TRUE(std::equal(expected, expected + 4, SystemSettings.STRATEGYKEY));
     }},
    {"five zeros clear ShadowGroupAny; RENDERGROUP leaves it",
     {"SHADOWSQUALITY,0,0,0,0,0", "RENDERGROUP,1,1,1,1,1"},
     [] {
         EXPECT_FALSE(ShadowGroupAny);
         for (bool on : ShadowGroup) EXPECT_FALSE(on);
         for (bool on : RenderGroup) EXPECT_TRUE(on);
     }},
    {"short RENDERGROUP switches the missing groups off",
     {"RENDERGROUP,1,-1"},
     [] {
         // Here -1 counts as on; the three values not given read as 0 and switch their groups off.
         const bool expected[5] = {true, true, false, false, false};
         EXPECT_TRUE(std::equal(expected, expected + 5, RenderGroup));
     }},
    {"one shadow group keeps ShadowGroupAny",
     {"SHADOWSQUALITY,0,0,0,0,1"},
     [] { EXPECT_TRUE(ShadowGroupAny); }},
    {"GAMMAPOWER 2", {"GAMMAPOWER,2"}, [] { EXPECT_FLOAT_EQ(GammaExponent, 0.5f); }},
    {"GAMMAPOWER 0 keeps the previous gamma",
     {"GAMMAPOWER,4", "GAMMAPOWER,0", "GAMMAPOWER,x"},
     [] {
         // The exponent is 1 / power, so 4 gives 0.25. A power of 0 would divide by zero, and "x"
         // reads as 0, so both lines are ignored and the 4 stays.
         EXPECT_EQ(SystemSettings.GAMMAPOWER, 4);
         EXPECT_FLOAT_EQ(GammaExponent, 0.25f);
     }},
    // A negative power is a power: its ramp stands at the top (the camera holds it there).
    {"GAMMAPOWER -2 is taken as written",
     {"GAMMAPOWER,4", "GAMMAPOWER,-2"},
     [] {
         EXPECT_EQ(SystemSettings.GAMMAPOWER, -2);
         EXPECT_FLOAT_EQ(GammaExponent, -0.5f);
     }},
    {"CAMERAWALKHEIGHT sets CameraDistance",
     {"CAMERAWALKHEIGHT,3"},
     [] { EXPECT_FLOAT_EQ(CameraDistance, 3.0f * 0.2f); }},
    {"STRATEGYBORDER keeps its fifth value twice",
     {"STRATEGYBORDER,1,2,3,4,5"},
     [] {
         EXPECT_FLOAT_EQ(SystemSettings.STRATEGYBORDER[4], 5.0f);
         EXPECT_FLOAT_EQ(StrategyHeightLimit, 5.0f);
     }},
    {"TIMERSTEP above 0 switches it on",
     {"TIMERSTEP,0.25"},
     [] {
         EXPECT_FLOAT_EQ(SystemSettings.TIMERSTEP, 0.25f);
         EXPECT_TRUE(SystemSettings.TIMERSTEPON);
     }},
    {"TIMERSTEP below 0 leaves it off", {"TIMERSTEP,-1"}, [] { EXPECT_FALSE(SystemSettings.TIMERSTEPON); }},
    {"TIMEFLOW above 0", {"TIMEFLOW,3"}, [] { EXPECT_TRUE(SystemSettings.TIMEFLOW); }},
    {"VIEWDISTMAX derived values",
     {"VIEWDISTMAX,896"},
     [] {
         // The values follow the ratio to 448: 896 / 448 = 2, the light distance is 24 x 2 = 48,
         // and the half-widths are 4 x 2 = 8 cells.
         EXPECT_FLOAT_EQ(ViewDistance, 896.0f);
         EXPECT_FLOAT_EQ(ViewDistanceRatio, 2.0f);
         EXPECT_FLOAT_EQ(LightCameraDistance, 48.0f);
         EXPECT_EQ(ViewRegionRadiusX, 8);
         EXPECT_EQ(ViewRegionRadiusZ, 8);
     }},
    {"a second VIEWDISTMAX replaces the first",
     {"VIEWDISTMAX,896", "VIEWDISTMAX,224"},
     [] {
         // Worked out from 224 alone: 224 / 448 = 0.5, 24 x 0.5 = 12, 4 x 0.5 = 2. Scaling the
         // values left by 896 would go wrong on a second line.
         EXPECT_FLOAT_EQ(ViewDistanceRatio, 0.5f);
         EXPECT_FLOAT_EQ(LightCameraDistance, 12.0f);
         EXPECT_EQ(ViewRegionRadiusX, 2);
     }},
    {"VIEWDISTMAX rounds halves to even", {"VIEWDISTMAX,56"}, [] { EXPECT_EQ(ViewRegionRadiusX, 0); }},
    {"VIEWDISTMAX rounds 1.5 to 2", {"VIEWDISTMAX,168"}, [] { EXPECT_EQ(ViewRegionRadiusZ, 2); }},
    // The half-widths are cells: a view past the region grid's 128 keeps its own.
    {"VIEWDISTMAX of 128 times 448: half-widths of 512 cells",
     {"VIEWDISTMAX,57344"},
     [] {
         EXPECT_EQ(ViewRegionRadiusX, 512);
         EXPECT_EQ(ViewRegionRadiusZ, 512);
     }},
    {"VIEWDISTMAX past the grid: held to its 1024 cells",
     {"VIEWDISTMAX,1e30"},
     [] { EXPECT_EQ(ViewRegionRadiusX, 1024); }},
    {"a negative VIEWDISTMAX past the grid: held to -1024",
     {"VIEWDISTMAX,-1e30"},
     [] { EXPECT_EQ(ViewRegionRadiusZ, -1024); }},
    {"repeated key: the last wins",
     {"GRAVITY,1", "JUMPSPEED,7", "GRAVITY,2"},
     [] {
         EXPECT_FLOAT_EQ(SystemSettings.GRAVITY, 2.0f);
         EXPECT_FLOAT_EQ(SystemSettings.JUMPSPEED, 7.0f);
     }},
    {"blank and empty records are skipped",
     {"", "   ", "\t", "GRAVITY,3"},
     [] { EXPECT_FLOAT_EQ(SystemSettings.GRAVITY, 3.0f); }},
    {"unknown keys and stray commas change nothing",
     {"NOSUCHKEY,1,2,3", ",GRAVITY,5", "GRAVITYX,5", "GRAV ITY,5"},
     [] {
         // Compared as one struct, so only SKYSTORM may differ from the start values. A line
         // starting with a comma has an empty key and must not be taken as GRAVITY.
         SystemSettingsType expected = Defaults;
         expected.SKYSTORM = -1;  // every read sets it to the last sky index: none loaded
         EXPECT_EQ(SystemSettings, expected);
     }},
};

void PrintTo(const FormCase& c, std::ostream* os) { *os << c.what; }

class SettingsFormTest : public SettingsTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(SettingsFormTest, ReadsTheValue) {
    Read(GetParam().lines);
    GetParam().check();
}

INSTANTIATE_TEST_SUITE_P(Forms, SettingsFormTest, ::testing::ValuesIn(FormCases),
                         [](const ::testing::TestParamInfo<FormCase>& info) {
                             // The index keeps names unique, which GoogleTest requires, even if
                             // two labels become equal once their signs are underscores.
                             std::string name;
                             for (char c : std::string(info.param.what))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name + "_" + std::to_string(info.index);
                         });

TEST_F(SettingsTest, TableDefaultsAreTheStartValues) {
    // Scribble over every key, then the table's defaults must give back the start values.
    for (const std::string& key : SettingsKeyNames()) ApplySettingsLine(key + ",3,3,3,3,3,three", false);
    // Every key has been overwritten by now, so a default the reset leaves out would show. Globals
    // outside SystemSettings and the values derived from them have to come back too.
    ResetSystemSettings();
    EXPECT_EQ(SystemSettings, Defaults);
    EXPECT_FLOAT_EQ(WaterLevel, -1.0f);
    EXPECT_EQ(MusicVolume, 100);
    EXPECT_EQ(WaterQuality, 4);
    EXPECT_EQ(SkySwitches, SkySwitchesType{});
    for (bool on : ShadowGroup) EXPECT_TRUE(on);
    for (bool on : RenderGroup) EXPECT_TRUE(on);
    EXPECT_TRUE(ShadowGroupAny);
    EXPECT_FLOAT_EQ(GammaExponent, 1.0f);
    EXPECT_FLOAT_EQ(StrategyHeightLimit, 16.0f);
    EXPECT_FLOAT_EQ(ViewDistanceRatio, 1.0f);
    EXPECT_EQ(ViewRegionRadiusX, 4);
    EXPECT_FLOAT_EQ(LightCameraDistance, 0.0f);  // until VIEWDISTMAX is given
}

TEST_F(SettingsTest, EveryKeyOnceInUpperCase) {
    const std::vector<std::string> keys = SettingsKeyNames();
    // Adding or removing a key means changing this count. The set below drops duplicates, so equal
    // sizes mean that no key appears twice.
    EXPECT_EQ(keys.size(), 84u);
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size());
    for (const std::string& key : keys) EXPECT_EQ(key, UpperCase(key));
}

TEST_F(SettingsTest, EveryReadResetsItsFewValuesFirst) {
    // Four textures make 3 the last index, which the reset of SKYSTORM is checked against below.
    SkyDayTextures = {10, 11, 12, 13};
    Read({"SKYCHANGE,0", "TIMEFLOW,1", "TIMERSTEP,0.5", "INVENTORYINFO,0", "STATISTICENABLED,0",
          "QUESTENABLED,0", "QUESTMODE,2", "SKYSTORM,1", "GRAVITY,2", "SKYBEGIN,3"});
    // The reset to 3 comes before the lines are applied, so the 1 from the file stays.
    EXPECT_EQ(SystemSettings.SKYSTORM, 1);
    EXPECT_TRUE(SystemSettings.TIMERSTEPON);

    // None of the keys reset by a read is in this line, so what the checks see comes from the
    // reset and not from a value given.
    Read({"JUMPSPEED,1"});
    EXPECT_TRUE(SystemSettings.SKYCHANGE);
    EXPECT_FALSE(SystemSettings.TIMEFLOW);
    EXPECT_FLOAT_EQ(SystemSettings.TIMERSTEP, 0.0f);
    EXPECT_FALSE(SystemSettings.TIMERSTEPON);
    EXPECT_TRUE(SystemSettings.INVENTORYINFO);
    EXPECT_TRUE(SystemSettings.STATISTICENABLED);
    EXPECT_TRUE(SystemSettings.QUESTENABLED);
    EXPECT_EQ(SystemSettings.QUESTMODE, 1);
    EXPECT_EQ(SystemSettings.SKYSTORM, 3);  // the last index of SkyDayTextures
    // Keys without a reset keep the first read's values.
    EXPECT_FLOAT_EQ(SystemSettings.GRAVITY, 2.0f);
    EXPECT_EQ(SystemSettings.SKYBEGIN, 3);
}

TEST_F(SettingsTest, WaveGroupLoadsOnTheFirstReadOnly) {
    SoundFolder = "data/Sound/";
    Read({"WAVEGROUP,voices"});
    ASSERT_EQ(LoadedWaveLists.size(), 1u);
    // The path is SoundFolder, the upper-cased name and .snd, joined without a separator, so the
    // folder has to end in a slash.
    EXPECT_EQ(LoadedWaveLists[0], "data/Sound/VOICES.snd");
    EXPECT_EQ(SystemSettings.WAVEGROUP, "VOICES");

    // With reload true the line is ignored: no second load, and the name still tells which list is
    // loaded.
    Read({"WAVEGROUP,other"}, true);
    EXPECT_EQ(LoadedWaveLists.size(), 1u);
    EXPECT_EQ(SystemSettings.WAVEGROUP, "VOICES");
}

TEST_F(SettingsTest, CollectVariablesFollowReloadedScripts) {
    GlobalVars = {{"MONEY", 0, 5, ""}, {"SCORE", 0, 7, ""}};
    Read({"COLLECTDATA,score,1,2,3", "COLLECTMONEY,money"});
    // SCORE is row 1 of GlobalVars. VarIndex is tied to this table; CollectVarIndex is the way to
    // ask once scripts may have changed.
    EXPECT_EQ(SystemSettings.COLLECTDATA.VarIndex, 1);
    EXPECT_EQ(SystemSettings.COLLECTDATA.Values[2], 3);
    EXPECT_EQ(CollectVarIndex(SystemSettings.COLLECTMONEY), 0);

    // Scripts loaded again put the variables elsewhere; the settings keep the name.
    ResetScriptTables();
    GlobalVars = {{"SCORE", 0, 1, ""}, {"X", 0, 0, ""}, {"MONEY", 0, 2, ""}};
    // Row 1 is X now, so the index found earlier would point at another variable; the lookup has
    // to go by the name again.
    EXPECT_EQ(CollectVarIndex(SystemSettings.COLLECTDATA), 0);
    EXPECT_EQ(CollectVarIndex(SystemSettings.COLLECTMONEY), 2);

    // A variable that no longer exists is none, and so is an absent name.
    ResetScriptTables();
    // The table is empty after the reset, and -1 stands for no variable; callers have to test for
    // it before indexing.
    EXPECT_EQ(CollectVarIndex(SystemSettings.COLLECTDATA), -1);
    Read({"COLLECTDATA"});
    EXPECT_EQ(SystemSettings.COLLECTDATA.Name, "");
    EXPECT_EQ(CollectVarIndex(SystemSettings.COLLECTDATA), -1);
}

TEST_F(SettingsTest, GarbageValuesKeepEveryValueInItsRange) {
    // Missing values, numbers beyond 32 bits and beyond a float (1e39), words that can parse as
    // not finite, plain letters, the integer limits and bytes that are no text.
    const char* const values[] = {"",
                                  ",,,,,,",
                                  "-1,-1,-1,-1,-1",
                                  "99999999999,99999999999,99999999999",
                                  "1e39,-1e39,nan,inf",
                                  "x,y,z",
                                  "-2147483648,2147483647",
                                  "\xff\xfe,\x01"};
    for (const std::string& key : SettingsKeyNames())
        for (const char* value : values) {
            ApplySettingsLine(key + "," + value, false);
            EXPECT_TRUE(SystemSettings.KEYWEAPONUSE >= 0 && SystemSettings.KEYWEAPONUSE < KeyCodeCount)
                << key;
            for (int32_t code : SystemSettings.STRATEGYKEY)
                EXPECT_TRUE(code >= 0 && code < KeyCodeCount) << key;
            // Zero here would make the exponent 1 / 0.
            EXPECT_NE(SystemSettings.GAMMAPOWER, 0) << key;
            EXPECT_TRUE(std::isfinite(GammaExponent)) << key;
            for (int32_t radius :
                 {SystemSettings.MAPSEEDIST, SystemSettings.CHARACTERSEEDIST, SystemSettings.COLLISIONDIST})
                EXPECT_TRUE(radius >= -MaxMapSize && radius <= MaxMapSize) << key;
            EXPECT_TRUE(std::isfinite(SystemSettings.GRAVITY) && std::isfinite(ViewDistanceRatio)) << key;
            // The float behind this value can lie far outside an integer's range, where a
            // conversion is undefined, so it must be held to the limit first.
            EXPECT_LE(std::abs(ViewRegionRadiusX), MaxMapSize) << key;
        }
}

TEST_F(SettingsTest, DamagedFileThrowsAndLeavesTheChannelEmpty) {
    std::vector<uint8_t> bytes = ScrambleRecords({"GRAVITY,3", "JUMPSPEED,9"});
    // "JUMPSPEED,9" has 11 characters, so its length promises 11 bytes and 8 are left; the GRAVITY
    // record before it is whole.
    bytes.resize(bytes.size() - 3);  // cut into the last record
    EXPECT_THROW(LoadSystemInfoBytes(bytes.data(), bytes.size(), false), LoadError);
    EXPECT_FLOAT_EQ(SystemSettings.GRAVITY, 3.0f);  // records before the damage are taken
    // The channel has to be emptied on the error path as well, or the damaged bytes would stay
    // loaded.
    EXPECT_EQ(MemChannels[1].Size, 0);
}

TEST_F(SettingsTest, ReadsTheFileOfTheDataFolder) {
    const std::filesystem::path folder = std::filesystem::path(QM_BINARY_DIR) / "settings_test_data";
    std::filesystem::create_directories(folder);
    DataFolder = folder.string() + "/";
    ASSERT_TRUE(WriteScrambledFile(DataFolder + "SystemInfo.dat", {"MAPSEEDIST,9", "FOGCOLOR,1,2,3"}));
    LoadSystemInfo(false);
    EXPECT_EQ(SystemSettings.MAPSEEDIST, 9);
    EXPECT_EQ(SystemSettings.FOGCOLOR, 0xFF010203u);
    EXPECT_EQ(MemChannels[1].Size, 0);

    std::filesystem::remove(DataFolder + "SystemInfo.dat");
    // A missing settings file is an error even on a reload, unlike a missing container.
    EXPECT_THROW(LoadSystemInfo(true), LoadError);
}

}  // namespace
