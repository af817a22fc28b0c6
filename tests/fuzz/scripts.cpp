// Fuzzes the script loader on one file at a time. The first byte picks the file (bits 0-2:
// a type's script, the global script, the ways, the schedules or the procedures), how the
// rest is taken (bit 3: the file's own bytes, else text made into one record a line) and
// whether a map's folder brings the same file again over the common one (bit 4). Any input
// must end in loaded tables or a LoadError, every handler line inside its lines, every
// array and way within the loader's limits.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/UnitGlobal.h"
#include "base/UnitLoadError.h"
#include "data/UnitFixedResources.h"
#include "platform/PlatformFiles.h"
#include "script/UnitScriptLoader.h"
#include "script/UnitScriptLoader_local.h"
#include "tests/support/FuzzFlags.h"
#include "tests/support/FuzzFolder.h"
#include "tests/support/RecordFileFuzz.h"
#include "tools/writers/ByteWriter.h"

namespace {

const char* const Files[] = {"Fuzz.scr", "Global.scr", "Way.scr", "Schedule.scr", "Procedure.scr"};
constexpr size_t FileCount = sizeof Files / sizeof Files[0];

// One folder a file, each holding its file and a "Map" folder with the same file, made
// once: an input writes its bytes over the file's in place, so no folder's listing ever
// changes and the engine's cache of listings answers every name. A folder holds no other
// file, and a load of the common folder never looks into "Map", so each input sees its
// file alone, as if the others were not there. (Creating and removing the files for every
// input changed the folder, and every name missing from it read the folder again.)
const std::filesystem::path& Folder(size_t pick) {
    static const std::vector<std::filesystem::path> folders = [] {
        const std::filesystem::path base = FuzzFolder("scripts");
        std::vector<std::filesystem::path> made;
        for (size_t k = 0; k < FileCount; ++k) {
            made.push_back(base / std::to_string(k));
            std::filesystem::create_directories(made.back() / "Map");
            WriteFileBytes((made.back() / Files[k]).string(), {});
            WriteFileBytes((made.back() / "Map" / Files[k]).string(), {});
            // Dated an hour back: the engine keeps a folder's listing only once the folder has
            // stood unchanged for a while, and for the first seconds of a run it would read the
            // folders again for every name they lack. Writing over a file leaves a folder's
            // date as it is.
            for (const std::filesystem::path& folder : {made.back(), made.back() / "Map"})
                std::filesystem::last_write_time(folder, std::filesystem::file_time_type::clock::now() -
                                                             std::chrono::hours(1));
        }
        return made;
    }();
    return folders[pick];
}

// Every kind of type that reads "Fuzz.scr": a character, an animal, two objects (the second
// sharing the first's lines) and an item; and items its ITEM lines can name.
void Catalogues() {
    ResetCatalogues();
    ResetScriptTables();
    CharacterList.emplace_back().ScriptName = "Fuzz";
    GroundAnimalList.emplace_back().ScriptName = "Fuzz";
    for (int k = 0; k < 2; ++k) {
        ObjectItemType& t = GroundObjectList.emplace_back();
        t.ScriptName = "Fuzz";
        t.Models = {-1};
    }
    for (const char* name : {"Fuzz", "SWORD", "Apple"}) {
        ItemItemType& i = GroundItemList.emplace_back();
        i.Name = i.ScriptName = name;
    }
}

bool Within(int32_t line, size_t lines) { return line >= -1 && line <= int32_t(lines); }

template <class Table> void CheckLines(const Table& table, size_t lines) {
    for (int32_t line : table)
        if (!Within(line, lines)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    PutScriptFuzzFlags(argc, argv);
    // Arrays up to the game's bound take seconds to build under the sanitizers: each input
    // stays quick with a bound of its own, and the refusal past it is the same code.
    ScriptArrayByteLimit = 4 << 20;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t pick = data[0];
    const std::string name = Files[(pick & 7) % FileCount];
    const bool raw = (pick & 8) != 0, mapLoad = (pick & 16) != 0;
    std::vector<uint8_t> file;
    if (raw)
        file.assign(data + 1, data + size);
    else if (!ScrambleRecords(SplitFuzzLines(data + 1, size - 1), file))
        return 0;

    const std::filesystem::path& folder = Folder((pick & 7) % FileCount);
    WriteFileBytes((folder / name).string(), file);
    if (mapLoad) WriteFileBytes((folder / "Map" / name).string(), file);
    ScriptFolder = folder.string() + "/";
    static const bool keys = (BuildKeyNameTable(), true);
    (void)keys;
    Catalogues();
    bool loaded = false;  // a failed load leaves the tables as the catalogues made them
    try {
        LoadScripts("");
        loaded = true;
        if (mapLoad) LoadScripts("Map");
    } catch (const LoadError&) {
    }

    for (const CharacterItemType& c : CharacterList) CheckLines(c.EventLine, c.Script->size());
    for (const ObjectItemType& t : GroundObjectList) {
        CheckLines(t.EventLine, t.Script->size());
        if (loaded && t.Vars->size() < 8) __builtin_trap();  // PARAMETER0 .. 7 at least
    }
    for (const ItemItemType& i : GroundItemList) CheckLines(i.EventLine, i.Script->size());
    CheckLines(GlobalEventLine, GlobalScript.size());
    CheckLines(KeyPressEventLine, GlobalScript.size());
    int64_t arrayBytes = 0;
    for (const ScriptDialogArrayType& a : GlobalArrays) {
        if (a.Values.size() != a.Texts.size()) __builtin_trap();
        arrayBytes += int64_t(a.Values.size()) * ArrayCellBytes(/*texts=*/false, 0);
    }
    if (arrayBytes > ScriptArrayByteLimit) __builtin_trap();
    if (WayList.size() != size_t(2 * (ForwardWayHigh + 1))) __builtin_trap();
    for (const CharacterItemType& c : CharacterList)
        for (const ScriptItemType& s : c.StartItems)
            if (s.Item < 0 || s.Item >= int32_t(GroundItemList.size())) __builtin_trap();
    // What the load made is given back before the input ends: every input then frees as
    // much as it takes, and libFuzzer does not run it again to look for a leak.
    ResetCatalogues();
    ResetScriptTables();
    return 0;
}
