#include "base/UnitRecords.h"

#include "base/UnitLoadError.h"
#include "base/UnitUtils.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>

MemChannelType MemChannels[MemChannelCount];
ContainerType Container;

namespace {

MemChannelType& Channel(int channel) {
    if (channel < 0 || channel >= MemChannelCount)
        throw LoadError("", 0, "no memory channel " + std::to_string(channel));
    return MemChannels[channel];
}

// Jump-ahead constants: state after k steps = Mul[k] * s + Add[k]. Eight lanes let the
// descrambler compute eight stream values from one state without a serial chain.
struct JumpTable {
    std::array<uint32_t, 9> Mul{}, Add{};
    constexpr JumpTable() {
        Mul[0] = 1;
        Add[0] = 0;
        for (int k = 1; k <= 8; ++k) {
            Mul[k] = Mul[k - 1] * 134775813u;
            Add[k] = Add[k - 1] * 134775813u + 1u;
        }
    }
};
constexpr JumpTable Jump;

}  // namespace

uint32_t ScrambleBytes(uint8_t* bytes, size_t count, uint32_t s) {
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t mask = 0;
        for (int k = 0; k < 8; ++k)
            mask |= uint64_t((Jump.Mul[k + 1] * s + Jump.Add[k + 1]) >> 24) << (8 * k);
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        word ^= mask;  // little-endian: byte k of the word is lane k
        std::memcpy(bytes + i, &word, 8);
        s = Jump.Mul[8] * s + Jump.Add[8];
    }
    for (; i < count; ++i) {
        s = ScrambleStep(s);
        bytes[i] ^= static_cast<uint8_t>(s >> 24);
    }
    return s;
}

void MemFileLoad(const std::string& path, int channel) {
    MemChannelType& ch = Channel(channel);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw LoadError(path, 0, "cannot open file");
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0 || size > INT32_MAX) throw LoadError(path, 0, "file size cannot be read or is over 2 GiB");
    in.seekg(0);
    if (ch.Buffer.size() < static_cast<size_t>(size)) ch.Buffer.resize(static_cast<size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(ch.Buffer.data()), size))
        throw LoadError(path, 0, "read error");
    ch.Size = static_cast<int32_t>(size);
    ch.Position = 0;
    ch.FileName = path;
}

void MemFileLoadBytes(const uint8_t* data, size_t size, int channel, const std::string& name) {
    MemChannelType& ch = Channel(channel);
    if (size > INT32_MAX) throw LoadError(name, 0, "data over 2 GiB");
    if (ch.Buffer.size() < size) ch.Buffer.resize(size);
    if (size > 0) std::memcpy(ch.Buffer.data(), data, size);
    ch.Size = static_cast<int32_t>(size);
    ch.Position = 0;
    ch.FileName = name;
}

int32_t MemFileRead(void* destination, int32_t count, int channel) {
    MemChannelType& ch = Channel(channel);
    if (ch.Position >= ch.Size) {
        ch.Position = ch.Size;  // a read after a seek past the end leaves the position at the end
        return 0;
    }
    int32_t n = std::min(count, ch.Size - ch.Position);
    if (n <= 0) return 0;
    std::memcpy(destination, ch.Buffer.data() + ch.Position, static_cast<size_t>(n));
    ch.Position += n;
    return n;
}

void MemFileSeek(int32_t position, int channel) {
    Channel(channel).Position = std::max<int32_t>(position, 0);
}
bool MemFileEof(int channel) {
    const MemChannelType& ch = Channel(channel);
    return ch.Position >= ch.Size;
}
void MemFileClear(int channel) {
    MemChannelType& ch = Channel(channel);
    std::vector<uint8_t>().swap(ch.Buffer);
    ch.Size = 0;
    ch.Position = 0;
}
void SetChannelSeed(uint32_t seed, int channel) { Channel(channel).Seed = seed; }
uint32_t GetChannelSeed(int channel) { return Channel(channel).Seed; }

std::string ReadScrambledString(int channel) {
    MemChannelType& ch = Channel(channel);
    if (ch.Position >= ch.Size) {
        ch.Position = ch.Size;
        return std::string();
    }
    const int32_t at = ch.Position;
    if (ch.Size - at < 4) {
        ch.Position = ch.Size;
        throw LoadError(ch.FileName, at, "record length cut off by the end of the file");
    }
    const uint8_t* p = ch.Buffer.data() + at;
    int32_t n = static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                     uint32_t(p[3]) << 24);
    if (n < 0 || n > MaxRecordLength) {
        ch.Position = ch.Size;
        throw LoadError(ch.FileName, at, "record length " + std::to_string(n) + " outside 0..8192");
    }
    if (n > ch.Size - at - 4) {
        ch.Position = ch.Size;
        throw LoadError(ch.FileName, at,
                        "record of " + std::to_string(n) + " bytes runs past the end of the file");
    }
    std::string text(reinterpret_cast<const char*>(p + 4), static_cast<size_t>(n));
    ch.Seed = ScrambleBytes(reinterpret_cast<uint8_t*>(text.data()), text.size(), ch.Seed);
    ch.Position = at + 4 + n;
    return text;
}

std::string ReadScrambledShortString(int channel, int maxLength) {
    std::string text = ReadScrambledString(channel);
    if (maxLength < 0) maxLength = 0;
    if (text.size() > static_cast<size_t>(maxLength)) text.resize(static_cast<size_t>(maxLength));
    return text;
}

// Containers ----------------------------------------------------------------

void OpenContainer(const std::string& path) {
    Container.Entries.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return;  // the remembered path stays, so nothing can be opened from a missing file
    Container.Path = path;
    in.seekg(0, std::ios::end);
    const int64_t size = in.tellg();
    in.seekg(0);
    Container.FileSize = size < 0 ? 0 : size;
    std::vector<uint8_t> bytes(static_cast<size_t>(Container.FileSize));
    if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), Container.FileSize))
        throw LoadError(path, 0, "read error");

    size_t pos = 0;
    auto need = [&](size_t n) {
        if (bytes.size() - pos < n) {
            Container.Entries.clear();
            throw LoadError(path, static_cast<int64_t>(pos),
                            "container directory runs past the end of the file");
        }
    };
    auto readInt = [&]() {
        need(4);
        int32_t v = static_cast<int32_t>(uint32_t(bytes[pos]) | uint32_t(bytes[pos + 1]) << 8 |
                                         uint32_t(bytes[pos + 2]) << 16 | uint32_t(bytes[pos + 3]) << 24);
        pos += 4;
        return v;
    };
    const int32_t count = readInt();
    // Each row takes at least 5 bytes (an empty name and an offset).
    if (count < 0 || static_cast<int64_t>(count) > static_cast<int64_t>((bytes.size() - pos) / 5)) {
        throw LoadError(path, 0, "container entry count " + std::to_string(count) + " does not fit the file");
    }
    std::vector<ContainerEntryType> entries;
    entries.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        need(1);
        size_t len = bytes[pos++];
        need(len);
        ContainerEntryType e;
        e.Name = UpperCase(std::string_view(reinterpret_cast<const char*>(bytes.data() + pos), len));
        pos += len;
        const size_t at = pos;
        e.Offset = readInt();
        if (e.Offset < 0 || e.Offset > Container.FileSize)
            throw LoadError(path, static_cast<int64_t>(at),
                            "entry " + e.Name + " offset " + std::to_string(e.Offset) +
                                " lies outside the file");
        entries.push_back(std::move(e));
    }
    Container.Entries = std::move(entries);
}

static const ContainerEntryType* FindEntry(std::string_view name) {
    const std::string key = UpperCase(name.substr(0, 255));
    for (const ContainerEntryType& e : Container.Entries)
        if (e.Name == key) return &e;
    return nullptr;
}

bool ContainerHasEntry(std::string_view name) { return FindEntry(name) != nullptr; }

bool OpenContainerEntry(std::string_view name, std::ifstream& file) {
    const ContainerEntryType* e = FindEntry(name);
    if (!e) return false;
    if (file.is_open()) file.close();
    file.clear();
    file.open(Container.Path, std::ios::binary);
    if (!file) return false;
    file.seekg(e->Offset);
    return static_cast<bool>(file);
}

bool ContainerEntryRange(std::string_view name, int64_t& begin, int64_t& end) {
    const ContainerEntryType* e = FindEntry(name);
    if (!e) return false;
    begin = e->Offset;
    end = Container.FileSize;
    for (const ContainerEntryType& other : Container.Entries)
        if (other.Offset > begin && other.Offset < end) end = other.Offset;
    return true;
}

void ResetRecords() {
    for (int c = 0; c < MemChannelCount; ++c) {
        MemFileClear(c);
        MemChannels[c].Seed = 0;
        MemChannels[c].FileName.clear();
    }
    Container = ContainerType();
}
