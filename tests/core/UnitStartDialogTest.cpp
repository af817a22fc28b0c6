/*
 * Tests the start dialog by working on its global state and on real files in a scratch folder. A
 * test writes Config.dat or Splash.ini first, then calls FormCreate, which sets the user folder
 * and fills FormSplash from those files. It then plays the user by changing the indices in
 * FormSplash and calling cbxModeChange or btnStartClick, and checks the globals and the bytes
 * written back. Because that state outlives a test, the fixture resets it before each one.
 */
#include "core/UnitStartDialog.h"

#include "base/UnitGlobal_Folders.h"
#include "core/UnitProgram.h"
#include "platform/PlatformFiles.h"
#include "tools/writers/BmpWriter.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WriteFile.h"
#include "tools/writers/ByteWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class StartDialogTest : public ::testing::Test {
  protected:
    // Brings the process-wide state to a known start. The old tree is removed before the folders
    // are made, so leftovers of an interrupted run can't be read as a Config.dat or Splash.ini.
    // AppFolderName gets a value other than "Quillmoor", so that the first test can see FormCreate
    // change it.
    void SetUp() override {
        root = PerTestFolder("qm_dialog");
        fs::remove_all(root);
        fs::create_directories(root / "prog");
        fs::create_directories(root / "user");
        ResetPathCache();
        AppFolderName = "AppFolder";
        SetupFoldersFrom((root / "prog").string() + "/", (root / "user").string() + "/");
        ResetStartDialog();
    }
    // Deletes the whole tree, so whatever a test writes should lie below root.
    void TearDown() override { fs::remove_all(root); }
    std::string Prog(const std::string& name) const { return (root / "prog" / name).string(); }
    fs::path root;
};

TEST_F(StartDialogTest, FormCreateNamesAndCreatesTheUserFolder) {
    FormCreate();
    EXPECT_EQ(AppFolderName, "Quillmoor");
    EXPECT_EQ(UserFolder, (root / "user").string() + "/Quillmoor/");
    EXPECT_EQ(UserSaveFolder, (root / "user").string() + "/Quillmoor/Save/");
    EXPECT_EQ(SaveFolder, UserSaveFolder);  // saved games and scores are the user's too
    EXPECT_EQ(DataSaveFolder, (root / "prog").string() + "/Data/Save/");  // only read ("New.sav")
    EXPECT_TRUE(fs::is_directory(root / "user" / "Quillmoor" / "Save"));
    EXPECT_FALSE(StartDialogStarted);
    // With no Config.dat at all the resolution index is 0, while an empty or damaged file gives 1
    // (see the cases of ConfigFileTest).
    EXPECT_EQ(FormSplash.ModeIndex, 0);
    EXPECT_EQ(FormSplash.ResolutionIndex, 0);
}

TEST_F(StartDialogTest, WithoutAUserDataFolderTheDataFolderHoldsTheUserFiles) {
    // Replaces the folders that SetUp chose. UserFolder is the program folder itself until
    // FormCreate adds Data and the application's name to it. The fixture makes no Data folder, so
    // finding Config.dat at the end also shows that the folders were created on the way.
    SetupFoldersFrom((root / "prog").string() + "/", "");
    EXPECT_EQ(UserBaseFolder, (root / "prog").string() + "/Data/");
    EXPECT_EQ(UserFolder, (root / "prog").string() + "/");
    FormCreate();
    EXPECT_EQ(UserFolder, (root / "prog").string() + "/Data/Quillmoor/");
    EXPECT_EQ(SaveFolder, (root / "prog").string() + "/Data/Quillmoor/Save/");
    btnStartClick();
    EXPECT_TRUE(fs::is_regular_file(root / "prog" / "Data" / "Quillmoor" / "Config.dat"));
}

// One Config.dat and the form it must lead to. The file is two 32-bit numbers, mode then
// resolution; saved is the resolution kept aside while full screen shows "Desktop".
struct ConfigCase {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t mode, resolution;
    bool enabled;
    int32_t saved;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ConfigCase. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.what; }

class ConfigFileTest : public StartDialogTest, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(ConfigFileTest, SelectsWhatTheFileRemembers) {
    const ConfigCase& c = GetParam();
    fs::create_directories(root / "user" / "Quillmoor");
    // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
    // before FormCreate reads them.
    std::ofstream(root / "user" / "Quillmoor" / "Config.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
    FormCreate();
    EXPECT_EQ(FormSplash.ModeIndex, c.mode) << c.what;
    EXPECT_EQ(FormSplash.ResolutionIndex, c.resolution) << c.what;
    EXPECT_EQ(FormSplash.ResolutionEnabled, c.enabled) << c.what;
    EXPECT_EQ(SavedResolutionIndex, c.saved) << c.what;
}

// The file counts as a whole: with mode 1 and no resolution, even the mode is dropped and the
// result is 0 and 1. With both numbers there, each is judged alone: resolution 7 becomes 1, and
// mode 5 becomes -1 while resolution 2 stays. In mode 1 the form shows index 3, disabled, and the
// file's resolution goes to saved, after the same range check (9 becomes 1).
INSTANTIATE_TEST_SUITE_P(
    Files, ConfigFileTest,
    ::testing::Values(ConfigCase{"valid", Bytes().I32(0).I32(2), 0, 2, true, 0},
                      ConfigCase{"longer than needed", Bytes().I32(0).I32(3).I32(9), 0, 3, true, 0},
                      ConfigCase{"empty", {}, 0, 1, true, 0},
                      ConfigCase{"short: mode only", Bytes().I32(1), 0, 1, true, 0},
                      ConfigCase{"short: half a number", Bytes().I32(0).U16(2), 0, 1, true, 0},
                      ConfigCase{"resolution 7", Bytes().I32(0).I32(7), 0, 1, true, 0},
                      ConfigCase{"resolution -1", Bytes().I32(0).I32(-1), 0, 1, true, 0},
                      ConfigCase{"mode 1", Bytes().I32(1).I32(2), 1, 3, false, 2},
                      ConfigCase{"mode 1, resolution 9", Bytes().I32(1).I32(9), 1, 3, false, 1},
                      // A mode without an item selects none; Start then opens a window.
                      ConfigCase{"mode 5", Bytes().I32(5).I32(2), -1, 2, true, 0},
                      ConfigCase{"mode -3", Bytes().I32(-3).I32(0), -1, 0, true, 0}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// A file that is there but cannot be read is a damaged one: the window and 1024 x 768,
// whatever the form showed before.
TEST_F(StartDialogTest, AConfigThatCannotBeReadSelectsTheWindowAnd1024x768) {
    fs::create_directories(root / "user" / "Quillmoor" / "Config.dat");  // a folder: no read
    // Both values differ from the expected 0 and 1, so the test passes only if ReadConfigFile sets
    // both indices itself.
    FormSplash.ModeIndex = 1;
    FormSplash.ResolutionIndex = 3;
    ReadConfigFile((root / "user" / "Quillmoor" / "Config.dat").string());
    EXPECT_EQ(FormSplash.ModeIndex, 0);
    EXPECT_EQ(FormSplash.ResolutionIndex, 1);
}

// Mode 7 has no item, so the form holds -1. Start treats that as a window at resolution 0, 800
// wide, and writes the form's -1 back, not the 7 it read.
TEST_F(StartDialogTest, ModeNoneSelectedStartsAWindowAndIsRememberedAsNone) {
    fs::create_directories(root / "user" / "Quillmoor");
    WriteFileBytes((root / "user" / "Quillmoor" / "Config.dat").string(), Bytes().I32(7).I32(0));
    FormCreate();
    ASSERT_EQ(FormSplash.ModeIndex, -1);
    btnStartClick();
    EXPECT_TRUE(WindowedMode);
    EXPECT_EQ(BackBufferWidth, 800);
    std::vector<uint8_t> written;
    ASSERT_TRUE(ReadFileBytes(UserFolder + "Config.dat", written));
    EXPECT_EQ(written, std::vector<uint8_t>(Bytes().I32(-1).I32(0)));
}

// Follows the saved resolution both ways. The file's 2 waits in SavedResolutionIndex while index 3
// is shown, and comes back with mode 0. Choosing 0 and returning to mode 1 must then save the 0.
// The test calls cbxModeChange by hand because setting ModeIndex alone doesn't run it.
TEST_F(StartDialogTest, SwitchingBackToWindowRestoresTheSavedResolution) {
    fs::create_directories(root / "user" / "Quillmoor");
    WriteFileBytes((root / "user" / "Quillmoor" / "Config.dat").string(), Bytes().I32(1).I32(2));
    FormCreate();
    EXPECT_EQ(FormSplash.ResolutionItems[FormSplash.ResolutionIndex], "Desktop");
    FormSplash.ModeIndex = 0;
    cbxModeChange();
    EXPECT_EQ(FormSplash.ResolutionIndex, 2);
    EXPECT_TRUE(FormSplash.ResolutionEnabled);
    FormSplash.ResolutionIndex = 0;
    FormSplash.ModeIndex = 1;
    cbxModeChange();
    EXPECT_EQ(FormSplash.ResolutionIndex, 3);
    EXPECT_FALSE(FormSplash.ResolutionEnabled);
    EXPECT_EQ(SavedResolutionIndex, 0);
}

// One Splash.ini and the texts expected from it. Its lines are, in order, the font, the charset,
// two modes, four resolutions and the button.
struct SplashCase {
    const char* what;
    std::string text;
    std::string font;
    int32_t charset;
    std::vector<std::string> modes, resolutions;
    int32_t modeIndex;
    std::string button;
};
void PrintTo(const SplashCase& c, std::ostream* os) { *os << c.what; }

class SplashIniTest : public StartDialogTest, public ::testing::WithParamInterface<SplashCase> {};

// No Config.dat exists here, so the final ModeIndex comes from the reading of Splash.ini alone.
TEST_P(SplashIniTest, ReplacesTextsUpToTheFirstMissingLine) {
    const SplashCase& c = GetParam();
    WriteText(Prog("Splash.ini"), c.text);
    FormSplash.ModeIndex = 1;  // shows whether the mode lines were reached
    FormCreate();
    EXPECT_EQ(FormSplash.FontName, c.font) << c.what;
    EXPECT_EQ(FormSplash.Charset, c.charset) << c.what;
    EXPECT_EQ(FormSplash.ModeItems, c.modes) << c.what;
    EXPECT_EQ(FormSplash.ResolutionItems, c.resolutions) << c.what;
    EXPECT_EQ(FormSplash.ModeIndex, c.modeIndex) << c.what;
    EXPECT_EQ(FormSplash.ButtonCaption, c.button) << c.what;
}

const std::vector<std::string> Modes = {"Window", "Full Screen"};
const std::vector<std::string> Sizes = {"800x600", "1024x768", "1280x1024", "Desktop"};
// The expected text holds the same single byte \xB3 as the file, so the texts must pass through
// without conversion.
const std::vector<std::string> PolishModes = {"Okno", "Pe\xB3ny ekran"};
const std::vector<std::string> PolishSizes = {"a", "b", "c", "Pulpit"};

// Lines read before the end stay in force: three lines replace the first mode but leave "Full
// Screen", and ModeIndex keeps its 1. Once both mode lines are read it becomes 0. A charset that
// isn't a number gives 1 and doesn't stop the reading, and a last line needs no line break.
INSTANTIATE_TEST_SUITE_P(
    Files, SplashIniTest,
    ::testing::Values(
        SplashCase{"all nine lines, CR LF",
                   "Tahoma\r\n238\r\nOkno\r\nPe\xB3ny ekran\r\na\r\nb\r\nc\r\nPulpit\r\nGraj\r\n", "Tahoma",
                   238, PolishModes, PolishSizes, 0, "Graj"},
        SplashCase{"second line not a number", "Tahoma\nEE\nOkno\nPe\xB3ny ekran\na\nb\nc\nPulpit\nGraj",
                   "Tahoma", 1, PolishModes, PolishSizes, 0, "Graj"},
        SplashCase{
            "three lines", "Tahoma\n238\nOkno\n", "Tahoma", 238, {"Okno", "Full Screen"}, Sizes, 1, "Start"},
        SplashCase{"eight lines", "Tahoma\n238\nOkno\nPe\xB3ny ekran\na\nb\nc\nPulpit\n", "Tahoma", 238,
                   PolishModes, PolishSizes, 0, "Start"},
        SplashCase{"one line", "Verdana", "Verdana", 1, Modes, Sizes, 1, "Start"},
        SplashCase{"empty file", "", "Arial", 1, Modes, Sizes, 1, "Start"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Both files are present: the new item texts must not undo the index 2 that Config.dat selects.
TEST_F(StartDialogTest, ConfigIndicesApplyAfterSplashTexts) {
    WriteText(Prog("Splash.ini"), "Tahoma\n238\nOkno\nPelny\na\nb\nc\nPulpit\nGraj\n");
    fs::create_directories(root / "user" / "Quillmoor");
    WriteFileBytes((root / "user" / "Quillmoor" / "Config.dat").string(), Bytes().I32(0).I32(2));
    FormCreate();
    EXPECT_EQ(FormSplash.ResolutionIndex, 2);
}

// The top byte is FF throughout because a 24-bit picture stores no alpha, yet the loaded pixels
// are compared whole.
const std::vector<uint32_t> FourPixels = {0xFF0000FF, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00};
std::vector<uint8_t> SmallBmp() { return BuildBmp24(2, 2, FourPixels); }

TEST_F(StartDialogTest, SplashPictureReplacesTheBuiltInOne) {
    WriteFileBytes(Prog("splash.BMP"), SmallBmp());  // any letter case
    FormCreate();
    ASSERT_EQ(FormSplash.PictureWidth, 2);
    ASSERT_EQ(FormSplash.PictureHeight, 2);
    EXPECT_EQ(FormSplash.PicturePixels,
              (std::vector<uint32_t>{0xFF0000FF, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00}));
}

TEST_F(StartDialogTest, DamagedSplashPictureKeepsTheBuiltInOne) {
    std::vector<uint8_t> bytes = SmallBmp();
    // Cuts the file off inside its headers, before any pixel data. An empty PicturePixels means
    // that no picture was loaded.
    bytes.resize(30);
    WriteFileBytes(Prog("Splash.bmp"), bytes);
    FormCreate();
    EXPECT_TRUE(FormSplash.PicturePixels.empty());
}

TEST_F(StartDialogTest, StartSetsTheBackBufferAndRemembersTheChoice) {
    FormCreate();
    // Resolutions outside the list, 7 and -1, start at 1024 x 768, but the file still gets the
    // number the form held. Mode 1 takes its size from the index too.
    const struct {
        int32_t mode, resolution, width, height;
        bool windowed;
    } cases[] = {{0, 0, 800, 600, true},   {0, 1, 1024, 768, true}, {0, 2, 1280, 1024, true},
                 {1, 1, 1024, 768, false}, {0, 7, 1024, 768, true}, {0, -1, 1024, 768, true}};
    for (const auto& c : cases) {
        FormSplash.ModeIndex = c.mode;
        FormSplash.ResolutionIndex = c.resolution;
        // Cleared in each round, so that a request left from the round before can't pass for a new
        // one.
        FormSplash.CloseRequested = false;
        btnStartClick();
        EXPECT_TRUE(StartDialogStarted);
        EXPECT_TRUE(FormSplash.CloseRequested);
        EXPECT_EQ(WindowedMode, c.windowed);
        EXPECT_EQ(BackBufferWidth, c.width);
        EXPECT_EQ(BackBufferHeight, c.height);
        std::vector<uint8_t> written;
        ASSERT_TRUE(ReadFileBytes(UserFolder + "Config.dat", written));
        EXPECT_EQ(written, std::vector<uint8_t>(Bytes().I32(c.mode).I32(c.resolution)));
    }
}

TEST_F(StartDialogTest, UnwritableConfigIsNotRemembered) {
    FormCreate();
    // Set after FormCreate, which would otherwise put its own folder here. Start must still
    // succeed when the file can't be written, and must not create the missing folders.
    UserFolder = (root / "missing" / "deeper").string() + "/";
    btnStartClick();
    EXPECT_TRUE(StartDialogStarted);
    EXPECT_FALSE(fs::exists(root / "missing"));
}

}  // namespace
