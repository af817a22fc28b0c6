// The sample-data maker's description: makers in order, code rows after a text catalogue's
// rows, the quest file and the map written, and placements on the cells the engine finds.
#include "tools/sample_data/SampleWorld.h"

#include "base/UnitGlobal.h"
#include "data/UnitCatalogueReader.h"
#include "platform/PlatformFiles.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WriteFile.h"
#include "tools/writers/ByteWriter.h"
#include "world/UnitGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace {

std::vector<std::string> Lines(const fs::path& file, CatalogueComments comments = CatalogueComments::Kept) {
    return ReadCatalogueLines(file.string(), comments);
}

class SampleWorldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Dir = PerTestFolder("qm_sample");
        fs::remove_all(Dir);
        fs::create_directories(Dir / "src" / "Data" / "Sub");
        WriteText(Dir / "src" / "Data" / "GroundSkyList.txt", "Clear,1\nCloudy,2\n");
        WriteText(Dir / "src" / "Data" / "Sub" / "GroundSkyList.txt", "Other,9\n");
        WriteText(Dir / "src" / "Data" / "Notes.bin", "as it is");
        World.Data = Dir / "out" / "Data";
    }
    void TearDown() override { fs::remove_all(Dir); }
    fs::path Dir;
    SampleWorldType World;
};

TEST_F(SampleWorldTest, CodeRowsFollowTheTextRowsOfTheirCatalogueOnly) {
    World.CatalogueRows["GroundSkyList.dat"] = {"Storm,3"};
    World.CatalogueRows["GroundSoundList.dat"] = {"Wind,1,Wind01,1,5,60,0,0,0,1"};
    World.QuestLines = {"QUEST, A, 1, First", "QUEST, B, 1, Second"};
    World.Files.push_back({World.Data / "Mesh" / "Made.bin", {1, 2, 3}});
    // text files 3, code-only catalogue 1, made file 1, quest file and map 2
    ASSERT_EQ(WriteSampleWorld(Dir / "src", Dir / "out", World), 7);
    const fs::path data = Dir / "out" / "Data";
    EXPECT_EQ(Lines(data / "GroundSkyList.dat"),
              (std::vector<std::string>{"Clear,1", "Cloudy,2", "Storm,3"}));
    EXPECT_EQ(Lines(data / "Sub" / "GroundSkyList.dat"), std::vector<std::string>{"Other,9"});
    EXPECT_EQ(Lines(data / "GroundSoundList.dat").size(), 1u);
    EXPECT_EQ(Lines(data / "Script" / "Quest.scr").size(), 2u);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes((data / "Notes.bin").string(), bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "as it is");
    ASSERT_TRUE(ReadFileBytes((data / "Mesh" / "Made.bin").string(), bytes));
    EXPECT_EQ(bytes.size(), 3u);
    EXPECT_TRUE(fs::is_regular_file(data / "Map" / "Game.map"));
    // The description is not used up: writing again gives the same catalogue.
    ASSERT_EQ(WriteSampleWorld(Dir / "src", Dir / "out", World), 7);
    EXPECT_EQ(Lines(data / "GroundSkyList.dat").size(), 3u);
}

// A second run writes only what changed, so files (and the caches made from them) keep
// their times; a file whose bytes differ, or that is missing, is written again.
TEST_F(SampleWorldTest, OnlyFilesWhoseBytesChangeAreWrittenAgain) {
    World.Files.push_back({World.Data / "Mesh" / "Made.bin", {1, 2, 3}});
    ASSERT_EQ(WriteSampleWorld(Dir / "src", Dir / "out", World), 6);
    const fs::path data = Dir / "out" / "Data";
    const fs::path files[] = {
        data / "GroundSkyList.dat", data / "Sub" / "GroundSkyList.dat", data / "Notes.bin",
        data / "Mesh" / "Made.bin", data / "Script" / "Quest.scr",      data / "Map" / "Game.map"};
    const fs::file_time_type old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (const fs::path& f : files) fs::last_write_time(f, old);
    auto rewritten = [&] {
        std::vector<std::string> names;
        for (const fs::path& f : files)
            if (!fs::exists(f) || fs::last_write_time(f) != old)
                names.push_back(fs::relative(f, data).string());
        return names;
    };

    ASSERT_EQ(WriteSampleWorld(Dir / "src", Dir / "out", World), 6);
    EXPECT_EQ(rewritten(), std::vector<std::string>{}) << "nothing changed";

    WriteText(Dir / "src" / "Data" / "GroundSkyList.txt", "Clear,1\nStormy,2\n");  // a changed text row
    World.Files[0].second = {1, 2, 4};                                         // a changed made file
    ASSERT_TRUE(WriteFileBytes((data / "Notes.bin").string(), {'x'}));         // damaged output
    fs::last_write_time(data / "Notes.bin", old);
    fs::remove(data / "Map" / "Game.map");  // missing output
    ASSERT_EQ(WriteSampleWorld(Dir / "src", Dir / "out", World), 6);
    EXPECT_EQ(rewritten(),
              (std::vector<std::string>{"GroundSkyList.dat", "Notes.bin", "Mesh/Made.bin", "Map/Game.map"}));
    EXPECT_EQ(Lines(data / "GroundSkyList.dat"), (std::vector<std::string>{"Clear,1", "Stormy,2"}));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes((data / "Notes.bin").string(), bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "as it is");
}

TEST_F(SampleWorldTest, AMissingSourceFolderFails) {
    EXPECT_EQ(WriteSampleWorld(Dir / "none", Dir / "out", World), -1);
}

TEST(SampleWorldPlacement, CellsAreTheOnesTheEngineFindsForThePosition) {
    ResetWorldTables();
    MapWidth = MapHeight = SampleMapCells;
    CellSizeX = CellSizeZ = SampleCellSize;
    const float positions[][2] = {
        {0, 0},         {0.5f, -0.5f}, {-0.5f, 0.5f}, {-255.9f, 255.9f}, {255.9f, -255.9f},
        {7.99f, 8.01f}, {-8, -8},      {100, -37}};
    SampleWorldType world;
    for (const auto& p : positions) {
        const WorldObjectDesc& o = PlaceSampleObject(world, 1, p[0], p[1]);
        EXPECT_EQ(o.CellColumn, GetCellX(p[0], p[1])) << p[0] << ", " << p[1];
        EXPECT_EQ(o.CellRow, GetCellY(p[0], p[1])) << p[0] << ", " << p[1];
        EXPECT_EQ(o.Position.y, SampleGroundHeight(p[0], p[1]));
    }
    EXPECT_EQ(world.Map.Content.Objects.size(), std::size(positions));
    ResetWorldTables();
}

// The HUD lays the walk or run mark (128 x 64) at (W - 272, H - 76) and the need bars' 16 x 16
// icons at x W - 168: the mark's columns from 104 on lie under the icons. An opaque mark hid
// the hunger and health icons; the sample's keeps those columns clear and shows a badge left
// of them, a different one for walking and running.
TEST(SampleWorldMakers, TheWalkAndRunMarksLeaveTheNeedIconsClear) {
    SampleWorldType world;
    world.Data = "Data";
    for (const SampleMakerType& maker : SampleMakers())
        if (std::string(maker.Name).rfind("interface", 0) == 0) maker.Make(world);
    std::vector<std::vector<uint32_t>> marks;
    for (const char* name : {"Walk.bmp", "Run.bmp"}) {
        SCOPED_TRACE(name);
        const auto file = std::find_if(world.Files.begin(), world.Files.end(), [&](const auto& f) {
            return f.first == world.Data / "Texture" / "Med" / "System" / name;
        });
        ASSERT_NE(file, world.Files.end());
        const std::vector<uint8_t>& bmp = file->second;
        ASSERT_GE(bmp.size(), 30u);
        const auto u32 = [&](size_t at) {
            return uint32_t(bmp[at]) | uint32_t(bmp[at + 1]) << 8 | uint32_t(bmp[at + 2]) << 16 |
                   uint32_t(bmp[at + 3]) << 24;
        };
        const int32_t width = int32_t(u32(18)), height = -int32_t(u32(22));  // rows top-down
        ASSERT_EQ(width, 128);
        ASSERT_EQ(height, 64);
        ASSERT_EQ(bmp[28], 32);
        const size_t pixels = u32(10);
        ASSERT_GE(bmp.size(), pixels + size_t(width * height) * 4);
        std::vector<uint32_t> argb(size_t(width * height));
        int32_t shown = 0;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t p = u32(pixels + size_t(y * width + x) * 4);
                argb[size_t(y * width + x)] = p;
                if (x >= 96) {
                    EXPECT_EQ(p >> 24, 0u) << "at " << x << ", " << y;
                } else {
                    shown += (p >> 24) != 0;
                }
            }
        EXPECT_GT(shown, 1000) << "a badge left of the icons";
        marks.push_back(argb);
    }
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_NE(marks[0], marks[1]) << "walking and running tell apart";
}

TEST(SampleWorldMakers, RunInOrderThenByName) {
    const size_t before = SampleMakers().size();
    AddSampleMaker({SampleOrderLater, "b", [](SampleWorldType&) {}});
    AddSampleMaker({SampleOrderBase, "z", [](SampleWorldType&) {}});
    AddSampleMaker({SampleOrderLater, "a", [](SampleWorldType&) {}});
    const std::vector<SampleMakerType> makers = SampleMakers();
    // The registry is the program's again for the tests after this one (a maker of the
    // whole world among them), whatever fails below.
    for (const char* name : {"a", "b", "z"}) RemoveSampleMaker(name);
    EXPECT_EQ(SampleMakers().size(), before);
    ASSERT_EQ(makers.size(), before + 3);
    for (size_t i = 1; i < makers.size(); ++i) {
        EXPECT_LE(makers[i - 1].Order, makers[i].Order);
        if (makers[i - 1].Order == makers[i].Order) {
            EXPECT_LT(std::string(makers[i - 1].Name), makers[i].Name);
        }
    }
}

}  // namespace
