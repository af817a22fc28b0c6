// The sample world's description: maker registry, terrain shape and placement helpers.
#include "tools/sample_data/SampleWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The list is built on the first call. C++ sets no order between the static initialisers of
// different units, so a plain global might be used by AddSampleMaker before it was constructed.
std::vector<SampleMakerType>& Registry() {
    static std::vector<SampleMakerType> makers;  // filled by the units' static initialisers
    return makers;
}

// The halving is done in whole cells, before the change to float.
constexpr float HalfExtent = float(SampleMapCells / 2 * SampleCellSize);

}  // namespace

// The result is there so that a static bool can be initialised by the call, which registers the
// maker at start-up. Names are not checked for duplicates.
bool AddSampleMaker(const SampleMakerType& maker) {
    Registry().push_back(maker);
    return true;
}

// Names are compared by their text, and every maker with that name goes; an unknown name changes
// nothing.
void RemoveSampleMaker(const char* name) {
    std::erase_if(Registry(), [name](const SampleMakerType& m) { return std::strcmp(m.Name, name) == 0; });
}

// Returns a sorted copy, leaving the registry as it was. Equal orders are settled by name, so the
// result doesn't hang on which unit registered first: "village sounds" comes before "village wagon
// placed", both at SampleOrderPlacement + 2.
std::vector<SampleMakerType> SampleMakers() {
    std::vector<SampleMakerType> makers = Registry();
    std::sort(makers.begin(), makers.end(), [](const SampleMakerType& a, const SampleMakerType& b) {
        return a.Order != b.Order ? a.Order < b.Order : std::strcmp(a.Name, b.Name) < 0;
    });
    return makers;
}

// Low rolling hills, flatter towards the middle where the player starts, levelled where
// the village stands.
float SampleGroundHeight(float x, float z) {
    const float d = std::sqrt(x * x + z * z) / HalfExtent;  // 0 in the middle, 1 at the edge's centre
    const float hills = 1.6f * std::sin(x / 23.0f) * std::cos(z / 31.0f) + 0.8f * std::sin((x + z) / 57.0f);
    // The middle starts at 1, and the hills gain full weight at d = 1. The village is levelled
    // last, so its own height wins over both hills and basin.
    return SampleVillageLevel(x, z, 1.0f + std::min(d, 1.0f) * (hills + 2.0f * d) - SampleBasinDepth(x, z));
}

// A point on or past the border gets the nearest edge column: x = HalfExtent works out as
// SampleMapCells and is clamped to the last.
int32_t SampleCellColumn(float x) {
    return std::clamp(int32_t(std::floor((x + HalfExtent) / float(SampleCellSize))), 0, SampleMapCells - 1);
}
// Rows count against z, so row 0 lies at the greatest z.
int32_t SampleCellRow(float z) {
    return std::clamp(int32_t(std::floor((HalfExtent - z) / float(SampleCellSize))), 0, SampleMapCells - 1);
}

// Returns the new entry for further settings, as PlaceWagon does with Direction before it places
// the next object.
WorldObjectDesc& PlaceSampleObject(SampleWorldType& world, int32_t typeId, float x, float z) {
    WorldObjectDesc& o = world.Map.Content.Objects.emplace_back();
    o.TypeId = o.MeshTypeId = typeId;
    o.CellColumn = SampleCellColumn(x);
    o.CellRow = SampleCellRow(z);
    // Only the cell is clamped; the position keeps the x and z it was given.
    o.Position = {x, SampleGroundHeight(x, z), z};
    return o;
}

WorldItemDesc& PlaceSampleItem(SampleWorldType& world, int32_t itemId, float x, float z) {
    WorldItemDesc& i = world.Map.Content.Items.emplace_back();
    i.TypeId = itemId;
    i.CellColumn = SampleCellColumn(x);
    i.CellRow = SampleCellRow(z);
    // The height comes from the same function as the ground, so the item rests on it.
    i.Position = {x, SampleGroundHeight(x, z), z};
    return i;
}

WorldEffectDesc& PlaceSampleEffect(SampleWorldType& world, int32_t kindId, float x, float z) {
    WorldEffectDesc& e = world.Map.Content.Effects.emplace_back();
    e.KindId = kindId;
    e.CellColumn = SampleCellColumn(x);
    e.CellRow = SampleCellRow(z);
    e.Position = {x, SampleGroundHeight(x, z), z};
    return e;
}

WorldSoundDesc& PlaceSampleSound(SampleWorldType& world, int32_t soundId, float x, float z) {
    WorldSoundDesc& s = world.Map.Content.Sounds.emplace_back();
    s.SoundId = soundId;
    s.CellColumn = SampleCellColumn(x);
    s.CellRow = SampleCellRow(z);
    s.Position = {x, SampleGroundHeight(x, z), z};
    return s;
}

WorldCharacterDesc& PlaceSampleCharacter(SampleWorldType& world, int32_t characterId, float x, float z) {
    WorldCharacterDesc& c = world.Map.Content.Characters.emplace_back();
    c.CharacterId = characterId;
    c.CellColumn = SampleCellColumn(x);
    c.CellRow = SampleCellRow(z);
    c.Position = {x, SampleGroundHeight(x, z), z};
    return c;
}
