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

    const int written = WriteSampleWorld(source, output, world);
    if (written < 0) return 1;
    std::printf("make_sample_data: %d files in %s\n", written, output.c_str());
    return 0;
}
