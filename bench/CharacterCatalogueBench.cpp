// Loading phases 50 and 60 without model files: every character catalogue with 500
// entries (one level each), 2,000 item types to link and a character list of 2,000
// lines, all read from scrambled files through the catalogue reader. Items are the
// counters' unit: characters per second.
//   /0: the mesh engine not started, so every model load answers "none" at once: the
//       catalogue work alone (reading, links, id lookups, fitting loops, the list).
//   /1: the mesh engine started on an empty model folder: the catalogues look each missing
//       model up in one listing of the folder; the rigs' loads ask the file system.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/UnitGlobal.h"
#include "base/UnitRecords.h"
#include "base/UnitUtils.h"
#include "data/UnitCatalogueModels.h"
#include "data/UnitCharacterCatalogues.h"
#include "graphics/UnitMesh.h"
#include "bench/BenchDevice.h"
#include "graphics/UnitMeshDevice.h"
#include "graphics/UnitModel.h"
#include "tools/writers/RecordWriter.h"

namespace {

// Entries is also the modulus for every id that items and character lines refer to, so those
// references stay in 0..499, the ids the lists are written with.
constexpr int32_t Entries = 500, Items = 2000, Characters = 2000;

std::string N(const char* prefix, int32_t i) { return prefix + std::to_string(i); }

// Owns the temporary folder for its whole life: the constructor writes every list and the
// destructor removes the folder, so it must outlive all loading from it.
struct CharacterData {
    std::filesystem::path Dir;
    // Master copy of the item types. Each iteration loads from a fresh copy, so links made in one
    // pass do not carry over into the next.
    std::vector<ItemItemType> ItemsAsRead;

    void List(const std::string& name, const std::vector<std::string>& lines) const {
        WriteScrambledFile((Dir / "Data" / name).string(), lines);
    }
    // Builds one line per id, then hands the vector to the overload above. A vector argument fits
    // both overloads equally well and the non-template one wins, so this does not call itself.
    template <typename F> void List(const std::string& name, F line) const {
        std::vector<std::string> lines;
        for (int32_t i = 0; i < Entries; ++i) lines.push_back(line(i));
        List(name, lines);
    }

    CharacterData() {
        // The process id keeps two runs at the same time from writing to, or removing, each
        // other's folder.
        Dir = std::filesystem::temp_directory_path() / ("qm_character_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(Dir / "Data");
        std::filesystem::create_directories(Dir / "Mesh" / "Model");
        std::filesystem::create_directories(Dir / "Textures");
        for (const char* part : {"Head", "Body", "Legs"}) {
            List(std::string("CharacterMesh") + part + "List.dat", [&](int32_t i) {
                return N(part, i) + "," + std::to_string(i) + ",1," + N(part, i) + ",Skeleton,40,0,0";
            });
            List(std::string("CharacterTexture") + part + "List.dat",
                 [&](int32_t i) { return N(part, i) + "," + std::to_string(i); });
        }
        for (const char* part : {"Hair", "Moustache", "Beard"}) {
            List(std::string("CharacterMesh") + part + "List.dat",
                 [&](int32_t i) { return N(part, i) + "," + std::to_string(i) + "," + N(part, i) + ",20"; });
            List(std::string("CharacterTexture") + part + "List.dat",
                 [&](int32_t i) { return N(part, i) + "," + std::to_string(i); });
        }
        for (int32_t c = 0; c < CharacterCatalogueCount; ++c) {
            const std::string file = CharacterCatalogues[c].FileName;
            // A match at position 0 means the name starts with the prefix. Only the armour files
            // are taken from the catalogue table; the others are written by name.
            if (file.rfind("CharacterArmor", 0) == 0)
                List(file, [&](int32_t i) {
                    // The name is offset by the catalogue's index so that no two armour files
                    // share one, while ids restart at 0: c = 2, i = 3 gives "Armor1003" with id 3.
                    return "Armor" + std::to_string(c * Entries + i) + "," + std::to_string(i) + ",Armor,20";
                });
        }
        List("CharacterSwordList.dat",
             [](int32_t i) { return N("Sword", i) + "," + std::to_string(i) + ",2,1,Sword,20"; });
        List("CharacterShieldList.dat",
             [](int32_t i) { return N("Shield", i) + "," + std::to_string(i) + ",1,Shield,20"; });
        List("CharacterBowList.dat",
             [](int32_t i) { return N("Bow", i) + "," + std::to_string(i) + ",1,2,Bow,20"; });
        List("CharacterFishingRodList.dat",
             [](int32_t i) { return N("Rod", i) + "," + std::to_string(i) + ",1,Float,2,Rod,20"; });
        List("GroundAnimalList.dat", [](int32_t i) {
            // Odd entries carry three more fields than even ones, so both line shapes get read:
            // Fish1 has "1,2,1.5,1," where Fish0 has "3,".
            return N("Fish", i) + "," + std::to_string(i) + ",,,1," + (i % 2 ? "1,2,1.5,1," : "3,") + "1," +
                   N("Fish", i) + ",40";
        });
        std::vector<std::string> characters;
        for (int32_t i = 0; i < Characters; ++i) {
            std::string line = N("Character", i) + "," + std::to_string(i) + ",A character," + N("Script", i);
            // Columns 5 to 37 follow the four fields above. The ids shift by one per column and
            // wrap: character 499 has 504 % 500 = 4 in column 5.
            for (int32_t column = 5; column <= 37; ++column)
                line += "," + std::to_string((i + column) % Entries);
            characters.push_back(line);
        }
        List("CharacterList.dat", characters);

        // Items: the weapons, armour, shields and rods of the lists by name, clothing by id, food.
        const char* names[] = {"Sword", "Bow", "Armor", "Shield", "Rod", "Clothing", "Fish", "Food"};
        // Runs parallel to names: the same kind indexes both, so the two must keep the same order
        // and length.
        const uint8_t classes[] = {ItemClassWeapon,     ItemClassWeapon,   ItemClassArmor, ItemClassShield,
                                   ItemClassFishingRod, ItemClassClothing, ItemClassFood,  ItemClassFood};
        for (int32_t i = 0; i < Items; ++i) {
            ItemItemType item;
            const int32_t kind = i % 8;
            // Every eighth item is of the same kind, and its number is doubled: i = 1999 gives 249
            // * 2 = 498. The names therefore use even numbers only and stay below Entries.
            item.Name = N(names[kind], i / 8 * 2);
            item.Class = classes[kind];
            // 8 and 3 share no factor, so the clothing items (i = 5, 13, 21) go through parts 2,
            // 1, 0 and reach all three.
            item.OutfitPart = uint8_t(i % 3);
            item.ClothingMesh = item.ClothingTexture = i % Entries;
            ItemsAsRead.push_back(item);
        }
    }
    ~CharacterData() { std::filesystem::remove_all(Dir); }
};

void CharacterPhases(benchmark::State& state) {
    CharacterData data;
    ResetMesh();
    UseBenchRecordingDevice();
    UserFolder = data.Dir.string() + "/";
    DataFolder = (data.Dir / "Data").string() + "/";
    MeshFolder = (data.Dir / "Mesh").string() + "/";
    if (state.range(0)) {
        Mesh.InitTextures((data.Dir / "Textures").string() + "/", 800, 600, 8);
        Mesh.CreateSwapFile();
    }
    for (auto _ : state) {
        // Untimed: empties what the last iteration loaded, the model library included, so that
        // each pass does the full work again.
        state.PauseTiming();
        ResetModel();
        ResetCatalogues();
        ResetCatalogueModels();
        Mesh.ModelLibrary.clear();
        GroundItemList = data.ItemsAsRead;
        state.ResumeTiming();
        LoadCharacterCatalogues();
        FinishCharacterCatalogues();
        benchmark::DoNotOptimize(CharacterList.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * Characters);
    // Mirrors the start-up above: the swap file exists only when the argument is 1, and it goes
    // before the mesh state is reset.
    if (state.range(0)) Mesh.DeleteSwapFile();
    ResetMesh();
    ResetModel();
    ResetCatalogues();
}
BENCHMARK(CharacterPhases)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
