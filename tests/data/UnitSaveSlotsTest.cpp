// Save-slot headers and the best-score table.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/UnitGlobal.h"
#include "data/UnitSaveSlots.h"
#include "render/UnitText.h"
#include "tests/support/WorldFixtures.h"
#include "tests/support/WriteFile.h"
#include "tools/writers/WorldWriter.h"

namespace {

// Gives each test a scratch folder named after it and points the global SaveFolder and
// ScriptFolder there before the body runs, so the loads and saves under test work on the files the
// test wrote.
class SaveSlotsTest : public ::testing::Test {
  protected:
    ScratchFolder Folder{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    void SetUp() override {
        SaveFolder = Folder.Folder();
        ScriptFolder = Folder.Folder();
    }
};

TEST_F(SaveSlotsTest, ReadsTheTenMenuSlotHeaders) {
    // The last word differs from the rest, so a picture read short or shifted shows up at index
    // 65535.
    std::vector<uint32_t> picture(65536, 0x11223344u);
    picture[65535] = 7;
    // No picture is given here, yet slot 0 must end up with a full-sized thumbnail of zeros. The
    // blanks around the description must be gone after the load.
    Write(Folder.File("Save00.sav"), BuildSavedGameStart(0, "  stara gra ", 45000.75));
    Write(Folder.File("Save01.sav"), BuildSavedGameStart(7, "siedem", 45001));
    // The extra word after the header stands for the rest of a saved game; the header must load in
    // spite of it.
    Write(Folder.File("Save02.sav"), Bytes().Append(BuildSavedGameStart(28, "nowa", 45002.5, picture)).I32(99));
    Write(Folder.File("Save04.sav"), Bytes().Text("FMTS 001").I32(28).I32(5).Text("kr"));  // short: unused
    // The length word says 256 and all 256 bytes are there, but nothing follows them; slot 5 must
    // stay unused.
    Write(Folder.File("Save05.sav"), Bytes().Text("FMTS 001").I32(28).I32(256).Text(std::string(256, 'x')));
    // Slot files carry exactly two digits, as in Save03, so neither this name nor Save010 may fill
    // a slot.
    Write(Folder.File("Save3.sav"), BuildSavedGameStart(28, "never", 1));
    Write(Folder.File("Save010.sav"), BuildSavedGameStart(28, "never", 1));
    // Slot -1 lies outside the ten menu slots, and loading their headers must leave it alone.
    GetSaveSlot(-1)->Description = "script slot";
    LoadSaveSlotHeaders();
    const SaveSlotType& old = *GetSaveSlot(0);
    EXPECT_EQ(old.FileName, "Save00");
    EXPECT_TRUE(old.Used);
    EXPECT_EQ(old.Description, "stara gra");
    EXPECT_EQ(old.Date, 45000.75);
    ASSERT_EQ(old.Thumbnail.size(), 65536u);
    EXPECT_EQ(old.Thumbnail[100], 0u);
    EXPECT_TRUE(GetSaveSlot(1)->Used);
    EXPECT_EQ(GetSaveSlot(1)->Thumbnail[0], 0u);
    EXPECT_EQ(GetSaveSlot(2)->Thumbnail[0], 0x11223344u);
    EXPECT_EQ(GetSaveSlot(2)->Thumbnail[65535], 7u);
    EXPECT_EQ(GetSaveSlot(2)->Date, 45002.5);
    // Slots 4 and 5 have rejected files, the others none under their own name. They must still
    // hold a full-sized picture.
    for (int32_t s : {3, 4, 5, 6, 9}) {
        EXPECT_FALSE(GetSaveSlot(s)->Used) << s;
        EXPECT_EQ(GetSaveSlot(s)->Description, "") << s;
        EXPECT_EQ(GetSaveSlot(s)->Thumbnail.size(), 65536u) << s;
    }
    EXPECT_EQ(GetSaveSlot(9)->FileName, "Save09");
    EXPECT_EQ(GetSaveSlot(-1)->Description, "script slot");
}

TEST_F(SaveSlotsTest, BestScoresRoundTrip) {
    // The middle row has a score but no name: it must keep its place and not be taken for the end
    // of the table.
    const std::vector<TopScoreDesc> rows = {{"Ala", 50, 45000.5}, {"", 40, 45001}, {"Olek", 40, 2}};
    Write(Folder.File("TopS.dat"), BuildTopScoresFile(rows));
    LoadTopScores();
    EXPECT_EQ(TopScores[0].Name, "Ala");
    EXPECT_EQ(TopScores[0].Date, 45000.5);
    EXPECT_EQ(TopScores[1].Name, "");
    EXPECT_EQ(TopScores[1].Score, 40);
    EXPECT_EQ(TopScores[9].Name, "");
    // Changing the last row shows that a save writes the table to its end, not just the rows that
    // came from the file.
    TopScores[9].Name = "Zenek";
    TopScores[9].Score = 1.5f;
    SaveTopScores();
    // Without this reset the checks below would pass on values left in memory even if the reload
    // read nothing.
    for (TopScoreItemType& row : TopScores) row = TopScoreItemType{};
    LoadTopScores();
    EXPECT_EQ(TopScores[2].Name, "Olek");
    EXPECT_EQ(TopScores[9].Name, "Zenek");
    EXPECT_EQ(TopScores[9].Score, 1.5f);
    EXPECT_FALSE(std::filesystem::exists(Folder.File("TopS.dat.tmp")));
}

TEST_F(SaveSlotsTest, MissingOrDamagedBestScoresKeepTheDefaults) {
    for (const std::vector<uint8_t>& bytes :
         {std::vector<uint8_t>(), BuildTopScoresFile({{"Ala", 50, 1}}) /* cut below */,
          Bytes().I32(300).Text(std::string(300, 'x')).Data()}) {
        // The last set is 4 + 300 = 304 bytes long, so it loses its final byte as well.
        const bool cut = bytes.size() > 100;
        // The empty set writes nothing and must stay first: the folder holds no TopS.dat yet, so
        // that round tests the missing file. Later rounds overwrite the file.
        if (!bytes.empty())
            Write(Folder.File("TopS.dat"), cut ? std::vector<uint8_t>(bytes.begin(), bytes.end() - 1) : bytes);
        TopScores[0].Name = "left over";
        // Default rows are dated at the moment of the load. Taking the clock first gives a lower
        // bound, and 1.0 / 24 of a day allows one hour above it.
        const double before = CurrentDayCount();
        LoadTopScores();
        for (const TopScoreItemType& row : TopScores) {
            EXPECT_EQ(row.Name, "");
            EXPECT_EQ(row.Score, 0);
            EXPECT_GE(row.Date, before);
            EXPECT_LT(row.Date, before + 1.0 / 24);
        }
    }
}

TEST_F(SaveSlotsTest, AFailedSaveLeavesTheOldFile) {
    const std::vector<uint8_t> old = BuildTopScoresFile({{"Ala", 50, 1}});
    Write(Folder.File("TopS.dat"), old);
    std::filesystem::create_directory(Folder.File("TopS.dat.tmp"));  // the temporary cannot be made
    TopScores[0].Name = "new";
    // Clearing the lines first means that the text checked below can only come from this save.
    ClearMessages();
    EXPECT_FALSE(SaveTopScores());
    std::vector<uint8_t> kept;
    ASSERT_TRUE(ReadFileBytes(Folder.File("TopS.dat"), kept));
    EXPECT_EQ(kept, old);
    // The player is told, as for a failed game save, of the file by its folder's name.
    const std::string folder = std::filesystem::path(Folder.Folder()).parent_path().filename().string();
    // The expected text is in Windows-1250 bytes. A hex escape takes in every hex digit after it,
    // so it matters that n and a blank follow these two.
    EXPECT_EQ(MessageList[MessageLineCount - 1].Text, "Nie mo\xBFna zapisa\xE6 pliku " + folder + "/TopS.dat");
    SaveFolder = Folder.File("missing") + "/";
    EXPECT_FALSE(SaveTopScores());
    EXPECT_NE(MessageList[MessageLineCount - 1].Text.find("missing/TopS.dat"), std::string::npos);
}

// A name is stored with a one-byte length: a longer name is cut to 255 bytes, so the file
// stays readable and every row after it keeps its place.
TEST_F(SaveSlotsTest, BestScoreNamesAreCutTo255Bytes) {
    // The lengths lie on both sides of what one byte can hold. Stored uncut, 256 would wrap to 0,
    // 300 to 44 and 1000 to 232, and the surplus letters would be read as the fields that follow.
    const struct {
        size_t Length, Kept;
    } cases[] = {{0, 0}, {255, 255}, {256, 255}, {300, 255}, {1000, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Length);
        for (TopScoreItemType& row : TopScores) row = TopScoreItemType{"", 0, 0};
        TopScores[0].Name = std::string(c.Length, 'x');
        // This row is the witness: it reads back right only if the name before it took exactly the
        // bytes its length states.
        TopScores[1] = TopScoreItemType{"Ola", 12.5f, 45000};
        ASSERT_TRUE(SaveTopScores());
        for (TopScoreItemType& row : TopScores) row = TopScoreItemType{};
        LoadTopScores();
        EXPECT_EQ(TopScores[0].Name, std::string(c.Kept, 'x'));
        EXPECT_EQ(TopScores[1].Name, "Ola");
        EXPECT_EQ(TopScores[1].Score, 12.5f);
        EXPECT_EQ(TopScores[1].Date, 45000);
    }
}

TEST_F(SaveSlotsTest, ANewScoreGoesBelowEqualScores) {
    const float scores[TopScoreCount] = {50, 40, 40, 10, 0, 0, 0, 0, 0, 0};
    for (int32_t i = 0; i < TopScoreCount; ++i)
        TopScores[i] = TopScoreItemType{"row" + std::to_string(i), scores[i], 0};
    // Rows 0 to 2 hold 50, 40 and 40, none below the new score; row 3 with 10 is the first one
    // beaten, so 3 is returned.
    EXPECT_EQ(EnterTopScore(40), 3);
    EXPECT_EQ(TopScores[3].Name, "");
    EXPECT_EQ(TopScores[3].Score, 40);
    EXPECT_GT(TopScores[3].Date, 40000);
    EXPECT_EQ(TopScores[4].Name, "row3");  // the old fourth row moved down
    EXPECT_EQ(TopScores[9].Name, "row8");  // the last row dropped
    EXPECT_EQ(EnterTopScore(0), -1);       // 0 does not enter above a last row of 0
    EXPECT_EQ(TopScores[9].Name, "row8");
    EXPECT_EQ(EnterTopScore(60), 0);
}

// A file is named to the player by its folder's own name and its own: the whole path of the
// per-user folder would wrap on a message line.
TEST(FileNameForPlayer, KeepsTheLastFolderAndTheFile) {
    // The cut falls at the second slash from the end. With fewer than two slashes the path is
    // shown whole, which is why /QUICK.sav keeps its slash.
    const struct {
        const char* Path;
        const char* Shown;
    } cases[] = {
        {"/home/ala/.local/share/Quillmoor/Save/Save03.sav", "Save/Save03.sav"},
        {"Data/Map/Game.map", "Map/Game.map"},
        {"Save/QUICK.sav", "Save/QUICK.sav"},
        {"QUICK.sav", "QUICK.sav"},
        {"/QUICK.sav", "/QUICK.sav"},
    };
    for (const auto& c : cases) EXPECT_EQ(FileNameForPlayer(c.Path), c.Shown) << c.Path;
}

TEST(DayCount, CountsDaysFrom1899) {
    const double today = CurrentDayCount();
    // The bounds also catch a wrong starting day: a count from 1970 would give only about 20000 in
    // these years.
    EXPECT_GT(today, 45000);  // after 2023
    EXPECT_LT(today, 80000);
}

}  // namespace
