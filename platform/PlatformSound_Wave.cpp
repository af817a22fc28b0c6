// Wave images: a RIFF WAVE image is checked chunk by chunk before anything is trusted,
// then its samples are decoded by libsndfile from memory.
//
// Only plain PCM of 8 or 16 bits, mono or stereo, is taken: that is what the game's
// banks and voice files hold. Every size is checked against the bytes at hand; the
// image may be followed by other data (a bank's next entry), which is never read.
#include <sndfile.h>

#include <algorithm>
#include <cstring>

#include "platform/PlatformSound_local.h"

namespace {

// Builds the value byte by byte, lowest first, so it works at unaligned offsets and on hosts of
// either byte order.
uint32_t Read32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// A read cursor over bytes it does not own; they must stay alive until the decoder is closed.
// Position stays within 0..Size: seeks outside that range are refused and reads stop at the end.
struct MemoryFileType {
    const uint8_t* Data;
    sf_count_t Size;
    sf_count_t Position;
};

sf_count_t MemoryLength(void* user) { return static_cast<MemoryFileType*>(user)->Size; }
// A refused seek returns -1 and leaves the position where it was.
sf_count_t MemorySeek(sf_count_t offset, int whence, void* user) {
    MemoryFileType* m = static_cast<MemoryFileType*>(user);
    sf_count_t base = whence == SEEK_CUR ? m->Position : whence == SEEK_END ? m->Size : 0;
    sf_count_t to = base + offset;
    if (to < 0 || to > m->Size) return -1;
    m->Position = to;
    return to;
}
// Gives what is left when asked for more: with Size 100 and Position 90, a request for 20 returns
// 10, and the next returns 0.
sf_count_t MemoryRead(void* out, sf_count_t count, void* user) {
    MemoryFileType* m = static_cast<MemoryFileType*>(user);
    sf_count_t n = std::max<sf_count_t>(0, std::min(count, m->Size - m->Position));
    if (n > 0) std::memcpy(out, m->Data + m->Position, static_cast<size_t>(n));
    m->Position += n;
    return n;
}
// libsndfile's callback table has a slot for writing; this file is opened for reading, so the slot
// just reports nothing written.
sf_count_t MemoryWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemoryTell(void* user) { return static_cast<MemoryFileType*>(user)->Position; }

constexpr uint16_t FormatPcm = 1;

}  // namespace

int64_t SoundWaveImageLength(const uint8_t* data, size_t size) {
    if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return -1;
    // Added in 64 bits: a size field of 0xFFFFFFFF gives 4294967303, where 32 bits would wrap to
    // 7. The result may exceed the bytes at hand or be as small as 8, so callers must check it.
    return int64_t(Read32(data + 4)) + 8;
}

std::shared_ptr<const SoundWaveDataType> DecodeWaveImage(const uint8_t* data, size_t size,
                                                         std::string& error) {
    const int64_t imageLength = SoundWaveImageLength(data, size);
    if (imageLength < 0) {
        error = "not a RIFF WAVE image";
        return nullptr;
    }
    if (imageLength > static_cast<int64_t>(size)) {
        error = "image of " + std::to_string(imageLength) + " bytes runs past the " + std::to_string(size) +
                " bytes at hand";
        return nullptr;
    }
    // The walk below starts at byte 12 and subtracts unsigned offsets. A RIFF size of 2 would give
    // an end of 10, and 10 - 12 would wrap to a huge count.
    if (imageLength < 12) {
        error = "RIFF size " + std::to_string(imageLength - 8) + " is smaller than its own header";
        return nullptr;
    }
    const size_t end = static_cast<size_t>(imageLength);

    // Walk the chunks: each a 4-byte id, a 32-bit size and its bytes, padded to even.
    SoundFormatType format;
    bool haveFormat = false, haveData = false;
    uint32_t dataSize = 0;
    size_t pos = 12;
    // pos never passes end, so the subtraction cannot wrap. Fewer than 8 bytes left over cannot
    // hold a chunk header and are ignored.
    while (end - pos >= 8) {
        const uint8_t* id = data + pos;
        const uint32_t chunkSize = Read32(data + pos + 4);
        pos += 8;
        // Compared with the bytes that remain rather than adding to pos first, so a huge size
        // cannot overflow the test. pos already stands behind the header, hence the 8 taken off in
        // the message.
        if (chunkSize > end - pos) {
            error = "chunk of " + std::to_string(chunkSize) + " bytes at " + std::to_string(pos - 8) +
                    " runs past the image";
            return nullptr;
        }
        // The first format chunk counts and later ones are skipped, as with data chunks.
        if (std::memcmp(id, "fmt ", 4) == 0 && !haveFormat) {
            if (chunkSize < 16) {
                error = "format chunk too short";
                return nullptr;
            }
            const uint8_t* f = data + pos;
            format.FormatTag = Read16(f);
            format.Channels = Read16(f + 2);
            format.SamplesPerSecond = Read32(f + 4);
            format.BytesPerSecond = Read32(f + 8);
            format.BlockAlign = Read16(f + 12);
            format.BitsPerSample = Read16(f + 14);
            format.ExtraSize = chunkSize >= 18 ? Read16(f + 16) : 0;
            haveFormat = true;
        } else if (std::memcmp(id, "data", 4) == 0 && !haveData) {
            // Just the size is kept; libsndfile finds the samples itself when it opens the image.
            dataSize = chunkSize;
            haveData = true;
        }
        // A 5-byte chunk takes up 6. If the last odd chunk lacks its pad byte, pos would land one
        // past the end, so it is pulled back to keep the loop's subtraction valid.
        pos += chunkSize + (chunkSize & 1);
        if (pos > end) pos = end;
    }
    if (!haveFormat || !haveData) {
        error = haveFormat ? "no data chunk" : "no format chunk";
        return nullptr;
    }
    // The block size must agree with the other fields, 2 * 16 / 8 = 4 for 16-bit stereo. This also
    // rules out zero before the division below.
    if (format.FormatTag != FormatPcm || (format.Channels != 1 && format.Channels != 2) ||
        (format.BitsPerSample != 8 && format.BitsPerSample != 16) ||
        format.BlockAlign != format.Channels * format.BitsPerSample / 8 || format.SamplesPerSecond < 1000 ||
        format.SamplesPerSecond > 192000) {
        error = "unsupported format (tag " + std::to_string(format.FormatTag) + ", " +
                std::to_string(format.Channels) + " channels, " + std::to_string(format.BitsPerSample) +
                " bits, " + std::to_string(format.SamplesPerSecond) + " Hz)";
        return nullptr;
    }
    // A trailing partial frame is dropped: 10 bytes of 4-byte frames make 2 frames.
    const int64_t frames = dataSize / format.BlockAlign;
    if (frames < 1) {
        error = "no sample data";
        return nullptr;
    }

    // The decoder's view stops at the image's end, so data that follows it stays out of reach.
    // Both locals must outlive the open file, which calls back into them.
    MemoryFileType memory{data, static_cast<sf_count_t>(end), 0};
    SF_VIRTUAL_IO io{MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
    if (!file) {
        error = std::string("decoder: ") + sf_strerror(nullptr);
        return nullptr;
    }
    // The sample buffer is sized from the format chunk's channels, but the decoder writes by its
    // own count; a mismatch could write past the buffer.
    if (info.channels != format.Channels || info.samplerate != static_cast<int>(format.SamplesPerSecond)) {
        sf_close(file);
        error = "decoder disagrees with the format chunk";
        return nullptr;
    }
    auto wave = std::make_shared<SoundWaveDataType>();
    wave->Format = format;
    wave->Channels = format.Channels;
    wave->Samples.resize(static_cast<size_t>(frames) * wave->Channels);
    // Counts are in frames here, not in single floats, so got is multiplied by the channels below.
    const sf_count_t got = sf_readf_float(file, wave->Samples.data(), frames);
    sf_close(file);
    if (got < 1) {
        error = "decoder read no samples";
        return nullptr;
    }
    // A decoder that stops short leaves the rest silent rather than shortening the
    // wave: positions stay those of the file's own data size.
    std::fill(wave->Samples.begin() + got * wave->Channels, wave->Samples.end(), 0.0f);
    wave->Frames = frames;
    return wave;
}
