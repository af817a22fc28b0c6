#include "tools/writers/MusicWriter.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// libsndfile writes through these into a growing byte vector.
struct MemoryFile {
    std::vector<uint8_t> Bytes;
    sf_count_t Position = 0;
};
sf_count_t Length(void* user) { return sf_count_t(static_cast<MemoryFile*>(user)->Bytes.size()); }
sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    MemoryFile& f = *static_cast<MemoryFile*>(user);
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f.Position : Length(user);
    f.Position = std::max<sf_count_t>(0, base + offset);
    return f.Position;
}
sf_count_t Read(void* data, sf_count_t count, void* user) {
    MemoryFile& f = *static_cast<MemoryFile*>(user);
    const sf_count_t n = std::clamp<sf_count_t>(Length(user) - f.Position, 0, count);
    if (n > 0) std::memcpy(data, f.Bytes.data() + f.Position, size_t(n));
    f.Position += n;
    return n;
}
sf_count_t Write(const void* data, sf_count_t count, void* user) {
    MemoryFile& f = *static_cast<MemoryFile*>(user);
    if (f.Position + count > Length(user)) f.Bytes.resize(size_t(f.Position + count));
    std::memcpy(f.Bytes.data() + f.Position, data, size_t(count));
    f.Position += count;
    return count;
}
sf_count_t Tell(void* user) { return static_cast<MemoryFile*>(user)->Position; }

}  // namespace

std::vector<uint8_t> BuildMp3Image(int channels, int rate, const std::vector<int16_t>& samples) {
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    MemoryFile file;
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

std::vector<int16_t> ToneSequence(int rate, const std::vector<float>& notes, float noteSeconds) {
    const int frames = std::max(1, int(float(rate) * noteSeconds));
    const int fade = std::max(1, frames / 10);
    std::vector<int16_t> out;
    out.reserve(notes.size() * size_t(frames));
    for (float hertz : notes)
        for (int i = 0; i < frames; ++i) {
            const float envelope = float(std::min({i, frames - 1 - i, fade})) / float(fade);
            const double phase = 2 * std::numbers::pi * double(hertz) * i / rate;
            out.push_back(int16_t(6000 * envelope * std::sin(phase)));
        }
    return out;
}
