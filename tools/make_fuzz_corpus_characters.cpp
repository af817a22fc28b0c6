// Writes the seed corpus of the character catalogue fuzz target: one file per catalogue
// kind, each the picking byte followed by scrambled catalogue lines.
//   make_fuzz_corpus_characters tests/fuzz/corpus
#include "data/UnitCharacterCatalogues.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/RecordWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The pick is narrowed to one byte, so the value that Pick returns, at most
// CharacterCatalogueCount, has to stay below 256 to survive.
std::vector<uint8_t> Seed(int pick, const std::vector<std::string>& lines) {
    // The braces make a vector holding one byte. With parentheses the pick would be taken as a
    // length, giving that many zero bytes.
    std::vector<uint8_t> bytes = {uint8_t(pick)};
    const std::vector<uint8_t> records = ScrambleRecords(lines);
    bytes.insert(bytes.end(), records.begin(), records.end());
    return bytes;
}

// The picking byte is the file's index in CharacterCatalogues, so reordering that table changes
// which catalogue an already written seed selects. The comparison is exact, and a name found at
// index 2 returns 2.
int Pick(const std::string& fileName) {
    for (int i = 0; i < CharacterCatalogueCount; ++i)
        if (fileName == CharacterCatalogues[i].FileName) return i;
    // A misspelt name ends up here too, without an error, and its seed would then be marked as a
    // character list.
    return CharacterCatalogueCount;  // the character list
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_corpus_characters CORPUS_FOLDER\n");
        return 2;
    }
    const std::filesystem::path root = std::filesystem::path(argv[1]) / "character_catalogues";
    std::filesystem::create_directories(root);
    // Name is the seed file to write and File serves only to find the picking byte. Names must
    // differ or a later row overwrites an earlier one; File may repeat, as the two
    // CharacterList.dat rows do.
    struct {
        const char* Name;
        const char* File;
        std::vector<std::string> Lines;
    } seeds[] = {
        {"head",
         "CharacterMeshHeadList.dat",
         {"Head,3,1,HeadA,SkelA,40,0,1", "Bald,4", "// x,5,M,,1,1,1,,M2"}},
        {"texture", "CharacterTextureBodyList.dat", {"Skin,1", "Skin-01,2,extra"}},
        {"hair", "CharacterMeshHairList.dat", {"Curl,1,Curl,20,Curl,60", "Short,2,,5"}},
        {"armor_body", "CharacterArmorBodyList.dat", {"// c,1,x,1", "Plate,2,Plate,10,Plate,40", "A,3"}},
        {"armor_head", "CharacterArmorHeadList.dat", {"B,7,Helm,20,Helm,60", "a,8"}},
        {"sword", "CharacterSwordList.dat", {"A,1,2,1.1,Blade,10,Blade,30", "B,2,9,1"}},
        {"bow", "CharacterBowList.dat", {"A,1,1,3,Bow,10", "B,2,1,8"}},
        {"rod", "CharacterFishingRodList.dat", {"A,1,1.5,Float,2.5,Rod,40"}},
        {"animals",
         "GroundAnimalList.dat",
         {"A,1,Fish,Scr,0.5,1,2,1.5,1,2,FishA,10,FishB,30", "Duck,2,,,1,2,1,DuckA,15", "N,3,,,1,3,-2",
          "H,4,,,1,3,9999"}},
        {"characters",
         "CharacterList.dat",
         {"Hero,1,A hero,Hero,1,1,1,1,1,1,1,0,1,1,1,1,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,1,1", "Plain,2,,",
          "Neg,3,,,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,"
          "-1,-1,-1"}},
        {"characters_empty", "CharacterList.dat", {}},
    };
    bool ok = true;
    // The write stands on the right of &=, so it runs for the remaining rows even after one has
    // failed.
    for (const auto& s : seeds) ok &= WriteFileBytes((root / s.Name).string(), Seed(Pick(s.File), s.Lines));
    // The picking byte is still a valid one here, so the damage lies behind the record block and
    // not in the choice of catalogue.
    ok &= WriteFileBytes((root / "damaged").string(),
                         Bytes().Append(Seed(Pick("CharacterSwordList.dat"), {"A,1,1,1,Blade,5"})).I32(9000));
    return ok ? 0 : 1;
}
