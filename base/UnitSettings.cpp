/*
 * Turns the text records of SystemInfo.dat into typed settings through one table, whose rows tie a
 * key to a value form, a target, defaults and an optional hook for derived values. A load resets
 * the values that must not carry over, seeds and fills memory channel 1, and hands each record to
 * ApplySettingsLine, which finds the row and lets ApplyRow take the tokens in order. The token
 * line is shared state, so a record is used up before the next one is set. ResetSystemSettings
 * goes back to the table's defaults without reading a file.
 */
#include "base/UnitSettings.h"

#include "base/UnitGlobal.h"
#include "base/UnitHandIn.h"
#include "base/UnitLoadError.h"
#include "base/UnitRecords.h"
#include "base/UnitUtils.h"

#include <algorithm>
#include <array>
#include <cmath>

// The settings group; the start values are the defaults the reader's table restores.
SystemSettingsType SystemSettings;
// These start values repeat the table's defaults, and ResetSystemSettings writes the derived ones
// once more, so a changed default has to change in each place.
float WaterLevel = -1.0f;
bool ShadowGroup[5] = {true, true, true, true, true};
// True while at least one of the five ShadowGroup switches is on; AfterShadowsQuality recomputes
// it.
bool ShadowGroupAny = true;
bool RenderGroup[5] = {true, true, true, true, true};
uint8_t WaterQuality = 4;
SkySwitchesType SkySwitches;
int32_t MusicVolume = 100;
// The reciprocal of GAMMAPOWER: a power of 2 gives 0.5.
float GammaExponent = 1.0f;
// A copy of the fifth STRATEGYBORDER value, refreshed by AfterStrategyBorder.
float StrategyHeightLimit = 16.0f;
float ViewDistance = 448.0f;
float ViewDistanceRatio = 1.0f;
float LightCameraDistance = 0.0f;
// Half-widths in cells, 4 at the default distance of 448; AfterViewDistMax keeps the two equal.
int32_t ViewRegionRadiusX = 4, ViewRegionRadiusZ = 4;
// Tells a SKYSTORM given by a record from the value that ResetBeforeRead derives from the sky
// list.
bool SkyStormGiven = false;

// Returns the cached GlobalVars index and searches by name again only when the cache may be stale:
// the script generation changed, the list became too short, or another name now stands at that
// index. A result of -1 is kept for its generation as well, so an unknown name is not searched for
// on every call.
int32_t CollectVarIndex(CollectVarType& var) {
    if (var.Name.empty()) return var.VarIndex = -1;
    // The range tests come before GlobalVars is indexed; in the other order a shortened list would
    // be read past its end.
    if (var.Generation != ScriptGeneration || var.VarIndex >= static_cast<int32_t>(GlobalVars.size()) ||
        (var.VarIndex >= 0 && GlobalVars[var.VarIndex].Name != var.Name)) {
        var.VarIndex = FindGlobalVar(var.Name);
        var.Generation = ScriptGeneration;
    }
    return var.VarIndex;
}

WaveListLoaderType WaveListLoader = nullptr;  // program start hands in the sound object's loader

namespace {

// The form decides both how ApplyRow reads the tokens and which type Target is cast to, so a new
// form needs a case there and in WriteDefault.
enum class ValueForm : uint8_t {
    Integer,        // int32 values
    Count,          // int32 cell radius, held to -MaxMapSize..MaxMapSize (no map is larger;
                    // near the 32-bit limits a square's corners would overflow); a negative
                    // one walks no cell
    Byte,           // uint8 values: the low byte of the integer
    Number,         // float values; a non-finite number keeps the previous value
    // A value of -1 is off in this form but on in SwitchNonZero.
    Switch,         // bool: on at 1 or more
    SwitchNonZero,  // bool: on for any non-zero value
    Colour,         // uint32 ARGB from R, G, B with alpha 255
    ColourNoAlpha,  // uint32 from R, G, B with alpha 0
    Name,           // upper-cased token
    KeyName,        // a key code by number or by KeyNameTable name
    KeyCodes,       // key codes by number
    ListPos,        // four integers and the rest of the line
    Collect,        // a GlobalVars name and Count integers
    Sky,            // two non-zero switches and two numbers
    Gamma,          // a non-zero integer, stored with its reciprocal
    WaveGroup,      // a name; loads the wave list on the first read only
};

struct SettingRowType {
    // Compared exactly with the upper-cased key token, so a key is written in capitals in the
    // table.
    const char* Key;
    ValueForm Form;
    // Carries no type of its own: a row whose form does not match the type of its target would
    // write through a wrong pointer type.
    void* Target;
    // May be 0 for a Collect key that has a name but no integers. More than 5 would read past the
    // end of Default.
    int Count;                      // values of the key
    // A double holds every 32-bit colour word exactly, so one array serves all forms. Entries left
    // out are 0.
    std::array<double, 5> Default;  // per value; colours as their word
    // ApplyRow runs it even when the value read was rejected; WriteDefault does not run it.
    void (*After)();                // derived values, run when the key is read
    // Without this flag, a key that is absent from the new file keeps its value from the read
    // before.
    bool ResetEachRead;             // set to its default before every read
};

// A step of 0.5 turns the flag on; 0 or a negative step turns it off.
void AfterTimerStep() { SystemSettings.TIMERSTEPON = SystemSettings.TIMERSTEP > 0; }

// A distance of 896 gives a ratio of 2, a light camera distance of 48 and a radius of 8 cells, as
// long as MaxMapSize allows it. A distance of 504 gives 4.5 cells, which rounds to the even 4.
void AfterViewDistMax() {
    const float value = SystemSettings.VIEWDISTMAX;
    ViewDistance = value;
    ViewDistanceRatio = value / 448.0f;
    LightCameraDistance = 24.0f * ViewDistanceRatio;
    // Round with halves to even. The half-widths are in cells: they size the frame's cell
    // rectangle around the eye's cell, which is cut to the map. Like the cell radii they are
    // held to the grid's side, past which that rectangle of an eye on the map is the whole
    // map anyway, and an int32 can hold eye cell plus half-width; not a number gives 0.
    const float radius = std::clamp(4.0f * ViewDistanceRatio, float(-MaxMapSize), float(MaxMapSize));
    // The finite test guards the cast, because clamp lets a not-a-number value through and
    // converting that to an integer is undefined.
    ViewRegionRadiusX = ViewRegionRadiusZ =
        std::isfinite(radius) ? static_cast<int32_t>(std::nearbyint(radius)) : 0;
}

// The default height of 2.0 gives a distance of 0.4.
void AfterCameraWalkHeight() { CameraDistance = SystemSettings.CAMERAWALKHEIGHT * 0.2f; }

void AfterShadowsQuality() {
    ShadowGroupAny = std::any_of(std::begin(ShadowGroup), std::end(ShadowGroup), [](bool b) { return b; });
}

void AfterStrategyBorder() { StrategyHeightLimit = SystemSettings.STRATEGYBORDER[4]; }

// clang-format off
constexpr SettingRowType SettingsTable[] = {
    {"SKYBEGIN", ValueForm::Integer, &SystemSettings.SKYBEGIN, 1, {0}, nullptr, false},
    {"SKYSTORM", ValueForm::Integer, &SystemSettings.SKYSTORM, 1, {0}, nullptr, true},
    {"SKYCHANGE", ValueForm::Switch, &SystemSettings.SKYCHANGE, 1, {1}, nullptr, true},
    {"TIMEFLOW", ValueForm::Switch, &SystemSettings.TIMEFLOW, 1, {0}, nullptr, true},
    {"TIMERSTEP", ValueForm::Number, &SystemSettings.TIMERSTEP, 1, {0}, AfterTimerStep, true},
    {"INVENTORYINFO", ValueForm::Switch, &SystemSettings.INVENTORYINFO, 1, {1}, nullptr, true},
    {"STATISTICENABLED", ValueForm::Switch, &SystemSettings.STATISTICENABLED, 1, {1}, nullptr, true},
    {"QUESTENABLED", ValueForm::Switch, &SystemSettings.QUESTENABLED, 1, {1}, nullptr, true},
    {"QUESTMODE", ValueForm::Byte, &SystemSettings.QUESTMODE, 1, {1}, nullptr, true},
    {"DESCCOLOR", ValueForm::Colour, &SystemSettings.DESCCOLOR, 1, {double(0xFFFFFFFFu)}, nullptr, false},
    {"MONEYMESSAGE", ValueForm::Switch, &SystemSettings.MONEYMESSAGE, 1, {0}, nullptr, false},
    {"PICKUPMESSAGE", ValueForm::Switch, &SystemSettings.PICKUPMESSAGE, 1, {1}, nullptr, false},
    {"GRAVITY", ValueForm::Number, &SystemSettings.GRAVITY, 1, {8.0}, nullptr, false},
    {"JUMPSPEED", ValueForm::Number, &SystemSettings.JUMPSPEED, 1, {4.0}, nullptr, false},
    {"HIGHLIMIT", ValueForm::Number, &SystemSettings.HIGHLIMIT, 1, {0.0}, nullptr, false},
    {"COLLECTDATA", ValueForm::Collect, &SystemSettings.COLLECTDATA, 3, {0, 0, 0}, nullptr, false},
    {"COLLECTMONEY", ValueForm::Collect, &SystemSettings.COLLECTMONEY, 0, {0}, nullptr, false},
    {"HELPENABLED", ValueForm::Switch, &SystemSettings.HELPENABLED, 1, {1}, nullptr, false},
    {"MENUENABLED", ValueForm::Switch, &SystemSettings.MENUENABLED, 1, {1}, nullptr, false},
    {"INVENTORYENABLED", ValueForm::Switch, &SystemSettings.INVENTORYENABLED, 1, {1}, nullptr, false},
    {"HIDEDEADCHARACTER", ValueForm::Switch, &SystemSettings.HIDEDEADCHARACTER, 1, {0}, nullptr, false},
    {"WATERHEIGHT", ValueForm::Number, &WaterLevel, 1, {-1.0}, nullptr, false},
    {"SWIMHEIGHT", ValueForm::Number, &SystemSettings.SWIMHEIGHT, 1, {-1.6}, nullptr, false},
    {"NOSWIMHEIGHT", ValueForm::Number, &SystemSettings.NOSWIMHEIGHT, 1, {-1.4}, nullptr, false},
    {"SWIMDEEPLIMIT", ValueForm::Number, &SystemSettings.SWIMDEEPLIMIT, 1, {-8.0}, nullptr, false},
    {"FOGCOLOR", ValueForm::Colour, &SystemSettings.FOGCOLOR, 1, {double(0xFFE1B486u)}, nullptr, false},
    {"SHADOWON", ValueForm::Switch, &SystemSettings.SHADOWON, 1, {1}, nullptr, false},
    {"SHADOWFORCE", ValueForm::Integer, &SystemSettings.SHADOWFORCE, 1, {0}, nullptr, false},
    {"SHADOWALPHA", ValueForm::Byte, &SystemSettings.SHADOWALPHA, 1, {128}, nullptr, false},
    {"FOGDENSITYMIN", ValueForm::Number, &SystemSettings.FOGDENSITYMIN, 1, {0.025}, nullptr, false},
    {"VIEWDISTMAX", ValueForm::Number, &SystemSettings.VIEWDISTMAX, 1, {448.0}, AfterViewDistMax, false},
    {"MAPSEEDIST", ValueForm::Count, &SystemSettings.MAPSEEDIST, 1, {6}, nullptr, false},
    {"CHARACTERSEEDIST", ValueForm::Count, &SystemSettings.CHARACTERSEEDIST, 1, {12}, nullptr, false},
    {"VIEWDISTSCALE", ValueForm::Number, &SystemSettings.VIEWDISTSCALE, 1, {1.0}, nullptr, false},
    {"WAVEGROUP", ValueForm::WaveGroup, &SystemSettings.WAVEGROUP, 1, {0}, nullptr, false},
    {"CAMERADIRYMAX", ValueForm::Number, &SystemSettings.CAMERADIRYMAX, 1, {0.4}, nullptr, false},
    {"CAMERADIRYMIN", ValueForm::Number, &SystemSettings.CAMERADIRYMIN, 1, {0.1}, nullptr, false},
    {"CAMERAY", ValueForm::Number, &SystemSettings.CAMERAY, 1, {0.3}, nullptr, false},
    {"CANTOUCH", ValueForm::Switch, &SystemSettings.CANTOUCH, 1, {0}, nullptr, false},
    {"MUSICVOLUME", ValueForm::Integer, &MusicVolume, 1, {100}, nullptr, false},
    {"CHARACTERSHADOWSCALE", ValueForm::Number, &SystemSettings.CHARACTERSHADOWSCALE, 1, {1.0}, nullptr, false},
    {"CAMERAWALKHEIGHT", ValueForm::Number, &SystemSettings.CAMERAWALKHEIGHT, 1, {2.0}, AfterCameraWalkHeight, false},
    {"BACKCOLOR", ValueForm::Colour, &SystemSettings.BACKCOLOR, 1, {double(0xFF000000u)}, nullptr, false},
    {"CANSLIDE", ValueForm::Switch, &SystemSettings.CANSLIDE, 1, {0}, nullptr, false},
    {"ITEMTOOBJECT", ValueForm::Switch, &SystemSettings.ITEMTOOBJECT, 1, {1}, nullptr, false},
    {"WEAPONSHORTCUT", ValueForm::Switch, &SystemSettings.WEAPONSHORTCUT, 1, {1}, nullptr, false},
    {"CAMERAALPHA", ValueForm::Switch, &SystemSettings.CAMERAALPHA, 1, {0}, nullptr, false},
    {"MENUMOUSEOVER", ValueForm::Switch, &SystemSettings.MENUMOUSEOVER, 1, {0}, nullptr, false},
    {"MENUSTRATEGYOVER", ValueForm::Switch, &SystemSettings.MENUSTRATEGYOVER, 1, {0}, nullptr, false},
    {"COLLISIONDIST", ValueForm::Count, &SystemSettings.COLLISIONDIST, 1, {5}, nullptr, false},
    {"AIMMODE", ValueForm::Byte, &SystemSettings.AIMMODE, 1, {0}, nullptr, false},
    {"STATFIRE", ValueForm::Number, SystemSettings.STATFIRE, 2, {0.5, 1.0}, nullptr, false},
    {"STATSPEED", ValueForm::Number, SystemSettings.STATSPEED, 2, {0.95, 1.45}, nullptr, false},
    {"STATJUMP", ValueForm::Number, SystemSettings.STATJUMP, 2, {0.95, 1.45}, nullptr, false},
    {"STATFATIGUEDOWN", ValueForm::Number, SystemSettings.STATFATIGUEDOWN, 2, {1.15, 0.25}, nullptr, false},
    {"SKILLFIRE", ValueForm::Number, SystemSettings.SKILLFIRE, 2, {0.5, 1.0}, nullptr, false},
    {"KEYWEAPONUSE", ValueForm::KeyName, &SystemSettings.KEYWEAPONUSE, 1, {32}, nullptr, false},
    {"SHADOWSQUALITY", ValueForm::SwitchNonZero, ShadowGroup, 5, {1, 1, 1, 1, 1}, AfterShadowsQuality, false},
    {"RENDERGROUP", ValueForm::SwitchNonZero, RenderGroup, 5, {1, 1, 1, 1, 1}, nullptr, false},
    {"WATERQUALITY", ValueForm::Byte, &WaterQuality, 1, {4}, nullptr, false},
    {"WALKSPEEDMODE", ValueForm::Byte, &SystemSettings.WALKSPEEDMODE, 1, {0}, nullptr, false},
    {"LOCKVIEWDIST", ValueForm::Switch, &SystemSettings.LOCKVIEWDIST, 1, {1}, nullptr, false},
    {"GPSPOS", ValueForm::Number, SystemSettings.GPSPOS, 4, {0.0, -1.6, 10.0, 0.15}, nullptr, false},
    {"GPSKEY", ValueForm::SwitchNonZero, &SystemSettings.GPSKEY, 1, {1}, nullptr, false},
    {"SAVELISTPOS", ValueForm::ListPos, &SystemSettings.SAVELISTPOS, 4, {560, 950, 230, 48}, nullptr, false},
    {"TOPSLISTPOS", ValueForm::ListPos, &SystemSettings.TOPSLISTPOS, 4, {560, 950, 230, 48}, nullptr, false},
    {"SKY", ValueForm::Sky, &SkySwitches, 4, {1, 1, -0.25, 0.0}, nullptr, false},
    {"TIMESCHEDULEMODE", ValueForm::Byte, &SystemSettings.TIMESCHEDULEMODE, 1, {0}, nullptr, false},
    {"STRATEGYKEY", ValueForm::KeyCodes, SystemSettings.STRATEGYKEY, 4, {38, 40, 37, 39}, nullptr, false},
    {"OBJ_TURNSPEEDMAX", ValueForm::Number, &SystemSettings.OBJ_TURNSPEEDMAX, 1, {1.0}, nullptr, false},
    {"BEZIER_DIST_FACTOR", ValueForm::Number, &SystemSettings.BEZIER_DIST_FACTOR, 1, {0.4}, nullptr, false},
    {"WAY_BACK_OFFSET", ValueForm::Integer, &SystemSettings.WAY_BACK_OFFSET, 1, {100}, nullptr, false},
    {"BLENDDISTFACTOR", ValueForm::Number, &SystemSettings.BLENDDISTFACTOR, 1, {0.15}, nullptr, false},
    {"OBJECTREGIONALWAYSVISIBLE", ValueForm::SwitchNonZero, &SystemSettings.OBJECTREGIONALWAYSVISIBLE, 1, {0}, nullptr, false},
    {"SHADEGROUNDPARAM", ValueForm::Number, SystemSettings.SHADEGROUNDPARAM, 2, {5.0, 0.125}, nullptr, false},
    {"GAMMAPOWER", ValueForm::Gamma, &SystemSettings.GAMMAPOWER, 1, {1}, nullptr, false},
    {"LIGHTFACTOR", ValueForm::Number, SystemSettings.LIGHTFACTOR, 2, {0.5, 0.3}, nullptr, false},
    {"IMPORTMAPSCALE", ValueForm::Number, &SystemSettings.IMPORTMAPSCALE, 1, {0.0}, nullptr, false},
    {"IMPORTGROUNDINDEX", ValueForm::Integer, &SystemSettings.IMPORTGROUNDINDEX, 1, {-1}, nullptr, false},
    {"STRATEGYBORDER", ValueForm::Number, SystemSettings.STRATEGYBORDER, 5, {64, 64, 64, 64, 16}, AfterStrategyBorder, false},
    {"SHADOWVOLDIST", ValueForm::Number, &SystemSettings.SHADOWVOLDIST, 1, {96.0}, nullptr, false},
    {"SMOKE01", ValueForm::ColourNoAlpha, &SystemSettings.SMOKE01, 1, {double(0x00808080u)}, nullptr, false},
    {"SMOKE02", ValueForm::ColourNoAlpha, &SystemSettings.SMOKE02, 1, {double(0x00303030u)}, nullptr, false},
    {"SMOKE03", ValueForm::ColourNoAlpha, &SystemSettings.SMOKE03, 1, {double(0x00208010u)}, nullptr, false},
};
// clang-format on

constexpr const char* DefaultListText = "........";

// Writes a row's defaults to its target.
void WriteDefault(const SettingRowType& row) {
    // At least one pass is made, so that COLLECTMONEY with its Count of 0 is reset too. Forms that
    // hold one object instead of an array write it whole on each pass, which does no harm when
    // repeated.
    for (int i = 0; i < std::max(row.Count, 1); ++i) {
        const double v = row.Default[i];
        switch (row.Form) {
        case ValueForm::Integer:
        case ValueForm::Count:
        case ValueForm::KeyName:
        case ValueForm::KeyCodes:
        case ValueForm::Gamma:
            static_cast<int32_t*>(row.Target)[i] = static_cast<int32_t>(v);
            break;
        case ValueForm::Byte:
            static_cast<uint8_t*>(row.Target)[i] = static_cast<uint8_t>(v);
            break;
        case ValueForm::Number:
            static_cast<float*>(row.Target)[i] = static_cast<float>(v);
            break;
        case ValueForm::Switch:
        case ValueForm::SwitchNonZero:
            static_cast<bool*>(row.Target)[i] = v != 0;
            break;
        case ValueForm::Colour:
        case ValueForm::ColourNoAlpha:
            static_cast<uint32_t*>(row.Target)[i] = static_cast<uint32_t>(v);
            break;
        case ValueForm::Name:
        case ValueForm::WaveGroup:
            static_cast<std::string*>(row.Target)->clear();
            break;
        case ValueForm::ListPos: {
            auto* list = static_cast<ListPosType*>(row.Target);
            list->Values[i] = static_cast<int32_t>(v);
            list->Text = DefaultListText;
            break;
        }
        // Replaces the whole object, so the name and the cached index go together with the
        // numbers.
        case ValueForm::Collect:
            *static_cast<CollectVarType*>(row.Target) = CollectVarType{};
            break;
        case ValueForm::Sky: {
            auto* sky = static_cast<SkySwitchesType*>(row.Target);
            // The four values differ in type, so the pass number picks the field: 0 and 1 the
            // switches, 2 and 3 the heights. ApplyRow reads the tokens in the same order.
            if (i == 0) sky->LayerDrift = v != 0;
            if (i == 1) sky->CloudLayer = v != 0;
            if (i == 2) sky->PanoramaHeight = static_cast<float>(v);
            if (i == 3) sky->PanoramaHeightScale = static_cast<float>(v);
            break;
        }
        }
    }
}

// Uses up one token of the current line, so the order of the calls decides which value each caller
// gets.
int32_t NextInteger() { return LeadingTextToInt(NextToken()); }

// The token is used up even when its number is rejected, so the values after it keep their places.
// With a previous value of 8.0, an infinite token leaves 8.0.
float NextNumber(float previous) {
    const float v = LeadingTextToFloat(NextToken());
    return std::isfinite(v) ? v : previous;
}

// R x 65536 + G x 256 + B (+ the alpha) in 32 bits, each component as written: one past a
// byte reaches into the next.
uint32_t NextColour(bool alpha) {
    uint32_t word = alpha ? 0xFF000000u : 0u;
    // Components are added, not masked: 1, 2, 3 with alpha give 0xFF010203, while a G of 256 adds
    // 0x10000 and raises red by one. The cast to unsigned comes before the shift, so a negative
    // component wraps modulo 2^32.
    for (int shift : {16, 8, 0}) word += static_cast<uint32_t>(NextInteger()) << shift;
    return word;
}

// The upper bound is exclusive: KeyCodeCount itself is refused.
bool IsKeyCode(int32_t code) { return code >= 0 && code < KeyCodeCount; }

// Takes the row's values from the token line that ApplySettingsLine has set and stores them in the
// target according to the form. Values of array forms are stored as they are read, so an early one
// is already in place when a later one is rejected. Only WaveGroup looks at reload.
void ApplyRow(const SettingRowType& row, bool reload) {
    switch (row.Form) {
    case ValueForm::Integer:
        for (int i = 0; i < row.Count; ++i) static_cast<int32_t*>(row.Target)[i] = NextInteger();
        break;
    case ValueForm::Count:
        for (int i = 0; i < row.Count; ++i)
            static_cast<int32_t*>(row.Target)[i] = std::clamp(NextInteger(), -MaxMapSize, MaxMapSize);
        break;
    case ValueForm::Byte:
        // Only the low eight bits are kept: 300 becomes 44 and -1 becomes 255.
        for (int i = 0; i < row.Count; ++i)
            static_cast<uint8_t*>(row.Target)[i] = static_cast<uint8_t>(NextInteger());
        break;
    case ValueForm::Number:
        // Each element is its own fallback, so a bad second value keeps the old second value
        // beside the new first one.
        for (int i = 0; i < row.Count; ++i) {
            float* target = static_cast<float*>(row.Target) + i;
            *target = NextNumber(*target);
        }
        break;
    case ValueForm::Switch:
        for (int i = 0; i < row.Count; ++i) static_cast<bool*>(row.Target)[i] = NextInteger() >= 1;
        break;
    case ValueForm::SwitchNonZero:
        for (int i = 0; i < row.Count; ++i) static_cast<bool*>(row.Target)[i] = NextInteger() != 0;
        break;
    case ValueForm::Colour:
        *static_cast<uint32_t*>(row.Target) = NextColour(true);
        break;
    case ValueForm::ColourNoAlpha:
        *static_cast<uint32_t*>(row.Target) = NextColour(false);
        break;
    case ValueForm::Name:
        *static_cast<std::string*>(row.Target) = NextToken(true);
        break;
    case ValueForm::KeyName: {
        const std::string token = NextToken(true);
        int32_t code = LeadingTextToInt(token);
        if (!token.empty()) {
            // The name is looked up after the number and wins over it, so a token that is both
            // counts as a name. When no name matches, the code from the leading number stands.
            const int32_t named = FindKeyName(token);
            if (named >= 0) code = named;
        }
        // A refused code leaves the earlier key in force.
        if (IsKeyCode(code))
            *static_cast<int32_t*>(row.Target) = code;
        else
            WriteEngineLog("SystemInfo: " + std::string(row.Key) + " " + std::to_string(code) +
                           " is no key code; ignored");
        break;
    }
    case ValueForm::KeyCodes:
        for (int i = 0; i < row.Count; ++i) {
            // The token is taken before the test, so a refused code keeps that slot's earlier key
            // without shifting the codes after it.
            const int32_t code = NextInteger();
            if (IsKeyCode(code)) static_cast<int32_t*>(row.Target)[i] = code;
        }
        break;
    case ValueForm::ListPos: {
        auto* list = static_cast<ListPosType*>(row.Target);
        // The integers have to be taken first, because RestOfLine then gives whatever is left of
        // the line as the text.
        for (int i = 0; i < row.Count; ++i) list->Values[i] = NextInteger();
        list->Text = RestOfLine(false);
        break;
    }
    case ValueForm::Collect: {
        auto* var = static_cast<CollectVarType*>(row.Target);
        var->Name = NextToken(true);
        // COLLECTMONEY has a Count of 0 and so takes the name alone.
        for (int i = 0; i < row.Count; ++i) var->Values[i] = NextInteger();
        // Looked up at once and stamped with the generation, so that CollectVarIndex can use the
        // index without a new search until the scripts change.
        var->VarIndex = FindGlobalVar(var->Name);
        var->Generation = ScriptGeneration;
        // Overrides whatever the search gave, in line with CollectVarIndex, where an empty name
        // has no variable.
        if (var->Name.empty()) var->VarIndex = -1;
        break;
    }
    case ValueForm::Sky: {
        auto* sky = static_cast<SkySwitchesType*>(row.Target);
        sky->LayerDrift = NextInteger() != 0;
        sky->CloudLayer = NextInteger() != 0;
        sky->PanoramaHeight = NextNumber(sky->PanoramaHeight);
        sky->PanoramaHeightScale = NextNumber(sky->PanoramaHeightScale);
        break;
    }
    case ValueForm::Gamma: {
        // 0 has no reciprocal. A negative power is taken as written: the gamma ramp holds
        // every level it gives within its range.
        const int32_t n = NextInteger();
        if (n != 0) {
            *static_cast<int32_t*>(row.Target) = n;
            // Changes together with the power. WriteDefault does not touch it, which is why
            // ResetSystemSettings sets it to 1.
            GammaExponent = 1.0f / static_cast<float>(n);
        } else {
            WriteEngineLog("SystemInfo: GAMMAPOWER 0 is not a power; the gamma stays");
        }
        break;
    }
    case ValueForm::WaveGroup: {
        // On a reload the record is passed over whole, so the name and the wave list stay as they
        // were.
        if (reload) break;
        const std::string name = NextToken(true);
        *static_cast<std::string*>(row.Target) = name;
        // The loader has to be handed in before a first read whose file names a wave group.
        if (!WaveListLoader) UnsetHandInCalled("WaveListLoader");
        // A group named CITY loads CITY.snd from SoundFolder.
        WaveListLoader(SoundFolder + name + ".snd");
        break;
    }
    }
    // Runs after the switch so that the hook sees the new values, for instance all five shadow
    // switches.
    if (row.After) row.After();
}

// Searches the table from the top. The pointer refers to static data and stays valid; an unknown
// key gives null, which ApplySettingsLine passes over.
const SettingRowType* FindRow(const std::string& key) {
    for (const SettingRowType& row : SettingsTable)
        if (key == row.Key) return &row;
    return nullptr;
}

// The resets that precede every read.
void ResetBeforeRead() {
    for (const SettingRowType& row : SettingsTable)
        if (row.ResetEachRead) WriteDefault(row);
    // Set by hand, because writing TIMERSTEP's default does not run AfterTimerStep.
    SystemSettings.TIMERSTEPON = false;
    // Has to follow the loop, which has just set SKYSTORM to the table's 0. The value is the last
    // index of SkyDayTextures: 3 for four textures, -1 for an empty list. The size is cast before
    // the subtraction, so an empty list does not wrap around.
    SystemSettings.SKYSTORM = static_cast<int32_t>(SkyDayTextures.size()) - 1;
    SkyStormGiven = false;
}

// Works through channel 1 to its end. The scrambler state runs on from record to record, so even a
// blank or unknown record must be read for the next one to come out right. When a damaged record
// throws, the settings applied before it stay.
void ReadChannel(bool reload) {
    while (!MemFileEof(1)) ApplySettingsLine(ReadScrambledString(1), reload);
}

}  // namespace

void ApplySettingsLine(const std::string& line, bool reload) {
    const std::string record = Trim(line);
    if (record.empty()) return;
    // Replaces the shared line that NextToken and RestOfLine use up, so the key comes off first
    // and ApplyRow finds the values next.
    SetTokenLine(record);
    const std::string key = NextToken(true);
    if (const SettingRowType* row = FindRow(key)) ApplyRow(*row, reload);
    // Depends on the key alone, so a SKYSTORM of 0 counts as given too.
    if (key == "SKYSTORM") SkyStormGiven = true;
}

// Does the same work as LoadSystemInfo on bytes already in memory; the file name passed on is the
// one that load errors show.
void LoadSystemInfoBytes(const uint8_t* data, size_t size, bool reload) {
    ResetBeforeRead();
    // Needed before the first record is read, since a state left by an earlier file would
    // unscramble the text wrongly. Loading the bytes does not change the seed.
    SetChannelSeed(TextFileSeed, 1);
    MemFileLoadBytes(data, size, 1, "SystemInfo.dat");
    try {
        ReadChannel(reload);
    } catch (...) {
        // Frees the buffer and sets the size to 0 before the error travels on, so no later read of
        // the channel meets the rest of this file.
        MemFileClear(1);
        throw;
    }
    MemFileClear(1);
}

void LoadSystemInfo(bool reload) {
    ResetBeforeRead();
    SetChannelSeed(TextFileSeed, 1);
    // Stands outside the try block: a file that cannot be read leaves the channel's earlier bytes
    // alone, though the resets and the new seed above already hold.
    MemFileLoad(DataFolder + "SystemInfo.dat", 1);
    try {
        ReadChannel(reload);
    } catch (...) {
        MemFileClear(1);
        throw;
    }
    MemFileClear(1);
}

// Writes every row's default, then the derived values below by hand, because WriteDefault runs no
// hook.
void ResetSystemSettings() {
    for (const SettingRowType& row : SettingsTable) WriteDefault(row);
    SystemSettings.TIMERSTEPON = false;
    SkyStormGiven = false;  // as no read gave it: start-up derives SKYSTORM from the sky list
    ShadowGroupAny = true;
    GammaExponent = 1.0f;
    // Read after the loop, which has just put the fifth border back to 16.
    StrategyHeightLimit = SystemSettings.STRATEGYBORDER[4];
    ViewDistance = 448.0f;
    ViewDistanceRatio = 1.0f;
    LightCameraDistance = 0.0f;  // stays 0 until VIEWDISTMAX is given
    ViewRegionRadiusX = ViewRegionRadiusZ = 4;
}

// Gives the keys in table order, as copies that belong to the caller.
std::vector<std::string> SettingsKeyNames() {
    std::vector<std::string> keys;
    for (const SettingRowType& row : SettingsTable) keys.emplace_back(row.Key);
    return keys;
}
