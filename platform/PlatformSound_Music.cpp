// The music player: one file streamed through libsndfile (WAV, OGG, MP3, ...), decoded a
// few thousand frames at a time inside the mix and resampled to the output rate.
//
// A music that has played through stands at its end, silent, until it is rewound: the
// game tick notices that and starts it again. Without a device its position follows the
// clock and nothing is decoded.
#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/PlatformFiles.h"
#include "platform/PlatformSound_local.h"

namespace {

constexpr int64_t DecodeChunkFrames = 4096;

SNDFILE* MusicFile() { return reinterpret_cast<SNDFILE*>(Mixer.Music.File); }

uint64_t MusicStep() { return (uint64_t(Mixer.Music.Rate) << 32) / SoundOutputRate; }

// Makes frames first .. first + 1 (as far as the music has them) present in the buffer.
// Returns false when the decoder has nothing more, shortening the music to what it gave.
bool EnsureFrames(int64_t first) {
    SoundMusicType& m = Mixer.Music;
    const int64_t want = std::min(first + 2, m.Length);
    if (first >= m.BufferStart && want <= m.BufferStart + m.BufferFrames) return true;
    if (first < m.BufferStart || first > m.BufferStart + m.BufferFrames) {
        // The position moved on without decoding (silent or device-less time): jump there.
        if (sf_seek(MusicFile(), first, SEEK_SET) < 0) return false;
        m.BufferStart = first;
        m.BufferFrames = 0;
    }
    // Keep from 'first' on, drop the rest, then decode the next chunk behind it.
    const int64_t keep = m.BufferStart + m.BufferFrames - first;
    if (keep > 0 && first > m.BufferStart)
        std::memmove(m.Buffer.data(), m.Buffer.data() + (first - m.BufferStart) * m.Channels,
                     sizeof(float) * size_t(keep * m.Channels));
    m.BufferStart = first;
    m.BufferFrames = keep;
    m.Buffer.resize(size_t((keep + DecodeChunkFrames) * m.Channels));
    const sf_count_t got =
        sf_readf_float(MusicFile(), m.Buffer.data() + keep * m.Channels, DecodeChunkFrames);
    if (got > 0) m.BufferFrames += got;
    if (got < DecodeChunkFrames) m.Length = std::min(m.Length, m.BufferStart + m.BufferFrames);
    return want <= m.BufferStart + m.BufferFrames || m.BufferStart + m.BufferFrames >= m.Length;
}

float FrameSample(int64_t frame, int channel) {
    const SoundMusicType& m = Mixer.Music;
    const int64_t at = frame - m.BufferStart;
    if (at < 0 || at >= m.BufferFrames) return 0.0f;
    return m.Buffer[size_t(at * m.Channels + std::min(channel, m.Channels - 1))];
}

}  // namespace

void CloseMusicFile() {
    if (Mixer.Music.File) sf_close(MusicFile());
    Mixer.Music.File = nullptr;
}

void MixMusic(float* out, int32_t frames) {
    SoundMusicType& m = Mixer.Music;
    if (!m.File || !m.Running || m.Gain == 0.0f) {
        AdvanceMusic(frames);
        return;
    }
    const uint64_t step = MusicStep();
    constexpr float FracScale = 1.0f / 4294967296.0f;
    for (int32_t i = 0; i < frames; ++i) {
        const int64_t frame = int64_t(m.Position >> 32);
        if (frame >= m.Length || !EnsureFrames(frame) || frame >= m.Length) {
            m.Position = uint64_t(m.Length) << 32;
            return;
        }
        const float f = float(uint32_t(m.Position)) * FracScale;
        const int64_t next = std::min(frame + 1, m.Length - 1);
        for (int c = 0; c < 2; ++c) {
            const float a = FrameSample(frame, c), b = FrameSample(next, c);
            out[2 * i + c] += (a + (b - a) * f) * m.Gain;
        }
        m.Position += step;
    }
    if (int64_t(m.Position >> 32) >= m.Length) m.Position = uint64_t(m.Length) << 32;
}

// Moves the music on without decoding; the decoder jumps there when it is heard again.
void AdvanceMusic(int64_t frames) {
    SoundMusicType& m = Mixer.Music;
    if (!m.File || !m.Running) return;
    const uint64_t end = uint64_t(m.Length) << 32;
    const uint64_t step = MusicStep();
    while (frames > 0 && m.Position < end) {
        const int64_t n = std::min<int64_t>(frames, int64_t(1) << 20);
        frames -= n;
        m.Position = std::min(end, m.Position + step * uint64_t(n));
    }
}

bool MusicLoad(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(ResolvePath(path).c_str(), SFM_READ, &info);
    if (!file) return false;
    if (info.channels < 1 || info.samplerate < 1000 || info.samplerate > 384000 || info.frames < 1) {
        sf_close(file);
        return false;
    }
    std::lock_guard<std::mutex> hold(Mixer.Lock);
    if (!Mixer.Open) {
        sf_close(file);
        return false;
    }
    CloseMusicFile();
    const int32_t volume = Mixer.Music.Volume;  // the volume belongs to the player, not the file
    Mixer.Music = SoundMusicType();
    Mixer.Music.File = reinterpret_cast<SNDFILE_tag*>(file);
    Mixer.Music.Channels = info.channels;
    Mixer.Music.Rate = info.samplerate;
    Mixer.Music.Length = info.frames;
    Mixer.Music.Volume = volume;
    Mixer.Music.Gain = SoundGain(volume);
    return true;
}

void MusicUnload() {
    SoundLocked l;
    CloseMusicFile();
    const int32_t volume = Mixer.Music.Volume;
    Mixer.Music = SoundMusicType();
    Mixer.Music.Volume = volume;
    Mixer.Music.Gain = SoundGain(volume);
}

void MusicRun() {
    SoundLocked l;
    if (Mixer.Music.File) Mixer.Music.Running = true;
}

void MusicStop() {
    SoundLocked l;
    Mixer.Music.Running = false;
}

void MusicRewind() {
    SoundLocked l;
    SoundMusicType& m = Mixer.Music;
    if (!m.File) return;
    m.Position = 0;
    if (sf_seek(MusicFile(), 0, SEEK_SET) >= 0) {
        m.BufferStart = 0;
        m.BufferFrames = 0;
    } else {
        m.BufferStart = -1;  // forces a seek at the next decode
        m.BufferFrames = 0;
    }
}

bool MusicIsRunning() {
    SoundLocked l;
    return Mixer.Music.File && Mixer.Music.Running;
}

bool MusicIsLoaded() {
    SoundLocked l;
    return Mixer.Music.File != nullptr;
}

int64_t MusicPosition() {
    SoundLocked l;
    return int64_t(Mixer.Music.Position >> 32);
}

int64_t MusicLength() {
    SoundLocked l;
    return Mixer.Music.Length;
}

bool MusicAtEnd() {
    SoundLocked l;
    return Mixer.Music.File && int64_t(Mixer.Music.Position >> 32) >= Mixer.Music.Length;
}

void MusicSetVolume(int32_t volume) {
    SoundLocked l;
    Mixer.Music.Volume = std::clamp(volume, SoundSilent, 0);
    Mixer.Music.Gain = SoundGain(Mixer.Music.Volume);
}

int32_t MusicGetVolume() {
    SoundLocked l;
    return Mixer.Music.Volume;
}

// ---- Encoding ------------------------------------------------------------------------

namespace {

// The encoder writes through these into a growing byte vector.
struct GrowingFile {
    std::vector<uint8_t> Bytes;
    sf_count_t Position = 0;
};
sf_count_t GrowingLength(void* user) { return sf_count_t(static_cast<GrowingFile*>(user)->Bytes.size()); }
sf_count_t GrowingSeek(sf_count_t offset, int whence, void* user) {
    GrowingFile& f = *static_cast<GrowingFile*>(user);
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f.Position : GrowingLength(user);
    f.Position = std::max<sf_count_t>(0, base + offset);
    return f.Position;
}
sf_count_t GrowingRead(void* data, sf_count_t count, void* user) {
    GrowingFile& f = *static_cast<GrowingFile*>(user);
    const sf_count_t n = std::clamp<sf_count_t>(GrowingLength(user) - f.Position, 0, count);
    if (n > 0) std::memcpy(data, f.Bytes.data() + f.Position, size_t(n));
    f.Position += n;
    return n;
}
sf_count_t GrowingWrite(const void* data, sf_count_t count, void* user) {
    GrowingFile& f = *static_cast<GrowingFile*>(user);
    if (f.Position + count > GrowingLength(user)) f.Bytes.resize(size_t(f.Position + count));
    std::memcpy(f.Bytes.data() + f.Position, data, size_t(count));
    f.Position += count;
    return count;
}
sf_count_t GrowingTell(void* user) { return static_cast<GrowingFile*>(user)->Position; }

}  // namespace

std::vector<uint8_t> EncodeMp3(int32_t channels, int32_t rate, const std::vector<int16_t>& samples) {
    SF_VIRTUAL_IO io{GrowingLength, GrowingSeek, GrowingRead, GrowingWrite, GrowingTell};
    GrowingFile file;
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    if (channels < 1 || !sf_format_check(&info)) return {};
    SNDFILE* out = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (!out) return {};
    sf_writef_short(out, samples.data(), sf_count_t(samples.size() / size_t(channels)));
    sf_close(out);
    return file.Bytes;
}
