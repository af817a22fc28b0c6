// The world grid. The list orders are part of what the drawing passes and the world tests
// rely on, so every list is ordered by the same exchange pattern the game always used
// (for each i, every later j that beats entry i changes places with it), not by a stable
// sort: equal keys keep the order that pattern gives.
#include "world/UnitGrid.h"

#include "world/UnitEffects.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitObjectKinds.h"
#include "base/UnitUtils.h"

int32_t ViewRingRadius[ViewRingCount] = {6, 12, 3, 6, 1, 12};
std::vector<ViewRingOffset> ViewRings[ViewRingCount];
size_t MapObjectLimit = DefaultMapObjectLimit;
size_t MapAnimalLimit = DefaultMapAnimalLimit;

namespace {

// The conversions divide by the cell size and take at least 1. The world loader refuses a
// cell size of 0 or less, so only code that sets the map's globals directly (a tool, a test)
// can leave one; the floor keeps it from dividing by zero or flipping the grid.
float CellWidth() { return float(std::max(CellSizeX, 1)); }
float CellDepth() { return float(std::max(CellSizeZ, 1)); }

const ObjectItemType* ObjectTypeOf(int32_t objectRow) {
    return MapObjectRow(objectRow) ? ObjectTypeRow(MapObjectList[size_t(objectRow)].ObjectType) : nullptr;
}

// Key of the object lists: the last level-of-detail distance of the row's object type.
float LodKey(int32_t objectRow) {
    const ObjectItemType* t = ObjectTypeOf(objectRow);
    return t && !t->LodDistances.empty() ? t->LodDistances.back() : 0.0f;
}
// Key of the region lists after a rebuild: the kinds split between the near and far walks last.
int32_t SplitKindKey(int32_t objectRow) {
    const ObjectItemType* t = ObjectTypeOf(objectRow);
    return t && IsNearSplitKind(t->Kind) ? 1 : 0;
}
// Objects drawn by the always-visible pass rather than through the regions.
bool AlwaysVisibleObject(int32_t objectRow) {
    const ObjectItemType* t = ObjectTypeOf(objectRow);
    return t && (t->Kind == ObjectKindAlwaysVisible || t->AlwaysRender);
}
// Key of the effect lists; a hole (negative entry) or a bad row takes kind 0's distance.
float FXKey(int32_t fxRow) {
    int32_t kind = 0;
    if (fxRow >= 0 && fxRow < int32_t(MapFXList.size())) kind = MapFXList[size_t(fxRow)].Kind;
    if (kind >= FXKindCount) kind = 0;
    return FXKindList[size_t(kind)].FXViewDistance;
}

// The exchange pattern: entries i and j change places when key(entry j) beats key(entry i).
// Short lists (most of them) are sorted so, with their keys in a buffer on the stack. A long
// list (a script may crowd a cell with thousands of objects) is put in the very same order
// in n log n steps, built from what the pattern does to each group of equal keys:
//  - the entries that beat a key k come first, in their own order, and the relative order of
//    the k entries depends only on which of the entries at or above k are k and which beat it;
//  - over that sequence (m entries, b of them beating k), step i < b sends a k entry at i to
//    the first beating entry after i. Walking i, the k entries sent ahead and not yet reached
//    form a queue: a k entry met is added at the back, a beating entry that holds a sent k
//    entry passes the front to the back, and after b steps the queue fills, front first, the
//    slots of the beating entries at b and beyond, between the k entries that never moved.
// The queue is kept as a list with a front index, its additions as "insert at" positions,
// laid out at the end by taking free slots from the last addition back.
constexpr int32_t ShortListSize = 64;

// Counts over positions 0..n-1, with the k-th free position of a set.
class PositionCounts {
  public:
    explicit PositionCounts(int32_t n, int32_t fill) : tree_(size_t(n) + 1, 0) {
        for (int32_t i = 1; i <= n; ++i) {
            tree_[size_t(i)] += fill;
            if (const int32_t up = i + (i & -i); up <= n) tree_[size_t(up)] += tree_[size_t(i)];
        }
    }
    void Add(int32_t position, int32_t delta) {
        for (size_t i = size_t(position) + 1; i < tree_.size(); i += i & (~i + 1)) tree_[i] += delta;
    }
    int32_t Below(int32_t position) const {  // the count over 0..position-1
        int32_t sum = 0;
        for (size_t i = size_t(position); i > 0; i &= i - 1) sum += tree_[i];
        return sum;
    }
    int32_t Kth(int32_t k) const {  // the position holding the (k+1)-th counted one
        size_t at = 0, step = 1;
        while (step * 2 < tree_.size()) step *= 2;
        for (; step > 0; step /= 2)
            if (at + step < tree_.size() && tree_[at + step] <= k) {
                at += step;
                k -= tree_[at];
            }
        return int32_t(at);
    }

  private:
    std::vector<int32_t> tree_;
};

template <typename K, typename Beats> void ExchangeOrderLong(int32_t* rows, K* keys, int32_t n, Beats beats) {
    std::vector<int32_t> order(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) order[size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return beats(keys[a], keys[b]); });
    PositionCounts beaten(n, 0);  // positions of the groups already placed, which beat the next one
    std::vector<int32_t> placed(static_cast<size_t>(n)), laidOut, insertAt, sequenceIndex;
    int32_t out = 0;
    for (int32_t lo = 0; lo < n;) {
        int32_t hi = lo + 1;
        while (hi < n && !beats(keys[order[size_t(lo)]], keys[order[size_t(hi)]])) ++hi;
        const int32_t b = lo;  // every entry placed so far beats this group
        sequenceIndex.clear();
        for (int32_t j = lo; j < hi; ++j) sequenceIndex.push_back(j - lo + beaten.Below(order[size_t(j)]));
        // Steps 0..b-1: the queue's additions and turns.
        insertAt.clear();
        int32_t front = 0, size = 0, next = 0, j = 0;
        for (; j < hi - lo && sequenceIndex[size_t(j)] < b; ++j) {
            if (size > 0) front = (front + sequenceIndex[size_t(j)] - next) % size;
            insertAt.push_back(front);
            front = (front + 1) % (size + 1);
            ++size;
            next = sequenceIndex[size_t(j)] + 1;
        }
        if (size > 0) front = (front + b - next) % size;
        laidOut.assign(size_t(size), 0);
        PositionCounts slots(size, 1);
        for (int32_t t = size - 1; t >= 0; --t) {
            const int32_t slot = slots.Kth(insertAt[size_t(t)]);
            laidOut[size_t(slot)] = order[size_t(lo + t)];
            slots.Add(slot, -1);
        }
        // Slots b..m-1: the k entries that never moved, with the queue in the gaps.
        int32_t taken = 0;
        auto takeQueue = [&](int32_t count) {
            for (; count > 0; --count, ++taken) placed[size_t(out++)] = laidOut[size_t((front + taken) % size)];
        };
        next = b;
        for (; j < hi - lo; ++j) {
            takeQueue(sequenceIndex[size_t(j)] - next);
            placed[size_t(out++)] = order[size_t(lo + j)];
            next = sequenceIndex[size_t(j)] + 1;
        }
        takeQueue(size - taken);
        for (int32_t t = lo; t < hi; ++t) beaten.Add(order[size_t(t)], 1);
        lo = hi;
    }
    std::vector<int32_t> sortedRows(static_cast<size_t>(n));
    std::vector<K> sortedKeys(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        sortedRows[size_t(i)] = rows[placed[size_t(i)]];
        sortedKeys[size_t(i)] = keys[placed[size_t(i)]];
    }
    std::copy(sortedRows.begin(), sortedRows.end(), rows);
    std::copy(sortedKeys.begin(), sortedKeys.end(), keys);
}

template <typename Key, typename Beats> void ExchangeSort(IntegerListType& list, Key key, Beats beats) {
    const int32_t n = list.Count();
    if (n < 2) return;
    using K = decltype(key(0));
    std::vector<int32_t> longRows;
    std::vector<K> longKeys;
    int32_t shortRows[ShortListSize];
    K shortKeys[ShortListSize];
    int32_t* rows = shortRows;
    K* keys = shortKeys;
    if (n > ShortListSize) {
        longRows.resize(size_t(n));
        longKeys.resize(size_t(n));
        rows = longRows.data(), keys = longKeys.data();
    }
    bool unordered = false;  // a NaN key beats nothing and is beaten by nothing: no order of groups
    for (int32_t i = 0; i < n; ++i) {
        rows[i] = list.Get(i);
        keys[i] = key(rows[i]);
        unordered = unordered || !(keys[i] == keys[i]);
    }
    if (n > ShortListSize && !unordered) {
        ExchangeOrderLong(rows, keys, n, beats);
    } else {
        for (int32_t i = 0; i + 1 < n; ++i)
            for (int32_t j = i + 1; j < n; ++j)
                if (beats(keys[j], keys[i])) {
                    std::swap(rows[i], rows[j]);
                    std::swap(keys[i], keys[j]);
                }
    }
    for (int32_t i = 0; i < n; ++i) list.Set(i, rows[i]);
}
void SortByLod(IntegerListType& list) {
    ExchangeSort(list, LodKey, [](float j, float i) { return j > i; });
}
void SortBySplitKind(IntegerListType& list) {
    ExchangeSort(list, SplitKindKey, [](int32_t j, int32_t i) { return i > j; });
}
void SortByFXDistance(IntegerListType& list) {
    ExchangeSort(list, FXKey, [](float j, float i) { return j > i; });
}

// Takes the row out of its recorded list (first occurrence); when it is not there (or the
// list lies outside the grid), out of the last list of the whole grid that holds it.
// Returns false when it is nowhere.
template <size_t N> bool RemoveFromGrid(IntegerListType (&grid)[N], int32_t listIndex, int32_t row) {
    if (listIndex >= 0 && listIndex < int32_t(N)) {
        const int32_t at = grid[listIndex].IndexOf(row);
        if (at >= 0) {
            grid[listIndex].Delete(at);
            return true;
        }
    }
    int32_t found = -1;
    for (const int32_t i : FilledLists(grid, int32_t(N)))
        if (grid[i].IndexOf(row) >= 0) found = i;
    if (found < 0) return false;
    grid[found].Delete(grid[found].IndexOf(row));
    return true;
}

int32_t CellRegionIndex(int32_t column, int32_t row) {
    return RegionIndex(GetCellRegionX(column), GetCellRegionY(row));
}

// An object's cell and region fields from its position, as the rebuild files it.
void FileFieldsFromPosition(MapObjectItemType& o) {
    o.CellX = GetCellX(o.Position.x, o.Position.z);
    o.CellY = GetCellY(o.Position.x, o.Position.z);
    o.RegionX = GetRegionX(o.Position.x, o.Position.z);
    o.RegionY = GetRegionY(o.Position.x, o.Position.z);
}

// Lists filled by a rebuild, each once, so that each is sorted once.
void NoteFirstEntry(std::vector<int32_t>& filled, const IntegerListType& list, int32_t listIndex) {
    if (list.Count() == 1) filled.push_back(listIndex);
}

}  // namespace

namespace {

// A point farther off the map than this many cells or regions gives this many: far past
// any map, so it is off the map to every range test, and yet a caller may add ring offsets
// and radii to it, or negate it, without leaving the int32 range.
constexpr int32_t FarGridIndex = 1 << 30;
int32_t Bounded(int32_t index) { return std::clamp(index, -FarGridIndex, FarGridIndex); }

}  // namespace

int32_t GetCellX(float x, float) {
    const float w = CellWidth();
    return Bounded(TruncFloat((x + float(MapWidth / 2) * w) / w));
}

int32_t GetCellY(float, float z) {
    const float d = CellDepth();
    return -Bounded(TruncFloat((z - float(MapHeight / 2) * d) / d));
}

int32_t GetRegionX(float x, float) {
    return Bounded(TruncFloat((x + float(RegionCountX / 2 * RegionSize)) / float(RegionSize)));
}

int32_t GetRegionY(float, float z) {
    return -Bounded(TruncFloat((z - float(RegionCountY / 2 * RegionSize)) / float(RegionSize)));
}

int32_t GetCellRegionX(int32_t column) {
    const float w = CellWidth();
    return GetRegionX(-float(MapWidth / 2) * w + float(column) * w + w / 2, 0);
}

int32_t GetCellRegionY(int32_t row) {
    const float d = CellDepth();
    return GetRegionY(0, float(MapHeight / 2) * d - float(row) * d - d / 2);
}

CellWindowType CellWindowAt(int32_t column, int32_t row, int64_t reach) {
    CellWindowType w;
    w.Column = column, w.Row = row;
    w.Left = int32_t(std::clamp<int64_t>(column - reach, 0, MapWidth));
    w.Right = int32_t(std::clamp<int64_t>(column + reach, -1, MapWidth - 1));
    w.Top = int32_t(std::clamp<int64_t>(row - reach, 0, MapHeight));
    w.Bottom = int32_t(std::clamp<int64_t>(row + reach, -1, MapHeight - 1));
    return w;
}

CellWindowType CellWindowAround(const Vector3Type& at, int32_t reach) {
    return CellWindowAt(GetCellX(at.x, at.z), GetCellY(at.x, at.z), reach);
}

namespace {

// Orders a ring farthest first exactly as a selection sort does (the first of equal maxima
// in the current order is swapped into place), so that equal distances keep the order the
// drawing passes always saw; a tree of maxima over the unplaced tail finds each choice in
// log n steps rather than n, for the large rings a script's view distance may ask for.
void SelectFarthestFirst(std::vector<ViewRingOffset>& ring) {
    const size_t n = ring.size();
    if (n < 2) return;
    auto distance = [](const ViewRingOffset& o) {
        return float(o.ColumnOffset) * float(o.ColumnOffset) + float(o.RowOffset) * float(o.RowOffset);
    };
    size_t leaves = 1;
    while (leaves < n) leaves *= 2;
    // Node k holds the leftmost position of the largest distance under it; an empty or
    // placed leaf holds n, which loses to every position.
    std::vector<size_t> best(2 * leaves, n);
    std::vector<float> key(n + 1, -1.0f);
    for (size_t i = 0; i < n; ++i) key[i] = distance(ring[i]);
    auto pick = [&](size_t a, size_t b) { return key[b] > key[a] ? b : a; };  // a lies left of b
    auto update = [&](size_t leaf) {
        for (size_t k = (leaf + leaves) / 2; k >= 1; k /= 2) best[k] = pick(best[2 * k], best[2 * k + 1]);
    };
    for (size_t i = 0; i < n; ++i) best[leaves + i] = i;
    for (size_t k = leaves - 1; k >= 1; --k) best[k] = pick(best[2 * k], best[2 * k + 1]);
    for (size_t i = 0; i + 1 < n; ++i) {
        const size_t chosen = best[1];
        if (chosen != i && key[chosen] > key[i]) {
            std::swap(ring[i], ring[chosen]);
            std::swap(key[i], key[chosen]);
            update(chosen);
        }
        best[leaves + i] = n;  // position i is placed
        update(i);
    }
}

}  // namespace

void BuildViewRings() {
    // Each ring as last made, and its radius: the view-distance command changes two rings of
    // six, and a script may run it again and again with the same figures. A ring is sorted
    // again only for a new radius; otherwise it is copied back, whatever was done to it since.
    static std::vector<ViewRingOffset> made[ViewRingCount];
    static int32_t madeFor[ViewRingCount] = {};  // radius + 1; 0 before the first
    for (int32_t k = 0; k < ViewRingCount; ++k) {
        const int32_t r = std::max(ViewRingRadius[k], 0);
        std::vector<ViewRingOffset>& ring = ViewRings[k];
        if (madeFor[k] == r + 1) {
            ring = made[k];
            continue;
        }
        ring.clear();
        ring.reserve(size_t(2 * r + 1) * size_t(2 * r + 1));
        for (int32_t c = -r; c <= r; ++c)
            for (int32_t w = -r; w <= r; ++w) ring.push_back({c, w});
        SelectFarthestFirst(ring);
        made[k] = ring;
        madeFor[k] = r + 1;
    }
}

namespace {

// A cell's choice of objects for the footing and solid tests, with what it was made from.
// The grid changes a cell's list only here: a rebuild raises the generation and a move
// forgets the two cells' choices. The list's change stamp is compared as well, for a list
// changed or emptied by other means (a world reset empties every list without a rebuild).
struct CellChoiceType {
    uint64_t Generation = 0;  // 0: to be made again
    uint64_t Stamp = 0;       // the cell's list's change stamp when the choice was made
    size_t TypeCount = 0;
    std::vector<int32_t> Surfaces, Solids;
    float LargestEventScale = 0;
};
uint64_t ChoiceGeneration = 1;  // raised by every object rebuild and type change
// By cell, made when a cell is first asked for (a span handed out stays valid as others join).
std::vector<std::unique_ptr<CellChoiceType>> CellChoices;

void ForgetCellChoice(int32_t cell) {
    if (cell >= 0 && size_t(cell) < CellChoices.size() && CellChoices[size_t(cell)])
        CellChoices[size_t(cell)]->Generation = 0;
}

bool SurfaceCandidate(const MapObjectItemType& o) {
    const ObjectItemType* display = ObjectTypeRow(o.DisplayType);
    return display && IsSolidKind(display->Kind) && display->SurfaceFlag;
}
bool SolidCandidate(const MapObjectItemType& o) {
    const ObjectItemType* own = ObjectTypeRow(o.ObjectType);
    return own && own->SolidFlag && IsSolidKind(own->Kind);
}

// The cell's choice made again from its list (not empty).
[[gnu::noinline]] const CellChoiceType* MakeCellChoice(int32_t cell) {
    const IntegerListType& list = MapObjectCells[cell];
    if (size_t(cell) >= CellChoices.size()) CellChoices.resize(size_t(cell) + 1);
    std::unique_ptr<CellChoiceType>& kept = CellChoices[size_t(cell)];
    if (!kept) kept = std::make_unique<CellChoiceType>();
    CellChoiceType& choice = *kept;
    choice.Generation = ChoiceGeneration;
    choice.Stamp = list.ChangeStamp();
    choice.TypeCount = GroundObjectList.size();
    choice.Surfaces.clear();
    choice.Solids.clear();
    choice.LargestEventScale = 0;
    for (const int32_t object : list) {
        if (!MapObjectRow(object)) continue;
        const MapObjectItemType& o = MapObjectList[size_t(object)];
        if (SurfaceCandidate(o)) choice.Surfaces.push_back(object);
        if (SolidCandidate(o)) choice.Solids.push_back(object);
        const ObjectItemType* own = ObjectTypeRow(o.ObjectType);
        if (!own || own->DistScaleMode != 1) continue;
        // A scale that is not a positive finite number gives no bound.
        const bool bounded = o.Scale > 0 && o.Scale <= std::numeric_limits<float>::max();
        choice.LargestEventScale =
            bounded ? std::max(choice.LargestEventScale, o.Scale) : std::numeric_limits<float>::infinity();
    }
    return &choice;
}

// The cell's kept choice while it still stands (made in choice generation `generation`, from
// its list as it is now, with `types` object types), or else its choice made again. A scan of
// many cells passes the generation and the type count read once: no choice's making changes
// them.
inline const CellChoiceType* KeptOrMadeChoice(int32_t cell, const IntegerListType& list, uint64_t generation,
                                              size_t types) {
    const CellChoiceType* kept = size_t(cell) < CellChoices.size() ? CellChoices[size_t(cell)].get() : nullptr;
    if (kept && kept->Generation == generation && kept->Stamp == list.ChangeStamp() && kept->TypeCount == types)
        return kept;
    return MakeCellChoice(cell);
}

// Asked for every cell of an 11 x 11 square for every mover, so the kept answer is a few
// loads here and the making is out of line. Most cells hold nothing: an empty list chooses
// nothing, and its kept choice is not touched (the list's stamp has changed by the time it
// fills again).
inline const CellChoiceType* CellChoice(int32_t cell) {
    if (cell < 0 || cell >= CellGridSize || cell >= MapWidth * MapHeight) return nullptr;
    const IntegerListType& list = MapObjectCells[cell];
    if (list.Empty()) return nullptr;
    return KeptOrMadeChoice(cell, list, ChoiceGeneration, GroundObjectList.size());
}

// The chosen objects of each cell in turn, appended.
template <typename Choose>
void GatherChosen(std::span<const int32_t> cells, std::vector<int32_t>& objects, Choose choose) {
    objects.clear();
    for (const int32_t cell : cells)
        if (const CellChoiceType* choice = CellChoice(cell)) {
            const std::vector<int32_t>& chosen = choose(*choice);
            objects.insert(objects.end(), chosen.begin(), chosen.end());
        }
}

}  // namespace

void RebuildObjectGrid() {
    ++ChoiceGeneration;  // the rows may have been renumbered or changed type: every cell chooses again
    ClearLists(MapObjectCells, CellGridSize);
    ClearLists(MapObjectRegions, RegionGridSize);
    AlwaysVisibleObjectList.Clear();

    std::vector<int32_t> filled;
    const int32_t count = int32_t(MapObjectList.size());
    for (int32_t row = 0; row < count; ++row) {
        MapObjectItemType& o = MapObjectList[size_t(row)];
        FileFieldsFromPosition(o);
        const int32_t cell = CellIndex(o.CellX, o.CellY);
        if (cell >= 0) {
            MapObjectCells[cell].Add(row);
            NoteFirstEntry(filled, MapObjectCells[cell], cell);
        }
        if (AlwaysVisibleObject(row)) AlwaysVisibleObjectList.Add(row);
    }
    for (const int32_t cell : filled) SortByLod(MapObjectCells[cell]);

    filled.clear();
    for (int32_t row = 0; row < count; ++row) {
        if (AlwaysVisibleObject(row)) continue;
        const MapObjectItemType& o = MapObjectList[size_t(row)];
        const int32_t region = RegionIndex(o.RegionX, o.RegionY);
        if (region < 0) continue;
        MapObjectRegions[region].Add(row);
        NoteFirstEntry(filled, MapObjectRegions[region], region);
    }
    for (const int32_t region : filled) SortBySplitKind(MapObjectRegions[region]);
}

namespace {

// A list touched by a per-row filing, put in the order a rebuild gives it: its rows in row
// order, then the rebuild's exchange pattern.
template <typename Sort> void OrderAsRebuilt(IntegerListType& list, Sort sort) {
    std::vector<int32_t> rows(list.begin(), list.end());
    std::sort(rows.begin(), rows.end());
    for (int32_t i = 0; i < int32_t(rows.size()); ++i) list.Set(i, rows[size_t(i)]);
    sort(list);
}

// Moves entry `from` of a list to `to`; false when the list does not hold it.
bool Renumber(IntegerListType& list, int32_t from, int32_t to) {
    const int32_t at = list.IndexOf(from);
    if (at < 0) return false;
    list.Set(at, to);
    return true;
}

}  // namespace

void FileNewMapObject(int32_t row) {
    if (!MapObjectRow(row)) return;
    MapObjectItemType& o = MapObjectList[size_t(row)];
    FileFieldsFromPosition(o);
    const int32_t cell = CellIndex(o.CellX, o.CellY);
    if (cell >= 0 && MapObjectCells[cell].IndexOf(row) < 0) {
        MapObjectCells[cell].Add(row);
        OrderAsRebuilt(MapObjectCells[cell], SortByLod);
        ForgetCellChoice(cell);
    }
    if (AlwaysVisibleObject(row)) {
        IntegerListType& list = AlwaysVisibleObjectList;
        if (list.IndexOf(row) >= 0) return;
        int32_t at = list.Count();  // in row order
        while (at > 0 && list.Get(at - 1) > row) --at;
        list.Insert(at, row);
        return;
    }
    const int32_t region = RegionIndex(o.RegionX, o.RegionY);
    if (region < 0 || MapObjectRegions[region].IndexOf(row) >= 0) return;
    MapObjectRegions[region].Add(row);
    OrderAsRebuilt(MapObjectRegions[region], SortBySplitKind);
}

bool UnfileMapObject(int32_t row) {
    if (!MapObjectRow(row)) return true;
    ++ChoiceGeneration;  // the kept choices hold row numbers that are about to move
    bool found = true;
    {
        const MapObjectItemType& o = MapObjectList[size_t(row)];
        const int32_t cell = CellIndex(o.CellX, o.CellY);
        if (cell >= 0) {
            IntegerListType& list = MapObjectCells[cell];
            const int32_t at = list.IndexOf(row);
            found = at >= 0;
            if (found) list.Delete(at);
            OrderAsRebuilt(list, SortByLod);
        }
        if (AlwaysVisibleObject(row)) {
            const int32_t at = AlwaysVisibleObjectList.IndexOf(row);
            if (at >= 0) AlwaysVisibleObjectList.Delete(at);
        } else if (const int32_t region = RegionIndex(o.RegionX, o.RegionY); region >= 0) {
            IntegerListType& list = MapObjectRegions[region];
            const int32_t at = list.IndexOf(row);
            found = found && at >= 0;
            if (at >= 0) list.Delete(at);
            OrderAsRebuilt(list, SortBySplitKind);
        }
    }
    // Every later row moves down by one: its entries take the number below. Taken in row
    // order, an entry's new number never meets an entry still to be renumbered. Moving all
    // numbers above `row` down by one keeps every list's order.
    const int32_t count = int32_t(MapObjectList.size());
    for (int32_t later = row + 1; later < count && found; ++later) {
        const MapObjectItemType& o = MapObjectList[size_t(later)];
        const int32_t cell = CellIndex(o.CellX, o.CellY);
        if (cell >= 0) found = Renumber(MapObjectCells[cell], later, later - 1);
        if (AlwaysVisibleObject(later)) {
            found = found && Renumber(AlwaysVisibleObjectList, later, later - 1);
        } else if (const int32_t region = RegionIndex(o.RegionX, o.RegionY); region >= 0) {
            found = found && Renumber(MapObjectRegions[region], later, later - 1);
        }
    }
    return found;
}

void RebuildFXGrid() {
    ClearLists(MapFXCells, CellGridSize);
    ClearLists(MapFXRegions, RegionGridSize);
    std::vector<int32_t> filled;
    const int32_t count = int32_t(MapFXList.size());
    for (int32_t row = 0; row < count; ++row) {
        const MapFXItemType& fx = MapFXList[size_t(row)];
        const int32_t cell = CellIndex(fx.CellX, fx.CellY);
        if (cell < 0) continue;
        MapFXCells[cell].Add(row);
        NoteFirstEntry(filled, MapFXCells[cell], cell);
    }
    for (const int32_t cell : filled) SortByFXDistance(MapFXCells[cell]);
    filled.clear();
    for (int32_t row = 0; row < count; ++row) {
        const MapFXItemType& fx = MapFXList[size_t(row)];
        const int32_t region = RegionIndex(fx.RegionX, fx.RegionY);
        if (region < 0) continue;
        MapFXRegions[region].Add(row);
        NoteFirstEntry(filled, MapFXRegions[region], region);
    }
    for (const int32_t region : filled) SortByFXDistance(MapFXRegions[region]);
}

void RebuildSoundSourceGrid() {
    for (MapSoundSourceItemType& s : MapSoundSourceList) s.StateMark = 0;
    ClearLists(MapSoundSourceCells, CellGridSize);
    for (int32_t row = 0; row < int32_t(MapSoundSourceList.size()); ++row) {
        const MapSoundSourceItemType& s = MapSoundSourceList[size_t(row)];
        const int32_t cell = CellIndex(s.CellX, s.CellY);
        if (cell >= 0) MapSoundSourceCells[cell].Add(row);
    }
}

void RebuildAttachedSoundSourceList() {
    AttachedSoundSourceList.Clear();
    for (int32_t row = 0; row < int32_t(MapSoundSourceList.size()); ++row)
        if (MapSoundSourceList[size_t(row)].AttachKind != 0) AttachedSoundSourceList.Add(row);
}

namespace {

template <typename Row> void FileRowsByStoredCell(IntegerListType (&grid)[CellGridSize], const std::vector<Row>& rows) {
    ClearLists(grid, CellGridSize);
    for (int32_t row = 0; row < int32_t(rows.size()); ++row) {
        const int32_t cell = CellIndex(rows[size_t(row)].CellX, rows[size_t(row)].CellY);
        if (cell >= 0) grid[cell].Add(row);
    }
}

}  // namespace

void RebuildCharacterGrid() { FileRowsByStoredCell(MapCharacterCells, MapCharacterList); }
void RebuildAnimalGrid() { FileRowsByStoredCell(MapAnimalCells, MapAnimalList); }
// Items are few on a map of a million cells and a pick-up files them all again, nearly all of
// them where they were. So the rows are grouped by cell (a stable two-pass radix sort keeps
// row order within a cell), each cell's list is written over with its group, and only the
// lists the last filing filled that hold no item now are emptied: a rebuild allocates and
// frees next to nothing but for cells that gained or lost all their items, and it costs the
// items, not the map.
void RebuildItemGrid() {
    struct FiledType {
        int32_t Cell, Row;
    };
    static std::vector<int32_t> filled;  // the cells the last rebuild filled, ascending
    static std::vector<FiledType> rows, sorted;
    rows.clear();
    for (int32_t row = 0; row < int32_t(MapItemList.size()); ++row) {
        const int32_t cell = CellIndex(MapItemList[size_t(row)].CellX, MapItemList[size_t(row)].CellY);
        if (cell >= 0) rows.push_back({cell, row});
    }
    constexpr int32_t DigitBits = 10, Digits = 1 << DigitBits;
    static_assert(CellGridSize <= Digits * Digits, "two digits cover every cell");
    sorted.resize(rows.size());
    for (int32_t shift : {0, DigitBits}) {
        int32_t start[Digits + 1] = {};
        for (const FiledType& f : rows) ++start[((f.Cell >> shift) & (Digits - 1)) + 1];
        for (int32_t d = 0; d < Digits; ++d) start[d + 1] += start[d];
        for (const FiledType& f : rows) sorted[size_t(start[(f.Cell >> shift) & (Digits - 1)]++)] = f;
        rows.swap(sorted);
    }

    std::vector<int32_t> nowFilled;
    nowFilled.reserve(filled.size());
    size_t old = 0;
    for (size_t first = 0; first < rows.size();) {
        const int32_t cell = rows[first].Cell;
        size_t last = first;
        while (last < rows.size() && rows[last].Cell == cell) ++last;
        // Lists filled last time in cells below this one hold no item now.
        for (; old < filled.size() && filled[old] <= cell; ++old)
            if (filled[old] < cell) MapItemCells[filled[old]].Clear();
        // Written over in place: a pick-up renumbers every later row, and a list keeping
        // its block allocates nothing.
        IntegerListType& list = MapItemCells[cell];
        const int32_t n = int32_t(last - first);
        while (list.Count() > n) list.RemoveLast();
        for (int32_t i = 0; i < n; ++i) {
            const int32_t row = rows[first + size_t(i)].Row;
            if (i == list.Count())
                list.Add(row);
            else if (list.Get(i) != row)
                list.Set(i, row);
        }
        nowFilled.push_back(cell);
        first = last;
    }
    for (; old < filled.size(); ++old) MapItemCells[filled[old]].Clear();
    filled.swap(nowFilled);
}

void SetCharacterCell(int32_t index, const Vector3Type& position) {
    if (index < 0 || index >= int32_t(MapCharacterList.size())) return;
    CharacterInstanceType& placed = MapCharacterList[size_t(index)];
    const int32_t column = GetCellX(position.x, position.z), row = GetCellY(position.x, position.z);
    const int32_t oldCell = CellIndex(placed.CellX, placed.CellY), newCell = CellIndex(column, row);
    placed.CellX = column;
    placed.CellY = row;
    if (oldCell == newCell && (newCell < 0 || MapCharacterCells[newCell].IndexOf(index) >= 0)) return;
    RemoveFromGrid(MapCharacterCells, oldCell, index);
    if (newCell < 0) return;
    IntegerListType& list = MapCharacterCells[newCell];
    int32_t at = list.Count();  // the lists are short: a linear walk finds the row-order place
    while (at > 0 && list.Get(at - 1) > index) --at;
    list.Insert(at, index);
}

namespace {

// Moves map object `index` from the lists of cell `oldCell` and region `oldRegion` to those of
// `newCell` and `newRegion`, each an index of its grid or -1 off it: a row that goes off a
// grid leaves its list there and joins none, as a rebuild files it. A row missing from the
// list its record names is looked for in every list of that grid, unless it goes from off
// the grid to off the grid: such a row is in none.
void MoveObjectEntries(int32_t index, int32_t oldCell, int32_t newCell, int32_t oldRegion, int32_t newRegion) {
    if (oldCell >= 0 || newCell >= 0) {
        RemoveFromGrid(MapObjectCells, oldCell, index);
        if (newCell >= 0) {
            MapObjectCells[newCell].Add(index);
            SortByLod(MapObjectCells[newCell]);
        }
        ForgetCellChoice(oldCell);
        ForgetCellChoice(newCell);
    }

    // The always-visible pass draws these; the rebuild keeps them out of the regions.
    if (AlwaysVisibleObject(index) || (oldRegion < 0 && newRegion < 0)) return;
    RemoveFromGrid(MapObjectRegions, oldRegion, index);
    if (newRegion < 0) return;
    MapObjectRegions[newRegion].Add(index);
    SortByLod(MapObjectRegions[newRegion]);
}

}  // namespace

void MoveMapObjectCell(int32_t oldColumn, int32_t oldRow, int32_t index, int32_t newColumn, int32_t newRow) {
    if (!MapObjectRow(index) || (oldColumn == newColumn && oldRow == newRow)) return;
    MoveObjectEntries(index, CellIndex(oldColumn, oldRow), CellIndex(newColumn, newRow),
                      CellRegionIndex(oldColumn, oldRow), CellRegionIndex(newColumn, newRow));
}

void MoveCharacterCell(int32_t oldColumn, int32_t oldRow, int32_t index, int32_t newColumn, int32_t newRow) {
    if (index < 0 || index >= int32_t(MapCharacterList.size()) ||
        (oldColumn == newColumn && oldRow == newRow))
        return;
    const int32_t newCell = CellIndex(newColumn, newRow);
    if (newCell < 0) return;
    RemoveFromGrid(MapCharacterCells, CellIndex(oldColumn, oldRow), index);
    MapCharacterCells[newCell].Add(index);
}

void MoveFXCell(int32_t oldColumn, int32_t oldRow, int32_t index, int32_t newColumn, int32_t newRow) {
    if (index < 0 || index >= int32_t(MapFXList.size()) || (oldColumn == newColumn && oldRow == newRow))
        return;
    const int32_t newCell = CellIndex(newColumn, newRow);
    if (newCell < 0) return;
    RemoveFromGrid(MapFXCells, CellIndex(oldColumn, oldRow), index);
    IntegerListType& cell = MapFXCells[newCell];
    if (cell.IndexOf(index) >= 0) return;  // already filed there: the region entry stays too
    int32_t hole = -1;
    for (int32_t i = 0; i < cell.Count() && hole < 0; ++i)
        if (cell.Get(i) < 0) hole = i;
    if (hole >= 0)
        cell.Set(hole, index);
    else
        cell.Add(index);

    const int32_t newRegion = CellRegionIndex(newColumn, newRow);
    RemoveFromGrid(MapFXRegions, CellRegionIndex(oldColumn, oldRow), index);
    if (newRegion < 0) return;
    MapFXRegions[newRegion].Add(index);
    SortByFXDistance(MapFXRegions[newRegion]);
}

void ReindexMapObject(int32_t object) {
    if (!MapObjectRow(object)) return;
    MapObjectItemType& o = MapObjectList[size_t(object)];
    const int32_t oldColumn = o.CellX, oldRow = o.CellY, oldRegionX = o.RegionX, oldRegionY = o.RegionY;
    // Filed as a rebuild files it: under the cell and the region of its position, in no cell
    // list off the map. The region can change within a cell (where the cells do not tile the
    // regions, and in the strip beyond the map's edge that the cut toward zero gives to the
    // edge cells), and it moves then too.
    FileFieldsFromPosition(o);
    if (o.CellX != oldColumn || o.CellY != oldRow || o.RegionX != oldRegionX || o.RegionY != oldRegionY)
        MoveObjectEntries(object, CellIndex(oldColumn, oldRow), CellIndex(o.CellX, o.CellY),
                          RegionIndex(oldRegionX, oldRegionY), RegionIndex(o.RegionX, o.RegionY));
    // Its effects follow it into its cell. Off the map they stay filed in their last cell
    // and region, record and lists alike, as the effect walk leaves an effect that follows
    // its object there: given the cell off the map while their entries stayed behind, a
    // killed effect's entry in its old cell was left for the row's next effect.
    if (CellIndex(o.CellX, o.CellY) < 0) return;
    for (int32_t i = 0; i < int32_t(MapFXList.size()); ++i) {
        MapFXItemType& fx = MapFXList[size_t(i)];
        if (fx.AttachKind != FXAttachObject || fx.AttachIndex != object) continue;
        const int32_t fxColumn = fx.CellX, fxRow = fx.CellY;
        fx.CellX = o.CellX;
        fx.CellY = o.CellY;
        fx.RegionX = GetCellRegionX(fx.CellX);  // the region MoveFXCell files it in
        fx.RegionY = GetCellRegionY(fx.CellY);
        MoveFXCell(fxColumn, fxRow, i, fx.CellX, fx.CellY);
    }
}

void InsertFXIntoGrid(int32_t index) {
    if (index < 0 || index >= int32_t(MapFXList.size())) return;
    const MapFXItemType& fx = MapFXList[size_t(index)];
    IntegerListType* lists[2] = {nullptr, nullptr};
    const int32_t cell = CellIndex(fx.CellX, fx.CellY), region = RegionIndex(fx.RegionX, fx.RegionY);
    if (cell >= 0) lists[0] = &MapFXCells[cell];
    if (region >= 0) lists[1] = &MapFXRegions[region];
    for (IntegerListType* list : lists) {
        if (!list || list->IndexOf(index) >= 0) continue;
        list->Add(index);
        if (list->Count() >= 2) SortByFXDistance(*list);
        // The list ends before its first hole: entries sorted behind a hole leave it.
        for (int32_t i = list->Count() - 1; i >= 0; --i)
            if (list->Get(i) < 0)
                while (list->Count() > i) list->RemoveLast();
    }
}

std::span<const int32_t> SurfaceObjectsInCell(int32_t cell) {
    const CellChoiceType* choice = CellChoice(cell);
    return choice ? std::span<const int32_t>(choice->Surfaces) : std::span<const int32_t>();
}

std::span<const int32_t> SolidObjectsInCell(int32_t cell) {
    const CellChoiceType* choice = CellChoice(cell);
    return choice ? std::span<const int32_t>(choice->Solids) : std::span<const int32_t>();
}

void SurfaceObjectsInCells(std::span<const int32_t> cells, std::vector<int32_t>& objects) {
    GatherChosen(cells, objects, [](const CellChoiceType& c) -> const std::vector<int32_t>& { return c.Surfaces; });
}

void SolidObjectsInCells(std::span<const int32_t> cells, std::vector<int32_t>& objects) {
    GatherChosen(cells, objects, [](const CellChoiceType& c) -> const std::vector<int32_t>& { return c.Solids; });
}

namespace {

// Each cell of a square that lists an object, with its list, rows outer, columns inner. The
// square is clamped to the map, so every cell of a row is on it; most cells hold no object.
template <typename Visit>
void ForEachFilledCellInSquare(const CellSquareType& square, Visit visit) {
    const int32_t firstColumn = std::max(square.FirstColumn, 0), lastColumn = std::min(square.LastColumn, MapWidth - 1);
    const int32_t firstRow = std::max(square.FirstRow, 0), lastRow = std::min(square.LastRow, MapHeight - 1);
    if (firstColumn > lastColumn || MapWidth * MapHeight > CellGridSize) return;
    for (int32_t r = firstRow; r <= lastRow; ++r) {
        const int32_t rowStart = r * MapWidth;
        for (int32_t cell = rowStart + firstColumn; cell <= rowStart + lastColumn; ++cell) {
            const IntegerListType& list = MapObjectCells[cell];
            if (!list.Empty()) visit(cell, list);
        }
    }
}

// The chosen objects of each cell of a square in turn, rows outer, appended.
template <typename Choose>
void GatherChosenInSquare(const CellSquareType& square, std::vector<int32_t>& objects, Choose choose) {
    objects.clear();
    const uint64_t generation = ChoiceGeneration;
    const size_t types = GroundObjectList.size();
    ForEachFilledCellInSquare(square, [&](int32_t cell, const IntegerListType& list) {
        const std::vector<int32_t>& chosen = choose(*KeptOrMadeChoice(cell, list, generation, types));
        if (!chosen.empty()) objects.insert(objects.end(), chosen.begin(), chosen.end());
    });
}

}  // namespace

void ObjectsInCells(std::span<const int32_t> cells, std::vector<int32_t>& objects) {
    objects.clear();
    for (const int32_t cell : cells)
        if (cell >= 0 && cell < CellGridSize)
            objects.insert(objects.end(), MapObjectCells[cell].begin(), MapObjectCells[cell].end());
}

void ObjectsInSquare(const CellSquareType& square, std::vector<int32_t>& objects) {
    objects.clear();
    ForEachFilledCellInSquare(square, [&](int32_t, const IntegerListType& list) {
        objects.insert(objects.end(), list.begin(), list.end());
    });
}

void SurfaceObjectsInSquare(const CellSquareType& square, std::vector<int32_t>& objects) {
    GatherChosenInSquare(square, objects,
                         [](const CellChoiceType& c) -> const std::vector<int32_t>& { return c.Surfaces; });
}

void SolidObjectsInSquare(const CellSquareType& square, std::vector<int32_t>& objects) {
    GatherChosenInSquare(square, objects,
                         [](const CellChoiceType& c) -> const std::vector<int32_t>& { return c.Solids; });
}

float LargestEventScaleInCell(int32_t cell) {
    const CellChoiceType* choice = CellChoice(cell);
    return choice ? choice->LargestEventScale : 0.0f;
}

void NoteObjectTypeChange() { ++ChoiceGeneration; }

uint64_t ObjectChoiceGeneration() { return ChoiceGeneration; }

void ResetObjectTypeSwitches() {
    for (ObjectItemType& t : GroundObjectList) {
        t.VisibleSwitch = t.VisibleSwitchDefault;
        t.EnabledSwitch = t.EnabledSwitchDefault;
    }
}

void ResetGrid() {
    std::copy(std::begin(DefaultViewRingRadius), std::end(DefaultViewRingRadius), ViewRingRadius);
    for (std::vector<ViewRingOffset>& ring : ViewRings) ring.clear();
    CellChoices.clear();
    ++ChoiceGeneration;
    MapObjectLimit = DefaultMapObjectLimit;
    MapAnimalLimit = DefaultMapAnimalLimit;
}
