// The sky, weather, water and shadow content of the sample world: the rain and snow models,
// the caustic frames, the water settings "Water.wsh", a pond dug into the terrain away from
// the camp, a standing mirror, and a pillar that casts two stencil volumes (CASTSHADOW 4).
// The rock and the tree of the base catalogue already cast into the shadow map.
#include "tools/sample_data/SampleVillage.h"
#include "tools/sample_data/SampleWorld.h"
#include "tools/writers/WaterSettingsWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Numbers of their own: the text catalogue holds 1..7 and the village 20..49.
constexpr int32_t MirrorType = 8, PillarType = 9;
constexpr float PondX = 72, PondZ = 72, PondRadius = 28, PondDepth = -3.5f;
// The corners of the pond's bank, this far from its middle: a ring two corners deep all
// round, so that no triangle of the ground reaches across it from the dry side to the water.
constexpr float PondBankInner = 22, PondBankOuter = 30;

// Thin upright streaks, crossed so they show from every side.
std::vector<PartFileVertexType> Streak(float width, float height) { return CrossedQuads(width, height); }

void AddWeatherModels(SampleWorldType& world) {
    const fs::path system = world.Data / "Mesh" / "System";
    const fs::path textures = world.Data / "Texture" / "Med" / "System";
    world.Files.push_back({textures / "Rain.bmp", Tile(8, 32, 0xFFC0C8D0u, 0xFF8090A0u)});
    world.Files.push_back({textures / "Snow.bmp", Tile(16, 16, 0xFFFFFFFFu, 0xFFE0E8F0u)});
    AddModelFile(
        world.Files, system, "SkyRain",
        SampleModel(world.Files, system, "SkyRain",
                    {{"DropA", "Rain", Streak(0.5f, 1.0f)}, {"DropB", "Rain", Streak(0.35f, 0.8f)}}));
    AddModelFile(world.Files, system, "SkySnow",
                 SampleModel(world.Files, system, "SkySnow", {{"Flake", "Snow", CrossedQuads(0.3f, 0.3f)}}));
}

void AddWater(SampleWorldType& world) {
    const fs::path caustic = world.Data / "Texture" / "Med" / "System" / "Caustic01";
    for (int32_t n = 0; n < 32; ++n) {
        // Bright ripples that drift from frame to frame, whole waves across the picture so
        // that it tiles without a seam.
        std::vector<uint32_t> pixels(32 * 32);
        constexpr float Wave = 6.2831853f / 32;
        for (int32_t y = 0; y < 32; ++y)
            for (int32_t x = 0; x < 32; ++x) {
                const float a = float(n) * Wave;
                const float v = 0.5f + 0.25f * std::sin(float(2 * x) * Wave + a) +
                                0.25f * std::sin(float(x + 2 * y) * Wave - a);
                const uint32_t c = uint32_t(std::clamp(v, 0.0f, 1.0f) * 255);
                pixels[size_t(y * 32 + x)] = 0xFF000000u | c << 16 | c << 8 | c;
            }
        char name[16];
        std::snprintf(name, sizeof name, "CausA%02d.bmp", int(n));
        world.Files.push_back({caustic / name, AlphaBmp(32, 32, pixels)});
    }
    world.Files.push_back({world.Data / "Script" / "Water.wsh", BuildWaterSettings(WaterSettingsType())});

    // The pond: corners within its radius sink below the water level, deepest in the middle,
    // and its bank rises round it.
    WorldMapDesc& m = world.Map;
    const float half = float(SampleMapCells / 2 * SampleCellSize);
    for (int32_t r = 0; r <= SampleMapCells; ++r)
        for (int32_t c = 0; c <= SampleMapCells; ++c) {
            const float x = -half + float(c) * SampleCellSize, z = half - float(r) * SampleCellSize;
            const float distance = std::hypot(x - PondX, z - PondZ), d = distance / PondRadius;
            float& h = m.Heights[size_t(r) * size_t(SampleMapCells + 1) + size_t(c)];
            if (d < 1) h = std::min(h, PondDepth * (1 - d * d) + h * d * d);
            if (distance >= PondBankInner && distance <= PondBankOuter) h = std::max(h, PondBankHeight);
        }
}

void AddMirrorAndPillar(SampleWorldType& world) {
    const fs::path mesh = world.Data / "Mesh", textures = world.Data / "Texture" / "Med" / "Model";
    world.Files.push_back({textures / "Mirror01.bmp", Tile(64, 64, 0xFFB0C0D0u, 0xFF708090u)});
    world.Files.push_back({textures / "Pillar01.bmp", Tile(64, 64, 0xFFC8B898u, 0xFF807058u)});
    AddModelFile(world.Files, mesh, "Mirror01",
                 SampleModel(world.Files, mesh, "Mirror01",
                             {{"Frame", "Mirror01", Box(2.2f, 3.0f, 0.2f)},
                              {"Glass", "Mirror01", Box(2, 2.8f, 0.05f, 0.1f)}}));
    AddModelFile(world.Files, mesh, "Pillar01",
                 SampleModel(world.Files, mesh, "Pillar01", {{"Stone", "Pillar01", Box(0.8f, 4.0f, 0.8f)}}));
    std::vector<std::string>& rows = world.CatalogueRows["GroundObjectList.dat"];
    rows.push_back("Mirror01,Mirror01," + std::to_string(MirrorType) +
                   ",A tall mirror,1,11,1,0,0,0,3,1,1,0,1,Mirror01,200,0,255,255,255");
    rows.push_back("Pillar01,Pillar01," + std::to_string(PillarType) +
                   ",A stone pillar,1,0,1,4,0,0,3,1,1,0,1,Pillar01,250,0,255,255,255");
    PlaceSampleObject(world, MirrorType, -9, 14);
    PlaceSampleObject(world, PillarType, 12, -9);
    // By the pond's south-west rim, west of the wagon's drive north.
    PlaceSampleObject(world, PillarType, PondX - 24, PondZ - 24);
}

}  // namespace

static const bool WeatherAdded = AddSampleMaker({SampleOrderLater, "weather models", AddWeatherModels});
static const bool WaterAdded = AddSampleMaker({SampleOrderLater + 1, "water and pond", AddWater});
static const bool MirrorAdded =
    AddSampleMaker({SampleOrderLater + 2, "mirror and pillar", AddMirrorAndPillar});
