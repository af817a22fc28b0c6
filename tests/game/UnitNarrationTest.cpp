// Quest narration: the cursor steps to the next entry that may be narrated and its
// recording plays on the wave channel.
#include <gtest/gtest.h>

#include "base/UnitGlobal.h"
#include "base/UnitGlobal_PlayerPanels.h"
#include "base/UnitSettings.h"
#include "game/UnitNarration.h"
#include "tests/support/SoundRecorder.h"

namespace {

class NarrationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SoundFolder = "Sound/";
    }
    // A quest of a group with entries listed (1) or not (0).
    static void AddQuest(uint8_t group, std::vector<uint8_t> numbers) {
        GroundQuestType q;
        q.Group = group;
        for (uint8_t n : numbers) q.Infos.push_back({"I", n, "text", ""});
        QuestList.push_back(q);
    }
    std::vector<std::string> Presses(int32_t n) {
        std::vector<std::string> played;
        for (int32_t i = 0; i < n; ++i) {
            Sounds.Clear();
            PlayQuestNarration();
            played.push_back(Sounds.Played().empty() ? "" : Sounds.Played()[0].WaveFile);
        }
        return played;
    }
    SoundRecorder Sounds;
};

TEST_F(NarrationTest, NamesPadTheQuestToThreeAndTheEntryToTwoDigits) {
    EXPECT_EQ(NarrationName(4, -1), "Quest_004");
    EXPECT_EQ(NarrationName(4, 0), "Quest_004_01");
    EXPECT_EQ(NarrationName(12, 10), "Quest_012_11");
    EXPECT_EQ(NarrationName(1000, -1), "Quest_1000");
}

TEST_F(NarrationTest, EachPressPlaysTheNextNarratedEntryRoundTheQuests) {
    AddQuest(1, {0, 1, 0, 2});  // the first entry needs only the group; a later one must be listed (1)
    AddQuest(2, {1});        // not of group 1: never narrated
    AddQuest(1, {});
    const std::vector<std::string> expected = {"Sound/Quest_000_01.wav", "Sound/Quest_000_02.wav",
                                               "Sound/Quest_002.wav", "Sound/Quest_000.wav",
                                               "Sound/Quest_000_01.wav"};
    EXPECT_EQ(Presses(5), expected);
    EXPECT_EQ(NarrationQuest, 0);
    EXPECT_EQ(NarrationInfo, 0);
}

TEST_F(NarrationTest, WithoutEntriesTheFirstPressGoesOnToTheNextTitle) {
    AddQuest(1, {});
    AddQuest(1, {});
    EXPECT_EQ(Presses(2), (std::vector<std::string>{"Sound/Quest_001.wav", "Sound/Quest_000.wav"}));
}

TEST_F(NarrationTest, NothingPlaysWithoutAQuestOfGroupOne) {
    AddQuest(3, {1});
    EXPECT_EQ(Presses(1), std::vector<std::string>{""});
    EXPECT_EQ(NarrationQuest, -1);
}

TEST_F(NarrationTest, ACursorOutOfRangeIsClampedFirst) {
    AddQuest(1, {1, 1});
    NarrationQuest = 7, NarrationInfo = 9;
    EXPECT_EQ(Presses(1), std::vector<std::string>{"Sound/Quest_000.wav"});
}

TEST_F(NarrationTest, AWaveListNamesTheRecordingByItsExactName) {
    AddQuest(1, {1});
    SystemSettings.WAVEGROUP = "Voices";
    PlayQuestNarration();
    ASSERT_EQ(Sounds.Played().size(), 1u);
    EXPECT_EQ(Sounds.Played()[0].Wave, -1);  // no such entry in the (empty) list: nothing plays
    EXPECT_TRUE(Sounds.Played()[0].WaveFile.empty());
}

}  // namespace
