// The first map "Map\Game.map": the terrain (64 x 64 cells of rolling grass with a sandy
// path), and what stands on it: rocks and trees, an apple and a sword, a camp fire, the
// wind, the player and the guide ("HELP"); and the quest file's two quests. The ids are
// those of the catalogues in tools/sample/Data.
#include "tools/sample_data/SampleWorld.h"

#include <cmath>

namespace {

// Catalogue ids.
constexpr uint8_t GrassId = 1, SandId = 2, ShadeId = 1;
constexpr int32_t RockType = 1, TreeType = 2;
constexpr int32_t AppleItem = 1, SwordItem = 2;
constexpr int32_t FireKind = 101;
constexpr int32_t WindSound = 1;
constexpr int32_t HeroId = 1, HelpId = 2;
constexpr int32_t SkyId = 1;

void AddTerrain(SampleWorldType& world) {
    WorldMapDesc& m = world.Map;
    m.Version = 28;
    m.CellSizeX = m.CellSizeZ = SampleCellSize;
    m.Width = m.Height = SampleMapCells;
    m.FirstColumn = m.FirstRow = 0;
    m.LastColumn = m.LastRow = SampleMapCells - 1;
    const float half = float(SampleMapCells / 2 * SampleCellSize);
    m.Cells.clear();
    for (int32_t c = 0; c < SampleMapCells; ++c)  // column by column, rows within
        for (int32_t r = 0; r < SampleMapCells; ++r) {
            const float x = -half + (float(c) + 0.5f) * SampleCellSize,
                        z = half - (float(r) + 0.5f) * SampleCellSize;
            WorldCellDesc cell;
            const bool path = std::fabs(x - 24.0f * std::sin(z / 45.0f)) < 6.0f;
            cell.Layer1Id = path ? SandId : GrassId;
            cell.Layer1Turn = uint8_t((c * 7 + r * 3) % 4);
            if (!path && (c + 2 * r) % 11 == 0) cell.ShadeId = ShadeId;
            m.Cells.push_back(cell);
        }
    // Corner heights: the grid of (width + 1) x (height + 1) corners, row by row.
    m.Heights.assign(size_t(SampleMapCells + 1) * size_t(SampleMapCells + 1), 0.0f);
    for (int32_t r = 0; r <= SampleMapCells; ++r)
        for (int32_t c = 0; c <= SampleMapCells; ++c)
            m.Heights[size_t(r) * size_t(SampleMapCells + 1) + size_t(c)] =
                SampleGroundHeight(-half + float(c) * SampleCellSize, half - float(r) * SampleCellSize);
    m.Content.Sky.SkyId = SkyId;
}

void AddPlacedContent(SampleWorldType& world) {
    const float rocks[][2] = {{14, 18}, {-22, 30}, {40, -12}, {-35, -28}, {8, -40}};
    for (const auto& p : rocks) PlaceSampleObject(world, RockType, p[0], p[1]).Scale = 1.0f;
    for (int32_t k = 0; k < 12; ++k) {  // a ring of trees around the camp
        const float a = float(k) * 0.5236f, radius = 30.0f + float(k % 3) * 6.0f;
        PlaceSampleObject(world, TreeType, radius * std::cos(a), radius * std::sin(a));
    }
    PlaceSampleItem(world, AppleItem, 4, 6);  // on the ground: an item's model rests on its origin
    PlaceSampleItem(world, SwordItem, -10, 48);
    PlaceSampleEffect(world, FireKind, 6, 3);
    PlaceSampleSound(world, WindSound, -20, 10);
    PlaceSampleCharacter(world, HeroId, 0, 0);
    WorldCharacterDesc& guide = PlaceSampleCharacter(world, HelpId, 3, 2);
    guide.Forward = {-1, 0, 0};
}

void AddQuests(SampleWorldType& world) {
    world.QuestLines.insert(world.QuestLines.end(),
                            {"QUEST, Apple, 1, An apple for the road",
                             "INFO, AppleFire, 1, An apple lies by the camp fire.",
                             "QUEST, Sword, 1, The lost sword",
                             "INFO, SwordNorth, 1, The sword was lost on the path north of the camp.",
                             "INFO, SwordRocks, 0, Look among the rocks."});
}

}  // namespace

static const bool TerrainAdded = AddSampleMaker({SampleOrderTerrain, "terrain", AddTerrain});
static const bool PlacementAdded = AddSampleMaker({SampleOrderPlacement, "placed content", AddPlacedContent});
static const bool QuestsAdded = AddSampleMaker({SampleOrderStory, "quests", AddQuests});
