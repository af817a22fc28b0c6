/*
 * Fills the sky and water state: texture rows found by name, a first blend between two skies, the
 * wind and the models. LoadSkyAndWater runs the whole sequence and calls the other functions here.
 * The settings must have been read before it, since the first sky and the panorama's height scale
 * come from them, and the day-sky list must be filled before the storm default and the blend's
 * target are taken from its size.
 */
#include "data/UnitStartupScene.h"

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Folders.h"
#include "base/UnitSettings.h"
#include "base/UnitRandom.h"
#include "data/UnitFixedResources.h"
#include "graphics/UnitMesh.h"
#include "render/UnitSky.h"
#include "render/UnitWater.h"
#include "world/UnitDayTime.h"
#include "world/UnitWorldClocks.h"

#include <cmath>
#include <cstdio>

std::vector<int32_t> FindNumberedSkyTextures(const std::string& prefix) {
    std::vector<int32_t> rows;
    // Numbered from 00 on, past 99 with as many digits as the number needs; the first number
    // without a texture ends the list.
    for (int32_t n = 0;; ++n) {
        char number[16];
        std::snprintf(number, sizeof number, "%02d", int(n));
        const int32_t row = Mesh.FindTexture("System", prefix + number);
        // Row 0 ends the list just as a negative row does, so the list holds positive rows only.
        if (row <= 0) break;
        rows.push_back(row);
    }
    return rows;
}

void SetSkyWindDirection(float randomX, float randomZ) {
    constexpr float Least = 0.01f;  // neither component is ever 0
    // Maps 0..1 to -1..1. For 0.5 and 0.75 the pair is 0 and 0.5; the 0 becomes 0.01, and
    // normalised the wind is about (0.02, 0.9998). The least size also keeps the length above 0
    // for the division.
    float x = (randomX - 0.5f) * 2.0f, z = (randomZ - 0.5f) * 2.0f;
    if (std::fabs(x) < Least) x = Least;
    if (std::fabs(z) < Least) z = Least;
    const float length = std::sqrt(x * x + z * z);
    SkyWindDirection[0] = x / length;
    SkyWindDirection[1] = z / length;
}

int32_t LoadSkyModel(const std::string& fileName, const SkyModelLoadType& how) {
    const int32_t row = LoadFixedModel(fileName, how.NewCopy);
    // A missing model hands its negative row back before a mesh call is given it.
    if (row < 0) return row;
    if (how.Scale) Mesh.ScaleMesh(row, *how.Scale, {.Part = 1, .Mode = 1});
    if (how.ZWriteOff) Mesh.SetPartZWrite(row, -1, false);
    Mesh.SetPartLighting(row, -1, false);
    return row;
}

void LoadSkyAndWater() {
    SkyBackTextures = FindNumberedSkyTextures("SkyBack");
    SkyBackIndex = 0;
    SkyDayTextures = FindNumberedSkyTextures("SkyDay");
    // The settings' own default for SKYSTORM (the last day sky) needs this list.
    if (!SkyStormGiven) SystemSettings.SKYSTORM = int32_t(SkyDayTextures.size()) - 1;

    SkyFrom = SystemSettings.SKYBEGIN;
    SkyFromWeather = 0;
    SkyTo = FrameRandomInt(int32_t(SkyDayTextures.size()));
    // A draw of 0.5 gives a timer of 600 here, and a rate of 0.02 below.
    SkyChangeTimer = FrameRandom() * 720.0f + 240.0f;
    SkyBlend = 0;
    SkyBlendRate = FrameRandom() * 0.02f + 0.01f;
    SkyToWeather = 0;
    SkyLightFactor[0] = SkyLightFactor[1] = SkyLightFactor[2] = 1.0f;

    SkyNightTextures = FindNumberedSkyTextures("SkyNight");
    SkyNightIndex = 0;
    // The panorama height scale keeps its value from the first settings pass.
    SkySwitches.LayerDrift = SkySwitches.CloudLayer = true;
    SkySwitches.PanoramaHeight = -0.25f;
    // Drawn into a variable first: C++ leaves the order of two calls in one argument list open, so
    // X and Z could swap between compilers.
    const float randomX = FrameRandom();
    SetSkyWindDirection(randomX, FrameRandom());

    SunMesh = LoadSkyModel("SkySun.fmx", {.Scale = Vector3(5, 5, 5)});
    SunFlareMesh = LoadSkyModel("SkySunFlare.fmx");
    MoonMesh = LoadSkyModel("SkyMoon.fmx", {.Scale = Vector3(8, 8, 8)});
    // The halo shares the flare's row, so a change to that model shows in both.
    MoonHaloMesh = SunFlareMesh;
    MoonPhaseTextures.assign(MoonPhaseCount, 0);
    // A phase without a picture keeps its place, so entry n stays phase n; the numbered lists
    // above stop at a gap instead.
    for (int32_t n = 0; n < MoonPhaseCount; ++n) {
        char name[12];
        std::snprintf(name, sizeof name, "SkyMoon%02d", int(n));
        MoonPhaseTextures[n] = Mesh.FindTexture("System", name);
    }
    MoonPhase = 12;
    WaterTexture = Mesh.FindTexture("System", "Water");
    LoadWaterSettings(ScriptFolder + "Water.wsh");

    // A scale of 0 or less leaves the panorama at its own height instead of flattening or
    // inverting it.
    const float heightScale = SkySwitches.PanoramaHeightScale;
    // Copies of their own: SKY and FLOOR give these rows back when they load others.
    SkyPanoramaMesh =
        LoadSkyModel("SkyPanorama.fmx",
                     {.Scale = heightScale > 0 ? std::optional(Vector3(1, heightScale, 1)) : std::nullopt,
                      .ZWriteOff = true,
                      .NewCopy = true});
    SkyFloorMesh =
        LoadSkyModel("SkyFloor.fmx", {.Scale = Vector3(1.5f, 1, 1.5f), .ZWriteOff = true, .NewCopy = true});
    FxFrame = 0;
    FxFrameClock = 0;
}
