// The sound commands, checked as the calls they make on a device-less sound object with a
// small effects bank.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/UnitSound.h"
#include "base/UnitSettings.h"
#include "tests/support/ScriptTestSupport.h"
#include "tests/support/SoundRecorder.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/WaveWriter.h"

namespace {

using K = SoundCallKind;

class CmdSoundTest : public ScriptTest {
  protected:
    ScratchFolder Folder{"cmdsound"};
    std::string OldSoundFolder = SoundFolder;
    int32_t OldMusicVolume = MusicVolume;

    void SetUp() override {
        Sound.InitSound(SoundOutputMode::DeviceLess);
        ASSERT_TRUE(Sound.Ready);
        const std::vector<uint8_t> wave = BuildWaveImage(1, 22050, 16, ConstantSamples(100, 1, 500));
        ASSERT_TRUE(WriteFileBytes(Folder.File("FX.snd"), BuildSoundFile({{"DOOR", wave}, {"BELL", wave}})));
        Sound.LoadSoundBank(FXBank, Folder.File("FX.snd"));
        SoundFolder = Folder.Folder();
        MusicName.clear();
        MusicLevel = 100;
        MusicVolume = 100;
    }
    void TearDown() override {
        SoundFolder = OldSoundFolder;
        MusicVolume = OldMusicVolume;
    }
    // The calls a script made, from the first on.
    std::vector<SoundCallType> Run(std::string_view text, uint8_t ownerKind = OwnerGlobal, int32_t owner = -1,
                                   std::initializer_list<ScriptVarSpec> vars = {}) {
        SoundRecorder recorder;
        TestScript(text, vars).Run(ownerKind, owner);
        return recorder.Calls();
    }
    static std::vector<K> Kinds(const std::vector<SoundCallType>& calls) {
        std::vector<K> kinds;
        for (const SoundCallType& c : calls) kinds.push_back(c.Kind);
        return kinds;
    }
};

// SOUND: plays with its pan, volume and loop; volume 0 or below stops; an unknown name or a
// strict argument that is not wholly a number changes what happens as the table says.
TEST_F(CmdSoundTest, SoundPlaysOrStops) {
    struct Case {
        const char* line;
        std::vector<K> kinds;
        int32_t sound, pan, volume;
        bool loop;
    };
    const Case cases[] = {
        {"SOUND, DOOR, 0, 100, 1", {K::PlayBank}, 0, 0, 100, true},
        {"SOUND, bell, -30, 40", {K::PlayBank}, 1, -30, 40, false},
        {"SOUND, DOOR, 0, 0", {K::StopBank}, 0, 0, 0, false},
        {"SOUND, DOOR, 0, -5, 1", {K::StopBank}, 0, 0, 0, false},
        {"SOUND, DOOR, 0, 50x", {K::StopBank}, 0, 0, 0, false},  // strict: 50x reads 0
        {"SOUND, GONG, 0, 100", {}, -1, 0, 0, false},
        {"SOUND, DOO, 0, 100", {}, -1, 0, 0, false},  // the whole name, not a part of one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::vector<SoundCallType> calls = Run(c.line);
        ASSERT_EQ(Kinds(calls), c.kinds);
        if (calls.empty()) continue;
        EXPECT_EQ(calls[0].Bank, FXBank);
        EXPECT_EQ(calls[0].Sound, c.sound);
        if (c.kinds[0] != K::PlayBank) continue;
        EXPECT_EQ(calls[0].Pan, c.pan);
        EXPECT_EQ(calls[0].Volume, c.volume);
        EXPECT_EQ(calls[0].Loop, c.loop);
        EXPECT_TRUE(calls[0].Force) << "a start goes on the next voice even over an earlier start";
    }
}

TEST_F(CmdSoundTest, SoundGivenAgainRestartsOnTheNextVoice) {
    Run("SOUND, DOOR, 0, 100\nSOUND, DOOR, 0, 100");
    EXPECT_EQ(Sound.BankSounds[FXBank][0].CurrentVoice, 0);  // one voice: started twice, forced
    EXPECT_TRUE(Sound.IsBankSoundPlaying(FXBank, 0));
}

// SOUND_3D: attenuation 0 up to near, rising to 100 at far, nothing at far and beyond; the
// direction is the owner seen in the camera's axes.
TEST_F(CmdSoundTest, Sound3DAttenuatesBetweenNearAndFar) {
    struct Case {
        const char* what;
        float distance;
        bool played;
        float attenuation;
        int32_t deviceVolume;  // of the voice it started
    };
    const Case cases[] = {
        {"nearer than near", 5, true, 0, 0},
        {"at near", 10, true, 0, 0},
        {"half-way", 20, true, 50, -5000},
        {"at far", 30, false, 0, 0},
        {"beyond far", 45, false, 0, 0},
    };
    const int32_t type = AddNamedObjectType("BELLTOWER");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapObjectList.clear();
        const int32_t object = PlaceObject(type, Vector3(0, 0, c.distance));
        Sound.StopAllSounds();
        const std::vector<SoundCallType> calls = Run("SOUND_3D, DOOR, 7, 10, 30", OwnerObject, object);
        ASSERT_EQ(calls.size(), c.played ? 1u : 0u);
        if (!c.played) continue;
        EXPECT_EQ(calls[0].Kind, K::PlayBankAt);
        EXPECT_FLOAT_EQ(calls[0].Attenuation, c.attenuation);
        EXPECT_FALSE(calls[0].Loop);
        EXPECT_NEAR(calls[0].X, 0, 1e-6);  // straight ahead: centred
        EXPECT_GT(calls[0].Z, 0.99f);
        EXPECT_EQ(SoundGetVolume(Sound.BankSounds[FXBank][0].Voices[0]), c.deviceVolume);
    }
}

TEST_F(CmdSoundTest, Sound3DPansByWhereTheOwnerLiesSeenFromTheCamera) {
    struct Case {
        const char* what;
        Vector3Type camera;  // direction
        Vector3Type owner;
        float x;  // sign of the listener's x
    };
    const Case cases[] = {
        {"ahead", {0, 0, 1}, {0, 0, 5}, 0},
        {"to the right of a camera along +z", {0, 0, 1}, {5, 0, 0}, 1},
        {"to the left of a camera along +z", {0, 0, 1}, {-5, 0, 0}, -1},
        {"to the right of a camera along +x", {1, 0, 0}, {0, 0, -5}, 1},
        {"ahead of a camera along -z", {0, 0, -1}, {0, 3, -5}, 0},
        {"on the camera itself", {0, 0, 1}, {0, 0, 0}, 0},
    };
    const int32_t type = AddNamedObjectType("BELLTOWER");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapObjectList.clear();
        Camera.SetCameraDirection(c.camera, {0, 1, 0});
        const int32_t object = PlaceObject(type, c.owner);
        const std::vector<SoundCallType> calls = Run("SOUND_3D, DOOR, 0, 10, 30", OwnerObject, object);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_NEAR(calls[0].X, c.x, 1e-5);
        EXPECT_NEAR(calls[0].Y, 0, 1e-5);  // heard on the horizontal plane
    }
}

TEST_F(CmdSoundTest, Sound3DNeedsAnOwnerAndAKnownSound) {
    EXPECT_TRUE(Run("SOUND_3D, DOOR, 0, 10, 30").empty());  // the global script without a player
    const int32_t object = PlaceObject(AddNamedObjectType("BELLTOWER"), Vector3(0, 0, 1));
    EXPECT_TRUE(Run("SOUND_3D, GONG, 0, 10, 30", OwnerObject, object).empty());
}

// WAVE: the compiled wave-list row plays from the list, -1 plays the file of the sound
// folder, an empty name stops, and a name that leaves the folder does nothing.
TEST_F(CmdSoundTest, WavePlaysFromTheListOrTheFolder) {
    struct Case {
        const char* line;
        std::vector<K> kinds;
        int32_t wave;
        std::string file;  // after the sound folder
        int32_t pan, volume;
        bool loop;
    };
    const Case cases[] = {
        {"WAVE, HELLO, 10, 80, 1, 3", {K::PlayWave}, 3, "", 10, 80, true},
        {"WAVE, HELLO, 0, 100, 0, -1", {K::PlayWaveFile}, -1, "HELLO.wav", 0, 100, false},
        {"WAVE, Hello, 0, 100", {K::PlayWaveFile}, -1, "Hello.wav", 0, 100, false},
        {"WAVE, HELLO, 0, 0, 0, -1", {K::PlayWaveFile}, -1, "HELLO.wav", 0, 0, false},
        {"WAVE", {K::StopWave}, -1, "", 0, 0, false},
        {"WAVE, ..\\SECRET, 0, 100, 0, -1", {}, -1, "", 0, 0, false},
        {"WAVE, SUB/HELLO, 0, 100, 0, -1", {}, -1, "", 0, 0, false},
        {"WAVE, C:HELLO, 0, 100, 0, -1", {}, -1, "", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::vector<SoundCallType> calls = Run(c.line);
        ASSERT_EQ(Kinds(calls), c.kinds);
        if (calls.empty() || c.kinds[0] == K::StopWave) continue;
        EXPECT_EQ(calls[0].Wave, c.wave);
        EXPECT_EQ(calls[0].WaveFile, c.file.empty() ? "" : SoundFolder + c.file);
        EXPECT_EQ(calls[0].Pan, c.pan);
        EXPECT_EQ(calls[0].Volume, c.volume);
        EXPECT_EQ(calls[0].Loop, c.loop);
    }
}

// MUSIC: the track at its volume times the music setting; SOUND_VOLUME, MUSIC changes the
// setting and the playing volume.
TEST_F(CmdSoundTest, MusicStartsAtItsShareOfTheMusicVolume) {
    MusicVolume = 50;
    std::vector<SoundCallType> calls = Run("MUSIC, theme, 80");
    EXPECT_EQ(Kinds(calls), (std::vector<K>{K::StopMusic, K::LoadMusic, K::MusicVolume, K::PlayMusic}));
    EXPECT_EQ(calls[1].WaveFile, SoundFolder + "THEME.mp3");
    EXPECT_EQ(calls[2].Volume, 40);
    EXPECT_EQ(MusicName, "THEME");
    EXPECT_EQ(MusicLevel, 80);
    calls = Run("SOUND_VOLUME, MUSIC, 100");
    ASSERT_EQ(Kinds(calls), (std::vector<K>{K::MusicVolume}));
    EXPECT_EQ(calls[0].Volume, 80);
    EXPECT_EQ(MusicVolume, 100);
}

// A level of any size starts the track at its share of the setting, taken without overflow
// and kept within the 32-bit range; SOUND_VOLUME, MUSIC with a large setting likewise.
TEST_F(CmdSoundTest, MusicAtAnyLevelTakesItsShareWithoutOverflow) {
    const struct {
        const char* Line;
        int32_t Setting, Volume;
    } cases[] = {
        {"MUSIC, THEME, 1073741824", 80, 858993459},
        {"MUSIC, THEME, 2147483647", 100, 2147483647},
        {"MUSIC, THEME, -2147483647", 100, -2147483647},
        {"MUSIC, THEME, 2147483647", 2147483647, 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Line) + " at " + std::to_string(c.Setting));
        MusicVolume = c.Setting;
        const std::vector<SoundCallType> calls = Run(c.Line);
        ASSERT_EQ(calls.size(), 4u);
        EXPECT_EQ(calls[2].Volume, c.Volume);
    }
    Run("MUSIC, THEME, 2147483647");
    const std::vector<SoundCallType> calls = Run("SOUND_VOLUME, MUSIC, 2147483647");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Volume, 2147483647);
}

TEST_F(CmdSoundTest, MusicWithoutANameStopsAndUnsafeNamesDoNothing) {
    Run("MUSIC, THEME, 80");
    EXPECT_EQ(Kinds(Run("MUSIC")), std::vector<K>{K::StopMusic});
    EXPECT_EQ(MusicName, "");
    for (const char* line : {"MUSIC, ..\\THEME, 50", "MUSIC, A\\B, 50", "MUSIC, /ETC/THEME, 50", "MUSIC, D:THEME, 50"}) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(Run(line).empty());
        EXPECT_EQ(MusicName, "");
    }
}

// SOUND_VOLUME: the five channels; the level is an integer, else an owner variable rounded
// halves to even, else ignored; below 0 ignored.
TEST_F(CmdSoundTest, SoundVolumeSetsOneChannel) {
    struct Case {
        const char* line;
        std::vector<K> kinds;
        int32_t bank, volume;
    };
    const Case cases[] = {
        {"SOUND_VOLUME, FX, 70", {K::BankVolume}, FXBank, 70},
        {"SOUND_VOLUME, ambient, 30", {K::BankVolume}, AmbientBank, 30},
        {"SOUND_VOLUME, VOICE, 20", {K::WaveVolume}, -1, 20},
        {"SOUND_VOLUME, MAIN, 10", {K::MasterVolume}, -1, 10},
        {"SOUND_VOLUME, FX, LOUD", {K::BankVolume}, FXBank, 62},   // 62.5 to even
        {"SOUND_VOLUME, FX, LOUDER", {K::BankVolume}, FXBank, 64}, // 63.5 to even
        {"SOUND_VOLUME, FX, -5", {}, -1, 0},
        {"SOUND_VOLUME, FX, QUIET", {}, -1, 0},  // no such variable
        {"SOUND_VOLUME, RADIO, 50", {}, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::vector<SoundCallType> calls = Run(c.line, OwnerGlobal, -1, {{"LOUD", 62.5f}, {"LOUDER", 63.5f}});
        ASSERT_EQ(Kinds(calls), c.kinds);
        if (calls.empty()) continue;
        EXPECT_EQ(calls[0].Volume, c.volume);
        if (c.bank >= 0) {
            EXPECT_EQ(calls[0].Bank, c.bank);
            EXPECT_FALSE(calls[0].Relevel);
        }
        if (c.kinds[0] == K::WaveVolume) {
            EXPECT_TRUE(calls[0].Relevel);
        }
    }
}

TEST_F(CmdSoundTest, SoundAmbientSwitchesTheFirstDefinitionOfTheName) {
    GroundSoundList.resize(3);
    GroundSoundList[0].Name = "wind";
    GroundSoundList[1].Name = "Brook";
    GroundSoundList[2].Name = "BROOK";
    Run("SOUND_AMBIENT, BROOK, 2\nSOUND_AMBIENT, WIND, 1\nSOUND_AMBIENT, WIND, 0\nSOUND_AMBIENT, RAIN, 1");
    EXPECT_EQ(GroundSoundList[0].AmbientSwitch, 0);
    EXPECT_EQ(GroundSoundList[1].AmbientSwitch, 1);
    EXPECT_EQ(GroundSoundList[2].AmbientSwitch, 0);  // untouched
}

TEST_F(CmdSoundTest, SoundStopAllLeavesWaveAndMusic) {
    GroundSoundList.resize(1);
    GroundSoundList[0].Playing = 1;
    EXPECT_EQ(Kinds(Run("SOUND_STOP_ALL")), (std::vector<K>{K::StopAmbient, K::StopAll}));
    EXPECT_EQ(GroundSoundList[0].Playing, 0);
}

}  // namespace
