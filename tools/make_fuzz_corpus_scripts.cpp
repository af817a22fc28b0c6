// Writes the seed corpus of the script loader's fuzz target from the sample scripts: each
// file's text behind the byte that picks its reader (a type's script, the global script,
// the ways, the schedules, the procedures), the first map's own global script as a map load
// too, a way file of the sample's kind and a damaged record.
//   make_fuzz_corpus_scripts tests/fuzz/corpus tools/sample/Script
#include "tools/writers/ByteWriter.h"
#include "tools/writers/RecordWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr uint8_t TypeScript = 0, GlobalScript = 1, Ways = 2, Schedules = 3, Procedures = 4;
constexpr uint8_t RawBytes = 8, AlsoMapLoad = 16;

uint8_t ReaderOf(const fs::path& file) {
    const std::string name = file.filename().string();
    if (name == "Global.scr") return GlobalScript;
    if (name == "Way.scr") return Ways;
    if (name == "Schedule.scr") return Schedules;
    if (name == "Procedure.scr") return Procedures;
    return TypeScript;
}

bool WriteSeed(const fs::path& path, uint8_t pick, const std::vector<uint8_t>& rest) {
    return WriteFileBytes(path.string(), Bytes().U8(pick).Append(rest));
}

std::vector<uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_fuzz_corpus_scripts CORPUS_FOLDER SAMPLE_SCRIPT_FOLDER\n");
        return 2;
    }
    const fs::path root = fs::path(argv[1]) / "scripts", source = argv[2];
    fs::create_directories(root);
    bool ok = true;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source, ec)) {
        if (!entry.is_regular_file()) continue;
        std::vector<uint8_t> text;
        if (!ReadFileBytes(entry.path().string(), text)) return 1;
        const bool mapFile = entry.path().parent_path() != source;
        const uint8_t pick = uint8_t(ReaderOf(entry.path()) | (mapFile ? AlsoMapLoad : 0));
        const std::string name =
            (mapFile ? entry.path().parent_path().filename().string() + "_" : std::string()) +
            entry.path().stem().string();
        ok &= WriteSeed(root / name, pick, text);
    }
    if (ec) return 1;
    ok &= WriteSeed(
        root / "ways", Ways,
        Text("// way, name, id; point, position, handle in, handle out [, number]\n"
             "WAY, Lane, 1\nPOINT, 12, 1.5, -20, 0, 0, 0, 0, 0, 0\nPOINT, 12, 1.6, -14, 0, 0, 0, 0, 0, 0\n"
             "WAY, Ring, 2\nPOINT, 16, 1, 3, 0, 0, -5.5, 0, 0, 5.5, 1\n"
             "POINT, 6, 1, 13, 5.5, 0, 0, -5.5, 0, 0, 2\nWAY, Post, 3\nPOINT, 0, 2, 24, 0, 0, 0, 0, 0, 0\n"));
    ok &= WriteSeed(root / "damaged", uint8_t(GlobalScript | RawBytes),
                    Bytes().Append(ScrambleRecords({"DATA", "X, 1"})).I32(9000));
    return ok ? 0 : 1;
}
