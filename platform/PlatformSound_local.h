// Internals shared by the mixer's files. Everything here is guarded by Mixer.Lock: the
// audio device's thread renders under it and every public call takes it.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/PlatformSound.h"

struct SNDFILE_tag;

struct SoundWaveDataType {
    SoundFormatType Format;
    int32_t Channels = 1;        // 1 or 2
    int64_t Frames = 0;          // at least 1
    std::vector<float> Samples;  // interleaved, -1..1
};

struct SoundVoiceSlotType {
    bool InUse = false;
    std::shared_ptr<const SoundWaveDataType> Wave;
    bool Playing = false;
    bool Loop = false;
    uint64_t Position = 0;  // source frames, 32.32 fixed point
    int32_t Volume = 0;
    int32_t Pan = 0;
    float GainLeft = 1, GainRight = 1;
};

struct SoundMusicType {
    SNDFILE_tag* File = nullptr;
    int32_t Channels = 0;
    int32_t Rate = 0;
    int64_t Length = 0;  // frames; shortened when the decoder runs dry earlier
    bool Running = false;
    uint64_t Position = 0;      // 32.32 fixed point
    std::vector<float> Buffer;  // decoded frames from BufferStart on
    int64_t BufferStart = 0;
    int64_t BufferFrames = 0;
    int32_t Volume = 0;
    float Gain = 1;
};

struct SoundMixerType {
    ~SoundMixerType();  // stops the device's thread before the tables it mixes from go
    std::mutex Lock;
    bool Open = false;
    SoundOutputMode Mode = SoundOutputMode::DeviceLess;
    uint32_t Device = 0;
    bool ClockFrozen = false;
    uint32_t LastTicks = 0;
    uint64_t PendingTime = 0;  // milliseconds x rate not yet turned into frames
    std::vector<std::shared_ptr<const SoundWaveDataType>> Waves;
    std::vector<SoundVoiceSlotType> Voices;
    SoundMusicType Music;
};

extern SoundMixerType Mixer;

// dB law: hundredths of a decibel to an amplitude factor; -10000 is silence.
float SoundGain(int32_t hundredths);
// Decodes a wave image (no lock needed: it touches no mixer state).
std::shared_ptr<const SoundWaveDataType> DecodeWaveImage(const uint8_t* data, size_t size,
                                                         std::string& error);
// Brings the device-less clock up to date (lock held).
void SoundCatchUp();
// Holds the lock for one public call, clock caught up.
struct SoundLocked {
    std::lock_guard<std::mutex> Hold{Mixer.Lock};
    SoundLocked() { SoundCatchUp(); }
};

// Music pieces used by the mixer (lock held).
void MixMusic(float* out, int32_t frames);
void AdvanceMusic(int64_t frames);
void CloseMusicFile();
