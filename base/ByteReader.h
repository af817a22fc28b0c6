// A bounded little-endian reader over the bytes of one file: the mirror of the writers'
// `Bytes` (tools/writers/ByteWriter.h). Every binary loader reads through it, so each read
// is checked against the end of the data and a short or lying file throws LoadError
// naming the file and the byte offset where the read went wrong; nothing is read past the
// bytes given. The reader does not own the bytes: they must outlive it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/UnitMath.h"

class ByteReader {
  public:
    // origin: where these bytes start in the file (a block read out of a larger file), so
    // an error names the offset in the file, as one would look for it there.
    ByteReader(std::span<const uint8_t> bytes, std::string file, int64_t origin = 0);
    ByteReader(const std::vector<uint8_t>& bytes, std::string file)
        : ByteReader(std::span<const uint8_t>(bytes), std::move(file)) {}
    ByteReader(std::vector<uint8_t>&&, std::string) = delete;  // would read freed bytes
    ByteReader(const uint8_t* data, size_t size, std::string file)
        : ByteReader(std::span<const uint8_t>(data, size), std::move(file)) {}

    uint8_t U8();
    int8_t I8() { return static_cast<int8_t>(U8()); }
    uint16_t U16();
    int16_t I16() { return static_cast<int16_t>(U16()); }
    uint32_t U32();
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32();
    double F64();        // a 64-bit float (the day counts of save slots and best scores)
    Vector3Type Vec3();  // three F32: x, y, z

    // A string stored as a 32-bit (or 8-bit) length and its bytes; a negative length or
    // one over maxLength throws before anything is sized.
    std::string Str32(int32_t maxLength);
    std::string Str8();
    std::string Text(size_t n);               // n bytes as they stand
    std::span<const uint8_t> Raw(size_t n);   // the next n bytes, without copying
    void RawTo(void* destination, size_t n);  // the next n bytes, copied
    void Skip(size_t n);
    void Seek(size_t position);  // to an absolute position within the data (the end included)

    // A count read from the file, checked before anything is sized: 0 <= count <= maxCount
    // and count * elementSize no more than the bytes left. Throws naming `what` otherwise.
    size_t CheckCount(int64_t count, size_t elementSize, int64_t maxCount, const char* what) const;
    size_t CountI32(size_t elementSize, int64_t maxCount, const char* what);  // I32 + CheckCount

    size_t Position() const { return position_; }
    size_t Size() const { return bytes_.size(); }
    size_t Remaining() const { return bytes_.size() - position_; }
    bool AtEnd() const { return position_ == bytes_.size(); }
    const std::string& File() const { return file_; }

    [[noreturn]] void Fail(const std::string& what) const;  // LoadError at the current position
    [[noreturn]] void FailAt(size_t offset, const std::string& what) const;

  private:
    const uint8_t* Take(size_t n, const char* what);  // advances past n bytes or throws
    size_t CheckCountAt(size_t offset, int64_t count, size_t elementSize, int64_t maxCount,
                        const char* what) const;

    std::span<const uint8_t> bytes_;
    std::string file_;
    int64_t origin_ = 0;
    size_t position_ = 0;
};

// The engine's side of the platform's one file read: a failure becomes LoadError naming the
// file. LoadWholeFile also refuses a file larger than maxBytes before allocating anything;
// LoadFilePart reads at most maxBytes from offset (fewer at the file's end).
std::vector<uint8_t> LoadWholeFile(const std::string& path, int64_t maxBytes);
// The same for a file that may be absent, in one look at the disk: false, with nothing read,
// when there is nothing of that name or no regular file; else the bytes, and the name as
// resolved on disk in `resolved`, which a failure names.
bool LoadWholeFileIfThere(const std::string& path, int64_t maxBytes, std::vector<uint8_t>& bytes,
                          std::string& resolved);
std::vector<uint8_t> LoadFilePart(const std::string& path, int64_t offset, int64_t maxBytes);
