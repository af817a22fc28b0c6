/*
 * Checks a bounds-checked reader over bytes in memory, and the functions that load a file into
 * memory, largely through the LoadError they throw. Good input comes from the Bytes() writer, so
 * writer and reader are held to the same format; bad input is built with it too, or made by
 * telling the reader of fewer bytes than there are. ErrorOf turns a throw into a value, so that
 * file name, offset and message can be checked one by one. The file tests each work in a temporary
 * folder of their own, which they remove at the end.
 */
#include "base/ByteReader.h"
#include "base/UnitLoadError.h"
#include "tools/writers/ByteWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace {

// Runs `read` and returns the LoadError it throws; fails the test when nothing is thrown.
LoadError ErrorOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const LoadError& e) {
        // Returned by value, so the error outlives the handler. An exception of another type is
        // not caught here and reaches the test framework.
        return e;
    }
    ADD_FAILURE() << "no LoadError";
    return LoadError("", -1, "none");
}

// The bytes carry no type marks, so the reads must follow the order of the writes. Several values
// have the top bit set to tell signed from unsigned reads: 0x80 is 128 as U8 but -128 as I8, and
// 0xFFFE is 65534 as U16 but -2 as I16.
TEST(ByteReader, ReadsWhatTheWriterWrote) {
    const std::vector<uint8_t> bytes = Bytes()
                                           .U8(0xFE)
                                           .U8(0x80)
                                           .U16(0xBEEF)
                                           .U16(0xFFFE)
                                           .U32(0xDEADBEEF)
                                           .I32(-123456)
                                           .F32(-2.5f)
                                           .F32(1)
                                           .F32(2)
                                           .F32(3)
                                           .Str32("abc")
                                           .Str8("xy")
                                           .Text("RAW!");
    ByteReader r(bytes, "a.bin");
    EXPECT_EQ(r.U8(), 0xFE);
    EXPECT_EQ(r.I8(), -128);
    EXPECT_EQ(r.U16(), 0xBEEF);
    EXPECT_EQ(r.I16(), -2);
    EXPECT_EQ(r.U32(), 0xDEADBEEFu);
    EXPECT_EQ(r.I32(), -123456);
    EXPECT_EQ(r.F32(), -2.5f);
    // Takes the three floats written one by one, 12 bytes in the order x, y, z.
    const Vector3Type v = r.Vec3();
    EXPECT_EQ(v.x, 1);
    EXPECT_EQ(v.y, 2);
    EXPECT_EQ(v.z, 3);
    // The limit equals the length of "abc", so a string exactly at its maximum is accepted.
    EXPECT_EQ(r.Str32(/*maxLength=*/3), "abc");
    EXPECT_EQ(r.Str8(), "xy");
    // Just the four characters of "RAW!" are left, which also shows that Text writes no length in
    // front of them.
    EXPECT_EQ(r.Position(), bytes.size() - 4);
    EXPECT_EQ(r.Remaining(), 4u);
    const auto run = r.Raw(4);
    EXPECT_EQ(std::string(run.begin(), run.end()), "RAW!");
    EXPECT_TRUE(r.AtEnd());
}

TEST(ByteReader, AFourByteReadWithThreeLeftThrowsNamingTheOffset) {
    const std::vector<uint8_t> bytes = {1, 2, 3, 4};
    ByteReader r(bytes, "short.bin");
    r.U8();
    // One of four bytes is used, so a four-byte read at offset 1 finds three. The error gives the
    // offset where the read began, not where the data ran out.
    const LoadError e = ErrorOf([&] { r.U32(); });
    EXPECT_EQ(e.File(), "short.bin");
    EXPECT_EQ(e.Offset(), 1);
    EXPECT_NE(std::string(e.what()).find("short.bin at 0x1"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("3 left"), std::string::npos) << e.what();
    EXPECT_EQ(r.Position(), 1u) << "a failed read does not move the reader";
}

TEST(ByteReader, EveryReadPastTheEndThrows) {
    struct Case {
        const char* what;
        size_t size;  // bytes given; each read needs one more than this
        std::function<void(ByteReader&)> read;
    };
    const Case cases[] = {
        {"U8", 0, [](ByteReader& r) { r.U8(); }},
        {"I8", 0, [](ByteReader& r) { r.I8(); }},
        {"U16", 1, [](ByteReader& r) { r.U16(); }},
        {"I16", 1, [](ByteReader& r) { r.I16(); }},
        {"U32", 3, [](ByteReader& r) { r.U32(); }},
        {"I32", 3, [](ByteReader& r) { r.I32(); }},
        {"F32", 3, [](ByteReader& r) { r.F32(); }},
        {"Vec3", 11, [](ByteReader& r) { r.Vec3(); }},
        {"Text", 4, [](ByteReader& r) { r.Text(5); }},
        {"Raw", 4, [](ByteReader& r) { r.Raw(5); }},
        {"RawTo", 4,
         [](ByteReader& r) {
             uint8_t b[5];
             r.RawTo(b, 5);
         }},
        {"Skip", 4, [](ByteReader& r) { r.Skip(5); }},
        {"Seek", 4, [](ByteReader& r) { r.Seek(5); }},
    };
    const std::vector<uint8_t> bytes(16, 0);
    for (const Case& c : cases) {
        // The array holds 16 bytes but the reader is told of c.size only. The largest read takes
        // 12, so one that skipped its check would stay inside the array and show up as a missing
        // throw.
        ByteReader r(bytes.data(), c.size, "f");
        EXPECT_THROW(c.read(r), LoadError) << c.what;
        // With one byte more the same read must succeed, which fixes the limit exactly: Vec3
        // throws at 11 bytes and passes at 12.
        ByteReader whole(bytes.data(), c.size + 1, "f");
        EXPECT_NO_THROW(c.read(whole)) << c.what;
    }
}

TEST(ByteReader, HugeLengthsAndCountsThrowBeforeAnythingIsSized) {
    // The count's own offset is named, so the message points at the lying field.
    const std::vector<uint8_t> lying = Bytes().U32(7).I32(1'000'000'000).U32(0);
    ByteReader counts(lying, "c.bin");
    // Steps over the first U32, so the count lies at offset 4 and 4 bytes follow it. The maximum
    // of 2,000,000,000 is above the count, which leaves the 32 bytes per element against the 4
    // bytes left as the reason to refuse.
    counts.Skip(4);
    LoadError e =
        ErrorOf([&] { counts.CountI32(/*elementSize=*/32, /*maxCount=*/2'000'000'000, "part count"); });
    EXPECT_EQ(e.Offset(), 4);
    EXPECT_NE(std::string(e.what()).find("part count 1000000000 exceeds the 4 bytes left"), std::string::npos)
        << e.what();

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::function<void(ByteReader&)> read;
    };
    // The rows keep the reasons apart. The count of 101 has 200 bytes behind it, so its maximum of
    // 100 must refuse it; the string of 300 is complete but over 255; the string of 200 is within
    // 255 but has three bytes behind it.
    const Case cases[] = {
        {"negative count", Bytes().I32(-1), [](ByteReader& r) { r.CountI32(1, 100, "n"); }},
        {"count over its maximum", Bytes().I32(101).Text(std::string(200, 'x')),
         [](ByteReader& r) { r.CountI32(1, 100, "n"); }},
        {"count times size overflows", Bytes().I32(0x7FFFFFFF),
         [](ByteReader& r) { r.CountI32(SIZE_MAX / 2, INT64_MAX, "n"); }},
        {"negative string length", Bytes().I32(-5).Text("abcde"), [](ByteReader& r) { r.Str32(255); }},
        {"string over its maximum", Bytes().Str32(std::string(300, 'a')),
         [](ByteReader& r) { r.Str32(255); }},
        {"string longer than the file", Bytes().I32(200).Text("abc"), [](ByteReader& r) { r.Str32(255); }},
        {"8-bit string cut off", Bytes().U8(10).Text("abc"), [](ByteReader& r) { r.Str8(); }},
    };
    for (const Case& c : cases) {
        ByteReader r(c.bytes, "s.bin");
        e = ErrorOf([&] { c.read(r); });
        // Each row starts with its length or count, so the error must name offset 0 although that
        // field has already been read when it is judged.
        EXPECT_EQ(e.Offset(), 0) << c.what;
    }

    const std::vector<uint8_t> three = Bytes().I32(3).U32(1).U32(2).U32(3);
    ByteReader fits(three, "ok.bin");
    // Three elements of 4 bytes take exactly the 12 bytes left, and 3 is also the maximum: both
    // limits are inclusive.
    EXPECT_EQ(fits.CountI32(4, 3, "n"), 3u);
    EXPECT_EQ(fits.CheckCount(0, 4, 3, "n"), 0u);
}

TEST(ByteReader, SeekAndFailNameTheirPosition) {
    const std::vector<uint8_t> bytes(10, 0);
    ByteReader r(bytes, "seek.bin");
    // The end itself is a valid position in a 10-byte buffer; 11 is the first that is refused.
    r.Seek(10);
    EXPECT_TRUE(r.AtEnd());
    r.Seek(6);
    EXPECT_EQ(r.Remaining(), 4u);
    EXPECT_EQ(ErrorOf([&] { r.Fail("bad tag"); }).Offset(), 6);
    EXPECT_EQ(ErrorOf([&] { r.FailAt(2, "bad tag"); }).Offset(), 2);
    // A refused seek reports where the reader stood, 6, and not the target 11.
    EXPECT_EQ(ErrorOf([&] { r.Seek(11); }).Offset(), 6);
}

TEST(LoadWholeFile, RefusesAMissingFileAndOneOverTheLimitNamingTheFile) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qm_bytereader_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "Eight.bin").string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read below.
    std::ofstream(path, std::ios::binary) << "01234567";

    EXPECT_EQ(LoadWholeFile((dir / "EIGHT.BIN").string(), /*maxBytes=*/8).size(), 8u);
    // Eight bytes are allowed but two remain after offset 6: the result is simply shorter, with no
    // error.
    EXPECT_EQ(LoadFilePart(path, /*offset=*/6, /*maxBytes=*/8), (std::vector<uint8_t>{'6', '7'}));
    LoadError e = ErrorOf([&] { LoadWholeFile(path, /*maxBytes=*/7); });
    EXPECT_EQ(e.File(), path);
    EXPECT_NE(std::string(e.what()).find("8 bytes is over the limit of 7"), std::string::npos) << e.what();
    e = ErrorOf([&] { LoadWholeFile((dir / "none.bin").string(), 8); });
    EXPECT_NE(std::string(e.what()).find("not found"), std::string::npos) << e.what();
    EXPECT_THROW(LoadFilePart((dir / "none.bin").string(), 0, 8), LoadError);
    std::filesystem::remove_all(dir);
}

// A file that may be absent: nothing there and a folder of the name are absent, with nothing
// read and no error; a file in any spelling is read whole under its name on disk, and one over
// the limit fails naming that name.
TEST(LoadWholeFileIfThere, AbsentFilesAndFoldersAreNoErrorAndAFileIsReadUnderItsNameOnDisk) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qm_bytereader_there_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "Folder.scr");
    const std::string path = (dir / "Eight.scr").string();
    std::ofstream(path, std::ios::binary) << "01234567";
    const struct {
        const char* Name;
        bool There;
    } cases[] = {{"none.scr", false}, {"Folder.scr", false}, {"FOLDER.SCR", false}, {"Eight.scr", true},
                 {"EIGHT.SCR", true}};
    for (const auto& c : cases) {
        // Both outputs start with something in them, so the checks can see that an absent file
        // empties the bytes but leaves the name as it was.
        std::vector<uint8_t> bytes{'x'};
        std::string resolved = "unchanged";
        EXPECT_EQ(LoadWholeFileIfThere((dir / c.Name).string(), 8, bytes, resolved), c.There) << c.Name;
        EXPECT_EQ(bytes.size(), c.There ? 8u : 0u) << c.Name;
        EXPECT_EQ(resolved, c.There ? path : "unchanged") << c.Name;
    }
    std::vector<uint8_t> bytes;
    std::string resolved;
    const LoadError e = ErrorOf([&] { LoadWholeFileIfThere((dir / "EIGHT.SCR").string(), 7, bytes, resolved); });
    EXPECT_EQ(e.File(), path);
    EXPECT_NE(std::string(e.what()).find("8 bytes is over the limit of 7"), std::string::npos) << e.what();
    std::filesystem::remove_all(dir);
}

}  // namespace
