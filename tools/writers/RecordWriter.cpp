/*
 * Packs text lines into length-prefixed scrambled records and reads them back, splits plain text
 * into lines and builds containers of named data. The scramble state runs on from one record to
 * the next, so records can be decoded only in order from the first, with the seed they were
 * written with.
 */
#include "tools/writers/RecordWriter.h"

#include "tools/writers/ByteWriter.h"

bool ScrambleRecords(const std::vector<std::string>& lines, std::vector<uint8_t>& out, uint32_t seed) {
    out.clear();
    uint32_t s = seed;
    for (const std::string& line : lines) {
        // On refusal out keeps the records written before the long line.
        if (line.size() > static_cast<size_t>(MaxRecordLength)) return false;
        const uint32_t n = static_cast<uint32_t>(line.size());
        // The length stays unscrambled, low byte first: 300 gives 2C 01 00 00.
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(n >> (8 * k)));
        const size_t at = out.size();
        out.insert(out.end(), line.begin(), line.end());
        s = ScrambleBytes(out.data() + at, line.size(), s);
    }
    return true;
}

std::vector<uint8_t> ScrambleRecords(const std::vector<std::string>& lines, uint32_t seed) {
    std::vector<uint8_t> out;
    ScrambleRecords(lines, out, seed);
    return out;
}

bool WriteScrambledFile(const std::string& path, const std::vector<std::string>& lines, uint32_t seed) {
    std::vector<uint8_t> bytes;
    return ScrambleRecords(lines, bytes, seed) && WriteFileBytes(path, bytes);
}

std::vector<std::string> DescrambleRecords(const std::vector<uint8_t>& bytes, uint32_t seed,
                                           const std::string& name) {
    // Runs through the engine's own reader on channel 1, then frees the channel again.
    MemFileLoadBytes(bytes.data(), bytes.size(), 1, name);
    SetChannelSeed(seed, 1);
    std::vector<std::string> lines;
    try {
        while (!MemFileEof(1)) lines.push_back(ReadScrambledString(1));
    } catch (...) {
        MemFileClear(1);
        throw;
    }
    MemFileClear(1);
    return lines;
}

std::vector<uint8_t>
BuildContainer(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries) {
    // Offsets count from the start of the file, so the directory is measured first: one entry
    // named "ab" takes 4 + 1 + 2 + 4, and its data begin at 11. The cut to 255 must match the one
    // made when the name is written.
    size_t directory = 4;
    for (const auto& e : entries) directory += 1 + std::min<size_t>(e.first.size(), 255) + 4;
    Bytes out;
    out.I32(static_cast<int32_t>(entries.size()));
    size_t offset = directory;
    for (const auto& e : entries) {
        out.Str8(e.first.substr(0, 255));
        out.I32(static_cast<int32_t>(offset));
        offset += e.second.size();
    }
    for (const auto& e : entries) out.Append(e.second);
    return out;
}

std::vector<std::string> SplitTextLines(const std::vector<uint8_t>& bytes) {
    std::vector<std::string> lines;
    std::string line;
    for (uint8_t b : bytes) {
        if (b == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(static_cast<char>(b));
        }
    }
    // Text ending in LF gets no extra empty line, while empty lines in between are kept.
    if (!line.empty()) lines.push_back(line);
    return lines;
}
