/*
 * Builds binary files in memory, checks the heads of those read back, and puts finished bytes on
 * disk so that a broken write leaves the old file in place. The writer's methods append to one
 * byte buffer, lowest byte first, and when a listing is attached they also add a readable line for
 * each value. WriteFileAtomically takes such bytes through a temporary file and a rename.
 * RemoveStaleTemporaryFiles clears what a killed write left behind. KillAtWriteStep is the one
 * global here, and it can stop a write at a chosen step.
 */
#include "data/UnitBinaryFile.h"

#include "platform/PlatformFiles.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int32_t ReadFileVersion(ByteReader& reader, int32_t oldest, int32_t newest) {
    // The position is taken before the read, so the error points at the start of the version field
    // and not behind it.
    const size_t at = reader.Position();
    const int32_t version = reader.I32();
    if (version < oldest || version > newest)
        reader.FailAt(at, "version " + std::to_string(version) + " outside " + std::to_string(oldest) + ".." +
                              std::to_string(newest));
    return version;
}

void ReadFileMagic(ByteReader& reader, std::string_view magic) {
    const size_t at = reader.Position();
    if (reader.Text(magic.size()) != magic)
        reader.FailAt(at, "not a file of this kind (no \"" + std::string(magic) + "\")");
}

// Most fields are a few bytes: the file grows by them and they are copied in, which costs
// far less than a general insert at the end each time (a save appends tens of thousands).
void ByteFileWriter::Append(const void* data, size_t size) {
    // An empty view may carry a null pointer, which memcpy must not be given even for zero bytes.
    if (size == 0) return;
    const size_t at = bytes_.size();
    // Growing may move the buffer, so the data passed in must not point into it.
    bytes_.resize(at + size);
    std::memcpy(bytes_.data() + at, data, size);
}

// Callers check listing_ first; there is no test here. A U16 of 513 gives the line "u16 513".
void ByteFileWriter::List(std::string_view kind, std::string_view value) {
    listing_->append(kind);
    listing_->push_back(' ');
    listing_->append(value);
    listing_->push_back('\n');
}

// Adds a heading to the listing only. The file's bytes are the same with or without it.
void ByteFileWriter::Section(std::string_view name) {
    if (!listing_) return;
    listing_->append("[");
    listing_->append(name);
    listing_->append("]\n");
}

namespace {

// Nine significant digits name every float exactly, seventeen every double.
std::string ExactFloat(double v, int digits) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*g", digits, v);
    return text;
}

std::string Hex(const uint8_t* p, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        text.push_back(digits[p[i] >> 4]);
        text.push_back(digits[p[i] & 15]);
    }
    return text;
}

// Control characters are escaped so that a value always stays on one line of the listing: a line
// break becomes \x0a. Bytes from 128 up pass through unchanged.
std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        // Plain char may be signed; without the cast, bytes from 128 up would compare as negative
        // and be escaped as control characters.
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted.push_back('\\');
            quoted.push_back(c);
        } else if (u < 32 || u == 127) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", u);
            quoted += escape;
        } else {
            quoted.push_back(c);
        }
    }
    return quoted + "\"";
}

}  // namespace

void ByteFileWriter::U8(uint8_t v) {
    Append(&v, 1);
    if (listing_) List("u8", std::to_string(v));
}

void ByteFileWriter::I8(int8_t v) {
    Append(&v, 1);
    if (listing_) List("i8", std::to_string(v));
}

void ByteFileWriter::U16(uint16_t v) {
    const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    Append(b, 2);
    if (listing_) List("u16", std::to_string(v));
}

// Goes through the unsigned type so the shift works on plain bits: -2 becomes 65534 and is stored
// as fe ff, while the listing still says -2.
void ByteFileWriter::I16(int16_t v) {
    const uint16_t u = static_cast<uint16_t>(v);
    const uint8_t b[2] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8)};
    Append(b, 2);
    if (listing_) List("i16", std::to_string(v));
}

namespace {
void LittleEndian32(uint32_t v, uint8_t (&b)[4]) {
    b[0] = static_cast<uint8_t>(v);
    b[1] = static_cast<uint8_t>(v >> 8);
    b[2] = static_cast<uint8_t>(v >> 16);
    b[3] = static_cast<uint8_t>(v >> 24);
}
}  // namespace

void ByteFileWriter::U32(uint32_t v) {
    uint8_t b[4];
    LittleEndian32(v, b);
    Append(b, 4);
    if (listing_) List("u32", std::to_string(v));
}

void ByteFileWriter::I32(int32_t v) {
    uint8_t b[4];
    LittleEndian32(static_cast<uint32_t>(v), b);
    Append(b, 4);
    if (listing_) List("i32", std::to_string(v));
}

void ByteFileWriter::F32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    uint8_t b[4];
    LittleEndian32(bits, b);
    Append(b, 4);
    // Only a NaN differs from itself. It is listed by its stored bytes, since a number format
    // would hide which NaN it was; 7fc00000 appears as nan:0000c07f.
    if (listing_) List("f32", v == v ? ExactFloat(v, 9) : "nan:" + Hex(b, 4));
}

void ByteFileWriter::F64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(bits >> (8 * i));
    Append(b, 8);
    if (listing_) List("f64", v == v ? ExactFloat(v, 17) : "nan:" + Hex(b, 8));
}

void ByteFileWriter::Vec3(const Vector3Type& v) {
    F32(v.x);
    F32(v.y);
    F32(v.z);
}

// The length comes first and no terminator follows: "ab" is stored as 02 00 00 00 61 62.
void ByteFileWriter::Str32(std::string_view text) {
    uint8_t b[4];
    LittleEndian32(static_cast<uint32_t>(text.size()), b);
    Append(b, 4);
    Append(text.data(), text.size());
    if (listing_) List("str32", Quoted(text));
}

void ByteFileWriter::Str8(std::string_view text) {
    // The length has to fit in one byte, so longer text is cut to its first 255 bytes; the listing
    // shows the cut text too.
    text = text.substr(0, 255);
    const uint8_t size = static_cast<uint8_t>(text.size());
    Append(&size, 1);
    Append(text.data(), text.size());
    if (listing_) List("str8", Quoted(text));
}

// Stores no length, so a reader must know the size beforehand, as ReadFileMagic does.
void ByteFileWriter::Text(std::string_view text) {
    Append(text.data(), text.size());
    if (listing_) List("text", Quoted(text));
}

void ByteFileWriter::Raw(const void* data, size_t size) {
    Append(data, size);
    if (listing_) List("raw", std::to_string(size) + " " + Hex(static_cast<const uint8_t*>(data), size));
}

namespace {

// The error number is passed in because clean-up calls between the failure and this one may change
// errno. Returning false lets a caller report and leave in one statement.
bool Failed(std::string* reason, const std::string& what, int error) {
    if (reason) *reason = what + ": " + std::strerror(error);
    return false;
}

}  // namespace

int32_t KillAtWriteStep = 0;

void ResetBinaryFile() { KillAtWriteStep = 0; }

namespace {

constexpr size_t WriteBlockSize = 64 * 1024;

// One step of an atomic write passed; the killed-save test hook ends the process here.
void PassWriteStep(int32_t& step) {
    // Steps count from 1. A file of 100,000 bytes passes 1 on creation, 2 and 3 after its two
    // blocks, 4 once flushed and closed, 5 after the rename and 6 after the folder's sync. SIGKILL
    // allows no clean-up, so a kill before the rename leaves the temporary file.
    ++step;
    if (KillAtWriteStep > 0 && step == KillAtWriteStep) ::kill(::getpid(), SIGKILL);
}

// "a/b.sav" gives "a", "/b.sav" gives "/", and a bare "b.sav" gives ".".
std::string FolderOf(const std::string& file) {
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : file.substr(0, slash);
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes, std::string* reason) {
    const std::string target = ResolvePath(path);
    // The temporary file sits beside the target because a rename cannot cross file systems.
    const std::string temporary = target + ".tmp";
    int32_t step = 0;
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Failed(reason, "cannot create " + temporary, errno);
    PassWriteStep(step);
    for (size_t done = 0; done < bytes.size(); done += WriteBlockSize) {
        if (const int error = PlatformWriteAll(fd, bytes.data() + done, std::min(WriteBlockSize, bytes.size() - done))) {
            ::close(fd);
            ::unlink(temporary.c_str());
            return Failed(reason, "cannot write " + temporary, error);
        }
        PassWriteStep(step);
    }
    // The data must reach the disk before the rename; otherwise a power cut could leave the new
    // name on incomplete contents.
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return Failed(reason, "cannot flush " + temporary, error);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return Failed(reason, "cannot close " + temporary, error);
    }
    PassWriteStep(step);
    // The rename swaps the file in one step. Up to here every failure leaves the old target as it
    // was.
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return Failed(reason, "cannot replace " + target, error);
    }
    PassWriteStep(step);
    // The file is whole under its name either way; a folder that cannot be synced (some
    // file systems refuse it) only leaves the rename's durability to the system.
    const int folder = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    PassWriteStep(step);
    return true;
}

// Must not run while a write into the same folder is under way, because it would take that write's
// temporary file and the rename would fail.
void RemoveStaleTemporaryFiles(const std::string& folder) {
    const std::string resolved = ResolvePath(folder);
    DIR* dir = ::opendir(resolved.empty() ? "." : resolved.c_str());
    if (!dir) return;
    // Names are gathered first and removed after the folder is closed, so the folder does not
    // change while it is being read.
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) stale.push_back(name);
    }
    ::closedir(dir);
    std::string prefix = resolved;
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    for (const std::string& name : stale) {
        struct stat info{};
        const std::string file = prefix + name;
        // Looks at the entry itself without following links, so folders and symbolic links that
        // end in .tmp stay.
        if (::lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(file.c_str());
    }
    ResetPathCache();
}
