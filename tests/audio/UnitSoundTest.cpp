// The sound object in the device-less mode: banks and voices, the wave channel, music.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/UnitSound.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitLoadError.h"
#include "tests/support/CutFileTest.h"
#include "tests/support/SoundRecorder.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/MusicWriter.h"
#include "tools/writers/WaveWriter.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// A mono 44.1 kHz 16-bit wave of 'frames' frames (2 bytes each), with an optional extra word.
std::vector<uint8_t> Wav(int frames, int extra = -1) {
    // Lengths and positions in the tests below count bytes of this data, so Wav(100) is expected
    // to have length 200. At 44.1 kHz, 441 frames last 10 ms and 44100 frames one second.
    return BuildWaveImage(1, 44100, 16, ConstantSamples(frames, 1, 1000), extra);
}

// Gives each test the global sound object in device-less mode with its clock frozen, so that
// playback moves on only by the milliseconds a test passes to SoundAdvance and exact positions can
// be compared. The sound object and GroundSoundList are globals shared by all tests of the
// program.
class SoundTest : public ::testing::Test {
  protected:
    std::filesystem::path dir;
    void SetUp() override {
        GroundSoundList.clear();
        // A parameterised test's name holds a slash before its case number, so this path can be
        // one level deeper than it looks; create_directories makes the levels in between.
        dir = std::filesystem::path(QM_BINARY_DIR) / "audio_test_files" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(dir);
        Sound.InitSound(SoundOutputMode::DeviceLess);
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs against
        // a sound object that is not ready.
        ASSERT_TRUE(Sound.Ready);
        SoundFreezeClock(true);
    }
    void TearDown() override {
        GroundSoundList.clear();
        std::filesystem::remove_all(dir);
    }
    // Writes a file into the test's own directory and returns its full path. The check is an
    // EXPECT because the fatal ASSERT forms cannot be used in a function that returns a value.
    // Loops below pass the same name again and again, each call replacing the file before.
    std::string File(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = (dir / name).string();
        EXPECT_TRUE(WriteFileBytes(path, bytes));
        return path;
    }
    // Goes through a real file, as the loader takes a path. The tests give an empty image to
    // lettered voices such as "STEP-A1", which are to play the wave of their base row.
    void LoadBank(int32_t bank, const Entries& entries) {
        Sound.LoadSoundBank(bank, File("bank" + std::to_string(bank) + ".snd", BuildSoundFile(entries)));
    }
    // The device handle behind one voice of a sound, for asking the device directly. Nothing is
    // range-checked here: the bank must be loaded and the voice must exist. After a shutdown the
    // stored handle is -1.
    int32_t VoiceOf(int32_t bank, int32_t sound, int32_t voice) {
        return Sound.BankSounds[bank][sound].Voices[voice];
    }
};

// Banks and the voice convention ------------------------------------------------------------

TEST_F(SoundTest, LetteredVoicesShareTheirSoundsWave) {
    // Four rows make two sounds: STEP with three voices, and DOOR. The lower case and the blanks
    // around " Door " are there to show that names are stored trimmed and in capitals.
    LoadBank(FXBank, {{"step", Wav(100)}, {"STEP-A1", Wav(300)}, {"STEP-A2", {}}, {" Door ", Wav(50)}});
    // One load gives two slots, because the table grows up to FXBank's index and the slot below it
    // stays empty.
    ASSERT_EQ(Sound.BankSounds.size(), 2u);
    ASSERT_EQ(Sound.BankSounds[FXBank].size(), 2u);
    ASSERT_EQ(Sound.BankSounds[FXBank][0].Voices.size(), 3u);
    ASSERT_EQ(Sound.BankSounds[FXBank][1].Voices.size(), 1u);
    const auto& rows = Sound.Banks[FXBank];
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].Name, "STEP");
    EXPECT_EQ(rows[3].Name, "DOOR");
    // STEP-A1 came with 300 frames of its own, yet its row takes the offset of STEP. That is why
    // the loop below expects 200 bytes for all three voices and not 600 for the second.
    EXPECT_EQ(rows[1].Offset, rows[0].Offset);
    EXPECT_EQ(rows[2].Offset, rows[0].Offset);
    // A row's Sound is the index of the sound, not of the row: DOOR is the fourth row but the
    // second sound.
    EXPECT_EQ(rows[3].Sound, 1);
    for (int v = 0; v < 3; ++v) EXPECT_EQ(SoundGetLength(VoiceOf(FXBank, 0, v)), 200) << "voice " << v;
    EXPECT_EQ(SoundGetLength(VoiceOf(FXBank, 1, 0)), 100);
    EXPECT_EQ(Sound.BankVolumes[FXBank], 100);
}

// A numbered suffix also makes a further voice of the same sound, so there is one sound here, but
// unlike a lettered voice it plays its own image: 300 frames, 600 bytes.
TEST_F(SoundTest, NumberedVoiceKeepsItsOwnData) {
    LoadBank(AmbientBank, {{"STEP", Wav(100)}, {"STEP-02", Wav(300)}});
    ASSERT_EQ(Sound.BankSounds[AmbientBank].size(), 1u);
    EXPECT_EQ(SoundGetLength(VoiceOf(AmbientBank, 0, 0)), 200);
    EXPECT_EQ(SoundGetLength(VoiceOf(AmbientBank, 0, 1)), 600);
}

// With no plain HELLO row there is no wave to borrow. The first lettered row then opens the sound
// as its voice 0, the second becomes voice 1, and each keeps its own image. BYE, the third row, is
// sound 1.
TEST_F(SoundTest, LetteredVoiceWithoutABaseKeepsItsOwnData) {
    LoadBank(FXBank, {{"HELLO-A1", Wav(100)}, {"HELLO-A2", Wav(300)}, {"BYE", Wav(50)}});
    ASSERT_EQ(Sound.BankSounds[FXBank].size(), 2u);
    EXPECT_EQ(SoundGetLength(VoiceOf(FXBank, 0, 0)), 200);
    EXPECT_EQ(SoundGetLength(VoiceOf(FXBank, 0, 1)), 600);
    EXPECT_EQ(Sound.Banks[FXBank][2].Sound, 1);
}

TEST_F(SoundTest, FindSound) {
    LoadBank(FXBank, {{"STEP", Wav(10)}, {"STEP-A1", {}}, {"DOOR", Wav(10)}, {"TEPID", Wav(10)}});
    // "TEP" is part of both STEP and TEPID; the inexact search returns the first of them, and the
    // exact search on the next line finds neither.
    EXPECT_EQ(Sound.FindSound(FXBank, "tep", false), 0);
    EXPECT_EQ(Sound.FindSound(FXBank, "tep", true), -1);
    EXPECT_EQ(Sound.FindSound(FXBank, " door", true), 1);
    // The exact name of a lettered row leads to the sound it belongs to, so the answer is 0
    // although the row is number 1. TEPID below is likewise sound 2 while its row is number 3.
    EXPECT_EQ(Sound.FindSound(FXBank, "step-a1", true), 0);
    EXPECT_EQ(Sound.FindSound(FXBank, "tepid", true), 2);
    EXPECT_EQ(Sound.FindSound(FXBank, "window", false), -1);
    EXPECT_EQ(Sound.FindSound(AmbientBank, "STEP", true), -1);  // slot grown, empty
    EXPECT_EQ(Sound.FindSound(7, "STEP", true), -1);
    EXPECT_EQ(Sound.FindSound(-1, "STEP", true), -1);
}

TEST_F(SoundTest, BanksAreFoundWhateverTheCaseAndSlashesOfTheirName) {
    // Data names files in any case and with "\\"; the disk keeps its own spelling.
    std::filesystem::create_directories(dir / "Sounds");
    ASSERT_TRUE(WriteFileBytes((dir / "Sounds" / "Steps.snd").string(), BuildSoundFile({{"STEP", Wav(10)}})));
    // The file was written as Sounds/Steps.snd, so this path differs in its separator and in the
    // case of two parts. It loads only if the name is matched against what the directory really
    // holds.
    Sound.LoadSoundBank(FXBank, dir.string() + "\\SOUNDS\\steps.SND");
    EXPECT_EQ(Sound.FindSound(FXBank, "STEP", true), 0);
}

// A file that is not there is no error: the load returns without throwing and leaves the slot as
// it was. A damaged file, by contrast, throws LoadError in the tests below.
TEST_F(SoundTest, MissingBankFileKeepsTheSlot) {
    LoadBank(FXBank, {{"STEP", Wav(10)}});
    Sound.LoadSoundBank(FXBank, (dir / "none.snd").string());
    EXPECT_EQ(Sound.FindSound(FXBank, "STEP", true), 0);
    // Playing the sound shows that its device voices survived as well as its name.
    Sound.PlayBankSound(FXBank, 0, {.Loop = true, .Force = true});
    EXPECT_TRUE(Sound.IsBankSoundPlaying(FXBank, 0));
}

struct LyingCase {
    // More than a failure message: the wave list test picks its cases by searching this text for
    // words such as "image" or "directory". Rewording a case can therefore change whether that
    // test runs it.
    const char* what;
    std::vector<uint8_t> bytes;
};

// Builds bank files that are each wrong in one way. The layout the cases rely on is a 4-byte
// count, then for each row a length byte, the name and a 4-byte offset, then the wave images.
std::vector<LyingCase> LyingBanks() {
    const std::vector<uint8_t> wave = Wav(10);
    const std::vector<uint8_t> good = BuildSoundFile({{"A", wave}, {"B", wave}});
    // Dropping the last three bytes leaves the directory whole and cuts into the sample data of
    // the second image.
    std::vector<uint8_t> truncatedImage(good.begin(), good.end() - 3);
    std::vector<uint8_t> notRiff = good;
    // The second image is the last thing in the file, so the file's size less one image is where
    // it starts.
    notRiff[good.size() - wave.size()] = 'X';  // the second image's "RIFF"
    // An image whose data holds the next image (each decoded whole): rows at both.
    const std::vector<uint8_t> outer = Bytes()
                                           .Text("RIFF")
                                           .U32(uint32_t(36 + wave.size()))
                                           .Text("WAVEfmt ")
                                           .U32(16)
                                           .U16(1)
                                           .U16(1)
                                           .U32(44100)
                                           .U32(88200)
                                           .U16(2)
                                           .U16(16)
                                           .Text("data")
                                           .U32(uint32_t(wave.size()))
                                           .Append(wave);
    // The directory takes 4 + 2 x (1 + 1 + 4) = 16 bytes, so A at 16 is the outer image. B at 60 =
    // 16 + 44 is the inner image, lying in A's sample data. Changing a name or the header moves
    // both numbers.
    const std::vector<uint8_t> nested = Bytes().I32(2).Str8("A").I32(16).Str8("B").I32(60).Append(outer);
    // Several cases stop a field short: a length byte of 200 is followed by seven bytes, an offset
    // has two of its four bytes, and a file of two bytes cannot hold the count. With one row named
    // "A" the directory is 10 bytes long, so offset 0 points into it and -8 lies before the file.
    return {
        {"count larger than the file", Bytes().I32(1000000).Str8("A").I32(0)},
        {"negative count", Bytes().I32(-1)},
        {"name runs past the end", Bytes().I32(1).U8(200).Text("ABC").I32(0)},
        {"offset field cut", Bytes().I32(1).Str8("ABCDEFG").U16(0)},
        {"offset past the end", Bytes().I32(1).Str8("A").I32(1 << 30).Append(wave)},
        {"negative offset", Bytes().I32(1).Str8("A").I32(-8).Append(wave)},
        {"offset into the directory", Bytes().I32(1).Str8("A").I32(0).Append(wave)},
        {"lettered voice borrows a lying base",
         Bytes().I32(2).Str8("A").I32(99999).Str8("A-B1").I32(14).Append(wave)},
        {"image cut short", truncatedImage},
        {"second image is not RIFF", notRiff},
        {"an image inside another's data", nested},
        {"count of 2-byte file", Bytes().U16(1)},
    };
}

// A load must be all or nothing. After each rejected file the earlier bank is still found by name,
// has its one sound and can be played.
TEST_F(SoundTest, LyingBankIsRejectedAndKeepsTheSlot) {
    LoadBank(FXBank, {{"KEEP", Wav(10)}});
    for (const LyingCase& c : LyingBanks()) {
        EXPECT_THROW(Sound.LoadSoundBank(FXBank, File("lying.snd", c.bytes)), LoadError) << c.what;
        EXPECT_EQ(Sound.FindSound(FXBank, "KEEP", true), 0) << c.what;
        ASSERT_EQ(Sound.BankSounds[FXBank].size(), 1u) << c.what;
        Sound.PlayBankSound(FXBank, 0, {.Force = true});
        EXPECT_TRUE(Sound.IsBankSoundPlaying(FXBank, 0)) << c.what;
    }
    // KEEP has a single voice. Some cases begin with a well-formed image before the bad one, so a
    // voice left over from a half-finished load would raise this count.
    EXPECT_EQ(SoundVoiceCount(), 1);  // nothing of the rejected files stays behind
}

TEST_F(SoundTest, ABankCutAtEveryByteNamesItsOffset) {
    const std::vector<uint8_t> good = BuildSoundFile({{"A", Wav(8)}, {"C", Wav(6)}});
    const std::string path = (dir / "cut.snd").string();
    // The callback writes each shortened copy and loads it again. It writes to "cut.snd", the path
    // the helper was given, so the two must stay the same name.
    ExpectEveryCutNamesItsOffset(good, path, [&](const std::vector<uint8_t>& cut) {
        File("cut.snd", cut);
        Sound.LoadSoundBank(FXBank, path);
    });
}

TEST_F(SoundTest, EveryCutOfABankLoadsCleanlyOrIsRejected) {
    const std::vector<uint8_t> good = BuildSoundFile({{"A", Wav(8)}, {"A-B1", {}}, {"C", Wav(6)}});
    // Runs from the empty file to one byte short of the whole. LoadError is the one exception
    // accepted; another type would escape the catch and fail the test.
    for (size_t n = 0; n < good.size(); ++n) {
        const std::string path = File("cut.snd", std::vector<uint8_t>(good.begin(), good.begin() + n));
        try {
            Sound.LoadSoundBank(FXBank, path);
        } catch (const LoadError&) {
        }
    }
    // After all the failed loads the same slot must still take the whole file: A with its lettered
    // voice is one sound and C the other.
    Sound.LoadSoundBank(FXBank, File("whole.snd", good));
    EXPECT_EQ(Sound.BankSounds[FXBank].size(), 2u);
}

TEST_F(SoundTest, EmptyBankAndBadSlots) {
    // A count of zero is a valid bank, so the load succeeds and leaves the slot without sounds.
    LoadBank(FXBank, {});
    EXPECT_TRUE(Sound.BankSounds[FXBank].empty());
    Sound.LoadSoundBank(-1, File("x.snd", BuildSoundFile({{"A", Wav(4)}})));
    // The file itself is well formed, so it is the slot number alone that is refused. The last
    // check shows that the volume table was not grown towards index 1 << 30.
    Sound.LoadSoundBank(1 << 30, File("x.snd", BuildSoundFile({{"A", Wav(4)}})));
    Sound.SetBankVolume(1 << 30, 50, true);
    EXPECT_LT(Sound.BankVolumes.size(), 100u);
}

// Playing -------------------------------------------------------------------------------------

TEST_F(SoundTest, VolumeCurveOfPlayBankSound) {
    // Device volumes are in hundredths, from 0 for full to -10000 for silence, and pans run to
    // 10000 on either side. The first play, at default volume with bank and master at 100,
    // therefore gives 0.
    LoadBank(FXBank, {{"A", Wav(1000)}, {"B", Wav(1000)}});
    const int32_t a = VoiceOf(FXBank, 0, 0);
    Sound.PlayBankSound(FXBank, 0, {.Force = true});
    EXPECT_TRUE(SoundIsPlaying(a));
    EXPECT_EQ(SoundGetVolume(a), 0);
    Sound.PlayBankSound(FXBank, 0,
                        {.Pan = -150, .Volume = 120, .Force = true});  // pan and volume kept in range
    EXPECT_EQ(SoundGetVolume(a), 0);
    EXPECT_EQ(SoundGetPan(a), -10000);
    Sound.PlayBankSound(FXBank, 0, {.Volume = 0, .Force = true});  // level -100: stopped
    EXPECT_FALSE(SoundIsPlaying(a));
    EXPECT_EQ(SoundGetVolume(a), -10000);

    // The last argument is false, so a voice already playing keeps its level and the new bank
    // volume shows at the next play.
    Sound.SetBankVolume(FXBank, 50, false);
    Sound.PlayBankSound(FXBank, 0, {.Force = true});
    // The expected values fit h = (1 - f / 100)^4, with f the bank volume times the master volume
    // over 100. At f = 50 that is 0.0625, so level 0 falls by 6.25, is rounded to -6 and reaches
    // the device as -600.
    EXPECT_EQ(SoundGetVolume(a), -600);  // Round(-6.25)
    Sound.SetMasterVolume(50);           // f = 25: h = 0.316...
    Sound.PlayBankSound(FXBank, 0, {.Force = true});
    // Here f = 50 x 50 / 100 = 25 and h = 0.75^4 = 0.3164; the level is -31.64, rounded to -32.
    EXPECT_EQ(SoundGetVolume(a), -3200);
    Sound.SetMasterVolume(500);
    EXPECT_EQ(Sound.MasterVolume, 100);
    Sound.SetBankVolume(FXBank, 0, false);  // nothing audible at all
    // Sound B has not been played before, so it is silent because this start was inaudible and not
    // because something stopped it.
    Sound.PlayBankSound(FXBank, 1, {.Force = true});
    EXPECT_FALSE(Sound.IsBankSoundPlaying(FXBank, 1));
}

// A start part way through lands on a whole block of the sound's own format, at the
// fraction of its sample data; the format's extra-bytes word plays no part.
TEST_F(SoundTest, APositionPartWayThroughLandsOnAWholeBlock) {
    LoadBank(FXBank, {{"STEREO", BuildWaveImage(2, 22050, 16, ConstantSamples(1000, 2, 9), /*extraSize=*/22)},
                      {"BYTES", BuildWaveImage(1, 22050, 8, ConstantSamples(301, 1, 9))}});
    // The fraction is turned into whole blocks first and then into bytes. The stereo sound has
    // 1000 blocks of 4 bytes: 7/12 of them is 583.33, so 583 blocks or 2332 bytes, and 0.0014 is
    // 1.4, so one block or 4 bytes. Fractions outside 0..1 are pulled to the nearer end, and a NaN
    // counts as 0.
    const struct {
        int32_t Sound;
        float Fraction;
        int32_t Want;
    } cases[] = {
        {0, 0, 0},       {0, 1, 4000},  {0, 0.5f, 2000}, {0, 7.0f / 12, 2332}, {0, 0.0014f, 4},
        {0, 2, 4000},    {0, -1, 0},    {0, std::nanf(""), 0},
        {1, 0.5f, 150},  // 150.5 blocks of one byte: halves to even
        {1, 1, 301},     {2, 0.5f, 0},  // no such sound
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sound.GetSoundPositionAt(FXBank, c.Sound, c.Fraction), c.Want) << c.Sound << " at " << c.Fraction;
}

// The sound has one voice, so a repeated start could only cut that same voice; its position tells
// whether the call was ignored or took effect.
TEST_F(SoundTest, FreshStartIsNotRepeatedWithoutForce) {
    // One voice; the format's extra word 1000 makes the first 100 bytes "fresh".
    LoadBank(FXBank, {{"SHOT", Wav(44100, 1000)}});
    const int32_t v = VoiceOf(FXBank, 0, 0);
    EXPECT_EQ(Sound.GetSoundFormatWord(FXBank, 0), 1000);
    Sound.PlayBankSound(FXBank, 0);
    SoundAdvance(1);  // 44 frames: 88 bytes
    EXPECT_EQ(SoundGetPosition(v), 88);
    Sound.PlayBankSound(FXBank, 0);
    EXPECT_EQ(SoundGetPosition(v), 88);  // nothing happened
    Sound.PlayBankSound(FXBank, 0, {.Volume = 50});
    EXPECT_EQ(SoundGetPosition(v), 88);  // a quieter start does not cut it either
    Sound.PlayBankSound(FXBank, 0, {.Force = true});
    EXPECT_EQ(SoundGetPosition(v), 0);  // forced: restarted
    SoundAdvance(2);                    // 176 bytes: no longer fresh
    // The same unforced call that was ignored at byte 88, within the first 100, restarts the voice
    // now that it stands at 176.
    Sound.PlayBankSound(FXBank, 0);
    EXPECT_EQ(SoundGetPosition(v), 0);
}

TEST_F(SoundTest, VoicesAreUsedInTurnAndRewindToThePosition) {
    LoadBank(FXBank, {{"STEP", Wav(1000)}, {"STEP-A1", {}}, {"STEP-A2", {}}});
    // CurrentVoice is the voice the next play will take. Four plays over three voices use 0, 1, 2
    // and 0 again; the last one rewinds voice 0 to byte 40 although it is already playing.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Sound.BankSounds[FXBank][0].CurrentVoice, i % 3);
        Sound.PlayBankSound(FXBank, 0, {.Force = true, .Position = 40});
    }
    for (int v = 0; v < 3; ++v) EXPECT_TRUE(SoundIsPlaying(VoiceOf(FXBank, 0, v)));
    EXPECT_EQ(SoundGetPosition(VoiceOf(FXBank, 0, 0)), 40);
    // Stopping works on the whole sound: voice 1 is silenced too, though voice 0 was the last one
    // started.
    Sound.StopBankSound(FXBank, 0);
    EXPECT_FALSE(Sound.IsBankSoundPlaying(FXBank, 0));
    EXPECT_EQ(SoundGetVolume(VoiceOf(FXBank, 0, 1)), -10000);
}

struct AtCase {
    const char* what;
    float x, z, attenuation;
    // The third column of the cases is the attenuation; this one is what the device should report,
    // in hundredths.
    int32_t volume;  // device volume, -10000 and stopped when silent
    // In whole steps, so the test multiplies it by 100 before comparing it with the device's pan.
    int32_t pan;  // the start's and the re-level's alike
};

// The test framework finds this function through the argument's namespace and prints the case's
// text in place of its raw bytes, so it has to stay in the namespace of AtCase.
void PrintTo(const AtCase& c, std::ostream* os) { *os << c.what; }

class SoundAt : public SoundTest, public ::testing::WithParamInterface<AtCase> {};

TEST_P(SoundAt, AttenuationAndDirectionBecomeVolumeAndPan) {
    const AtCase& c = GetParam();
    LoadBank(AmbientBank, {{"WIND", Wav(1000)}, {"RAIN", Wav(1000)}});
    // The height of 3 is there to show that it plays no part: at (3, 4) the pan is worked out from
    // a distance of 5, the flat one.
    Sound.PlayBankSoundAt(AmbientBank, 0,
                          {.From = Vector3(c.x, 3.0f, c.z), .Attenuation = c.attenuation, .Loop = true});
    const int32_t v = VoiceOf(AmbientBank, 0, 0);
    EXPECT_EQ(SoundGetVolume(v), c.volume);
    // A silent voice is stopped, not left running at zero volume, so the two answers must agree in
    // each case.
    EXPECT_EQ(SoundIsPlaying(v), c.volume > -10000);
    EXPECT_EQ(SoundGetPan(v), c.pan * 100);
    // The loop variant on a playing sound.
    Sound.PlayBankSound(AmbientBank, 1, {.Loop = true, .Force = true});
    // RAIN was started centred and at full volume, so this call has to change both volume and pan
    // of a running voice. It must arrive at the same values as the fresh start of WIND above.
    Sound.PlayLoopSoundAt(AmbientBank, 1,
                          {.From = Vector3(c.x, 3.0f, c.z), .Attenuation = c.attenuation, .Loop = true});
    EXPECT_EQ(SoundGetVolume(VoiceOf(AmbientBank, 1, 0)), c.volume);
    EXPECT_EQ(SoundGetPan(VoiceOf(AmbientBank, 1, 0)), c.pan * 100);
}

// The volume is 100 less the attenuation, kept within 0..100. The pan fits 12.5 times the sideways
// part of the flat direction: (3, 4) gives 12.5 x 3/5 = 7.5, rounded to 8, and (5, 5) gives 8.84,
// rounded to 9. At the listener's own spot there is no direction and the pan is 0.
INSTANTIATE_TEST_SUITE_P(Cases, SoundAt,
                         ::testing::Values(AtCase{"straight ahead", 0, 10, 0, 0, 0},
                                           AtCase{"on the spot", 0, 0, 0, 0, 0},
                                           AtCase{"right, 12.5 rounds to even", 10, 0, 0, 0, 12},
                                           AtCase{"left", -10, 0, 0, 0, -12},
                                           AtCase{"attenuation 50 is volume 50", 0, 1, 50, -5000, 0},
                                           AtCase{"attenuation 100 is silent", 5, 5, 100, -10000, 9},
                                           AtCase{"attenuation 25 is volume 75", 1, 0, 25, -2500, 12},
                                           AtCase{"ahead and right, 7.5 rounds to even", 3, 4, 0, 0, 8},
                                           AtCase{"attenuation 12.5 rounds to even", 0, 1, 12.5f, -1200, 0},
                                           AtCase{"beyond 100 stays silent", 0, 1, 400, -10000, 0},
                                           AtCase{"below 0 is full volume", 0, 1, -30, 0, 0}));

// The ambient emitters' loop: start once, then re-level every frame.
TEST_F(SoundTest, RelevelFollowsTheVoiceStartedLast) {
    LoadBank(AmbientBank, {{"WIND", Wav(1000)}, {"WIND-A1", {}}});
    Sound.PlayBankSoundAt(AmbientBank, 0,
                          {.From = Vector3(0, 0, 1), .Loop = true});  // voice 0; the next would be voice 1
    const int32_t first = VoiceOf(AmbientBank, 0, 0), second = VoiceOf(AmbientBank, 0, 1);
    // The start moved CurrentVoice on to 1, so the re-level must reach back to voice 0, the one
    // that is sounding. Using CurrentVoice itself would change the idle voice and leave the loop
    // at its old level.
    Sound.PlayLoopSoundAt(AmbientBank, 0, {.From = Vector3(0, 0, 1), .Attenuation = 50, .Loop = true});
    EXPECT_EQ(SoundGetVolume(first), -5000);
    EXPECT_EQ(SoundGetVolume(second), 0);  // untouched
    EXPECT_FALSE(SoundIsPlaying(second));
}

TEST_F(SoundTest, AmbientLoopComesBackAfterTheMasterVolumeDips) {
    LoadBank(AmbientBank, {{"WIND", Wav(441)}, {"WIND-A1", {}}});  // 10 ms long
    Sound.PlayBankSoundAt(AmbientBank, 0, {.From = Vector3(0, 0, 1), .Loop = true});
    const int32_t v = VoiceOf(AmbientBank, 0, 0);
    Sound.SetMasterVolume(0);
    Sound.PlayLoopSoundAt(AmbientBank, 0, {.From = Vector3(0, 0, 1), .Loop = true});
    EXPECT_FALSE(Sound.IsBankSoundPlaying(AmbientBank, 0));
    Sound.SetMasterVolume(100);
    // Going from silent to audible starts the loop again on the same handle; it does not move on
    // to the sound's second voice.
    Sound.PlayLoopSoundAt(AmbientBank, 0, {.From = Vector3(0, 0, 1), .Loop = true});
    EXPECT_TRUE(SoundIsPlaying(v));
    EXPECT_EQ(SoundGetVolume(v), 0);
    SoundAdvance(35);  // three and a half times its length: still going, so looped
    EXPECT_TRUE(Sound.IsBankSoundPlaying(AmbientBank, 0));
    Sound.PlayLoopSoundAt(AmbientBank, 0,
                          {.From = Vector3(0, 0, 1), .Loop = true});  // audible to audible: no restart
    EXPECT_TRUE(SoundIsPlaying(v));
}

// A one-shot that began unheard is held back until a re-level makes it audible, then plays once.
// After its 10 ms have passed, the next re-level goes from audible to audible and must not start
// it again.
TEST_F(SoundTest, SoundStartedInaudibleStartsWhenHeard) {
    LoadBank(AmbientBank, {{"BIRDS", Wav(441)}});
    Sound.SetMasterVolume(0);
    Sound.PlayBankSoundAt(AmbientBank, 0, {.From = Vector3(0, 0, 1)});
    EXPECT_FALSE(Sound.IsBankSoundPlaying(AmbientBank, 0));
    Sound.SetMasterVolume(100);
    Sound.PlayLoopSoundAt(AmbientBank, 0, {.From = Vector3(0, 0, 1)});  // once
    EXPECT_TRUE(Sound.IsBankSoundPlaying(AmbientBank, 0));
    SoundAdvance(15);
    EXPECT_FALSE(Sound.IsBankSoundPlaying(AmbientBank, 0));
    Sound.PlayLoopSoundAt(AmbientBank, 0, {.From = Vector3(0, 0, 1)});  // a finished one-shot stays finished
    EXPECT_FALSE(Sound.IsBankSoundPlaying(AmbientBank, 0));
}

// A re-level takes each voice's stored level S (attenuated when it was played) through the
// new bank curve, Round(S - (S + 100) h), and keeps S: a sound started under a bank at 50
// (S = -6) is at -6 under 100, at -12 under 50 again.
TEST_F(SoundTest, BankRelevelTakesTheStoredLevelThroughTheNewCurve) {
    LoadBank(FXBank, {{"A", Wav(1000)}});
    const int32_t v = VoiceOf(FXBank, 0, 0);
    Sound.SetBankVolume(FXBank, 50, false);
    Sound.PlayBankSound(FXBank, 0, {.Loop = true, .Force = true});
    EXPECT_EQ(SoundGetVolume(v), -600);
    Sound.SetBankVolume(FXBank, 100, true);
    // At bank volume 100 the curve takes nothing away, but the stored level already holds the loss
    // from the start, so the voice stays at -6 and does not rise to 0.
    EXPECT_EQ(SoundGetVolume(v), -600);
    Sound.SetBankVolume(FXBank, 50, true);
    EXPECT_EQ(SoundGetVolume(v), -1200);  // -6 - 94 x 0.0625 = -11.875
    Sound.SetBankVolume(FXBank, 50, true);
    EXPECT_EQ(SoundGetVolume(v), -1200);  // the stored level stays: no further loss
    Sound.SetBankVolume(FXBank, 200, false);  // kept within 0..100, no re-level
    EXPECT_EQ(Sound.BankVolumes[FXBank], 100);
    EXPECT_EQ(SoundGetVolume(v), -1200);
}

TEST_F(SoundTest, StopAllAndAmbientSounds) {
    LoadBank(AmbientBank, {{"WIND", Wav(1000)}, {"RAIN", Wav(1000)}});
    LoadBank(FXBank, {{"STEP", Wav(1000)}});
    // Three kinds of row: the first is marked as playing and names RAIN, the second names WIND but
    // is not marked, and the third is marked but names a sound that does not exist. Only RAIN may
    // stop, and the third row must still lose its mark.
    GroundSoundList.resize(3);
    GroundSoundList[0].Sound = 1;
    GroundSoundList[0].Playing = 1;
    GroundSoundList[1].Sound = 0;  // not marked playing: left alone
    GroundSoundList[2].Sound = 99;
    GroundSoundList[2].Playing = 1;
    Sound.PlayBankSound(AmbientBank, 0, {.Loop = true, .Force = true});
    Sound.PlayBankSound(AmbientBank, 1, {.Loop = true, .Force = true});
    Sound.PlayBankSound(FXBank, 0, {.Loop = true, .Force = true});
    Sound.StopAmbientSounds();
    EXPECT_TRUE(Sound.IsBankSoundPlaying(AmbientBank, 0));
    EXPECT_FALSE(Sound.IsBankSoundPlaying(AmbientBank, 1));
    for (const GroundSoundItemType& row : GroundSoundList) EXPECT_EQ(row.Playing, 0);
    // Works on the banks themselves, without regard to the rows, so it reaches WIND, which no row
    // had marked, and the step in the other bank.
    Sound.StopAllSounds();
    EXPECT_FALSE(Sound.IsBankSoundPlaying(AmbientBank, 0));
    EXPECT_FALSE(Sound.IsBankSoundPlaying(FXBank, 0));
}

TEST_F(SoundTest, BadIndicesAreIgnored) {
    LoadBank(FXBank, {{"A", Wav(100)}});
    // The pairs are a negative bank, a bank past the table, a negative sound, a sound just past
    // FXBank's single one, and the empty slot below FXBank.
    for (auto [bank, sound] : std::vector<std::pair<int, int>>{{-1, 0}, {5, 0}, {1, -1}, {1, 1}, {0, 0}}) {
        Sound.PlayBankSound(bank, sound, {.Loop = true, .Force = true});
        Sound.PlayBankSoundAt(bank, sound, {.From = Vector3(1, 0, 0), .Loop = true});
        Sound.UpdateBankSound(bank, sound, /*pan=*/0, /*volume=*/100, /*loop=*/true);
        Sound.StopBankSound(bank, sound);
        EXPECT_FALSE(Sound.IsBankSoundPlaying(bank, sound));
        EXPECT_EQ(Sound.GetSoundFormatWord(bank, sound), 0);
    }
    // The one real sound must not have been started by a bad index that was pulled into range.
    EXPECT_FALSE(Sound.IsBankSoundPlaying(FXBank, 0));
}

TEST_F(SoundTest, ShutdownFreesEveryVoice) {
    LoadBank(FXBank, {{"A", Wav(100)}, {"A-B1", {}}});
    Sound.PlayBankSound(FXBank, 0, {.Loop = true, .Force = true});
    Sound.ShutdownSound();
    EXPECT_FALSE(Sound.Ready);
    EXPECT_FALSE(Sound.MusicReady);
    EXPECT_FALSE(SoundIsOpen());
    // The sound rows outlive the shutdown, so they can still be indexed here, but their device
    // handles are reset to -1 and the turn starts again at voice 0. Lookups by name answer -1 from
    // then on.
    EXPECT_EQ(Sound.BankSounds[FXBank][0].Voices[1], -1);
    EXPECT_EQ(Sound.BankSounds[FXBank][0].CurrentVoice, 0);
    EXPECT_FALSE(Sound.IsBankSoundPlaying(FXBank, 0));
    EXPECT_EQ(Sound.FindSound(FXBank, "A", true), -1);
}

// A plain TEST, as the fixture's SetUp would open the sound. It needs a suite name of its own
// because the framework does not allow TEST and TEST_F in one suite.
TEST(SoundNotReady, EverythingIsIgnored) {
    ResetSound();
    Sound.LoadSoundBank(FXBank, "whatever.snd");
    Sound.PlayBankSound(FXBank, 0, {.Loop = true, .Force = true});
    Sound.SetBankVolume(FXBank, 20, true);
    Sound.SetMasterVolume(20);
    // Setters are ignored too: the master volume keeps its 100, and the bank volume call above
    // made no slot.
    EXPECT_EQ(Sound.MasterVolume, 100);
    EXPECT_TRUE(Sound.BankVolumes.empty());
    EXPECT_EQ(Sound.FindSound(FXBank, "A", false), -1);
    EXPECT_EQ(Sound.FindWave("A", false), -1);
    Sound.LoadMusic("x.ogg");
    Sound.PlayMusic();
    EXPECT_FALSE(Sound.MusicPlaying);
    // The wave channel answers the caller's fallback while it can play nothing.
    Sound.PlayWave(0, {.Fallback = true});
    EXPECT_TRUE(Sound.IsWavePlaying());
    // Asked a second time because the answer must last until the wave is stopped or replaced;
    // reading it does not use it up.
    EXPECT_TRUE(Sound.IsWavePlaying());
    Sound.StopWave();
    EXPECT_FALSE(Sound.IsWavePlaying());
    Sound.PlayWaveFile("missing.wav", {.Fallback = true});
    EXPECT_TRUE(Sound.IsWavePlaying());
    // Called without a fallback, the channel answers "not playing", which also replaces the true
    // left by the call before.
    Sound.PlayWaveFile("missing.wav");
    EXPECT_FALSE(Sound.IsWavePlaying());
    ResetSound();
}

// Wave channel --------------------------------------------------------------------------------

TEST_F(SoundTest, WaveListHasNoVoiceConvention) {
    Sound.LoadWaveList(
        File("voices.snd", BuildSoundFile({{"hello", Wav(100)}, {"HELLO-A1", Wav(300)}, {"BYE", Wav(50)}})));
    // The same three names in a bank would make two sounds. In the wave list each row stands
    // alone, so HELLO-A1 keeps its own 300 frames and plays 600 bytes below.
    ASSERT_EQ(Sound.WaveList.size(), 3u);
    EXPECT_EQ(Sound.FindWave("HELLO-A1", true), 1);
    EXPECT_EQ(Sound.FindWave("hello", true), 0);
    // "ELL" is part of the first two names, and the first row wins; "ELLO-A" is long enough to
    // single out the second.
    EXPECT_EQ(Sound.FindWave("ELL", false), 0);
    EXPECT_EQ(Sound.FindWave("ELLO-A", false), 1);
    EXPECT_EQ(Sound.FindWave("nobody", false), -1);
    Sound.PlayWave(1, {.Pan = 20});
    ASSERT_GE(Sound.WaveBuffer, 0);
    EXPECT_EQ(SoundGetLength(Sound.WaveBuffer), 600);
    EXPECT_EQ(Sound.GetWaveName(), "HELLO-A1");
    EXPECT_EQ(SoundGetPan(Sound.WaveBuffer), 2000);
}

TEST_F(SoundTest, LyingWaveListIsRejectedAndTheOldOneKept) {
    const std::string good = File("good.snd", BuildSoundFile({{"HELLO", Wav(10)}}));
    Sound.LoadWaveList(good);
    for (const LyingCase& c : LyingBanks()) {
        // The words searched for below leave five cases: the two wrong counts, the name past the
        // end, the cut offset field and the file of two bytes. These are faults of the directory,
        // which is read when the list is loaded.
        const std::string what = c.what;
        // Images and offsets are looked at when a wave plays (a row's cut offset field is the
        // directory's, and refused with it).
        if (what.find("image") != std::string::npos || what.find("RIFF") != std::string::npos ||
            what.find("directory") != std::string::npos || what.find("offset past") != std::string::npos ||
            what.find("negative offset") != std::string::npos || what.find("lying base") != std::string::npos)
            continue;
        EXPECT_THROW(Sound.LoadWaveList(File("lying.snd", c.bytes)), LoadError) << c.what;
        EXPECT_EQ(Sound.WaveListPath, good) << c.what;
        EXPECT_EQ(Sound.FindWave("HELLO", true), 0) << c.what;
    }
    Sound.LoadWaveList((dir / "missing.snd").string());
    EXPECT_EQ(Sound.WaveListPath, good);
}

// A row whose offset lies outside the file is that row's fault alone: it plays nothing (the
// wave before it is stopped all the same), and the rows beside it play.
TEST_F(SoundTest, AWaveListRowOutsideTheFilePlaysNothingAndTheOthersPlay) {
    const std::vector<uint8_t> wave = Wav(10);
    // That is 22 bytes. A and C both point at the one image that follows, so any difference
    // between them and B comes from B's offset alone.
    const int32_t image = 4 + 3 * (1 + 1 + 4);  // after the count and three rows of one-letter names
    for (const int32_t badOffset : {1 << 30, -8}) {
        const std::string path = File("voices.snd", Bytes()
                                                        .I32(3)
                                                        .Str8("A")
                                                        .I32(image)
                                                        .Str8("B")
                                                        .I32(badOffset)
                                                        .Str8("C")
                                                        .I32(image)
                                                        .Append(wave));
        Sound.LoadWaveList(path);
        EXPECT_EQ(Sound.WaveListPath, path) << badOffset;
        ASSERT_EQ(Sound.WaveList.size(), 3u) << badOffset;
        EXPECT_EQ(Sound.FindWave("B", true), 1) << badOffset;
        // Looped, so that A is certainly still sounding when B is tried; the "not playing" after B
        // then shows that the failed play stopped it.
        Sound.PlayWave(Sound.FindWave("A", true), {.Loop = true});
        EXPECT_TRUE(Sound.IsWavePlaying()) << badOffset;
        Sound.PlayWave(Sound.FindWave("B", true), {.Loop = true});
        EXPECT_FALSE(Sound.IsWavePlaying()) << badOffset;
        Sound.PlayWave(Sound.FindWave("C", true), {.Loop = true});
        EXPECT_TRUE(Sound.IsWavePlaying()) << badOffset;
        EXPECT_EQ(Sound.GetWaveName(), "C") << badOffset;
        Sound.StopWave();
    }
}

TEST_F(SoundTest, DamagedWaveImagePlaysNothing) {
    std::vector<uint8_t> bytes = BuildSoundFile({{"A", Wav(10)}, {"B", Wav(10)}});
    bytes[bytes.size() - Wav(10).size()] = 'X';  // B's "RIFF"
    // Loading succeeds in spite of the damage, since a wave list's images are first read when they
    // are played.
    Sound.LoadWaveList(File("voices.snd", bytes));
    Sound.PlayWave(0, {.Loop = true});
    EXPECT_TRUE(Sound.IsWavePlaying());
    Sound.PlayWave(1);
    EXPECT_FALSE(Sound.IsWavePlaying());
    // The name stays that of the last wave that could be played, so it does not tell whether
    // anything is sounding now.
    EXPECT_EQ(Sound.GetWaveName(), "A");
}

TEST_F(SoundTest, WaveChannelPlaysOneWaveAndAnswersWhilePlaying) {
    const std::string a = File("a.wav", Wav(441)), b = File("b.wav", Wav(44100));
    Sound.PlayWaveFile(a, {.Fallback = true});
    // For a wave played from a file the name is the path as it was passed in.
    EXPECT_EQ(Sound.GetWaveName(), a);
    EXPECT_TRUE(Sound.IsWavePlaying());
    // A real voice is held here, so its own state decides; the fallback of true given at the start
    // must not keep a finished wave "playing".
    SoundAdvance(20);  // past its 10 ms: the device answers, not the fallback
    EXPECT_FALSE(Sound.IsWavePlaying());
    Sound.PlayWaveFile(b, {.Loop = true});
    const int32_t first = Sound.WaveBuffer;
    Sound.PlayWaveFile(a);  // replaces it
    // The channel holds one wave at a time: starting the new one freed the voice of the old, which
    // was looping and would not have ended by itself.
    EXPECT_EQ(SoundVoiceCount(), 1);
    EXPECT_NE(Sound.WaveBuffer, -1);
    (void)first;
    Sound.PlayWaveFile(b, {.Loop = true});
    Sound.PlayWaveFile((dir / "missing.wav").string());
    EXPECT_FALSE(Sound.IsWavePlaying());  // the missing file stopped the current wave
    EXPECT_EQ(Sound.WaveBuffer, -1);
    EXPECT_EQ(SoundVoiceCount(), 0);
    Sound.PlayWaveFile(b, {.Loop = true});
    Sound.PlayWave(5, {.Fallback = true});  // no wave list row 5: stops it as well
    EXPECT_EQ(Sound.WaveBuffer, -1);
    EXPECT_TRUE(Sound.IsWavePlaying());  // nothing held: the fallback answers
    // Stopping must clear the fallback as well, or a wave that never had a voice would count as
    // playing for ever.
    Sound.StopWave();
    EXPECT_FALSE(Sound.IsWavePlaying());
}

TEST_F(SoundTest, WaveChannelLevels) {
    const std::string a = File("a.wav", Wav(44100));
    Sound.LoadWaveList(File("voices.snd", BuildSoundFile({{"HELLO", Wav(44100)}})));
    struct Case {
        int32_t master, wave;
        bool fromList;
        int32_t volume, level;
    };
    // Master volume 10 brings both kinds of wave down to -31, but wave volume 10 does so only for
    // a row of the list; a wave from a file stays at 0. Volume 50 still gives level 0, so this
    // channel does not follow the bank sounds, where 50 means -50.
    const Case cases[] = {
        {100, 100, true, 100, 0},     {100, 100, false, 100, 0}, {10, 100, true, 100, -31},
        {10, 100, false, 100, -31},   {100, 10, true, 100, -31}, {100, 10, false, 100, 0},
        {100, 100, true, 50, 0},      {50, 100, true, 50, 0},    {20, 100, true, 0, -41},
        {100, 100, true, -100, -100}, {0, 100, true, 100, -100},
    };
    for (const Case& c : cases) {
        Sound.SetMasterVolume(c.master);
        // Not applied to the wave of the previous case; the new value is meant for the play that
        // follows.
        Sound.SetWaveVolume(c.wave, false);
        if (c.fromList)
            Sound.PlayWave(0, {.Volume = c.volume});
        else
            Sound.PlayWaveFile(a, {.Volume = c.volume});
        EXPECT_EQ(Sound.WaveLevel, c.level) << c.master << " " << c.wave << " " << c.volume;
        EXPECT_EQ(SoundGetVolume(Sound.WaveBuffer), c.level * 100);
    }
}

TEST_F(SoundTest, SetWaveVolumeAppliedRelevelsAndKeepsThePan) {
    Sound.LoadWaveList(File("voices.snd", BuildSoundFile({{"HELLO", Wav(44100)}})));
    Sound.PlayWave(0, {.Pan = -30});
    Sound.SetWaveVolume(10, false);  // later waves only
    EXPECT_EQ(SoundGetVolume(Sound.WaveBuffer), 0);
    // The same volumes as in the table above, so the level is -31. Going back to 100 afterwards
    // restores 0, which shows that a re-level starts from the volume the wave was played with and
    // not from its current level.
    Sound.SetWaveVolume(10, true);
    EXPECT_EQ(SoundGetVolume(Sound.WaveBuffer), -3100);
    EXPECT_EQ(SoundGetPan(Sound.WaveBuffer), -3000);
    EXPECT_TRUE(Sound.IsWavePlaying());
    Sound.SetWaveVolume(100, true);
    EXPECT_EQ(SoundGetVolume(Sound.WaveBuffer), 0);
}

// Music ---------------------------------------------------------------------------------------

TEST_F(SoundTest, MusicLoopsAtItsEndAndStaysStoppedAfterStop) {
    ASSERT_TRUE(Sound.MusicReady);
    const std::string song =
        File("song.wav", BuildWaveImage(2, 22050, 16, ConstantSamples(2205, 2, 100)));  // 100 ms
    Sound.LoadMusic(song);
    // Loading a track does not start it.
    EXPECT_FALSE(Sound.MusicPlaying);
    EXPECT_FALSE(MusicIsRunning());
    Sound.PlayMusic();
    SoundAdvance(50);
    Sound.LoopMusic();
    // Music positions are in frames, not bytes: 50 ms at 22050 Hz is 1102.5, cut to 1102.
    // LoopMusic before the end leaves the position alone.
    EXPECT_EQ(MusicPosition(), 1102);
    SoundAdvance(80);
    // 130 ms have passed for a track of 100. The music waits at its end until LoopMusic, which is
    // called once a frame, sets it going again.
    EXPECT_TRUE(MusicAtEnd());
    Sound.LoopMusic();  // the next frame starts it again
    EXPECT_EQ(MusicPosition(), 0);
    EXPECT_TRUE(MusicIsRunning());
    SoundAdvance(10);
    EXPECT_EQ(MusicPosition(), 220);
    Sound.StopMusic();
    SoundAdvance(200);
    Sound.LoopMusic();
    // Neither the clock nor LoopMusic moves stopped music: it stays at the 10 ms mark, 220.5
    // frames cut to 220.
    EXPECT_EQ(MusicPosition(), 220);
    EXPECT_FALSE(MusicIsRunning());
    Sound.PlayMusic();  // resumes where it stopped
    SoundAdvance(200);
    EXPECT_TRUE(MusicAtEnd());
    Sound.StopMusic();
    Sound.LoopMusic();
    EXPECT_TRUE(MusicAtEnd());  // stopped music is not looped
}

TEST_F(SoundTest, MissingMusicStopsTheOldOneButKeepsIt) {
    const std::string song = File("song.wav", BuildWaveImage(1, 22050, 16, ConstantSamples(22050, 1, 100)));
    Sound.LoadMusic(song);
    Sound.PlayMusic();
    // The failed load stops the music yet leaves the old track in place, so its length of 22050
    // frames can still be read.
    Sound.LoadMusic((dir / "missing.ogg").string());
    EXPECT_FALSE(Sound.MusicPlaying);
    EXPECT_FALSE(MusicIsRunning());
    EXPECT_EQ(MusicLength(), 22050);
}

// The music of the sample world is an MP3 track: it loads and plays as a wave track does.
TEST_F(SoundTest, Mp3MusicLoadsAndPlays) {
    const std::vector<int16_t> tune = ToneSequence(22050, {440, 0, 660}, 0.5f);
    const std::vector<uint8_t> mp3 = BuildMp3Image(1, 22050, tune);
    ASSERT_FALSE(mp3.empty()) << "libsndfile cannot encode MP3 here";
    Sound.LoadMusic(File("THEME.mp3", mp3));
    // MP3 encoding adds frames at the ends, so the length cannot match exactly; 3000 frames are
    // about 0.14 seconds at this rate.
    EXPECT_NEAR(double(MusicLength()), double(tune.size()), 3000);  // the encoder's padding aside
    Sound.PlayMusic();
    EXPECT_TRUE(MusicIsRunning());
}

// No track is loaded, so the volume is held apart from the music. The values fit the curve of the
// bank sounds: at 30, 0.7^4 = 0.2401 gives -24 and so -2400. Volumes outside 0..100 count as the
// nearer end.
TEST_F(SoundTest, MusicVolumeCurve) {
    const std::pair<int32_t, int32_t> cases[] = {{150, 0},    {100, 0},    {50, -600},
                                                 {30, -2400}, {0, -10000}, {-20, -10000}};
    for (auto [volume, device] : cases) {
        Sound.SetMusicVolume(volume);
        EXPECT_EQ(MusicGetVolume(), device) << volume;
    }
}

// The call observer ------------------------------------------------------------------------

// Each public call is told once, with its arguments, whether or not it had an effect; the
// calls one makes inside (the positional play's bank play, the stops of a bank load or of a
// new wave) are not told again.
struct CallCase {
    const char* what;
    // A plain function pointer, so the lambdas given here cannot capture anything; they work on
    // the global sound object and the bank the test loads.
    void (*call)();
    // The expected records in order, and no others: a call made inside another would show up as an
    // extra entry.
    std::vector<SoundCallKind> kinds;
    // Looks at the first record alone; later ones are compared by kind.
    bool (*check)(const SoundCallType& first);
};

void PrintTo(const CallCase& c, std::ostream* os) { *os << c.what; }

class SoundCalls : public SoundTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(SoundCalls, EachCallIsToldOnceWithItsArguments) {
    const CallCase& c = GetParam();
    LoadBank(FXBank, {{"DOOR", Wav(1000)}, {"DOOR-A1", {}}});
    // Made after the bank is loaded, so that the load is not among the recorded calls.
    SoundRecorder recorder;
    c.call();
    std::vector<SoundCallKind> kinds;
    for (const SoundCallType& call : recorder.Calls()) kinds.push_back(call.Kind);
    EXPECT_EQ(kinds, c.kinds);
    // Fatal, because the next line reads the first record.
    ASSERT_FALSE(recorder.Calls().empty());
    EXPECT_TRUE(c.check(recorder.Calls()[0]));
}

using K = SoundCallKind;
INSTANTIATE_TEST_SUITE_P(
    Cases, SoundCalls,
    ::testing::Values(
        CallCase{
            "bank play",
            [] { Sound.PlayBankSound(FXBank, 0, {.Pan = -20, .Volume = 70, .Loop = true, .Force = true}); },
            {K::PlayBank},
            [](const SoundCallType& c) {
                return c.Bank == FXBank && c.Sound == 0 && c.Pan == -20 && c.Volume == 70 && c.Loop;
            }},
        CallCase{"positional play is told once",
                 [] { Sound.PlayBankSoundAt(FXBank, 0, {.From = Vector3(1, 2, 3), .Attenuation = 40}); },
                 {K::PlayBankAt},
                 [](const SoundCallType& c) {
                     return c.X == 1 && c.Y == 2 && c.Z == 3 && c.Attenuation == 40 && !c.Loop;
                 }},
        CallCase{"a missing sound is told all the same",
                 [] { Sound.PlayBankSound(FXBank, 9, {.Force = true}); },
                 {K::PlayBank},
                 [](const SoundCallType& c) { return c.Sound == 9; }},
        CallCase{"stop all, not each sound",
                 [] {
                     // The bank has a sound with two voices, yet stopping all of it is one record.
                     Sound.StopAllSounds();
                     Sound.StopAmbientSounds();
                 },
                 {K::StopAll, K::StopAmbient},
                 [](const SoundCallType&) { return true; }},
        CallCase{"volumes",
                 [] {
                     Sound.SetBankVolume(FXBank, 40, /*relevel=*/true);
                     Sound.SetMasterVolume(30);
                     Sound.SetWaveVolume(20, /*apply=*/true);
                     Sound.SetMusicVolume(10);
                 },
                 {K::BankVolume, K::MasterVolume, K::WaveVolume, K::MusicVolume},
                 [](const SoundCallType& c) { return c.Bank == FXBank && c.Volume == 40 && c.Relevel; }},
        CallCase{"waves: a new wave stops the old one without a second record",
                 [] {
                     // Neither wave can play, since the file is missing and no wave list is
                     // loaded, but the requests are recorded with their arguments all the same.
                     Sound.PlayWaveFile("missing.wav", {.Pan = 5, .Volume = 0, .Loop = true});
                     Sound.PlayWave(3);
                     Sound.StopWave();
                 },
                 {K::PlayWaveFile, K::PlayWave, K::StopWave},
                 [](const SoundCallType& c) {
                     return c.WaveFile == "missing.wav" && c.Pan == 5 && c.Volume == 0 && c.Loop;
                 }},
        CallCase{"music",
                 [] {
                     Sound.StopMusic();
                     Sound.LoadMusic("THEME.mp3");
                     Sound.PlayMusic();
                 },
                 {K::StopMusic, K::LoadMusic, K::PlayMusic},
                 [](const SoundCallType&) { return true; }}));

TEST_F(SoundTest, PlayedAndCountKeepToThePlays) {
    LoadBank(FXBank, {{"DOOR", Wav(1000)}});
    SoundRecorder recorder;
    Sound.PlayBankSoundAt(FXBank, 0, {.From = Vector3(0, 0, 1)});
    Sound.StopBankSound(FXBank, 0);
    Sound.PlayBankSound(FXBank, 0, {.Force = true});
    Sound.PlayWave(-1);
    // Count takes in the positional play as well as the plain one, while Played leaves the
    // positional one out. The four calls in all are the two plays, the stop between them and the
    // wave, whose row -1 plays nothing but is still recorded.
    EXPECT_EQ(recorder.Count(FXBank, 0), 2);
    EXPECT_EQ(recorder.Played().size(), 2u);  // the plain bank play and the wave
    EXPECT_EQ(recorder.Calls().size(), 4u);
}

}  // namespace
