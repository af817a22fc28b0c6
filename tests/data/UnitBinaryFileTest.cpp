/*
 * Checks binary file writing and reading from single fields up to whole saved files. One block of
 * bytes holding each field kind is read back value by value, then cut at every shorter length to
 * see that the reader throws LoadError. Version limits, the magic text and an oversized count are
 * tried apart from it. The file replacement tests work in a folder made new for each test and
 * compare the target's whole content after success, failure and a kill in mid-write. The last test
 * compares the writer's text listing with the exact expected text.
 */
#include "data/UnitBinaryFile.h"

#include "base/UnitLoadError.h"
#include "platform/PlatformFiles.h"
#include "tests/support/ScratchFolder.h"
#include "tools/writers/ByteWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The members take 4 + 4 + 4 = 12 bytes with no padding between or after them, so a raw copy holds
// only bytes that were set, and the block reads back member by member.
struct PackedRecord {  // a block kept as it lies in memory
    int32_t A;
    float B;
    uint8_t C[4];
};

// The order here is a contract: the round trip and the prefix test both read the fields in exactly
// this sequence, so a field added here needs a matching read in both.
std::vector<uint8_t> EveryFieldKind() {
    ByteFileWriter w;
    w.Text("FMTS 001");
    w.I32(28);
    w.U8(0xAB);
    w.I8(-5);
    w.U16(0xBEEF);
    w.I16(-2);
    w.U32(0xDEADBEEFu);
    w.I32(-123456);
    w.F32(-0.0f);
    w.F32(1.5e-30f);
    w.Vec3(Vector3(1, -2, 3.25f));
    w.Str32("");
    w.Str32("Stone wall, north");
    // One length byte can count no further than 255, so 300 characters are cut on writing and the
    // reader gets 255 back.
    w.Str8(std::string(300, 'x'));  // cut to 255
    const PackedRecord record{7, 2.5f, {1, 2, 3, 4}};
    w.Raw(&record, sizeof record);
    return w.Bytes();
}

TEST(BinaryFile, WriterRoundTripsThroughTheByteReader) {
    const std::vector<uint8_t> bytes = EveryFieldKind();
    ByteReader r(bytes, "round.sav");
    ReadFileMagic(r, "FMTS 001");
    EXPECT_EQ(ReadFileVersion(r, 1, 28), 28);
    EXPECT_EQ(r.U8(), 0xAB);
    EXPECT_EQ(r.I8(), -5);
    EXPECT_EQ(r.U16(), 0xBEEF);
    EXPECT_EQ(r.I16(), -2);
    EXPECT_EQ(r.U32(), 0xDEADBEEFu);
    EXPECT_EQ(r.I32(), -123456);
    const float negativeZero = r.F32();
    // Negative zero compares equal to 0.0f, so only signbit shows that the sign bit survived.
    EXPECT_TRUE(negativeZero == 0.0f && std::signbit(negativeZero));
    EXPECT_EQ(r.F32(), 1.5e-30f);
    const Vector3Type v = r.Vec3();
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, -2.0f);
    EXPECT_EQ(v.z, 3.25f);
    EXPECT_EQ(r.Str32(255), "");
    EXPECT_EQ(r.Str32(255), "Stone wall, north");
    EXPECT_EQ(r.Str8(), std::string(255, 'x'));
    PackedRecord back{};
    r.RawTo(&back, sizeof back);
    EXPECT_EQ(back.A, 7);
    EXPECT_EQ(back.B, 2.5f);
    EXPECT_EQ(back.C[3], 4);
    // Reaching the end exactly proves that the reads took as many bytes as the writes made; a
    // field read too narrow would leave some over.
    EXPECT_TRUE(r.AtEnd());

    // The writer lays fields out exactly as the tools' builder does.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 16),
              std::vector<uint8_t>(Bytes().Text("FMTS 001").I32(28).U8(0xAB).U8(0xFB).U16(0xBEEF)));
}

// The loop stops one byte short of the full size, because the complete file must read without a
// throw. Length 0 already fails at the magic, while a cut within the last 12 bytes gets as far as
// the final Skip, which must check the end too.
TEST(BinaryFile, EveryPrefixOfAWrittenFileFailsCleanly) {
    const std::vector<uint8_t> bytes = EveryFieldKind();
    const auto readAll = [](ByteReader& r) {
        ReadFileMagic(r, "FMTS 001");
        ReadFileVersion(r, 1, 28);
        r.U8(), r.I8(), r.U16(), r.I16(), r.U32(), r.I32(), r.F32(), r.F32(), r.Vec3();
        r.Str32(255), r.Str32(255), r.Str8();
        r.Skip(sizeof(PackedRecord));
    };
    for (size_t n = 0; n < bytes.size(); ++n) {
        ByteReader r(bytes.data(), n, "cut.sav");
        EXPECT_THROW(readAll(r), LoadError) << n;
    }
}

TEST(BinaryFile, VersionGatesAndMagic) {
    struct Case {
        int32_t version;
        bool accepted;
    };
    for (const Case c :
         {Case{0, false}, Case{1, true}, Case{27, true}, Case{28, true}, Case{29, false}, Case{-1, false}}) {
        ByteFileWriter w;
        // The leading byte moves the version field to offset 1, so the check on Offset() below
        // tells the field's start from both the file's start (0) and the position after the field
        // (5).
        w.U8(0);
        w.I32(c.version);
        ByteReader r(w.Bytes(), "v.sav");
        r.U8();
        if (c.accepted) {
            EXPECT_EQ(ReadFileVersion(r, 1, 28), c.version);
        } else {
            try {
                ReadFileVersion(r, 1, 28);
                ADD_FAILURE() << "version " << c.version << " was accepted";
            } catch (const LoadError& e) {
                EXPECT_EQ(e.Offset(), 1);
                EXPECT_EQ(e.File(), "v.sav");
            }
        }
    }
    // The first argument is the version of the file, the second the version a field needs; equal
    // versions count as having it.
    EXPECT_TRUE(VersionHas(28, 28));
    EXPECT_TRUE(VersionHas(28, 3));
    EXPECT_FALSE(VersionHas(27, 28));

    const std::vector<uint8_t> other = Bytes().Text("FMTS 002");
    ByteReader r(other, "other.map");
    EXPECT_THROW(ReadFileMagic(r, "FMTS 001"), LoadError);

    // A lying count is refused before anything is sized.
    ByteFileWriter w;
    // A million elements of 8 bytes would need 8,000,000 bytes and only 4 follow. The count is
    // well below maxCount, so the refusal has to come from the bytes left.
    w.I32(1'000'000);
    w.I32(0);
    ByteReader counted(w.Bytes(), "count.obj");
    EXPECT_THROW(counted.CountI32(/*elementSize=*/8, /*maxCount=*/1 << 30, "objects"), LoadError);
}

class AtomicWriteTest : public ::testing::Test {
  protected:
    std::filesystem::path Dir;
    void SetUp() override {
        Dir = PerTestFolder("qm_atomic");
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir);
        ResetPathCache();
    }
    void TearDown() override { std::filesystem::remove_all(Dir); }
    std::vector<uint8_t> Read(const std::filesystem::path& p) const {
        std::vector<uint8_t> bytes;
        // EXPECT is used because ASSERT returns without a value and does not compile in a function
        // that returns one.
        EXPECT_TRUE(ReadFileBytes(p.string(), bytes));
        return bytes;
    }
};

TEST_F(AtomicWriteTest, ReplacesTheFileWhole) {
    const std::filesystem::path file = Dir / "TopS.dat";
    const std::vector<uint8_t> first = {1, 2, 3}, second = {9, 8, 7, 6, 5};
    ASSERT_TRUE(WriteFileAtomically(file.string(), first));
    EXPECT_EQ(Read(file), first);
    ASSERT_TRUE(WriteFileAtomically(file.string(), second));
    EXPECT_EQ(Read(file), second);
    // The sizes go 3, 5, 0: an overwrite in place without truncation would leave old bytes behind
    // here. Empty content is a valid write and leaves an empty file, not a missing one.
    ASSERT_TRUE(WriteFileAtomically(file.string(), {}));
    EXPECT_TRUE(Read(file).empty());
    EXPECT_FALSE(std::filesystem::exists(Dir / "TopS.dat.tmp"));
    // The name is matched without regard to case, as every file the game names.
    ASSERT_TRUE(WriteFileAtomically((Dir / "tops.DAT").string(), first));
    EXPECT_EQ(Read(file), first);
    EXPECT_FALSE(std::filesystem::exists(Dir / "tops.DAT"));
}

TEST_F(AtomicWriteTest, AFailedWriteLeavesTheOldFile) {
    const std::filesystem::path file = Dir / "Save03.sav";
    const std::vector<uint8_t> old = {4, 5, 6};
    ASSERT_TRUE(WriteFileAtomically(file.string(), old));

    // The temporary file cannot be made: something else stands in its place.
    std::filesystem::create_directories(Dir / "Save03.sav.tmp" / "busy");
    std::string reason;
    EXPECT_FALSE(WriteFileAtomically(file.string(), std::vector<uint8_t>{1, 1, 1, 1}, &reason));
    EXPECT_NE(reason.find("Save03.sav.tmp"), std::string::npos) << reason;
    EXPECT_EQ(Read(file), old);
    std::filesystem::remove_all(Dir / "Save03.sav.tmp");

    // The rename fails (a folder stands at the target): the temporary file goes again.
    const std::filesystem::path folder = Dir / "Blocked.sav";
    std::filesystem::create_directories(folder / "inside");
    EXPECT_FALSE(WriteFileAtomically(folder.string(), old, &reason));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "inside"));
    EXPECT_FALSE(std::filesystem::exists(Dir / "Blocked.sav.tmp"));

    // A missing folder: nothing is created.
    EXPECT_FALSE(WriteFileAtomically((Dir / "NoFolder" / "x.sav").string(), old));
    EXPECT_FALSE(std::filesystem::exists(Dir / "NoFolder"));
}

// A write killed at each of its steps (a forked writer ends itself with SIGKILL there):
// up to the flush the old file is whole and the temporary file is left; from the rename
// on the new file is whole. A start-up's clean-up then removes the leftover, and only it.
TEST_F(AtomicWriteTest, AWriteKilledAtAnyStepLeavesTheOldOrTheNewFileWhole) {
    const std::filesystem::path file = Dir / "Save01.sav", temporary = Dir / "Save01.sav.tmp";
    const std::vector<uint8_t> old(1000, 0x11);
    // 150 KB is 153,600 bytes: two blocks of 65,536 and one of 22,528. Size and pattern both
    // differ from the old content, so a mixture of the two would match neither.
    std::vector<uint8_t> fresh(150 * 1024);  // three blocks, the last one short
    for (size_t i = 0; i < fresh.size(); ++i) fresh[i] = uint8_t(i * 7);
    struct Case {
        int32_t Step;
        const char* What;
        // In each row exactly one of the two is true, since the rename that brings the new file
        // into place also uses up the temporary one.
        bool NewFile, LeftOver;
    };
    const Case cases[] = {
        {1, "made", false, true},          {2, "first 64 KB", false, true}, {4, "last block", false, true},
        {5, "flushed", false, true},       {6, "renamed", true, false},     {7, "folder synced", true, false},
        {8, "past the last step", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case starts from the old content again, because the cases from the rename on leave
        // the new one.
        ASSERT_TRUE(WriteFileAtomically(file.string(), old));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Set after the fork, the step exists only in the child's memory; the parent's own
            // writes run through.
            KillAtWriteStep = c.Step;
            // _exit skips the exit handlers and the stdio buffers copied from the parent, so the
            // child does not print or finish the test run a second time.
            _exit(WriteFileAtomically(file.string(), fresh) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (c.Step <= 7) {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        } else {
            // Step 8 is never reached, so the child must end normally with a successful write;
            // this shows that step 7 is the last one.
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        EXPECT_EQ(Read(file), c.NewFile ? fresh : old);
        EXPECT_EQ(std::filesystem::exists(temporary), c.LeftOver);

        // Two decoys for the clean-up: a folder with the temporary ending and a file without it.
        // Both must stay.
        std::filesystem::create_directories(Dir / "Folder.tmp");
        ASSERT_TRUE(WriteFileBytes((Dir / "Notes.txt").string(), {1}));
        RemoveStaleTemporaryFiles(Dir.string() + "/");
        EXPECT_FALSE(std::filesystem::exists(temporary));
        EXPECT_TRUE(std::filesystem::is_directory(Dir / "Folder.tmp"));
        EXPECT_TRUE(std::filesystem::exists(Dir / "Notes.txt"));
        EXPECT_EQ(Read(file), c.NewFile ? fresh : old);
    }
}

// The listing tells every field once, by its own kind, with floats that read back to the
// same bits; the bytes are the same with or without it.
TEST(ByteFileWriterListing, EveryFieldOnceByKindFloatsExact) {
    // Declared before the writer that keeps a pointer to it, so it is destroyed after that writer.
    std::string listing;
    ByteFileWriter listed;
    listed.ListTo(&listing);
    const auto writeAll = [](ByteFileWriter& w) {
        w.Section("first");
        w.U8(200);
        w.I8(-5);
        w.U16(0xBEEF);
        w.I16(-2);
        w.U32(0xDEADBEEFu);
        w.I32(-123456);
        w.F32(0.1f);
        w.F32(-0.0f);
        w.F64(45678.123456789);
        w.Vec3(Vector3(1, -2, 3.25f));
        w.Str32("say \"hi\"\n");
        w.Str8("ab");
        w.Text("XY");
        const uint8_t record[3] = {0x01, 0xab, 0xff};
        w.Raw(record, 3);
    };
    writeAll(listed);
    ByteFileWriter plain;
    writeAll(plain);
    EXPECT_EQ(listed.Bytes(), plain.Bytes());
    // Integers are listed in decimal, so 0xBEEF shows as 48879. Floats get up to 9 significant
    // digits and doubles up to 17, enough to restore the same bits; a vector becomes three f32
    // lines. Quotes and the line feed are escaped, which keeps each field on one line, and raw
    // blocks show their size and then two hex digits a byte.
    EXPECT_EQ(listing,
              "[first]\nu8 200\ni8 -5\nu16 48879\ni16 -2\nu32 3735928559\ni32 -123456\nf32 0.100000001\n"
              "f32 -0\nf64 45678.123456788999\nf32 1\nf32 -2\nf32 3.25\nstr32 \"say \\\"hi\\\"\\x0a\"\n"
              "str8 \"ab\"\ntext \"XY\"\nraw 3 01abff\n");
    EXPECT_EQ(std::strtof("0.100000001", nullptr), 0.1f);
}

}  // namespace
