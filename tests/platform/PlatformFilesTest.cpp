/*
 * Checks the platform's file functions against a real folder tree on disk, and its user data and
 * program folders against the environment. The path tests share a fixture that builds a small tree
 * of mixed-case names, and they ask for the same files in other spellings, so that the lookup
 * without regard to case is seen both directly and through reading, creating and deleting. Lookups
 * go through a cache of folder listings that outlives a single test, so the fixture resets it
 * after building the tree. The user data tests change environment variables through a scoped
 * helper that puts the old values back.
 */
#include "platform/PlatformFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Gives each test a fresh tree under the temporary folder and removes it afterwards, so a test may
// add or delete files freely.
class PathTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's trees.
        // Tests in one process reuse the same path.
        root = fs::temp_directory_path() / ("qm_paths_" + std::to_string(getpid()));
        // Clears a tree left behind under the same name by a run that never reached TearDown.
        fs::remove_all(root);
        fs::create_directories(root / "Data" / "Mesh" / "Model");
        fs::create_directories(root / "Data" / "Texture" / "Med");
        std::ofstream(root / "Data" / "Mesh" / "Model" / "Tree01.fmx") << "x";
        std::ofstream(root / "Data" / "Texture" / "Med" / "grass.DDS") << "x";
        // Two names that differ only in case, which needs a case-sensitive file system. They show
        // which one a lookup picks.
        std::ofstream(root / "Data" / "Texture" / "Med" / "Both.txt") << "x";
        std::ofstream(root / "Data" / "Texture" / "Med" / "BOTH.txt") << "x";
        // Has to come after the files are made: the root has the same path in every test of this
        // process, and a listing kept from an earlier test would describe the removed tree.
        ResetPathCache();
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(PathTest, ResolvesEachComponentWithoutRegardToCase) {
    const std::string r = root.string();
    // Backslashes count as separators, repeated slashes shrink to one, and a trailing slash or a
    // \"..\" stays in the result. For both.txt neither spelling matches exactly, and BOTH.txt wins
    // because 'O' sorts before 'o'. Once a component is not found, it and everything after it keep
    // the caller's spelling, while the part before is still corrected.
    const struct {
        std::string in, out;
    } cases[] = {
        {r + "/Data/Mesh/Model/Tree01.fmx", r + "/Data/Mesh/Model/Tree01.fmx"},
        {r + "/data/MESH/model/tree01.FMX", r + "/Data/Mesh/Model/Tree01.fmx"},
        {r + "\\DATA\\Texture\\med\\Grass.dds", r + "/Data/Texture/Med/grass.DDS"},
        {r + "/Data/Texture/Med/both.txt", r + "/Data/Texture/Med/BOTH.txt"},  // first spelling in order
        {r + "/Data/Texture/Med/Both.txt", r + "/Data/Texture/Med/Both.txt"},  // an exact match wins
        {r + "/data/Missing/Sub/File.TXT", r + "/Data/Missing/Sub/File.TXT"},  // the rest kept as given
        {r + "/Data/Mesh/Model/None.fmx", r + "/Data/Mesh/Model/None.fmx"},    // in a folder spelled right
        {r + "/Data/Mesh/model/TREE01.fmx", r + "/Data/Mesh/Model/Tree01.fmx"},
        {r + "/data/mesh/", r + "/Data/Mesh/"},
        {r + "//data///mesh", r + "/Data/Mesh"},
        {r + "/Data/Mesh/../mesh/model", r + "/Data/Mesh/../Mesh/Model"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ResolvePath(c.in), c.out) << c.in;
}

TEST_F(PathTest, FindsFilesCreatedAfterTheDirectoryWasListed) {
    const std::string dir = root.string() + "/data/mesh/model/";
    // This miss comes first on purpose: it looks into the folder before the new file exists, so
    // the checks below fail if the miss is remembered.
    EXPECT_FALSE(PlatformFileExists(dir + "new.fmx"));
    std::ofstream(root / "Data" / "Mesh" / "Model" / "New.FMX") << "x";
    EXPECT_TRUE(PlatformFileExists(dir + "new.fmx"));
    EXPECT_EQ(ResolvePath(dir + "NEW.fmx"), root.string() + "/Data/Mesh/Model/New.FMX");
}

// A miss is answered from the cached listing while the folder is unchanged, and the folder
// is read again once it changed. The folder's time is set by hand to tell the cases apart:
// a file created behind a folder time put back is not seen until the time moves.
TEST_F(PathTest, AMissReadsTheFolderAgainOnlyWhenItChanged) {
    const fs::path model = root / "Data" / "Mesh" / "Model";
    const std::string dir = root.string() + "/data/mesh/model/";
    const fs::file_time_type hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    // The time is set before the reset, so the listing made by the next lookup belongs to this
    // known time.
    fs::last_write_time(model, hourAgo);
    ResetPathCache();
    EXPECT_EQ(ResolvePath(dir + "tree01.fmx"), root.string() + "/Data/Mesh/Model/Tree01.fmx");
    std::ofstream(model / "Rock.FMX") << "x";
    // Creating Rock.FMX moved the folder's time forward; putting it back makes the folder look
    // unchanged.
    fs::last_write_time(model, hourAgo);
    EXPECT_EQ(ResolvePath(dir + "rock.fmx"), root.string() + "/Data/Mesh/Model/rock.fmx");  // the listing's answer
    fs::last_write_time(model, hourAgo + std::chrono::minutes(1));
    EXPECT_EQ(ResolvePath(dir + "rock.fmx"), root.string() + "/Data/Mesh/Model/Rock.FMX");  // changed: read again
}

TEST_F(PathTest, ReadFileReadsThroughTheResolverWithinItsLimit) {
    std::ofstream(root / "Data" / "Mesh" / "Model" / "Ten.BIN", std::ios::binary) << "0123456789";
    const std::string r = root.string();
    // An empty error means success. An offset of 8 with a limit of 4 gets only the 2 bytes left of
    // 10, and an offset right at the end is a success with no bytes. The negative offset still
    // reports the size of 10, while a missing file or a folder reports -1.
    const struct {
        std::string path;
        int64_t maxBytes, offset;
        std::string bytes, error;
        int64_t fileSize;
    } cases[] = {
        {r + "/data/mesh/model/ten.bin", 100, 0, "0123456789", "", 10},
        {r + "\\DATA\\Mesh\\Model\\TEN.bin", 4, 0, "0123", "", 10},  // the limit caps the read
        {r + "/data/mesh/model/ten.bin", 4, 8, "89", "", 10},        // fewer at the end
        {r + "/data/mesh/model/ten.bin", 4, 10, "", "", 10},         // offset at the end
        {r + "/data/mesh/model/ten.bin", 0, 0, "", "", 10},          // only the size
        {r + "/data/mesh/model/ten.bin", 4, -1, "", "offset or length below zero", 10},
        {r + "/data/mesh/model/none.bin", 4, 0, "", "not found", -1},
        {r + "/data/mesh", 4, 0, "", "not a regular file", -1},
        {"", 4, 0, "", "not found", -1},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = {1, 2, 3};  // replaced, even on failure
        const PlatformFileRead read = PlatformReadFile(c.path, bytes, c.maxBytes, c.offset);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes) << c.path << " " << c.offset;
        EXPECT_EQ(read.Error, c.error) << c.path << " " << c.offset;
        // Missing is set for an absent file alone, so a folder or a bad offset can be told apart
        // from it without comparing texts.
        EXPECT_EQ(read.Missing, c.error == "not found") << c.path;
        EXPECT_EQ(read.FileSize, c.fileSize) << c.path << " " << c.offset;
    }
}

// A whole file is read when it fits the limit and not at all when it does not: a file one
// byte over the limit gives no bytes, only its size.
TEST_F(PathTest, AWholeFileIsReadOnlyWhenItFitsTheLimit) {
    std::ofstream(root / "Data" / "Mesh" / "Model" / "Ten.BIN", std::ios::binary) << "0123456789";
    const std::string r = root.string();
    // The limit is inclusive: 10 bytes fit a limit of 10 but not one of 9. Going over it is not an
    // error, so a caller recognises it by a FileSize above its limit, with no bytes and an empty
    // error.
    const struct {
        std::string path;
        int64_t maxBytes;
        std::string bytes, error;
        int64_t fileSize;
    } cases[] = {
        {r + "/data/mesh/model/ten.bin", 100, "0123456789", "", 10},
        {r + "/data/mesh/model/ten.bin", 10, "0123456789", "", 10},
        {r + "/data/mesh/model/ten.bin", 9, "", "", 10},
        {r + "/data/mesh/model/ten.bin", 0, "", "", 10},
        {r + "/data/mesh/model/none.bin", 100, "", "not found", -1},
        {r + "/data/mesh", 100, "", "not a regular file", -1},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = {1, 2, 3};  // replaced, even on failure
        const PlatformFileRead read = PlatformReadWholeFile(c.path, bytes, c.maxBytes);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes) << c.path << " " << c.maxBytes;
        EXPECT_EQ(read.Error, c.error) << c.path << " " << c.maxBytes;
        EXPECT_EQ(read.FileSize, c.fileSize) << c.path << " " << c.maxBytes;
    }
}

TEST_F(PathTest, FolderHelpers) {
    // Only Data exists, spelled differently here. The folders below it are new and take the
    // spelling given.
    const std::string deep = root.string() + "/data/User/Quillmoor/Save";
    EXPECT_FALSE(PlatformFolderExists(deep));
    EXPECT_TRUE(PlatformCreateFolders(deep));
    EXPECT_TRUE(fs::is_directory(root / "Data" / "User" / "Quillmoor" / "Save"));  // existing part reused
    EXPECT_TRUE(PlatformFolderExists(root.string() + "/DATA/user/quillmoor/save"));
    EXPECT_TRUE(PlatformDeleteFile(root.string() + "/data/mesh/model/TREE01.FMX"));
    // The same call now fails because the file is gone, which also shows that the deleted name is
    // not still answered from the cache.
    EXPECT_FALSE(PlatformDeleteFile(root.string() + "/data/mesh/model/TREE01.FMX"));
}

// Sets an environment variable for one scope.
class ScopedEnv {
  public:
    // A null value unsets the variable, which is a different case from setting it to an empty
    // string. The old value is copied before the change, since getenv's pointer need not survive
    // setenv.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        // An empty optional means the variable was not set before, so it is removed again and not
        // left empty.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(UserDataFolderTest, FollowsXdgDataHomeElseHome) {
    // Without $HOME the account's home from the password database stands in.
    const passwd* account = getpwuid(getuid());
    ASSERT_TRUE(account && account->pw_dir && account->pw_dir[0] == '/');
    // Copied at once, because a later getpwuid call may overwrite the record it returned.
    std::string accountData = std::string(account->pw_dir);
    // Adds a slash only where the home lacks one: /home/ann gives /home/ann/.local/share/, and a
    // home of / gives /.local/share/.
    accountData += (accountData.back() == '/' ? "" : "/") + std::string(".local/share/");
    // A null stands for an unset variable. The table holds pointers into accountData, which must
    // stay unchanged from here on.
    const struct {
        const char *xdg, *home, *expected;
    } cases[] = {
        {"/tmp/xdg", "/home/ann", "/tmp/xdg/"},
        {"/tmp/xdg/", "/home/ann", "/tmp/xdg/"},
        {nullptr, "/home/ann", "/home/ann/.local/share/"},
        {"", "/home/ann", "/home/ann/.local/share/"},
        {"relative/dir", "/home/ann/", "/home/ann/.local/share/"},  // a relative value is not valid
        {nullptr, nullptr, accountData.c_str()},
        {nullptr, "", accountData.c_str()},
        {"/tmp/xdg", nullptr, "/tmp/xdg/"},
    };
    for (const auto& c : cases) {
        // Both variables are restored at the end of each pass, so no case sees the values of the
        // one before.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(PlatformUserDataFolder(), c.expected)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

TEST(ProgramFolderTest, EndsWithASlash) {
    const std::string folder = PlatformProgramFolder();
    // Stops the test here on an empty result, as back() on an empty string is undefined.
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
}

}  // namespace
