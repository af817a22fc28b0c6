// The village's ground: its area levelled to one height that blends back into the hills
// around it, and a cobbled square in its middle, laid as the second ground layer so that it
// fades into the grass at its rim. The square's texture row is in
// tools/sample/Data/GroundTextureList.txt.
#include "tools/sample_data/SampleVillage.h"
#include "tools/sample_data/SampleVillageShapes.h"
#include "tools/sample_data/SampleWorld.h"
#include "tools/writers/BmpWriter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint8_t SquareTextureId = 20;
constexpr float SquareX = 60, SquareZ = 12, SquareRadius = 19;

void AddSquare(SampleWorldType& world) {
    world.Files.push_back(
        {world.Data / "Texture" / "Med" / "Ground" / "VillageSquare.bmp",
         BuildBmp24(128, 128, Cobbles(128, 0xFFA89C88u, 0xFF7C705Eu, 0xFF4E463Cu, /*count=*/12))});
    WorldMapDesc& m = world.Map;
    const float half = float(SampleMapCells / 2 * SampleCellSize);
    const size_t stride = size_t(SampleMapCells + 1);
    m.Alphas.resize(stride * stride, 0);
    // Full cobbles in the middle, thinning to none at the rim; every cell that touches the
    // square carries it as its second layer.
    for (int32_t r = 0; r <= SampleMapCells; ++r)
        for (int32_t c = 0; c <= SampleMapCells; ++c) {
            const float x = -half + float(c * SampleCellSize), z = half - float(r * SampleCellSize);
            const float t = 1.8f * (1.0f - std::hypot(x - SquareX, z - SquareZ) / SquareRadius);
            if (t <= 0) continue;
            uint8_t& alpha = m.Alphas[size_t(r) * stride + size_t(c)];
            alpha = std::max(alpha, uint8_t(std::min(t, 1.0f) * 255));
        }
    for (float x = SquareX - SquareRadius; x <= SquareX + SquareRadius + SampleCellSize; x += SampleCellSize)
        for (float z = SquareZ - SquareRadius; z <= SquareZ + SquareRadius + SampleCellSize;
             z += SampleCellSize) {
            WorldCellDesc& cell =
                m.Cells[size_t(SampleCellColumn(x)) * SampleMapCells + size_t(SampleCellRow(z))];
            cell.Layer2Id = SquareTextureId;
            cell.Layer2Turn = 0;
            cell.ShadeId = 0;  // no dark patch on the cobbles
        }
}

}  // namespace

float SampleVillageLevel(float x, float z, float height) {
    const float dx = std::max({VillageWest - x, 0.0f, x - VillageEast});
    const float dz = std::max({VillageSouth - z, 0.0f, z - VillageNorth});
    const float outside = std::hypot(dx, dz) / VillageBlendWidth;
    if (outside >= 1) return height;
    const float t = 1 - outside, weight = t * t * (3 - 2 * t);  // eases into the hills
    return height + (VillageGround - height) * weight;
}

// After the terrain's features, which lay out the second layer's weights.
static const bool SquareAdded = AddSampleMaker({SampleOrderTerrain + 2, "village square", AddSquare});
