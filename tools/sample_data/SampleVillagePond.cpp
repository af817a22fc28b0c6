// The fish of the pond and the fishing rod on its bank: trout swimming north of the
// fishing spot, where a line cast north from it lands. Their row is GroundAnimalList 10 in tools/sample/Data, their script
// "Trout.scr"; a catch gives the food item named "Trout" (GroundItemList 24, which reads
// the same script file: its lines are the animal's and an item takes none of them).
#include "tools/sample_data/SampleVillage.h"
#include "tools/sample_data/SampleWorld.h"

namespace {

constexpr float FishDepth = -1.7f;  // under the water level (-1), over the pond's floor there

void AddFish(SampleWorldType& world) {
    world.Files.push_back({world.Data / "Texture" / "Med" / "Model" / "VillageTrout.bmp",
                           Tile(32, 32, 0xFF8C9C88u, 0xFF4C5C50u)});
    AddSampleAnimalRig(
        world, "VillageTrout01", "VillageTrout",
        Joined({Box(0.12f, 0.16f, 0.5f, -0.08f), Moved(Box(0.03f, 0.18f, 0.14f, -0.09f), 0, 0, -0.3f)}));
    // The caught trout, the food item "Trout" (GroundItemList 24): a fish lying on its side.
    const fs::path model = world.Data / "Mesh" / "Model";
    AddModelFile(world.Files, model, "Trout",
                 SampleModel(world.Files, model, "Trout",
                             {{"Body", "VillageTrout", Box(0.16f, 0.08f, 0.4f)},
                              {"Tail", "VillageTrout", Moved(Box(0.14f, 0.03f, 0.1f), 0, 0, -0.24f)}}));
    // A cast from the spot flies about 18 units before the bait meets the water: the fish
    // keep near there, each turning back within its home's reach.
    const float fish[][3] = {{70, 61, 1}, {74, 62, -1}, {72, 66, 1}, {76, 63, -1}};
    for (const auto& f : fish) {
        WorldAnimalDesc& a = world.Map.Content.Animals.emplace_back();
        a.TypeId = VillageFishId;
        a.Position = {f[0], FishDepth, f[1]};
        a.Home = a.Position;
        a.Heading = {f[2], 0, 0};
        a.SecondByte = a.Active = 1;  // enabled and controlled: it swims
        a.CellColumn = SampleCellColumn(f[0]);
        a.CellRow = SampleCellRow(f[1]);
    }
}

// The fishing rod (GroundItemList 23) on the bank, laid east to west along the water so that
// neither end hangs over the slope down to it. Its place is a corner of the terrain grid
// (the pond dug in by now), on the grid's line east to west, where the ground runs straight
// from corner to corner: it rests halfway between the corner's height and its ends'.
void AddRod(SampleWorldType& world) {
    constexpr int32_t RodItem = 23;
    constexpr float HalfLength = 1.1f;
    static_assert(int32_t(FishingRodX) % SampleCellSize == 0 && int32_t(FishingRodZ) % SampleCellSize == 0);
    const int32_t half = SampleMapCells / 2 * SampleCellSize;
    const size_t column = size_t((int32_t(FishingRodX) + half) / SampleCellSize);
    const size_t row = size_t((half - int32_t(FishingRodZ)) / SampleCellSize);
    const auto corner = [&](size_t c) { return world.Map.Heights[row * size_t(SampleMapCells + 1) + c]; };
    const float middle = corner(column);
    const float ends = middle + (corner(column - 1) + corner(column + 1) - 2 * middle) / 2 * HalfLength /
                                    float(SampleCellSize);
    WorldItemDesc& rod = PlaceSampleItem(world, RodItem, FishingRodX, FishingRodZ);
    rod.Position.y = (middle + ends) / 2;
    rod.Direction = {1, 0, 0};
}

}  // namespace

static const bool RodAdded = AddSampleMaker({SampleOrderLater + 10, "fishing rod", AddRod});
static const bool FishAdded = AddSampleMaker({SampleOrderLater + 10, "village fish", AddFish});
