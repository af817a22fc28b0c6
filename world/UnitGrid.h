// The world grid: cells and regions of world positions, the per-cell and per-region index
// lists of placed objects, effects, ambient sound sources and characters, and the view
// rings with which the game walks the cells around a point.
//
// The world's origin is the map centre; the column grows with x and the row shrinks with z
// (row 0 lies at the largest z). Regions are fixed (RegionCountX x RegionCountY regions of
// RegionSize units) whatever the map's size, so a small map's regions sit around the middle
// of the region grid: a 64 x 64 map of 8-unit cells covers regions 60 to 67.
//
// The index lists live in the data model; this unit is the only one that fills them. The
// rebuilds run after a world, a fragment or a scene import is read; the movers keep the
// lists up to date when a row changes cell. Nothing here ever indexes a list outside the
// grids: a point off the map has a cell number but no list.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

#include "base/UnitGlobal_Map.h"
#include "base/UnitMath.h"

struct ViewRingOffset {
    int32_t ColumnOffset = 0;
    int32_t RowOffset = 0;
};
constexpr int32_t ViewRingCount = 6;
// Table 0: searches around the player and the camera; 1: characters drawn; 2 to 4: drawing
// passes; 5: ambient sound emitters.
constexpr int32_t DefaultViewRingRadius[ViewRingCount] = {6, 12, 3, 6, 1, 12};
extern int32_t ViewRingRadius[ViewRingCount];  // cells; the view-distance command changes 0 and 3
// Squares of (2R + 1)^2 cell offsets around a centre cell, farthest first.
extern std::vector<ViewRingOffset> ViewRings[ViewRingCount];

// Conversions of a world point (each takes both coordinates and reads one). No range
// check: a point less than one cell left of or above the map still gives column or row 0.
// A point farther off than 2^30 cells or regions (a damaged file's position) gives 2^30
// with its sign, so callers may add offsets to the result.
int32_t GetCellX(float x, float z);    // cell column
int32_t GetCellY(float x, float z);    // cell row
int32_t GetRegionX(float x, float z);  // region column
int32_t GetRegionY(float x, float z);  // region row
// The region holding a cell of the map (through the cell's centre), as the rebuilds file it.
int32_t GetCellRegionX(int32_t column);
int32_t GetCellRegionY(int32_t row);

void BuildViewRings();  // the six tables from ViewRingRadius

// The cells within `reach` cells of a cell, clipped to the map (empty when it misses the
// map). Reckoned in 64 bits: any reach, one past the int32 range included, covers at most
// the whole map rather than wrap.
struct CellWindowType {
    int32_t Column = 0, Row = 0, Left = 0, Top = 0, Right = -1, Bottom = -1;
};
CellWindowType CellWindowAt(int32_t column, int32_t row, int64_t reach);
// The same around a point's cell.
CellWindowType CellWindowAround(const Vector3Type& at, int32_t reach);
// Hands `visit` each cell of view ring `ring` (checked) inside the window, farthest first. A
// visitor returning bool stops the walk by returning false.
template <typename Visit> void WalkViewCells(const CellWindowType& w, int32_t ring, Visit visit) {
    if (ring < 0 || ring >= ViewRingCount) return;
    for (const ViewRingOffset& at : ViewRings[ring]) {
        const int32_t c = w.Column + at.ColumnOffset, r = w.Row + at.RowOffset;
        if (c < w.Left || c > w.Right || r < w.Top || r > w.Bottom) continue;
        const int32_t cell = CellIndex(c, r);
        if (cell < 0) continue;
        if constexpr (std::is_same_v<std::invoke_result_t<Visit, int32_t>, bool>) {
            if (!visit(cell)) return;
        } else {
            visit(cell);
        }
    }
}

// The most placed objects that scripts may make (OBJECT_ADD, LOAD_OBJECTS): a count of two
// billion, or a fragment saved and loaded back into the map again and again, would otherwise
// take all memory. As many as the grid has cells; tests lower it.
constexpr size_t DefaultMapObjectLimit = size_t(1) << 20;
extern size_t MapObjectLimit;
// Likewise the most animals ANIMAL_ADD may put on the map: its count is not trusted to fit
// in memory either.
constexpr size_t DefaultMapAnimalLimit = size_t(1) << 20;
extern size_t MapAnimalLimit;

// Rebuilds. Each empties its lists first and files every row of its table again.
void RebuildObjectGrid();       // cell and region fields of every object, MapObjectCells, MapObjectRegions,
                                // AlwaysVisibleObjectList
// Per-row filing of the objects a script adds or deletes, leaving every list as a rebuild
// would without walking the grid. FileNewMapObject: a row just appended to MapObjectList
// gets its cell and region fields from its position and joins its cell list and its region
// list (or the always-visible list). UnfileMapObject: before RemoveMapObjectRow erases row
// `row`, it leaves its lists and every later row's entries move down by one; false when an
// entry was not where its record says (the lists were stale), and then the caller rebuilds
// once the row is gone.
void FileNewMapObject(int32_t row);
bool UnfileMapObject(int32_t row);
void RebuildFXGrid();           // MapFXCells and MapFXRegions from the effects' stored cells and regions
void RebuildSoundSourceGrid();  // MapSoundSourceCells; clears every state mark
void RebuildAttachedSoundSourceList();  // AttachedSoundSourceList: rows with an attach kind
// MapItemCells from every lying item's stored cell, in row order. It empties only the lists
// it filled last time and those of the items' cells, so it costs the items, not the map.
void RebuildItemGrid();
void RebuildCharacterGrid();  // MapCharacterCells from every placed character's stored cell, in row order
void RebuildAnimalGrid();     // MapAnimalCells from every placed animal's stored cell, in row order

// Movers: the old cell as the record stores it, the new one as GetCellX and GetCellY give
// it. A row outside its table or an unchanged cell does nothing; a row missing from its old
// list (or an old cell off the map) is looked for in every list. A map object moved to a
// cell off the map leaves its cell list and joins none, as a rebuild files it, and goes to
// the region of that cell when the region grid holds one; a character or an effect is left
// where it is.
void MoveMapObjectCell(int32_t oldColumn, int32_t oldRow, int32_t index, int32_t newColumn, int32_t newRow);
void MoveCharacterCell(int32_t oldColumn, int32_t oldRow, int32_t index, int32_t newColumn, int32_t newRow);
void MoveFXCell(int32_t oldColumn, int32_t oldRow, int32_t index, int32_t newColumn, int32_t newRow);
// After map object `object` moved: its cell and region from its position and its entries
// moved between the cell and region lists, so that it stands where a rebuild would file it
// (in no cell list off the map); every effect that follows it is given its cell and moved
// between the effect lists, or, off the map, keeps its last cell and region and its entries.
void ReindexMapObject(int32_t object);
// A placed character set down somewhere else at once (a script's placement): the row leaves
// the list of its stored cell and joins the list of the cell of `position` at its row-order
// place, and the stored cell becomes that cell, so every list stays as RebuildCharacterGrid
// leaves it (a cell off the map files the row nowhere). A row outside the table: nothing.
void SetCharacterCell(int32_t index, const Vector3Type& position);
// Enters a new effect into the lists of its stored cell and region; each list then ends
// before its first hole.
void InsertFXIntoGrid(int32_t index);

// The objects of a cell that the footing and solid tests can take, in the order of the
// cell's list: surfaces (the display type a solid kind that can be stood on) and solids (the
// object's own type a solid kind with its solid flag). Only what the types say is used to
// choose them; whether the object is visible is still the test's to ask. A cell's choice is
// made again whenever its list is no longer the one it was made from, after every object
// rebuild and after NoteObjectTypeChange, so a stale choice is never handed out. A cell
// off the map (or a bad index) has none.
std::span<const int32_t> SurfaceObjectsInCell(int32_t cell);
std::span<const int32_t> SolidObjectsInCell(int32_t cell);
// The same for several cells at once: each cell's choice in turn, in the cells' order,
// replacing what `objects` held (the per-mover scans ask 121 cells at a time).
void SurfaceObjectsInCells(std::span<const int32_t> cells, std::vector<int32_t>& objects);
void SolidObjectsInCells(std::span<const int32_t> cells, std::vector<int32_t>& objects);
// A rectangle of map cells, both ends included: empty when first > last.
struct CellSquareType {
    int32_t FirstColumn = 0, LastColumn = -1, FirstRow = 0, LastRow = -1;
};
// The surface or solid choice of every cell of a square on the map, rows outer, columns
// inner: what the calls above give for SquareCells' list, without making the list.
void SurfaceObjectsInSquare(const CellSquareType& square, std::vector<int32_t>& objects);
void SolidObjectsInSquare(const CellSquareType& square, std::vector<int32_t>& objects);
// Every object the cells (or the square's cells on the map) list, in the same order, with no
// choosing: what a scan asking some other question than the choices' reads.
void ObjectsInCells(std::span<const int32_t> cells, std::vector<int32_t>& objects);
void ObjectsInSquare(const CellSquareType& square, std::vector<int32_t>& objects);
// Where a scan gathers them: one list kept from scan to scan (the game's one thread), and a
// list of its own for a scan begun while another is still reading the kept one.
class GatheredRowsType {
  public:
    GatheredRowsType() : rows_(OpenScans++ == 0 ? KeptRows() : own_) {}
    ~GatheredRowsType() { --OpenScans; }
    GatheredRowsType(const GatheredRowsType&) = delete;
    GatheredRowsType& operator=(const GatheredRowsType&) = delete;
    std::vector<int32_t>& Rows() { return rows_; }

  private:
    static std::vector<int32_t>& KeptRows() {
        static std::vector<int32_t> kept;
        return kept;
    }
    static inline int32_t OpenScans = 0;
    std::vector<int32_t> own_;
    std::vector<int32_t>& rows_;
};
// The largest scale among the cell's objects whose type grows its event radii with the
// object's scale (DistScaleMode 1): 0 when it has none, infinity when one's scale is not a
// positive finite number. Kept with the choice above and made again with it.
float LargestEventScaleInCell(int32_t cell);
// An object's ObjectType or DisplayType changed in place: every cell chooses again.
void NoteObjectTypeChange();
// A count raised by every object rebuild, every row taken out of the lists and every
// NoteObjectTypeChange: what is kept about the placed objects' rows and types stands while
// it stays the same.
uint64_t ObjectChoiceGeneration();

void ResetObjectTypeSwitches();  // every object type's visible and enabled switches back to their defaults

// Radii and the table limits back to the defaults, rings empty, no cell's choice of objects kept.
void ResetGrid();
