// The voices of numbered script lines: the line's text and number, and the wave asked for,
// from the wave list or from the sound folder, with the channel's answer when nothing plays.
#include <gtest/gtest.h>

#include <optional>

#include "audio/UnitSound.h"
#include "audio/UnitVoices.h"
#include "base/UnitGlobal.h"
#include "base/UnitSettings.h"
#include "tests/support/SoundRecorder.h"

namespace {

class VoicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SoundFolder = "Sound/";
        Sounds.emplace();
    }
    std::optional<SoundRecorder> Sounds;
};

TEST_F(VoicesTest, ANumberedLineSplitsIntoItsWordsAndItsNumber) {
    const struct {
        const char* Line;
        const char* Spoken;
        const char* Number;
    } cases[] = {
        {"Good day to you, 0012", "Good day to you", "0012"},
        {", 0001", "", "0001"},          // the code alone shows nothing
        {"x, 0001", "x", "0001"},
        {"12345", "", "2345"},           // shorter than the code: nothing shown
        {"abc", "", "abc"},              // shorter than a number: the whole line
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        EXPECT_EQ(SpokenText(c.Line), c.Spoken);
        EXPECT_EQ(VoiceNumber(c.Line), c.Number);
    }
    EXPECT_EQ(VoiceName("Knight", "0007"), "Knight_0007");
}

TEST_F(VoicesTest, TheVoiceComesFromTheSoundFolderOrTheWaveList) {
    const struct {
        const char* WaveGroup;
        const char* Script;
        const char* Number;
        const char* File;  // empty: a wave-list request (no list without a device: row -1)
    } cases[] = {
        {"", "Knight", "0002", "Sound/Knight_0002.wav"},
        {"", "knight", "0001", "Sound/knight_0001.wav"},
        {"Voices", "Knight", "0002", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.WaveGroup) + " " + c.Number);
        SystemSettings.WAVEGROUP = c.WaveGroup;
        Sounds->Clear();
        PlayScriptVoice(c.Script, c.Number, /*fallback=*/false);
        ASSERT_EQ(Sounds->Played().size(), 1u);
        EXPECT_EQ(Sounds->Played()[0].Wave, -1);
        EXPECT_EQ(Sounds->Played()[0].WaveFile, c.File);
        EXPECT_EQ(Sounds->Played()[0].Volume, 100);
        EXPECT_FALSE(Sounds->Played()[0].Loop);
    }
}

TEST_F(VoicesTest, WithNothingToPlayTheChannelAnswersTheFallback) {
    for (const bool fallback : {false, true}) {
        SCOPED_TRACE(fallback);
        PlayScriptVoice("Knight", "0001", fallback);
        EXPECT_EQ(Sound.IsWavePlaying(), fallback);
        PlayNamedVoice("Quest_001", fallback);
        EXPECT_EQ(Sound.IsWavePlaying(), fallback);
    }
    Sound.StopWave();  // skipping the voice clears the answer
    EXPECT_FALSE(Sound.IsWavePlaying());
}

TEST_F(VoicesTest, AVoiceIsPlayingOnlyWhileTheChannelPlaysThatName) {
    Sound.WaveName = "Sound/Knight_0003.wav";
    Sound.WaveFallback = true;  // the channel reports playing
    EXPECT_TRUE(IsScriptVoicePlaying("Knight", "0003"));
    EXPECT_FALSE(IsScriptVoicePlaying("Knight", "0004"));
    EXPECT_FALSE(IsScriptVoicePlaying("Smith", "0003"));
    SystemSettings.WAVEGROUP = "Voices";
    Sound.WaveName = "KNIGHT_0003";
    EXPECT_TRUE(IsScriptVoicePlaying("Knight", "0003"));
    Sound.WaveFallback = false;  // the same name, no longer playing
    EXPECT_FALSE(IsScriptVoicePlaying("Knight", "0003"));
}

}  // namespace
