// Writes the small seed corpus of the settings fuzz target.
//   make_fuzz_corpus_settings tests/fuzz/corpus
#include "tools/writers/ByteWriter.h"
#include "tools/writers/RecordWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_corpus_settings CORPUS_FOLDER\n");
        return 2;
    }
    const std::filesystem::path root = std::filesystem::path(argv[1]) / "settings";
    // The folder has to exist before the writes below, and running the tool again over an existing
    // one is fine.
    std::filesystem::create_directories(root);
    // Covers differing line shapes: a lower-case key, spaces after commas, fractions, negative
    // values, a letter as a value and lists of several lengths.
    bool ok = WriteFileBytes(
        (root / "forms").string(),
        ScrambleRecords({"gravity, 9.5", "FOGCOLOR,255,0,0", "SMOKE01,255,0,0", "SHADOWSQUALITY,0,0,0,0,0",
                         "RENDERGROUP,1,1,1,1,1", "KEYWEAPONUSE,F", "SAVELISTPOS,10,20,30,40,a, b",
                         "SKY,-1,1,-0.25,0", "VIEWDISTMAX,896", "COLLECTDATA,score,1,2,3"}));
    // Mixes a blank record, a key without values, an unknown key, and numbers that are zero,
    // negative, large or followed by a letter, as in 9x.
    ok &= WriteFileBytes((root / "bad").string(),
                         ScrambleRecords({"   ", "KEYWEAPONUSE,5000", "STRATEGYKEY,-1,2000", "GAMMAPOWER,0",
                                          "COLLISIONDIST,-3", "MAPSEEDIST,9x", "NOSUCHKEY,1", "WAVEGROUP"}));
    // A single ordinary setting, with an integer left over after the record block.
    ok &=
        WriteFileBytes((root / "damaged").string(), Bytes().Append(ScrambleRecords({"GRAVITY,2"})).I32(9000));
    return ok ? 0 : 1;
}
