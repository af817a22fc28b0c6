// The mixer, rendered into buffers without a device, and the wave-image decoder.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/PlatformSound.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/WaveWriter.h"

namespace {

// Opens the sound without a device for each test and closes it afterwards, since the mixer is one
// shared state behind free functions. With the clock frozen, voices move only by the frames a test
// renders or the milliseconds it advances, so positions can be compared exactly.
class Mixer : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SoundOpen(SoundOutputMode::DeviceLess));
        SoundFreezeClock(true);
    }
    void TearDown() override { SoundClose(); }

    // A handle is 0 or more, and -1 means the image was refused. The check is an EXPECT because
    // gtest's ASSERT macros can only be used in functions returning void.
    int32_t Wave(const std::vector<uint8_t>& image) {
        std::string error;
        const int32_t w = SoundCreateWave(image.data(), image.size(), error);
        EXPECT_GE(w, 0) << error;
        return w;
    }
    // The wave's own handle is given up at once; the voice keeps the samples alive, so a test has
    // just one handle to follow.
    int32_t Voice(const std::vector<uint8_t>& image) {
        const int32_t w = Wave(image);
        const int32_t v = SoundCreateVoice(w);
        SoundReleaseWave(w);
        return v;
    }
    // The buffer holds two floats a frame, left then right: frame i is at 2 * i and 2 * i + 1.
    std::vector<float> Render(int frames) {
        std::vector<float> out(2 * static_cast<size_t>(frames));
        SoundRender(out.data(), frames);
        return out;
    }
};

// A mono 44.1 kHz wave holding one value: the mix shows the gains directly.
std::vector<uint8_t> HalfLevelWave(int frames = 1000) {
    // 16384 of 32768 is 0.5, so a side that reads 0.05 has a gain of a tenth.
    return BuildWaveImage(1, 44100, 16, ConstantSamples(frames, 1, 16384));
}

// Volume and pan are in hundredths of a decibel: -600 is -6 dB, a factor of 10^(-6/20) = 0.5012. A
// positive pan lowers the left side and a negative one the right, while the other side keeps its
// level.
struct GainCase {
    const char* what;
    int32_t volume, pan;
    float left, right;
};

// gtest finds this overload by the argument's type and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const GainCase& c, std::ostream* os) { *os << c.what; }

class MixerGain : public Mixer, public ::testing::WithParamInterface<GainCase> {};

// Volume and pan multiply: with -600 and 600 the left side is 0.5 * 0.5012 * 0.5012 = 0.1256, and
// the right gets the volume alone, 0.2506.
TEST_P(MixerGain, FollowsTheDecibelLawOnEachSide) {
    const GainCase& c = GetParam();
    const int32_t v = Voice(HalfLevelWave());
    SoundSetVolume(v, c.volume);
    SoundSetPan(v, c.pan);
    SoundPlay(v, true);
    const std::vector<float> out = Render(64);
    // Every frame is checked from the first one on, so a gain that faded in to its level would
    // fail at frame 0.
    for (int i = 0; i < 64; ++i) {
        ASSERT_NEAR(out[2 * i], c.left, 1e-3) << c.what << " frame " << i;
        ASSERT_NEAR(out[2 * i + 1], c.right, 1e-3) << c.what << " frame " << i;
    }
}

// The cases are numbered in the test names because gtest allows only letters, digits and
// underscores there, and the descriptions have spaces and signs.
INSTANTIATE_TEST_SUITE_P(
    Cases, MixerGain,
    ::testing::Values(GainCase{"full", 0, 0, 0.5f, 0.5f}, GainCase{"silent at -10000", -10000, 0, 0.0f, 0.0f},
                      GainCase{"below the range is silent", -20000, 0, 0.0f, 0.0f},
                      GainCase{"-600 is about half", -600, 0, 0.5f * 0.5012f, 0.5f * 0.5012f},
                      GainCase{"-2000 is a tenth", -2000, 0, 0.05f, 0.05f},
                      GainCase{"pan left silences the right", 0, -10000, 0.5f, 0.0f},
                      GainCase{"pan right silences the left", 0, 10000, 0.0f, 0.5f},
                      GainCase{"pan right -20 dB on the left", 0, 2000, 0.05f, 0.5f},
                      GainCase{"pan left -6 dB on the right", 0, -600, 0.5f, 0.2506f},
                      GainCase{"volume and pan together", -600, 600, 0.1256f, 0.2506f}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(Mixer, StereoWaveKeepsItsSides) {
    std::vector<int16_t> s;
    for (int i = 0; i < 100; ++i) s.insert(s.end(), {8192, -16384});
    const int32_t v = Voice(BuildWaveImage(2, 44100, 16, s));
    SoundPlay(v, false);
    const std::vector<float> out = Render(10);
    EXPECT_NEAR(out[0], 0.25f, 1e-4);
    EXPECT_NEAR(out[1], -0.5f, 1e-4);
}

TEST_F(Mixer, LoopsAcrossTheBufferEnd) {
    // 100 frames whose values count up: output frame i must be source frame i mod 100.
    const int32_t v = Voice(BuildWaveImage(1, 44100, 16, RampSamples(100, 1, 0, 100)));
    SoundPlay(v, true);
    std::vector<float> all;
    for (int block = 0; block < 5; ++block) {  // blocks of 64 frames cut the loop anywhere
        const std::vector<float> out = Render(64);
        all.insert(all.end(), out.begin(), out.end());
    }
    // Output frame 250, for example, is source frame 50 in the third pass, with the value 50 * 100
    // / 32768.
    for (int i = 0; i < 320; ++i) ASSERT_NEAR(all[2 * i], (i % 100) * 100 / 32768.0f, 1e-5) << "frame " << i;
    EXPECT_TRUE(SoundIsPlaying(v));
    // 320 frames are three whole passes and 20 frames more; at 2 bytes a frame the position is 40.
    EXPECT_EQ(SoundGetPosition(v), (320 % 100) * 2);
}

// The ramp begins at 100 and not at 0, so the first sample can be told from silence when the voice
// is played again.
TEST_F(Mixer, OneShotEndsAndGoesBackToTheStart) {
    const int32_t v = Voice(BuildWaveImage(1, 44100, 16, RampSamples(100, 1, 100, 100)));
    SoundPlay(v, false);
    const std::vector<float> out = Render(150);
    // Frame 99 is the last one, with 100 + 99 * 100 = 10000; the end must not swallow it.
    EXPECT_NEAR(out[2 * 99], 10000 / 32768.0f, 1e-5);
    for (int i = 100; i < 150; ++i) ASSERT_EQ(out[2 * i], 0.0f) << "frame " << i;
    EXPECT_FALSE(SoundIsPlaying(v));
    EXPECT_EQ(SoundGetPosition(v), 0);
    SoundPlay(v, false);  // plays whole again without a rewind
    EXPECT_NEAR(Render(1)[0], 100 / 32768.0f, 1e-5);
}

TEST_F(Mixer, StopPausesAndPlayResumes) {
    const int32_t v = Voice(BuildWaveImage(1, 44100, 16, RampSamples(1000, 1, 0, 10)));
    SoundPlay(v, false);
    Render(30);
    SoundStop(v);
    EXPECT_FALSE(SoundIsPlaying(v));
    // 30 frames of 16-bit mono are 60 bytes; the silent blocks rendered while stopped must not add
    // to them.
    EXPECT_EQ(SoundGetPosition(v), 60);
    const std::vector<float> paused = Render(50);
    for (float x : paused) ASSERT_EQ(x, 0.0f);
    EXPECT_EQ(SoundGetPosition(v), 60);
    SoundPlay(v, false);
    // The ramp rises by 10 a frame, so 300 is frame 30, the first one not yet heard.
    EXPECT_NEAR(Render(1)[0], 300 / 32768.0f, 1e-5);
}

TEST_F(Mixer, PositionsAreBytesOfTheSourceFormat) {
    // 16-bit stereo: 4 bytes a frame.
    const int32_t stereo = Voice(BuildWaveImage(2, 44100, 16, ConstantSamples(500, 2, 0)));
    // 8-bit mono at half the output rate: 1 byte a frame, half a frame per output frame.
    const int32_t slow = Voice(BuildWaveImage(1, 22050, 8, ConstantSamples(500, 1, 0)));
    EXPECT_EQ(SoundGetLength(stereo), 2000);
    EXPECT_EQ(SoundGetLength(slow), 500);
    SoundPlay(stereo, false);
    SoundPlay(slow, false);
    Render(100);
    // 100 output frames are 100 stereo frames of 4 bytes, but only 50 frames of 1 byte in the wave
    // at half the rate.
    EXPECT_EQ(SoundGetPosition(stereo), 400);
    EXPECT_EQ(SoundGetPosition(slow), 50);

    // A position inside a frame is rounded down to the frame's start: 1003 / 4 gives 250, and 250
    // * 4 is 1000. Otherwise the sides would be read out of step.
    SoundSetPosition(stereo, 1003);  // inside frame 250
    EXPECT_EQ(SoundGetPosition(stereo), 1000);
    SoundSetPosition(stereo, 2000);  // past the last frame: ignored
    SoundSetPosition(stereo, -4);
    EXPECT_EQ(SoundGetPosition(stereo), 1000);
}

// At half the output rate each output frame moves half a source frame: frame 3 falls midway
// between the samples 1000 and 2000 and must read 1500.
TEST_F(Mixer, SlowWaveIsResampledLinearly) {
    const int32_t v = Voice(BuildWaveImage(1, 22050, 16, RampSamples(100, 1, 0, 1000)));
    SoundPlay(v, false);
    const std::vector<float> out = Render(4);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[2 * i], i * 500 / 32768.0f, 1e-5);
}

TEST_F(Mixer, VoicesShareOneWave) {
    const int32_t w = Wave(HalfLevelWave(200));
    const int32_t a = SoundCreateVoice(w), b = SoundCreateVoice(w), c = SoundCreateVoice(w);
    SoundReleaseWave(w);  // the voices keep the samples
    // Releasing ends the handle even though the samples live on in three voices, so no further
    // voice can be made from it.
    EXPECT_EQ(SoundCreateVoice(w), -1);
    SoundSetVolume(a, -10000);
    SoundPlay(a, false);
    SoundPlay(b, false);
    Render(50);
    SoundPlay(c, false);
    SoundSetPan(b, -10000);
    const std::vector<float> out = Render(10);
    EXPECT_NEAR(out[0], 1.0f, 1e-4);  // b + c on the left (clipped at full scale)
    EXPECT_NEAR(out[1], 0.5f, 1e-4);  // only c on the right
    // A silent voice runs on all the same: 50 + 10 frames of 2 bytes are 120, equal to the audible
    // voice started with it. The third one joined 50 frames later and stands at 20.
    EXPECT_EQ(SoundGetPosition(a), 120);
    EXPECT_EQ(SoundGetPosition(b), 120);
    EXPECT_EQ(SoundGetPosition(c), 20);
    EXPECT_EQ(SoundVoiceCount(), 3);
    SoundReleaseVoice(b);
    EXPECT_EQ(SoundVoiceCount(), 2);
    EXPECT_FALSE(SoundIsPlaying(b));
}

// No voice or wave has been made in this test, so even 0 is a bad handle. The getters must answer
// with neutral values, and the calls without a result must simply return.
TEST_F(Mixer, BadHandlesDoNothing) {
    for (int32_t bad : {-1, 0, 7, 1 << 30}) {
        SoundPlay(bad, true);
        SoundSetVolume(bad, 0);
        SoundSetPosition(bad, 0);
        EXPECT_FALSE(SoundIsPlaying(bad));
        EXPECT_EQ(SoundGetPosition(bad), 0);
        EXPECT_EQ(SoundGetVolume(bad), SoundSilent);
        EXPECT_EQ(SoundGetFormat(bad).Channels, 0);
        EXPECT_EQ(SoundCreateVoice(bad), -1);
    }
}

// 500 ms are 22050 frames of 2 bytes. After 1100 ms in all, the one-second voice is over and the
// looping one is 100 ms into its second pass, at frame 4410.
TEST_F(Mixer, DeviceLessClockMovesVoices) {
    const int32_t once = Voice(HalfLevelWave(44100));  // one second
    const int32_t loop = Voice(HalfLevelWave(44100));
    SoundPlay(once, false);
    SoundPlay(loop, true);
    SoundAdvance(500);
    EXPECT_EQ(SoundGetPosition(once), 22050 * 2);
    SoundAdvance(600);
    EXPECT_FALSE(SoundIsPlaying(once));
    EXPECT_TRUE(SoundIsPlaying(loop));
    EXPECT_EQ(SoundGetPosition(loop), 4410 * 2);
}

// The one test here that depends on real time, so it checks a lower bound only: 2 bytes * 44
// frames * 40 ms, well under the 60 ms slept. A slow machine only moves the position further, and
// ten seconds of sound leave room for that.
TEST_F(Mixer, UnfrozenClockFollowsRealTime) {
    SoundFreezeClock(false);
    const int32_t v = Voice(HalfLevelWave(44100 * 10));
    SoundPlay(v, false);
    const int32_t before = SoundGetPosition(v);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_GT(SoundGetPosition(v), before + 2 * 44 * 40);
}

TEST_F(Mixer, CloseReleasesEverything) {
    Voice(HalfLevelWave());
    // TearDown closes once more after this, so closing twice has to work.
    SoundClose();
    EXPECT_FALSE(SoundIsOpen());
    EXPECT_EQ(SoundVoiceCount(), 0);
    // Filled with 1.0 beforehand, so a render that returned without writing would be noticed; with
    // the sound closed it still has to put out silence.
    std::vector<float> out(8, 1.0f);
    SoundRender(out.data(), 4);
    for (float x : out) EXPECT_EQ(x, 0.0f);
}

// Decoder ---------------------------------------------------------------------------------

struct DecodeCase {
    const char* what;
    std::vector<uint8_t> bytes;
    bool decodes;
};

// The RIFF size counts what follows it: 4 bytes for "WAVE" and the body, without the 8 bytes of
// tag and size.
Bytes Riff(const Bytes& body) {
    return Bytes().Text("RIFF").U32(uint32_t(4 + body.Size())).Text("WAVE").Append(body);
}
// A "fmt " chunk; by default 8 kHz 16-bit mono PCM.
struct FmtType {
    // The defaults agree with one another, one channel of 16 bits making 2 bytes a frame, so a
    // case that names a field or two departs from a good format in just that point.
    uint16_t Tag = 1, Channels = 1;
    uint32_t Rate = 8000;
    uint16_t Align = 2, Bits = 16;
};
// The bytes per second are worked out from the rate and the alignment, so they stay consistent
// when a case changes either.
Bytes Fmt(const FmtType& f = {}) {
    return Bytes()
        .Text("fmt ")
        .U32(16)
        .U16(f.Tag)
        .U16(f.Channels)
        .U32(f.Rate)
        .U32(f.Rate * f.Align)
        .U16(f.Align)
        .U16(f.Bits);
}

std::vector<DecodeCase> DecodeCases() {
    // Four data bytes are two frames of the default format, enough for a wave that is otherwise
    // good to be accepted.
    const Bytes data4 = Bytes().Text("data").U32(4).U32(0);
    // Some cases turn on a byte count. The skipped LIST chunk has 3 bytes and a padding byte,
    // which must be stepped over to find the next chunk. "Block align lies" claims 2 bytes a frame
    // where two 16-bit channels need 4. "No frames" has 1 byte, less than a frame. In the last
    // case the data would begin at byte 44, and 44 + 0xFFFFFFF0 in 32 bits wraps to 28, which
    // would look as if it fitted.
    return {
        {"mono 16-bit", BuildWaveImage(1, 44100, 16, ConstantSamples(10, 1, 5)), true},
        {"stereo 8-bit 11025 Hz", BuildWaveImage(2, 11025, 8, ConstantSamples(10, 2, 5)), true},
        {"odd data size padded", BuildWaveImage(1, 8000, 8, ConstantSamples(3, 1, 5)), true},
        {"unknown chunk skipped",
         Riff(Bytes().Text("LIST").U32(3).U8(1).U8(2).U8(3).U8(0).Append(Fmt()).Append(data4)), true},
        {"empty", {}, false},
        {"not RIFF", Bytes().Text("RIFX").U32(4).Text("WAVE"), false},
        {"not WAVE", Bytes().Text("RIFF").U32(4).Text("AVI "), false},
        {"no format chunk", Riff(data4), false},
        {"no data chunk", Riff(Fmt()), false},
        {"format chunk too short", Riff(Bytes().Text("fmt ").U32(8).U32(0).U32(0).Append(data4)), false},
        {"compressed format", Riff(Fmt({.Tag = 2}).Append(data4)), false},
        {"float format", Riff(Fmt({.Tag = 3, .Align = 4, .Bits = 32}).Append(data4)), false},
        {"24-bit", Riff(Fmt({.Align = 3, .Bits = 24}).Append(data4)), false},
        {"three channels", Riff(Fmt({.Channels = 3, .Align = 6}).Append(data4)), false},
        {"block align lies", Riff(Fmt({.Channels = 2}).Append(data4)), false},
        {"rate 0", Riff(Fmt({.Rate = 0}).Append(data4)), false},
        {"no frames", Riff(Fmt().Text("data").U32(1).U8(0).U8(0)), false},
        {"data chunk runs past the image", Riff(Fmt().Text("data").U32(4000).U32(0)), false},
        {"RIFF size beyond the bytes", Bytes().Text("RIFF").U32(1000000).Text("WAVE").Append(Fmt()), false},
        {"RIFF size smaller than its header",
         Bytes().Text("RIFF").U32(0).Text("WAVE").Append(Fmt()).Append(data4), false},
        {"chunk size near 4 GB", Riff(Fmt().Text("data").U32(0xFFFFFFF0u)), false},
    };
}

// Waves can be made without SoundOpen, so the decoder's tests need no fixture. Each refusal must
// also give a reason.
TEST(SoundDecoder, AcceptsGoodImagesAndRejectsLyingOnes) {
    for (const DecodeCase& c : DecodeCases()) {
        std::string error;
        const int32_t w = SoundCreateWave(c.bytes.data(), c.bytes.size(), error);
        EXPECT_EQ(w >= 0, c.decodes) << c.what << ": " << error;
        if (!c.decodes) {
            EXPECT_FALSE(error.empty()) << c.what;
        }
        // Runs for the refused images too, where the handle is -1.
        SoundReleaseWave(w);
    }
}

// Each shorter length is tried, from 0 bytes to one less than the whole, so the cut falls once at
// every place in the headers, the format chunk's 12 extra bytes and the samples.
TEST(SoundDecoder, EveryTruncationFailsCleanly) {
    const std::vector<uint8_t> good = BuildWaveImage(2, 22050, 16, RampSamples(40, 2, 0, 77), 12);
    for (size_t n = 0; n < good.size(); ++n) {
        std::string error;
        EXPECT_EQ(SoundCreateWave(good.data(), n, error), -1) << n << " bytes";
    }
}

TEST(SoundDecoder, ReadsTheFormatAndIgnoresBytesAfterTheImage) {
    std::vector<uint8_t> bytes = BuildWaveImage(2, 22050, 8, ConstantSamples(10, 2, 0), 1234);
    const size_t imageSize = bytes.size();
    bytes.insert(bytes.end(), 100, 0xEE);
    // The length comes from the image's own header: the 100 bytes added behind it are in the size
    // passed in but not in the result.
    EXPECT_EQ(SoundWaveImageLength(bytes.data(), bytes.size()), static_cast<int64_t>(imageSize));
    std::string error;
    const int32_t w = SoundCreateWave(bytes.data(), bytes.size(), error);
    ASSERT_GE(w, 0) << error;
    const SoundFormatType f = SoundGetWaveFormat(w);
    EXPECT_EQ(f.FormatTag, 1);
    EXPECT_EQ(f.Channels, 2);
    EXPECT_EQ(f.SamplesPerSecond, 22050u);
    EXPECT_EQ(f.BlockAlign, 2);
    EXPECT_EQ(f.BitsPerSample, 8);
    EXPECT_EQ(f.ExtraSize, 1234);
    SoundReleaseWave(w);
    const std::vector<uint8_t> plain = BuildWaveImage(1, 8000, 16, ConstantSamples(4, 1, 0));
    const int32_t p = SoundCreateWave(plain.data(), plain.size(), error);
    EXPECT_EQ(SoundGetWaveFormat(p).ExtraSize, 0);  // a 16-byte format chunk has no extra word
    SoundReleaseWave(p);
}

// Music -----------------------------------------------------------------------------------

class Music : public Mixer {
  protected:
    // One file per test: ctest runs the tests of this program side by side.
    std::string path = FileFor(::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A parameterized test's name has a slash in it, as in "StreamsAndEnds/ogg", which would point
    // into a folder that does not exist. The name is taken by value because it is changed in
    // place.
    static std::string FileFor(std::string name) {
        for (char& ch : name)
            if (ch == '/') ch = '_';
        return std::string(QM_BINARY_DIR) + "/music_" + name + ".wav";
    }
    void SetUp() override {
        Mixer::SetUp();
        // 441 frames at 22050 Hz: 20 ms, 882 output frames.
        ASSERT_TRUE(WriteFileBytes(path, BuildWaveImage(1, 22050, 16, ConstantSamples(441, 1, 16384))));
    }
    void TearDown() override {
        Mixer::TearDown();
        std::remove(path.c_str());
    }
};

TEST_F(Music, LoadsStoppedAndPlaysToItsEnd) {
    EXPECT_FALSE(MusicLoad(path + ".missing"));
    ASSERT_TRUE(MusicLoad(path));
    EXPECT_FALSE(MusicIsRunning());
    // Music is measured in source frames, not in bytes as voices are.
    EXPECT_EQ(MusicLength(), 441);
    EXPECT_EQ(Render(10)[0], 0.0f);  // stopped
    MusicRun();
    std::vector<float> out = Render(400);
    EXPECT_NEAR(out[0], 0.5f, 1e-4);
    EXPECT_NEAR(out[1], 0.5f, 1e-4);
    // 400 output frames at 44100 Hz use up 200 frames at 22050 Hz.
    EXPECT_EQ(MusicPosition(), 200);
    out = Render(600);
    // This block begins at output frame 400, so index 400 is frame 800, still inside the 882, and
    // index 599 is frame 999, past them.
    EXPECT_NEAR(out[2 * 400], 0.5f, 1e-4);
    EXPECT_EQ(out[2 * 599], 0.0f);  // past the end: silent
    EXPECT_TRUE(MusicAtEnd());
    EXPECT_EQ(MusicPosition(), MusicLength());
    EXPECT_TRUE(MusicIsRunning());  // stands at its end until someone rewinds it
    MusicRewind();
    EXPECT_EQ(MusicPosition(), 0);
    // No second MusicRun is needed: the music was still running at its end, so the rewind alone
    // makes it sound again.
    EXPECT_NEAR(Render(1)[0], 0.5f, 1e-4);
}

TEST_F(Music, VolumeAndStop) {
    ASSERT_TRUE(MusicLoad(path));
    MusicSetVolume(-600);
    MusicRun();
    EXPECT_NEAR(Render(4)[0], 0.5f * 0.5012f, 1e-3);
    MusicStop();
    const int64_t at = MusicPosition();
    EXPECT_EQ(Render(4)[0], 0.0f);
    EXPECT_EQ(MusicPosition(), at);
    EXPECT_EQ(MusicGetVolume(), -600);
    ASSERT_TRUE(MusicLoad(path));  // the volume belongs to the player
    EXPECT_EQ(MusicGetVolume(), -600);
}

TEST_F(Music, DeviceLessClockMovesMusicAndAFailedLoadKeepsIt) {
    ASSERT_TRUE(MusicLoad(path));
    MusicRun();
    SoundAdvance(10);
    // 10 ms are 220.5 frames at this rate, and the position counts whole ones.
    EXPECT_EQ(MusicPosition(), 220);
    // The failed load must leave the earlier track in place and running, which the next advance
    // shows by taking it to its end.
    EXPECT_FALSE(MusicLoad(path + ".missing"));
    EXPECT_TRUE(MusicIsLoaded());
    SoundAdvance(100);
    EXPECT_TRUE(MusicAtEnd());
    MusicUnload();
    EXPECT_FALSE(MusicIsLoaded());
    EXPECT_FALSE(MusicAtEnd());
}

// Compressed music, written by the same library that decodes it.
struct CodedCase {
    const char* what;
    const char* extension;
    int format;
};

void PrintTo(const CodedCase& c, std::ostream* os) { *os << c.what; }

class CodedMusic : public Music, public ::testing::WithParamInterface<CodedCase> {};

TEST_P(CodedMusic, StreamsAndEnds) {
    const CodedCase& c = GetParam();
    const std::string coded = path + c.extension;
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = c.format;
    SNDFILE* out = sf_open(coded.c_str(), SFM_WRITE, &info);
    // Which formats libsndfile can write depends on how it was built, so a missing encoder skips
    // the test and does not fail it.
    if (!out) GTEST_SKIP() << c.what << " cannot be written here: " << sf_strerror(nullptr);
    std::vector<float> tone(2 * 22050);
    // i / 2 is the frame number, so both sides get the same sample; 0.0627 radians a frame is
    // about 440 Hz at 44100 Hz.
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(float(i / 2) * 0.0627f);
    sf_writef_float(out, tone.data(), 22050);
    sf_close(out);

    ASSERT_TRUE(MusicLoad(coded)) << c.what;
    EXPECT_GE(MusicLength(), 22050 - 2048);  // coders may trim or pad a little
    EXPECT_LE(MusicLength(), 22050 + 2048);
    MusicRun();
    const std::vector<float> out1 = Render(4410);
    float peak = 0;
    for (float x : out1) peak = std::max(peak, std::fabs(x));
    // Lossy coding changes the single samples, so only the loudness is checked: a peak above 0.3
    // for a tone of 0.5.
    EXPECT_GT(peak, 0.3f) << c.what;
    EXPECT_EQ(MusicPosition(), 4410);
    // 34410 frames have now been asked for, more than the longest length accepted above, 24098, so
    // the end is passed whatever the coder added.
    Render(30000);
    EXPECT_TRUE(MusicAtEnd());
    EXPECT_EQ(MusicPosition(), MusicLength());
    MusicRewind();
    // Playing on from the rewind shows that the decoder can go back after it has reached the end
    // of its stream.
    Render(4410);
    EXPECT_EQ(MusicPosition(), 4410);
    // Unloaded first, then removed here, because TearDown deletes only the plain wave file.
    MusicUnload();
    std::remove(coded.c_str());
}

// The suffix is the extension without its dot, which gtest does not allow in a test's name.
INSTANTIATE_TEST_SUITE_P(Formats, CodedMusic,
                         ::testing::Values(CodedCase{"Ogg Vorbis", ".ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
                                           CodedCase{"MP3", ".mp3",
                                                     SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III}),
                         [](const auto& info) { return std::string(info.param.extension + 1); });

}  // namespace
