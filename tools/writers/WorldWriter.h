// Writes world files (maps and saved games), save-slot headers and "TopS.dat" from small
// descriptions, field by field as the file layout gives them and independently of the
// engine's own writer, so that the reader's tests do not check the engine against itself.
//
// A description carries the catalogue ids as they stand in the file; the version decides
// which gated fields are written, so old files are built by setting Version lower. A
// version of 0 writes no magic and no version field.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/writers/ByteWriter.h"

struct WorldVec {
    float x = 0, y = 0, z = 0;
};

struct WorldCellDesc {  // one stored cell of block 7
    uint8_t Layer1Id = 0, Layer1Turn = 0;
    uint8_t Layer2Id = 0xFF, Layer2Turn = 0;
    uint8_t ShadeId = 0xFF;  // the low byte of the shade's id; 0xFF none
    uint8_t CellByte = 0;
    int32_t Density = -1;  // from version 17
};

struct WorldPatchDesc {  // a grass density patch of block 10; array lengths follow from W and H
    int8_t Columns = 0, Rows = 0;
    std::vector<float> TopEdge, BottomEdge;  // W + 2 each
    std::vector<float> LeftEdge, RightEdge;  // H + 2 each
    std::vector<float> Heights;              // (W + 2)(H + 2)
    std::vector<uint8_t> Values;
    std::vector<uint32_t> Colors;
    std::vector<float> JitterX, JitterZ;  // W x H, from version 18
};
// A patch whose arrays are filled with counting values, so a read-back shows every entry.
WorldPatchDesc CountingPatch(int8_t columns, int8_t rows);

struct WorldObjectDesc {  // block 16
    int32_t TypeId = 0;
    int32_t MeshTypeId = 0;  // from version 20
    int32_t Part = 0;
    int32_t CellColumn = 0, CellRow = 0;
    uint8_t OrbitMode = 0;  // from version 5, with the angles
    WorldVec OrbitAngles;
    WorldVec Position, Direction{0, 0, 1}, Up{0, 1, 0};
    float HeightOffset = 0, Scale = 1;
    int32_t Animation = -1;  // from version 3, with loop and speed
    uint8_t AnimationLoop = 0;
    float AnimationSpeed = 1;
    float AnimationFrame = 0, AnimationDirection = 0;
    int32_t ItemId = -1;
    uint8_t Imported = 0;  // from version 22
};

struct WorldItemDesc {  // block 17: 60 bytes
    int32_t TypeId = 0;
    int32_t Value4 = 0;  // carried unchanged
    int32_t CellColumn = 0, CellRow = 0;
    WorldVec Position, Direction{0, 0, 1}, Up{0, 1, 0};
    float HeightOffset = 0;
    int32_t Value56 = 0;  // carried unchanged
};

struct WorldParticleDesc {  // one particle row of an effect: 36 bytes, 32 before version 4
    uint8_t First = 0;
    uint32_t Values[6] = {};
    uint8_t Bytes3[3] = {};  // at offset 25, in both row sizes
    float Float28 = 1;       // not written before version 4
    uint32_t Last = 0;
};

struct WorldEffectDesc {  // block 19
    uint8_t InUse = 1;
    int32_t KindId = 0;
    uint32_t KindValue = 0;
    int32_t CellColumn = 0, CellRow = 0;
    WorldVec Position, Direction{0, 0, 1}, Up{0, 1, 0};
    float HeightOffset = 0, Size = 1;
    uint8_t Imported = 0;  // from version 27
    std::vector<WorldParticleDesc> Particles;
    uint32_t RunningValue = 0;
    float SpawnValue = 0;
    uint8_t AttachKind = 0;
    int32_t AttachObject = -1;
    uint8_t ClearedByte = 0;
    WorldVec LastVector;
};

struct WorldSoundDesc {  // block 20
    uint8_t InUse = 1;
    int32_t SoundId = 0;
    uint32_t SoundValue = 0;
    int32_t CellColumn = 0, CellRow = 0;
    WorldVec Position;
    float HeightOffset = 0;
    uint8_t Imported = 0;  // from version 28
    uint8_t AttachKind = 0;
    int32_t AttachObject = -1;
};

struct WorldAnimalDesc {  // block 21
    int32_t TypeId = 0;
    uint8_t Visible = 1, SecondByte = 0, Active = 0;
    int32_t CellColumn = 0, CellRow = 0;
    WorldVec Position, Heading{0, 0, 1}, Up{0, 1, 0};
    WorldVec Home;
    float TurnSign = 1;
    uint8_t Turning = 0;
    float Speed = 0;
    uint8_t Flag = 0;
    float Attraction = 0, CalmDownTimer = 0;
};

struct WorldCharacterDesc {  // block 22
    int32_t CharacterId = 0;
    int32_t CellColumn = 0, CellRow = 0;
    WorldVec Position, Forward{0, 0, 1}, Up{0, 1, 0};
};

struct WorldSkyDesc {  // block 23
    int32_t SkyId = 0;
    WorldVec Direction{0, 0, 1}, Up{0, 1, 0};
    float HeightOffset = 0, Scale = 1;
};

// The placed content of blocks 16, 17, 19 to 23, shared by maps and saved games.
struct WorldContentDesc {
    std::vector<WorldObjectDesc> Objects;
    std::vector<WorldItemDesc> Items;
    std::vector<WorldEffectDesc> Effects;
    std::vector<WorldSoundDesc> Sounds;
    std::vector<WorldAnimalDesc> Animals;
    std::vector<WorldCharacterDesc> Characters;
    WorldSkyDesc Sky;
};

struct WorldMapDesc {
    int32_t Version = 28;
    int32_t CellSizeX = 8, CellSizeZ = 8;
    int32_t Width = 4, Height = 4;
    int32_t FirstColumn = 0, FirstRow = 0, LastColumn = 3, LastRow = 3;  // the stored rectangle
    std::vector<WorldCellDesc> Cells;  // column by column, rows within; missing cells are written default
    // The corner grids are always written whole (1025 x 1025); entries missing here are
    // written as the fill values.
    std::vector<float> Heights;
    std::vector<uint8_t> Alphas;
    std::vector<uint32_t> Colors;
    bool OmitCornerGrids = false;  // for the fuzz corpus, whose target supplies block 8 itself
    float HeightFill = 0;
    uint8_t AlphaFill = 255;
    uint32_t ColorFill = 0xFF808080;
    // Block 9 (from version 15): the region rectangle and its shade ids, column by column.
    int32_t FirstRegionColumn = 0, FirstRegionRow = 0, LastRegionColumn = -1, LastRegionRow = -1;
    std::vector<int32_t> RegionShadeIds;
    std::vector<WorldPatchDesc> Patches;  // block 10, from version 17
    WorldContentDesc Content;
};

constexpr int32_t WorldWriterCornerCount = 1025 * 1025;

// Appends the parts of a world file; each writes the fields its version gates allow.
void AppendWorldHeader(Bytes& out, int32_t version);  // nothing for version 0
void AppendSlotHeader(Bytes& out, int32_t version, const std::string& description, double date,
                      const std::vector<uint32_t>& thumbnail);  // thumbnail: 65,536 words or empty (zeros)
void AppendTerrainBlocks(Bytes& out, const WorldMapDesc& map);  // blocks 6 to 10
void AppendObjectBlock(Bytes& out, int32_t version, const std::vector<WorldObjectDesc>& objects);
void AppendItemBlock(Bytes& out, const std::vector<WorldItemDesc>& items);
void AppendEffectBlock(Bytes& out, int32_t version, const std::vector<WorldEffectDesc>& effects);
void AppendSoundBlock(Bytes& out, int32_t version, const std::vector<WorldSoundDesc>& sounds);
void AppendAnimalBlock(Bytes& out, const std::vector<WorldAnimalDesc>& animals);
void AppendCharacterBlock(Bytes& out, const std::vector<WorldCharacterDesc>& characters);
void AppendSkyBlock(Bytes& out, const WorldSkyDesc& sky);

// A whole map (mode 0): header, blocks 6 to 10, 16, 17, 19 to 23.
std::vector<uint8_t> BuildWorldMap(const WorldMapDesc& map);
// The start of a saved game (mode 1): header and slot header, then the caller's state blocks.
std::vector<uint8_t> BuildSavedGameStart(int32_t version, const std::string& description, double date,
                                         const std::vector<uint32_t>& thumbnail = {});

struct TopScoreDesc {
    std::string Name;
    float Score = 0;
    double Date = 0;
};
// "TopS.dat": the rows in order (the file always holds ten; missing rows are written empty).
std::vector<uint8_t> BuildTopScoresFile(const std::vector<TopScoreDesc>& rows);
