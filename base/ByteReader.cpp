/*
 * Decodes little-endian values from a span of bytes held elsewhere, and loads files whole or in
 * part into vectors. Reads of the data go through Take, which checks the bytes left before it
 * moves the position, so a refused Take leaves the position unchanged. Strings and counts remember
 * where their length began, so that an error points there and not past it. The load functions turn
 * a failed platform read into the same LoadError.
 */
#include "base/ByteReader.h"

#include <cstring>

#include "base/UnitLoadError.h"
#include "platform/PlatformFiles.h"

ByteReader::ByteReader(std::span<const uint8_t> bytes, std::string file, int64_t origin)
    : bytes_(bytes), file_(std::move(file)), origin_(origin) {}

void ByteReader::Fail(const std::string& what) const { FailAt(position_, what); }

// The offset counts from the start of the span. With an origin of 1000, a failure at 24 is
// reported as 1024.
void ByteReader::FailAt(size_t offset, const std::string& what) const {
    throw LoadError(file_, origin_ + static_cast<int64_t>(offset), what);
}

const uint8_t* ByteReader::Take(size_t n, const char* what) {
    // Compares with the bytes left instead of adding n to the position, since a huge n could wrap
    // that sum. Zero bytes may be taken even at the end.
    if (n > Remaining())
        Fail(std::string(what) + " of " + std::to_string(n) + " bytes with " + std::to_string(Remaining()) +
             " left");
    const uint8_t* p = bytes_.data() + position_;
    position_ += n;
    return p;
}

uint8_t ByteReader::U8() { return *Take(1, "read"); }

uint16_t ByteReader::U16() {
    const uint8_t* p = Take(2, "read");
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t ByteReader::U32() {
    const uint8_t* p = Take(4, "read");
    // Each byte is widened first: as a plain int, a top byte of 0x80 or more shifted by 24 would
    // run into the sign bit.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

float ByteReader::F32() {
    const uint32_t bits = U32();
    float f;
    // Copies the bit pattern without breaking the aliasing rules; NaN and infinity come through as
    // stored.
    std::memcpy(&f, &bits, 4);
    return f;
}

double ByteReader::F64() {
    // The low half is read in a statement of its own, because the operands of | have no fixed
    // order and two reads in one expression could swap the halves.
    const uint64_t low = U32();
    const uint64_t bits = low | uint64_t(U32()) << 32;
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

Vector3Type ByteReader::Vec3() {
    // Declarators run left to right, so x is read before y. Only z is read inside the call, where
    // the order of arguments is not fixed.
    const float x = F32(), y = F32();
    return Vector3(x, y, F32());
}

std::string ByteReader::Str32(int32_t maxLength) {
    const size_t at = position_;
    const int32_t n = I32();
    if (n < 0 || n > maxLength)
        FailAt(at, "string length " + std::to_string(n) + " outside 0.." + std::to_string(maxLength));
    // Text would refuse this too, but would name the offset after the length instead of the
    // length's own.
    if (size_t(n) > Remaining())
        FailAt(at, "string of " + std::to_string(n) + " bytes with " + std::to_string(Remaining()) + " left");
    return Text(size_t(n));
}

std::string ByteReader::Str8() {
    const size_t at = position_;
    const uint8_t n = U8();
    if (n > Remaining())
        FailAt(at, "string of " + std::to_string(n) + " bytes with " + std::to_string(Remaining()) + " left");
    return Text(n);
}

std::string ByteReader::Text(size_t n) {
    const uint8_t* p = Take(n, "text");
    return std::string(reinterpret_cast<const char*>(p), n);
}

// The span points into the reader's data and is valid only as long as those bytes are.
std::span<const uint8_t> ByteReader::Raw(size_t n) { return {Take(n, "byte run"), n}; }

void ByteReader::RawTo(void* destination, size_t n) {
    const uint8_t* p = Take(n, "byte run");
    // An empty span may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (n > 0) std::memcpy(destination, p, n);
}

void ByteReader::Skip(size_t n) { Take(n, "skip"); }

void ByteReader::Seek(size_t position) {
    // Keeps the position within the size, on which the unsigned subtraction in Remaining depends.
    if (position > bytes_.size())
        Fail("seek to " + std::to_string(position) + " past the end at " + std::to_string(bytes_.size()));
    position_ = position;
}

size_t ByteReader::CheckCountAt(size_t offset, int64_t count, size_t elementSize, int64_t maxCount,
                                const char* what) const {
    if (count < 0 || count > maxCount)
        FailAt(offset,
               std::string(what) + " " + std::to_string(count) + " outside 0.." + std::to_string(maxCount));
    // Divides rather than multiplies, so a large count cannot overflow. With 10 bytes left and
    // elements of 4, 10 / 4 is 2 and a count of 3 is refused. An element size of 0 skips the test,
    // and with it a division by zero.
    if (elementSize > 0 && uint64_t(count) > Remaining() / elementSize)
        FailAt(offset, std::string(what) + " " + std::to_string(count) + " exceeds the " +
                           std::to_string(Remaining()) + " bytes left");
    return size_t(count);
}

size_t ByteReader::CheckCount(int64_t count, size_t elementSize, int64_t maxCount, const char* what) const {
    return CheckCountAt(position_, count, elementSize, maxCount, what);
}

size_t ByteReader::CountI32(size_t elementSize, int64_t maxCount, const char* what) {
    const size_t at = position_;  // a failure names the count's own offset
    const int32_t count = I32();
    return CheckCountAt(at, count, elementSize, maxCount, what);
}

std::vector<uint8_t> LoadFilePart(const std::string& path, int64_t offset, int64_t maxBytes) {
    std::vector<uint8_t> bytes;
    const PlatformFileRead read = PlatformReadFile(path, bytes, maxBytes, offset);
    if (!read.Ok()) throw LoadError(path, offset, read.Error);
    return bytes;
}

namespace {
void CheckWholeRead(const PlatformFileRead& read, const std::string& path, int64_t maxBytes) {
    if (!read.Ok()) throw LoadError(path, 0, read.Error);
    // A file of exactly maxBytes passes.
    if (read.FileSize > maxBytes)
        throw LoadError(path, 0,
                        "file of " + std::to_string(read.FileSize) + " bytes is over the limit of " +
                            std::to_string(maxBytes));
}
}  // namespace

std::vector<uint8_t> LoadWholeFile(const std::string& path, int64_t maxBytes) {
    std::vector<uint8_t> bytes;
    // One look at the file: one over the limit is measured, not read, so it costs nothing.
    const PlatformFileRead read = PlatformReadWholeFile(path, bytes, maxBytes);
    CheckWholeRead(read, path, maxBytes);
    return bytes;
}

bool LoadWholeFileIfThere(const std::string& path, int64_t maxBytes, std::vector<uint8_t>& bytes,
                          std::string& resolved) {
    const PlatformFileRead read = PlatformReadWholeFile(path, bytes, maxBytes);
    // Absence is an answer here, not an error, so it is settled before CheckWholeRead can throw;
    // `resolved` is then left as it was. Other read failures still throw.
    if (read.Missing || read.NotAFile) return false;
    resolved = read.Path;
    CheckWholeRead(read, resolved, maxBytes);
    return true;
}
