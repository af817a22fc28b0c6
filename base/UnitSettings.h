// The settings file "SystemInfo.dat": one key word and its comma-separated values per
// scrambled record. The reader is one table, a row per key (name, value form, target,
// default); the same table restores the defaults. Values land in the settings group of
// the data model, declared below (SystemSettings and the settings values with names of
// their own).
//
// Unknown keys are ignored, a key given twice takes its last value, malformed numbers
// read as their leading part and missing values as 0. Values that would reach outside
// the table they index are not taken: key codes outside 0..999 keep the previous value,
// as do GAMMAPOWER 0 (no reciprocal) and a number that is not finite; cell radii are
// held to 0..1024. A byte takes the low byte of its integer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------
// The settings group: the values of "SystemInfo.dat"
// ---------------------------------------------------------------------------------
//
// Fields carry the name of their settings key. Values that other parts of the engine
// know by a name of their own (WaterLevel, ShadowGroup, ...) are separate globals below.
// The start values are the settings' defaults; ResetSystemSettings restores them.

struct ListPosType {  // a list of the script menu: left x, second value, top y, row height, text
    int32_t Values[4] = {560, 950, 230, 48};
    std::string Text = "........";
    bool operator==(const ListPosType&) const = default;
};

// A global variable named by the settings (COLLECTDATA, COLLECTMONEY). The row is looked
// up when the key is read and again whenever the script tables were replaced since
// (scripts loaded again can move the variable), so use CollectVarIndex, not VarIndex.
struct CollectVarType {
    std::string Name;               // empty: none
    int32_t Values[3] = {0, 0, 0};  // COLLECTDATA's three integers
    int32_t VarIndex = -1;          // row of GlobalVars at the last lookup
    uint32_t Generation = 0;        // ScriptGeneration at the last lookup
    bool operator==(const CollectVarType&) const = default;
};
int32_t CollectVarIndex(CollectVarType& var);  // the current GlobalVars row, -1 when absent

struct SkySwitchesType {
    bool LayerDrift = true;
    bool CloudLayer = true;
    float PanoramaHeight = -0.25f;     // the y at which panorama and floor stand
    float PanoramaHeightScale = 0.0f;  // above 0: the loader scales the panorama model by it
    bool operator==(const SkySwitchesType&) const = default;
};

struct SystemSettingsType {
    int32_t SKYBEGIN = 0;
    int32_t SKYSTORM = 0;
    bool SKYCHANGE = true;
    bool TIMEFLOW = false;
    float TIMERSTEP = 0;
    bool TIMERSTEPON = false;  // on when TIMERSTEP is above 0
    bool INVENTORYINFO = true;
    bool STATISTICENABLED = true;
    bool QUESTENABLED = true;
    uint8_t QUESTMODE = 1;
    uint32_t DESCCOLOR = 0xFFFFFFFF;
    bool MONEYMESSAGE = false;
    bool PICKUPMESSAGE = true;
    float GRAVITY = 8.0f;
    float JUMPSPEED = 4.0f;
    float HIGHLIMIT = 0.0f;
    CollectVarType COLLECTDATA;
    CollectVarType COLLECTMONEY;
    bool HELPENABLED = true;
    bool MENUENABLED = true;
    bool INVENTORYENABLED = true;
    bool HIDEDEADCHARACTER = false;
    float SWIMHEIGHT = -1.6f;
    float NOSWIMHEIGHT = -1.4f;
    float SWIMDEEPLIMIT = -8.0f;
    uint32_t FOGCOLOR = 0xFFE1B486;
    bool SHADOWON = true;
    int32_t SHADOWFORCE = 0;
    uint8_t SHADOWALPHA = 128;
    float FOGDENSITYMIN = 0.025f;
    float VIEWDISTMAX = 448.0f;
    int32_t MAPSEEDIST = 6;
    int32_t CHARACTERSEEDIST = 12;
    float VIEWDISTSCALE = 1.0f;
    std::string WAVEGROUP;  // empty: none
    float CAMERADIRYMAX = 0.4f;
    float CAMERADIRYMIN = 0.1f;
    float CAMERAY = 0.3f;
    bool CANTOUCH = false;
    float CHARACTERSHADOWSCALE = 1.0f;
    float CAMERAWALKHEIGHT = 2.0f;
    uint32_t BACKCOLOR = 0xFF000000;
    bool CANSLIDE = false;
    bool ITEMTOOBJECT = true;
    bool WEAPONSHORTCUT = true;
    bool CAMERAALPHA = false;
    bool MENUMOUSEOVER = false;
    bool MENUSTRATEGYOVER = false;
    int32_t COLLISIONDIST = 5;
    uint8_t AIMMODE = 0;
    float STATFIRE[2] = {0.5f, 1.0f};
    float STATSPEED[2] = {0.95f, 1.45f};
    float STATJUMP[2] = {0.95f, 1.45f};
    float STATFATIGUEDOWN[2] = {1.15f, 0.25f};
    float SKILLFIRE[2] = {0.5f, 1.0f};
    int32_t KEYWEAPONUSE = 32;  // a key code 0..999
    uint8_t WALKSPEEDMODE = 0;
    bool LOCKVIEWDIST = true;
    float GPSPOS[4] = {0.0f, -1.6f, 10.0f, 0.15f};
    bool GPSKEY = true;
    ListPosType SAVELISTPOS;
    ListPosType TOPSLISTPOS;
    uint8_t TIMESCHEDULEMODE = 0;
    int32_t STRATEGYKEY[4] = {38, 40, 37, 39};  // forward, back, left, right
    float OBJ_TURNSPEEDMAX = 1.0f;
    float BEZIER_DIST_FACTOR = 0.4f;
    int32_t WAY_BACK_OFFSET = 100;
    float BLENDDISTFACTOR = 0.15f;
    bool OBJECTREGIONALWAYSVISIBLE = false;
    float SHADEGROUNDPARAM[2] = {5.0f, 0.125f};
    int32_t GAMMAPOWER = 1;               // never 0
    float LIGHTFACTOR[2] = {0.5f, 0.3f};  // diffuse, ambient
    float IMPORTMAPSCALE = 0.0f;
    int32_t IMPORTGROUNDINDEX = -1;
    float STRATEGYBORDER[5] = {64, 64, 64, 64, 16};  // left, near, right, far, clearance (configured copy)
    float SHADOWVOLDIST = 96.0f;
    uint32_t SMOKE01 = 0x00808080;
    uint32_t SMOKE02 = 0x00303030;
    uint32_t SMOKE03 = 0x00208010;
    bool operator==(const SystemSettingsType&) const = default;
};
extern SystemSettingsType SystemSettings;

// Settings values with names of their own.
extern float WaterLevel;             // WATERHEIGHT: the height of the water surface; -1
extern bool ShadowGroup[5];          // SHADOWSQUALITY: 0 main character, 1 characters, 3 objects, 4 items
extern bool ShadowGroupAny;          // set when any ShadowGroup entry is on
extern bool RenderGroup[5];          // RENDERGROUP: 0 characters, 1 animals, 2 objects updated and drawn
extern uint8_t WaterQuality;         // WATERQUALITY; 4
extern SkySwitchesType SkySwitches;  // SKY
extern int32_t MusicVolume;          // MUSICVOLUME percentage; 100
extern float GammaExponent;          // 1 / GAMMAPOWER; 1
extern float StrategyHeightLimit;    // STRATEGYBORDER's fifth value in use; 16
extern float ViewDistance;           // the distance of the frame's view tests; VIEWDISTMAX, 448
extern float ViewDistanceRatio;      // VIEWDISTMAX / 448; 1
extern float LightCameraDistance;    // 24 x ViewDistanceRatio, 0 until VIEWDISTMAX is given
// Round(4 x ViewDistanceRatio), held to -1024..1024; 4, 4. Cells, not regions: the
// half-widths of the frame's view cell rectangle (render/UnitFrameState.h).
extern int32_t ViewRegionRadiusX, ViewRegionRadiusZ;
// The last read gave SKYSTORM. Without it the key's default is the last SkyDayTextures
// row as the list stood at the read; start-up derives it again once the list is filled.
extern bool SkyStormGiven;

void ResetSystemSettings();  // every settings value back to its default

// ---------------------------------------------------------------------------------
// The reader
// ---------------------------------------------------------------------------------

// Reads DataFolder + "SystemInfo.dat". With Reload true the key WAVEGROUP is ignored (the
// wave list is loaded once). A missing or damaged file throws LoadError (the start-up
// loader does not catch it, so start-up ends with its message).
void LoadSystemInfo(bool Reload);
// The same on records already in memory (tests, fuzzing); throws LoadError when damaged.
void LoadSystemInfoBytes(const uint8_t* data, size_t size, bool Reload);
// Applies one text line as the reader does (after the resets of a read).
void ApplySettingsLine(const std::string& line, bool Reload);

// Called with SoundFolder + the WAVEGROUP name + ".snd" on the first read; it loads the
// sound object's wave list. The settings sit below the sound unit, so program start puts
// the loader here before the first read (HandInUnitHooks, core/UnitHooks.h); a read that
// meets WAVEGROUP while it is null ends the program. Tests put a recorder here.
using WaveListLoaderType = void (*)(const std::string& path);
extern WaveListLoaderType WaveListLoader;

// The keys of the table in order, for tests and tools.
std::vector<std::string> SettingsKeyNames();
