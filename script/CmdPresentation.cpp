// World presentation commands: how the running game shows its world. The view (overlay
// pictures, field of view, film bars), water, shadows, the mirror pass, sun and flare, the
// terrain, the scene light and its gamma, view and fog distances, the sky layers and
// meshes, the weather and the strategy camera's border. None of them draws: each sets what
// the renderer and the world services read every frame, and a few call the one operation
// that puts the change in force by the next frame.
#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Folders.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Screen.h"
#include "base/UnitLoadError.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "data/UnitStartupScene.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitLight.h"
#include "graphics/UnitMesh.h"
#include "render/UnitInterface.h"
#include "render/UnitObjectDraw.h"
#include "render/UnitRegionCache.h"
#include "render/UnitRender.h"
#include "render/UnitShadowPass.h"
#include "render/UnitSky.h"
#include "render/UnitVisibility.h"
#include "render/UnitWater.h"
#include "render/UnitWeather.h"
#include "script/ScriptArgs.h"
#include "script/ScriptCommands.h"
#include "script/ScriptRunState.h"
#include "world/UnitCameraControl.h"
#include "world/UnitDayTime.h"
#include "world/UnitGrid.h"
#include "world/UnitWorldClocks.h"

namespace {

// VIEW_DIST's radii are held to what a frame can walk. Each ring table holds (2r + 1)^2
// offsets, built at once and walked every frame: a radius in the millions asked for more
// memory than there is, and a cell ring over the whole map (4 million cells a frame) stopped
// the game. The near cell ring is held to 0..64 cells, well past the farthest view distance;
// the region radii (the region ring and the terrain's region walk) to the region grid, 0..128
// regions, which reach the whole map from anywhere on it at no more than 66,049 offsets.
constexpr int32_t MaxScriptCellRingRadius = 64;
constexpr float DefaultFieldOfView = DefaultEyeFieldOfView;
constexpr float StartProjectionScaleX = DefaultProjectionScaleX;

bool Given(const ScriptRun& run, int32_t n) { return !ArgEmpty(run, n); }
uint8_t LowByte(int32_t value) { return static_cast<uint8_t>(value & 0xFF); }

void ApplyFieldOfView() { Camera.SetCameraFov(EyeFieldOfView, ScreenAspect()); }
void ApplyProjection() {
    Camera.SetCameraIndex(0);  // nothing without a camera
}

// MASK, n: a full-screen mask picture (0..3; the renderer draws nothing for other values).
void CmdMask(ScriptRun& run) { MaskIndex = ArgInt(run, 1); }

// VIEW, n, mode [, picture], six view values. n < 0 gives the kept view back; n > 0 keeps
// the current one first; n >= 0 sets the mode, then the field of view (value 2), the
// projection's x scale (value 3) and the film bars (value 6; absent clears them).
void CmdView(ScriptRun& run) {
    const int32_t n = ArgInt(run, 1);
    if (n < 0) {
        ViewMode = SavedViewMode;
        ZoomLevel = SavedViewValues.ZoomLevel;
        EyeFieldOfView = SavedViewValues.FieldOfView;
        ProjectionScaleX = SavedViewValues.ProjectionScaleX;
        MovieBarsShown = SavedViewValues.MovieBars;
        ApplyFieldOfView();
        ApplyProjection();
        return;
    }
    if (n > 0) {
        SavedViewMode = ViewMode;
        SavedViewValues = {ZoomLevel, EyeFieldOfView, ProjectionScaleX, MovieBarsShown};
    }
    ViewMode = LowByte(ArgInt(run, 2));
    int32_t first = 3;  // the first view value
    if (ViewMode == 3) {
        // The picture is read whole: a number with a tail names no picture.
        ZoomLevel = ScriptInteger(ArgUpper(run, 3), /*strict=*/true);
        first = 4;
    }
    (void)ArgInt(run, first);
    const float fov = ArgNumber(run, first + 1);
    if (fov != 0) {
        EyeFieldOfView = fov < 0 ? DefaultFieldOfView : fov;
        ApplyFieldOfView();
    }
    const float scale = ArgNumber(run, first + 2);
    if (scale != 0) {
        ProjectionScaleX = scale < 0 ? StartProjectionScaleX : scale;
        ApplyProjection();
    }
    MovieBarsShown = LowByte(ArgInt(run, first + 5));
}

void CmdMovieBar(ScriptRun& run) { MovieBarsShown = LowByte(ArgInt(run, 1)); }

// WATER_PARAM: water height, swim height, no-swim height, deep-swim limit, wave height.
void CmdWaterParam(ScriptRun& run) {
    float* const targets[] = {&WaterLevel, &SystemSettings.SWIMHEIGHT, &SystemSettings.NOSWIMHEIGHT,
                              &SystemSettings.SWIMDEEPLIMIT, &WaveAmplitude};
    for (int32_t n = 1; n <= 5; ++n)
        if (Given(run, n)) *targets[n - 1] = ArgNumber(run, n);
}

// WATER_SHADER, name: the water settings of "name.wsh" in the script folder.
void CmdWaterShader(ScriptRun& run) {
    const std::string_view name = ArgText(run, 1);
    if (!IsPlainFileName(name)) return;
    LoadWaterSettings(ScriptFolder + std::string(name) + ".wsh");
}

// SHADOWS: the five shadow groups, each on for 1 or more.
void CmdShadows(ScriptRun& run) {
    ShadowGroupAny = false;
    for (int32_t i = 0; i < 5; ++i) {
        ShadowGroup[i] = ArgInt(run, i + 1) >= 1;
        ShadowGroupAny = ShadowGroupAny || ShadowGroup[i];
    }
}

void CmdWater(ScriptRun& run) { WaterQuality = LowByte(ArgInt(run, 1)); }
void CmdMirror(ScriptRun& run) { MirrorEnabled = ArgInt(run, 1) > 0; }
void CmdSunflare(ScriptRun& run) {
    SunFlareEnabled = ArgInt(run, 1) >= 1;
    SunEnabled = ArgInt(run, 2) >= 1;
}
void CmdGround(ScriptRun& run) {
    GroundEnabled = ArgInt(run, 1) >= 1;
    ResetRegionCache();  // the terrain regions are built again
}

// SHADOW_SOURCE_SKY: the sun or the moon casts the shadows again.
void CmdShadowSourceSky(ScriptRun&) {
    LightSourceObject = -1;
    UpdateSceneLight();
}

// A folder below the data folder, as a script names it: plain names joined by "\" or "/",
// none of them "..", no drive and no leading separator.
bool IsSubFolder(std::string_view folder) {
    if (folder.empty()) return false;
    size_t start = 0;
    while (start <= folder.size()) {
        size_t end = folder.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = folder.size();
        const std::string_view part = folder.substr(start, end - start);
        // A trailing separator ends the folder; an empty part anywhere else does not belong.
        if (part.empty()) return end == folder.size() && start > 0;
        if (!IsPlainFileName(part)) return false;
        start = end + 1;
    }
    return true;
}

// TEXTURE_DIR, folder: a new texture root below the data folder; the loaded textures go.
void CmdTextureDir(ScriptRun& run) {
    if (!Given(run, 1)) return;
    std::string folder(ArgUpper(run, 1));
    if (!IsSubFolder(folder)) return;
    if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
    TextureFolder = DataFolder + folder;
    Mesh.SetTextureFolder(TextureFolder);
}

void CmdSkyBack(ScriptRun& run) {
    // Held to 0 first, then to the last row: with no back textures that is -1, none.
    const int32_t last = int32_t(SkyBackTextures.size()) - 1;
    SkyBackIndex = std::min(std::max(ArgInt(run, 1), 0), last);
}

// The num-or-var form's value, the form of LIGHT_GAMMA and of SHADOW_VOL's first argument.
void CmdLightGamma(ScriptRun& run) {
    LightGamma = std::clamp(ArgNumberOrVarElseOne(run, 1), 0.5f, 2.0f);
    Light.SetLightLevels(
        {.DiffuseFactor = SystemSettings.LIGHTFACTOR[0], .AmbientFactor = SystemSettings.LIGHTFACTOR[1]});
}

void CmdShadowVolDist(ScriptRun& run) { SystemSettings.SHADOWVOLDIST = ArgNumber(run, 1); }

void CmdShadowVolColor(ScriptRun& run) {
    if (!Given(run, 1)) return;
    ShadowColor = ArgColour(run, 1);
    Mesh.FillShadowQuad();
}

void CmdWeatherMinDist(ScriptRun& run) {
    if (Given(run, 1)) WeatherMinDistance = ArgNumber(run, 1);
}

// LIGHT_SOURCE, dx, dy, dz, three values without effect, red, green, blue: a fixed light
// over the sun and the moon; a direction shorter than 0.1 gives the light back to them.
void CmdLightSource(ScriptRun& run) {
    FixedLight.On = true;
    FixedLight.Direction = Vector3(ArgNumber(run, 1), ArgNumber(run, 2), ArgNumber(run, 3));
    FixedLight.Second = Vector3(0, 1, 0);
    for (int32_t n = 4; n <= 6; ++n) (void)ArgNumber(run, n);
    for (int32_t i = 0; i < 3; ++i) FixedLight.Color[i] = ArgNumber(run, 7 + i);
    if (VectorLength(FixedLight.Direction) < 0.1f) FixedLight.On = false;
    UpdateSceneLight();
}

// SHADOW_VOL, on, [margin], [force]: an empty first argument turns the volumes on. The
// third value also empties the volume list, so the next frame collects the casters anew,
// and with the release switch frees every object's volume. A conversation reads the first
// value as a whole number only (0.5 and words read 0) and wants 1 or more.
void CmdShadowVol(ScriptRun& run) {
    if (run.InTalk)
        ShadowVolumesOn = ScriptInteger(ArgText(run, 1), /*strict=*/true) >= 1;
    else
        ShadowVolumesOn = ArgNumberOrVarElseOne(run, 1) > 0;
    if (Given(run, 2)) ShadowBoxMargin = ArgNumber(run, 2);
    if (!Given(run, 3)) return;
    ShadowVolumeForce = ScriptInteger(ArgText(run, 3), /*strict=*/true) != 0;
    ShadowVolumeSecondBuffer = ShadowVolumeForce;
    ShadowVolumeList.clear();
    if (!ShadowVolumeRelease) return;
    for (int32_t object = 0; object < int32_t(MapObjectList.size()); ++object) {
        ReleaseObjectVolumes(object);
        MapObjectItemType& o = MapObjectList[size_t(object)];
        o.ShadowVolumeSize = 0;
        o.ShadowVolumeData.clear();
    }
}

// VIEW_DIST, near cells, far regions, terrain regions, ratio, fog factor.
void CmdViewDist(ScriptRun& run) {
    ViewRingRadius[0] = std::clamp(ArgInt(run, 1), 0, MaxScriptCellRingRadius);
    ViewRingRadius[3] = std::clamp(ArgInt(run, 2), 0, RegionCountX);
    RegionWalkRadius = std::clamp(ArgInt(run, 3), 0, RegionCountX);
    ViewDistanceRatio = ArgNumber(run, 4);
    float x = ArgNumber(run, 5);
    if (!(x > 0)) x = ViewDistanceRatio;
    FogStartFraction = 0.6f * x;
    FogEndFraction = 0.85f * x;
    BuildViewRings();
}

// A sky mesh of the system folder by a script's name. The sky's panorama and floor rows are
// its own (none is shared by name), so the old row is given back once the new one is in:
// a script that changes the sky again and again keeps the model table's size. A missing or
// damaged file is logged and the old mesh stays.
int32_t LoadScriptSkyMesh(std::string_view name, float sx, float sy, float sz, bool scale, int32_t old) {
    if (!IsPlainFileName(name)) return old;
    const std::string file = std::string(name) + ".fmx";
    int32_t row = -1;
    try {
        row = LoadSkyModel(file, {.Scale = scale ? std::optional(Vector3(sx, sy, sz)) : std::nullopt,
                                  .ZWriteOff = true,
                                  .NewCopy = true});
    } catch (const std::exception& e) {
        WriteEngineLog("Sky mesh " + file + ": " + e.what());
        return old;
    }
    if (row < 0) {
        WriteEngineLog("Sky mesh " + file + " is missing");
        return old;
    }
    if (old != row) Mesh.FreeModel(old);
    return row;
}

void SetPartOneTexture(int32_t model, std::string_view texture) {
    if (model < 0) return;
    Mesh.SetPartTextures(model, 1, Mesh.FindTextureByName(std::string(texture)), /*overlay=*/0);
}

// SKY, panorama, texture, drift, cloud layer, panorama height, height scale; each if given.
// The height scale applies to panoramas loaded afterwards.
void CmdSky(ScriptRun& run) {
    if (Given(run, 1)) {
        const float scale = SkySwitches.PanoramaHeightScale;
        SkyPanoramaMesh = LoadScriptSkyMesh(ArgUpper(run, 1), 1, scale, 1, /*scale=*/scale > 0, SkyPanoramaMesh);
    }
    if (Given(run, 2)) SetPartOneTexture(SkyPanoramaMesh, ArgUpper(run, 2));
    if (Given(run, 3)) SkySwitches.LayerDrift = ArgInt(run, 3) != 0;
    if (Given(run, 4)) SkySwitches.CloudLayer = ArgInt(run, 4) != 0;
    if (Given(run, 5)) SkySwitches.PanoramaHeight = ArgNumber(run, 5);
    if (Given(run, 6)) SkySwitches.PanoramaHeightScale = ArgNumber(run, 6);
}

// FLOOR, mesh, texture.
void CmdFloor(ScriptRun& run) {
    if (Given(run, 1))
        SkyFloorMesh = LoadScriptSkyMesh(ArgUpper(run, 1), 1.5f, 1, 1.5f, /*scale=*/true, SkyFloorMesh);
    if (Given(run, 2)) SetPartOneTexture(SkyFloorMesh, ArgUpper(run, 2));
}

// LIGHT, diffuse factor, ambient factor [, red, green, blue]: with a colour the scene light
// is fixed, in the direction the light camera gives it now.
void CmdLight(ScriptRun& run) {
    SystemSettings.LIGHTFACTOR[0] = ArgNumber(run, 1);
    SystemSettings.LIGHTFACTOR[1] = ArgNumber(run, 2);
    if (!Given(run, 3)) return;
    FixedLight.On = true;
    FixedLight.Direction = LightCamera.Direction;
    for (int32_t i = 0; i < 3; ++i) FixedLight.Color[i] = ArgNumber(run, 3 + i);
    const Vector3Type& d = FixedLight.Direction;
    const Vector3Type& s = FixedLight.Second;
    Light.SetLightDirection(MainLight, d.x, d.y, d.z, s.x, s.y, s.z);
    Light.SetLightColor(MainLight, FixedLight.Color[0], FixedLight.Color[1], FixedLight.Color[2]);
}

// A day sky's row: below 0 and past the last row give the first.
int32_t DaySky(int32_t row) { return row < 0 || row >= int32_t(SkyDayTextures.size()) ? 0 : row; }

// WEATHER, sky, weather, next sky, next weather, delay, blend rate.
void CmdWeather(ScriptRun& run) {
    if (Given(run, 1)) SkyFrom = DaySky(ArgInt(run, 1));
    if (Given(run, 2)) {
        SkyFromWeather = LowByte(ArgInt(run, 2));
        WeatherKind = SkyFromWeather;
        Weather.ResetWeather();
    }
    if (!Given(run, 3)) return;
    SkyTo = DaySky(ArgInt(run, 3));
    SkyToWeather = LowByte(ArgInt(run, 4));
    SkyChangeTimer = ArgNumber(run, 5);
    SkyBlend = 0;
    SkyBlendRate = ArgNumber(run, 6);
}

// FOG, red, green, blue, start, end, sky fogged: the colour is a sum, so a component above
// 255 carries into the next byte.
void CmdFog(ScriptRun& run) {
    const uint32_t r = ArgColour(run, 1), g = ArgColour(run, 2), b = ArgColour(run, 3);
    const uint32_t colour = 0xFF000000u + r * 65536u + g * 256u + b;
    SystemSettings.FOGCOLOR = colour;
    FogColorBytes[0] = uint8_t(colour >> 16);
    FogColorBytes[1] = uint8_t(colour >> 8);
    FogColorBytes[2] = uint8_t(colour);
    FogStartFraction = ArgNumber(run, 4);
    FogEndFraction = ArgNumber(run, 5);
    SkyFogEnabled = ArgInt(run, 6) > 0;
    FogEnabled = true;  // fog hides the objects drawn only without it
    Camera.SetFogColor(FogColorBytes[0], FogColorBytes[1], FogColorBytes[2]);
    const float far = SystemSettings.VIEWDISTMAX;
    Camera.SetFogRange(far * FogStartFraction, far * FogEndFraction, SystemSettings.FOGDENSITYMIN);
}

// STRATEGYBORDER, four margins, height limit: the border of the free strategy camera, cut
// from the map's extent; only a map whose extent was found is bounded.
void CmdStrategyBorder(ScriptRun& run) {
    float* margin = SystemSettings.STRATEGYBORDER;
    for (int32_t i = 0; i < 4; ++i) margin[i] = ArgNumber(run, i + 1);
    StrategyHeightLimit = ArgNumber(run, 5);
    StrategyBounds[0] = StrategyExtent[0] + margin[0];
    StrategyBounds[1] = StrategyExtent[1] + margin[1];
    StrategyBounds[2] = StrategyExtent[2] - margin[2];
    StrategyBounds[3] = StrategyExtent[3] - margin[3];
}

const ScriptCommandEntry PresentationEntries[] = {
    {ScriptCode("MASK"), CmdMask},
    {ScriptCode("VIEW"), CmdView},
    {ScriptCode("MOVIE_BAR"), CmdMovieBar},
    {ScriptCode("WATER_PARAM"), CmdWaterParam},
    {ScriptCode("WATER_SHADER"), CmdWaterShader},
    {ScriptCode("SHADOWS"), CmdShadows},
    {ScriptCode("WATER"), CmdWater},
    {ScriptCode("MIRROR"), CmdMirror},
    {ScriptCode("SUNFLARE"), CmdSunflare},
    {ScriptCode("GROUND"), CmdGround},
    {ScriptCode("SHADOW_SOURCE_SKY"), CmdShadowSourceSky},
    {ScriptCode("LIGHT_SOURCE"), CmdLightSource},
    {ScriptCode("SHADOW_VOL"), CmdShadowVol},
    {ScriptCode("TEXTURE_DIR"), CmdTextureDir},
    {ScriptCode("VIEW_DIST"), CmdViewDist},
    {ScriptCode("SKY_BACK"), CmdSkyBack},
    {ScriptCode("SKY"), CmdSky},
    {ScriptCode("FLOOR"), CmdFloor},
    {ScriptCode("LIGHT"), CmdLight},
    {ScriptCode("LIGHT_GAMMA"), CmdLightGamma},
    {ScriptCode("SHADOW_VOLDIST"), CmdShadowVolDist},
    {ScriptCode("SHADOW_VOLCOLOR"), CmdShadowVolColor},
    {ScriptCode("WEATHER"), CmdWeather},
    {ScriptCode("WEATHER_MIN_DIST"), CmdWeatherMinDist},
    {ScriptCode("FOG"), CmdFog},
    {ScriptCode("STRATEGYBORDER"), CmdStrategyBorder},
};

}  // namespace

extern constinit const ScriptFamilyType PresentationCommands = PresentationEntries;
