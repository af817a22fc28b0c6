// Scrambled record files, the two memory read channels and containers.
//
// The game's text data files are read whole into one of two memory channels and then
// consumed record by record: a 32-bit little-endian length and that many bytes, each
// XORed with the next value of a seeded linear congruential stream that runs on from
// record to record. Channel 0 serves model, skeleton and baked-shadow files, channel 1
// the text files. A damaged record (length outside 0..8192, or running past the end)
// throws LoadError naming the file; the position never moves backwards.
//
// Containers are directories of named entries with absolute offsets; one directory is
// held at a time.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

// Starting state of every scrambled text file and of the model files. The reader and
// the writers in tools/ both take it from here.
constexpr uint32_t TextFileSeed = 0x51ED2701u;

constexpr int MemChannelCount = 2;
constexpr int MaxRecordLength = 8192;

struct MemChannelType {
    std::vector<uint8_t> Buffer;  // only grows; a later load reuses it
    int32_t Size = 0;             // bytes loaded
    int32_t Position = 0;         // next byte to read, 0-based
    uint32_t Seed = 0;            // scrambler state
    std::string FileName;         // for error messages
};

extern MemChannelType MemChannels[MemChannelCount];

// One step of the record stream: the next state from s.
constexpr uint32_t ScrambleStep(uint32_t s) { return s * 134775813u + 1u; }
// XORs the stream into bytes from state seed; returns the state after the last byte.
uint32_t ScrambleBytes(uint8_t* bytes, size_t count, uint32_t seed);

// Reads the whole file into the channel; throws LoadError when it cannot be opened or read.
void MemFileLoad(const std::string& path, int channel);
// Loads bytes already in memory (tests, fuzzing, container entries).
void MemFileLoadBytes(const uint8_t* data, size_t size, int channel, const std::string& name = "");
int32_t MemFileRead(void* destination, int32_t count, int channel);
void MemFileSeek(int32_t position, int channel);
bool MemFileEof(int channel);
void MemFileClear(int channel);
void SetChannelSeed(uint32_t seed, int channel);
uint32_t GetChannelSeed(int channel);

std::string ReadScrambledString(int channel);
std::string ReadScrambledShortString(int channel, int maxLength);

// Containers.
struct ContainerEntryType {
    std::string Name;  // upper-cased, at most 255 characters
    int32_t Offset = 0;
};
struct ContainerType {
    std::string Path;  // the file the directory came from
    int64_t FileSize = 0;
    std::vector<ContainerEntryType> Entries;
};
extern ContainerType Container;

// Reads the directory; a missing file gives an empty directory. A lying directory (a count
// or a name beyond the file) throws LoadError and leaves the directory empty; an entry whose
// offset lies outside the file is kept, and fails when it is read.
void OpenContainer(const std::string& path);
bool ContainerHasEntry(std::string_view name);
// Opens the container's file and positions it at the entry; an absent entry leaves file as it was.
bool OpenContainerEntry(std::string_view name, std::ifstream& file);
// The entry's byte range: from its offset to the next entry's offset above it, or the file's
// end. For an offset outside the file the range is no run of the file's bytes (below 0, or
// its end before its begin), and reading it fails.
bool ContainerEntryRange(std::string_view name, int64_t& begin, int64_t& end);
void ResetRecords();  // empties both channels and the container directory
