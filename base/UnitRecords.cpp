#include "base/UnitRecords.h"

#include "base/ByteReader.h"
#include "base/UnitLoadError.h"
#include "base/UnitUtils.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>

#include "platform/PlatformFiles.h"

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
    // Read before the channel changes: a file that cannot be read leaves it as it was.
    std::vector<uint8_t> bytes = LoadWholeFile(path, /*maxBytes=*/INT32_MAX);
    ch.Size = static_cast<int32_t>(bytes.size());
    if (ch.Buffer.size() < bytes.size()) ch.Buffer.resize(bytes.size());
    if (!bytes.empty()) std::memcpy(ch.Buffer.data(), bytes.data(), bytes.size());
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
    ByteReader reader(ch.Buffer.data(), static_cast<size_t>(ch.Size), ch.FileName);
    reader.Seek(static_cast<size_t>(ch.Position));
    std::string text;
    try {
        text = reader.Str32(MaxRecordLength);
    } catch (const LoadError&) {
        ch.Position = ch.Size;  // a damaged record ends the reading of this file
        throw;
    }
    ch.Seed = ScrambleBytes(reinterpret_cast<uint8_t*>(text.data()), text.size(), ch.Seed);
    ch.Position = static_cast<int32_t>(reader.Position());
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
    std::vector<uint8_t> bytes;
    const PlatformFileRead read = PlatformReadFile(path, bytes, /*maxBytes=*/INT32_MAX);
    if (read.Missing) return;  // the remembered path stays, so nothing opens from a missing file
    if (!read.Ok()) throw LoadError(path, 0, read.Error);
    Container.Path = path;
    Container.FileSize = read.FileSize;

    ByteReader reader(bytes, path);
    // Each row takes at least 5 bytes (an empty name and an offset).
    const size_t count = reader.CountI32(/*elementSize=*/5, /*maxCount=*/INT32_MAX, "container entry count");
    std::vector<ContainerEntryType> entries;
    entries.reserve(count);
    // An offset is taken as it stands: an entry whose data lie outside the file fails when it is
    // read (its range then reads nothing), and the entries beside it stay usable.
    for (size_t i = 0; i < count; ++i) {
        ContainerEntryType e;
        e.Name = UpperCase(reader.Str8());
        e.Offset = reader.I32();
        entries.push_back(std::move(e));
    }
    Container.Entries = std::move(entries);
}

static const ContainerEntryType* FindEntry(std::string_view name) {
    // The whole name: a longer one than a row holds is no row's, not the row of its start.
    const std::string key = UpperCase(name);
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
