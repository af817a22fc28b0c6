// The script loader end to end, from the scrambled files: the sample world's scripts as
// start-up loads them (the common scripts, then the first map's folder over them) on the
// sample catalogues' script names; and one type script of 100,000 lines holding 10,000
// JUMPs to 10,000 labels, read, labelled, headed and pre-compiled (the JUMP targets through
// the first-word index). Bytes are those of the scrambled files read.
#include "base/UnitGlobal.h"
#include "base/UnitSettings.h"
#include "data/UnitCatalogueReader.h"
#include "data/UnitFixedResources.h"
#include "platform/PlatformFiles.h"
#include "script/UnitScriptLoader.h"
#include "tools/writers/RecordWriter.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int32_t BigScriptLines = 100000, BigScriptJumps = 10000;

int64_t FolderBytes(const std::filesystem::path& folder) {
    int64_t bytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".scr")
            bytes += int64_t(entry.file_size());
    return bytes;
}

// The catalogue rows of the sample world, only their names and script names (their models
// are not loaded, so no part handler is looked for).
void SampleCatalogueRows(const std::string& data) {
    ResetCatalogues();
    for (const std::string& text : ReadCatalogueLines(data + "CharacterList.dat", CatalogueComments::Kept)) {
        CatalogueLineType line(text);
        CharacterItemType& c = CharacterList.emplace_back();
        c.Name = line.NextText();
        line.NextText();
        line.NextText();
        c.ScriptName = line.NextText();
    }
    for (const std::string& text :
         ReadCatalogueLines(data + "GroundAnimalList.dat", CatalogueComments::Kept)) {
        CatalogueLineType line(text);
        AnimalItemType& a = GroundAnimalList.emplace_back();
        a.Name = line.NextText();
        line.NextText();
        line.NextText();
        a.ScriptName = line.NextText();
    }
    for (const std::string& text :
         ReadCatalogueLines(data + "GroundObjectList.dat", CatalogueComments::Skipped)) {
        CatalogueLineType line(text);
        ObjectItemType& t = GroundObjectList.emplace_back();
        t.Name = line.NextText();
        t.ScriptName = line.NextText();
        t.Models = {-1};
    }
    for (const std::string& text : ReadCatalogueLines(data + "GroundItemList.dat", CatalogueComments::Kept)) {
        ItemItemType& i = GroundItemList.emplace_back();
        i.Name = i.ScriptName = CatalogueLineType(text).NextText();
        ObjectItemType& t = GroundObjectList.emplace_back();  // each item is an object type too
        t.Name = t.ScriptName = i.Name;
        t.Models = {-1};
    }
}

void BM_SampleScripts(benchmark::State& state) {
    const std::string data = std::string(QM_BINARY_DIR) + "/Data/";
    ResetSystemSettings();
    ResetScriptTables();
    BuildKeyNameTable();
    ResetPathCache();
    SampleCatalogueRows(data);
    ScriptFolder = data + "Script/";
    for (auto _ : state) {
        LoadScripts("");
        LoadScripts("Game");
        benchmark::DoNotOptimize(GlobalScript.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * FolderBytes(ScriptFolder));
    ResetCatalogues();
    ResetScriptTables();
}
BENCHMARK(BM_SampleScripts)->Unit(benchmark::kMillisecond);

// Ten lines a block: a label, a JUMP to a label far away, and commands, a talk line every
// second block.
std::vector<std::string> BigScript() {
    std::vector<std::string> lines = {"ATTR", "SELECTIONDIST, 2", "DATA", "COUNT, 0", "TEXT", "NAME, Big"};
    for (int32_t block = 0; int32_t(lines.size()) < BigScriptLines; ++block) {
        lines.push_back("@L" + std::to_string(block));
        lines.push_back("JUMP, @L" + std::to_string((block * 7919) % BigScriptJumps));
        lines.push_back("SET, COUNT, " + std::to_string(block));
        lines.push_back("IF, COUNT, >, 10, INC, COUNT");
        lines.push_back(block % 2 ? "INC_G, SCORE, 2" : "SAY, The road goes on and on");
        lines.push_back("OBJECT_MOVE_SPEED, Cart01, Lane, 2, 1, 0, 0, 0, 0");
        lines.push_back("// a comment the loader drops");
        lines.push_back("IF_G, SCORE, <, 100, SET_G, SCORE, 0");
        lines.push_back("MESSAGE_NOT_A_COMMAND, words | more words");
        lines.push_back("END");
    }
    lines.resize(size_t(BigScriptLines));
    return lines;
}

void BM_ScriptOf100000LinesAnd10000Jumps(benchmark::State& state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qm_script_bench_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    WriteScrambledFile((dir / "Big.scr").string(), BigScript());
    const int64_t bytes = int64_t(std::filesystem::file_size(dir / "Big.scr"));
    ResetSystemSettings();
    ResetCatalogues();
    ResetScriptTables();
    ResetPathCache();
    CharacterList.emplace_back().ScriptName = "Big";
    ScriptFolder = dir.string() + "/";
    for (auto _ : state) {
        LoadScripts("");
        benchmark::DoNotOptimize(CharacterList[0].Script->data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.SetItemsProcessed(int64_t(state.iterations()) * BigScriptLines);
    ResetCatalogues();
    ResetScriptTables();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ScriptOf100000LinesAnd10000Jumps)->Unit(benchmark::kMillisecond);

}  // namespace
