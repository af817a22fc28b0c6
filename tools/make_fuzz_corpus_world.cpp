// Writes the small seed corpora of the world-file, saved-game, fragment, scene, best-score
// and slot-header fuzz targets.
//   make_fuzz_corpus_world tests/fuzz/corpus
// The world target's inputs begin with a mode byte; its maps leave out the corner grids,
// which the target supplies itself.
#include "tools/writers/ByteWriter.h"
#include "tools/writers/RecordWriter.h"
#include "tools/writers/WorldWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Describes a tiny map and a tiny saved game in memory, lets the writers turn them into bytes and
// stores those as named seeds, one folder per target. The same description is written at several
// versions, so that seeds differ in file layout rather than in content. Before storing, map bytes
// get a mode byte in front and saved games lose their picture. Beside the well-formed seeds stand
// a few whose ranges or lengths don't fit their data.
WorldMapDesc SmallMap(int32_t version) {
    WorldMapDesc m;
    m.Version = version;
    m.OmitCornerGrids = true;
    m.Width = m.Height = 4;
    m.FirstColumn = m.FirstRow = 1;
    m.LastColumn = m.LastRow = 2;
    // The first and last column and row are both inclusive: 1 to 2 each way gives 2 x 2 = 4 cells,
    // so a change of bounds needs a matching change here.
    m.Cells = {{10, 1, 11, 2, 44, 9, 0},
               {255, 0, 255, 0, 255, 0, -1},
               {11, 3, 10, 0, 7, 0, -1},
               {10, 0, 10, 0, 44, 0, 0}};
    m.FirstRegionColumn = m.FirstRegionRow = 0;
    m.LastRegionColumn = m.LastRegionRow = 1;
    // Regions 0 to 1 each way, again inclusive, need four ids.
    m.RegionShadeIds = {44, -1, 7, 44};
    m.Patches = {CountingPatch(2, 1)};
    WorldContentDesc& c = m.Content;
    c.Objects.resize(2);
    c.Objects[0].TypeId = 100;
    c.Objects[1].TypeId = 7;
    c.Items.resize(1);
    WorldEffectDesc effect;
    effect.Particles.resize(2);
    effect.AttachKind = 3;
    effect.AttachObject = 0;
    c.Effects = {effect};
    c.Sounds.resize(1);
    c.Animals.resize(1);
    c.Characters.resize(2);
    return m;
}

// A saved game that fits the saved_game target's catalogues and scripts.
WorldSavedGameDesc SmallSave(int32_t version) {
    WorldSavedGameDesc s;
    s.Version = version;
    s.Description = "gra";
    s.ObjectTypes.resize(2);
    // In these rows a variable with first field 0 carries its number and an empty text, and one
    // with 1 carries its text and a zero number.
    s.ObjectTypes[0].Vars = {{0, 1, ""}, {1, 0, "tekst"}};
    s.ItemTypes.resize(2);
    s.ItemTypes[1].Vars = {{0, 2, ""}};
    s.Characters.resize(2);
    s.Characters[0].Vars = {{0, 3, ""}};
    s.Characters[0].StartItems = {{1, 2, 0, 1}};
    s.Characters[0].Inventory = {{1, 1, 1, 0}, {0, 3, 0, 0}};
    s.GlobalVars = {{0, 5, ""}, {1, 0, "abc"}};
    s.Arrays = {{1, 2, 3}, {4, 5}};
    WorldObjectDesc o;
    o.TypeId = 100;
    s.Content.Objects = {o};
    s.Content.Items.resize(1);
    s.Content.Items[0].TypeId = 200;
    s.StoredItems.resize(1);
    s.StoredItems[0].TypeId = 1;
    s.Content.Characters.resize(1);
    s.Content.Characters[0].CharacterId = 600;
    s.Game.HealthPictures[0] = "Pasek";
    s.Game.Music = "Theme";
    s.Game.MapText = "Tu";
    s.Quests.resize(2);
    s.Quests[0].Infos = {1, 0};
    s.Schedules = {{1, 0, -1, 1, 2.5f, 10, 3, 1}};
    return s;
}

// The saved_game target's inputs leave out the slot's picture, which the target skips.
std::vector<uint8_t> WithoutPicture(const WorldSavedGameDesc& save) {
    std::vector<uint8_t> file = BuildSavedGame(save);
    // Only versions from 8 on have a picture to cut, so of the versions main asks for, 28 and 12
    // are shortened while 5 and 0 pass through whole.
    if (save.Version >= 8) {
        // The picture follows an 8-byte tag, a 4-byte version, the 4-byte description length and
        // the description itself. For "gra" that is 12 + 4 + 3 = 19, and the 262144 bytes from
        // there on are removed. The file must be at least that long, as erase doesn't check its
        // range.
        const size_t at = 12 + 4 + save.Description.size();
        file.erase(file.begin() + long(at), file.begin() + long(at + 65536 * 4));
    }
    return file;
}

std::vector<uint8_t> WithMode(uint8_t mode, const std::vector<uint8_t>& file) {
    return Bytes().U8(mode).Append(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_corpus_world CORPUS_FOLDER\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    for (const char* name :
         {"world", "tops", "slot_header", "saved_game", "ground_fragment", "objects_fragment", "scene"})
        std::filesystem::create_directories(root / name);
    bool ok = true;
    // Failures gather in ok through &=, so one failed seed turns the exit code to 1 while the rest
    // are still written.
    auto write = [&](const char* folder, const char* name, const std::vector<uint8_t>& bytes) {
        ok &= WriteFileBytes((root / folder / name).string(), bytes);
    };
    write("world", "map_v28", WithMode(0, BuildWorldMap(SmallMap(28))));
    write("world", "map_v16", WithMode(0, BuildWorldMap(SmallMap(16))));
    write("world", "map_v3", WithMode(0, BuildWorldMap(SmallMap(3))));
    write("world", "map_v0", WithMode(0, BuildWorldMap(SmallMap(0))));
    write("world", "save_v7", WithMode(1, BuildSavedGameStart(7, "Przed bram\xB9", 46000.5)));
    for (int32_t version : {28, 12, 5, 0})
        write("saved_game", ("v" + std::to_string(version)).c_str(), WithoutPicture(SmallSave(version)));
    GroundFragmentCellDesc cell;
    cell.Layer1Id = 10;
    cell.ShadeId = 200;
    // The four numbers after the version are the first corner and the last corner, both inclusive:
    // 1 to 2 by 2 to 3 takes four cells.
    write("ground_fragment", "v28", BuildGroundFragment(28, 1, 2, 2, 3, {cell, {}, cell, {}}));
    // Spans 63 to 64 on one axis and only -1 on the other, hence two cells, both at a negative
    // position.
    write("ground_fragment", "v0_off_map", BuildGroundFragment(0, 63, -1, 64, -1, {cell, cell}));
    // The last corner lies before the first, so the range holds no cells and the list is empty.
    write("ground_fragment", "empty", BuildGroundFragment(28, 5, 5, 4, 4, {}));
    WorldObjectDesc object;
    object.TypeId = 100;
    object.Animation = 2;
    WorldObjectDesc unknown;
    unknown.TypeId = 7;
    write("objects_fragment", "v28", BuildObjectsFragment(28, {object, unknown}));
    write("objects_fragment", "v4", BuildObjectsFragment(4, {object}));
    write("objects_fragment", "v0", BuildObjectsFragment(0, {object}));
    // Covers both separators, an empty record, leading spaces and a record of 34 fields (x, then 1
    // to 33).
    write("scene", "scene",
          ScrambleRecords({"Dom,10,0,5", "Fire|1|2|3|0|90|0|2.5", "", "  Wind,0,0,0",
                           "x,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,"
                           "23,24,25,26,27,28,29,30,31,32,33"}));
    write("tops", "scores", BuildTopScoresFile({{"Ala", 50, 46000.25}, {"", 40, 46001}, {"Olek", 10, 0}}));
    // One whole entry, its 3 matching the length of "Ala", then 100000 where the next name's
    // length would stand, with nothing behind it.
    write("tops", "lying", Bytes().I32(3).Text("Ala").F32(1).F64(2).I32(100000));
    write("slot_header", "v0", BuildSavedGameStart(0, "stara gra", 45000.75));
    write("slot_header", "v7", BuildSavedGameStart(7, "gra", 45001));
    // Announces a description of 300 bytes but holds one.
    write("slot_header", "lying", Bytes().Text("FMTS 001").I32(28).I32(300).Text("x"));
    return ok ? 0 : 1;
}
