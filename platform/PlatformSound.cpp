// The mixer: voice table, device, device-less clock and the mix itself.
//
// Voices step through their wave in 32.32 fixed-point source frames, so any source rate
// plays at the right speed; neighbouring samples are blended linearly. The device's
// thread and the engine's thread meet only under Mixer.Lock.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/PlatformSound_local.h"
#include "platform/PlatformTime.h"

// The state that the engine's calls and the device's callback share. Its voice and wave tables are
// indexed by the numbers handed out to callers, so a slot must not move while its number is in
// use.
SoundMixerType Mixer;

// The mixer is a global: when the program ends with the device still open, the device's thread
// would go on mixing from voices that the exit handlers are freeing. Closing the device waits for
// its callback to return.
SoundMixerType::~SoundMixerType() {
    if (Device) SDL_CloseAudioDevice(Device);
}

namespace {

// Frames asked for per callback. More would delay the moment a started voice is heard; fewer would
// leave less time to mix before the device runs dry.
constexpr int32_t DeviceBufferFrames = 512;

// Turns a voice number into its slot, or null when it is out of range or released, which lets the
// calls below ignore such a number. The pointer holds only under the lock: SoundCreateVoice may
// grow the table and move the slots.
SoundVoiceSlotType* VoiceAt(int32_t voice) {
    if (voice < 0 || voice >= static_cast<int32_t>(Mixer.Voices.size()) || !Mixer.Voices[voice].InUse)
        return nullptr;
    return &Mixer.Voices[voice];
}

// Source frames per output frame, in 32.32: a wave at half the output rate steps by 0x80000000,
// half a frame.
uint64_t VoiceStep(const SoundVoiceSlotType& v) {
    return (uint64_t(v.Wave->Format.SamplesPerSecond) << 32) / SoundOutputRate;
}

// Must follow each change of Volume or Pan, since the mix reads just the two gains. Pan quiets the
// far side and never boosts the near one: volume -600 and pan 1000, if above the silent limit,
// give about 0.158 left and 0.501 right.
void UpdateGains(SoundVoiceSlotType& v) {
    const float g = SoundGain(v.Volume);
    v.GainLeft = g * (v.Pan > 0 ? SoundGain(-v.Pan) : 1.0f);
    v.GainRight = g * (v.Pan < 0 ? SoundGain(v.Pan) : 1.0f);
}

// A one-shot voice that ran off its end stops and goes back to the start, so that the
// next play (rewound or not) plays it whole again.
void EndVoice(SoundVoiceSlotType& v) {
    v.Playing = false;
    v.Position = 0;
}

// Moves a voice on without producing sound (device-less mode, silent voices).
void AdvanceVoice(SoundVoiceSlotType& v, int64_t frames) {
    if (!v.Playing || frames <= 0) return;
    const uint64_t end = uint64_t(v.Wave->Frames) << 32;
    const uint64_t step = VoiceStep(v);
    // Split huge steps so the product cannot overflow.
    while (frames > 0 && v.Playing) {
        // Three million frames go as 1048576, 1048576 and 902848.
        const int64_t n = std::min<int64_t>(frames, int64_t(1) << 20);
        frames -= n;
        const uint64_t to = v.Position + step * uint64_t(n);
        if (to < end) {
            v.Position = to;
        } else if (v.Loop) {
            // The remainder keeps the overshoot: in a loop of 1000 frames, arriving at 2300 lands
            // on 300.
            v.Position = to % end;
        } else {
            EndVoice(v);
        }
    }
}

// Adds one voice to the interleaved stereo in out, so voices sum. The wave needs at least one
// frame. Each pass takes one of three cases: a run with a next sample to blend with, the last
// frame by itself, or a position past the end.
template <int Channels> void MixVoiceFrames(SoundVoiceSlotType& v, float* out, int32_t frames) {
    const float* s = v.Wave->Samples.data();
    const uint64_t last = uint64_t(v.Wave->Frames - 1);
    const uint64_t end = (last + 1) << 32;
    const uint64_t step = VoiceStep(v);
    const float gl = v.GainLeft, gr = v.GainRight;
    constexpr float FracScale = 1.0f / 4294967296.0f;
    // Worked on as a local copy and stored at the end; the early returns leave the position to
    // EndVoice.
    uint64_t pos = v.Position;
    int32_t i = 0;
    while (i < frames) {
        // Fast run: every frame whose next sample is still inside the wave.
        if ((pos >> 32) < last) {
            const uint64_t room = (last << 32) - pos;  // until the frame index reaches last
            // Rounded up, to count the frames that start before last. With last 10, position 8 and
            // step 0.75, room is 2 and the run is 3 (8, 8.75, 9.5), so reading one sample ahead
            // stays inside the wave.
            int64_t run = static_cast<int64_t>((room + step - 1) / step);
            run = std::min<int64_t>(run, frames - i);
            for (int64_t k = 0; k < run; ++k, ++i, pos += step) {
                const size_t idx = size_t(pos >> 32) * Channels;
                // The low 32 bits are the fraction between two source frames: 0x80000000 gives
                // 0.5.
                const float f = float(uint32_t(pos)) * FracScale;
                if constexpr (Channels == 1) {
                    const float x = s[idx] + (s[idx + 1] - s[idx]) * f;
                    out[2 * i] += x * gl;
                    out[2 * i + 1] += x * gr;
                } else {
                    const float l = s[idx] + (s[idx + 2] - s[idx]) * f;
                    const float r = s[idx + 1] + (s[idx + 3] - s[idx + 1]) * f;
                    out[2 * i] += l * gl;
                    out[2 * i + 1] += r * gr;
                }
            }
            continue;
        }
        // A step above one frame can jump over the last frame: in a wave of 11 frames, 9.5 plus 2
        // is 11.5, which loops to 0.5.
        if (pos >= end) {
            if (!v.Loop) {
                EndVoice(v);
                return;
            }
            pos %= end;
            continue;
        }
        // The last frame: blend towards the start when looping, hold it otherwise.
        const size_t idx = size_t(last) * Channels;
        const size_t next = v.Loop ? 0 : idx;
        const float f = float(uint32_t(pos)) * FracScale;
        if constexpr (Channels == 1) {
            const float x = s[idx] + (s[next] - s[idx]) * f;
            out[2 * i] += x * gl;
            out[2 * i + 1] += x * gr;
        } else {
            out[2 * i] += (s[idx] + (s[next] - s[idx]) * f) * gl;
            out[2 * i + 1] += (s[idx + 1] + (s[next + 1] - s[idx + 1]) * f) * gr;
        }
        ++i;
        pos += step;
    }
    // Settled now rather than at the next mix, so that a voice ending exactly with this block
    // reads as stopped and a stored position lies inside the wave.
    if (pos >= end) {
        if (!v.Loop) {
            EndVoice(v);
            return;
        }
        pos %= end;
    }
    v.Position = pos;
}

// The caller holds Mixer.Lock. The buffer is cleared first because the voices add to it.
void MixLocked(float* out, int32_t frames) {
    std::memset(out, 0, sizeof(float) * 2 * size_t(frames));
    for (SoundVoiceSlotType& v : Mixer.Voices) {
        if (!v.InUse || !v.Playing) continue;
        // A silent voice still moves on, so turning it up again finds it where it would have been.
        if (v.GainLeft == 0.0f && v.GainRight == 0.0f) {
            AdvanceVoice(v, frames);
        } else if (v.Wave->Channels == 1) {
            MixVoiceFrames<1>(v, out, frames);
        } else {
            MixVoiceFrames<2>(v, out, frames);
        }
    }
    MixMusic(out, frames);
    // Clamped after the last addition: voices at 0.8, 0.8 and -0.7 come to 0.9, which clamping
    // along the way would have spoiled.
    for (int32_t i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// The soundless counterpart of MixLocked, under the same lock.
void AdvanceLocked(int64_t frames) {
    for (SoundVoiceSlotType& v : Mixer.Voices)
        if (v.InUse) AdvanceVoice(v, frames);
    AdvanceMusic(frames);
}

}  // namespace

// Device-less mode: bring voices and music up to the clock before anyone looks at them.
void SoundCatchUp() {
    // Takes no lock itself, so the caller must hold Mixer.Lock.
    if (!Mixer.Open || Mixer.Mode != SoundOutputMode::DeviceLess || Mixer.ClockFrozen) return;
    const uint32_t now = PlatformTicks();
    // Unsigned subtraction survives the tick counter's wrap: from 4294967290 to 10 is 16.
    const uint32_t elapsed = now - Mixer.LastTicks;
    Mixer.LastTicks = now;
    // Kept in milliseconds times rate so that no fraction of a frame is lost: at a rate of 44100,
    // 1 ms yields 44 frames and leaves 100, and ten such calls yield 441.
    Mixer.PendingTime += uint64_t(elapsed) * SoundOutputRate;
    const int64_t frames = static_cast<int64_t>(Mixer.PendingTime / 1000);
    Mixer.PendingTime %= 1000;
    AdvanceLocked(frames);
}

namespace {

// Runs on SDL's audio thread and waits while the engine holds the lock, so locked work has to be
// short. The length is in bytes, 8 to a stereo float frame: 4096 bytes are 512 frames.
void DeviceCallback(void*, Uint8* stream, int length) {
    std::lock_guard<std::mutex> hold(Mixer.Lock);
    MixLocked(reinterpret_cast<float*>(stream), length / int(2 * sizeof(float)));
}

}  // namespace

// Hundredths of a decibel to a linear factor: -2000 gives 0.1 when above the silent limit. Values
// over 0 do not amplify.
float SoundGain(int32_t hundredths) {
    if (hundredths <= SoundSilent) return 0.0f;
    if (hundredths >= 0) return 1.0f;
    return static_cast<float>(std::pow(10.0, hundredths / 2000.0));
}

// Closes what was open first, so waves and voices made earlier are gone even when opening then
// fails.
bool SoundOpen(SoundOutputMode mode) {
    SoundClose();
    uint32_t device = 0;
    if (mode == SoundOutputMode::Device) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        SDL_AudioSpec want{}, have{};
        want.freq = SoundOutputRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = DeviceBufferFrames;
        want.callback = DeviceCallback;
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts to what the device takes
        if (device == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
    }
    {
        std::lock_guard<std::mutex> hold(Mixer.Lock);
        Mixer.Open = true;
        Mixer.Mode = mode;
        Mixer.Device = device;
        Mixer.ClockFrozen = false;
        Mixer.LastTicks = PlatformTicks();
        Mixer.PendingTime = 0;
    }
    // SDL opens a device paused, so the callback starts here, after the state above is set.
    if (device) SDL_PauseAudioDevice(device, 0);
    return true;
}

void SoundClose() {
    // Done before taking the lock: the callback may be waiting for it, and closing waits for the
    // callback, so holding it here would deadlock.
    if (Mixer.Device) {
        SDL_CloseAudioDevice(Mixer.Device);  // waits for the callback to finish
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    std::lock_guard<std::mutex> hold(Mixer.Lock);
    Mixer.Device = 0;
    Mixer.Open = false;
    // Nothing of the closed output stays: a later open starts as the first did.
    Mixer.Mode = SoundOutputMode::DeviceLess;
    Mixer.ClockFrozen = false;
    Mixer.LastTicks = 0;
    Mixer.PendingTime = 0;
    Mixer.Waves = {};
    Mixer.Voices = {};
    CloseMusicFile();
    Mixer.Music = SoundMusicType();
}

bool SoundIsOpen() {
    std::lock_guard<std::mutex> hold(Mixer.Lock);
    return Mixer.Open;
}

void SoundFreezeClock(bool frozen) {
    SoundLocked l;
    Mixer.ClockFrozen = frozen;
    // Restarting the count on both changes leaves the frozen time out: thawed at tick 5000 and
    // looked at at 5010, the clock moves 10 ms.
    Mixer.LastTicks = PlatformTicks();
}

// Moves the device-less clock by hand, frozen or not, and shares PendingTime with SoundCatchUp so
// the remainders add up.
void SoundAdvance(uint32_t milliseconds) {
    SoundLocked l;
    if (!Mixer.Open || Mixer.Mode != SoundOutputMode::DeviceLess) return;
    Mixer.PendingTime += uint64_t(milliseconds) * SoundOutputRate;
    const int64_t frames = static_cast<int64_t>(Mixer.PendingTime / 1000);
    Mixer.PendingTime %= 1000;
    AdvanceLocked(frames);
}

// Mixes on the calling thread and moves the voices on as the device would. The buffer needs room
// for 2 * frames floats.
void SoundRender(float* out, int32_t frames) {
    if (!out || frames <= 0) return;
    SoundLocked l;
    if (!Mixer.Open) {
        std::memset(out, 0, sizeof(float) * 2 * size_t(frames));
        return;
    }
    MixLocked(out, frames);
}

int32_t SoundCreateWave(const uint8_t* data, size_t size, std::string& error) {
    // Decoded before locking, so a long wave does not hold up the device's callback.
    std::shared_ptr<const SoundWaveDataType> wave = DecodeWaveImage(data, size, error);
    if (!wave) return -1;
    SoundLocked l;
    for (size_t i = 0; i < Mixer.Waves.size(); ++i)
        if (!Mixer.Waves[i]) {
            Mixer.Waves[i] = std::move(wave);
            return static_cast<int32_t>(i);
        }
    Mixer.Waves.push_back(std::move(wave));
    return static_cast<int32_t>(Mixer.Waves.size() - 1);
}

void SoundReleaseWave(int32_t wave) {
    SoundLocked l;
    // Drops the table's share alone; voices made from the wave hold their own and play on. The
    // number is free for the next wave.
    if (wave >= 0 && wave < static_cast<int32_t>(Mixer.Waves.size())) Mixer.Waves[wave].reset();
}

SoundFormatType SoundGetWaveFormat(int32_t wave) {
    SoundLocked l;
    if (wave < 0 || wave >= static_cast<int32_t>(Mixer.Waves.size()) || !Mixer.Waves[wave]) return {};
    return Mixer.Waves[wave]->Format;
}

int32_t SoundCreateVoice(int32_t wave) {
    SoundLocked l;
    if (wave < 0 || wave >= static_cast<int32_t>(Mixer.Waves.size()) || !Mixer.Waves[wave]) return -1;
    SoundVoiceSlotType slot;
    slot.InUse = true;
    slot.Wave = Mixer.Waves[wave];
    for (size_t i = 0; i < Mixer.Voices.size(); ++i)
        if (!Mixer.Voices[i].InUse) {
            Mixer.Voices[i] = std::move(slot);
            return static_cast<int32_t>(i);
        }
    // Reached when no released slot is left to reuse.
    Mixer.Voices.push_back(std::move(slot));
    return static_cast<int32_t>(Mixer.Voices.size() - 1);
}

void SoundReleaseVoice(int32_t voice) {
    SoundLocked l;
    if (SoundVoiceSlotType* v = VoiceAt(voice)) *v = SoundVoiceSlotType();
}

// Leaves the position alone: a stopped voice resumes where it was, and one that ran out starts
// over because EndVoice rewound it.
void SoundPlay(int32_t voice, bool loop) {
    SoundLocked l;
    if (SoundVoiceSlotType* v = VoiceAt(voice)) {
        v->Playing = true;
        v->Loop = loop;
    }
}

void SoundStop(int32_t voice) {
    SoundLocked l;
    if (SoundVoiceSlotType* v = VoiceAt(voice)) v->Playing = false;
}

bool SoundIsPlaying(int32_t voice) {
    SoundLocked l;
    const SoundVoiceSlotType* v = VoiceAt(voice);
    return v && v->Playing;
}

// In bytes of the source wave, rounded down to a whole frame: frame 100 with a BlockAlign of 4
// reads 400.
int32_t SoundGetPosition(int32_t voice) {
    SoundLocked l;
    const SoundVoiceSlotType* v = VoiceAt(voice);
    return v ? static_cast<int32_t>((v->Position >> 32) * v->Wave->Format.BlockAlign) : 0;
}

void SoundSetPosition(int32_t voice, int32_t bytes) {
    SoundLocked l;
    SoundVoiceSlotType* v = VoiceAt(voice);
    if (!v || bytes < 0) return;
    // Rounds down to a whole frame: byte 403 with a BlockAlign of 4 is frame 100. A position at or
    // past the end is ignored, which keeps the voice inside its wave.
    const int64_t frame = bytes / v->Wave->Format.BlockAlign;
    if (frame >= v->Wave->Frames) return;
    v->Position = uint64_t(frame) << 32;
}

int32_t SoundGetLength(int32_t voice) {
    SoundLocked l;
    const SoundVoiceSlotType* v = VoiceAt(voice);
    return v ? static_cast<int32_t>(v->Wave->Frames * v->Wave->Format.BlockAlign) : 0;
}

void SoundSetVolume(int32_t voice, int32_t volume) {
    SoundLocked l;
    if (SoundVoiceSlotType* v = VoiceAt(voice)) {
        v->Volume = std::clamp(volume, SoundSilent, 0);
        UpdateGains(*v);
    }
}

int32_t SoundGetVolume(int32_t voice) {
    SoundLocked l;
    const SoundVoiceSlotType* v = VoiceAt(voice);
    return v ? v->Volume : SoundSilent;
}

void SoundSetPan(int32_t voice, int32_t pan) {
    SoundLocked l;
    if (SoundVoiceSlotType* v = VoiceAt(voice)) {
        v->Pan = std::clamp(pan, SoundSilent, -SoundSilent);
        UpdateGains(*v);
    }
}

int32_t SoundGetPan(int32_t voice) {
    SoundLocked l;
    const SoundVoiceSlotType* v = VoiceAt(voice);
    return v ? v->Pan : 0;
}

SoundFormatType SoundGetFormat(int32_t voice) {
    SoundLocked l;
    const SoundVoiceSlotType* v = VoiceAt(voice);
    return v ? v->Wave->Format : SoundFormatType();
}

// Counts the slots in use, since released ones stay in the table for reuse.
int32_t SoundVoiceCount() {
    SoundLocked l;
    return static_cast<int32_t>(std::count_if(Mixer.Voices.begin(), Mixer.Voices.end(),
                                              [](const SoundVoiceSlotType& v) { return v.InUse; }));
}
