// The stress world: the sample world with its first map grown to the full 1,024 x 1,024 cells,
// for measuring the game at the largest map it takes.
//   make_stress_map SOURCE_FOLDER OUTPUT_FOLDER
// SOURCE_FOLDER is the sample's text (tools/sample); everything the sample maker writes is
// written under OUTPUT_FOLDER the same way, through the same writers, except the map:
// - the sample's 64 x 64 cells keep their ground and content in the middle of the grid;
// - around them rolling hills over the whole grid whose hollows fall below the water level
//   (lakes everywhere), sand on their shores and grass above;
// - 100,000 placed objects of the sample's plain types and 20,000 items of its item types,
//   scattered over the dry ground by a fixed seed;
// - 500 characters (the sample's own and copies of its knight, each a catalogue row of its
//   own) and 200 animals (the sample's and hares).
// What moves along ways or acts in behaviour modes is set going by the benchmarks that load
// the map (bench/StressMapBench.cpp), as the map file holds no such state.
#include "tools/sample_data/SampleWorld.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/RecordWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

constexpr int32_t Cells = 1024;
constexpr float Half = float(Cells / 2 * SampleCellSize);
// The sample's own square, kept whole in the middle: its first column and row on the full grid.
constexpr int32_t SampleOffset = (Cells - SampleMapCells) / 2;
constexpr float SampleHalf = float(SampleMapCells / 2 * SampleCellSize);
// Nothing of the stress content is placed this close to the middle, so the sample's play
// area (the camp, the village, the pond) stays as it is.
constexpr float KeepClear = SampleHalf + 40;

constexpr int32_t ObjectCount = 100000, ItemCount = 20000, CharacterCount = 500, AnimalCount = 200;
constexpr uint8_t GrassId = 1, SandId = 2;
constexpr int32_t KnightId = 3, HareId = 1;
constexpr int32_t FirstCopyId = 100;  // the knights' copies' catalogue ids, after the sample's own
// The sample's plain object types (no vehicles, mirrors or way-running carts) and item types.
constexpr int32_t ObjectTypes[] = {1, 1, 2, 2, 2, 3, 4, 6, 20, 21};
constexpr int32_t ItemTypes[] = {1, 2, 20, 22};
constexpr float DryAbove = 0.6f;  // ground higher than this is dry land (the water lies at 0)

// Hills of a few hundred units, their hollows below the water.
float Hills(float x, float z) {
    return 1.5f + 6.0f * std::sin(x / 97.0f) * std::cos(z / 131.0f) + 3.0f * std::sin((x + z) / 53.0f) +
           1.2f * std::cos((x - 2 * z) / 29.0f);
}

int32_t Column(float x) { return std::clamp(int32_t(std::floor((x + Half) / SampleCellSize)), 0, Cells - 1); }
int32_t Row(float z) { return std::clamp(int32_t(std::floor((Half - z) / SampleCellSize)), 0, Cells - 1); }

// The sample's corner heights inside its square; outside, the hills, eased in over 200 units
// from the height at the square's nearest edge so that no cliff rings the sample.
float Height(const std::vector<float>& sampleHeights, float x, float z) {
    auto sampleAt = [&](float sx, float sz) {
        const int32_t c = std::clamp(int32_t(std::lround((sx + SampleHalf) / SampleCellSize)), 0, SampleMapCells);
        const int32_t r = std::clamp(int32_t(std::lround((SampleHalf - sz) / SampleCellSize)), 0, SampleMapCells);
        return sampleHeights[size_t(r) * size_t(SampleMapCells + 1) + size_t(c)];
    };
    const float outside = std::max(std::fabs(x), std::fabs(z)) - SampleHalf;
    if (outside <= 0) return sampleAt(x, z);
    const float t = std::min(outside / 200.0f, 1.0f);
    const float edge = sampleAt(std::clamp(x, -SampleHalf, SampleHalf), std::clamp(z, -SampleHalf, SampleHalf));
    return edge * (1 - t) + Hills(x, z) * t;
}

void GrowMap(SampleWorldType& world) {
    WorldMapDesc& m = world.Map;
    const std::vector<WorldCellDesc> sampleCells = m.Cells;
    const std::vector<float> sampleHeights = m.Heights;
    const std::vector<uint8_t> sampleAlphas = m.Alphas;
    m.Width = m.Height = Cells;
    m.LastColumn = m.LastRow = Cells - 1;

    m.Heights.assign(size_t(Cells + 1) * size_t(Cells + 1), 0.0f);
    m.Alphas.assign(m.Heights.size(), 0);
    for (int32_t r = 0; r <= Cells; ++r)
        for (int32_t c = 0; c <= Cells; ++c) {
            const size_t at = size_t(r) * size_t(Cells + 1) + size_t(c);
            m.Heights[at] = Height(sampleHeights, -Half + float(c * SampleCellSize), Half - float(r * SampleCellSize));
            const int32_t sc = c - SampleOffset, sr = r - SampleOffset;
            if (sc >= 0 && sc <= SampleMapCells && sr >= 0 && sr <= SampleMapCells && !sampleAlphas.empty())
                m.Alphas[at] = sampleAlphas[size_t(sr) * size_t(SampleMapCells + 1) + size_t(sc)];
        }
    m.Cells.assign(size_t(Cells) * size_t(Cells), WorldCellDesc());
    for (int32_t c = 0; c < Cells; ++c)  // column by column, rows within
        for (int32_t r = 0; r < Cells; ++r) {
            WorldCellDesc& cell = m.Cells[size_t(c) * Cells + size_t(r)];
            const int32_t sc = c - SampleOffset, sr = r - SampleOffset;
            if (sc >= 0 && sc < SampleMapCells && sr >= 0 && sr < SampleMapCells) {
                cell = sampleCells[size_t(sc) * SampleMapCells + size_t(sr)];
                continue;
            }
            const float h = m.Heights[size_t(r) * size_t(Cells + 1) + size_t(c)];
            cell.Layer1Id = h < DryAbove + 0.4f ? SandId : GrassId;
            cell.Layer1Turn = uint8_t((c * 7 + r * 3) % 4);
        }

    // Everything the sample placed keeps its place in the world: only its cells change.
    WorldContentDesc& content = m.Content;
    for (WorldObjectDesc& o : content.Objects) o.CellColumn = Column(o.Position.x), o.CellRow = Row(o.Position.z);
    for (WorldItemDesc& i : content.Items) i.CellColumn = Column(i.Position.x), i.CellRow = Row(i.Position.z);
    for (WorldEffectDesc& e : content.Effects) e.CellColumn = Column(e.Position.x), e.CellRow = Row(e.Position.z);
    for (WorldSoundDesc& s : content.Sounds) s.CellColumn = Column(s.Position.x), s.CellRow = Row(s.Position.z);
    for (WorldAnimalDesc& a : content.Animals) a.CellColumn = Column(a.Position.x), a.CellRow = Row(a.Position.z);
    for (WorldCharacterDesc& ch : content.Characters)
        ch.CellColumn = Column(ch.Position.x), ch.CellRow = Row(ch.Position.z);
}

// The ground height at a world position as the engine reads it: the corner grid, bilinear
// within a cell.
float GroundAt(const WorldMapDesc& m, float x, float z) {
    const float fc = (x + Half) / SampleCellSize, fr = (Half - z) / SampleCellSize;
    const int32_t c = std::clamp(int32_t(fc), 0, Cells - 1), r = std::clamp(int32_t(fr), 0, Cells - 1);
    const float u = fc - float(c), v = fr - float(r);
    auto at = [&](int32_t cc, int32_t rr) { return m.Heights[size_t(rr) * size_t(Cells + 1) + size_t(cc)]; };
    return (at(c, r) * (1 - u) + at(c + 1, r) * u) * (1 - v) + (at(c, r + 1) * (1 - u) + at(c + 1, r + 1) * u) * v;
}

// A random spot on dry ground away from the sample's square.
WorldVec DrySpot(const WorldMapDesc& m, std::mt19937& random) {
    std::uniform_real_distribution<float> across(-Half + 4, Half - 4);
    for (;;) {
        const float x = across(random), z = across(random);
        if (std::max(std::fabs(x), std::fabs(z)) < KeepClear) continue;
        const float h = GroundAt(m, x, z);
        if (h > DryAbove) return {x, h, z};
    }
}

void FillMap(SampleWorldType& world, const fs::path& characterList) {
    WorldMapDesc& m = world.Map;
    WorldContentDesc& content = m.Content;
    std::mt19937 random(1024);
    std::uniform_real_distribution<float> turn(0, 6.2831853f);
    auto facing = [&] {
        const float a = turn(random);
        return WorldVec{std::sin(a), 0, std::cos(a)};
    };

    for (int32_t n = int32_t(content.Objects.size()); n < ObjectCount; ++n) {
        WorldObjectDesc& o = content.Objects.emplace_back();
        o.TypeId = o.MeshTypeId = ObjectTypes[size_t(n) % std::size(ObjectTypes)];
        o.Position = DrySpot(m, random);
        o.Direction = facing();
        o.CellColumn = Column(o.Position.x), o.CellRow = Row(o.Position.z);
    }
    for (int32_t n = int32_t(content.Items.size()); n < ItemCount; ++n) {
        WorldItemDesc& i = content.Items.emplace_back();
        i.TypeId = ItemTypes[size_t(n) % std::size(ItemTypes)];
        i.Position = DrySpot(m, random);
        i.Direction = facing();
        i.CellColumn = Column(i.Position.x), i.CellRow = Row(i.Position.z);
    }
    for (int32_t n = int32_t(content.Animals.size()); n < AnimalCount; ++n) {
        WorldAnimalDesc& a = content.Animals.emplace_back();
        a.TypeId = HareId;
        a.Position = a.Home = DrySpot(m, random);
        a.Heading = facing();
        a.SecondByte = a.Active = 1;  // enabled and controlled: it walks
        a.CellColumn = Column(a.Position.x), a.CellRow = Row(a.Position.z);
    }

    // The knights' copies: the sample's knight row under a name and id of each one's own.
    std::string knightRow;
    {
        std::vector<uint8_t> bytes;
        if (ReadFileBytes(characterList.string(), bytes))
            for (const std::string& line : SplitTextLines(bytes))
                if (line.rfind("Knight,", 0) == 0) knightRow = line.substr(line.find(',', 7));
    }
    std::vector<std::string>& rows = world.CatalogueRows["CharacterList.dat"];
    for (int32_t n = int32_t(content.Characters.size()), copy = 0; n < CharacterCount; ++n, ++copy) {
        const int32_t id = FirstCopyId + copy;
        // knightRow holds ",description,script,..." after the id: the name and id go before it.
        rows.push_back("Knight" + std::to_string(copy) + "," + std::to_string(id) + knightRow);
        WorldCharacterDesc& ch = content.Characters.emplace_back();
        ch.CharacterId = knightRow.empty() ? KnightId : id;
        ch.Position = DrySpot(m, random);
        ch.Forward = facing();
        ch.CellColumn = Column(ch.Position.x), ch.CellRow = Row(ch.Position.z);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_stress_map SOURCE_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    const fs::path source = argv[1], output = argv[2];
    std::error_code ec;
    if (!fs::is_regular_file(source / "Data" / "CharacterList.txt", ec)) {
        std::fprintf(stderr, "make_stress_map: %s is not the sample's source folder\n", source.c_str());
        return 1;
    }
    SampleWorldType world;
    world.Data = output / "Data";
    for (const SampleMakerType& maker : SampleMakers()) maker.Make(world);
    GrowMap(world);
    FillMap(world, source / "Data" / "CharacterList.txt");

    const int written = WriteSampleWorld(source, output, world);
    if (written < 0) return 1;
    std::printf("make_stress_map: %d files in %s: %zu objects, %zu items, %zu characters, %zu animals\n", written,
                output.c_str(), world.Map.Content.Objects.size(), world.Map.Content.Items.size(),
                world.Map.Content.Characters.size(), world.Map.Content.Animals.size());
    return 0;
}
