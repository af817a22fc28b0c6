/*
 * Tests the scrambled record stream, the in-memory file channels it is read through, and the
 * container directory. A record is a plain four-byte length followed by text XORed with a byte
 * stream. The stream's state is kept per channel and runs on from one record to the next, so
 * records have to be read in order from the right seed. Record tests load bytes into channel 1,
 * read until the end, and compare text, position and seed; damaged input has to end in a
 * LoadError. Container tests write real files, open them into the global Container and look
 * entries up by name.
 */
#include "base/ByteReader.h"
#include "base/UnitLoadError.h"
#include "base/UnitRecords.h"
#include "tools/writers/ByteWriter.h"
#include "tests/support/CutFileTest.h"
#include "tests/support/ScratchFolder.h"
#include "tools/writers/RecordWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class RecordsTest : public ::testing::Test {
  protected:

    static void Load(const std::vector<uint8_t>& bytes, uint32_t seed = TextFileSeed) {
        // ScrambleRecords is called without a seed in these tests, so its output has to be read
        // from TextFileSeed, the default here. The name is the one the damage tests look for in
        // the error.
        MemFileLoadBytes(bytes.data(), bytes.size(), 1, "test.dat");
        SetChannelSeed(seed, 1);
    }
};

TEST(RecordStream, FirstTwoValuesFromStateZero) {
    // From state 0 the first step gives state 1 (value 0); the second gives 134775814 (value 8).
    uint32_t s = ScrambleStep(0);
    EXPECT_EQ(s, 1u);
    EXPECT_EQ(s >> 24, 0u);
    s = ScrambleStep(s);
    // The step fits state x 134775813 + 1, and the stream byte is the top eight bits of the state:
    // 134775814 / 2^24 is just over 8.
    EXPECT_EQ(s, 134775813u + 1u);
    EXPECT_EQ(s >> 24, 8u);

    // XOR with zero leaves the stream bytes themselves in the buffer, and the returned state is
    // the one to carry into the next call.
    uint8_t bytes[2] = {0, 0};
    EXPECT_EQ(ScrambleBytes(bytes, 2, 0), 134775814u);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 8);
}

TEST(RecordStream, BlockedDescramblingMatchesOneStepAtATime) {
    // The eight-lane path must give exactly the serial stream for every length and seed.
    for (uint32_t seed : {0u, 1u, TextFileSeed, 0xFFFFFFFFu}) {
        // The lengths lie on both sides of one and two blocks of eight, so whole blocks, leftover
        // bytes and the two together are tried; 100 is twelve blocks and four bytes.
        for (size_t len : {0, 1, 7, 8, 9, 15, 16, 17, 100}) {
            std::vector<uint8_t> fast(len, 0x5A), slow(len, 0x5A);
            const uint32_t end = ScrambleBytes(fast.data(), len, seed);
            uint32_t s = seed;
            for (auto& b : slow) {
                s = ScrambleStep(s);
                b ^= uint8_t(s >> 24);
            }
            // The end state matters as much as the bytes: a wrong one would leave this text right
            // and spoil the next record.
            EXPECT_EQ(end, s) << "seed " << seed << " length " << len;
            EXPECT_EQ(fast, slow) << "seed " << seed << " length " << len;
        }
    }
}

TEST_F(RecordsTest, RoundTripKeepsEveryLineAndTheStreamRunsOn) {
    const std::vector<std::string> lines = {"SHADOWSQUALITY,1,1,0", "", std::string(8192, 'x'),
                                            "\xB9\xE6 text 1250"};
    Load(ScrambleRecords(lines));
    for (const std::string& expected : lines) EXPECT_EQ(ReadScrambledString(1), expected);
    EXPECT_TRUE(MemFileEof(1));
}

TEST_F(RecordsTest, EmptyRecordDoesNotAdvanceTheStream) {
    // An empty record is four length bytes and nothing to descramble, so the seed must still be
    // the first one; a step taken for the length would shift every later record.
    Load(ScrambleRecords({""}));
    EXPECT_EQ(ReadScrambledString(1), "");
    EXPECT_EQ(GetChannelSeed(1), TextFileSeed);
}

TEST_F(RecordsTest, SecondRecordNeedsTheContinuedStream) {
    const std::vector<uint8_t> bytes = ScrambleRecords({"first line", "second line"});
    Load(bytes);
    ReadScrambledString(1);
    EXPECT_EQ(ReadScrambledString(1), "second line");

    // Reading the second record from a fresh seed gives garbage.
    const std::vector<uint8_t> second(bytes.begin() + 4 + 10, bytes.end());
    // The bytes left out are the 4 length bytes and 10 characters of the first record. The
    // remaining length still reads correctly, being plain, but its text needs the state left after
    // ten steps.
    Load(second);
    EXPECT_NE(ReadScrambledString(1), "second line");
}

TEST_F(RecordsTest, ShortStringCutsTheTextButTakesEveryStep) {
    Load(ScrambleRecords({"0123456789", "next"}));
    // Only three characters come back, but all ten are consumed and stepped over; stopping at
    // three would leave both the position and the seed wrong for "next".
    EXPECT_EQ(ReadScrambledShortString(1, 3), "012");
    uint32_t s = TextFileSeed;
    for (int i = 0; i < 10; ++i) s = ScrambleStep(s);
    EXPECT_EQ(GetChannelSeed(1), s);
    EXPECT_EQ(ReadScrambledString(1), "next");
}

struct DamagedCase {
    const char* what;
    std::vector<uint8_t> bytes;
};

// GoogleTest prints a failing parameter with this, so the label appears instead of a dump of
// bytes.
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.what; }

class DamagedRecordTest : public RecordsTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedRecordTest, EndsTheReadWithAnErrorNamingTheFile) {
    Load(GetParam().bytes);
    int32_t lastPosition = 0;
    try {
        // The limit of ten reads ends the loop even if a read neither throws nor moves the
        // position, in which case FAIL reports it.
        for (int i = 0; i < 10 && !MemFileEof(1); ++i) {
            ReadScrambledString(1);
            ASSERT_GE(MemChannels[1].Position, lastPosition);
            lastPosition = MemChannels[1].Position;
        }
        FAIL() << "no error";
    } catch (const LoadError& e) {
        EXPECT_EQ(e.File(), "test.dat");
        EXPECT_NE(std::string(e.what()).find("test.dat"), std::string::npos);
    }
    EXPECT_GE(MemChannels[1].Position, lastPosition);  // never backwards
    // After an error the channel has to stand at its end, so that a loop on MemFileEof stops.
    EXPECT_TRUE(MemFileEof(1));
}

// The 8193 case carries all its bytes, so it is refused for the length alone and not for missing
// data. In the last case the length follows a good record: 0x7FFFFFFF added to a position of 10
// would overflow a signed 32-bit value.
INSTANTIATE_TEST_SUITE_P(
    Records, DamagedRecordTest,
    ::testing::Values(DamagedCase{"negative length", Bytes().I32(-1).Text("abcd")},
                      DamagedCase{"length above 8192", Bytes().I32(8193).Append(std::vector<uint8_t>(8193))},
                      DamagedCase{"record runs past the end", Bytes().I32(10).Text("abc")},
                      DamagedCase{"truncated length", Bytes().U16(3)},
                      DamagedCase{"good record then a huge length",
                                  Bytes().Append(ScrambleRecords({"ok"})).I32(0x7FFFFFFF)}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST_F(RecordsTest, EveryProperPrefixOfAGoodFileFailsCleanlyOrReadsWholeRecords) {
    const std::vector<std::string> lines = {"alpha", "beta,gamma", "", "delta"};
    const std::vector<uint8_t> bytes = ScrambleRecords(lines);
    // The full length is left out, so the last record is incomplete or absent at every cut. Record
    // ends fall at 9, 23, 27 and 36: a cut at 9 reads one record and stops without an error, a cut
    // at 10 reads one and throws.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        Load(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut));
        size_t read = 0;
        try {
            while (!MemFileEof(1)) {
                EXPECT_EQ(ReadScrambledString(1), lines[read]);
                ++read;
            }
        } catch (const LoadError&) {
        }
        EXPECT_LT(read, lines.size()) << "cut at " << cut;
    }
}

TEST_F(RecordsTest, ARecordCutAtEveryByteNamesItsOffset) {
    const std::vector<std::string> lines = {"alpha", "", "beta,gamma"};
    const std::vector<uint8_t> bytes = ScrambleRecords(lines);
    std::vector<size_t> boundaries = {0};
    // For these lines the boundaries are 0, 9, 13 and 27. A cut there leaves whole records, so the
    // read loop ends normally and no error is due.
    for (const std::string& line : lines) boundaries.push_back(boundaries.back() + 4 + line.size());
    ExpectEveryCutNamesItsOffset(
        bytes, "test.dat",
        [](const std::vector<uint8_t>& cut) {
            Load(cut);
            while (!MemFileEof(1)) ReadScrambledString(1);
        },
        [&](size_t n) { return std::find(boundaries.begin(), boundaries.end(), n) != boundaries.end(); });
}

TEST_F(RecordsTest, MemoryReadsStopAtTheEnd) {
    const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5};
    MemFileLoadBytes(bytes.data(), bytes.size(), 0);
    uint8_t out[8] = {};
    EXPECT_EQ(MemFileRead(out, 3, 0), 3);
    EXPECT_EQ(MemFileRead(out, 8, 0), 2);  // only what is left
    EXPECT_EQ(out[1], 5);
    EXPECT_EQ(MemFileRead(out, 8, 0), 0);
    EXPECT_EQ(MemChannels[0].Position, 5);
    MemFileSeek(100, 0);
    EXPECT_TRUE(MemFileEof(0));
    EXPECT_EQ(MemFileRead(out, 1, 0), 0);
    EXPECT_EQ(MemChannels[0].Position, 5);  // a read after a seek past the end puts it at the end
    MemFileSeek(-3, 0);  // held at the start: a read from before the buffer is never made
    EXPECT_EQ(MemChannels[0].Position, 0);
    EXPECT_EQ(MemFileRead(out, 2, 0), 2);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 2);
}

TEST_F(RecordsTest, BufferOnlyGrowsAndClearFreesIt) {
    std::vector<uint8_t> big(1000, 7), small(10, 9);
    MemFileLoadBytes(big.data(), big.size(), 0);
    MemFileLoadBytes(small.data(), small.size(), 0);
    // Size is the number of valid bytes and Buffer.size() the room kept from the larger load, so
    // the end of the data has to be judged by Size.
    EXPECT_EQ(MemChannels[0].Size, 10);
    EXPECT_GE(MemChannels[0].Buffer.size(), 1000u);
    MemFileClear(0);
    EXPECT_EQ(MemChannels[0].Size, 0);
    EXPECT_TRUE(MemChannels[0].Buffer.empty());
}

TEST_F(RecordsTest, LoadingAMissingFileThrows) {
    EXPECT_THROW(MemFileLoad("/nonexistent/quillmoor/file.dat", 1), LoadError);
}

// A file loaded into a channel is read from its first byte, wherever the channel's last file
// was left: part read, read to its end, or sought past it. A file that cannot be read leaves
// the channel as it was.
TEST_F(RecordsTest, AFileLoadedIsReadFromItsStart) {
    const ScratchFolder folder("records_load");
    const std::string first = folder.File("first.dat"), second = folder.File("second.dat");
    ASSERT_TRUE(WriteFileBytes(first, {1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_TRUE(WriteFileBytes(second, {21, 22, 23}));
    const struct {
        const char* What;
        void (*Leave)();  // how the first file is left in the channel
    } cases[] = {
        {"part read",
         [] {
             uint8_t out[3];
             MemFileRead(out, 3, 0);
         }},
        {"read to its end",
         [] {
             uint8_t out[8];
             MemFileRead(out, 8, 0);
         }},
        {"sought past its end", [] { MemFileSeek(100, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MemFileLoad(first, 0);
        c.Leave();
        MemFileLoad(second, 0);
        EXPECT_EQ(MemChannels[0].Position, 0);
        EXPECT_EQ(MemChannels[0].Size, 3);
        EXPECT_EQ(MemChannels[0].FileName, second);
        EXPECT_FALSE(MemFileEof(0));
        uint8_t out[4] = {};
        EXPECT_EQ(MemFileRead(out, 4, 0), 3);
        EXPECT_EQ(out[0], 21);
        EXPECT_EQ(out[2], 23);
        // The same file again starts over as well.
        MemFileLoad(second, 0);
        EXPECT_EQ(MemFileRead(out, 1, 0), 1);
        EXPECT_EQ(out[0], 21);
    }
    // Position 2 differs from the 0 a load sets, so a failed load that reset the channel would
    // show.
    MemFileSeek(2, 0);
    EXPECT_THROW(MemFileLoad(folder.File("missing.dat"), 0), LoadError);
    EXPECT_EQ(MemChannels[0].Position, 2);
    EXPECT_EQ(MemChannels[0].FileName, second);
}

// Containers ------------------------------------------------------------------

class ContainerTest : public RecordsTest {
  protected:
    // The process id keeps test programs that run at the same time in separate folders. Each call
    // creates the folder if needed, so the path can be written to at once.
    std::string Path(const char* name) {
        dir_ = std::filesystem::temp_directory_path() / ("qm_container_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        return (dir_ / name).string();
    }
    void TearDown() override {
        RecordsTest::TearDown();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
};

TEST_F(ContainerTest, EntriesAreFoundWhateverTheirCase) {
    const std::string path = Path("parts.fmpctr");
    ASSERT_TRUE(WriteFileBytes(path, BuildContainer({{"Door01", {1, 2, 3}}, {"wall", {4, 5}}})));
    OpenContainer(path);
    EXPECT_TRUE(ContainerHasEntry("DOOR01"));
    EXPECT_TRUE(ContainerHasEntry("door01"));
    EXPECT_TRUE(ContainerHasEntry("Wall"));
    EXPECT_FALSE(ContainerHasEntry("roof"));

    std::ifstream file;
    ASSERT_TRUE(OpenContainerEntry("WALL", file));
    EXPECT_EQ(file.get(), 4);
    int64_t begin = 0, end = 0;
    ASSERT_TRUE(ContainerEntryRange("door01", begin, end));
    // A directory row holds a name and an offset but no length, so the end of a range has to be
    // worked out.
    EXPECT_EQ(end - begin, 3);
    ASSERT_TRUE(ContainerEntryRange("wall", begin, end));
    EXPECT_EQ(end - begin, 2);
}

// A row's name holds 255 characters at most; a longer name is another name, not the row
// of its first 255.
TEST_F(ContainerTest, ANameLongerThanAnyRowFindsNoRow) {
    const std::string row(255, 'P');
    const std::string path = Path("long.ctr");
    ASSERT_TRUE(WriteFileBytes(path, BuildContainer({{row, {7}}})));
    OpenContainer(path);
    EXPECT_TRUE(ContainerHasEntry(std::string(255, 'p')));
    const std::string longer = std::string(255, 'p') + "x";
    EXPECT_FALSE(ContainerHasEntry(longer));
    std::ifstream file;
    EXPECT_FALSE(OpenContainerEntry(longer, file));
    EXPECT_FALSE(file.is_open());
    int64_t begin = -1, end = -1;
    EXPECT_FALSE(ContainerEntryRange(longer, begin, end));
}

TEST_F(ContainerTest, MissingFileGivesAnEmptyDirectory) {
    const std::string path = Path("good.ctr");
    ASSERT_TRUE(WriteFileBytes(path, BuildContainer({{"A", {1}}})));
    OpenContainer(path);
    // A missing container is not an error, unlike a missing file in MemFileLoad, but the directory
    // of the one opened before must go.
    OpenContainer(Path("missing.ctr"));
    EXPECT_FALSE(ContainerHasEntry("A"));
    std::ifstream file;
    EXPECT_FALSE(OpenContainerEntry("A", file));
    EXPECT_FALSE(file.is_open());
}

TEST_F(ContainerTest, ADirectoryCutAtEveryByteNamesItsOffset) {
    // The count promises two rows, so a cut between them is an error too; no list of good
    // boundaries is passed here, as it is for records.
    const std::vector<uint8_t> directory = Bytes().I32(2).Str8("BODY.FMP").I32(0).Str8("HEAD.CLR").I32(4);
    const std::string path = Path("cut.ctr");
    ExpectEveryCutNamesItsOffset(directory, path, [&](const std::vector<uint8_t>& cut) {
        ASSERT_TRUE(WriteFileBytes(path, cut));
        OpenContainer(path);
    });
    // Cuts inside the second row fail after the first was read, and that row must not stay in the
    // directory.
    EXPECT_TRUE(Container.Entries.empty());
}

TEST_F(ContainerTest, LyingDirectoriesAreRejected) {
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"count beyond the file", Bytes().I32(1'000'000)},
        {"negative count", Bytes().I32(-5)},
        {"name runs past the end", Bytes().I32(1).U8(200).Text("abc")},
        {"offset cut off", Bytes().I32(1).Str8("A").U16(1)},
    };
    const std::string path = Path("bad.ctr");
    for (const auto& [what, bytes] : cases) {
        ASSERT_TRUE(WriteFileBytes(path, bytes));
        EXPECT_THROW(OpenContainer(path), LoadError) << what;
        EXPECT_TRUE(Container.Entries.empty()) << what;
    }
}

// The directory is taken as it stands: an entry whose offset lies outside the file is refused
// when it is read, and the entries beside it read as ever.
TEST_F(ContainerTest, AnEntryOutsideTheFileFailsOnlyWhenItIsRead) {
    const std::string path = Path("stale.ctr");
    // That is 4 + 9 + 10 = 23, where the two data bytes start, so the file is 25 bytes long.
    const int32_t data = 4 + (1 + 4 + 4) + (1 + 5 + 4);  // the count and the rows GOOD and STALE
    // 9999 lies past the end, -4 before the start, and data + 2 = 25 is exactly the file's length,
    // which is an empty entry and not an error.
    for (const int32_t stale : {9999, -4, data + 2}) {
        ASSERT_TRUE(
            WriteFileBytes(path, Bytes().I32(2).Str8("Good").I32(data).Str8("Stale").I32(stale).U8(7).U8(8)));
        OpenContainer(path);
        EXPECT_TRUE(ContainerHasEntry("GOOD")) << stale;
        EXPECT_TRUE(ContainerHasEntry("STALE")) << stale;
        int64_t begin = 0, end = 0;
        ASSERT_TRUE(ContainerEntryRange("good", begin, end)) << stale;
        EXPECT_EQ(LoadFilePart(path, begin, end - begin), (std::vector<uint8_t>{7, 8})) << stale;
        ASSERT_TRUE(ContainerEntryRange("stale", begin, end)) << stale;
        if (stale == data + 2) {
            EXPECT_TRUE(LoadFilePart(path, begin, end - begin).empty());  // at the end: nothing to read
        } else {
            EXPECT_THROW(LoadFilePart(path, begin, end - begin), LoadError) << stale;
        }
    }
}

}  // namespace
