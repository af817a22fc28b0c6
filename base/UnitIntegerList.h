// IntegerListType: the growable list of int32 rows that the per-cell and per-region
// index grids and a few single lists are made of.
//
// A map has six per-cell grids of 1024 x 1024 lists, nearly all of them empty, so an
// empty list must cost almost nothing: a list is a 32-bit handle (0 = empty, no
// storage) into one shared store of blocks. A block is allocated on the first add and
// given back when the list becomes empty by Clear or is destroyed. Appending and
// removing at the end are O(1) (amortised: the capacity doubles).
//
// Everything runs on the game's one thread; the store is not locked. Pointers from
// begin()/end() stay valid until this list grows or is cleared (other lists may grow
// meanwhile: each block's storage is its own allocation).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class IntegerListType;

// One list's storage in the shared store. The block table is read inline by the lists'
// accessors (every collision and footing test walks many cells' lists): a list holding a
// handle means the table exists, and IntegerListBlocks follows it wherever it grows.
struct IntegerListBlockType {
    std::unique_ptr<int32_t[]> Data;
    int32_t Count = 0;
    int32_t Capacity = 0;
    uint64_t Stamp = 0;  // taken afresh from one counter by every change of the entries
    IntegerListType* Owner = nullptr;  // the list holding the block (a move hands it on)
};
extern IntegerListBlockType* IntegerListBlocks;  // row 0 is the empty list's and never used

class IntegerListType {
  public:
    constexpr IntegerListType() = default;
    IntegerListType(const IntegerListType& other);
    IntegerListType(IntegerListType&& other) noexcept : handle_(other.handle_) {
        other.handle_ = 0;
        if (handle_ != 0) IntegerListBlocks[handle_].Owner = this;
    }
    IntegerListType& operator=(const IntegerListType& other);
    IntegerListType& operator=(IntegerListType&& other) noexcept;
    ~IntegerListType() {
        if (handle_ != 0) Release();
    }

    // Most lists of a grid are empty: their count and entries are answered here, inline.
    int32_t Count() const { return handle_ == 0 ? 0 : StoredCount(); }
    bool Empty() const { return Count() == 0; }
    // Unique to the entries as they are now: any change of them (in any way, this list or a
    // list moved into it) gives a stamp never given before. 0 for a list without storage.
    uint64_t ChangeStamp() const { return handle_ == 0 ? 0 : IntegerListBlocks[handle_].Stamp; }
    int32_t Get(int32_t index) const;  // -1 when index is out of range
    int32_t operator[](int32_t index) const { return Get(index); }
    void Set(int32_t index, int32_t value);     // ignored when index is out of range
    void Add(int32_t value);                    // append at the end
    void Insert(int32_t index, int32_t value);  // index clamped to 0..Count
    void Delete(int32_t index);                 // removes one entry, later ones move up; ignored out of range
    void RemoveLast();                          // ignored when empty
    int32_t IndexOf(int32_t value) const;       // first position of value, -1 when absent
    void Clear() {                              // empty, storage given back
        if (handle_ != 0) Release();
    }
    const int32_t* begin() const { return handle_ == 0 ? NoEntries : StoredBegin(); }
    const int32_t* end() const { return handle_ == 0 ? NoEntries : StoredBegin() + StoredCount(); }

  private:
    friend int32_t NextFilledList(const IntegerListType* lists, int32_t from, int32_t count);
    friend std::vector<int32_t> FilledLists(const IntegerListType* lists, int32_t count);
    static constexpr int32_t NoEntries[1] = {0};  // where an empty list begins and ends
    int32_t StoredCount() const { return IntegerListBlocks[handle_].Count; }
    const int32_t* StoredBegin() const { return IntegerListBlocks[handle_].Data.get(); }
    void Release();
    uint32_t handle_ = 0;
};

static_assert(sizeof(IntegerListType) == 4, "an empty index list must stay one 32-bit handle");

// The first of lists[from .. count) holding storage (entries, or a block kept after its last
// entry was deleted), count when none does. A grid of a million lists holds a few: the runs
// without storage are passed a block of handles at a time, not a list at a time.
int32_t NextFilledList(const IntegerListType* lists, int32_t from, int32_t count);
// The positions in lists[0 .. count) of every list holding storage, ascending: what walking
// NextFilledList over the range gives. Costs the lists holding storage anywhere (each block
// knows its list), not the range, while those are few beside it.
std::vector<int32_t> FilledLists(const IntegerListType* lists, int32_t count);
// Empties lists[0 .. count) and gives their storage back, touching only those that hold some:
// a grid of a million lists is not walked to clear the few that hold rows.
void ClearLists(IntegerListType* lists, int32_t count);

// Figures of the shared store, for the memory test and the benchmark.
struct IntegerListStoreFigures {
    int64_t LiveLists = 0;         // lists holding a block
    int64_t EntryBytes = 0;        // bytes of all blocks' storage (capacity x 4)
    int64_t BookkeepingBytes = 0;  // block table and free-handle list
};
IntegerListStoreFigures GetIntegerListStoreFigures();
// Gives back the store's bookkeeping when no list holds storage any more (after a reset).
void TrimIntegerListStore();
