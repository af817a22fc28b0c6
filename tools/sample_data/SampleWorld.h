// The sample world as the maker builds it up before anything is written: the first map,
// the quest file, catalogue rows made by code and the binary files. Every concern's unit
// registers a maker that adds to it; the makers run in the order of their numbers, then
// make_sample_data writes the lot. A unit of a later concern adds its own maker (and its
// rows to the text catalogues in tools/sample/Data) without touching the others:
//
//   static void AddWater(SampleWorldType& world) { ... world.Files.push_back(...); ... }
//   static const bool WaterAdded = AddSampleMaker({SampleOrderLater, "water", AddWater});
//
// A text catalogue "tools/sample/Data/NAME.txt" becomes "Data/NAME.dat", one record a line.
// Only the object and armour catalogues skip lines that begin with "//"; in every other
// catalogue such a line is a row, so those files carry no comments.
#pragma once

#include "tools/sample_data/SampleData.h"
#include "tools/writers/WorldWriter.h"

#include <map>

// The sample map: 64 x 64 cells of 8 units, centred on the origin.
constexpr int32_t SampleMapCells = 64;
constexpr int32_t SampleCellSize = 8;

struct SampleWorldType {
    fs::path Data;                        // the output's "Data" folder
    SampleFileList Files;                 // binary files, by full path
    WorldMapDesc Map;                     // written as "Map/Game.map"
    std::vector<std::string> QuestLines;  // written as "Script/Quest.scr"
    // Rows that follow the text catalogue's own, by catalogue file ("GroundObjectList.dat");
    // a catalogue without a text file is made from these rows alone.
    std::map<std::string, std::vector<std::string>> CatalogueRows;
    // The sounds of the ambient bank (name, wave image), written as "Sound/Ambient.snd" once
    // every maker has added its own.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> AmbientSounds;
};

// Maker order: the fixed files first, the terrain before anything placed on it.
enum SampleMakerOrder : int32_t {
    SampleOrderBase = 10,
    SampleOrderTerrain = 20,
    SampleOrderCatalogueModels = 30,
    SampleOrderCharacters = 40,
    SampleOrderPlacement = 50,  // objects, items, effects and sounds on the map
    SampleOrderStory = 60,      // quests
    SampleOrderLater = 100,     // concerns added after these
};

struct SampleMakerType {
    int32_t Order;
    const char* Name;
    void (*Make)(SampleWorldType& world);
};
// Registers a maker (from a unit's static initialiser); returns true for that use.
bool AddSampleMaker(const SampleMakerType& maker);
// Forgets every maker registered under the name: a test's own makers once it is done, so
// that the registry is the program's again.
void RemoveSampleMaker(const char* name);
// Every registered maker, sorted by order (then name, so the order never depends on linking).
std::vector<SampleMakerType> SampleMakers();

// How far the basin of the sample terrain (tools/sample_data/SampleTerrain.cpp) lowers the
// ground at a world position; 0 outside it.
float SampleBasinDepth(float x, float z);
// The ground height of the sample terrain at a world position (what the map's corner
// grid holds, interpolated like the engine does within a cell).
float SampleGroundHeight(float x, float z);
// The village east of the camp (tools/sample_data/SampleVillageTerrain.cpp): the ground
// height there levelled toward one height, height elsewhere given back as it is.
float SampleVillageLevel(float x, float z, float height);
// The cell column and row of a world position on the sample map.
int32_t SampleCellColumn(float x);
int32_t SampleCellRow(float z);

// Writes the world under output: every file of source at its place ("NAME.txt" as the
// record file "NAME.dat", a catalogue of source's "Data" folder followed by its code rows),
// the scripts of source's "Script" folder with their voices, the catalogues made of code rows
// alone, then world.Files, the ambient bank "Data/Sound/Ambient.snd" (when it has sounds),
// "Data/Script/Quest.scr" and "Data/Map/Game.map". The number of
// files written, or -1 (with a message) on a failure.
int WriteSampleWorld(const fs::path& source, const fs::path& output, SampleWorldType& world);

// The scripts' folder in the source ("Script"): its plain text becomes Data/Script/'s record
// files, each SAY, OUT, MESSAGE and DESC line with its voice in Data/Sound/ (SampleScripts.cpp).
inline const fs::path ScriptSourceFolder = "Script";
bool AddSampleScripts(const fs::path& scriptSource, const fs::path& data, SampleFileList& files);
// The voice of a line of these words: a murmur of soft syllables whose length follows the
// words' length (a wave image, 8-bit mono).
std::vector<uint8_t> MurmurVoice(std::string_view words);

// An animal's rig in "Mesh/Model": one mesh on the "Main" bone of the shared skeleton, with
// the characters' stand, walk and run motions (tools/sample_data/SampleCharacters.cpp).
void AddSampleAnimalRig(SampleWorldType& world, const std::string& name, const std::string& texture,
                        const std::vector<PartFileVertexType>& geometry);

// Placed content on the ground at (x, z), cells and height filled in.
WorldObjectDesc& PlaceSampleObject(SampleWorldType& world, int32_t typeId, float x, float z);
WorldItemDesc& PlaceSampleItem(SampleWorldType& world, int32_t itemId, float x, float z);
WorldEffectDesc& PlaceSampleEffect(SampleWorldType& world, int32_t kindId, float x, float z);
WorldSoundDesc& PlaceSampleSound(SampleWorldType& world, int32_t soundId, float x, float z);
WorldCharacterDesc& PlaceSampleCharacter(SampleWorldType& world, int32_t characterId, float x, float z);
