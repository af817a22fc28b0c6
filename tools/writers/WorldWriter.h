// Writes world files (maps and saved games), save-slot headers and "TopS.dat" from small
// descriptions, field by field as the file layout gives them and independently of the
// engine's own writer, so that the reader's tests do not check the engine against itself.
//
// A description carries the catalogue ids as they stand in the file; the version decides
// which gated fields are written, so old files are built by setting Version lower. A
// version of 0 writes no magic and no version field.
#pragma once

#include <bit>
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

// ---- saved games (mode 1) -----------------------------------------------------------

struct WorldVarDesc {  // a variable record: kind 0 a number, else a text
    uint8_t Kind = 0;
    float Value = 0;
    std::string Text;
};

struct WorldTypeStateDesc {  // blocks 11 (all fields) and 12 (the two switches and the variables)
    uint8_t Visible = 1, Enabled = 1, Light = 1;
    float HealthMax = 100, HealthArmor = 0;
    uint8_t Work = 0;
    std::vector<WorldVarDesc> Vars;
};

struct WorldRow12Desc {  // a 12-byte start-item or inventory row: two bytes in the order stored
    int32_t Item = 0, Count = 1;
    uint8_t Byte8 = 0, Byte9 = 0;  // start items: Flag, Equipped; inventory: Equipped, Flag
};

struct WorldCharacterStateDesc {  // block 13
    int32_t Armor[41];
    int32_t Sword = -1, Bow = -1, Shield = -1, FishingRod = -1, Way = -1, WayPoint = -1;
    uint8_t WalkMode = 0;
    int32_t IndexWords[8] = {-1, -1, -1, -1, -1, -1, -1, -1};  // 1..3 from version 2, 4..7 from 3
    std::string Description;                                   // from version 3
    float Easing[9] = {1, 1, 1, 1, 1, 1, 0, 0, 0};             // from version 12
    int32_t Visible = 1, Enabled = 1;
    uint32_t Params[122] = {};  // the parameter words as stored
    uint8_t Action = 0, ActionPhase = 0;
    int32_t Five[5] = {};
    int32_t Repeated = 0;
    int32_t Three[3] = {};    // the version-6 group: three words, a byte, four words, the
    uint8_t ControlByte = 0;  // repeated word again and a byte
    int32_t Four[4] = {};
    int32_t RepeatedAgain = 0;
    uint8_t ByteBeforeInterface = 0;
    uint8_t InterfaceShown = 1;
    WorldVec Vectors[2];        // FlightVelocityStart, FlightVelocity
    uint8_t Flags[2] = {};      // Flying, OnLadder
    WorldVec MoreVectors[2];    // LadderBottom, LadderTop
    int32_t ScriptedAction = 0;
    uint8_t AiMode = 0;
    int32_t AiTarget = -1;
    float AiParam1 = 0;
    float AiParam2 = 0;  // from version 10
    uint8_t AiFlag = 0;
    float FaceTimers[3] = {};
    uint8_t LinkKind = 0;
    int32_t LinkTarget = -1;
    WorldVec Link[3] = {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}};
    std::vector<WorldVarDesc> Vars;
    std::vector<WorldRow12Desc> StartItems, Inventory;
    WorldCharacterStateDesc() {
        for (int32_t& a : Armor) a = -1;
    }
};

struct WorldObjectStateDesc {  // block 28
    uint8_t Visible = 1, Enabled = 1;
    int32_t Motion[9] = {-1, -1, -1, -1, 0, 0, 0, 0, 0};  // 2, 2 (v23), 2, 1 (v16), 1, 1 (v25)
    int32_t Animation = -1;
    float Health = 100;
    uint8_t LinkKind = 0;
    int32_t LinkTarget = -1;
    WorldVec Link[3] = {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}};
    int32_t LinkWord = 0;  // from version 16
    uint8_t Thrown = 0;    // from version 1, with the velocity
    WorldVec ThrowVelocity;
    int32_t LateMotion[7] = {};  // from version 21
    uint8_t MotionByte = 0;      // from version 26
};

struct WorldQuestDesc {                // block 29
    uint8_t Group = 1, ShowInfos = 0;  // ShowInfos from version 3
    std::vector<uint8_t> Infos;
};

struct WorldScheduleDesc {  // block 30: a 28-byte row
    uint8_t Active = 1, OwnerKind = 0;
    int32_t OwnerIndex = -1, Schedule = 0;
    float Countdown = 0, Interval = 0;
    int32_t RepeatCount = 0;
    uint8_t Counted = 0;
};

struct WorldGameStateDesc {  // blocks 24 to 27, 31 and 32
    // 24
    int32_t SkyFrom = 0, SkyTo = 0;
    float SkyTimer = 0, SkyBlend = 0, SkyRate = 0, SkyLight[3] = {1, 1, 1};
    // 25
    int32_t PlayerCharacter = 0, PlayerWords[2] = {};  // PlayerSpeedFactor's bits, the second word
    WorldVec PosePrevious, PosePosition, PoseForward{0, 0, 1}, PoseUp{0, 1, 0};
    uint8_t PoseAction = 0;
    float PoseTime = 0;
    uint8_t PoseByte = 0, Panels[4] = {}, HelpSuppressed = 0, HelpCalled = 0;  // PoseByte: BelowGround
    float HelpBaseHeight = 0, HelpHeight = 0;
    WorldVec HelpTarget;
    uint8_t HelpGuiding = 0, HelpTargetIsItem = 0;
    int32_t HelpTargetRow = -1, InventoryWords[2] = {}, ControllerWord = 0, Money = 0;  // PlayerRunning
    // 26
    WorldVec CameraPosition, CameraDirection{0, 0, 1}, CameraUp{0, 1, 0};
    uint8_t PositionMode = 0, LookMode = 0;
    int32_t CameraObject = -1, LookTarget = -1;
    uint8_t CameraByte = 1;
    uint8_t CameraRecord[8] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    int32_t CameraPart = -1;  // from version 7, to the six words
    float CameraFactors[5] = {0, 0, 1, 1, 1};
    uint8_t CameraBytes[2] = {};
    int32_t CameraWords[2] = {};
    uint8_t CameraByte7 = 0;
    uint8_t CameraRecord2[8] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    int32_t CameraWords6[6] = {};
    int32_t CameraPart2 = -1, CameraWord9 = 0;  // from version 9
    uint8_t ViewMode = 0;
    int32_t ViewWord = 0;
    float ViewDistance = 1, ViewAngle = 1.0472f, Projection = 1.2f, FogStart = 0.6f, FogEnd = 0.85f;
    uint8_t FogByte = 0;  // from version 24
    uint8_t MovieBar = 0, ViewByte = 0;  // ViewByte: the mode VIEW keeps
    // The view VIEW keeps: its picture, field of view and projection scale (float bits).
    int32_t ViewWords[6] = {0, std::bit_cast<int32_t>(1.0471976f), std::bit_cast<int32_t>(1.2f), 0, 0, 0};
    uint8_t ViewByte2 = 0, ShadowGroupAny = 1, SunFlare = 1, Ground = 1;
    uint8_t CameraCollision = 1;  // from version 11
    int32_t Mask = -1;            // from version 13; -1 no mask picture
    uint8_t ShadowGroup[5] = {1, 1, 1, 1, 1}, WaterQuality = 4;
    std::string HealthPictures[2];
    uint8_t HealthShown = 0;
    int32_t HealthOwner = -1, HealthValue = 0;
    // 27
    uint8_t FishingBytes[2] = {}, FishingState = 0;  // FishingRodEquipped, FishingActive
    WorldVec Bait, FishingVectors[3];               // the bait's direction, up and velocity
    int32_t FishingWord = 0, HookedAnimal = -1;     // ReelSpeed's bits
    WorldVec FishVector;
    int32_t FishWord = 0;
    float LineTension = 0;
    int32_t FishingLastWord = 0;  // ReelSoundLevel
    // 31
    std::string Music;
    int32_t MusicLevel = 100;
    // 32
    uint8_t MapShown = 0, MapByte = 0;
    int32_t MapWord = 0;
    WorldVec MapVector;
    int32_t MapWord2 = 0;
    std::string MapText;
    uint8_t Fatigue = 1, Hunger = 1;
    uint8_t LoadEnabled = 1, SaveEnabled = 1;  // from version 7
    uint8_t TopsEnabled = 1;                   // from version 14
};

struct WorldSavedGameDesc {
    int32_t Version = 28;
    std::string Description;
    double Date = 0;
    std::vector<WorldTypeStateDesc> ObjectTypes, ItemTypes;
    std::vector<WorldCharacterStateDesc> Characters;
    std::vector<WorldVarDesc> GlobalVars;
    std::vector<std::vector<float>> Arrays;  // block 15, from version 19
    WorldContentDesc Content;
    std::vector<WorldItemDesc> StoredItems;  // block 18: TypeId holds the row, 76-byte rows
    WorldGameStateDesc Game;
    std::vector<WorldObjectStateDesc> ObjectStates;  // block 28: one per object; missing rows default
    std::vector<WorldQuestDesc> Quests;
    std::vector<WorldScheduleDesc> Schedules;
};

void AppendTypeAndCharacterBlocks(Bytes& out, const WorldSavedGameDesc& save);             // 11 to 15
void AppendStoredItemBlock(Bytes& out, const std::vector<WorldItemDesc>& rows);            // 18
void AppendSkyChangeBlock(Bytes& out, const WorldGameStateDesc& g);                        // 24
void AppendPlayerBlock(Bytes& out, const WorldGameStateDesc& g);                           // 25
void AppendCameraBlock(Bytes& out, int32_t version, const WorldGameStateDesc& g);          // 26
void AppendFishingBlock(Bytes& out, const WorldGameStateDesc& g);                          // 27
void AppendObjectStateRecord(Bytes& out, int32_t version, const WorldObjectStateDesc& o);  // one of block 28
void AppendQuestBlock(Bytes& out, int32_t version, const std::vector<WorldQuestDesc>& quests);  // 29
void AppendScheduleBlock(Bytes& out, const std::vector<WorldScheduleDesc>& rows);               // 30
void AppendMusicAndSwitchBlocks(Bytes& out, int32_t version, const WorldGameStateDesc& g);      // 31, 32
// A whole saved game (mode 1), a zero thumbnail from version 8.
std::vector<uint8_t> BuildSavedGame(const WorldSavedGameDesc& save);

// ---- fragments ------------------------------------------------------------------------

struct GroundFragmentCellDesc {  // 15 bytes
    uint8_t Layer1Id = 0, Layer1Byte = 0, Layer2Id = 0xFF, Layer2Byte = 0, ShadeId = 0xFF, CellByte = 0;
    float Height = 0;
    uint8_t Alpha = 255;
    uint32_t Color = 0xFF808080;
};
// A ".grd" file: the header (none for version 0), the bounds, the cells as given.
std::vector<uint8_t> BuildGroundFragment(int32_t version, int32_t firstColumn, int32_t firstRow,
                                         int32_t lastColumn, int32_t lastRow,
                                         const std::vector<GroundFragmentCellDesc>& cells);
// A ".obj" file: the header (none for version 0), the count, the records without the mesh
// type id and the imported byte (94 bytes each at version 28).
std::vector<uint8_t> BuildObjectsFragment(int32_t version, const std::vector<WorldObjectDesc>& objects);

struct TopScoreDesc {
    std::string Name;
    float Score = 0;
    double Date = 0;
};
// "TopS.dat": the rows in order (the file always holds ten; missing rows are written empty).
std::vector<uint8_t> BuildTopScoresFile(const std::vector<TopScoreDesc>& rows);
