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
#include <cstring>
#include <string>
#include <vector>

#include "base/ByteReader.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Flags.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Screen.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitSettings.h"
#include "base/UnitGlobal_PlayerPanels.h"
#include "data/UnitBinaryFile.h"
#include "render/UnitInterface.h"
#include "render/UnitRender.h"
#include "render/UnitSky.h"
#include "world/UnitCameraControl.h"
#include "world/UnitGrid.h"
#include "world/UnitGuide.h"
#include "world/UnitWorldClocks.h"

// A stored index names a row of a table of `size` rows.
inline bool ValidRow(int32_t row, size_t size) { return row >= 0 && size_t(row) < size; }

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

// One stored script variable (blocks 11 to 14): its kind and its number or text.
struct VarStage {
    uint8_t Kind = 0;
    float Value = 0;
    std::string Text;
};
struct TypeStateStage {  // an object or item type of blocks 11 and 12
    uint8_t Visible = 1, Enabled = 1, Light = 1, Work = 0;
    float HealthMax = 100, HealthArmor = 0;
    std::vector<VarStage> Vars;
};
struct QuestStage {  // block 29
    uint8_t Group = 0, ShowInfos = 0;
    bool HasShowInfos = false;  // version 3
    std::vector<uint8_t> InfoNumbers;
};

// The two ends of one field list: the writer stores every field (version 28), the reader
// only those its file's version has.
struct FieldWriter {
    ByteFileWriter& w;
    bool Has(int32_t) const { return true; }
    static constexpr bool Reading = false;
    void U8(uint8_t& v) { w.U8(v); }
    void Bool(bool& v) { w.U8(v ? 1 : 0); }
    void BoolI32(bool& v) { w.I32(v ? 1 : 0); }
    void I32(int32_t& v) { w.I32(v); }
    void U32(uint32_t& v) { w.U32(v); }
    void F32(float& v) { w.F32(v); }
    void Vec(Vector3Type& v) { w.Vec3(v); }
    void Word(void* p) { w.Raw(p, 4); }
    void Pad(size_t n) {
        for (size_t i = 0; i < n; ++i) w.U8(0);
    }
    void Unused32(int32_t value) { w.I32(value); }  // a word no live state fills: its reset value
    void Str(std::string& s, int32_t maxLength) { w.Str32(std::string_view(s).substr(0, size_t(maxLength))); }
    void Bits(float& v) {  // a float stored as the 32-bit word of its bits
        uint32_t u;
        std::memcpy(&u, &v, 4);
        w.U32(u);
    }
    void Raw(void* p, size_t n) { w.Raw(p, n); }
    size_t Count(size_t n, size_t, const char*) {  // a row count; the reader checks it against the bytes left
        w.I32(static_cast<int32_t>(n));
        return n;
    }
    void Section(const char* name) { w.Section(name); }
};

struct FieldReader {
    ByteReader& r;
    int32_t version;
    bool Has(int32_t since) const { return version >= since; }
    static constexpr bool Reading = true;
    void U8(uint8_t& v) { v = r.U8(); }
    void Bool(bool& v) { v = r.U8() != 0; }
    void BoolI32(bool& v) { v = r.I32() != 0; }
    void I32(int32_t& v) { v = r.I32(); }
    void U32(uint32_t& v) { v = r.U32(); }
    void F32(float& v) { v = r.F32(); }
    void Vec(Vector3Type& v) { v = r.Vec3(); }
    void Word(void* p) { r.RawTo(p, 4); }
    void Pad(size_t n) { r.Skip(n); }
    void Unused32(int32_t) { r.Skip(4); }
    void Str(std::string& s, int32_t maxLength) { s = r.Str32(maxLength); }
    void Bits(float& v) {
        const uint32_t u = r.U32();
        std::memcpy(&v, &u, 4);
    }
    void Raw(void* p, size_t n) { r.RawTo(p, n); }
    size_t Count(size_t, size_t minBytes, const char* what) { return r.CountI32(minBytes, INT32_MAX, what); }
    void Section(const char*) {}
};

// The single values of blocks 24 to 27, 31 and 32: captured from the globals before a
// save or a load (a field that an old file lacks keeps its value), read or written, and
// applied to the globals when a load commits.
struct GameStateValues {
    // Block 24.
    int32_t SkyFrom = 0, SkyTo = 0;
    float SkyChangeTimer = 0, SkyBlend = 0, SkyBlendRate = 0;
    float SkyLightFactor[3] = {1, 1, 1};
    // Block 25: the player's pose, walk and panels whole (what the file does not keep
    // comes back as it was), the guide and the money.
    int32_t PlayerCharacter = 0;
    PoseStateType Pose;
    PlayerMoveType Move;
    PlayerPanelsType Panels;
    uint8_t HelpSuppressed = 0, HelpCalled = 0, HelpGuiding = 0, HelpTargetIsItem = 0;
    float HelpBaseHeight = 0, HelpHeight = 0;
    Vector3Type HelpTarget;
    int32_t HelpTargetRow = -1;
    int32_t Money = 0;
    // Block 26.
    Vector3Type CameraPosition, CameraDirection{0, 0, 1}, CameraUp{0, 1, 0};
    CameraStateType Camera;  // what CAMERA sets: modes, object and parts, look target, orbit, eye point
    float FreeLookYaw = 0, FreeLookPitch = 0, LookRamp = 0;
    uint8_t ViewMode = 0, SavedViewMode = 0;
    int32_t ViewPicture = 0;
    float ViewDistanceRatio = 1, FieldOfView = 1.0471976f, ProjectionScaleX = 1.2f;
    float FogStart = 0.6f, FogEnd = 0.85f;
    bool SkyFogged = false;
    uint8_t MovieBars = 0;
    SavedViewValuesType SavedView;
    int32_t Mask = -1;
    uint8_t ShadowGroupAny = 1, SunFlareEnabled = 1, GroundEnabled = 1, CameraCollision = 1;
    uint8_t ShadowGroup[5] = {1, 1, 1, 1, 1};
    uint8_t WaterQuality = 4;
    std::string HealthPictures[2];
    uint8_t HealthShown = 0;
    int32_t HealthOwner = -1, HealthValue = 0;
    // Block 27.
    PlayerFishingType Fishing;
    // Block 31.
    std::string MusicName;
    int32_t MusicLevel = 100;
    // Block 32.
    uint8_t GpsShown = 0, GpsTargetKind = 0;
    int32_t GpsTarget = -1;
    Vector3Type GpsPosition;
    float GpsDistance = 0;
    std::string GpsLabel;
    uint8_t FatigueEnabled = 1, HungerEnabled = 1, LoadEnabled = 1, SaveEnabled = 1, TopsEnabled = 1;
};
GameStateValues CaptureGameState();
void ApplyGameState(const GameStateValues& values);

// A row that ADD_CHARACTER appended to CharacterList, as a saved game keeps it after its
// last block: the clone is made again from its template when the game is loaded.
struct CloneStage {
    int32_t TemplateId = 0, CloneKey = 0, CharacterId = 0;
    std::string Name;
};

// What a saved game of ours carries after block 32, where the format's own readers stop:
//   int32 clone count, then per clone its template id, clone key, id (int32 each) and name
//   (int32 length and its bytes), in CharacterList order;
//   uint32 the length of the clone table;
//   the 8 bytes SaveTailMagic.
// Saves of an earlier build end in OldSaveTailMagic and carry a 32-bit checksum of the file
// between the length and the magic; they load as the others, the checksum not looked at.
// A file without either (one written before, or by another writer) is read as before: its
// stored character count may then leave out the clones of the moment, which go.
constexpr char SaveTailMagic[8] = {'Q', 'M', 'S', 'A', 'V', 'E', 'X', '2'};
constexpr char OldSaveTailMagic[8] = {'Q', 'M', 'S', 'A', 'V', 'E', 'X', '1'};
struct SaveTailStage {
    bool Present = false;
    size_t BlocksEnd = 0;  // where block 32 ends and the clone table begins
    std::vector<CloneStage> Clones;
};
// Finds and checks the shape of a saved game's tail: the clone table lies inside the file,
// its count and its names' lengths fit the bytes it holds, and it fills its room exactly.
// The rows' ids are not judged here: a template id that no character has refuses the file
// where block 13 makes the clones again. No magic at the end: no tail.
SaveTailStage ReadSaveTail(const uint8_t* data, size_t size, const std::string& fileName);
// The clone table of the world's CharacterList (the rows after CatalogueCharacterCount).
void WriteCloneTable(ByteFileWriter& w);

// The state blocks of a saved game (11 to 15, 18, 24 to 32 without the placed content).
struct SavedStateStage {
    std::vector<TypeStateStage> ObjectTypes, ItemTypes;
    // Copies of the CharacterList rows with the stored state read over them, and the
    // saved game's clones made again from their templates; the load puts them in place as
    // CharacterList whole, as nothing else changes the rows between parse and commit.
    std::vector<CharacterItemType> Characters;
    std::vector<VarStage> GlobalVars;
    std::vector<std::vector<float>> Arrays;  // per loaded array: the stored values that fit it
    std::vector<MapItemItemType> StoredItems;
    std::vector<QuestStage> Quests;
    std::vector<ScheduleRunItemType> Schedules;
    GameStateValues Game;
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
    SavedStateStage State;  // mode 1
    SaveTailStage Tail;     // mode 1
};

// The world file's magic and the version every written file carries.
constexpr char WorldFileMagic[8] = {'F', 'M', 'T', 'S', ' ', '0', '0', '1'};
constexpr int32_t MaxStoredTextLength = 255;  // descriptions and names

// The saved-game count message (Polish, as the format gives them) that an error of a
// parse names; "" when it names none (the file is damaged rather than made for other
// catalogues or scripts).
std::string SavedGameMismatch(const std::string& error);

// Parsing (no world state changes).
int32_t ReadWorldHeader(ByteReader& r);  // the version; 0 and back to offset 0 without the magic
void ReadSlotHeader(ByteReader& r, int32_t version, SlotHeaderStage& slot);
void ReadTerrainBlocks(ByteReader& r, int32_t version, TerrainStage& terrain);      // the three below
void ReadStoredCells(ByteReader& r, int32_t version, TerrainStage& terrain);        // blocks 6, 7
void ReadCornerGrids(ByteReader& r, TerrainStage& terrain);                         // block 8
void ReadRegionsAndPatches(ByteReader& r, int32_t version, TerrainStage& terrain);  // blocks 9, 10
void ReadContentBlocks(ByteReader& r, int32_t version, WorldStage& stage);          // 16 to 23 (18 in mode 1)
// Blocks 11 to 15; block 13's rows are the catalogue's and the tail's clones (a file
// without a tail: the catalogue's and as many of the clones of the moment as it stores).
void ReadTypeAndScriptBlocks(ByteReader& r, int32_t version, const SaveTailStage& tail, SavedStateStage& state);
void ReadGameStateBlocks(ByteReader& r, int32_t version, WorldStage& stage);           // 24 to 32
WorldStage ParseWorldFile(const uint8_t* data, size_t size, const std::string& fileName, uint8_t mode);

// Committing (cannot fail).
void CommitWorldStage(WorldStage& stage, int32_t slot);  // prepare, commit, closing work
void CommitTerrain(TerrainStage& terrain);
void CommitContent(WorldStage& stage);
// The set-up of a placed object read from a file: cells and regions by its type's rule,
// vertex copies for kinds 4 and 5, the water height for kind 6, the "Work" animation.
void SetUpPlacedObject(MapObjectItemType& o);
// The models the placed objects use are resident, the others idle.
void KeepMapModelsResident();
// A saved game's state is put in place in the file's order: the types, characters and
// scripts (blocks 11 to 15) before the placed content (16 to 23), whose set-up reads the
// types' switches, and the game state (24 to 32) after it. Each character's rows stored in
// use are put to use as its inventory is put in place, row by row; false when a use
// handler loaded a world of its own, which then stands (the rest is not committed).
bool CommitTypeAndScriptState(SavedStateStage& state);  // blocks 11 to 15
void CommitGameState(SavedStateStage& state);           // blocks 24 to 32

// Writing a saved game (SaveWorld): the blocks in file order.
class ByteFileWriter;
void WriteTypeAndScriptBlocks(ByteFileWriter& w);  // 11 to 15
void WriteContentBlocks(ByteFileWriter& w);        // 16 to 23 with 18
void WriteGameStateBlocks(ByteFileWriter& w);      // 24 to 32
void WriteObjectRecord(ByteFileWriter& w, const MapObjectItemType& o, bool withMeshType, bool withImported);
void ReadObjectRecord(ByteReader& r, int32_t version, MapObjectItemType& o, bool withMeshType,
                      bool withImported);

// Catalogue lookups by id: the first row that carries it, -1 when none.
int32_t FindObjectTypeById(int32_t id);
int32_t FindItemTypeById(int32_t id);
int32_t FindFXKindById(int32_t id);
int32_t FindSoundTypeById(int32_t id);
int32_t FindAnimalTypeById(int32_t id);
int32_t FindCharacterById(int32_t id);
int32_t FirstCharacterWithId(const std::vector<CharacterItemType>& rows, int32_t id);
int32_t FindSkyById(int32_t id);

// The guide and the player's placement (world reset and block 22).
int32_t FindHelpCharacter();                    // the first character named "HELP" in any case, -1
int32_t FindFirstPlacement(int32_t character);  // first MapCharacterList row of it, -1
void PlaceGuideAtOrigin(CharacterInstanceType& row, int32_t character);

// Empties every list of a per-cell grid and files each row's index under its cell, in row
// order. A row whose cell lies off the map goes into no list.
template <typename Row> void FileRowsIntoCells(IntegerListType* grid, const std::vector<Row>& rows) {
    ClearLists(grid, CellGridSize);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int32_t cell = CellIndex(rows[i].CellX, rows[i].CellY);
        if (cell >= 0) grid[cell].Add(static_cast<int32_t>(i));
    }
}
