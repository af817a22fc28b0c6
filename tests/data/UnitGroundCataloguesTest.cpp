/*
 * Checks the loaders of the ground texture, shade, blend, colour and object lists against small
 * catalogue files written by the tests themselves. A table pairs the records of one file with a
 * check, and LineRules walks it: write the file, call the loader that belongs to its name, then
 * inspect the global list that loader filled. The other two tests cover lookup by id and what a
 * failed load leaves behind. Since the lists are global, a check is only meaningful straight after
 * its own load.
 */
#include "data/UnitGroundCatalogues.h"

#include "base/UnitLoadError.h"
#include "data/UnitCatalogues.h"
#include "data/UnitObjectCatalogue.h"
#include "tests/support/CatalogueTestSupport.h"

#include <functional>
#include <limits>

namespace {

// One row per line rule: the catalogue written, its records, and what the lists hold after.
struct LineRuleCase {
    const char* what;
    // Both the name the records are written under and the key that selects the loader, so it must
    // equal one of the names compared in LineRules, letter case included.
    const char* file;
    std::vector<std::string> records;
    // Takes no argument because it reads the global list that has just been loaded.
    std::function<void()> check;
};

const LineRuleCase LineRuleCases[] = {
    {"trimming of lines and fields; blank records dropped",
     "GroundTextureList.dat",
     {"  Wet Grass , 3 , 0 , 1 , 2 , 3  ", "", "   ", "\t\r"},
     [] {
         // A failed ASSERT_EQ returns from this lambda only, before the list is indexed, and
         // LineRules goes on with its next row.
         ASSERT_EQ(GroundTextureList.size(), 1u);
         EXPECT_EQ(GroundTextureList[0].Name, "Wet Grass");
         EXPECT_EQ(GroundTextureList[0].Id, 3);
         // The columns after the id are blocking, red, green and blue, so 1, 2, 3 pack as 1 *
         // 65536 + 2 * 256 + 3.
         EXPECT_EQ(GroundTextureList[0].Color, 0x00010203u);
     }},
    {"a file of blank records is an empty list",
     "GroundShadeList.dat",
     {"", "  ", "\t"},
     [] { EXPECT_TRUE(GroundShadeList.empty()); }},
    {"a name alone: id 0, not blocking, colour 0, the Ground texture of that name",
     "GroundTextureList.dat",
     {"Sand"},
     [] {
         ASSERT_EQ(GroundTextureList.size(), 1u);
         EXPECT_EQ(GroundTextureList[0].Id, 0);
         EXPECT_EQ(GroundTextureList[0].BlocksWalkers, 0);
         EXPECT_EQ(GroundTextureList[0].Color, 0u);
         EXPECT_EQ(GroundTextureList[0].TextureRow, Mesh.FindTexture("Ground", "SAND"));
         EXPECT_EQ(Mesh.TextureList[size_t(GroundTextureList[0].TextureRow)].Folder, "GROUND");
     }},
    {"missing columns of a shade: id 0, colour 0, no texture (NONE)",
     "GroundShadeList.dat",
     {"Dusk"},
     [] {
         ASSERT_EQ(GroundShadeList.size(), 1u);
         EXPECT_EQ(GroundShadeList[0].Id, 0);
         EXPECT_EQ(GroundShadeList[0].Color, 0u);
         // Row 0 of the texture list stands for no texture, so a missing name gives 0 here and not
         // -1.
         EXPECT_EQ(GroundShadeList[0].TextureRow, 0);
     }},
    {"\"//\" in ground textures is an entry",
     "GroundTextureList.dat",
     {"//Rock, 4", "  // Gravel,5"},
     [] {
         ASSERT_EQ(GroundTextureList.size(), 2u);
         EXPECT_EQ(GroundTextureList[0].Name, "//Rock");
         EXPECT_EQ(GroundTextureList[0].Id, 4);
         EXPECT_EQ(GroundTextureList[1].Name, "// Gravel");
     }},
    {"\"//\" in objects is a comment, also after blanks",
     "GroundObjectList.dat",
     {"//Rock,,1", "  // Gravel,,2", "Barrel,,3"},
     [] {
         // Both commented lines are dropped before rows are numbered, so Barrel is row 0.
         ASSERT_EQ(GroundObjectList.size(), 1u);
         EXPECT_EQ(GroundObjectList[0].Name, "Barrel");
         EXPECT_EQ(GroundObjectList[0].TypeNumber, 3);
     }},
    {"a texture id is a byte (257 is 1); a shade id is not",
     "GroundTextureList.dat",
     {"A,257", "B,-1"},
     [] {
         // Only the low byte is kept: 257 - 256 = 1, and -1 becomes 255.
         EXPECT_EQ(GroundTextureList[0].Id, 1);
         EXPECT_EQ(GroundTextureList[1].Id, 255);
     }},
    {"shade ids keep 32 bits",
     "GroundShadeList.dat",
     {"S,257", "T,-7"},
     [] {
         EXPECT_EQ(GroundShadeList[0].Id, 257);
         EXPECT_EQ(GroundShadeList[1].Id, -7);
     }},
    {"blocking: any value but 0",
     "GroundTextureList.dat",
     {"A,1,-1", "B,1,2", "C,1,0", "D,1,", "E,1,x"},
     [] {
         // Values other than 0 are stored as 1, so -1 and 2 do not survive as written; an empty
         // field and the unreadable "x" both count as 0.
         const uint8_t expected[] = {1, 1, 0, 0, 0};
         for (size_t i = 0; i < 5; ++i) EXPECT_EQ(GroundTextureList[i].BlocksWalkers, expected[i]) << i;
     }},
    {"texture and shade colours: alpha 0, components spill upward",
     "GroundTextureList.dat",
     {"A,1,0,1,2,3", "B,1,0,0,256,0", "C,1,0,1,0,-1"},
     [] {
         EXPECT_EQ(GroundTextureList[0].Color, 0x00010203u);
         // Components are added without clamping: a green of 256 is 256 * 256 = 0x10000, which
         // looks like a red of 1.
         EXPECT_EQ(GroundTextureList[1].Color, 0x00010000u);
         // A blue of -1 borrows from red: 0x00010000 - 1 = 0x0000FFFF.
         EXPECT_EQ(GroundTextureList[2].Color, 0x0000FFFFu);
     }},
    {"ground colours: alpha 0xFF, components kept as written",
     "GroundColorList.dat",
     {"Moss,1,2,3", "Hot,0,0,256", "Odd,300,-1"},
     [] {
         ASSERT_EQ(GroundColorList.size(), 3u);
         EXPECT_EQ(GroundColorList[0].Color, 0xFF010203u);
         EXPECT_EQ(GroundColorList[1].Blue, 256);
         EXPECT_EQ(GroundColorList[1].Color, 0xFF000100u);
         EXPECT_EQ(GroundColorList[2].Red, 300);
         EXPECT_EQ(GroundColorList[2].Green, -1);
         EXPECT_EQ(GroundColorList[2].Blue, 0);
         // The sum wraps at 32 bits, so a red of 300 also disturbs the alpha byte: 0xFF000000 +
         // 0x012C0000 leaves 0x002C0000, and a green of -1 takes off 256, giving 0x002BFF00.
         EXPECT_EQ(GroundColorList[2].Color, 0xFF000000u + 300u * 65536u - 256u);
     }},
    {"hexadecimal with $ and 0x",
     "GroundTextureList.dat",
     {"H,$10,0,$FF,0x80,0"},
     [] {
         EXPECT_EQ(GroundTextureList[0].Id, 16);
         EXPECT_EQ(GroundTextureList[0].Color, 0x00FF8000u);
     }},
    {"blend values, hexadecimal and malformed",
     "GroundBlendList.dat",
     {"Soft, $7FFFFFFF", "Hard, 12px", "None"},
     [] {
         ASSERT_EQ(GroundBlendList.size(), 3u);
         EXPECT_EQ(GroundBlendList[0].Value, std::numeric_limits<int32_t>::max());
         // Reading stops at the first character that is no digit, so "12px" keeps its leading 12.
         EXPECT_EQ(GroundBlendList[1].Value, 12);
         EXPECT_EQ(GroundBlendList[2].Value, 0);
     }},
};

class GroundCatalogues : public CatalogueTest {};

TEST_F(GroundCatalogues, LineRules) {
    WriteTextures("Model", {"Sand"});  // registered first: the Ground folder still wins
    WriteTextures("Ground", {"Sand"});
    for (const LineRuleCase& c : LineRuleCases) {
        SCOPED_TRACE(c.what);
        // The rows run in one test and share the global lists, so the catalogues are reset before
        // each of them.
        ResetCatalogues();
        WriteCatalogue(c.file, c.records);
        const std::string path = DataFolder + c.file;
        const std::string file = c.file;
        // The name decides which loader runs; a file name that matches none of these would load
        // nothing, and the check would then judge lists that its records never reached.
        if (file == "GroundTextureList.dat") LoadGroundTextureList(path);
        if (file == "GroundShadeList.dat") LoadGroundShadeList(path);
        if (file == "GroundBlendList.dat") LoadGroundBlendList(path);
        if (file == "GroundColorList.dat") LoadGroundColorList(path);
        if (file == "GroundObjectList.dat") LoadGroundObjectList(path);
        c.check();
    }
}

TEST_F(GroundCatalogues, IdLookupsTakeTheFirstRow) {
    WriteCatalogue("GroundTextureList.dat", {"A,5", "B,5", "C,6"});
    WriteCatalogue("GroundShadeList.dat", {"S,9", "T,9"});
    LoadGroundTextureList(DataFolder + "groundtexturelist.DAT");  // any letter case
    LoadGroundShadeList(DataFolder + "GroundShadeList.dat");
    // Rows 0 and 1 both have id 5, and the lower row wins; a result is a row number, with -1 for
    // an id that no row has.
    EXPECT_EQ(FindGroundTextureById(5), 0);
    EXPECT_EQ(FindGroundTextureById(6), 2);
    EXPECT_EQ(FindGroundTextureById(7), -1);
    EXPECT_EQ(FindGroundShadeById(9), 0);
    EXPECT_EQ(FindGroundShadeById(-1), -1);
}

TEST_F(GroundCatalogues, AMissingOrDamagedFileThrowsAndKeepsTheList) {
    WriteCatalogue("GroundTextureList.dat", {"Keep,1"});
    LoadGroundTextureList(DataFolder + "GroundTextureList.dat");
    EXPECT_THROW(LoadGroundTextureList(DataFolder + "NoSuchList.dat"), LoadError);
    // The record itself is well formed and the damage is the -5 that follows it, so the loader has
    // to refuse the whole file instead of keeping what it could read.
    WriteFile(Dir / "Data" / "GroundTextureList.dat", Bytes().Append(ScrambleRecords({"New,2"})).I32(-5));
    EXPECT_THROW(LoadGroundTextureList(DataFolder + "GroundTextureList.dat"), LoadError);
    // Neither failed load may clear the list or leave "New" in it: the one row is still that of
    // the first, successful load.
    ASSERT_EQ(GroundTextureList.size(), 1u);
    EXPECT_EQ(GroundTextureList[0].Name, "Keep");
}

}  // namespace
