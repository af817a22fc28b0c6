// Writing the sample world: the text files of the source folder, then the description. A
// file that already holds its bytes is left alone.
#include "tools/sample_data/SampleWorld.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/RecordWriter.h"
#include "tools/writers/WaveWriter.h"

#include <cstdio>

int WriteSampleWorld(const fs::path& source, const fs::path& output, SampleWorldType& world) {
    std::map<std::string, std::vector<std::string>> codeRows = world.CatalogueRows;
    int written = 0;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source, ec)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), source);
        if (*relative.begin() == ScriptSourceFolder) continue;  // the scripts' own maker writes them
        fs::path target = output / relative;
        fs::create_directories(target.parent_path(), ec);
        std::vector<uint8_t> bytes;
        if (!ReadFileBytes(entry.path().string(), bytes)) {
            std::fprintf(stderr, "make_sample_data: cannot read %s\n", entry.path().c_str());
            return -1;
        }
        if (entry.path().extension() == ".txt") {
            target.replace_extension(".dat");
            std::vector<std::string> lines = SplitTextLines(bytes);
            // A catalogue's rows made by code follow its text rows.
            if (relative.parent_path() == "Data") {
                const auto extra = codeRows.find(target.filename().string());
                if (extra != codeRows.end()) {
                    lines.insert(lines.end(), extra->second.begin(), extra->second.end());
                    codeRows.erase(extra);
                }
            }
            std::vector<uint8_t> scrambled;
            if (!ScrambleRecords(lines, scrambled)) {
                std::fprintf(stderr, "make_sample_data: cannot scramble %s\n", entry.path().c_str());
                return -1;
            }
            bytes = std::move(scrambled);
        }
        if (!MakeSampleFile(target, bytes)) return -1;
        ++written;
    }
    if (ec) {
        std::fprintf(stderr, "make_sample_data: cannot read the folder %s\n", source.c_str());
        return -1;
    }
    // The scripts, catalogues made from code rows alone, the quest file and the first map.
    SampleFileList files = world.Files;
    if (!AddSampleScripts(source / ScriptSourceFolder, output / "Data", files)) return -1;
    for (const auto& [name, lines] : codeRows)
        files.push_back({output / "Data" / name, ScrambleRecords(lines)});
    if (!world.AmbientSounds.empty())
        files.push_back({output / "Data" / "Sound" / "Ambient.snd", BuildSoundFile(world.AmbientSounds)});
    files.push_back({output / "Data" / "Script" / "Quest.scr", ScrambleRecords(world.QuestLines)});
    files.push_back({output / "Data" / "Map" / "Game.map", BuildWorldMap(world.Map)});
    for (const auto& [path, bytes] : files) {
        if (!MakeSampleFile(path, bytes)) return -1;
        ++written;
    }
    // The folder the game writes its saved games, best scores and fragments into, empty.
    fs::create_directories(output / "Data" / "Save", ec);
    if (ec) {
        std::fprintf(stderr, "make_sample_data: cannot make the save folder\n");
        return -1;
    }
    return written;
}
