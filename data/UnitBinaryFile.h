// The engine's own binary files (saved games, the best-score table, ground and object
// fragments): what their readers need on top of base/ByteReader, the writer that mirrors
// it field for field, and the one way such a file is replaced on disk.
//
// Files are little-endian, field by field, with nothing between fields; strings are a
// length and their bytes. A reader checks the version before it reads a field that a
// version lacks (VersionHas) and every count against the bytes left (ByteReader::CountI32)
// before it sizes anything. A writer builds the whole file in memory and hands it to
// WriteFileAtomically, so a failed save never leaves a half-written file behind: the old
// file stays as it was.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/ByteReader.h"
#include "base/UnitMath.h"

// Reads the file's version word (int32) and throws LoadError at its offset when it lies
// outside oldest..newest.
int32_t ReadFileVersion(ByteReader& reader, int32_t oldest, int32_t newest);
// Reads a fixed text of magic.size() bytes and throws LoadError at its offset when it differs.
void ReadFileMagic(ByteReader& reader, std::string_view magic);
// A file of this version holds the fields added in version `since`.
constexpr bool VersionHas(int32_t version, int32_t since) { return version >= since; }

// Builds a file in memory; each call appends one field as ByteReader reads it back.
class ByteFileWriter {
  public:
    void U8(uint8_t v);
    void I8(int8_t v);
    void U16(uint16_t v);
    void I16(int16_t v);
    void U32(uint32_t v);
    void I32(int32_t v);
    void F32(float v);
    void F64(double v);                       // a 64-bit float (day counts)
    void Vec3(const Vector3Type& v);          // three F32: x, y, z
    void Str32(std::string_view text);        // 32-bit length and the bytes
    void Str8(std::string_view text);         // 8-bit length and the bytes; cut to 255
    void Text(std::string_view text);         // the bytes as they stand, no length
    void Raw(const void* data, size_t size);  // a record or array as it lies in memory

    ByteFileWriter() = default;
    // Builds the file in the storage of `storage`, emptied first: a writer of files that come
    // often and large hands the storage on from one file to the next (TakeBytes).
    explicit ByteFileWriter(std::vector<uint8_t> storage) : bytes_(std::move(storage)) { bytes_.clear(); }
    void Reserve(size_t size) { bytes_.reserve(size); }  // room for a file of about this size
    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    size_t Size() const { return bytes_.size(); }
    std::vector<uint8_t> TakeBytes() { return std::move(bytes_); }  // the file; the writer is left empty

    // With a listing, every field written is also told there as a text line: its kind and
    // value (floats with nine digits, which name a float exactly; strings quoted; records in
    // hex), and Section puts a heading between the file's parts. Without one both cost
    // nothing but a test.
    void ListTo(std::string* listing) { listing_ = listing; }
    void Section(std::string_view name);

  private:
    void Append(const void* data, size_t size);
    void List(std::string_view kind, std::string_view value);
    std::vector<uint8_t> bytes_;
    std::string* listing_ = nullptr;
};

// Replaces the file at path with bytes: they go to path + ".tmp" in the same folder, are
// flushed to the disk, and the temporary file is then renamed over path. When any step
// fails the temporary file is removed, the old file is left untouched and the result is
// false, with the reason in *reason when given.
// After the rename the folder is synced too, so the new name survives a power cut.
bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes,
                         std::string* reason = nullptr);

// A write killed part way leaves its temporary file behind. Start-up removes every
// "NAME.tmp" in folder (only files; the name before ".tmp" is not checked, as only the
// atomic writes make such files there), so none is ever read or listed as a saved game.
void RemoveStaleTemporaryFiles(const std::string& folder);

// Killed-save testing (the program's --crash-at-save-step): when above 0, that step of
// each atomic write ends the process with SIGKILL, as `kill -9` or a power cut would.
// Steps: 1 the temporary file made, then one after each 64 KB written (the last block
// may be shorter), then the flush, the rename and the folder's sync.
extern int32_t KillAtWriteStep;
void ResetBinaryFile();  // KillAtWriteStep 0
