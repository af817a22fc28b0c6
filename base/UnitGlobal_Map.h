// The world data model, map group: grid geometry, the terrain grids, the map tables
// (filled by the world loader) and their per-cell and per-region index lists.
//
// Program start leaves every table empty and every grid zero; a map or game load
// replaces them. The per-cell index grids are sized for the largest map (1024 x 1024
// cells) whatever the map file says; a smaller map uses the first MapWidth x MapHeight
// cells (cell (column, row) at row x MapWidth + column). Tables are addressed by a
// 0-based row and -1 means none.
#pragma once

#include <array>
#include <cstdint>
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
    float AnimationDirection = 0;  // 1 forward, -1 backward, 0 stopped
    int32_t ItemId = -1;           // id of the item type the object carries, -1 none
    int32_t Item = -1;             // the GroundItemList row of ItemId, -1 none
    uint8_t Imported = 0;          // placed by a scene import; kept in world files
    float AnimationTime = 0;
    bool Visible = true;
    bool Enabled = true;
    // Way motion: the way commands of the scripts set it, the object update carries it on.
    // Saved games keep the first nine fields and the seven from HeadingOffset on, in this order.
    int32_t WayIndex = -1, WayPointIndex = -1;          // WayList row and the point headed for; -1 none
    int32_t PreviousWay = -1, PreviousWayPoint = -1;    // what the two held before their last change
    float WaySpeed = 0, WayAcceleration = 0;            // units per second; per second toward the target
    float WayBaseAcceleration = 0, WayTargetSpeed = 0;  // the base values as commanded (the object
    float WayBaseTargetSpeed = 0;                       // update scales them for a linked object)
    float HeadingOffset = 0;                            // degrees added to the heading along the way
    float SegmentDistance = 0;  // distance travelled from point WayPointIndex - 1 toward WayPointIndex
    float SegmentPosition = 0;  // curve parameter 0..1 on that segment
    // Where the way's Id and the numbers of the points reached are written: array -1 means the
    // slot is a GlobalVars row, else the array is a GlobalArrays row and the slot a cell of it;
    // a slot of -1 means nowhere.
    int32_t WayIdArray = -1, WayPointArray = -1, WayIdSlot = -1, WayPointSlot = -1;
    bool WayCollisionCheck = false;  // arms the look-ahead of the way movers
    std::array<int32_t, 3> HealthWords{};  // the three words after Health, zeroed by a load
    Vector3Type LinkOffset, LinkDirection{0, 0, 1}, LinkUp{0, 1, 0};
    float LinkDistance = 0;  // between the object and its parent when the link was made; 0 free
    Vector3Type Motion;
    uint8_t LinkKind = 0;  // LinkToObject: linked to the map object LinkIndex; 0 free
    int32_t LinkIndex = -1;
    float Health = 100;
    uint8_t Thrown = 0;
    Vector3Type FlightVelocity;
    uint8_t FadeLevel = 0;   // as a signed byte: below 0 fades the object down this frame, above 0 back up
    float FadeAlpha = 255;   // the object update's fade, 128..255 while CAMERAALPHA is on
    uint32_t FadeColor = 0xFFFFFFFF;
    bool Marked = false;
    int32_t ShadowVolumeSize = 0;  // 0 = no volume
    std::vector<uint8_t> ShadowVolumeData;
    std::vector<int32_t> ShadowVolumeBuffers;
    std::vector<Vector3Type> LinePoints;
    // Kind 5: the object's model vertices fitted to the ground under it, for every model of
    // its display type in order, every part from 1 on (FitObjectsToGround); empty: not fitted.
    std::vector<Vector3Type> GroundOffsets;
    std::array<int32_t, 3> ViewFrame{};
    std::array<uint8_t, 3> ViewClass{};
    bool LabelShown = false;  // the name label is drawn; OBJECT_ADD clears it on every object
};

// LinkKind of a map object, and Attached of a character, fixed to a map object.
constexpr uint8_t LinkToObject = 3;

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
// The map tables
// ---------------------------------------------------------------------------------

// Map tables and their index lists.
extern std::vector<MapObjectItemType> MapObjectList;
extern std::vector<MapItemItemType> MapItemList;
extern std::vector<MapFXItemType> MapFXList;
extern std::vector<MapSoundSourceItemType> MapSoundSourceList;

// The placed object of a row; nullptr outside MapObjectList, so a stored or scripted index is
// checked where it is used.
inline MapObjectItemType* MapObjectRow(int32_t row) {
    return row >= 0 && row < int32_t(MapObjectList.size()) ? &MapObjectList[size_t(row)] : nullptr;
}
extern std::vector<MapAnimalItemType> MapAnimalList;
extern std::vector<CharacterInstanceType> MapCharacterList;
extern std::vector<MapGrounDensityItemType> MapGroundDensityList;
extern std::vector<ActiveObjectItemType> ActiveObjectList;
extern std::vector<MapItemItemType> StoredItemList;  // stored items; only saved games carry them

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

// Raised whenever the map tables are replaced (a world load's commit, a reset): a script run
// that finds it changed under a command ends, since its rows belong to the old world.
extern uint32_t MapGeneration;
void ResetWorldTables();  // map tables, index lists, grids zero, grid geometry defaults
// The map's rows (objects, items, effects, sounds, animals, characters, grass, active objects,
// stored items) emptied and the index lists over them given back; the ground grids and the
// grid geometry are left. Costs what the tables and lists hold, not the grids' size.
void ClearMapRows();
