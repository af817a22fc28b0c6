#include "platform/PlatformFiles.h"

#include <SDL.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

// A directory's listing: lower-cased name -> the names on disk with that spelling, sorted.
// A name is looked up in the listing first. A miss reads the directory again only when it
// may have changed since the listing was taken: its modification time moved, or the
// listing was taken so soon after the directory last changed that a change within the same
// tick of the file system's clock could have gone unseen.
struct ListingType {
    std::map<std::string, std::vector<std::string>> Names;
    fs::file_time_type Stamp;  // the directory's modification time when it was read
    bool Settled = false;      // Stamp lay well before the read: an unchanged stamp means no change
};
static std::map<std::string, ListingType> PathCache;

// Longer than the coarsest clock of the file systems in use (one second).
constexpr std::chrono::seconds ListingSettleTime{2};

// One look at the disk for a name as given (links followed): false when there is nothing
// there or it cannot be looked at. Asked for every name a load reads, so it builds no
// std::filesystem::path (an allocation and a split into components each time).
static bool StatOf(const std::string& path, struct stat& info) { return ::stat(path.c_str(), &info) == 0; }
static bool IsFolderOnDisk(const std::string& path) {
    struct stat info {};
    return StatOf(path, info) && S_ISDIR(info.st_mode);
}

static std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

void ResetPathCache() { PathCache.clear(); }

static fs::path DirectoryPath(const std::string& dir) { return dir.empty() ? fs::path(".") : fs::path(dir); }

static const ListingType& ReadListing(const std::string& dir) {
    ListingType& listing = PathCache[dir];
    listing.Names.clear();
    std::error_code error;
    // The stamp is taken before the entries: a change while they are read moves it again.
    listing.Stamp = fs::last_write_time(DirectoryPath(dir), error);
    listing.Settled = !error && fs::file_time_type::clock::now() - listing.Stamp > ListingSettleTime;
    for (fs::directory_iterator it(DirectoryPath(dir), error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        listing.Names[LowerAscii(name)].push_back(name);
    }
    for (auto& [key, names] : listing.Names) std::sort(names.begin(), names.end());
    return listing;
}

// Whether a listing taken earlier still shows the directory as it is.
static bool ListingCurrent(const std::string& dir, const ListingType& listing) {
    if (!listing.Settled) return false;
    std::error_code error;
    const fs::file_time_type stamp = fs::last_write_time(DirectoryPath(dir), error);
    return !error && stamp == listing.Stamp;
}

// The spelling on disk of name inside dir, or an empty string when there is none.
static std::string FindInDirectory(const std::string& dir, const std::string& name) {
    const std::string key = LowerAscii(name);
    auto found = PathCache.find(dir);
    const bool cached = found != PathCache.end();
    for (int pass = 0; pass < 2; ++pass) {
        const ListingType& listing = (pass == 0 && cached) ? found->second : ReadListing(dir);
        auto entry = listing.Names.find(key);
        if (entry != listing.Names.end()) {
            const auto& names = entry->second;
            if (std::find(names.begin(), names.end(), name) != names.end()) return name;
            return names.front();
        }
        if (pass == 1 || !cached || ListingCurrent(dir, listing)) break;  // a miss the listing answers
    }
    return {};
}

// ResolvePath, and what the one look of its first step found: a name spelled as on disk
// comes back with its status (found set), which a caller that needs the status then has
// without looking at the disk again.
static std::string ResolveOnDisk(const std::string& path, struct stat& info, bool& found) {
    found = false;
    std::string text = path;
    std::replace(text.begin(), text.end(), '\\', '/');
    if (text.empty()) return text;
    // Most names reach here spelled as on disk: one look at the disk answers them without
    // reading a directory (the walk below would find the same spelling, an exact match
    // winning). A doubled "/" is left to the walk, which drops it.
    if (text.find("//") == std::string::npos) {
        if (StatOf(text, info)) {
            found = true;
            return text;
        }
        // The folder is spelled as on disk, and only the name is not: the name is looked up
        // in that folder's listing alone. (The walk below would find the folder's own spelling
        // part by part from the root, reading or checking a listing at every step.)
        const size_t slash = text.rfind('/');
        if (slash != std::string::npos && slash + 1 < text.size()) {
            const std::string folder = text.substr(0, slash + 1), name = text.substr(slash + 1);
            if (name != "." && name != ".." && IsFolderOnDisk(folder)) {
                const std::string onDisk = FindInDirectory(folder, name);
                return folder + (onDisk.empty() ? name : onDisk);
            }
        }
    }

    std::string result = text[0] == '/' ? "/" : "";
    bool missing = false;  // once a component is absent, the rest is kept as given
    size_t start = text[0] == '/' ? 1 : 0;
    while (start <= text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string::npos) end = text.size();
        const std::string part = text.substr(start, end - start);
        const bool last = end == text.size();
        if (!part.empty()) {
            std::string name = part;
            if (!missing && part != "." && part != "..") {
                const std::string onDisk = FindInDirectory(result, part);
                if (onDisk.empty())
                    missing = true;
                else
                    name = onDisk;
            }
            result += name;
            if (!last) result += '/';
        } else if (last && !result.empty() && result.back() != '/') {
            result += '/';
        }
        start = end + 1;
    }
    return result;
}

std::string ResolvePath(const std::string& path) {
    struct stat info {};
    bool found = false;
    return ResolveOnDisk(path, info, found);
}

// The resolved name and its status: false when there is nothing there.
static bool StatResolved(const std::string& path, std::string& resolved, struct stat& info) {
    bool found = false;
    resolved = ResolveOnDisk(path, info, found);
    return found || StatOf(resolved, info);
}

std::string PlatformProgramFolder() {
    std::string folder;
    if (char* base = SDL_GetBasePath()) {
        folder = base;
        SDL_free(base);
    }
    if (folder.empty()) folder = "./";
    if (folder.back() != '/') folder += '/';
    return folder;
}

// The account's home as the password database gives it, empty when it gives none: a program
// started without $HOME (a service, `env -i`) still belongs to a user with a home.
static std::string AccountHome() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    return found->pw_dir[0] == '/' ? std::string(found->pw_dir) : std::string();
}

std::string PlatformUserDataFolder() {
    std::string folder;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* env = std::getenv("HOME");
    const std::string home = env && env[0] != '\0' ? std::string(env) : AccountHome();
    if (xdg && xdg[0] == '/')  // a relative value is invalid and ignored
        folder = xdg;
    else if (!home.empty())
        folder = home + (home.back() == '/' ? "" : "/") + ".local/share";
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

bool PlatformFileExists(const std::string& path) {
    struct stat info {};
    std::string resolved;
    return StatResolved(path, resolved, info) && S_ISREG(info.st_mode);
}

bool PlatformFolderExists(const std::string& path) { return IsFolderOnDisk(ResolvePath(path)); }

bool PlatformCreateFolders(const std::string& path) {
    std::error_code error;
    const std::string resolved = ResolvePath(path);
    fs::create_directories(resolved, error);
    return fs::is_directory(resolved, error);
}

bool PlatformDeleteFile(const std::string& path) {
    std::error_code error;
    return fs::remove(ResolvePath(path), error);
}

namespace {
// A file opened for reading, closed when it goes out of scope; Handle is -1 when it failed.
struct OpenFile {
    explicit OpenFile(const std::string& path) : Handle(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~OpenFile() {
        if (Handle >= 0) ::close(Handle);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int Handle;
};
}  // namespace

namespace {
// whole: a file larger than maxBytes is not read at all (its size is told), rather than cut.
PlatformFileRead ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, int64_t maxBytes,
                               int64_t offset, bool whole) {
    PlatformFileRead result;
    bytes.clear();
    struct stat status {};
    const bool there = StatResolved(path, result.Path, status);
    if (path.empty() || !there) {
        result.Error = "not found";
        result.Missing = true;
        return result;
    }
    if (!S_ISREG(status.st_mode)) {
        result.Error = "not a regular file";
        result.NotAFile = true;
        return result;
    }
    // Read straight into the caller's bytes: a stream would allocate a buffer of its own and
    // copy every byte through it, on each of the many small files a load reads.
    const OpenFile file(result.Path);
    struct stat info {};
    if (file.Handle < 0 || ::fstat(file.Handle, &info) != 0 || info.st_size < 0) {
        result.Error = "cannot open";
        return result;
    }
    const int64_t size = int64_t(info.st_size);
    result.FileSize = size;
    if (offset < 0 || maxBytes < 0) {
        result.Error = "offset or length below zero";
        return result;
    }
    if (offset >= size || maxBytes == 0 || (whole && size > maxBytes)) return result;
    const int64_t n = std::min<int64_t>(maxBytes, size - offset);
    bytes.resize(size_t(n));
    int64_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(file.Handle, bytes.data() + done, size_t(n - done), off_t(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // an error, or the file cut shorter while it was read
        done += got;
    }
    if (done < n) {
        bytes.clear();
        result.Error = "cannot read";
    }
    return result;
}
}  // namespace

PlatformFileRead PlatformReadFile(const std::string& path, std::vector<uint8_t>& bytes, int64_t maxBytes,
                                  int64_t offset) {
    return ReadFileBytes(path, bytes, maxBytes, offset, /*whole=*/false);
}

PlatformFileRead PlatformReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, int64_t maxBytes) {
    return ReadFileBytes(path, bytes, maxBytes, /*offset=*/0, /*whole=*/true);
}

int PlatformWriteAll(int fd, const uint8_t* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        done += size_t(n);
    }
    return 0;
}
