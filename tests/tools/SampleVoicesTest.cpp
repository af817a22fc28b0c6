// The sample world's voices: a murmur whose length follows the line's words, within bounds
// that keep a voice small, and whose pitches follow the words' letters.
#include "tools/sample_data/SampleWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr size_t WaveHeader = 44;
constexpr size_t BytesPerSecond = 8000;  // 8-bit mono at 8 kHz

double Seconds(const std::vector<uint8_t>& wave) {
    return wave.size() > WaveHeader ? double(wave.size() - WaveHeader) / double(BytesPerSecond) : 0;
}

TEST(SampleVoices, LengthFollowsTheWordsBetweenAShortWordAndALongSpeech) {
    const struct {
        std::string Words;
        double AtLeast, AtMost;  // seconds
    } cases[] = {
        {"", 0.2, 0.3},                     // no words still murmur a little
        {"Yes.", 0.2, 0.3},                 // a word
        {std::string(30, 'a'), 1.1, 1.4},   // a short line: ten syllables and a breath
        {std::string(60, 'a'), 2.3, 2.9},   // a line twice as long speaks twice as long
        {std::string(600, 'a'), 4.8, 5.6},  // a speech is cut to a few seconds
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> wave = MurmurVoice(c.Words);
        ASSERT_GT(wave.size(), WaveHeader);
        EXPECT_GE(Seconds(wave), c.AtLeast) << c.Words.size();
        EXPECT_LE(Seconds(wave), c.AtMost) << c.Words.size();
    }
}

TEST(SampleVoices, TheSameWordsGiveTheSameVoiceAndOtherWordsAnother) {
    const std::vector<uint8_t> a = MurmurVoice("Well met, traveller."),
                               b = MurmurVoice("Fare well, old mate.");
    EXPECT_EQ(a, MurmurVoice("Well met, traveller."));
    ASSERT_EQ(a.size(), b.size());
    EXPECT_NE(a, b);
}

}  // namespace
