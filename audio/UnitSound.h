// The engine's one sound object: sound banks with their voices, the wave channel for
// speech and the music player, on top of the platform's mixer.
//
// Levels are percentages -100..0 below full; the mixer gets level x 100 and pan x 100
// (hundredths of a decibel). Every call does nothing (or answers "none") until
// InitSound has succeeded; bad bank, sound or wave indices are ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/UnitMath.h"
#include "platform/PlatformSound.h"

constexpr int32_t AmbientBank = 0;  // "Ambient.snd"
constexpr int32_t FXBank = 1;       // "FX.snd"

// A directory row of a ".snd" file (bank or wave list).
struct SoundInfoType {
    std::string Name;    // trimmed, upper-cased
    int32_t Offset = 0;  // file position of the entry's RIFF image
    int32_t Sound = 0;   // bank rows: the sound the row is a voice of
};

struct VoiceStateType {
    int32_t Level = 0;    // -100..0 as last set (attenuated), below -99 when silenced
    int32_t Pan = 0;      // -100..100
};

struct SoundDataType {
    std::vector<int32_t> Voices;  // mixer voices, -1 once freed
    std::vector<VoiceStateType> VoiceState;
    int32_t CurrentVoice = 0;  // the next voice to start
    int32_t LastVoice = 0;     // the voice started last: the one that re-levels follow
};

// Reads a ".snd" directory from the first 'available' bytes of a file of 'fileSize'
// bytes. Counts and offsets are checked against the file; throws LoadError for a lying
// directory. Names are trimmed and upper-cased; Sound is left 0.
std::vector<SoundInfoType> ParseSoundDirectory(const uint8_t* data, size_t available, int64_t fileSize,
                                               const std::string& name);
// Gives each bank row its sound index and base offset (the voice convention).
void AssignBankVoices(std::vector<SoundInfoType>& rows);

// How a bank sound or a wave starts (TSound::PlayBankSound, PlayWave, PlayWaveFile).
struct SoundPlayType {
    int32_t Pan = 0;       // -100 left .. 100 right
    int32_t Volume = 100;  // percent of the channel's level
    bool Rewind = true;    // the voice starts again from Position (a wave from its start)
    bool Loop = false;
    bool Force = false;     // bank sounds: started even over a fresh start of the same sound
    int32_t Position = 0;   // bank sounds: the byte position a rewound start begins at
    bool Fallback = false;  // waves: what IsWavePlaying answers on a machine that plays nothing
};

// Where a placed bank sound plays from (TSound::PlayBankSoundAt, PlayLoopSoundAt).
struct SoundPlaceType {
    Vector3Type From;       // the source seen from the listener
    float Attenuation = 0;  // percent 0..100 of the volume taken away (callers pass a 0..1 factor x 100)
    bool Loop = false;
    int32_t Position = 0;  // PlayBankSoundAt: the byte position the start begins at
};

class TSound {
  public:
    TSound() = default;
    TSound(const TSound&) = delete;
    TSound& operator=(const TSound&) = delete;

    // Banks and voices.
    void InitSound(SoundOutputMode output);
    void ShutdownSound();
    // Loads a bank into a slot; a missing file leaves the slot as it was. A damaged file
    // throws LoadError and leaves the slot as it was too.
    void LoadSoundBank(int32_t bank, const std::string& path);
    int32_t FindSound(int32_t bank, const std::string& name, bool exact) const;
    void PlayBankSound(int32_t bank, int32_t sound, const SoundPlayType& how = {});
    void PlayBankSoundAt(int32_t bank, int32_t sound, const SoundPlaceType& how);
    void PlayLoopSoundAt(int32_t bank, int32_t sound, const SoundPlaceType& how);
    // Re-levels the voice started last; one that silence stopped starts again when audible.
    void UpdateBankSound(int32_t bank, int32_t sound, int32_t pan, int32_t volume, bool loop = false);
    void StopBankSound(int32_t bank, int32_t sound);
    bool IsBankSoundPlaying(int32_t bank, int32_t sound) const;
    int32_t GetSoundFormatWord(int32_t bank, int32_t sound) const;
    // The byte position at a fraction (0..1) of a sound's sample data, on the nearest whole
    // block of its format: where a start part way through begins. 0 for a missing sound.
    int32_t GetSoundPositionAt(int32_t bank, int32_t sound, float fraction) const;
    void StopAllSounds();
    void SetBankVolume(int32_t bank, int32_t volume, bool relevel);
    void SetMasterVolume(int32_t volume);
    void StopAmbientSounds();

    // Wave channel.
    void LoadWaveList(const std::string& path);  // throws LoadError for a lying directory
    int32_t FindWave(const std::string& name, bool exact) const;
    void PlayWave(int32_t wave, const SoundPlayType& how = {});
    void PlayWaveFile(const std::string& path, const SoundPlayType& how = {});
    bool IsWavePlaying() const;
    void StopWave();
    void SetWaveVolume(int32_t volume, bool apply);
    std::string GetWaveName() const { return WaveName; }

    // Music.
    void LoadMusic(const std::string& path);
    void PlayMusic();
    void StopMusic();
    void LoopMusic();  // every frame: music that reached its end starts again
    void SetMusicVolume(int32_t volume);  // percent; MusicShare gives a track's
    bool DSPlayerInit();
    void DSPlayerDone();
    void DSPlayerLoadFile(const std::string& path);

    // State (read by tests and the settings screens).
    bool Ready = false;
    int32_t MasterVolume = 100;
    std::vector<int32_t> BankVolumes;
    std::vector<std::vector<SoundInfoType>> Banks;
    std::vector<std::vector<SoundDataType>> BankSounds;

    bool MusicReady = false;
    bool MusicPlaying = false;
    std::string WaveListPath;
    int32_t WaveVolume = 100;
    std::vector<SoundInfoType> WaveList;
    int32_t WaveBuffer = -1;  // mixer voice of the wave channel, -1 none
    std::string WaveName;
    bool WaveFallback = false;
    int32_t WavePan = 0;
    int32_t WaveLevel = 0;
    int32_t WaveRequest = 0;    // the volume the wave was started with
    bool WaveFromList = false;  // started by PlayWave (its level takes WaveVolume)

  private:
    bool HasSound(int32_t bank, int32_t sound) const;
    // The bodies of the public calls, for the calls that use them inside: an observer sees
    // only what the game asked for.
    void StartBankSound(int32_t bank, int32_t sound, const SoundPlayType& how);
    void SilenceBankSound(int32_t bank, int32_t sound);
    void SilenceAllSounds();
    void SilenceWave();
    int32_t BankLevel(int32_t bank, int32_t request) const;
    int32_t WaveChannelLevel(int32_t volume, bool fromList) const;
    void FreeBankVoices(int32_t bank);
    void ReleaseWaveBuffer();
    bool StartWaveImage(const std::vector<uint8_t>& image, const std::string& name, const SoundPlayType& how,
                        bool fromList);
};

extern TSound Sound;

// A track's volume: its own level (a script's, any integer) times the music setting, in
// hundredths. The product is taken in 64 bits and kept within the 32-bit range, as a level
// far above 100 would otherwise overflow.
int32_t MusicShare(int32_t trackLevel, int32_t musicVolume);

// Every call the game makes on the sound object, as an observer sees it: told first,
// whether or not the call then does anything (a missing sound, no device), so tests can
// check what the game asked to hear, stop, level or start, in order; a call that another
// makes inside is not told again.
enum class SoundCallKind : uint8_t {
    PlayBank,      // Bank, Sound, Pan, Volume, Loop, Force, Position
    PlayBankAt,    // Bank, Sound, X, Y, Z, Attenuation, Loop
    PlayLoopAt,    // Bank, Sound, X, Y, Z, Attenuation, Loop
    StopBank,      // Bank, Sound
    StopAll,       //
    StopAmbient,   //
    BankVolume,    // Bank, Volume, Relevel
    MasterVolume,  // Volume
    PlayWave,      // Wave, Pan, Volume, Loop
    PlayWaveFile,  // Path, Pan, Volume, Loop
    StopWave,      //
    WaveVolume,    // Volume, Relevel (apply)
    LoadMusic,     // Path
    PlayMusic,     //
    StopMusic,     //
    MusicVolume,   // Volume
};
struct SoundCallType {
    SoundCallKind Kind = SoundCallKind::PlayBank;
    int32_t Bank = -1, Sound = -1;
    int32_t Wave = -1;     // wave-list row of PlayWave
    std::string WaveFile;  // the path of PlayWaveFile and LoadMusic
    int32_t Pan = 0;
    int32_t Volume = 100;
    bool Loop = false;
    bool Force = false;    // PlayBank: started even over a fresh start of the same sound
    int32_t Position = 0;  // PlayBank: the byte position a rewound start begins at
    bool Relevel = false;
    float X = 0, Y = 0, Z = 0, Attenuation = 0;
    bool IsPlay() const {
        return Kind == SoundCallKind::PlayBank || Kind == SoundCallKind::PlayWave ||
               Kind == SoundCallKind::PlayWaveFile;
    }
};
using SoundCallObserver = void (*)(const SoundCallType& call);
void SetSoundCallObserver(SoundCallObserver observer);  // nullptr: none
void NotifySoundCallObserver(const SoundCallType& call);

// Where a source lies for the placed plays: its horizontal direction from the listener at
// `eye`, normalised, in the listener's own axes (x to its right, z ahead), as the listener
// looks along `forward` with `up` above.
Vector3Type ListenerDirection(const Vector3Type& source, const Vector3Type& eye, const Vector3Type& forward,
                              const Vector3Type& up);

// Shuts the sound down and puts every field back to its start value (tests); no observer.
void ResetSound();
