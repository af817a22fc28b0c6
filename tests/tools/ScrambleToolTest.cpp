/*
 * Runs the built scramble program through the shell and judges it by its exit status and the files
 * it leaves. Encoded output is read back with DescrambleRecords before the program's own decode is
 * tried, so encode is checked separately from the round trip. Files live in a temporary directory
 * made and deleted around each test.
 */
#include "base/UnitRecords.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/RecordWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class ScrambleToolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        dir_ = std::filesystem::temp_directory_path() / ("qm_scramble_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    int Run(const std::string& args) {
        return std::system((std::string(QM_BINARY_DIR) + "/scramble " + args + " 2>/dev/null").c_str());
    }
    std::string P(const char* name) { return (dir_ / name).string(); }
    std::filesystem::path dir_;
};

TEST_F(ScrambleToolTest, EncodesLinesAsRecordsAndDecodesThemBack) {
    // Covers a CRLF ending, an empty line, a trailing space and non-ASCII bytes.
    const std::string text = "SCREENWIDTH,1024\r\n\r\nNAME, Quillmoor \n\xB9\xE6\n";
    ASSERT_TRUE(WriteFileBytes(P("in.txt"), std::vector<uint8_t>(text.begin(), text.end())));
    ASSERT_EQ(Run("encode " + P("in.txt") + " " + P("out.dat")), 0);

    std::vector<uint8_t> scrambled;
    ASSERT_TRUE(ReadFileBytes(P("out.dat"), scrambled));
    EXPECT_EQ(DescrambleRecords(scrambled),
              (std::vector<std::string>{"SCREENWIDTH,1024", "", "NAME, Quillmoor ", "\xB9\xE6"}));

    ASSERT_EQ(Run("decode " + P("out.dat") + " " + P("back.txt")), 0);
    std::vector<uint8_t> back;
    ASSERT_TRUE(ReadFileBytes(P("back.txt"), back));
    // Line ends come back as a bare LF: "1024\r\n\r\n" returns as "1024\n\n".
    EXPECT_EQ(std::string(back.begin(), back.end()), "SCREENWIDTH,1024\n\nNAME, Quillmoor \n\xB9\xE6\n");
}

TEST_F(ScrambleToolTest, RefusesDamagedInputAndBadUsage) {
    ASSERT_TRUE(WriteFileBytes(P("bad.dat"), Bytes().I32(9000)));
    EXPECT_NE(Run("decode " + P("bad.dat") + " " + P("x.txt")), 0);
    EXPECT_NE(Run("encode " + P("missing.txt") + " " + P("x.dat")), 0);
    EXPECT_NE(Run("shuffle a b"), 0);
}

}  // namespace
