// The terrain's finer features, south-west of the camp where one view takes them in: a
// basin whose floor lies below the water level, a hole in the ground, a detail patch of
// small bumps, a round sandy patch blended into the grass through the second layer, and a
// shade laid over one region.
#include "tools/sample_data/SampleWorld.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint8_t SandId = 2, NoTextureId = 0;  // id 0 names no ground texture: a hole
constexpr int32_t ShadeId = 1;
constexpr float BasinX = -88, BasinZ = -84, BasinRadius = 36, BasinDepth = 5.5f;
constexpr float BlendX = -24, BlendZ = -96, BlendRadius = 30;
constexpr float HoleX = -52, HoleZ = -44;
constexpr float PatchX = -36, PatchZ = -52;
constexpr int32_t ShadedColumn = 63, ShadedRow = 65;  // the region of x -64..0, z -64..-128

float Distance(float x, float z, float cx, float cz) { return std::hypot(x - cx, z - cz); }

WorldCellDesc& CellAt(SampleWorldType& world, float x, float z) {
    return world.Map.Cells[size_t(SampleCellColumn(x)) * SampleMapCells + size_t(SampleCellRow(z))];
}

void AddFeatures(SampleWorldType& world) {
    WorldMapDesc& m = world.Map;
    const float half = float(SampleMapCells / 2 * SampleCellSize);
    const size_t corners = size_t(SampleMapCells + 1) * size_t(SampleMapCells + 1);

    // Second-layer weights: full sand in the middle of the round patch, fading to none at
    // its rim; every cell that touches it carries sand as its second layer.
    m.Alphas.assign(corners, 0);
    for (int32_t r = 0; r <= SampleMapCells; ++r)
        for (int32_t c = 0; c <= SampleMapCells; ++c) {
            const float x = -half + float(c * SampleCellSize), z = half - float(r * SampleCellSize);
            const float t = 1.6f * (1.0f - Distance(x, z, BlendX, BlendZ) / BlendRadius);
            m.Alphas[size_t(r) * size_t(SampleMapCells + 1) + size_t(c)] =
                uint8_t(std::clamp(t, 0.0f, 1.0f) * 255);
        }
    for (float x = BlendX - BlendRadius; x <= BlendX + BlendRadius; x += SampleCellSize)
        for (float z = BlendZ - BlendRadius; z <= BlendZ + BlendRadius; z += SampleCellSize) {
            WorldCellDesc& cell = CellAt(world, x, z);
            cell.Layer2Id = SandId;
            cell.Layer2Turn = uint8_t(SampleCellColumn(x) % 4);
        }

    // The hole: a cell without ground.
    CellAt(world, HoleX, HoleZ).Layer1Id = NoTextureId;

    // The patch: 4 x 4 interior points raised into small bumps, a shade darker.
    WorldPatchDesc p;
    p.Columns = 4, p.Rows = 4;
    const int32_t w = p.Columns + 2, h = p.Rows + 2;
    for (int32_t i = 0; i < w; ++i) {
        p.TopEdge.push_back(float(i) / float(w - 1));
        p.BottomEdge.push_back(float(i) / float(w - 1));
    }
    for (int32_t j = 0; j < h; ++j) {
        p.LeftEdge.push_back(float(j) / float(h - 1));
        p.RightEdge.push_back(float(j) / float(h - 1));
    }
    for (int32_t j = 0; j < h; ++j)
        for (int32_t i = 0; i < w; ++i) {
            const bool edge = i == 0 || j == 0 || i == w - 1 || j == h - 1;
            p.Heights.push_back(edge ? 0.0f : 0.35f + 0.25f * float((i + j) % 2));
            p.Values.push_back(0);
            p.Colors.push_back(edge ? 0xFFFFFFFFu : 0xFFB0C890u);
        }
    p.JitterX.assign(size_t(p.Columns * p.Rows), 0.02f);
    p.JitterZ.assign(size_t(p.Columns * p.Rows), -0.02f);
    m.Patches.push_back(p);
    CellAt(world, PatchX, PatchZ).Density = int32_t(m.Patches.size()) - 1;

    // The shade of one region.
    m.FirstRegionColumn = m.LastRegionColumn = ShadedColumn;
    m.FirstRegionRow = m.LastRegionRow = ShadedRow;
    m.RegionShadeIds = {ShadeId};
}

}  // namespace

float SampleBasinDepth(float x, float z) {
    const float d = Distance(x, z, BasinX, BasinZ) / BasinRadius;
    return d < 1 ? BasinDepth * (1 - d * d) : 0.0f;
}

static const bool FeaturesAdded = AddSampleMaker({SampleOrderTerrain + 1, "terrain features", AddFeatures});
