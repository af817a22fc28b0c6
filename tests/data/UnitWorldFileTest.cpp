// The world-file reader against maps built by the world writer: terrain and placed
// content read back, old versions give their defaults, the set-up rules, the closing
// work, and damaged files that leave the world exactly as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/UnitGlobal.h"
#include "base/UnitLoadError.h"
#include "base/UnitUtils.h"
#include "data/UnitWorldFile.h"
#include "data/UnitWorldFile_local.h"
#include "render/UnitRegionCache.h"
#include "tests/support/WorldFixtures.h"
#include "tools/writers/WorldWriter.h"
#include "world/UnitCameraControl.h"
#include "world/UnitGuide.h"
#include "world/UnitWorldClocks.h"

namespace {

WorldVec V(float x, float y, float z) { return WorldVec{x, y, z}; }

// A 4 x 4 map at the given version: holes, second layers, shades, a 2 x 3 patch and one
// row of each placed kind. Cell (c, r) of the stored rectangle is entry c * 4 + r.
WorldMapDesc SmallMap(int32_t version = 28) {
    WorldMapDesc m;
    m.Version = version;
    m.Width = m.Height = 4;
    m.FirstColumn = m.FirstRow = 0;
    m.LastColumn = m.LastRow = 3;
    m.Cells.resize(16);
    m.Cells[0] = {10, 1, 11, 2, 44, 9, 0};     // (0, 0): layer rows 0 and 1, shade row 0, patch 0
    m.Cells[1] = {99, 0, 255, 0, 255, 0, -1};  // (0, 1): unknown first layer: a hole
    m.Cells[5] = {13, 3, 12, 0, 7, 5, -1};     // (1, 1): layer rows 3 and 2, shade row 1
    m.Cells[6] = {12, 0, 255, 0, 45, 0, -1};   // (1, 2): unknown shade id: none
    m.Heights = {1.5f, 2.5f};
    m.Alphas = {7};
    m.Colors = {0x00123456u};
    m.FirstRegionColumn = 2;
    m.FirstRegionRow = 3;
    m.LastRegionColumn = 3;
    m.LastRegionRow = 3;
    m.RegionShadeIds = {7, -1};
    m.Patches = {CountingPatch(2, 3)};
    WorldContentDesc& c = m.Content;
    WorldObjectDesc o;
    o.TypeId = TestObjectId;
    o.MeshTypeId = TestObjectId;
    o.Part = 2;
    o.CellColumn = 3;
    o.CellRow = 3;
    o.OrbitMode = 1;
    o.OrbitAngles = V(0.5f, 0, 0);
    o.Position = V(-12, 1, 4);  // cell (0, 1) of a 4 x 4 map of 8-unit cells
    o.HeightOffset = 0.25f;
    o.Scale = 2;
    o.Animation = 3;
    o.AnimationLoop = 1;
    o.AnimationSpeed = 0.5f;
    o.AnimationFrame = 7;
    o.AnimationDirection = -1;
    o.ItemId = TestItemIds[1];
    o.Imported = 1;
    c.Objects = {o};
    WorldItemDesc item;
    item.TypeId = TestItemIds[1];
    item.Value4 = -77;
    item.CellColumn = 3;
    item.CellRow = 3;
    item.Position = V(4, 0, -4);  // cell (2, 2)
    item.HeightOffset = 0.5f;
    item.Value56 = 0x12345678;
    c.Items = {item};
    WorldEffectDesc e;
    e.KindId = TestFXKindIdBase + 5;
    e.KindValue = 0xCAFE;
    e.Position = V(-4, 0, 12);  // cell (1, 0)
    e.HeightOffset = 1;
    e.Size = 3;
    e.Imported = 1;
    WorldParticleDesc p;
    p.First = 9;
    for (uint32_t i = 0; i < 6; ++i) p.Values[i] = 0x01010101u * (i + 1);
    p.Bytes3[0] = 0xAA;
    p.Float28 = 4.5f;
    p.Last = 0xDEADBEEF;
    e.Particles = {p, p};
    e.RunningValue = 0x3F800000;  // 1.0
    e.SpawnValue = 2.5f;
    e.ClearedByte = 1;
    e.LastVector = V(1, 2, 3);
    c.Effects = {e};
    WorldSoundDesc s;
    s.SoundId = TestSoundIds[1];
    s.SoundValue = 42;
    s.Position = V(12, 0, -12);  // cell (3, 3)
    s.HeightOffset = 2;
    s.Imported = 1;
    s.AttachKind = 3;
    s.AttachObject = 0;
    c.Sounds = {s};
    WorldAnimalDesc a;
    a.TypeId = TestAnimalIds[1];
    a.SecondByte = 1;
    a.Active = 1;
    a.Position = V(4, 0, 4);
    a.Home = V(-4, 0, -4);
    a.TurnSign = -1;
    a.Turning = 1;
    a.Speed = 3;
    a.Flag = 1;
    a.Attraction = 0.5f;
    a.CalmDownTimer = 9;
    c.Animals = {a};
    WorldCharacterDesc hero;
    hero.CharacterId = TestHeroId;
    hero.Position = V(-4, 0, -4);
    hero.Forward = V(1, 0, 0);
    WorldCharacterDesc smith;
    smith.CharacterId = TestSmithId;
    smith.Position = V(4, 0, 4);
    c.Characters = {smith, hero};
    c.Sky.SkyId = TestSkyIds[1];
    c.Sky.Direction = V(1, 0, 0);
    c.Sky.HeightOffset = 3;
    c.Sky.Scale = 5;
    return m;
}

// The world state a load may change, as text, so two states compare in one assertion.
uint64_t Hash(const void* data, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(data);
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}
std::string WorldSnapshot() {
    std::ostringstream s;
    s << CellSizeX << ' ' << CellSizeZ << ' ' << MapWidth << ' ' << MapHeight << '\n';
    s << Hash(GroundCellGrid, sizeof GroundCellGrid) << ' ' << Hash(GroundHeightGrid, sizeof GroundHeightGrid)
      << ' ' << Hash(GroundAlphaGrid, sizeof GroundAlphaGrid) << ' '
      << Hash(GroundColorGrid, sizeof GroundColorGrid) << '\n';
    for (const MapRegionItemType& r : MapRegionCache) s << r.Shade;
    s << '\n'
      << MapGroundDensityList.size() << ' ' << MapObjectList.size() << ' ' << MapItemList.size() << ' '
      << MapFXList.size() << ' ' << MapSoundSourceList.size() << ' ' << MapAnimalList.size() << ' '
      << MapCharacterList.size() << ' ' << StoredItemList.size() << ' ' << ActiveObjectList.size() << '\n';
    for (const MapObjectItemType& o : MapObjectList)
        s << o.ObjectType << ' ' << o.Position.x << ' ' << o.CellX << ' ' << o.Animation << ';';
    for (const CharacterInstanceType& c : MapCharacterList)
        s << c.Character << ' ' << c.Pose.Position.x << ';';
    s << '\n'
      << SkyObject.ObjectType << ' ' << SkyObject.Scale << ' ' << PlayerInstance << ' ' << HelpInstance << ' '
      << HelpCharacter << ' ' << GameJustLoaded << ' ' << QuitRequested << ' ' << PlayerPose.Position.x
      << '\n';
    for (const SaveSlotType& slot : SaveSlots)
        s << slot.Description << '|' << slot.Date << '|' << slot.Used << ';';
    return s.str();
}

class WorldFileTest : public ::testing::Test {
  protected:
    ScratchFolder Folder{::testing::UnitTest::GetInstance()->current_test_info()->name()};

    void SetUp() override {
        for (MapRegionItemType& r : MapRegionCache) r = MapRegionItemType{};
        SetUpWorldCatalogues();
        LoggingEnabled = true;
        ScriptFolder = Folder.Folder();
    }
    void TearDown() override {
        LoggingEnabled = false;
    }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = Folder.File(name);
        EXPECT_TRUE(WriteFileBytes(path, bytes));
        return path;
    }
    void Load(const WorldMapDesc& map, int32_t mode = 0) {
        LoadWorld(Write("map.map", BuildWorldMap(map)), mode, -1);
    }
};

TEST_F(WorldFileTest, WriterBuiltMapReadsBackTerrain) {
    ResetGroundCell(GroundCellGrid[CellIndex(0, 0)]);
    GroundCellGrid[0].ShadeLayerSaved = 5;  // the byte files do not store stays
    Load(SmallMap());
    ASSERT_FALSE(QuitRequested);
    EXPECT_EQ(MapWidth, 4);
    EXPECT_EQ(MapHeight, 4);
    const GroundCellType& a = GroundCellGrid[CellIndex(0, 0)];
    EXPECT_EQ(a.Layer1, 0);
    EXPECT_EQ(a.Layer1Saved, 0);
    EXPECT_EQ(a.Layer1Rotation, 1);
    EXPECT_EQ(a.Layer2, 1);
    EXPECT_EQ(a.Layer2Rotation, 2);
    EXPECT_EQ(a.ShadeLayer, 0);
    EXPECT_EQ(a.ShadeLayerSaved, 5);
    EXPECT_EQ(a.CellFlags, 9);
    EXPECT_EQ(a.DensityPatch, 0);
    const GroundCellType& hole = GroundCellGrid[CellIndex(0, 1)];
    EXPECT_EQ(hole.Layer1, -1);
    EXPECT_EQ(hole.Layer2, -1);
    EXPECT_EQ(hole.ShadeLayer, -1);
    const GroundCellType& b = GroundCellGrid[CellIndex(1, 1)];
    EXPECT_EQ(b.Layer1, 3);
    EXPECT_EQ(b.Layer2Saved, 2);
    EXPECT_EQ(b.ShadeLayer, 1);
    EXPECT_EQ(GroundCellGrid[CellIndex(1, 2)].ShadeLayer, -1);
    EXPECT_EQ(GroundHeightGrid[1], 2.5f);
    EXPECT_EQ(GroundHeightGrid[2], 0.0f);
    EXPECT_EQ(GroundAlphaGrid[0], 7);
    EXPECT_EQ(GroundAlphaGrid[1], 255);
    EXPECT_EQ(GroundColorGrid[0], 0xFF123456u);  // alpha made opaque, colour kept
    EXPECT_EQ(MapRegionCache[3 * 128 + 2].Shade, 1);
    EXPECT_EQ(MapRegionCache[3 * 128 + 3].Shade, -1);
    ASSERT_EQ(MapGroundDensityList.size(), 1u);
    const MapGrounDensityItemType& p = MapGroundDensityList[0];
    const WorldPatchDesc want = CountingPatch(2, 3);
    EXPECT_EQ(p.Columns, 2);
    EXPECT_EQ(p.Rows, 3);
    EXPECT_EQ(p.TopX, want.TopEdge);
    EXPECT_EQ(p.RightZ, want.RightEdge);
    EXPECT_EQ(p.Heights, want.Heights);
    EXPECT_EQ(p.Alphas, want.Values);
    EXPECT_EQ(p.Colors, want.Colors);
    EXPECT_EQ(p.OffsetZ, want.JitterZ);
}

// A patch's signed sizes give its arrays' lengths: W + 2 and H + 2 edge points, their
// product of points, W x H jitters. Sizes of -1 and -2 still give lengths of 0 or more, and
// such patches are read as the file holds them (the smallest takes two bytes: its sizes).
TEST_F(WorldFileTest, PatchSizesOfMinusOneAndMinusTwoGiveTheLengthsTheyImply) {
    const struct {
        int8_t Columns, Rows;
        int32_t Version;
        size_t Count;
        size_t Edge, Side, Points, Jitter;
    } cases[] = {
        {-1, -1, 28, 1, 1, 1, 1, 1},  // one point a side, one interior jitter
        {-2, -2, 28, 1, 0, 0, 0, 4},  // no points at all, four jitters
        {-2, 0, 28, 1, 0, 2, 0, 0},   // two points down each side, nothing across
        {0, -1, 28, 1, 2, 1, 2, 0},   // two points across, one down each side
        {-2, -2, 17, 40, 0, 0, 0, 4},  // forty patches of two bytes each, no jitter stored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Columns) + " x " + std::to_string(c.Rows) + " v" +
                     std::to_string(c.Version));
        WorldMapDesc m = SmallMap(c.Version);  // each load replaces the last one's patches
        m.Patches.assign(c.Count, CountingPatch(c.Columns, c.Rows));
        const WorldLoadResult result = LoadWorld(Write("patch.map", BuildWorldMap(m)), 0, -1);
        ASSERT_EQ(result, WorldLoadResult::Loaded);
        ASSERT_EQ(MapGroundDensityList.size(), c.Count);
        const MapGrounDensityItemType& p = MapGroundDensityList.back();
        const WorldPatchDesc want = CountingPatch(c.Columns, c.Rows);
        EXPECT_EQ(p.Columns, c.Columns);
        EXPECT_EQ(p.Rows, c.Rows);
        EXPECT_EQ(p.TopX.size(), c.Edge);
        EXPECT_EQ(p.BottomX, want.BottomEdge);
        EXPECT_EQ(p.LeftZ.size(), c.Side);
        EXPECT_EQ(p.RightZ, want.RightEdge);
        EXPECT_EQ(p.Heights.size(), c.Points);
        EXPECT_EQ(p.Heights, want.Heights);
        EXPECT_EQ(p.Colors, want.Colors);
        ASSERT_EQ(p.OffsetX.size(), c.Jitter);
        if (c.Version >= 18)
            EXPECT_EQ(p.OffsetX, want.JitterX);
        else
            EXPECT_EQ(p.OffsetX, std::vector<float>(c.Jitter, 0.0f));
    }
}

TEST_F(WorldFileTest, WriterBuiltMapReadsBackPlacedContent) {
    Load(SmallMap());
    ASSERT_EQ(MapObjectList.size(), 1u);
    const MapObjectItemType& o = MapObjectList[0];
    EXPECT_EQ(o.ObjectType, 0);
    EXPECT_EQ(o.DisplayType, 0);
    EXPECT_EQ(o.LineFrame, 2);
    EXPECT_EQ(o.MenuObject, 1);
    EXPECT_EQ(o.MenuOffset.x, 0.5f);
    EXPECT_EQ(o.HeightOffset, 0.25f);
    EXPECT_EQ(o.Scale, 2);
    EXPECT_EQ(o.Animation, 3);
    EXPECT_EQ(o.AnimationLoop, 1);
    EXPECT_EQ(o.AnimationSpeed, 0.5f);
    EXPECT_EQ(o.AnimationTime, 7);
    EXPECT_EQ(o.AnimationDirection, -1);
    EXPECT_EQ(o.ItemId, TestItemIds[1]);
    EXPECT_EQ(o.Item, 1);  // resolved by the closing work
    EXPECT_EQ(o.Imported, 1);
    EXPECT_FALSE(o.Marked);
    EXPECT_EQ(o.Health, 50);
    EXPECT_EQ(o.CellX, 0);  // collision mode 0: the cell of the position
    EXPECT_EQ(o.CellY, 1);

    ASSERT_EQ(MapItemList.size(), 1u);
    const MapItemItemType& i = MapItemList[0];
    EXPECT_EQ(i.Item, 1);
    EXPECT_EQ(i.CarriedValue1, uint32_t(-77));
    EXPECT_EQ(i.CarriedValue2, 0x12345678u);
    EXPECT_EQ(i.CellX, 2);  // the stored cell (3, 3) is replaced by the position's
    EXPECT_EQ(i.CellY, 2);
    EXPECT_EQ(MapItemCells[CellIndex(2, 2)].Count(), 1);

    ASSERT_EQ(MapFXList.size(), 1u);
    const MapFXItemType& e = MapFXList[0];
    EXPECT_EQ(e.Kind, 5);
    EXPECT_EQ(e.StartValue, 0xCAFEu);
    EXPECT_EQ(e.CellX, 1);
    EXPECT_EQ(e.CellY, 0);
    EXPECT_EQ(e.Lift, 1);
    EXPECT_EQ(e.Size, 3);
    EXPECT_EQ(e.Imported, 1);
    ASSERT_EQ(e.Particles.size(), 2u);
    EXPECT_EQ(e.Particles[1].Alive, 9);
    EXPECT_EQ(e.Particles[1].Spare[0], 0xAA);
    EXPECT_EQ(e.Particles[1].SizeFactor, 4.5f);
    uint32_t bits;
    std::memcpy(&bits, &e.Particles[1].ParticleAge, 4);
    EXPECT_EQ(bits, 0xDEADBEEFu);
    std::memcpy(&bits, &e.Particles[0].Position.x, 4);
    EXPECT_EQ(bits, 0x01010101u);
    EXPECT_EQ(e.Age, 1.0f);
    EXPECT_EQ(e.Delay, 2.5f);
    EXPECT_EQ(e.Mode, 1);
    EXPECT_EQ(e.Extra[1], int32_t(0x40000000));  // 2.0f, kept as it lies

    ASSERT_EQ(MapSoundSourceList.size(), 1u);
    const MapSoundSourceItemType& s = MapSoundSourceList[0];
    EXPECT_EQ(s.Sound, 1);
    EXPECT_EQ(s.SoundValue, 42u);
    EXPECT_EQ(s.HeightOffset, 2);
    EXPECT_EQ(s.Imported, 1);
    EXPECT_EQ(s.StateMark, 0);
    EXPECT_EQ(s.AttachKind, 3);
    EXPECT_EQ(MapSoundSourceCells[CellIndex(3, 3)].Count(), 1);

    ASSERT_EQ(MapAnimalList.size(), 1u);
    const MapAnimalItemType& a = MapAnimalList[0];
    EXPECT_EQ(a.Animal, 1);
    EXPECT_EQ(a.Enabled, 1);
    EXPECT_EQ(a.Controlled, 1);
    EXPECT_EQ(a.Pose.Position.x, -4);  // a map puts the animal at home
    EXPECT_EQ(a.Pose.PreviousPosition.z, -4);
    EXPECT_EQ(a.CellX, 1);
    EXPECT_EQ(a.CellY, 2);
    EXPECT_EQ(a.TurnSign, -1);
    EXPECT_EQ(a.CalmDownTimer, 9);

    ASSERT_EQ(MapCharacterList.size(), 3u);  // the guide was added
    EXPECT_EQ(MapCharacterList[0].Character, 2);
    EXPECT_EQ(MapCharacterList[1].Character, 0);
    EXPECT_EQ(PlayerInstance, 1);
    EXPECT_EQ(PlayerPose.Position.x, -4);
    EXPECT_EQ(PlayerPose.Forward.x, 1);
    EXPECT_EQ(HelpCharacter, 1);
    EXPECT_EQ(HelpInstance, 2);
    EXPECT_EQ(MapCharacterList[2].Pose.Forward.z, 1);
    EXPECT_EQ(MapCharacterCells[CellIndex(1, 2)].Count(), 1);

    EXPECT_EQ(SkyObject.ObjectType, 1);
    EXPECT_EQ(SkyObject.DisplayType, 1);
    EXPECT_EQ(SkyObject.LineFrame, -1);
    EXPECT_EQ(SkyObject.Direction.x, 1);
    EXPECT_EQ(SkyObject.HeightOffset, 3);
    EXPECT_EQ(SkyObject.Scale, 5);
}

TEST(WorldWriter, RecordSizesAtTheCurrentVersion) {
    const struct {
        const char* Block;
        size_t Bytes;
        size_t Expected;
    } cases[] = {
        {"16",
         [] {
             Bytes b;
             AppendObjectBlock(b, 28, {WorldObjectDesc{}});
             return b.Size() - 4;
         }(),
         99},
        {"17",
         [] {
             Bytes b;
             AppendItemBlock(b, {WorldItemDesc{}});
             return b.Size() - 4;
         }(),
         60},
        {"19",
         [] {
             Bytes b;
             AppendEffectBlock(b, 28, {WorldEffectDesc{}});
             return b.Size() - 4;
         }(),
         92},
        {"19 + 2 particles",
         [] {
             Bytes b;
             WorldEffectDesc e;
             e.Particles.resize(2);
             AppendEffectBlock(b, 28, {e});
             return b.Size() - 4;
         }(),
         92 + 72},
        {"20",
         [] {
             Bytes b;
             AppendSoundBlock(b, 28, {WorldSoundDesc{}});
             return b.Size() - 4;
         }(),
         39},
        {"21",
         [] {
             Bytes b;
             AppendAnimalBlock(b, {WorldAnimalDesc{}});
             return b.Size() - 4;
         }(),
         81},
        {"22",
         [] {
             Bytes b;
             AppendCharacterBlock(b, {WorldCharacterDesc{}});
             return b.Size() - 4;
         }(),
         48},
        {"23",
         [] {
             Bytes b;
             AppendSkyBlock(b, WorldSkyDesc{});
             return b.Size() + 0;
         }(),
         36},
    };
    for (const auto& c : cases) EXPECT_EQ(c.Bytes, c.Expected) << "block " << c.Block;
}

TEST_F(WorldFileTest, OldVersionsGiveTheirDefaults) {
    struct Case {
        int32_t Version;
        int32_t DisplayType;  // no mesh type before 20
        int32_t Animation;    // -1 before 3
        uint8_t MenuObject;   // 0 before 5
        uint8_t ObjectImported, EffectImported, SoundImported;
        float ParticleFloat;  // 1.0 before 4
        int32_t Density;      // -1 before 17
        bool RegionShades;    // from 15
        bool Patches;         // from 17
        bool Jitter;          // from 18
    };
    const Case cases[] = {
        {0, 0, -1, 0, 0, 0, 0, 1.0f, -1, false, false, false},
        {2, 0, -1, 0, 0, 0, 0, 1.0f, -1, false, false, false},
        {3, 0, 3, 0, 0, 0, 0, 1.0f, -1, false, false, false},
        {14, 0, 3, 1, 0, 0, 0, 4.5f, -1, false, false, false},
        {16, 0, 3, 1, 0, 0, 0, 4.5f, -1, true, false, false},
        {17, 0, 3, 1, 0, 0, 0, 4.5f, 0, true, true, false},
        {19, 0, 3, 1, 0, 0, 0, 4.5f, 0, true, true, true},
        {22, 1, 3, 1, 1, 0, 0, 4.5f, 0, true, true, true},
        {27, 1, 3, 1, 1, 1, 0, 4.5f, 0, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Version);
        for (MapRegionItemType& r : MapRegionCache) r.Shade = 55;
        MapGroundDensityList.assign(3, MapGrounDensityItemType{});
        WorldMapDesc m = SmallMap(c.Version);
        m.Content.Objects[0].MeshTypeId = TestCellObjectId;
        Load(m);
        ASSERT_FALSE(QuitRequested);
        ASSERT_EQ(MapObjectList.size(), 1u);
        EXPECT_EQ(MapObjectList[0].DisplayType, c.DisplayType);
        EXPECT_EQ(MapObjectList[0].Animation, c.Animation);
        EXPECT_EQ(MapObjectList[0].AnimationSpeed, c.Animation < 0 ? 1.0f : 0.5f);
        EXPECT_EQ(MapObjectList[0].MenuObject, c.MenuObject);
        EXPECT_EQ(MapObjectList[0].Imported, c.ObjectImported);
        EXPECT_EQ(MapFXList[0].Imported, c.EffectImported);
        EXPECT_EQ(MapSoundSourceList[0].Imported, c.SoundImported);
        EXPECT_EQ(MapFXList[0].Particles[0].SizeFactor, c.ParticleFloat);
        EXPECT_EQ(GroundCellGrid[0].DensityPatch, c.Density);
        EXPECT_EQ(MapRegionCache[3 * 128 + 2].Shade, c.RegionShades ? 1 : 55);
        ASSERT_EQ(MapGroundDensityList.size(), c.Patches ? 1u : 3u);
        if (c.Patches) {
            EXPECT_EQ(MapGroundDensityList[0].OffsetX[5], c.Jitter ? CountingPatch(2, 3).JitterX[5] : 0.0f);
        }
    }
}

TEST_F(WorldFileTest, SetUpRules) {
    WorldMapDesc m = SmallMap();
    auto object = [](int32_t typeId, WorldVec position) {
        WorldObjectDesc o;
        o.TypeId = o.MeshTypeId = typeId;
        o.CellColumn = 3;
        o.CellRow = 2;
        o.Position = position;
        o.HeightOffset = 0.75f;
        o.Animation = 5;
        return o;
    };
    m.Content.Objects = {object(TestObjectId, V(-12, 3, 12)),    object(TestCellObjectId, V(-12, 3, 12)),
                         object(TestOtherModeId, V(-12, 3, 12)), object(TestWaterId, V(0, 9, 0)),
                         object(TestWorkId, V(0, 0, 0)),         object(12345, V(0, 0, 0))};
    WaterLevel = -2;
    Load(m);
    ASSERT_EQ(MapObjectList.size(), 6u);
    const MapObjectItemType* o = MapObjectList.data();
    // Whatever the type's distance mode filed at set-up, the closing grid rebuild files every
    // object by its position.
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(o[i].CellX, GetCellX(-12, 12));
        EXPECT_EQ(o[i].CellY, GetCellY(-12, 12));
        EXPECT_EQ(o[i].RegionX, GetRegionX(-12, 12));
        EXPECT_EQ(o[i].RegionY, GetRegionY(-12, 12));
    }
    // Kind 6: on the water, no height offset.
    EXPECT_EQ(o[3].Position.y, -2);
    EXPECT_EQ(o[3].HeightOffset, 0);
    // "Work": the type's first model has no "Work" animation, so -1, looping forward from 0.
    EXPECT_EQ(o[4].Animation, -1);
    EXPECT_EQ(o[4].AnimationLoop, 1);
    EXPECT_EQ(o[4].AnimationDirection, 1);
    // An unknown id takes row 0.
    EXPECT_EQ(o[5].ObjectType, 0);
}

// An object filed by its cell takes its region from the stored cell's centre: a cell as
// far off the grid as an int32 goes is still a number to work with, not an overflow (the
// sanitizer build stops at one), and the closing rebuild files the object by its position.
TEST_F(WorldFileTest, ObjectsFiledByCellTakeAnyStoredCell) {
    const int32_t cells[][2] = {{INT32_MAX, INT32_MIN}, {INT32_MIN, INT32_MAX}, {-INT32_MAX, 0}};
    WorldMapDesc m = SmallMap();
    m.Content.Objects.clear();
    for (const auto& cell : cells) {
        WorldObjectDesc o;
        o.TypeId = o.MeshTypeId = TestCellObjectId;
        o.CellColumn = cell[0];
        o.CellRow = cell[1];
        o.Position = V(-12, 0, 12);
        m.Content.Objects.push_back(o);
    }
    Load(m);
    ASSERT_EQ(MapObjectList.size(), std::size(cells));
    for (const MapObjectItemType& o : MapObjectList) {
        EXPECT_EQ(o.CellX, GetCellX(-12, 12));
        EXPECT_EQ(o.RegionX, GetRegionX(-12, 12));
        EXPECT_EQ(o.RegionY, GetRegionY(-12, 12));
    }
}

TEST_F(WorldFileTest, GuideAndPlayerPlacements) {
    const struct {
        const char* Guide;
        bool PlaceHero;
        int32_t HelpCharacter, PlacementCount, PlayerInstance;
    } cases[] = {
        {"HELP", true, 1, 2, 0},    // guide added after the hero
        {"help", true, 1, 2, 0},    // found in any letter case
        {"Smith", true, -1, 1, 0},  // no guide: nothing added
        {"HELP", false, 1, 1, 7},   // no hero placement: PlayerInstance keeps its value
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Guide);
        CharacterList[1].Name = c.Guide;
        PlayerInstance = 7;
        WorldMapDesc m = SmallMap();
        m.Content.Characters.clear();
        if (c.PlaceHero) {
            WorldCharacterDesc hero;
            hero.CharacterId = TestHeroId;
            m.Content.Characters.push_back(hero);
        }
        Load(m);
        EXPECT_EQ(HelpCharacter, c.HelpCharacter);
        EXPECT_EQ(int32_t(MapCharacterList.size()), c.PlacementCount);
        EXPECT_EQ(PlayerInstance, c.PlayerInstance);
    }
}

TEST_F(WorldFileTest, EffectsFollowTheirObjectInItsFrame) {
    WorldMapDesc m = SmallMap();
    m.Content.Objects[0].Position = V(1, 2, 3);
    m.Content.Objects[0].HeightOffset = 1;
    m.Content.Objects[0].Direction = V(1, 0, 0);  // looking along +x
    WorldEffectDesc attached = m.Content.Effects[0];
    attached.AttachKind = 3;
    attached.AttachObject = 0;
    attached.Position = V(1, 2, 8);  // 5 to the object's left, 1 below its drawn height
    attached.HeightOffset = 1;
    WorldEffectDesc lost = attached;
    lost.AttachObject = 9;  // no such object: unattached
    m.Content.Effects = {attached, lost};
    Load(m);
    ASSERT_EQ(MapFXList.size(), 2u);
    EXPECT_EQ(MapFXList[0].AttachKind, 3);
    EXPECT_NEAR(MapFXList[0].LocalOffset.x, -5, 1e-5);
    EXPECT_NEAR(MapFXList[0].LocalOffset.z, 0, 1e-5);
    EXPECT_NEAR(MapFXList[0].LocalDirection.z, 0, 1e-5);
    EXPECT_EQ(MapFXList[1].AttachKind, 0);
}

TEST_F(WorldFileTest, ClosingWork) {
    ActiveObjectList.resize(2);
    PlayerPanels.InventoryShown = PlayerPanels.StatisticsShown = PlayerPanels.QuestShown =
        PlayerPanels.ExchangeShown = true;
    ScriptMenuShown = ScriptMenuTopsList = true;
    CameraPositionMode = 3;
    CameraTarget = 4;
    CameraTargetPart = CameraLookTarget = 5;
    CameraPlayerControl = 0;  // an object camera took the controls from a camera that had none
    PlayerVehicle.MainObject = 2;
    PlayerVehicle.Blocked = true;
    PlayerVehicle.Speed = PlayerVehicle.Steer = 0.01f;
    PlayerVehicle.MovedObject = 1;
    MouseClickCount = 2;
    MessageList[3].Text = "old";
    GroundSoundList[0].Playing = 1;
    WavePhase = 4;
    Load(SmallMap());
    EXPECT_TRUE(GameJustLoaded);
    EXPECT_TRUE(ActiveObjectList.empty());
    EXPECT_FALSE(PlayerPanels.InventoryShown || PlayerPanels.StatisticsShown || PlayerPanels.QuestShown ||
                 ScriptMenuShown || ScriptMenuTopsList);
    EXPECT_TRUE(PlayerPanels.ExchangeShown);
    EXPECT_EQ(CameraPositionMode, 0);
    EXPECT_EQ(CameraTarget, -1);
    EXPECT_EQ(CameraTargetPart, -1);
    EXPECT_EQ(CameraLookTarget, -1);
    EXPECT_EQ(CameraPlayerControl, 1);  // the next camera that restores the controls gives them back
    EXPECT_EQ(PlayerVehicle.MainObject, -1);
    EXPECT_FALSE(PlayerVehicle.Blocked);
    EXPECT_EQ(PlayerVehicle.Speed, 0);
    EXPECT_EQ(PlayerVehicle.Steer, 0);
    EXPECT_EQ(PlayerVehicle.MovedObject, -1);
    EXPECT_EQ(MouseClickCount, 0);
    EXPECT_EQ(MessageList[3].Text, "");
    EXPECT_EQ(GroundSoundList[0].Playing, 0);
    EXPECT_EQ(WavePhase, 0);
    EXPECT_EQ(WaterBuiltPhase, -1.0f);
}

TEST_F(WorldFileTest, MissingFileChangesNothing) {
    Load(SmallMap());
    GameJustLoaded = false;
    const std::string before = WorldSnapshot();
    LoadWorld(Folder.File("none.map"), 0, -1);
    EXPECT_EQ(WorldSnapshot(), before);
}

// A damaged file fails whole: the world is as it was, the error is logged and shown,
// and the game does not quit.
class DamagedWorldFileTest : public WorldFileTest {
  protected:
    void ExpectRefused(const std::vector<uint8_t>& bytes, int32_t mode = 0) {
        GameJustLoaded = false;
        const std::string before = WorldSnapshot();
        LoadWorld(Write("bad.map", bytes), mode, -1);
        EXPECT_FALSE(QuitRequested);
        EXPECT_FALSE(MessageList[MessageLineCount - 1].Text.empty());
        MessageList[MessageLineCount - 1] = MessageLineType{};
        EXPECT_EQ(WorldSnapshot(), before);
    }
    void SetUp() override {
        WorldFileTest::SetUp();
        WorldMapDesc first = SmallMap();
        first.Width = 8;
        Load(first);
        ASSERT_EQ(MapWidth, 8);
    }
};

TEST_F(DamagedWorldFileTest, EveryProperPrefixFails) {
    const std::vector<uint8_t> good = BuildWorldMap(SmallMap());
    // Every prefix up to the corner grids, the grids' nine raw megabytes in strides, and
    // every prefix of the blocks after them (parsed from the grids' end on, as the loader
    // does); a few go through the whole load to show the world stays as it was.
    const size_t gridsStart = 12 + 32 + 16 * 10, gridsEnd = gridsStart + size_t(CornerGridSize) * 9;
    for (size_t n = 0; n < gridsEnd; n = n < gridsStart + 16 ? n + 1 : n + 65521)
        EXPECT_THROW(ParseWorldFile(good.data(), n, "prefix.map", 0), LoadError) << n;
    for (size_t n = gridsEnd; n < good.size(); ++n) {
        ByteReader r(good.data() + gridsEnd, n - gridsEnd, "tail");
        WorldStage stage;
        EXPECT_THROW(
            {
                ReadRegionsAndPatches(r, 28, stage.Terrain);
                ReadContentBlocks(r, 28, stage);
            },
            LoadError)
            << n;
    }
    ByteReader whole(good.data() + gridsEnd, good.size() - gridsEnd, "tail");
    WorldStage stage;
    ReadRegionsAndPatches(whole, 28, stage.Terrain);
    ReadContentBlocks(whole, 28, stage);
    EXPECT_TRUE(whole.AtEnd());
    for (size_t n : {size_t(0), size_t(7), size_t(100), gridsEnd + 20, good.size() - 1})
        ExpectRefused(std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(n)));
    std::ifstream log(Folder.File("Engine.log"));
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("bad.map at 0x"), std::string::npos);  // the LoadError, with file and offset
}

TEST_F(DamagedWorldFileTest, HostileSizesAndCounts) {
    const struct {
        const char* What;
        void (*Damage)(WorldMapDesc&);
    } cases[] = {
        {"width 0", [](WorldMapDesc& m) { m.Width = 0; }},
        {"height 1025", [](WorldMapDesc& m) { m.Height = 1025; }},
        {"cell size 0", [](WorldMapDesc& m) { m.CellSizeX = 0; }},
        {"cell size -8", [](WorldMapDesc& m) { m.CellSizeZ = -8; }},
        {"cells past the right edge", [](WorldMapDesc& m) { m.LastColumn = 4; }},
        {"cells before the top", [](WorldMapDesc& m) { m.FirstRow = -1; }},
        {"regions past 127", [](WorldMapDesc& m) { m.LastRegionColumn = 128; }},
        {"patch of -1 x 3: -3 jitters", [](WorldMapDesc& m) { m.Patches[0].Columns = -1; }},
        {"patch of -3 x 0: -1 edge points", [](WorldMapDesc& m) { m.Patches = {CountingPatch(-3, 0)}; }},
        {"unknown object id, empty catalogue", [](WorldMapDesc&) { GroundObjectList.clear(); }},
        {"unknown animal id, empty catalogue", [](WorldMapDesc&) { GroundAnimalList.clear(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        WorldMapDesc m = SmallMap();
        const std::vector<ObjectItemType> objects = GroundObjectList;
        const std::vector<AnimalItemType> animals = GroundAnimalList;
        c.Damage(m);
        ExpectRefused(BuildWorldMap(m));
        GroundObjectList = objects;
        GroundAnimalList = animals;
    }
}

// Each count replaced by a lying one at its place in the file: a huge or negative one, and
// one that the bytes after it could hold but that is still a runaway (more grass patches,
// each of two bytes, than the grid has cells for them to be named by). The error names the
// file and the count's own offset.
TEST_F(DamagedWorldFileTest, LyingCounts) {
    auto terrainBytes = [](const WorldMapDesc& m) {
        Bytes b;
        AppendWorldHeader(b, m.Version);
        AppendTerrainBlocks(b, m);
        return b.Size();
    };
    WorldMapDesc noPatches = SmallMap(17);  // no jitter: a -2 x -2 patch is its two sizes
    noPatches.Patches.clear();
    const size_t patchCount = terrainBytes(noPatches) - 4;
    const size_t objectCount = terrainBytes(SmallMap());
    const std::vector<uint8_t> patchless = BuildWorldMap(noPatches), good17 = BuildWorldMap(SmallMap(17)),
                               good = BuildWorldMap(SmallMap());
    const std::vector<uint8_t> twoBytePatches(size_t(CellGridSize + 1) * 2, 0xFE);
    const struct {
        const char* What;
        const std::vector<uint8_t>& Good;
        size_t At;
        int32_t Lie;
        const std::vector<uint8_t>* Inserted;  // after the count, when the lie is to be believable
        const char* Says;                      // at "bad.map at 0x<At>: "
    } cases[] = {
        {"huge patch count", good17, patchCount, 0x7FFFFFFF, nullptr,
         "grass patch 2147483647 outside 0..1048576"},
        {"negative patch count", good17, patchCount, -1, nullptr, "grass patch -1 outside"},
        {"patches past the cells", patchless, patchCount, CellGridSize + 1, &twoBytePatches,
         "grass patch 1048577 outside 0..1048576"},
        {"huge object count", good, objectCount, 0x7FFFFFFF, nullptr, "object 2147483647"},
        {"negative object count", good, objectCount, -1, nullptr, "object -1 outside"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<uint8_t> bytes = c.Good;
        std::memcpy(bytes.data() + c.At, &c.Lie, 4);
        if (c.Inserted)
            bytes.insert(bytes.begin() + std::ptrdiff_t(c.At + 4), c.Inserted->begin(), c.Inserted->end());
        ExpectRefused(bytes);
        std::ifstream log(Folder.File("Engine.log"));
        std::stringstream text;
        text << log.rdbuf();
        char at[32];
        std::snprintf(at, sizeof at, "bad.map at 0x%zx: ", c.At);
        EXPECT_NE(text.str().find(std::string(at) + c.Says), std::string::npos) << text.str().substr(0, 2000);
    }
}

TEST_F(DamagedWorldFileTest, SavedGamesCutShortAreRefused) {
    GetSaveSlot(-1)->Description = "kept";
    const std::vector<uint8_t> save = Bytes().Append(BuildSavedGameStart(28, "new", 45000)).I32(0);
    ExpectRefused(save, 1);
    EXPECT_EQ(GetSaveSlot(-1)->Description, "kept");
    ExpectRefused(Bytes().Text("FMTS 001").I32(28).I32(256).Text(std::string(256, 'x')), 1);
}

}  // namespace
