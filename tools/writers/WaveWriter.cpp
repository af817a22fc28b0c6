/*
 * Builds wave images from 16-bit samples, makes simple test signals for them and packs named
 * images into sound files. Sizes and offsets are worked out before any byte is written, so those
 * sums must follow every change to the layout.
 */
#include "tools/writers/WaveWriter.h"

#include <algorithm>

#include "tools/writers/ByteWriter.h"

std::vector<uint8_t> BuildWaveImage(int channels, int rate, int bits, const std::vector<int16_t>& samples,
                                    int extraSize) {
    // The sizes fit the written samples for 8 and 16 bits; any value but 8 writes two bytes a
    // sample.
    const int bytesPerSample = bits / 8;
    const uint32_t dataSize = static_cast<uint32_t>(samples.size() * bytesPerSample);
    const uint32_t formatSize = extraSize >= 0 ? 18 : 16;
    Bytes out;
    // The RIFF size leaves out its own 8-byte start: three 8-bit samples give 4 + 8 + 16 + 8 + 3
    // and a pad byte, 40.
    out.Text("RIFF").U32(4 + 8 + formatSize + 8 + dataSize + (dataSize & 1)).Text("WAVE");
    out.Text("fmt ").U32(formatSize);
    out.U16(1).U16(static_cast<uint16_t>(channels)).U32(static_cast<uint32_t>(rate));
    out.U32(static_cast<uint32_t>(rate * channels * bytesPerSample));
    out.U16(static_cast<uint16_t>(channels * bytesPerSample)).U16(static_cast<uint16_t>(bits));
    if (extraSize >= 0) out.U16(static_cast<uint16_t>(extraSize));
    out.Text("data").U32(dataSize);
    for (int16_t s : samples) {
        if (bits == 8)
            out.U8(static_cast<uint8_t>((s >> 8) + 128));
        else
            out.U16(static_cast<uint16_t>(s));
    }
    // Chunks begin at even offsets; the pad byte counts in the RIFF size but not in the data size.
    if (dataSize & 1) out.U8(0);
    return out;
}

std::vector<int16_t> ConstantSamples(int frames, int channels, int16_t value) {
    return std::vector<int16_t>(static_cast<size_t>(frames) * channels, value);
}

std::vector<int16_t> RampSamples(int frames, int channels, int16_t start, int16_t step) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * channels);
    // Unsigned counting wraps modulo 65536: 32767 plus a step of 1 is stored as -32768.
    uint16_t v = static_cast<uint16_t>(start);
    for (int16_t& s : out) {
        s = static_cast<int16_t>(v);
        v = static_cast<uint16_t>(v + static_cast<uint16_t>(step));
    }
    return out;
}

std::vector<uint8_t>
BuildSoundFile(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries) {
    size_t offset = 4;
    for (const auto& e : entries) offset += 1 + std::min<size_t>(e.first.size(), 255) + 4;
    Bytes out;
    out.I32(static_cast<int32_t>(entries.size()));
    size_t previous = offset;
    for (const auto& e : entries) {
        out.Str8(e.first.substr(0, 255));
        // With the directory ending at 30, entries of 10, 0 and 5 bytes get offsets 30, 30 and 40.
        // An empty first entry gets the directory's end.
        if (e.second.empty()) {
            out.I32(static_cast<int32_t>(previous));
        } else {
            out.I32(static_cast<int32_t>(offset));
            previous = offset;
            offset += e.second.size();
        }
    }
    for (const auto& e : entries) out.Append(e.second);
    return out;
}
