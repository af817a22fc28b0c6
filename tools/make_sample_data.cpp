// The sample-data maker: turns the project's own plain-text sample world in tools/sample/
// into the files the game reads, through the engine's own writers.
//   make_sample_data SOURCE_FOLDER OUTPUT_FOLDER
// Every "NAME.txt" under SOURCE_FOLDER becomes the scrambled record file "NAME.dat" at the
// same place under OUTPUT_FOLDER (one record per line); other files are copied as they are.
// The binary files of the sample world are made by the writers (nothing binary is kept
// in the project): every unit of tools/sample_data/ registers a maker that adds its files,
// map content, quests or code-made catalogue rows to the description (SampleWorld.h);
// the makers run first, in their order, then everything is written.
#include "tools/sample_data/SampleWorld.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/RecordWriter.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_sample_data SOURCE_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    const fs::path source = argv[1], output = argv[2];
    std::error_code ec;
    if (!fs::is_directory(source, ec)) {
        std::fprintf(stderr, "make_sample_data: %s is not a folder\n", source.c_str());
        return 1;
    }
    SampleWorldType world;
    world.Data = output / "Data";
    for (const SampleMakerType& maker : SampleMakers()) maker.Make(world);

    int written = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), source);
        fs::path target = output / relative;
        fs::create_directories(target.parent_path(), ec);
        std::vector<uint8_t> bytes;
        if (!ReadFileBytes(entry.path().string(), bytes)) {
            std::fprintf(stderr, "make_sample_data: cannot read %s\n", entry.path().c_str());
            return 1;
        }
        bool ok;
        if (entry.path().extension() == ".txt") {
            target.replace_extension(".dat");
            std::vector<std::string> lines = SplitTextLines(bytes);
            // A catalogue's rows made by code follow its text rows.
            if (target.parent_path() == world.Data) {
                const auto extra = world.CatalogueRows.find(target.filename().string());
                if (extra != world.CatalogueRows.end()) {
                    lines.insert(lines.end(), extra->second.begin(), extra->second.end());
                    world.CatalogueRows.erase(extra);
                }
            }
            ok = WriteScrambledFile(target.string(), lines);
        } else {
            ok = WriteFileBytes(target.string(), bytes);
        }
        if (!ok) {
            std::fprintf(stderr, "make_sample_data: cannot write %s\n", target.c_str());
            return 1;
        }
        ++written;
    }
    // Catalogues made from code rows alone, the quest file and the first map.
    for (const auto& [name, lines] : world.CatalogueRows)
        world.Files.push_back({world.Data / name, ScrambleRecords(lines)});
    world.Files.push_back({world.Data / "Script" / "Quest.scr", ScrambleRecords(world.QuestLines)});
    world.Files.push_back({world.Data / "Map" / "Game.map", BuildWorldMap(world.Map)});
    for (const auto& [path, bytes] : world.Files) {
        if (!MakeSampleFile(path, bytes)) return 1;
        ++written;
    }
    std::printf("make_sample_data: %d files in %s\n", written, output.c_str());
    return 0;
}
