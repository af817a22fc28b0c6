// The world data model: every global table, grid and program-wide value of the engine.
//
// All world state lives here, in plain records kept in global tables and fixed grids.
// Program start leaves every table empty, every grid zero, every flag false and
// `ProgramMode` 0. The start-up loader fills the catalogues and scripts, a map or game
// load replaces the map tables, grids and index lists, and nothing is freed before the
// process ends except by those loaders. Each group below has its own reset so that
// start-up and tests begin from known values; ResetGlobalState runs them all.
//
// Tables are addressed by a 0-based row and -1 means none; routines that take a row
// check it. The per-cell index grids are sized for the largest map (1024 x 1024 cells)
// whatever the map file says; a smaller map uses the first MapWidth x MapHeight cells
// (cell (column, row) at row x MapWidth + column).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/UnitIntegerList.h"
#include "base/UnitMath.h"

// ---------------------------------------------------------------------------------
// Grid geometry
// ---------------------------------------------------------------------------------

constexpr int32_t MaxMapSize = 1024;                                     // cells per side the grids hold
constexpr int32_t CellGridSize = MaxMapSize * MaxMapSize;                // 1,048,576 cells
constexpr int32_t CornerGridSize = (MaxMapSize + 1) * (MaxMapSize + 1);  // 1025 x 1025 corners
constexpr int32_t RegionCountX = 128;                                    // regions along x (fixed)
constexpr int32_t RegionCountY = 128;                                    // regions along z (fixed)
constexpr int32_t RegionGridSize = RegionCountX * RegionCountY;          // 16,384 regions
constexpr int32_t CellsPerRegion = 8;                                    // cells per region side (fixed)
constexpr int32_t RegionSize = 64;  // world units per region side (fixed)

extern int32_t CellSizeX, CellSizeZ;  // world units per cell; 8, 8; a map file may set them
extern int32_t MapWidth, MapHeight;   // cells along x and z; 1024, 1024; at most MaxMapSize each

int32_t CellIndex(int32_t column, int32_t row);    // row x MapWidth + column; -1 outside the map
int32_t CornerIndex(int32_t column, int32_t row);  // row x (MapWidth + 1) + column; -1 outside
int32_t RegionIndex(int32_t column, int32_t row);  // row x RegionCountX + column; -1 outside

// ---------------------------------------------------------------------------------
// Terrain
// ---------------------------------------------------------------------------------

// One terrain cell, 16 bytes, kept in map and ground files as it lies in memory. No
// default values: the grid is zero at program start and set by ResetGroundCell.
struct GroundCellType {
    int8_t Layer1;           // first-layer ground texture row; negative: a hole (no ground)
    int8_t Layer1Saved;      // Layer1 kept while a script command hides the cell
    uint8_t Layer1Rotation;  // rotation of the first layer's texture
    int8_t Layer2;           // second-layer ground texture row, negative none
    int8_t Layer2Saved;      // Layer2 kept while the cell is hidden
    uint8_t Layer2Rotation;  // rotation of the second layer's texture
    int8_t ShadeLayer;       // shade-layer row of GroundShadeList, negative none
    int8_t ShadeLayerSaved;  // ShadeLayer kept while the cell is hidden
    uint8_t CellFlags;       // kept in map and ground files, otherwise unused
    uint8_t Padding[3];      // alignment before DensityPatch
    int32_t DensityPatch;    // row of MapGroundDensityList, -1 none
};
static_assert(sizeof(GroundCellType) == 16, "the cell record is stored as it lies in memory");

// The reset state of a cell: layer 1 and its copy 0, the other layers and the patch -1;
// the rotations and CellFlags keep their values.
void ResetGroundCell(GroundCellType& cell);

extern GroundCellType GroundCellGrid[CellGridSize];  // per cell
extern float GroundHeightGrid[CornerGridSize];       // per corner; reset 0
extern uint8_t GroundAlphaGrid[CornerGridSize];      // per corner, second-layer weight 0..255; reset 255
extern uint32_t GroundColorGrid[CornerGridSize];     // per corner ARGB; reset 0xFFFFFFFF

// ---------------------------------------------------------------------------------
// Script records (filled by the script loader)
// ---------------------------------------------------------------------------------

using ScriptDataType = std::vector<std::string>;  // the text of one script, one string a line

struct ScriptDialogVarType {  // a named script variable
    std::string Name;
    uint8_t Kind = 0;  // 0 number, 1 text
    float Value = 0;
    std::string Text;
};
using ScriptVarType = std::vector<ScriptDialogVarType>;

struct ScriptDialogArrayType {  // a named global array
    std::string Name;
    uint8_t Kind = 0;           // 0 numbers (ARRAY), 1 texts (LIST)
    std::vector<float> Values;  // always as long as Texts
    std::vector<std::string> Texts;
};
using ScriptArrayType = std::vector<ScriptDialogArrayType>;

// Handler start lines: the label line + 1 per event row, -1 when the script has none.
constexpr int32_t CharacterEventCount = 13;  // rows 1..12 used
constexpr int32_t ObjectEventCount = 31;     // rows 1..30 used
constexpr int32_t ItemEventCount = 12;       // rows 1..11 used
constexpr int32_t GlobalEventCount = 21;     // rows 1..20 used
template <int32_t N> using EventLineTable = std::array<int32_t, N>;
template <int32_t N> constexpr EventLineTable<N> NoEventLines() {
    EventLineTable<N> lines{};
    for (int32_t& line : lines) line = -1;
    return lines;
}

struct ScheduleRunItemType {  // a started schedule, a row of ActiveSchedules
    uint8_t Active = 0;
    uint8_t OwnerKind = 0;  // 0 global, 1 character, 2 animal, 3 object, 4 item
    int32_t OwnerIndex = -1;
    int32_t Schedule = -1;  // row of ScheduleList
    float Countdown = 0;    // seconds
    float Interval = 0;     // seconds
    int32_t RepeatCount = 0;
    uint8_t Counted = 0;
};

struct GroundScheduleListType {  // a schedule of "Schedule.scr", a row of ScheduleList
    std::string Name;
    int32_t KeepRunning = 0;  // above 0: runs while a script menu shows
    ScriptDataType Script;
    ScriptVarType Vars;
};

struct GroundProcedureListType {  // a procedure of "Procedure.scr"
    std::string Name;
    ScriptDataType Script;
    ScriptVarType Vars;
};

struct WayPointType {
    Vector3Type Position;  // the first field of a way point
};
struct GroundWayType {  // a way of "Way.scr"
    std::string Name;
    std::vector<WayPointType> Points;  // in order
};

struct TalkItemType {  // a line or an answer option of a conversation
    std::string Text;  // ends in a six-character voice code; its last four characters are the voice number
    int32_t NextLine = 0;
    int32_t LineCount = 0;  // the option's line count as WriteText measures it
};

struct TalkDataType {      // the one conversation state
    int32_t Partner = -1;  // MapCharacterList row, -1 none
    int32_t Line = 0;
    uint8_t Mode = 0;  // 1 the partner says a line, 2 a question with options
    TalkItemType Question;
    std::vector<TalkItemType> Options;
    int32_t VoiceState = 0;  // 1 question shown at the top, 2 options shown at the bottom
};

// ---------------------------------------------------------------------------------
// Poses
// ---------------------------------------------------------------------------------

struct PoseStateType {  // the pose of a character or animal
    Vector3Type PreviousPosition;
    Vector3Type Position;
    Vector3Type Forward;
    Vector3Type Up;
    uint8_t Action = 0;  // action code 0..229
    float AnimationTime = 0;
};

// Level-of-detail front modes hold the mesh engine's MeshFrontType values (face the
// viewer not at all, about the vertical, fully); the data model keeps them as bytes so
// that it does not depend on the mesh engine's header.
using FrontModeByte = uint8_t;

// ---------------------------------------------------------------------------------
// Catalogues (filled by the start-up loader)
// ---------------------------------------------------------------------------------

struct ObjectItemType {  // an object type, a row of GroundObjectList
    std::string Name;
    int32_t TypeNumber = 0;      // second catalogue field
    int32_t Id = 0;              // the number world files, fragment files and scripts refer to the type by
    uint8_t CollisionMode = 0;   // how collision, surface, camera, pick and view tests treat it: 0, 1, other
    bool Work = false;           // WORK: placed objects start the "Work" animation
    int32_t WorkAnimation = -1;  // animation "Work" of the first model, -1 none
    std::vector<int32_t> GeometryParts;  // per model: the part vertex-copying kinds take (1, or 2)
    std::string DescText;
    bool PartByPart = false;
    uint8_t PartLightModes = 0;
    bool Overburn = true;
    bool DeepTintOn = false;
    float DeepTintDepth = 0;
    uint32_t DeepTintColor = 0;
    bool SolidFlag = false;    // blocks walkers, shots, picks and the camera
    bool SurfaceFlag = false;  // can be stood on
    bool VisibleSwitch = true, VisibleSwitchDefault = true;
    bool EnabledSwitch = true, EnabledSwitchDefault = true;
    uint8_t CastShadow = 0;  // 0..5
    bool CastShadowForcible = true;
    uint8_t DistanceMode = 0;  // test radius: 0 about the object position, 1 about the cell centre
    bool AlwaysVisible = false;
    bool AlwaysRender = false;
    std::vector<int32_t> Models;  // model row per level of detail, nearest first; -1 none
    std::vector<int32_t> ShadowPart;
    std::vector<uint8_t> TintMemo;  // 255 at load
    int32_t FrameModel = -1;
    std::vector<float> LodDistances;
    std::vector<FrontModeByte> FrontModes;
    std::vector<int32_t> LinePart;
    float DescHeight = 0;
    bool DescShow = false;
    uint32_t DescColor = 0xFFFFFFFF;
    bool LightingOn = true;
    bool DiffuseAlpha = false;
    float HealthMax = 100, HealthArmor = 0, ThrowFactor = 0;
    bool Collision = false;
    int32_t ClipLayer = 0;
    bool StrategyMode = false;
    bool WaterReflection = false;
    int32_t DrawCount = 0, DrawCount2 = 0, DrawCount3 = 0;  // per frame, zeroed by the renderer
    std::vector<int32_t> ClipParts;
    uint8_t Kind = 0;  // object kind 0..16
    float InsideCameraDistance = 0;
    std::string ScriptName;
    ScriptDataType Script;
    ScriptVarType Vars;
    EventLineTable<ObjectEventCount> EventLine = NoEventLines<ObjectEventCount>();
    std::vector<int32_t> OverPartLine, UnderPartLine, StepPartLine;  // one per part of the first model
    std::vector<int32_t> OverOutPartLine, UnderOutPartLine, StepOutPartLine;
};

struct ItemItemType {  // an item type, a row of GroundItemList
    std::string Name;
    int32_t Id = 0;  // the number world files and placed objects refer to the item type by
    float InventoryScale = 1;
    int32_t InventoryPose = 0;
    bool ItemShown = true;
    std::vector<int32_t> ItemModels;
    std::vector<float> ItemLodDistances;
    std::vector<FrontModeByte> ItemFrontModes;
    float Value = 0, Weight = 0;
    uint8_t Class = 0;  // 1 food, 2 weapon, 3 armour, 4 shield, 8 fishing rod, 9 shown large, 10 outfit part
    uint8_t OutfitPart = 0;
    float Param1 = 0, Param2 = 0, Param3 = 0, Param4 = 0, Param5 = 0;
    uint8_t WeaponClass = 0;  // class 2: 0..9
    uint8_t ArmorSlot = 0;    // class 3: 1..17
    int32_t PartRow = -1;
    float FireRate = 0;
    float ShotCountdownStart = 0;
    int32_t FireInAnimation = -1, FireOutAnimation = -1, FireLoopAnimation = -1;
    int32_t WeaponSound1 = -1, WeaponSound2 = -1, WeaponSound3 = -1;
    int32_t WeaponIcon = 0;
    int32_t AmmoItem = -1;
    bool HolderEnabled = false;
    std::string ScriptName;
    ScriptDataType Script;
    ScriptVarType Vars;
    EventLineTable<ItemEventCount> EventLine = NoEventLines<ItemEventCount>();
};

struct InventoryItemType {  // a row of a character's Inventory
    int32_t Item = -1;      // GroundItemList row
    int32_t Count = 0;
    bool InUse = false;  // equipped or shown
};

constexpr int32_t ArmorSlotCount = 19;  // slots 1..18 used
constexpr int32_t AttributeCount = 7;
constexpr int32_t WeaponSkillCount = 18;
constexpr int32_t SkillCount = 61;
constexpr int32_t BoneSlotCount = 41;

struct CharacterItemType {  // a character definition with its live state, a row of CharacterList
    std::string Name;
    int32_t CharacterId = 0, TemplateId = 0, CloneKey = 0;
    std::string ScriptName;  // also the prefix of its voice names
    int32_t HeadMesh = -1, BodyMesh = -1, LegsMesh = -1;
    int32_t HeadTexture = -1, BodyTexture = -1, LegsTexture = -1;
    int32_t HairMesh = -1, MoustacheMesh = -1, BeardMesh = -1;
    int32_t HairTexture = -1, MoustacheTexture = -1, BeardTexture = -1;
    std::array<int32_t, ArmorSlotCount> Armor = NoEventLines<ArmorSlotCount>();  // -1 per slot
    int32_t Sword = -1, Bow = -1, Shield = -1, FishingRod = -1;
    int32_t StandObject = -1;  // MapObjectList row the character stands in
    int32_t AliveState = 1;
    float Health = 100, Fatigue = 0, Hunger = 0;
    float HealthMax = 100, FatigueMax = 100, HungerMax = 100;
    int32_t Level = 0, Experience = 0, NextLevel = 0;
    float ItemWeight = 0, ItemWeightMax = 0;
    std::array<float, AttributeCount> Attributes{}, AttributesMax{};
    std::array<float, WeaponSkillCount> WeaponSkills{}, WeaponSkillsMax{};
    std::array<int32_t, SkillCount> Skills{};
    float Fitness = 0;  // percentage 0..100
    float ClipDist = 0;
    int32_t ClipLayer = 1;
    float GravityFactor = 1, BlowFactor = 1;
    uint8_t Flying = 0;
    Vector3Type FlightVelocity, FlightVelocityStart;
    float Rise = 0;
    uint8_t NoDrain = 0;
    float DeathTimer = 0;
    int32_t Landed = 0;
    float LandingValue = 0;
    float AnimationSpeed = 1, SpeedScale = 1, StepFactor = 1;
    float Scale = 1;
    float Height = 0;
    std::vector<InventoryItemType> Inventory;
    bool WeaponDrawn = false;
    uint8_t HeldWeaponClass = 0;
    float WeaponDamage = 0, ShotTimer = 0, ShotCountdown = 0, ShotInterval = 0, ShotCountdownStart = 0,
          AmmoSpent = 0;
    bool FirstShot = false;
    int32_t BowAnimation = -1;
    float BowAnimationTime = 0;
    int32_t WeaponIcon = 0;
    int32_t AmmoItem = -1;
    int32_t WeaponSound1 = -1, WeaponSound2 = -1, WeaponSound3 = -1;
    bool Enabled = true;
    uint8_t InReflection = 0;
    int32_t ScriptedAction = 0;
    float BlinkTimer = 0, TalkTimer = 0, MouthOpenTime = 0;
    uint8_t ScriptMoveMode = 0;
    ScriptDataType Script;
    ScriptVarType Vars;
    EventLineTable<CharacterEventCount> EventLine = NoEventLines<CharacterEventCount>();
};

struct CharacterMeshItemType {  // a head, body or legs mesh entry
    uint8_t CastsShadow = 0;
    std::vector<int32_t> ModelRows;   // per level of detail; the first is the entry's model
    std::vector<float> LodDistances;  // ascending
    std::vector<uint8_t> Interpolate, Precomputed;
};
struct HairMeshItemType {  // a hair, moustache or beard mesh entry
    std::vector<int32_t> MeshRows;
    std::vector<float> LodDistances;
};
struct CharacterTextureItemType {
    std::array<int32_t, 3> TextureRows{-1, -1, -1};  // plain, "-01", "-02"; -1 where missing
};
struct HairTextureItemType {
    int32_t TextureRow = -1;
};
struct CharacterArmorItemType {  // an armour piece of one attachment slot
    std::vector<int32_t> MeshRows;
    std::vector<float> LodDistances;
    std::vector<int32_t> CarrierRows;
    std::array<int32_t, BoneSlotCount> CarrierParts = NoEventLines<BoneSlotCount>();  // -1 none
};
struct CharacterSwordItemType {
    float Scale = 1;
    int32_t Kind = 0;  // hold style: 0 short sword, 1 and 2 long swords
    std::vector<int32_t> MeshRows;
    std::vector<float> LodDistances;
};
struct CharacterBowItemType {
    float Scale = 1;
    int32_t Kind = 0;  // 0 bow, 1 crossbow, 2..6 guns
    std::vector<int32_t> MeshRows;
    std::vector<float> LodDistances;
};
struct CharacterShieldItemType {
    float Scale = 1;
    std::vector<int32_t> MeshRows;
    std::vector<float> LodDistances;
};
struct CharacterFishingRodItemType {
    float Scale = 1;
    std::vector<int32_t> MeshRows;
    std::vector<float> LodDistances;
    int32_t FloatRow = -1;  // model row of the float
};

struct AnimalItemType {  // an animal type, a row of GroundAnimalList
    std::string Name;
    int32_t Id = 0;    // the number world files refer to the animal type by
    uint8_t Kind = 0;  // 3 = walker
    float Scale = 1;
    std::vector<int32_t> ModelRows;
    std::vector<float> LodDistances;
    std::string ScriptName;
    ScriptDataType Script;
    ScriptVarType Vars;
};

struct TexCoordType {
    float u = 0, v = 0;
};
struct SkyItemType {  // a sky, a row of GroundSkyList
    std::string Name;
    int32_t Id = 0;                         // the number world files refer to the sky by
    int32_t DomeModel = -1;                 // part 1 carries the layers
    std::vector<TexCoordType> LayerCoords;  // per dome vertex: back and cloud layers
    std::vector<TexCoordType> NightCoords;  // per dome vertex: the night layer
    uint8_t Weather = 0;
};

struct QuestInfoItemType {
    uint8_t Number = 0;  // 1 = listed
    std::string Text;
    std::string Command;  // non-empty: drawn red and clickable
};
struct GroundQuestType {  // a quest of QuestList
    uint8_t Group = 1;    // 1..6
    std::string Title;
    uint8_t ListInfos = 0;
    std::vector<QuestInfoItemType> Infos;
};

constexpr int32_t FXKindCount = 18;
struct FXKindType {  // one per effect kind, a row of FXKindList
    int32_t Id = 0;  // the number world files refer to the kind by
    int32_t FXModel = -1;
    float FXViewDistance = 0;  // 250 for every kind but NONE
    uint32_t FXStartValue = 0;
};

// An ambient sound definition ("GroundSoundList.dat"); the ambient update keeps the state fields.
struct GroundSoundItemType {  // a row of GroundSoundList
    std::string Name;
    int32_t Id = 0;      // the number world files refer to the sound type by
    int32_t Sound = -1;  // its sound in the ambient bank
    float MinDistance = 0, MaxDistance = 0;
    uint8_t Directional = 0;
    uint8_t Condition = 0;
    uint8_t Placement = 0;
    uint8_t OneShot = 0;
    uint8_t AmbientSwitch = 0;
    uint8_t Playing = 0;    // the ambient update started the sound and has not stopped it
    float Attenuation = 1;  // 0 full .. 1 silent
    Vector3Type SourcePoint;
};
struct GroundTextureItemType {  // a row of GroundTextureList
    int32_t TextureRow = -1;
    uint8_t BlocksWalkers = 0;
    uint8_t Id = 0;  // the byte world and ground fragment files refer to the texture by
};
struct GroundShadeItemType {  // a row of GroundShadeList
    int32_t TextureRow = -1;
    int32_t Id = 0;  // the number world and ground fragment files refer to the layer by
};

// ---------------------------------------------------------------------------------
// Map tables (filled by the world loader)
// ---------------------------------------------------------------------------------

struct MapObjectItemType {     // a placed object, a row of MapObjectList
    int32_t ObjectType = -1;   // GroundObjectList row it was placed as (events, collisions, switches)
    int32_t DisplayType = -1;  // the row whose model, kind, front modes and clip parts it shows
    int32_t LineFrame = 0;
    int32_t CellX = 0, CellY = 0, RegionX = 0, RegionY = 0;
    uint8_t MenuObject = 0;  // 1: part of the 3D menu scene, placed relative to the camera
    Vector3Type MenuOffset;
    Vector3Type Position, Direction, Up;
    float HeightOffset = 0;
    float Scale = 1;
    int32_t Animation = -1;  // animation set of the model, -1 none
    uint8_t AnimationLoop = 0;
    float AnimationSpeed = 1;
    float AnimationDirection = 0;            // 1 forward, -1 backward, 0 stopped
    int32_t ItemId = -1;                     // id of the item type the object carries, -1 none
    int32_t Item = -1;                       // the GroundItemList row of ItemId, -1 none
    uint8_t Imported = 0;                    // placed by a scene import; kept in world files
    std::vector<Vector3Type> GroundOffsets;  // per vertex, fitted to the ground (kind 5)
    float AnimationTime = 0;
    bool Visible = true;
    int32_t WayIndex = -1, WayPointIndex = -1;
    float WaySpeed = 0, WayAcceleration = 0, WayBaseAcceleration = 0, WayTargetSpeed = 0,
          WayBaseTargetSpeed = 0;
    bool WayCollisionCheck = false;
    Vector3Type Motion;
    uint8_t LinkKind = 0;  // 3 = linked behind LinkIndex
    int32_t LinkIndex = -1;
    float Health = 100;
    uint8_t Thrown = 0;
    Vector3Type FlightVelocity;
    uint8_t FadeLevel = 0;
    uint32_t FadeColor = 0xFFFFFFFF;
    bool Marked = false;
    int32_t ShadowVolumeSize = 0;  // 0 = no volume
    std::vector<uint8_t> ShadowVolumeData;
    std::vector<int32_t> ShadowVolumeBuffers;
    std::vector<Vector3Type> LinePoints;
    std::array<int32_t, 3> ViewFrame{};
    std::array<uint8_t, 3> ViewClass{};
};

struct MapItemItemType {         // an item lying on the map, a row of MapItemList
    int32_t Item = -1;           // GroundItemList row
    uint32_t CarriedValue1 = 0;  // carried unchanged through world files
    int32_t CellX = 0, CellY = 0;
    Vector3Type Position, Direction, Up;
    float HeightOffset = 0;
    uint32_t CarriedValue2 = 0;  // a second value carried unchanged
    float Scale = 1;
    bool Marked = false;
};

struct FXParticleType {
    uint8_t Alive = 0;
    Vector3Type Position, Velocity;
    uint8_t Spare[3] = {};  // three bytes world files keep as they lie
    float SizeFactor = 1;
    float ParticleAge = 0;
};
struct MapFXItemType {  // a live effect, a row of MapFXList
    uint8_t InUse = 0;
    uint8_t Kind = 0;
    uint32_t StartValue = 0;
    int32_t CellX = 0, CellY = 0, RegionX = 0, RegionY = 0;
    Vector3Type Position, Direction, Up;
    float Lift = 0, Size = 0;
    uint8_t Mode = 0;
    std::vector<FXParticleType> Particles;
    float Age = 0, Delay = 0;
    uint8_t AttachKind = 0;
    int32_t AttachIndex = -1;
    Vector3Type LocalOffset, LocalDirection{0, 0, 1}, LocalUp{0, 1, 0};
    uint8_t Imported = 0;
    std::array<int32_t, 3> Extra{};
};

struct MapGrounDensityItemType {       // the detail patch of one cell
    int8_t Columns = 0, Rows = 0;      // interior point columns c and rows r
    std::vector<float> TopX, BottomX;  // per point column
    std::vector<float> LeftZ, RightZ;  // per point row
    std::vector<float> Heights;        // (c + 2) x (r + 2), point (i, j) at i + j x (c + 2)
    std::vector<uint8_t> Alphas;
    std::vector<uint32_t> Colors;
    std::vector<float> OffsetX, OffsetZ;  // c x r interior points, at (j - 1) x c + (i - 1)
};

struct MapSoundSourceItemType {  // an ambient emitter, a row of MapSoundSourceList
    uint8_t InUse = 0;
    int32_t CellX = 0, CellY = 0;
    uint8_t StateMark = 0;   // cleared by RebuildSoundSourceGrid
    uint8_t Imported = 0;    // placed by a scene import; its own field, not the state mark
    uint8_t AttachKind = 0;  // non-zero: follows a map object
    int32_t AttachIndex = -1;
    int32_t Sound = -1;  // GroundSoundList row
    Vector3Type Position;
    uint32_t SoundValue = 0;  // copied from the sound definition when placed
    float HeightOffset = 0;   // the height over the ground when placed
};

struct MapAnimalItemType {  // a placed animal, a row of MapAnimalList
    int32_t Animal = -1;    // GroundAnimalList row
    uint8_t Visible = 1;
    uint8_t Enabled = 0, Controlled = 0;
    int32_t CellX = 0, CellY = 0;
    Vector3Type Home;
    float TurnSign = 1;  // -1 or +1
    uint8_t Turning = 0;
    float Speed = 0;
    uint8_t Flag = 0;
    float Attraction = 0, CalmDownTimer = 0;
    PoseStateType Pose;
    uint8_t Highlighted = 0;
};

struct CharacterInstanceType {  // a placed character, a row of MapCharacterList
    int32_t Character = -1;     // CharacterList row
    int32_t CellX = 0, CellY = 0;
    PoseStateType Pose;
    uint8_t Highlighted = 0;
};

struct ActiveObjectItemType {  // a row of ActiveObjectList
    uint8_t Active = 0;
    int32_t ObjectIndex = -1;  // MapObjectList row
};

// ---------------------------------------------------------------------------------
// Slots, scores and messages
// ---------------------------------------------------------------------------------

constexpr int32_t ThumbnailSize = 256;
struct SaveSlotType {  // rows -1..9 of SaveSlots
    std::string FileName;
    std::string Description;
    std::vector<uint32_t> Thumbnail;  // 256 x 256 pixels, 32-bit, empty until loaded
    double Date = 0;                  // days since 1899-12-30 with the time as the fraction
    bool Used = false;
};
constexpr int32_t FirstSaveSlot = -1;  // the slot of the script's save and load commands
constexpr int32_t LastSaveSlot = 9;
SaveSlotType* GetSaveSlot(int32_t slot);  // nullptr outside -1..9

struct TopScoreItemType {
    std::string Name;
    float Score = 0;
    double Date = 0;
};
constexpr int32_t TopScoreCount = 10;

struct MessageLineType {
    std::string Text;
    uint8_t Colour = 0;
};
constexpr int32_t MessageLineCount = 8;

// ---------------------------------------------------------------------------------
// The tables
// ---------------------------------------------------------------------------------

// Catalogues.
extern std::vector<ObjectItemType> GroundObjectList;
extern std::vector<ItemItemType> GroundItemList;
extern std::vector<AnimalItemType> GroundAnimalList;
extern std::vector<SkyItemType> GroundSkyList;
extern std::vector<GroundTextureItemType> GroundTextureList;
extern std::vector<GroundShadeItemType> GroundShadeList;
extern std::vector<GroundSoundItemType> GroundSoundList;
extern std::array<FXKindType, FXKindCount> FXKindList;
extern std::vector<CharacterItemType> CharacterList;
extern std::vector<CharacterMeshItemType> CharacterMeshHeadList, CharacterMeshBodyList, CharacterMeshLegsList;
extern std::vector<CharacterTextureItemType> CharacterTextureHeadList, CharacterTextureBodyList,
    CharacterTextureLegsList;
extern std::vector<HairMeshItemType> HairMeshList, MoustacheMeshList, BeardMeshList;
extern std::vector<HairTextureItemType> HairTextureList, MoustacheTextureList, BeardTextureList;
extern std::array<std::vector<CharacterArmorItemType>, ArmorSlotCount> CharacterArmorList;  // per slot
extern std::vector<CharacterSwordItemType> CharacterSwordList;
extern std::vector<CharacterBowItemType> CharacterBowList;
extern std::vector<CharacterShieldItemType> CharacterShieldList;
extern std::vector<CharacterFishingRodItemType> CharacterFishingRodList;
extern std::vector<GroundQuestType> QuestList;

// Map tables and their index lists.
extern std::vector<MapObjectItemType> MapObjectList;
extern std::vector<MapItemItemType> MapItemList;
extern std::vector<MapFXItemType> MapFXList;
extern std::vector<MapSoundSourceItemType> MapSoundSourceList;
extern std::vector<MapAnimalItemType> MapAnimalList;
extern std::vector<CharacterInstanceType> MapCharacterList;
extern std::vector<MapGrounDensityItemType> MapGroundDensityList;
extern std::vector<ActiveObjectItemType> ActiveObjectList;
extern std::vector<MapItemItemType>
    StoredItemList;  // items kept in containers and inventories of saved games

// Per-cell lists (one per cell, CellGridSize each) and per-region lists (RegionGridSize).
// Entries are rows of the table named; some hold -1 holes left by a move: skip negatives.
extern IntegerListType (&MapObjectCells)[CellGridSize];
extern IntegerListType (&MapItemCells)[CellGridSize];
extern IntegerListType (&MapFXCells)[CellGridSize];
extern IntegerListType (&MapSoundSourceCells)[CellGridSize];
extern IntegerListType (&MapAnimalCells)[CellGridSize];
extern IntegerListType (&MapCharacterCells)[CellGridSize];
extern IntegerListType (&MapObjectRegions)[RegionGridSize];
extern IntegerListType (&MapFXRegions)[RegionGridSize];
extern IntegerListType AlwaysVisibleObjectList;  // MapObjectList rows of kind 15 or AlwaysRender types
extern IntegerListType AttachedSoundSourceList;  // MapSoundSourceList rows with an attach kind

// Script tables.
extern std::string GlobalScriptName;
extern ScriptDataType GlobalScript;
extern ScriptVarType GlobalVars;
extern ScriptArrayType GlobalArrays;
extern EventLineTable<GlobalEventCount> GlobalEventLine;
extern std::array<int32_t, 1000> KeyPressEventLine;  // by key code, -1 none
extern std::vector<GroundScheduleListType> ScheduleList;
extern std::vector<ScheduleRunItemType> ActiveSchedules;
extern int32_t ShownSchedule;  // row drawn by the schedule counter, -1 none
extern std::vector<GroundProcedureListType> ProcedureList;
extern std::vector<GroundWayType> WayList;
extern TalkDataType TalkState;
extern uint32_t ScriptGeneration;                // raised whenever the script tables are replaced
int32_t FindGlobalVar(const std::string& name);  // first exact match of the name, -1 when absent

// Slots, scores, messages.
extern SaveSlotType SaveSlots[LastSaveSlot - FirstSaveSlot + 1];  // use GetSaveSlot(slot)
extern TopScoreItemType TopScores[TopScoreCount];
extern MessageLineType MessageList[MessageLineCount];
extern float MessageFade;  // 1 down to 0

// ---------------------------------------------------------------------------------
// Program-wide flags and values
// ---------------------------------------------------------------------------------

constexpr uint8_t ProgramModeRunning = 17;  // events and the player update act only in this mode
extern bool DeviceReady;                    // the device can be drawn with
extern bool WorldLoaded;                    // start-up loading finished
extern bool QuitRequested;                  // the next frame ends the game
extern bool GameEnded;       // the script ended the game; the world is frozen and any key quits
extern uint8_t ProgramMode;  // 17 while the game runs
extern bool GameInProgress;  // a game has been started or loaded
extern bool GameJustLoaded;

constexpr int32_t NominalFrameRate = 30;
extern float TimeScale;         // 30 / measured frames per second, at most 4
extern uint32_t LastFrameTime;  // milliseconds of the previous frame
extern int32_t FrameCounter;    // frames drawn; restarts at 0 after 1,000,000

// Input. One space of 1000 key codes: 0..255 virtual keys, 997..999 the mouse buttons.
constexpr int32_t KeyCodeCount = 1000;
constexpr int32_t KeyMouseLeft = 997, KeyMouseMiddle = 998, KeyMouseRight = 999;
extern bool KeyDownTable[KeyCodeCount];
extern std::string KeyNameTable[KeyCodeCount];
extern int32_t LastKey;                   // code of the last press; 0 when consumed
extern uint8_t MouseButton;               // 0 none, 1 left, 2 right, 3 middle
extern uint8_t MouseClickCount;           // 1 after a left press, 2 for a double click; 0 after the frame
extern int32_t MouseX, MouseY;            // cursor in client pixels
extern int32_t CursorHomeX, CursorHomeY;  // the window centre, where the cursor returns
extern bool ClickConsumed;                // a click was used by a menu, or input was cleared
int32_t FindKeyName(const std::string& name);  // first KeyNameTable entry equal to name, -1 none

extern int32_t ScreenWidth, ScreenHeight;  // back-buffer size in pixels
extern float CameraDistance;               // camera distance parameter of the player controller

// Folders, each ending in "/". Set by program start; empty until then.
extern std::string ProgramFolder, DataFolder, MapFolder, MenuFolder, MeshFolder, ScriptFolder, SoundFolder,
    MovieFolder, TextureFolder, SaveFolder, UserBaseFolder, UserFolder, UserSaveFolder;
extern std::string AppFolderName;  // "AppFolder" until the start dialog names it

// ---------------------------------------------------------------------------------
// Frame-tick state
// ---------------------------------------------------------------------------------

extern float WavePhase, ObjectAnimClockA, ObjectAnimClockB, WaterFrameClock, FxFrameClock, FxFrame2Clock;
extern int32_t WaterFrame, FxFrame, FxFrame2;
extern float SlowCycle, FastCycle, CameraShake, WaterBuiltPhase;
struct LightFlickerType {
    int32_t TextureRow = -1;
    float Timer = 0;
    float Rate = 0;
};
extern LightFlickerType LightFlickers[2];

// Sky state.
extern int32_t SkyFrom, SkyTo;                // rows of SkyDayTextures
extern uint8_t SkyFromWeather, SkyToWeather;  // 0 clear, 1 and 2 the storm kinds
extern float SkyChangeTimer, SkyBlend, SkyBlendRate;
extern float SkyLightFactor[3];
extern float SkyWindDirection[2];  // x, z
extern std::vector<int32_t> SkyDayTextures, SkyBackTextures, SkyNightTextures,
    MoonPhaseTextures;  // texture rows

// Time of day and scene light.
extern int32_t MoonPhase;          // 0..23, picks the moon texture
extern float TimeOfDay;            // fraction of the day, 0.5 = noon
extern float LightTime;            // the fraction the light colours, sun, moon and night sky follow
extern float LastTimerTime;        // TimeOfDay when EVENT_TIMER was last raised
extern float TimeRunSpeed;         // the game clock's speed (script TIMERUN)
extern float DayLightFactors[6];   // diffuse R, G, B and ambient R, G, B of the day phase
extern uint8_t ShadowAlpha;        // strength of the shadow layer
extern int32_t LightSourceObject;  // MapObjectList row lighting the scene, -1 the sun or moon

// Camera state (kept in saved games).
extern uint8_t CameraPositionMode;  // 0 at the player .. 6 free strategy camera
extern uint8_t CameraLookMode;      // 0 keep .. 6 free
extern int32_t CameraTarget, CameraTargetPart, CameraTargetPoint;  // -1 none
extern int32_t CameraLookTarget;                                   // -1 none
extern float CameraOrbitDistance, CameraOrbitHeight, CameraOrbitAngle, CameraTurnSpeed;
extern int32_t CameraPointKind, CameraPointIndex;  // -1 none
extern float StrategyYaw, StrategyPitch, StrategyYawMin, StrategyYawMax, StrategyPitchMin, StrategyPitchMax;
extern float MouseLookSpeed;                  // 1
extern float CameraShakeScale;                // 0.4
extern float CameraLookRamp, CameraLookRate;  // smooth look-at turn; rate 10
extern Vector3Type PreviousCameraEye, PreviousCameraDirection;
extern float SunUpdateTimer;
extern float StrategyBounds[4];  // min x, min z, max x, max z
extern bool StrategyBoundsSet;

// Guide state.
extern int32_t HelpInstance, HelpCharacter;
extern int32_t PlayerInstance;  // the MapCharacterList row of the player's character, -1 none
extern bool HelpCalled, HelpGuiding, HelpSuppressed;
extern float HelpHeight, HelpBaseHeight;
extern Vector3Type HelpTarget;

// ---------------------------------------------------------------------------------
// The settings group: the values of "SystemInfo.dat"
// ---------------------------------------------------------------------------------
//
// Fields carry the name of their settings key. Values that other parts of the engine
// know by a name of their own (WaterLevel, ShadowGroup, ...) are separate globals below.
// The start values are the settings' defaults; ResetSystemSettings restores them.

struct ListPosType {  // a list of the script menu: left x, second value, top y, row height, text
    int32_t Values[4] = {560, 950, 230, 48};
    std::string Text = "........";
    bool operator==(const ListPosType&) const = default;
};

// A global variable named by the settings (COLLECTDATA, COLLECTMONEY). The row is looked
// up when the key is read and again whenever the script tables were replaced since
// (scripts loaded again can move the variable), so use CollectVarIndex, not VarIndex.
struct CollectVarType {
    std::string Name;               // empty: none
    int32_t Values[3] = {0, 0, 0};  // COLLECTDATA's three integers
    int32_t VarIndex = -1;          // row of GlobalVars at the last lookup
    uint32_t Generation = 0;        // ScriptGeneration at the last lookup
    bool operator==(const CollectVarType&) const = default;
};
int32_t CollectVarIndex(CollectVarType& var);  // the current GlobalVars row, -1 when absent

struct SkySwitchesType {
    bool LayerDrift = true;
    bool CloudLayer = true;
    float PanoramaHeight = -0.25f;     // the y at which panorama and floor stand
    float PanoramaHeightScale = 0.0f;  // above 0: the loader scales the panorama model by it
    bool operator==(const SkySwitchesType&) const = default;
};

struct SystemSettingsType {
    int32_t SKYBEGIN = 0;
    int32_t SKYSTORM = 0;
    bool SKYCHANGE = true;
    bool TIMEFLOW = false;
    float TIMERSTEP = 0;
    bool TIMERSTEPON = false;  // on when TIMERSTEP is above 0
    bool INVENTORYINFO = true;
    bool STATISTICENABLED = true;
    bool QUESTENABLED = true;
    uint8_t QUESTMODE = 1;
    uint32_t DESCCOLOR = 0xFFFFFFFF;
    bool MONEYMESSAGE = false;
    bool PICKUPMESSAGE = true;
    float GRAVITY = 8.0f;
    float JUMPSPEED = 4.0f;
    float HIGHLIMIT = 0.0f;
    CollectVarType COLLECTDATA;
    CollectVarType COLLECTMONEY;
    bool HELPENABLED = true;
    bool MENUENABLED = true;
    bool INVENTORYENABLED = true;
    bool HIDEDEADCHARACTER = false;
    float SWIMHEIGHT = -1.6f;
    float NOSWIMHEIGHT = -1.4f;
    float SWIMDEEPLIMIT = -8.0f;
    uint32_t FOGCOLOR = 0xFFE1B486;
    bool SHADOWON = true;
    int32_t SHADOWFORCE = 0;
    uint8_t SHADOWALPHA = 128;
    float FOGDENSITYMIN = 0.025f;
    float VIEWDISTMAX = 448.0f;
    int32_t MAPSEEDIST = 6;
    int32_t CHARACTERSEEDIST = 12;
    float VIEWDISTSCALE = 1.0f;
    std::string WAVEGROUP;  // empty: none
    float CAMERADIRYMAX = 0.4f;
    float CAMERADIRYMIN = 0.1f;
    float CAMERAY = 0.3f;
    bool CANTOUCH = false;
    float CHARACTERSHADOWSCALE = 1.0f;
    float CAMERAWALKHEIGHT = 2.0f;
    uint32_t BACKCOLOR = 0xFF000000;
    bool CANSLIDE = false;
    bool ITEMTOOBJECT = true;
    bool WEAPONSHORTCUT = true;
    bool CAMERAALPHA = false;
    bool MENUMOUSEOVER = false;
    bool MENUSTRATEGYOVER = false;
    int32_t COLLISIONDIST = 5;
    uint8_t AIMMODE = 0;
    float STATFIRE[2] = {0.5f, 1.0f};
    float STATSPEED[2] = {0.95f, 1.45f};
    float STATJUMP[2] = {0.95f, 1.45f};
    float STATFATIGUEDOWN[2] = {1.15f, 0.25f};
    float SKILLFIRE[2] = {0.5f, 1.0f};
    int32_t KEYWEAPONUSE = 32;  // a key code 0..999
    uint8_t WALKSPEEDMODE = 0;
    bool LOCKVIEWDIST = true;
    float GPSPOS[4] = {0.0f, -1.6f, 10.0f, 0.15f};
    bool GPSKEY = true;
    ListPosType SAVELISTPOS;
    ListPosType TOPSLISTPOS;
    uint8_t TIMESCHEDULEMODE = 0;
    int32_t STRATEGYKEY[4] = {38, 40, 37, 39};  // forward, back, left, right
    float OBJ_TURNSPEEDMAX = 1.0f;
    float BEZIER_DIST_FACTOR = 0.4f;
    int32_t WAY_BACK_OFFSET = 100;
    float BLENDDISTFACTOR = 0.15f;
    bool OBJECTREGIONALWAYSVISIBLE = false;
    float SHADEGROUNDPARAM[2] = {5.0f, 0.125f};
    int32_t GAMMAPOWER = 1;               // at least 1
    float LIGHTFACTOR[2] = {0.5f, 0.3f};  // diffuse, ambient
    float IMPORTMAPSCALE = 0.0f;
    int32_t IMPORTGROUNDINDEX = -1;
    float STRATEGYBORDER[5] = {64, 64, 64, 64, 16};  // left, near, right, far, clearance (configured copy)
    float SHADOWVOLDIST = 96.0f;
    uint32_t SMOKE01 = 0x00808080;
    uint32_t SMOKE02 = 0x00303030;
    uint32_t SMOKE03 = 0x00208010;
    bool operator==(const SystemSettingsType&) const = default;
};
extern SystemSettingsType SystemSettings;

// Settings values with names of their own.
extern float WaterLevel;             // WATERHEIGHT: the height of the water surface; -1
extern bool ShadowGroup[5];          // SHADOWSQUALITY: 0 main character, 1 characters, 3 objects, 4 items
extern bool ShadowGroupAny;          // set when any ShadowGroup entry is on
extern bool RenderGroup[5];          // RENDERGROUP: 0 characters, 1 animals, 2 objects updated and drawn
extern uint8_t WaterQuality;         // WATERQUALITY; 4
extern SkySwitchesType SkySwitches;  // SKY
extern int32_t MusicVolume;          // MUSICVOLUME percentage; 100
extern float GammaExponent;          // 1 / GAMMAPOWER; 1
extern float StrategyHeightLimit;    // STRATEGYBORDER's fifth value in use; 16
extern float ViewDistance;           // the distance of the frame's view tests; VIEWDISTMAX, 448
extern float ViewDistanceRatio;      // VIEWDISTMAX / 448; 1
extern float LightCameraDistance;    // 24 x ViewDistanceRatio, 0 until VIEWDISTMAX is given
extern int32_t ViewRegionRadiusX, ViewRegionRadiusZ;  // Round(4 x ViewDistanceRatio); 4, 4

void ResetSystemSettings();  // every settings value back to its default (defined with the settings reader)

// ---------------------------------------------------------------------------------
// Resets
// ---------------------------------------------------------------------------------

void ResetWorldTables();   // map tables, index lists, grids zero, grid geometry defaults
void ResetCatalogues();    // every catalogue empty
void ResetScriptTables();  // script tables empty, handler lines -1, TalkState none
void ResetGlobals();       // flags, input, timing, folders, sky, light, camera, guide state, slots, messages
void ResetGlobalState();   // all of the above and the settings group: the program-start state

// ---------------------------------------------------------------------------------
// Game-tick and menu state read by the tick, the menus, the scripts and the renderer
// ---------------------------------------------------------------------------------

extern int32_t PlayerCharacter;             // CharacterList row of the main character
extern bool FatigueEnabled, HungerEnabled;  // the player's fatigue and hunger change
extern int32_t MusicLevel;                  // music level of the music commands, percent; 100
extern float WaterFrameRate;                // frames per second of the water animation; 16
extern MapObjectItemType SkyObject;         // places the sky; ObjectType is the GroundSkyList row, < 0 none

// 2D menus: the picture set shown and its cross-fade.
extern uint8_t Menu2DSet;  // 0 or 1
extern bool Menu2DFading;
extern float Menu2DFadeTime, Menu2DFadeDuration;  // seconds; the duration is 1

// The built-in menu and the script menus.
extern bool MainMenuShown;
extern uint8_t MainMenuPage;      // 0 main rows, 2 save slots, 3 load slots, 5 exit confirmation
extern int32_t SelectedSaveSlot;  // slot 0..9 being named or loaded, -1 none
extern bool ScriptMenuShown, ScriptMenuLoadList, ScriptMenuSaveList, ScriptMenuTopsList;
extern int32_t InputVariable;        // GlobalVars row the script's text input fills, -1 none
extern int32_t InputMaxLength;       // its longest text
extern std::string CurrentSaveName;  // FileName of the slot last saved or loaded through the script menus

void ResetTickAndMenuState();  // the values above back to their start values (ResetGlobals runs it)

// Framework state (program start and the device).
// The mesh and texture subfolders, each ending in "/", built with the other folders.
extern std::string MeshGrassFolder, MeshModelFolder, MeshFXFolder, MeshSkyFolder, MeshSystemFolder;
extern std::string TextureGrassFolder, TextureGroundFolder, TextureShadeFolder, TextureModelFolder,
    TextureFXFolder, TextureSkyFolder, TextureSystemFolder;
class TDrawDevice;
class TDrawSprite;
extern TDrawDevice* D3DDevice;     // the drawing device; the framework owns it, null before it exists
extern TDrawSprite* SpriteObject;  // the 2D sprite on that device; program start owns it
