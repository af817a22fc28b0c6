/*
 * Loads quest files built from scrambled text records and checks what QuestList holds afterwards.
 * The line rules sit in a table that pairs records with a check; one test writes each row's
 * records to Quest.scr, loads that file and runs the check. QuestList is a global that outlives a
 * load, so the table loop and the missing-file test first fill it with stale rows, which the load
 * has to clear away.
 */
#include "data/UnitQuestFile.h"

#include "base/UnitGlobal_Player.h"
#include "base/UnitLoadError.h"
#include "tests/support/CatalogueTestSupport.h"

#include <functional>

namespace {

TEST(QuestFile, SectionCodesMatchWholeUpperCaseKeywords) {
    // Lower-case quest gives 0 here, yet the first row of QuestCases loads such a record, so the
    // loader has to raise the case before it asks for the code.
    const std::pair<const char*, int32_t> cases[] = {{"NONE", 0},   {"QUEST", 1}, {"INFO", 2}, {"quest", 0},
                                                     {"QUESTS", 0}, {"INF", 0},   {"", 0},     {"INFO ", 0}};
    for (const auto& [keyword, code] : cases) EXPECT_EQ(QuestSectionCode(keyword), code) << keyword;
}

// One row per line rule of the quest file: its records and what QuestList holds after.
struct QuestCase {
    const char* what;
    std::vector<std::string> records;
    std::function<void()> check;
};

const QuestCase QuestCases[] = {
    {"keyword in any case; title is the rest of the line",
     {"quest, Q1, 1, Find the key"},
     [] {
         // A failed ASSERT leaves only this lambda: the indexing below is not reached, and
         // LineRules goes on to its next row.
         ASSERT_EQ(QuestList.size(), 1u);
         EXPECT_EQ(QuestList[0].Name, "Q1");
         EXPECT_EQ(QuestList[0].Group, 1);
         EXPECT_EQ(QuestList[0].Title, "Find the key");
         EXPECT_EQ(QuestList[0].ListInfos, 0);
         EXPECT_TRUE(QuestList[0].Infos.empty());
     }},
    {"state keeps its low byte; the title keeps its commas",
     {"QUEST, Q2, 300, A, B"},
     [] {
         // The state is kept in one byte: 300 - 256 = 44.
         EXPECT_EQ(QuestList[0].Group, 44);
         EXPECT_EQ(QuestList[0].Title, "A, B");
     }},
    {"the first bar splits text from command; later bars stay; nothing is trimmed again",
     {"QUEST,Q,1,T", "INFO, I1, 1, Go north|MESSAGE, Hello", "INFO, I2, 1, a|b|c", "INFO, I3, 1, note |",
      "INFO, I4, 2, plain"},
     [] {
         const auto& infos = QuestList[0].Infos;
         ASSERT_EQ(infos.size(), 4u);
         EXPECT_EQ(infos[0].Name, "I1");
         EXPECT_EQ(infos[0].Text, "Go north");
         EXPECT_EQ(infos[0].Command, "MESSAGE, Hello");
         EXPECT_EQ(infos[1].Text, "a");
         EXPECT_EQ(infos[1].Command, "b|c");
         // The blank before the bar lies inside the field until the split, so it stays at the end
         // of Text.
         EXPECT_EQ(infos[2].Text, "note ");
         EXPECT_EQ(infos[2].Command, "");
         EXPECT_EQ(infos[3].Number, 2);
         EXPECT_EQ(infos[3].Text, "plain");
         EXPECT_EQ(infos[3].Command, "");
     }},
    {"an INFO before any QUEST is lost; after several it belongs to the last",
     {"INFO, early, 1, lost", "QUEST, A, 1, first", "QUEST, B, 2, second", "INFO, late, 1, kept"},
     [] {
         ASSERT_EQ(QuestList.size(), 2u);
         EXPECT_TRUE(QuestList[0].Infos.empty());
         ASSERT_EQ(QuestList[1].Infos.size(), 1u);
         EXPECT_EQ(QuestList[1].Infos[0].Name, "late");
     }},
    {"NONE, comments, other and empty keywords are skipped",
     {"NONE, x, 1, y", "// comment", "TASK, t, 1, z", ", Q, 1, no keyword", "   ", "QUEST,Real,3,R"},
     [] {
         ASSERT_EQ(QuestList.size(), 1u);
         EXPECT_EQ(QuestList[0].Name, "Real");
     }},
    {"malformed and missing numbers; long texts cut to 255",
     {"QUEST, Q, 7x, " + std::string(300, 't'), "INFO, I, x", "QUEST"},
     [] {
         ASSERT_EQ(QuestList.size(), 2u);
         // Digits count up to the first other character, so 7x gives 7, while the x of the INFO
         // record gives 0.
         EXPECT_EQ(QuestList[0].Group, 7);
         EXPECT_EQ(QuestList[0].Title, std::string(255, 't'));
         EXPECT_EQ(QuestList[0].Infos[0].Number, 0);
         EXPECT_EQ(QuestList[0].Infos[0].Text, "");
         // A bare keyword still adds a quest, with an empty name and state 0.
         EXPECT_EQ(QuestList[1].Name, "");
         EXPECT_EQ(QuestList[1].Group, 0);
     }},
    {"zero records", {}, [] { EXPECT_TRUE(QuestList.empty()); }},
};

class QuestFileTest : public CatalogueTest {};

TEST_F(QuestFileTest, LineRules) {
    for (const QuestCase& c : QuestCases) {
        SCOPED_TRACE(c.what);
        QuestList.assign(3, GroundQuestType{});
        WriteFile(Dir / "Data" / "Script" / "Quest.scr", ScrambleRecords(c.records));
        LoadQuestFile(DataFolder + "Script/Quest.scr");
        c.check();
    }
}

TEST_F(QuestFileTest, AMissingFileEmptiesTheListAndTheLogScroll) {
    QuestList.assign(2, GroundQuestType{});
    PlayerPanels.QuestLogScroll = 5;
    LoadQuestFile(DataFolder + "Script/Quest.scr");
    EXPECT_TRUE(QuestList.empty());
    EXPECT_EQ(PlayerPanels.QuestLogScroll, 0);
}

TEST_F(QuestFileTest, ADamagedFileThrows) {
    // The name on disk differs in case from the one loaded. A missing file does not throw, so the
    // exception also proves that this file was found.
    WriteFile(Dir / "Data" / "Script" / "quest.SCR",
              Bytes().Append(ScrambleRecords({"QUEST,A,1,T"})).I32(MaxRecordLength + 1));
    EXPECT_THROW(LoadQuestFile(DataFolder + "Script/Quest.scr"), LoadError);
}

}  // namespace
