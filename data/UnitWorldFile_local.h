// Internals shared by the world-file units (header and modes, terrain blocks, placed
// content, reset). Not for use outside data/.
//
// A load runs in two halves. Parsing reads the whole file into a WorldStage, checking
// every count, size, rectangle and id against the bytes left and the catalogues; it
// changes nothing outside the stage, so a damaged file fails with a LoadError and the
// world stays as it was. Committing moves the stage into the world tables and applies
// the set-up rules; it cannot fail.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/ByteReader.h"
#include "base/UnitGlobal.h"
#include "world/UnitGrid.h"

// The terrain of a map (blocks 6 to 10).
struct TerrainStage {
    int32_t CellSizeX = 8, CellSizeZ = 8, Width = 0, Height = 0;
    int32_t FirstColumn = 0, FirstRow = 0, LastColumn = -1, LastRow = -1;
    std::vector<GroundCellType> Cells;  // column by column; ShadeLayerSaved is not stored and not used
    std::vector<float> Heights;         // CornerGridSize each
    std::vector<uint8_t> Alphas;
    std::vector<uint32_t> Colors;
    bool HasRegionShades = false;  // version 15
    int32_t FirstRegionColumn = 0, FirstRegionRow = 0, LastRegionColumn = -1, LastRegionRow = -1;
    std::vector<int32_t> RegionShades;  // GroundShadeList rows, column by column
    bool HasPatches = false;            // version 17
    std::vector<MapGrounDensityItemType> Patches;
};

struct SlotHeaderStage {
    std::string Description;
    bool HasThumbnail = false;  // version 8
    std::vector<uint32_t> Thumbnail;
    double Date = 0;
};

// Everything a world file gives, resolved to catalogue rows but not yet set up.
struct WorldStage {
    int32_t Version = 0;
    uint8_t Mode = 0;
    SlotHeaderStage Slot;  // mode 1
    TerrainStage Terrain;  // mode 0
    std::vector<MapObjectItemType> Objects;
    std::vector<MapItemItemType> Items;
    std::vector<MapFXItemType> Effects;
    std::vector<MapSoundSourceItemType> Sounds;
    std::vector<MapAnimalItemType> Animals;
    std::vector<CharacterInstanceType> Characters;
    std::vector<uint8_t> CharacterFoundById;  // per placement: a row carries its stored id
    MapObjectItemType Sky;
};

// The world file's magic and the version every written file carries.
constexpr char WorldFileMagic[8] = {'F', 'M', 'T', 'S', ' ', '0', '0', '1'};
constexpr int32_t MaxStoredTextLength = 255;  // descriptions and names

// Parsing (no world state changes).
int32_t ReadWorldHeader(ByteReader& r);  // the version; 0 and back to offset 0 without the magic
void ReadSlotHeader(ByteReader& r, int32_t version, SlotHeaderStage& slot);
void ReadTerrainBlocks(ByteReader& r, int32_t version, TerrainStage& terrain);      // the three below
void ReadStoredCells(ByteReader& r, int32_t version, TerrainStage& terrain);        // blocks 6, 7
void ReadCornerGrids(ByteReader& r, TerrainStage& terrain);                         // block 8
void ReadRegionsAndPatches(ByteReader& r, int32_t version, TerrainStage& terrain);  // blocks 9, 10
void ReadContentBlocks(ByteReader& r, int32_t version, WorldStage& stage);
WorldStage ParseWorldFile(const uint8_t* data, size_t size, const std::string& fileName, uint8_t mode);

// Committing (cannot fail).
void CommitWorldStage(WorldStage& stage, int32_t slot);  // prepare, commit, closing work
void CommitTerrain(TerrainStage& terrain);
void CommitContent(WorldStage& stage);

// Catalogue lookups by id: the first row that carries it, -1 when none.
int32_t FindObjectTypeById(int32_t id);
int32_t FindItemTypeById(int32_t id);
int32_t FindFXKindById(int32_t id);
int32_t FindSoundTypeById(int32_t id);
int32_t FindAnimalTypeById(int32_t id);
int32_t FindCharacterById(int32_t id);
int32_t FindSkyById(int32_t id);

// The guide and the player's placement (world reset and block 22).
int32_t FindHelpCharacter();                    // the first character named "HELP" in any case, -1
int32_t FindFirstPlacement(int32_t character);  // first MapCharacterList row of it, -1
void PlaceGuideAtOrigin(CharacterInstanceType& row, int32_t character);

// Empties every list of a per-cell grid and files each row's index under its cell, in row
// order. A row whose cell lies off the map goes into no list.
template <typename Row> void FileRowsIntoCells(IntegerListType* grid, const std::vector<Row>& rows) {
    for (int32_t i = 0; i < CellGridSize; ++i) grid[i].Clear();
    for (size_t i = 0; i < rows.size(); ++i) {
        const int32_t cell = CellIndex(rows[i].CellX, rows[i].CellY);
        if (cell >= 0) grid[cell].Add(static_cast<int32_t>(i));
    }
}
