// End to end on a real SDL audio device (the silent "dummy" driver under ctest): start
// the sound, keep a looped sound and music going for a second, shut down cleanly.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "audio/UnitSound.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/WaveWriter.h"

namespace {

TEST(SoundDevice, LoopedSoundAndMusicForASecond) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // never disturb a real sound card from a test run
    const std::filesystem::path dir = std::filesystem::path(QM_BINARY_DIR) / "audio_device_test";
    std::filesystem::create_directories(dir);
    const std::string bank = (dir / "Ambient.snd").string(), song = (dir / "Song.wav").string();
    // A 50 ms ambient loop and a 300 ms song, so both wrap during the second.
    ASSERT_TRUE(WriteFileBytes(
        bank, BuildSoundFile(
                  {{"Wind", BuildWaveImage(1, 22050, 16, RampSamples(1102, 1, 0, 50))}, {"Wind-A1", {}}})));
    ASSERT_TRUE(WriteFileBytes(song, BuildWaveImage(2, 44100, 16, RampSamples(13230, 2, 0, 7))));

    ResetSound();
    Sound.InitSound(SoundOutputMode::Device);
    ASSERT_TRUE(Sound.Ready) << "the dummy audio driver should always open";
    ASSERT_TRUE(Sound.MusicReady);
    Sound.LoadSoundBank(AmbientBank, bank);
    const int32_t wind = Sound.FindSound(AmbientBank, "WIND", true);
    ASSERT_EQ(wind, 0);
    Sound.PlayBankSoundAt(AmbientBank, wind, {.From = Vector3(1, 0, 1), .Attenuation = 40, .Loop = true});
    Sound.LoadMusic(song);
    Sound.SetMusicVolume(80);
    Sound.PlayMusic();

    int restarts = 0;
    int64_t last = 0;
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) {
        Sound.LoopMusic();
        Sound.PlayLoopSoundAt(AmbientBank, wind,
                              {.From = Vector3(-1, 0, 1), .Attenuation = 40, .Loop = true});
        const int64_t now = MusicPosition();
        if (now < last) ++restarts;
        last = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(Sound.IsBankSoundPlaying(AmbientBank, wind));
    EXPECT_TRUE(Sound.MusicPlaying);
    EXPECT_GE(restarts, 1) << "the device should have played the 300 ms song through at least once";

    Sound.ShutdownSound();
    EXPECT_FALSE(Sound.Ready);
    EXPECT_FALSE(SoundIsOpen());
    EXPECT_EQ(SoundVoiceCount(), 0);
    EXPECT_FALSE(MusicIsLoaded());
    ResetSound();
    std::filesystem::remove_all(dir);
}

// Without a sound device (here a driver that does not exist) the sound stays off and every
// call does nothing: a question's voice, played with the fallback "playing", counts as
// playing until it is stopped (Space in a conversation), and an answer's voice, with the
// fallback "not playing", as ended at once.
TEST(SoundDevice, WithoutADeviceTheSoundStaysOffAndAVoiceIsAsItsFallbackSays) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string driver = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    const std::filesystem::path dir = std::filesystem::path(QM_BINARY_DIR) / "audio_nodevice_test";
    std::filesystem::create_directories(dir);
    const std::string voice = (dir / "Help_0001.wav").string();
    ASSERT_TRUE(WriteFileBytes(voice, BuildWaveImage(1, 8000, 16, RampSamples(800, 1, 0, 9))));  // 100 ms

    ResetSound();
    Sound.InitSound(SoundOutputMode::Device);
    if (before)
        setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(Sound.Ready);
    EXPECT_FALSE(Sound.MusicReady);
    EXPECT_FALSE(SoundIsOpen());

    Sound.PlayWaveFile(voice, {.Fallback = true});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // three times the voice's length
    EXPECT_TRUE(Sound.IsWavePlaying()) << "a question's voice ended on a machine that plays nothing";
    Sound.StopWave();
    EXPECT_FALSE(Sound.IsWavePlaying());
    Sound.PlayWaveFile(voice, {.Fallback = false});
    EXPECT_FALSE(Sound.IsWavePlaying());
    EXPECT_EQ(SoundVoiceCount(), 0);

    Sound.ShutdownSound();
    ResetSound();
    std::filesystem::remove_all(dir);
}

}  // namespace
