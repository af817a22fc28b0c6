// Sound output: our own mixer on SDL2 audio, in place of sound buffers and a music graph.
//
// Wave images (RIFF WAVE, PCM 8 or 16 bit, mono or stereo) are decoded once and shared
// by every voice made from them. A voice plays its wave once or looped; stop pauses it,
// so a later play resumes where it stood. Volume and pan are in hundredths of a decibel
// (0 full, -10000 silent; pan -10000 left .. 10000 right attenuates the other side).
// Positions are bytes of the wave's own format, as the engine's data expects.
//
// The mixer runs on an audio device or without one: the device-less mode plays nothing
// but keeps positions and status moving with the millisecond clock, for tests and for
// machines without sound. Tests may freeze that clock and step it, or render the mix
// into a buffer of their own.
//
// One music stream (MP3, OGG, WAV...) is decoded a little at a time while it plays.
//
// Handles are small indices; a bad handle does nothing and reads as nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class SoundOutputMode {
    Device,      // the system's audio device through SDL
    DeviceLess,  // nothing is heard; positions follow the clock
};

constexpr int32_t SoundOutputRate = 44100;  // frames per second of the mix (stereo)
constexpr int32_t SoundSilent = -10000;     // hundredths of a decibel

// Opens the mixer; false (and nothing changes) when the device cannot be opened.
bool SoundOpen(SoundOutputMode mode);
// Stops the device and releases every wave, voice and the music.
void SoundClose();
bool SoundIsOpen();

// Device-less clock: normally it follows PlatformTicks; frozen, only SoundAdvance moves it.
void SoundFreezeClock(bool frozen);
void SoundAdvance(uint32_t milliseconds);
// Mixes the next frames (interleaved left, right) as the device would, moving every
// voice and the music on. Works whenever the mixer is open; tests use it without a device.
void SoundRender(float* out, int32_t frames);

// The wave format as the file stores it; ExtraSize is the 16-bit word at byte 16.
struct SoundFormatType {
    uint16_t FormatTag = 0;
    uint16_t Channels = 0;
    uint32_t SamplesPerSecond = 0;
    uint32_t BytesPerSecond = 0;
    uint16_t BlockAlign = 0;
    uint16_t BitsPerSample = 0;
    uint16_t ExtraSize = 0;
};

// Length in bytes of the RIFF image that starts with these bytes (its header's size
// plus 8), or -1 when they do not start a RIFF WAVE image. Needs at least 12 bytes.
int64_t SoundWaveImageLength(const uint8_t* data, size_t size);
// Decodes a wave image; -1 with a reason in error for a damaged or unsupported image.
// Bytes past the image's own length are ignored.
int32_t SoundCreateWave(const uint8_t* data, size_t size, std::string& error);
// Drops the handle; voices made from the wave keep its samples until they are released.
void SoundReleaseWave(int32_t wave);
SoundFormatType SoundGetWaveFormat(int32_t wave);

// Voices.
int32_t SoundCreateVoice(int32_t wave);  // -1 for a bad wave
void SoundReleaseVoice(int32_t voice);
void SoundPlay(int32_t voice, bool loop);  // from the current position
void SoundStop(int32_t voice);             // pauses; the position stays
bool SoundIsPlaying(int32_t voice);
int32_t SoundGetPosition(int32_t voice);  // bytes; 0 again after a one-shot play ended
// Bytes, rounded down to a whole frame; a position outside the wave is ignored.
void SoundSetPosition(int32_t voice, int32_t bytes);
int32_t SoundGetLength(int32_t voice);               // bytes of sample data
void SoundSetVolume(int32_t voice, int32_t volume);  // kept within -10000..0
int32_t SoundGetVolume(int32_t voice);
void SoundSetPan(int32_t voice, int32_t pan);  // kept within -10000..10000
int32_t SoundGetPan(int32_t voice);
SoundFormatType SoundGetFormat(int32_t voice);
int32_t SoundVoiceCount();  // voices in use (tests)

// Music: one stream at a time. Positions are frames of the music file.
// Loads a file, stopped at its start; false (the previous music stays) when it cannot be read.
// Interleaved 16-bit samples encoded as an MP3 image (the writers' music tracks); empty when
// the library has no MP3 encoder or the channel count is not positive.
std::vector<uint8_t> EncodeMp3(int32_t channels, int32_t rate, const std::vector<int16_t>& samples);
bool MusicLoad(const std::string& path);
void MusicUnload();
void MusicRun();
void MusicStop();
void MusicRewind();  // back to the start, running or not
bool MusicIsRunning();
bool MusicIsLoaded();
int64_t MusicPosition();
int64_t MusicLength();  // the stop position: a music that has played through stands here
bool MusicAtEnd();
void MusicSetVolume(int32_t volume);  // hundredths of a decibel, kept within -10000..0
int32_t MusicGetVolume();
