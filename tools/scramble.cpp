// Authoring tool: turns a plain text file into the engine's scrambled records and back.
//   scramble encode INPUT.txt OUTPUT.dat   one record per line (CR LF or LF)
//   scramble decode INPUT.dat OUTPUT.txt   one line per record
#include "base/UnitLoadError.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/RecordWriter.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

static int Usage() {
    std::fprintf(stderr, "usage: scramble encode INPUT.txt OUTPUT.dat\n"
                         "       scramble decode INPUT.dat OUTPUT.txt\n");
    return 2;
}

int main(int argc, char** argv) {
    if (argc != 4) return Usage();
    const std::string mode = argv[1], input = argv[2], output = argv[3];
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(input, bytes)) {
        std::fprintf(stderr, "scramble: cannot read %s\n", input.c_str());
        return 1;
    }
    if (mode == "encode") {
        const std::vector<std::string> lines = SplitTextLines(bytes);
        if (!WriteScrambledFile(output, lines)) {
            std::fprintf(stderr, "scramble: a line is longer than 8192 bytes, or %s cannot be written\n",
                         output.c_str());
            return 1;
        }
        return 0;
    }
    if (mode == "decode") {
        try {
            std::ofstream out(output, std::ios::binary | std::ios::trunc);
            for (const std::string& l : DescrambleRecords(bytes, TextFileSeed, input)) out << l << '\n';
            if (!out) {
                std::fprintf(stderr, "scramble: cannot write %s\n", output.c_str());
                return 1;
            }
        } catch (const LoadError& e) {
            std::fprintf(stderr, "scramble: %s\n", e.what());
            return 1;
        }
        return 0;
    }
    return Usage();
}
