// The data file commands in a scratch save folder: the entries as they lie on the disk,
// reading them back, and every way a read or write can fail ending only its run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/PlatformFiles.h"
#include "script/CmdFiles.h"
#include "tests/support/OpenFilesHeld.h"
#include "tests/support/ScriptTestSupport.h"

namespace {

class DataFileTest : public ScriptTest {
  protected:
    void SetUp() override {
        SavedFolder = UserSaveFolder;
        UserSaveFolder = Saves.Folder();
        ResetPathCache();
        SetGlobalScript("", {{"G", 2.5f}, {"GT", "GLOBAL"}});
    }
    void TearDown() override {
        CloseScriptDataFile();
        UserSaveFolder = SavedFolder;
    }
    std::vector<uint8_t> Bytes(const std::string& name) const {
        std::ifstream in(Saves.File(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void Put(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream(Saves.File(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                std::streamsize(bytes.size()));
        ResetPathCache();
    }
    // A run whose last line sets DONE: 1 when the run reached its end.
    static TestScript Script(const std::string& lines) {
        return TestScript(lines + "\nSET, DONE, 1",
                          {{"N", 1.5f}, {"T", "ABCDEFGHI"}, {"E", ""}, {"R"}, {"S"}, {"DONE"}, {"X", 9}});
    }
    // The 17-byte file of a number 1.5 and the nine-letter text.
    static std::vector<uint8_t> Example() {
        return {0x00, 0x00, 0xC0, 0x3F, 9, 0, 0, 0, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I'};
    }
    ScratchFolder Saves{"data_files"};
    std::string SavedFolder;
};

TEST_F(DataFileTest, WritesTheEntriesOneAfterAnotherAndReadsThemBack) {
    const TestScript write = Script(R"(
        FILE_REWRITE, data.bin
        FILE_WRITE, N
        FILE_WRITE, T
        FILE_CLOSE
        FILE_SIZE, S, DATA.BIN
        FILE_EXISTS, X, Data.Bin
    )");
    write.Run();
    EXPECT_EQ(write.Value("DONE"), 1);
    EXPECT_EQ(Bytes("DATA.BIN"), Example());
    EXPECT_EQ(write.Value("S"), 17);
    EXPECT_EQ(write.Value("X"), 1);

    const TestScript read = Script(R"(
        SET, N, 0
        FILE_RESET, DATA.BIN
        FILE_READ, N
        FILE_READ, E
        FILE_CLOSE
    )");
    read.Run();
    EXPECT_EQ(read.Value("DONE"), 1);
    EXPECT_EQ(read.Value("N"), 1.5f);
    EXPECT_EQ(read.Text("E"), "ABCDEFGHI");
}

TEST_F(DataFileTest, AnEmptyTextIsItsLengthAlone) {
    const TestScript script = Script(R"(
        FILE_REWRITE, EMPTY
        FILE_WRITE, E
        FILE_WRITE_G, G
        FILE_WRITE_G, GT
        FILE_CLOSE
        SET, G, 0
        FILE_RESET, EMPTY
        FILE_READ, T
        FILE_READ_G, G
        FILE_READ, R
        FILE_CLOSE
    )");
    script.Run();
    EXPECT_EQ(script.Value("DONE"), 1);
    EXPECT_EQ(Bytes("EMPTY").size(), 4u + 4u + 4u + 6u);
    EXPECT_EQ(script.Text("T"), "");
    EXPECT_EQ(GlobalVar("G").Value, 2.5f);
    EXPECT_EQ(FloatBits(script.Value("R")), 6);  // the text entry "GLOBAL" read as a number: its length
}

// Every failure ends the run at its line, leaves the variable as it was and is logged.
struct FailureCase {
    const char* What;
    const char* Lines;
    bool Ends;
    const char* T;  // T afterwards
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.What; }
class DataFileFailureTest : public DataFileTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DataFileFailureTest, EndsOnlyItsRun) {
    const FailureCase& c = GetParam();
    std::vector<uint8_t> longText = {0xFF, 0xFF, 0xFF, 0x7F, 'A'};  // a length far past the end
    std::vector<uint8_t> negative = {0xFE, 0xFF, 0xFF, 0xFF};       // length -2
    Put("EXAMPLE", Example());
    Put("LONG", longText);
    Put("NEGATIVE", negative);
    const EngineLogCapture log;
    const TestScript script = Script(c.Lines);
    script.Run();
    EXPECT_EQ(script.Value("DONE"), c.Ends ? 0 : 1);
    EXPECT_EQ(script.Text("T"), c.T);
    if (c.Ends) {
        EXPECT_NE(log.Text().find("TEST"), std::string::npos) << log.Text();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, DataFileFailureTest,
    ::testing::Values(
        FailureCase{"read with no file open", "FILE_READ, T", true, "ABCDEFGHI"},
        FailureCase{"write with no file open", "FILE_WRITE, T", true, "ABCDEFGHI"},
        FailureCase{"close with no file open", "FILE_CLOSE", true, "ABCDEFGHI"},
        FailureCase{"reset of a missing file", "FILE_RESET, NOTHERE", true, "ABCDEFGHI"},
        FailureCase{"write to a file opened for reading", "FILE_RESET, EXAMPLE\nFILE_WRITE, N", true,
                    "ABCDEFGHI"},
        FailureCase{"read past the end", "FILE_RESET, EXAMPLE\nFILE_READ, N\nFILE_READ, E\nFILE_READ, T", true,
                    "ABCDEFGHI"},
        FailureCase{"a text longer than the file", "FILE_RESET, LONG\nFILE_READ, T", true, "ABCDEFGHI"},
        FailureCase{"a negative length is an empty text", "FILE_RESET, NEGATIVE\nFILE_READ, T", false, ""},
        FailureCase{"a missing variable reads nothing", "FILE_RESET, EXAMPLE\nFILE_READ, NOPE\nFILE_READ, N", false,
                    "ABCDEFGHI"},
        FailureCase{"exists of a missing file is 0, not an error", "FILE_EXISTS, X, NOTHERE", false, "ABCDEFGHI"}));

// The size of a file that is there but cannot be opened is an input error, which ends the
// run at its line as every other data file failure does: a size of 0 told the script the
// file was empty or gone.
TEST_F(DataFileTest, TheSizeOfAFileThatCannotBeOpenedEndsTheRun) {
    Put("EXAMPLE", Example());
    std::filesystem::create_directories(Saves.File("FOLDER"));
    ResetPathCache();
    const struct {
        const char* Name;
        bool Held;
        float Size, Done;
    } cases[] = {
        {"EXAMPLE", false, 17, 1},
        {"NOTHERE", false, 0, 1},
        {"FOLDER", false, 0, 1},  // no file of that name
        {"NOTHERE", true, 0, 1},  // nothing there: nothing is opened
        {"EXAMPLE", true, 9, 0},  // there, and not opened: S keeps its value
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + (c.Held ? " held" : ""));
        if (c.Held && OpenFilesHeldBlindsSanitizers) continue;
        const TestScript script = Script(std::string("SET, S, 9\nFILE_SIZE, S, ") + c.Name);
        {
            std::optional<OpenFilesHeld> held;
            if (c.Held) held.emplace();
            script.Run();
        }
        EXPECT_EQ(script.Value("S"), c.Size);
        EXPECT_EQ(script.Value("DONE"), c.Done);
    }
}

// A file larger than any held in memory whole reads back entry by entry: a text of 64 MiB,
// then a number and a text (the file stands on the disk with holes, as a script's writes
// would leave it whole).
TEST_F(DataFileTest, AFileOfAnySizeReadsBack) {
    constexpr int32_t Big = 64 << 20;
    {
        std::ofstream out(Saves.File("BIG"), std::ios::binary);
        const uint8_t length[4] = {0, 0, 0, 4};  // 64 MiB, little-endian
        out.write(reinterpret_cast<const char*>(length), 4);
        out.seekp(4 + Big - 1);
        out.put('Z');
        const std::vector<uint8_t> tail = Example();
        out.write(reinterpret_cast<const char*>(tail.data()), std::streamsize(tail.size()));
    }
    ResetPathCache();
    ASSERT_EQ(std::filesystem::file_size(Saves.File("BIG")), uintmax_t(4 + Big + 17));
    const TestScript script = Script("FILE_RESET, BIG\nFILE_READ, E\nFILE_READ, N\nFILE_READ, T\nFILE_CLOSE");
    script.Run();
    EXPECT_EQ(script.Value("DONE"), 1);
    EXPECT_EQ(script.Text("E").size(), size_t(Big));
    EXPECT_EQ(script.Text("E").back(), 'Z');
    EXPECT_EQ(script.Value("N"), 1.5f);
    EXPECT_EQ(script.Text("T"), "ABCDEFGHI");
    std::filesystem::remove(Saves.File("BIG"));
}

TEST_F(DataFileTest, EveryPrefixOfAFileReadsOrEndsItsRunNamingFileAndOffset) {
    const std::vector<uint8_t> example = Example();
    for (size_t size = 0; size <= example.size(); ++size) {
        Put("PREFIX", std::vector<uint8_t>(example.begin(), example.begin() + std::ptrdiff_t(size)));
        const EngineLogCapture log;
        const TestScript script = Script("FILE_RESET, PREFIX\nFILE_READ, N\nFILE_READ, T\nFILE_CLOSE");
        script.Run();
        const bool whole = size == example.size();
        EXPECT_EQ(script.Value("DONE"), whole ? 1 : 0) << size;
        EXPECT_EQ(script.Text("T"), "ABCDEFGHI") << size;
        if (!whole) {
            EXPECT_NE(log.Text().find("PREFIX"), std::string::npos) << size << ": " << log.Text();
        }
        CloseScriptDataFile();
    }
}

TEST_F(DataFileTest, ANameThatLeavesTheSaveFolderNamesNoFile) {
    const ScratchFolder outside("data_files_outside");
    for (const char* name : {"../OUT", "..", "A/B", "A\\B", "C:OUT", ""}) {
        const TestScript script = Script(std::string("SET, X, 9\nFILE_EXISTS, X, ") + name + "\nFILE_REWRITE, " +
                                         name + "\nFILE_SIZE, S, " + name);
        script.Run();
        EXPECT_EQ(script.Value("X"), 0) << name;
        EXPECT_EQ(script.Value("S"), 0) << name;
        EXPECT_EQ(script.Value("DONE"), 1) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(Saves.Folder()).parent_path().parent_path() / "OUT"));
    EXPECT_TRUE(std::filesystem::is_empty(Saves.Folder()));
}

TEST_F(DataFileTest, OpeningAgainClosesTheEarlierFile) {
    const TestScript script = Script(R"(
        FILE_REWRITE, FIRST
        FILE_WRITE, N
        FILE_REWRITE, SECOND
        FILE_WRITE, T
        FILE_CLOSE
        FILE_SIZE, S, FIRST
        FILE_SIZE, R, SECOND
    )");
    script.Run();
    EXPECT_EQ(script.Value("DONE"), 1);
    EXPECT_EQ(script.Value("S"), 4);
    EXPECT_EQ(script.Value("R"), 13);
}

}  // namespace
