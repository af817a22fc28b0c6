#include "platform/PlatformFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class PathTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("qm_paths_" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "Data" / "Mesh" / "Model");
        fs::create_directories(root / "Data" / "Texture" / "Med");
        std::ofstream(root / "Data" / "Mesh" / "Model" / "Tree01.fmx") << "x";
        std::ofstream(root / "Data" / "Texture" / "Med" / "grass.DDS") << "x";
        std::ofstream(root / "Data" / "Texture" / "Med" / "Both.txt") << "x";
        std::ofstream(root / "Data" / "Texture" / "Med" / "BOTH.txt") << "x";
        ResetPathCache();
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(PathTest, ResolvesEachComponentWithoutRegardToCase) {
    const std::string r = root.string();
    const struct {
        std::string in, out;
    } cases[] = {
        {r + "/Data/Mesh/Model/Tree01.fmx", r + "/Data/Mesh/Model/Tree01.fmx"},
        {r + "/data/MESH/model/tree01.FMX", r + "/Data/Mesh/Model/Tree01.fmx"},
        {r + "\\DATA\\Texture\\med\\Grass.dds", r + "/Data/Texture/Med/grass.DDS"},
        {r + "/Data/Texture/Med/both.txt", r + "/Data/Texture/Med/BOTH.txt"},  // first spelling in order
        {r + "/Data/Texture/Med/Both.txt", r + "/Data/Texture/Med/Both.txt"},  // an exact match wins
        {r + "/data/Missing/Sub/File.TXT", r + "/Data/Missing/Sub/File.TXT"},  // the rest kept as given
        {r + "/data/mesh/", r + "/Data/Mesh/"},
        {r + "//data///mesh", r + "/Data/Mesh"},
        {r + "/Data/Mesh/../mesh/model", r + "/Data/Mesh/../Mesh/Model"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ResolvePath(c.in), c.out) << c.in;
}

TEST_F(PathTest, FindsFilesCreatedAfterTheDirectoryWasListed) {
    const std::string dir = root.string() + "/data/mesh/model/";
    EXPECT_FALSE(PlatformFileExists(dir + "new.fmx"));
    std::ofstream(root / "Data" / "Mesh" / "Model" / "New.FMX") << "x";
    EXPECT_TRUE(PlatformFileExists(dir + "new.fmx"));
    EXPECT_EQ(ResolvePath(dir + "NEW.fmx"), root.string() + "/Data/Mesh/Model/New.FMX");
}

TEST_F(PathTest, FolderHelpers) {
    const std::string deep = root.string() + "/data/User/Quillmoor/Save";
    EXPECT_FALSE(PlatformFolderExists(deep));
    EXPECT_TRUE(PlatformCreateFolders(deep));
    EXPECT_TRUE(fs::is_directory(root / "Data" / "User" / "Quillmoor" / "Save"));  // existing part reused
    EXPECT_TRUE(PlatformFolderExists(root.string() + "/DATA/user/quillmoor/save"));
    EXPECT_TRUE(PlatformDeleteFile(root.string() + "/data/mesh/model/TREE01.FMX"));
    EXPECT_FALSE(PlatformDeleteFile(root.string() + "/data/mesh/model/TREE01.FMX"));
}

// Sets an environment variable for one scope.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(UserDataFolderTest, FollowsXdgDataHomeElseHome) {
    const struct {
        const char *xdg, *home, *expected;
    } cases[] = {
        {"/tmp/xdg", "/home/ann", "/tmp/xdg/"},
        {"/tmp/xdg/", "/home/ann", "/tmp/xdg/"},
        {nullptr, "/home/ann", "/home/ann/.local/share/"},
        {"", "/home/ann", "/home/ann/.local/share/"},
        {"relative/dir", "/home/ann/", "/home/ann/.local/share/"},  // a relative value is not valid
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
    };
    for (const auto& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(PlatformUserDataFolder(), c.expected)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

TEST(ProgramFolderTest, EndsWithASlash) {
    const std::string folder = PlatformProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
}

}  // namespace
