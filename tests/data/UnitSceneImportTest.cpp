// The scene import: placement of each kind of line, the previous import removed with
// every link to it renumbered (checked against removing the rows one at a time), the
// ground object, and files that are missing or damaged.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "base/UnitGlobal.h"
#include "base/UnitLoadError.h"
#include "base/UnitSettings.h"
#include "core/UnitFrame.h"
#include "data/UnitSceneImport.h"
#include "data/UnitWorldFile.h"
#include "tests/graphics/MeshTestSupport.h"
#include "tests/support/WorldFixtures.h"
#include "tools/writers/RecordWriter.h"
#include "tools/writers/WorldWriter.h"
#include "world/UnitCameraControl.h"
#include "world/UnitGrid.h"
#include "world/UnitTerrain.h"

namespace {

void NameCatalogues() {
    GroundObjectList[0].Name = "Dom";
    GroundObjectList[1].Name = "Most";
    GroundObjectList[0].HealthMax = 30;
    FXKindList[0].Name = "None";
    FXKindList[2].Name = "Fire";
    GroundSoundList[0].Name = "Wind";
    GroundSoundList[1].Name = "wind";
    GroundSoundList[1].SourceValue = 1;
}

class SceneImportTest : public ::testing::Test {
  protected:
    ScratchFolder Folder{::testing::UnitTest::GetInstance()->current_test_info()->name()};

    void SetUp() override {
        SetUpWorldCatalogues();
        NameCatalogues();
        WorldMapDesc map;  // 8 x 8 cells of 8 units: x and z from -32 to 32, flat at height 2
        map.Width = map.Height = 8;
        map.LastColumn = map.LastRow = 7;
        map.HeightFill = 2;
        map.Cells.assign(64, WorldCellDesc{uint8_t(TestTextureIds[0])});
        LoadWorld(Write("base.map", BuildWorldMap(map)), 0, -1);
        ASSERT_EQ(MapWidth, 8);
    }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = Folder.File(name);
        EXPECT_TRUE(WriteFileBytes(path, bytes));
        return path;
    }
    std::string Scene(const std::vector<std::string>& lines) {
        const std::string path = Folder.File("scene.dat");
        EXPECT_TRUE(WriteScrambledFile(path, lines));
        return path;
    }
    static size_t ImportedObjects() {
        size_t n = 0;
        for (const MapObjectItemType& o : MapObjectList) n += o.Imported;
        return n;
    }
};

TEST_F(SceneImportTest, ObjectLinePlacement) {
    ImportMapFile(Scene({"Dom,10,0,5"}), 2);
    ASSERT_EQ(MapObjectList.size(), 1u);
    const MapObjectItemType& o = MapObjectList[0];
    EXPECT_EQ(o.ObjectType, 0);
    EXPECT_EQ(o.Imported, 1);
    EXPECT_FLOAT_EQ(o.Position.x, -20);
    EXPECT_FLOAT_EQ(o.Position.y, 2);  // on the ground
    EXPECT_FLOAT_EQ(o.Position.z, 10);
    EXPECT_FLOAT_EQ(o.HeightOffset, -2);  // y 0 is 2 below the ground
    EXPECT_NEAR(o.Direction.x, 0, 1e-6);
    EXPECT_NEAR(o.Direction.z, -1, 1e-6);  // no rotation is a half turn about y
    EXPECT_NEAR(o.Up.y, 1, 1e-6);
    EXPECT_EQ(o.Health, 30);
    EXPECT_EQ(o.Animation, -1);
    EXPECT_EQ(o.Item, -1);
    EXPECT_EQ(o.PreviousWayPoint, -1);
    EXPECT_EQ(o.CellX, GetCellX(-20, 10));
    EXPECT_EQ(o.RegionX, GetRegionX(-20, 10));  // the region of its position
    // Whole and in its own colours, with no fade mark: with the camera's fading on, a mark
    // would fade it down for its first frame.
    EXPECT_EQ(o.FadeLevel, 0);
    EXPECT_EQ(o.FadeAlpha, 255);
    EXPECT_EQ(o.FadeColor, 0xFFFFFFFFu);
    // A quarter turn about y.
    ImportMapFile(Scene({"DOM, 0, 0, 0, 0, 90, 0"}), 1);
    ASSERT_EQ(MapObjectList.size(), 1u);
    EXPECT_NEAR(MapObjectList[0].Direction.x, std::sin(std::numbers::pi_v<float> / 2), 1e-5);
}

TEST_F(SceneImportTest, EffectAndSoundLines) {
    const struct {
        const char* Line;
        size_t Effects, Sounds, Objects;
    } cases[] = {
        {"Fire,1,2,3", 1, 0, 0},    {"none,1,2,3", 1, 0, 0},  // "NONE" is a kind too
        {"wind|1|2|3", 0, 2, 0},                              // every sound row of the name
        {"Nothing,1,2,3", 0, 0, 0},                           // matches nothing
        {"Most,1,2,3", 0, 0, 1},                              // objects come first
        {"   ", 0, 0, 0},                                     // an empty record
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        ImportMapFile(Scene({c.Line}), 1);
        EXPECT_EQ(MapFXList.size(), c.Effects);
        EXPECT_EQ(MapSoundSourceList.size(), c.Sounds);
        EXPECT_EQ(MapObjectList.size(), c.Objects);
        for (const MapFXItemType& e : MapFXList) EXPECT_EQ(e.Imported, 1);
        for (const MapSoundSourceItemType& s : MapSoundSourceList) {
            EXPECT_EQ(s.Imported, 1);
            EXPECT_EQ(s.AttachIndex, -1);
            EXPECT_FLOAT_EQ(s.Position.y, 2);
        }
    }
    ImportMapFile(Scene({"Fire,0,0,0,0,0,0,2.5"}), 1);
    ASSERT_EQ(MapFXList.size(), 1u);
    EXPECT_EQ(MapFXList[0].Kind, 2);
    EXPECT_EQ(MapFXList[0].Size, 2.5f);
}

TEST_F(SceneImportTest, ImportTwiceLeavesOneSetAndKeepsTheMapsOwnRows) {
    MapObjectList.assign(1, MapObjectItemType{});  // the map's own object
    MapObjectList[0].ObjectType = MapObjectList[0].DisplayType = 1;
    const std::string scene = Scene({"Dom,1,0,1", "Fire,0,0,0", "Wind,0,0,0", "Dom,2,0,2"});
    ImportMapFile(scene, 1);
    ImportMapFile(scene, 1);
    EXPECT_EQ(MapObjectList.size(), 3u);
    EXPECT_EQ(ImportedObjects(), 2u);
    EXPECT_EQ(MapObjectList[0].Imported, 0);
    EXPECT_EQ(MapFXList.size(), 1u);
    EXPECT_EQ(MapSoundSourceList.size(), 2u);
}

TEST_F(SceneImportTest, AMissingOrDamagedFileChangesNothing) {
    ImportMapFile(Scene({"Dom,1,0,1"}), 1);
    ASSERT_EQ(ImportedObjects(), 1u);
    EXPECT_THROW(ImportMapFile(Folder.File("none.dat"), 1), LoadError);
    std::vector<uint8_t> damaged = ScrambleRecords({"Dom,1,0,1", "Dom,2,0,2"});
    damaged.resize(damaged.size() - 3);
    EXPECT_THROW(ImportMapFile(Write("bad.dat", damaged), 1), LoadError);
    EXPECT_THROW(ImportMapFile(Write("lying.dat", Bytes().I32(100000000).Data()), 1), LoadError);
    EXPECT_EQ(ImportedObjects(), 1u);
}

// A scene places one object a line at most, and the map holds no more objects than its limit:
// a scene of more lines is refused whole, named with the offset of the first line past the
// limit, and the last import stands. Blank records are no lines.
TEST_F(SceneImportTest, AScenePastTheObjectLimitIsRefusedWholeAndChangesNothing) {
    struct LimitGuard {
        ~LimitGuard() { MapObjectLimit = DefaultMapObjectLimit; }
    } guard;
    MapObjectLimit = 3;
    ImportMapFile(Scene({"Dom,1,0,1", "  ", "Fire,0,0,0", "Nothing,0,0,0"}), 1);
    ASSERT_EQ(ImportedObjects(), 1u);
    ASSERT_EQ(MapFXList.size(), 1u);
    const std::vector<std::string> lines = {"Dom,1,0,1", "Dom,2,0,2", "   ", "Wind,0,0,0", "Most,3,0,3"};
    size_t at = 0;
    for (size_t k = 0; k + 1 < lines.size(); ++k) at += 4 + lines[k].size();
    try {
        ImportMapFile(Scene(lines), 1);
        ADD_FAILURE() << "imported";
    } catch (const LoadError& e) {
        EXPECT_EQ(e.File(), Folder.File("scene.dat"));
        EXPECT_EQ(e.Offset(), int64_t(at));
        EXPECT_NE(std::string(e.what()).find("scene lines past 3"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ImportedObjects(), 1u);
    EXPECT_EQ(MapFXList.size(), 1u);
    EXPECT_TRUE(MapSoundSourceList.empty());
}

TEST_F(SceneImportTest, GroundIndexCountsObjectLinesOnly) {
    for (float& h : GroundHeightGrid) h = 5;
    SystemSettings.IMPORTGROUNDINDEX = 2;
    // The third object line is the ground; without a model it leaves the heights at 0.
    ImportMapFile(Scene({"Dom,0,0,0", "Fire,0,0,0", "Dom,1,0,0", "Wind,0,0,0", "Most,2,0,0"}), 1);
    EXPECT_EQ(GroundHeightGrid[CornerIndex(3, 3)], 0);
    EXPECT_EQ(GroundHeightGrid[CornerIndex(8, 8)], 0);
    EXPECT_EQ(GroundHeightGrid[9 * 9], 5);  // past this map's corners
    EXPECT_FALSE(StrategyBoundsSet);
    SystemSettings.IMPORTGROUNDINDEX = -1;
    GroundHeightGrid[0] = 5;
    ImportMapFile(Scene({}), 1);
    EXPECT_EQ(GroundHeightGrid[0], 5);
}

// The Part of the game's own rule: each imported row removed on its own, every link
// adjusted after each removal. The one-pass removal must leave the same tables.
void RemoveOneByOne() {
    std::vector<int32_t> rows;
    for (size_t i = 0; i < MapObjectList.size(); ++i)
        if (MapObjectList[i].Imported) rows.push_back(int32_t(i));
    for (size_t n = 0; n < rows.size(); ++n) {
        const int32_t k = rows[n];
        auto adjust = [k](uint8_t& kind, int32_t& target) {
            if (kind != 3) return false;
            if (target == k) {
                kind = 0;
                target = -1;
                return true;
            }
            if (target > k) --target;
            return false;
        };
        for (MapFXItemType& e : MapFXList) adjust(e.AttachKind, e.AttachIndex);
        for (MapSoundSourceItemType& s : MapSoundSourceList) adjust(s.AttachKind, s.AttachIndex);
        for (CharacterItemType& c : CharacterList)
            if (adjust(c.Attached, c.LinkParent)) c.LinkOffset = Vector3(0, 0, 0);
        for (MapObjectItemType& o : MapObjectList)
            if (adjust(o.LinkKind, o.LinkIndex)) o.LinkDistance = 0, o.LinkOffset = Vector3(0, 0, 0);
        for (size_t m = n + 1; m < rows.size(); ++m) --rows[m];
        MapObjectList.erase(MapObjectList.begin() + k);
    }
    std::erase_if(MapFXList, [](const MapFXItemType& e) { return e.Imported != 0; });
    std::erase_if(MapSoundSourceList, [](const MapSoundSourceItemType& s) { return s.Imported != 0; });
}

std::string Links() {
    std::string s;
    for (const MapObjectItemType& o : MapObjectList)
        s += "o" + std::to_string(o.Imported) + ":" + std::to_string(o.LinkKind) + "/" +
             std::to_string(o.LinkIndex) + "/" + std::to_string(o.LinkDistance) + "/" +
             std::to_string(o.LinkOffset.x) + " ";
    for (const MapFXItemType& e : MapFXList)
        s += "e" + std::to_string(e.AttachKind) + "/" + std::to_string(e.AttachIndex) + " ";
    for (const MapSoundSourceItemType& n : MapSoundSourceList)
        s += "s" + std::to_string(n.AttachKind) + "/" + std::to_string(n.AttachIndex) + " ";
    for (const CharacterItemType& c : CharacterList)
        s += "c" + std::to_string(c.Attached) + "/" + std::to_string(c.LinkParent) + "/" +
             std::to_string(c.LinkOffset.x) + " ";
    return s;
}

TEST_F(SceneImportTest, OnePassRemovalRenumbersLikeOneByOne) {
    // Rows 1, 2 and 5 of 7 imported; links of every kind to rows before, between, on and
    // past them, and to a row beyond the table.
    MapObjectList.assign(7, MapObjectItemType{});
    for (int32_t i : {1, 2, 5}) MapObjectList[size_t(i)].Imported = 1;
    const int32_t targets[] = {0, 1, 2, 3, 5, 6, 9, -1};
    for (size_t i = 0; i < MapObjectList.size(); ++i) {
        MapObjectList[i].LinkKind = i == 4 ? 1 : 3;  // one link of another kind keeps its target
        MapObjectList[i].LinkIndex = targets[i % 8];
        MapObjectList[i].LinkDistance = 7;
        MapObjectList[i].LinkOffset = Vector3(1, 0, 0);
    }
    MapFXList.clear();
    for (int32_t t : targets) {
        MapFXItemType e;
        e.AttachKind = 3;
        e.AttachIndex = t;
        MapFXList.push_back(e);
    }
    MapFXList[3].Imported = 1;
    MapSoundSourceList.clear();
    for (int32_t t : targets) {
        MapSoundSourceItemType s;
        s.AttachKind = t == 3 ? 0 : 3;
        s.AttachIndex = t;
        MapSoundSourceList.push_back(s);
    }
    for (size_t i = 0; i < CharacterList.size(); ++i) {
        CharacterList[i].Attached = 3;
        CharacterList[i].LinkParent = targets[i + 1];
        CharacterList[i].LinkOffset = Vector3(1, 0, 0);
    }
    const auto objects = MapObjectList;
    const auto effects = MapFXList;
    const auto sounds = MapSoundSourceList;
    const auto characters = CharacterList;
    RemoveOneByOne();
    const std::string expected = Links();
    MapObjectList = objects;
    MapFXList = effects;
    MapSoundSourceList = sounds;
    CharacterList = characters;
    RemoveImportedRows();
    EXPECT_EQ(Links(), expected);
    EXPECT_EQ(MapObjectList.size(), 4u);
}

TEST_F(SceneImportTest, ALinkToAnImportedObjectIsCleared) {
    ImportMapFile(Scene({"Dom,1,0,1"}), 1);
    MapObjectItemType own;
    own.ObjectType = own.DisplayType = 1;
    own.LinkKind = 3;
    own.LinkIndex = 0;
    own.LinkDistance = 4;
    MapObjectList.push_back(own);
    ImportMapFile(Scene({"Most,1,0,1"}), 1);
    ASSERT_EQ(MapObjectList.size(), 2u);
    EXPECT_EQ(MapObjectList[0].LinkKind, 0);
    EXPECT_EQ(MapObjectList[0].LinkIndex, -1);
    EXPECT_EQ(MapObjectList[0].LinkDistance, 0);
}

// The ground object: a flat square model 24 units wide at height 3, turned about by the
// import's half turn.
class GroundImportTest : public MeshTest {
  protected:
    void SetUp() override {
        MeshTest::SetUp();
        SetUpWorldCatalogues();
        NameCatalogues();
        MapWidth = MapHeight = 8;
        const float h = 12;
        const std::vector<PartFileVertexType> square = {
            {-h, 3, -h, 0, 1, 0, 0, 0}, {h, 3, -h, 0, 1, 0, 1, 0}, {-h, 3, h, 0, 1, 0, 0, 1},
            {h, 3, -h, 0, 1, 0, 1, 0},  {h, 3, h, 0, 1, 0, 1, 1},  {-h, 3, h, 0, 1, 0, 0, 1}};
        ModelFileType f;
        f.Parts = {RootRecord(), PartRecord("Part0", "ground0")};
        WritePart("ground0", "", square);
        WriteModel("ground.fmx", f);
        const int32_t model = Mesh.LoadMeshFile(ModelPath("ground.fmx"), TextFileSeed, false);
        ASSERT_GE(model, 0);
        GroundObjectList[2].Name = "Ziemia";
        GroundObjectList[2].Models = {model};
        GroundObjectList[2].LodDistances = {1000};
        GroundObjectList[2].FrontModes = {0};
        GroundObjectList[2].SurfaceFlag = true;
    }
    void TearDown() override {
        MeshTest::TearDown();
    }
};

TEST_F(GroundImportTest, GroundHeightsAndStrategyBounds) {
    for (float& h : GroundHeightGrid) h = 5;
    SystemSettings.IMPORTGROUNDINDEX = 1;
    SystemSettings.STRATEGYBORDER[0] = 1;
    SystemSettings.STRATEGYBORDER[1] = 2;
    SystemSettings.STRATEGYBORDER[2] = 3;
    SystemSettings.STRATEGYBORDER[3] = 4;
    const std::string path = (Dir / "scene.dat").string();
    ASSERT_TRUE(WriteScrambledFile(path, {"Dom,20,0,20", "Ziemia,0,0,0"}));
    ImportMapFile(path, 1);
    ASSERT_EQ(MapObjectList.size(), 2u);
    EXPECT_NEAR(StrategyExtent[0], -12, 1e-3);
    EXPECT_NEAR(StrategyExtent[1], -12, 1e-3);
    EXPECT_NEAR(StrategyExtent[2], 12, 1e-3);
    EXPECT_NEAR(StrategyExtent[3], 12, 1e-3);
    EXPECT_TRUE(StrategyBoundsSet);
    EXPECT_NEAR(StrategyBounds[0], -11, 1e-3);
    EXPECT_NEAR(StrategyBounds[1], -10, 1e-3);
    EXPECT_NEAR(StrategyBounds[2], 9, 1e-3);
    EXPECT_NEAR(StrategyBounds[3], 8, 1e-3);
    // Corners strictly inside the extent take the surface; the others were reset to 0.
    const struct {
        int32_t Column, Row;
        float Height;
    } corners[] = {{4, 4, 3}, {3, 3, 3}, {5, 5, 3}, {2, 2, 0}, {0, 0, 0}, {6, 4, 0}, {8, 8, 0}};
    for (const auto& c : corners)
        EXPECT_NEAR(GroundHeightGrid[CornerIndex(c.Column, c.Row)], c.Height, 1e-3)
            << c.Column << "," << c.Row;
}

}  // namespace
