/*
 * Checks how catalogue bytes become trimmed lines and how a line is then read field by field.
 * LinesOf builds a scrambled file in memory and passes it through the reader, so the line tests
 * need no file on disk. The field rules sit in a table that pairs a line with a function reading
 * it from left to right, and FieldRules runs the rows on a fresh CatalogueLineType. Because a read
 * moves on to the next field, the order of the expectations within a row is part of the test. The
 * last test covers finding rows by id and by name.
 */
#include "data/UnitCatalogueReader.h"

#include "base/UnitLoadError.h"
#include "base/UnitRecords.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/RecordWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <unistd.h>

namespace {

std::vector<std::string> LinesOf(const std::vector<std::string>& records, CatalogueComments comments) {
    // The bytes come from memory; "test.dat" is only the name a LoadError would carry.
    const std::vector<uint8_t> bytes = ScrambleRecords(records);
    return CatalogueLinesFromBytes(bytes.data(), bytes.size(), "test.dat", comments);
}

TEST(CatalogueReader, TrimsAndDropsBlankRecordsAndCommentsOnlyWhereTheCatalogueKnowsThem) {
    const std::vector<std::string> records = {
        "  Stone , 1 ,  2\t", "", "   ", "\t\r", "//note,3", " \t// indented", "Grass Patch,4", "/ single"};
    // Trimming comes before the comment test, so " \t// indented" survives here as "// indented"
    // and is dropped below. Blanks around the inner commas stay, because trimming single fields is
    // left to the field reader.
    EXPECT_EQ(
        LinesOf(records, CatalogueComments::Kept),
        (std::vector<std::string>{"Stone , 1 ,  2", "//note,3", "// indented", "Grass Patch,4", "/ single"}));
    EXPECT_EQ(LinesOf(records, CatalogueComments::Skipped),
              (std::vector<std::string>{"Stone , 1 ,  2", "Grass Patch,4", "/ single"}));
    EXPECT_TRUE(LinesOf({"", "  ", "\t"}, CatalogueComments::Kept).empty());
    EXPECT_TRUE(LinesOf({}, CatalogueComments::Kept).empty());
}

TEST(CatalogueReader, MissingOrDamagedFilesThrowAndFreeTheChannel) {
    const std::string missing = (std::filesystem::temp_directory_path() /
                                 ("qm_no_such_catalogue_" + std::to_string(getpid()) + ".dat"))
                                    .string();
    EXPECT_THROW(ReadCatalogueLines(missing, CatalogueComments::Kept), LoadError);

    // A good record followed by a length that runs past the end.
    const std::vector<uint8_t> damaged = Bytes().Append(ScrambleRecords({"Stone,1"})).I32(40).U8(1);
    try {
        CatalogueLinesFromBytes(damaged.data(), damaged.size(), "GroundTextureList.dat",
                                CatalogueComments::Kept);
        FAIL() << "a damaged catalogue must throw";
    } catch (const LoadError& e) {
        EXPECT_EQ(e.File(), "GroundTextureList.dat");
        // The offset is the start of the record that failed, not the end of the data: 4 length
        // bytes plus the 7 characters of "Stone,1" make 11.
        EXPECT_EQ(e.Offset(), 11);
    }
    // Reading from bytes goes through memory channel 1, so the failing path has to release it as
    // well.
    EXPECT_TRUE(MemChannels[1].Buffer.empty());
    EXPECT_EQ(MemChannels[1].Size, 0);

    // Every proper prefix of a good file either reads whole records or throws.
    const std::vector<uint8_t> good = ScrambleRecords({"Stone,1,0,10,20,30", "Sand,2"});
    // Starts at 1, since a catalogue without records is empty and not damaged.
    for (size_t n = 1; n < good.size(); ++n) {
        // 4 length bytes and the 18 characters of the first line make 22. The file is 32 bytes
        // long, so this is the one cut that falls between its two records.
        if (n == 22) continue;  // exactly the first record
        EXPECT_THROW(CatalogueLinesFromBytes(good.data(), n, "prefix", CatalogueComments::Kept), LoadError)
            << n;
    }
    EXPECT_EQ(CatalogueLinesFromBytes(good.data(), 22, "prefix", CatalogueComments::Kept).size(), 1u);
}

// One row per field rule: the line and what reading it field by field gives.
struct FieldCase {
    const char* what;
    // Null stands for the 300-character line that FieldRules builds.
    const char* line;
    std::function<void(CatalogueLineType&)> check;
};

const FieldCase FieldCases[] = {
    {"texts trimmed, case and inner blanks kept; missing fields empty", "  Old Oak Tree ,  x ",
     [](CatalogueLineType& f) {
         EXPECT_EQ(f.NextText(), "Old Oak Tree");
         EXPECT_EQ(f.NextText(), "x");
         EXPECT_EQ(f.NextText(), "");
         EXPECT_EQ(f.NextInt(), 0);
         EXPECT_EQ(f.NextFloat(), 0.0f);
     }},
    {"texts cut to 255", nullptr,
     [](CatalogueLineType& f) {
         // The cut drops the other 45 characters from the value only. The reader still moves past
         // the entire field, so the next read gives 5 and not leftover letters.
         EXPECT_EQ(f.NextText(), std::string(255, 'n'));
         EXPECT_EQ(f.NextInt(), 5);
     }},
    {"empty fields read 0 and empty", ",,, 7",
     [](CatalogueLineType& f) {
         EXPECT_EQ(f.NextInt(), 0);
         EXPECT_EQ(f.NextText(), "");
         EXPECT_EQ(f.NextFloat(), 0.0f);
         EXPECT_EQ(f.NextInt(), 7);
     }},
    {"integers: leading part, saturation", "12abc, 2.5, -7, x9, 99999999999, -99999999999, +4",
     [](CatalogueLineType& f) {
         EXPECT_EQ(f.NextInt(), 12);
         EXPECT_EQ(f.NextInt(), 2);
         EXPECT_EQ(f.NextInt(), -7);
         EXPECT_EQ(f.NextInt(), 0);
         EXPECT_EQ(f.NextInt(), std::numeric_limits<int32_t>::max());
         EXPECT_EQ(f.NextInt(), std::numeric_limits<int32_t>::min());
         EXPECT_EQ(f.NextInt(), 4);
     }},
    {"hexadecimal with $ and 0x", "$1F, 0x1f, 0X10, $FFFFFFFF, -$10, $, 0x, $g, $123456789, 0x7fz",
     [](CatalogueLineType& f) {
         EXPECT_EQ(f.NextInt(), 31);
         EXPECT_EQ(f.NextInt(), 31);
         EXPECT_EQ(f.NextInt(), 16);
         // Hexadecimal digits fill the 32 bits as they stand, so all ones read as -1 instead of
         // stopping at the largest integer as the decimal case does.
         EXPECT_EQ(f.NextInt(), -1);
         EXPECT_EQ(f.NextInt(), -16);
         EXPECT_EQ(f.NextInt(), 0);
         EXPECT_EQ(f.NextInt(), 0);
         EXPECT_EQ(f.NextInt(), 0);
         EXPECT_EQ(f.NextInt(), -1);  // more than 32 bits: all bits set
         EXPECT_EQ(f.NextInt(), 127);
     }},
    {"bytes keep the low 8 bits", "300, -1, 256, 257, $1FF",
     [](CatalogueLineType& f) {
         // 300 - 256 = 44, and -1 becomes 255; bytes wrap where integers saturate.
         EXPECT_EQ(f.NextByte(), 44);
         EXPECT_EQ(f.NextByte(), 255);
         EXPECT_EQ(f.NextByte(), 0);
         EXPECT_EQ(f.NextByte(), 1);
         EXPECT_EQ(f.NextByte(), 255);
     }},
    {"floats: leading decimal part", "1.5, -0.25, .5, 3e2, abc, 2.5x, 1e99, 7, -",
     [](CatalogueLineType& f) {
         EXPECT_EQ(f.NextFloat(), 1.5f);
         EXPECT_EQ(f.NextFloat(), -0.25f);
         EXPECT_EQ(f.NextFloat(), 0.5f);
         EXPECT_EQ(f.NextFloat(), 300.0f);
         EXPECT_EQ(f.NextFloat(), 0.0f);
         EXPECT_EQ(f.NextFloat(), 2.5f);
         // 1e99 does not fit a float and reads as 0, neither infinity nor the largest float.
         EXPECT_EQ(f.NextFloat(), 0.0f);
         EXPECT_EQ(f.NextFloat(), 7.0f);
         EXPECT_EQ(f.NextFloat(), 0.0f);
     }},
    {"flags above 0 and other than 0", "-1, 0, 2, , -1, 0, 2, ",
     [](CatalogueLineType& f) {
         // The same four values are read twice, once by each flag rule. Only -1 tells the rules
         // apart: it is false here and true for NextFlagNonZero.
         EXPECT_FALSE(f.NextFlagAbove0());
         EXPECT_FALSE(f.NextFlagAbove0());
         EXPECT_TRUE(f.NextFlagAbove0());
         EXPECT_FALSE(f.NextFlagAbove0());
         EXPECT_TRUE(f.NextFlagNonZero());
         EXPECT_FALSE(f.NextFlagNonZero());
         EXPECT_TRUE(f.NextFlagNonZero());
         EXPECT_FALSE(f.NextFlagNonZero());
     }},
    {"colours spill upward unclamped; opaque adds alpha",
     "1,2,3, 1,2,3, 0,256,0, 0,0,256, 1,0,-1, 255,255,255",
     [](CatalogueLineType& f) {
         EXPECT_EQ(f.NextColour(/*opaque=*/false), 0x00010203u);
         EXPECT_EQ(f.NextColour(/*opaque=*/true), 0xFF010203u);
         // The parts are added as red * 65536 + green * 256 + blue, so green 256 gives 0x10000,
         // the same as red 1.
         EXPECT_EQ(f.NextColour(/*opaque=*/false), 0x00010000u);
         EXPECT_EQ(f.NextColour(/*opaque=*/false), 0x00000100u);
         // A negative part borrows from the one above: 0x10000 - 1 = 0xFFFF.
         EXPECT_EQ(f.NextColour(/*opaque=*/false), 0x0000FFFFu);
         EXPECT_EQ(f.NextColour(/*opaque=*/true), 0xFFFFFFFFu);
     }},
    {"group counts: negative 0, above 4096 cut", "-5, 5000, 3, x",
     [](CatalogueLineType& f) {
         EXPECT_EQ(f.NextCount(), 0);
         EXPECT_EQ(f.NextCount(), 4096);
         EXPECT_EQ(f.NextCount(), 3);
         EXPECT_EQ(f.NextCount(), 0);
     }},
    {"groups end at an empty field or the line's end", "Head, a, 40, , b, 50",
     [](CatalogueLineType& f) {
         EXPECT_EQ(f.NextText(), "Head");
         EXPECT_FALSE(f.GroupsEnd());
         EXPECT_EQ(f.NextText(), "a");
         EXPECT_EQ(f.NextInt(), 40);
         // The empty fourth field ends the groups although "b" and 50 still follow.
         EXPECT_TRUE(f.GroupsEnd());
         EXPECT_TRUE(f.NextField().empty());  // peeking does not move; reading does
         EXPECT_FALSE(f.GroupsEnd());
         f.NextField();
         f.NextField();
         EXPECT_TRUE(f.GroupsEnd());
     }},
    {"rest of the line keeps its commas and does not move", "QUEST, Q2, 300,  A, B  ",
     [](CatalogueLineType& f) {
         f.NextField();
         f.NextField();
         f.NextField();
         // Only the outer blanks go. The read after this one gives "A", which shows that the
         // cursor stayed where it was.
         EXPECT_EQ(f.RestOfLine(), "A, B");
         EXPECT_EQ(f.NextText(), "A");
         f.NextField();
         EXPECT_EQ(f.RestOfLine(), "");
     }},
};

TEST(CatalogueReader, FieldRules) {
    const std::string longLine = std::string(300, 'n') + ",5";
    for (const FieldCase& c : FieldCases) {
        SCOPED_TRACE(c.what);
        // A string_view must not be built from a null pointer, so the test on c.line comes first.
        // longLine is declared outside the loop because the view only points at its characters.
        CatalogueLineType fields(c.line ? std::string_view(c.line) : std::string_view(longLine));
        c.check(fields);
    }
}

// Two id fields of different width, so that the lookup by member is tried with both types.
struct NamedRow {
    std::string Name;
    int32_t Id = 0;
    uint8_t SmallId = 0;
};

TEST(CatalogueReader, LookupsTakeTheFirstMatch) {
    const std::vector<NamedRow> rows = {
        {"Stone", 7, 1}, {" old oak ", 3, 2}, {"STONE", 7, 1}, {"Sand", 9, 200}};
    EXPECT_EQ(FindCatalogueRowById(rows, &NamedRow::Id, 7), 0);
    EXPECT_EQ(FindCatalogueRowById(rows, &NamedRow::Id, 9), 3);
    EXPECT_EQ(FindCatalogueRowById(rows, &NamedRow::Id, 8), -1);
    // 200 lies above 127, so a byte id has to be compared as unsigned.
    EXPECT_EQ(FindCatalogueRowById(rows, &NamedRow::SmallId, 200), 3);
    EXPECT_EQ(FindCatalogueRowByName(rows, &NamedRow::Name, "stone"), 0);
    // Case and outer blanks are ignored on both sides: the stored name is " old oak ". The match
    // is still on the full name, so "old" finds nothing.
    EXPECT_EQ(FindCatalogueRowByName(rows, &NamedRow::Name, "OLD OAK  "), 1);
    EXPECT_EQ(FindCatalogueRowByName(rows, &NamedRow::Name, "old"), -1);
    EXPECT_EQ(FindCatalogueRowByName(std::vector<NamedRow>{}, &NamedRow::Name, ""), -1);
}

}  // namespace
