// Ground and object fragments: the rectangle and box rules, old and header-less files,
// ids that match no row, files cut short or lying about their size.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/ByteReader.h"
#include "base/UnitGlobal.h"
#include "base/UnitLoadError.h"
#include "core/UnitFrame.h"
#include "data/UnitFragments.h"
#include "data/UnitWorldFile.h"
#include "tests/support/WorldFixtures.h"
#include "tests/support/WriteFile.h"
#include "tools/writers/WorldWriter.h"
#include "world/UnitGrid.h"

namespace {

class FragmentTest : public ::testing::Test {
  protected:
    // Named after the running test, so that tests reusing a file name such as g.grd do not meet
    // each other's files.
    ScratchFolder Folder{::testing::UnitTest::GetInstance()->current_test_info()->name()};

    void SetUp() override {
        // The catalogues have to be there before a map or fragment is loaded, since the ids in
        // those files are turned into catalogue rows.
        SetUpWorldCatalogues();
        WorldMapDesc map;  // 4 x 4 cells of 8 units: x and z from -16 to 16
        map.Cells.resize(16);
        for (size_t i = 0; i < 16; ++i)
            map.Cells[i] = {uint8_t(10 + i % 4), uint8_t(i), 0xFF, 0, 44, uint8_t(i)};
        // Four cells need five corners a side, hence 25 heights. Each height equals its index in
        // the file, so corner (1, 1) has 1 * 5 + 1 = 6.
        for (int32_t i = 0; i < 25; ++i) map.Heights.push_back(float(i));
        LoadWorld(WrittenFile("base.map", BuildWorldMap(map)), 0, -1);
        // The rectangle and cell numbers in the tests depend on this size, so a map that failed to
        // load stops the test here.
        ASSERT_EQ(MapWidth, 4);
    }
    std::string WrittenFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = Folder.File(name);
        Write(path, bytes);
        return path;
    }
    std::vector<uint8_t> Read(const std::string& path) {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(ReadFileBytes(path, bytes));
        return bytes;
    }
};

// The bounds a fragment stores and how many cells follow them.
struct StoredBounds {
    int32_t FirstColumn, FirstRow, LastColumn, LastRow;
    size_t Cells;
};
// Reads a ground fragment without the loader, so the saved bytes are checked independently of it.
// The file must have a header.
StoredBounds BoundsOf(const std::vector<uint8_t>& file) {
    ByteReader r(file, "grd");
    // Passes over the eight bytes of header text and the four-byte version.
    r.Skip(12);
    // Braces make the reads run from left to right. As arguments of an ordinary function call they
    // could run in another order and mix up the bounds.
    StoredBounds b{r.I32(), r.I32(), r.I32(), r.I32(), 0};
    // One cell takes 15 bytes, so the six cells of a two by three rectangle leave 90 bytes after
    // the bounds.
    b.Cells = r.Remaining() / 15;
    return b;
}

// Columns count up with x from -16 and rows count down with z from 16, eight units each. So x = -4
// is column 1, as 12 / 8 = 1.5, and z = -4 is row 2, as 20 / 8 = 2.5. Corners beyond the map are
// pulled in to its edge. Corners given the wrong way round are not swapped: the bounds 3 to 0 are
// stored as they are, and no cells follow.
TEST_F(FragmentTest, GroundRectangleIsCutToTheMap) {
    const struct {
        const char* What;
        float X1, Z1, X2, Z2;
        StoredBounds Expected;
    } cases[] = {
        {"one point, one cell", -12, 12, -12, 12, {0, 0, 0, 0, 1}},
        {"two by three cells", -12, -4, -4, 12, {0, 0, 1, 2, 6}},
        {"reaching past the map on every side", -100, -100, 100, 100, {0, 0, 3, 3, 16}},
        {"first corner right of the second", 12, -12, -12, 12, {3, 0, 0, 3, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string path = Folder.File("g.grd");
        SaveGroundFile(path, c.X1, c.Z1, c.X2, c.Z2);
        const StoredBounds b = BoundsOf(Read(path));
        EXPECT_EQ(b.FirstColumn, c.Expected.FirstColumn);
        EXPECT_EQ(b.FirstRow, c.Expected.FirstRow);
        EXPECT_EQ(b.LastColumn, c.Expected.LastColumn);
        EXPECT_EQ(b.LastRow, c.Expected.LastRow);
        EXPECT_EQ(b.Cells, c.Expected.Cells);
    }
}

TEST_F(FragmentTest, GroundCellsComeBackWhereTheyWereCut) {
    const std::string path = Folder.File("g.grd");
    // A cell without a shade has to come back without one, rather than with the shade at row 0.
    GroundCellGrid[CellIndex(1, 2)].ShadeLayer = -1;
    // Ids are stored in one byte and read back signed: 200 - 256 = -56, which matches no shade.
    GroundShadeList.push_back(GroundShadeItemType{"", 200});  // row 2: an id above 127
    GroundCellGrid[CellIndex(0, 2)].ShadeLayer = 2;
    GroundColorGrid[CornerIndex(1, 1)] = 0x00112233u;
    SaveGroundFile(path, -16, -16, 0, 16);  // columns 0 and 1, every row
    // This has to be a copy: the next line resets the grid, and a reference would compare the cell
    // with itself.
    const GroundCellType saved = GroundCellGrid[CellIndex(1, 1)];
    for (GroundCellType& cell : GroundCellGrid) ResetGroundCell(cell);
    // Both corners get a height that the map does not contain. The load must restore the one
    // inside the rectangle and leave the other alone.
    GroundHeightGrid[CornerIndex(1, 1)] = -5;
    GroundHeightGrid[CornerIndex(3, 3)] = -5;  // outside the rectangle
    GroundColorGrid[CornerIndex(3, 3)] = 0x00445566u;
    // Set to a value other than -1, so that the check below shows the load clearing the patch of
    // each cell it replaces.
    GroundCellGrid[CellIndex(1, 1)].DensityPatch = 4;
    LoadGroundFile(path);
    const GroundCellType& back = GroundCellGrid[CellIndex(1, 1)];
    EXPECT_EQ(back.Layer1, saved.Layer1);
    EXPECT_EQ(back.Layer1Saved, saved.Layer1);
    EXPECT_EQ(back.Layer1Rotation, saved.Layer1Rotation);
    EXPECT_EQ(back.ShadeLayer, 0);
    EXPECT_EQ(back.CellFlags, saved.CellFlags);
    EXPECT_EQ(back.DensityPatch, -1);
    EXPECT_EQ(GroundCellGrid[CellIndex(1, 2)].ShadeLayer, -1);
    EXPECT_EQ(GroundCellGrid[CellIndex(0, 2)].ShadeLayer, -1);  // id 200 reads as -56: no shade
    // The height the fixture's map gave this corner, carried through the file.
    EXPECT_EQ(GroundHeightGrid[CornerIndex(1, 1)], 6);
    EXPECT_EQ(GroundHeightGrid[CornerIndex(3, 3)], -5);
    EXPECT_EQ(GroundColorGrid[CornerIndex(1, 1)], 0xFF112233u);
    EXPECT_EQ(GroundColorGrid[CornerIndex(3, 3)], 0xFF445566u);  // every alpha, not only the rectangle's
    // The last entry of the whole grid, far beyond this small map, shows that the alpha is set
    // right to the end of the array.
    EXPECT_EQ(GroundColorGrid[CornerGridSize - 1] >> 24, 0xFFu);
}

// Every load leaves every colour of the grid opaque, however the grid was written since the
// last one: the fragment's own colours each time, the rest again after a map's load or a
// reset wrote colours without alpha.
TEST_F(FragmentTest, EachGroundLoadLeavesEveryColourOpaque) {
    // base.map is the file that SetUp wrote into this test's folder.
    const std::string map = Folder.File("base.map"), path = Folder.File("g.grd");
    GroundColorGrid[CornerIndex(1, 1)] = 0x00112233u;
    SaveGroundFile(path, -16, -16, 0, 16);  // columns 0 and 1: corner (3, 3) lies outside
    const struct {
        const char* What;
        // A plain function pointer, so the steps below cannot capture anything and get the map's
        // path as an argument.
        void (*Between)(const std::string& map);
    } cases[] = {
        {"nothing", [](const std::string&) {}},
        {"a map's load",
         [](const std::string& map) {
             LoadWorld(map, 0, -1);
             GroundColorGrid[CornerIndex(3, 3)] = 0x00445566u;  // as a map's colour may be
         }},
        {"a reset",
         [](const std::string&) {
             ResetWorldTables();
             // The size is put back after the reset. Cells outside the map are skipped, so without
             // a size the fragment's colour at (1, 1) would not be written.
             MapWidth = MapHeight = 4;
             GroundColorGrid[CornerIndex(3, 3)] = 0x00445566u;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // The first load makes the grid opaque, the step in between may undo that, and the second
        // load has to repair it. A loader that did the work just once would fail the last two
        // cases.
        LoadGroundFile(path);
        c.Between(map);
        LoadGroundFile(path);
        EXPECT_EQ(GroundColorGrid[CornerIndex(1, 1)], 0xFF112233u);
        EXPECT_EQ(GroundColorGrid[CornerIndex(3, 3)] >> 24, 0xFFu);
        EXPECT_EQ(GroundColorGrid[CornerGridSize - 1] >> 24, 0xFFu);
    }
}

TEST_F(FragmentTest, WriterBuiltGroundFragments) {
    GroundFragmentCellDesc cell;
    cell.Layer1Id = 12;
    cell.Height = 9;
    // Two cases turn on the size of the cell count. INT32_MIN to INT32_MAX spans 2^32 columns, too
    // many for 32 bits; with no rows the product is still 0, and the file is accepted as empty.
    // With as many rows the product is 2^64, which wraps to 0 even in 64 bits, yet the file must
    // be refused. The off-map cases put one coordinate out of range at a time, so column and row
    // each need their own check.
    const struct {
        const char* What;
        std::vector<uint8_t> File;
        int32_t Column, Row;  // where the cell lands, -1 nowhere
        bool Fails;
    } cases[] = {
        {"version 28", BuildGroundFragment(28, 2, 3, 2, 3, {cell}), 2, 3, false},
        {"no header", BuildGroundFragment(0, 2, 3, 2, 3, {cell}), 2, 3, false},
        {"outside the map: skipped", BuildGroundFragment(28, 4, -1, 4, -1, {cell}), -1, -1, false},
        {"the column at the map's width on a valid row", BuildGroundFragment(28, 4, 2, 4, 2, {cell}), -1, -1,
         false},
        {"the row at the map's height in a valid column", BuildGroundFragment(28, 2, 4, 2, 4, {cell}), -1, -1,
         false},
        {"the column left of the map on a valid row", BuildGroundFragment(28, -1, 2, -1, 2, {cell}), -1, -1,
         false},
        {"bounds promising more cells than follow", BuildGroundFragment(28, 0, 0, 3, 3, {cell}), -1, -1,
         true},
        {"columns without rows", BuildGroundFragment(28, INT32_MIN, 1, INT32_MAX, 0, {}), -1, -1, false},
        {"huge bounds", BuildGroundFragment(28, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, {}), -1, -1,
         true},
        {"cut inside the bounds", BuildGroundFragment(28, 0, 0, 0, 0, {}), -1, -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // A flat height of 1 makes the single cell, whose height is 9, easy to find by counting
        // what changed.
        for (float& h : GroundHeightGrid) h = 1;
        const std::string path = WrittenFile("w.grd", c.File);
        if (c.Fails) {
            EXPECT_THROW(LoadGroundFile(path), LoadError);
            // The fragment that promises 16 cells does hold one for column 0, row 0. A height
            // still at 1 shows that the size is checked before cells are applied.
            EXPECT_EQ(GroundHeightGrid[0], 1);
            continue;
        }
        LoadGroundFile(path);
        int32_t changed = 0;
        // The comparison adds 1 for each height that differs.
        for (float h : GroundHeightGrid) changed += h != 1;
        EXPECT_EQ(changed, c.Column >= 0 ? 1 : 0);
        if (c.Column >= 0) {
            EXPECT_EQ(GroundHeightGrid[CornerIndex(c.Column, c.Row)], 9);
            // Id 12 is at row 2 of the test ground catalogue.
            EXPECT_EQ(GroundCellGrid[CellIndex(c.Column, c.Row)].Layer1, 2);
        }
    }
    EXPECT_THROW(LoadGroundFile(Folder.File("missing.grd")), LoadError);
}

// Makes an upright object of type 0 facing +z. The height offset is kept apart from the position,
// which lets a test place the two on different sides of a box face.
MapObjectItemType ObjectAt(float x, float y, float z, float heightOffset = 0) {
    MapObjectItemType o;
    o.ObjectType = o.DisplayType = 0;
    o.Position = Vector3(x, y, z);
    o.Direction = Vector3(0, 0, 1);
    o.Up = Vector3(0, 1, 0);
    o.HeightOffset = heightOffset;
    return o;
}

// The height compared with the box is y plus the offset. An object at -3 raised by 2 is at -1,
// exactly on the lower face, and is saved; one at 1 raised by 5 is at 6, above the top at 3, and
// is not.
TEST_F(FragmentTest, ObjectsInsideTheBoxAreSavedBoundsIncluded) {
    const struct {
        const char* What;
        MapObjectItemType Object;
        bool Saved;
    } cases[] = {
        {"on the min x face", ObjectAt(-4, 0, 0), true},
        {"on the max z face", ObjectAt(0, 0, 4), true},
        {"just outside x", ObjectAt(4.01f, 0, 0), false},
        {"below min y, raised into the box", ObjectAt(0, -3, 0, 2), true},
        {"inside, raised above max y", ObjectAt(0, 1, 0, 5), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MapObjectList = {c.Object};
        const std::string path = Folder.File("o.obj");
        SaveObjectsFile(path, /*MinX=*/-4, /*MinY=*/-1, /*MinZ=*/-4, /*MaxX=*/4, /*MaxY=*/3, /*MaxZ=*/4);
        const std::vector<uint8_t> file = Read(path);
        // Twelve bytes of header, four for the count and 94 for each object.
        EXPECT_EQ(file.size(), 12 + 4 + (c.Saved ? 94u : 0u));
    }
}

TEST_F(FragmentTest, ObjectsAreAppendedWithTheirSetUp) {
    MapObjectItemType o = ObjectAt(-12, 1, 12, 0.5f);
    o.LineFrame = 3;
    o.MenuObject = 1;
    o.Animation = 2;
    o.AnimationSpeed = 0.25f;
    o.ItemId = TestItemIds[1];
    o.ObjectType = o.DisplayType = 1;  // cell-centred type
    // Not the cell the object stands in: (-12, 12) lies in column 0, row 0. The load has to work
    // the cell out from the position instead of keeping these numbers.
    o.CellX = 2;
    o.CellY = 1;
    MapObjectList = {o};
    const std::string path = Folder.File("o.obj");
    SaveObjectsFile(path, -100, -100, -100, 100, 100, 100);
    // The old object has an item id but no resolved row yet, which shows whether the load also
    // goes over objects that were there before.
    MapObjectList = {ObjectAt(0, 0, 0)};
    MapObjectList[0].ItemId = TestItemIds[0];
    LoadObjectsFile(path);
    LoadObjectsFile(path);  // twice: added twice
    ASSERT_EQ(MapObjectList.size(), 3u);
    EXPECT_EQ(MapObjectList[0].Item, 0);  // the old rows' items are resolved too
    for (size_t i : {1u, 2u}) {
        const MapObjectItemType& back = MapObjectList[i];
        EXPECT_EQ(back.ObjectType, 1);
        EXPECT_EQ(back.LineFrame, 3);
        EXPECT_EQ(back.MenuObject, 1);
        EXPECT_EQ(back.Animation, 2);
        EXPECT_EQ(back.AnimationSpeed, 0.25f);
        // The item's row is found from the saved id; the test sets no row itself before saving.
        EXPECT_EQ(back.Item, 1);
        EXPECT_EQ(back.Imported, 0);
        EXPECT_EQ(back.CellX, 0);  // filed again by the object grid's rebuild
        // No health is set on the object before it is saved, so the load has to supply this value.
        EXPECT_EQ(back.Health, 50);
    }
    // Both copies are filed under the same cell. The older object stands at the map's centre and
    // does not count here.
    EXPECT_EQ(MapObjectCells[CellIndex(0, 0)].Count(), 2);
}

// A fragment saved and loaded back into the map again and again doubles the objects each
// time; past the map's limit the rest of a fragment is dropped.
TEST_F(FragmentTest, AFullMapTakesOnlyTheObjectsThatFit) {
    // The limit is a global that other tests share. The destructor puts it back even when a failed
    // assertion leaves the test early.
    struct LimitGuard {
        ~LimitGuard() { MapObjectLimit = DefaultMapObjectLimit; }
    } guard;
    MapObjectList = {ObjectAt(-12, 1, 12), ObjectAt(-12, 1, 12), ObjectAt(-12, 1, 12)};
    const std::string path = Folder.File("o.obj");
    SaveObjectsFile(path, -100, -100, -100, 100, 100, 100);
    // One object stays and the file holds three, so a limit of 3 leaves room for two of them.
    MapObjectList.resize(1);
    MapObjectLimit = 3;
    LoadObjectsFile(path);
    EXPECT_EQ(MapObjectList.size(), 3u);
    EXPECT_EQ(MapObjectCells[CellIndex(0, 0)].Count(), 3);  // the ones taken are filed
    // With the map already full, the load adds nothing and does not throw.
    LoadObjectsFile(path);
    EXPECT_EQ(MapObjectList.size(), 3u);
}

TEST_F(FragmentTest, WriterBuiltObjectFragments) {
    WorldObjectDesc known;
    known.TypeId = TestCellObjectId;
    known.Position = WorldVec{-12, 0, 12};
    known.Animation = 5;
    // A copy that differs in its type alone, so the expected animation is the same for both
    // objects.
    WorldObjectDesc unknown = known;
    unknown.TypeId = 999;
    const std::vector<uint8_t> two = BuildObjectsFragment(28, {known, unknown});
    // A file without a header is read as version 0, whose records carry no animation, so the
    // object gets -1 instead of 5. A negative count is treated like 0, and data after the last
    // counted record is ignored.
    const struct {
        const char* What;
        std::vector<uint8_t> File;
        std::vector<int32_t> Types;  // of the rows appended
        int32_t Animation;
    } cases[] = {
        {"a type missing from the catalogue takes row 0", two, {1, 0}, 5},
        {"no header: version 0 defaults", BuildObjectsFragment(0, {known}), {1}, -1},
        {"version 4: no orbit", BuildObjectsFragment(4, {known}), {1}, 5},
        {"bytes after the last record are not read", Bytes().Append(two).I32(0).Data(), {1, 0}, 5},
        {"a count of 0", BuildObjectsFragment(28, {}), {}, 0},
        {"a negative count", Bytes().Text("FMTS 001").I32(28).I32(-4).Data(), {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // One object with an unresolved item is present in each case, so the closing steps can be
        // seen to run even when the file adds nothing.
        MapObjectList = {ObjectAt(0, 0, 0)};
        MapObjectList[0].ItemId = TestItemIds[0];
        LoadObjectsFile(WrittenFile("w.obj", c.File));
        ASSERT_EQ(MapObjectList.size(), 1 + c.Types.size());
        EXPECT_EQ(MapObjectList[0].Item, 0);  // the closing steps ran
        for (size_t i = 0; i < c.Types.size(); ++i) {
            EXPECT_EQ(MapObjectList[1 + i].ObjectType, c.Types[i]);
            EXPECT_EQ(MapObjectList[1 + i].Animation, c.Animation);
            EXPECT_EQ(MapObjectList[1 + i].AnimationSpeed, 1);
        }
    }
    // The list is emptied so that a missing file can be seen to add no object.
    MapObjectList.clear();
    EXPECT_THROW(LoadObjectsFile(Folder.File("missing.obj")), LoadError);
    EXPECT_TRUE(MapObjectList.empty());
}

// A fragment that ends before its last record does (cut inside a record, a count above the
// records it holds, a file shorter than its header) is refused whole: nothing of it is
// appended and the closing steps do not run.
TEST_F(FragmentTest, AnObjectsFragmentThatEndsEarlyIsRefusedWhole) {
    WorldObjectDesc known;
    known.TypeId = TestCellObjectId;
    known.Position = WorldVec{-12, 0, 12};
    // Two records of 94 bytes after 16 bytes of header and count, 204 bytes in all. The cases
    // below cut or alter this one file.
    const std::vector<uint8_t> two = BuildObjectsFragment(28, {known, known});
    const struct {
        const char* What;
        std::vector<uint8_t> File;
    } cases[] = {
        {"the last record cut short", std::vector<uint8_t>(two.begin(), two.end() - 1)},
        {"the first record cut short", std::vector<uint8_t>(two.begin(), two.begin() + 16 + 20)},
        {"a count one above the records",
         [&] {
             // The count starts at byte 12, lowest byte first, so this turns 2 into 3 while the
             // file still holds two records.
             std::vector<uint8_t> f = two;
             f[12] = 3;
             return f;
         }()},
        {"a lying count",
         [&] {
             std::vector<uint8_t> f = two;
             // The four bytes make 0x7FFFFFFF, or 2147483647 records. Multiplied by 94 that no
             // longer fits in 32 bits, so the size check must not wrap round to a small number.
             f[12] = 0xFF, f[13] = 0xFF, f[14] = 0xFF, f[15] = 0x7F;
             return f;
         }()},
        {"four bytes: shorter than the header", Bytes().I32(0).Data()},
        {"seven bytes of the header", std::vector<uint8_t>(two.begin(), two.begin() + 7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MapObjectList = {ObjectAt(0, 0, 0)};
        MapObjectList[0].ItemId = TestItemIds[0];
        EXPECT_THROW(LoadObjectsFile(WrittenFile("w.obj", c.File)), LoadError);
        // In the first case one whole record comes before the cut one. It must not be appended
        // either, so the length has to be checked before any object is added.
        ASSERT_EQ(MapObjectList.size(), 1u);
        // The item id is a known one, and a finished load would have set this to 0.
        EXPECT_EQ(MapObjectList[0].Item, -1);  // no closing step ran
    }
}

}  // namespace
