/*
 * Keeps the entries of every list in one table of blocks and gives each list a handle, the row
 * number of its block. The first entry, or a copy of a list with entries, takes a row through
 * NewBlock; Release hands it back through FreeBlock for reuse. The table can move when it gains a
 * row, so IntegerListBlocks is set again wherever that happens, and block references are fetched
 * after NewBlock, not before. Each block names its owning list, which lets FilledLists search from
 * the blocks instead of the grid.
 */
#include "base/UnitIntegerList.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using BlockType = IntegerListBlockType;

struct StoreType {
    std::vector<BlockType> Blocks{1};  // row 0 is the empty list's and never used
    // Rows given back, reused last in, first out, before the table grows.
    std::vector<uint32_t> FreeHandles;
    int64_t LiveLists = 0;
    int64_t EntryBytes = 0;
};

// Never destroyed: global grids of lists are destroyed at exit in an order the store
// cannot predict, and each of them still gives its block back.
StoreType& Store() {
    static StoreType* store = [] {
        StoreType* made = new StoreType;
        IntegerListBlocks = made->Blocks.data();
        return made;
    }();
    return *store;
}

// Shared by all blocks and not reset by a trim, so a reused row cannot repeat a stamp from its
// earlier life.
uint64_t LastStamp = 0;
uint64_t NewStamp() { return ++LastStamp; }

constexpr int32_t FirstCapacity = 4;
constexpr int32_t MaxCapacity = 1 << 28;  // far beyond any table; refuses runaway growth

// Returns a row with storage but no entries. The capacity must be above zero, because growth
// doubles it.
uint32_t NewBlock(int32_t capacity, IntegerListType* owner) {
    StoreType& s = Store();
    uint32_t handle;
    if (!s.FreeHandles.empty()) {
        handle = s.FreeHandles.back();
        s.FreeHandles.pop_back();
    } else {
        handle = static_cast<uint32_t>(s.Blocks.size());
        s.Blocks.emplace_back();
        // Adding a row may reallocate the table, and the inline accessors read through this
        // pointer.
        IntegerListBlocks = s.Blocks.data();
    }
    BlockType& b = s.Blocks[handle];
    b.Data.reset(new int32_t[capacity]);
    b.Count = 0;
    b.Capacity = capacity;
    b.Stamp = NewStamp();
    b.Owner = owner;
    s.LiveLists++;
    s.EntryBytes += int64_t(capacity) * 4;
    return handle;
}

// The row stays in the table with no owner, which is how FilledLists passes over it.
void FreeBlock(uint32_t handle) {
    StoreType& s = Store();
    BlockType& b = s.Blocks[handle];
    s.EntryBytes -= int64_t(b.Capacity) * 4;
    s.LiveLists--;
    b.Data.reset();
    b.Count = b.Capacity = 0;
    b.Owner = nullptr;
    s.FreeHandles.push_back(handle);
}

}  // namespace

IntegerListBlockType* IntegerListBlocks = nullptr;

// The handle starts at 0 by its default initialiser, so the Clear inside the assignment finds
// nothing to release.
IntegerListType::IntegerListType(const IntegerListType& other) { *this = other; }

IntegerListType& IntegerListType::operator=(const IntegerListType& other) {
    if (this == &other) return *this;
    Clear();
    int32_t n = other.Count();
    // A source that kept its block after losing its last entry also ends here, so the copy takes
    // no storage.
    if (n == 0) return *this;
    handle_ = NewBlock(std::max(n, FirstCapacity), this);
    BlockType& mine = Store().Blocks[handle_];
    std::memcpy(mine.Data.get(), Store().Blocks[other.handle_].Data.get(), size_t(n) * 4);
    mine.Count = n;
    // NewBlock stamped the block while it was empty; the copied entries need a stamp of their own,
    // which also differs from the source's.
    mine.Stamp = NewStamp();
    return *this;
}

IntegerListType& IntegerListType::operator=(IntegerListType&& other) noexcept {
    if (this == &other) return *this;
    Clear();
    handle_ = other.handle_;
    other.handle_ = 0;
    // The block keeps its row and stamp. Only its owner changes, and without that FilledLists
    // would look for the old list's position.
    if (handle_ != 0) Store().Blocks[handle_].Owner = this;
    return *this;
}

void IntegerListType::Release() {
    FreeBlock(handle_);
    handle_ = 0;
}

// A stored -1 reads the same as a missing entry; compare the index with Count to tell them apart.
int32_t IntegerListType::Get(int32_t index) const {
    if (handle_ == 0) return -1;
    const BlockType& b = Store().Blocks[handle_];
    return (index >= 0 && index < b.Count) ? b.Data[index] : -1;
}

void IntegerListType::Set(int32_t index, int32_t value) {
    if (handle_ == 0) return;
    BlockType& b = Store().Blocks[handle_];
    if (index < 0 || index >= b.Count) return;
    b.Data[index] = value;
    // Taken even when the new value equals the old one.
    b.Stamp = NewStamp();
}

void IntegerListType::Add(int32_t value) { Insert(Count(), value); }

void IntegerListType::Insert(int32_t index, int32_t value) {
    if (handle_ == 0) handle_ = NewBlock(FirstCapacity, this);
    BlockType* b = &Store().Blocks[handle_];
    if (b->Count == b->Capacity) {
        // At the limit the value is dropped without a report. Doubling from 4 lands exactly on 1
        // << 28.
        if (b->Capacity >= MaxCapacity) return;
        int32_t capacity = b->Capacity * 2;
        std::unique_ptr<int32_t[]> grown(new int32_t[capacity]);
        b = &Store().Blocks[handle_];
        // The old entries are copied before the assignment below frees their array, which also
        // ends the validity of earlier begin() and end() pointers.
        std::memcpy(grown.get(), b->Data.get(), size_t(b->Count) * 4);
        Store().EntryBytes += int64_t(capacity - b->Capacity) * 4;
        b->Data = std::move(grown);
        b->Capacity = capacity;
    }
    // After this the index may equal Count, which makes the insertion an append that moves
    // nothing.
    index = std::clamp(index, 0, b->Count);
    int32_t* d = b->Data.get();
    // The ranges overlap, so memmove is required. Inserting 9 at 1 into {5, 6, 7} moves 3 - 1 = 2
    // entries and gives {5, 9, 6, 7}.
    std::memmove(d + index + 1, d + index, size_t(b->Count - index) * 4);
    d[index] = value;
    b->Count++;
    b->Stamp = NewStamp();
}

void IntegerListType::Delete(int32_t index) {
    if (handle_ == 0) return;
    BlockType& b = Store().Blocks[handle_];
    if (index < 0 || index >= b.Count) return;
    int32_t* d = b.Data.get();
    std::memmove(d + index, d + index + 1, size_t(b.Count - index - 1) * 4);
    // The block is kept even at zero entries, so the list still counts as holding storage until it
    // is cleared.
    b.Count--;
    b.Stamp = NewStamp();
}

void IntegerListType::RemoveLast() {
    if (handle_ == 0) return;
    BlockType& b = Store().Blocks[handle_];
    if (b.Count == 0) return;
    b.Count--;
    b.Stamp = NewStamp();
}

int32_t IntegerListType::IndexOf(int32_t value) const {
    if (handle_ == 0) return -1;
    const BlockType& b = Store().Blocks[handle_];
    for (int32_t i = 0; i < b.Count; ++i)
        if (b.Data[i] == value) return i;
    return -1;
}

IntegerListStoreFigures GetIntegerListStoreFigures() {
    StoreType& s = Store();
    IntegerListStoreFigures f;
    f.LiveLists = s.LiveLists;
    f.EntryBytes = s.EntryBytes;
    // Counts reserved capacity rather than rows in use, since that is the memory actually held.
    f.BookkeepingBytes = int64_t(s.Blocks.capacity() * sizeof(BlockType) + s.FreeHandles.capacity() * 4);
    return f;
}

void TrimIntegerListStore() {
    StoreType& s = Store();
    // A live list's handle would point past the shrunken table.
    if (s.LiveLists != 0) return;
    // Swapping with a new vector frees the memory, which clear() would keep. One row remains so
    // that row 0 still exists.
    std::vector<BlockType>(1).swap(s.Blocks);
    IntegerListBlocks = s.Blocks.data();
    std::vector<uint32_t>().swap(s.FreeHandles);
}

int32_t NextFilledList(const IntegerListType* lists, int32_t from, int32_t count) {
    // A list without storage is a zero handle and nothing else, so a block of them is a
    // block of zero bytes.
    constexpr int32_t Block = 1024;
    static const IntegerListType empty[Block] = {};
    for (int32_t i = std::max(from, 0); i < count;) {
        // Whole blocks are compared only from multiples of 1024. With 2500 lists and only number
        // 2000 filled, the first 1024 are skipped at once, 1024 to 2000 are walked singly, and
        // 2000 is returned.
        if (i % Block == 0 && count - i >= Block && std::memcmp(lists + i, empty, sizeof empty) == 0) {
            i += Block;
            continue;
        }
        if (lists[i].handle_ != 0) return i;
        ++i;
    }
    return count;
}

namespace {

// Whether the store's blocks are fewer than the lists of a range by enough that walking them
// costs less than walking the range: a block is read whole, a list is 4 bytes compared in bulk.
bool FewerBlocksThanLists(int32_t count) { return Store().Blocks.size() * 8 < size_t(std::max(count, 0)); }

// The position within lists[0 .. count) of a block's list, -1 when it lies elsewhere.
int32_t PositionIn(const IntegerListType* lists, int32_t count, const IntegerListType* owner) {
    // Compared as integers because the owner may lie in an unrelated array, where ordering the
    // pointers themselves is unspecified.
    const auto first = reinterpret_cast<uintptr_t>(lists), at = reinterpret_cast<uintptr_t>(owner);
    if (owner == nullptr || at < first || at >= first + size_t(count) * sizeof(IntegerListType)) return -1;
    return int32_t((at - first) / sizeof(IntegerListType));
}

}  // namespace

std::vector<int32_t> FilledLists(const IntegerListType* lists, int32_t count) {
    std::vector<int32_t> filled;
    // For 1048576 lists the table is walked while it has fewer than 131072 rows, free ones
    // included.
    if (FewerBlocksThanLists(count)) {
        const StoreType& s = Store();
        for (size_t handle = 1; handle < s.Blocks.size(); ++handle)
            if (const int32_t at = PositionIn(lists, count, s.Blocks[handle].Owner); at >= 0) filled.push_back(at);
        // Rows are handed out in order of use, not of grid position, so the ascending order has to
        // be made here.
        std::sort(filled.begin(), filled.end());
        return filled;
    }
    for (int32_t i = NextFilledList(lists, 0, count); i < count; i = NextFilledList(lists, i + 1, count))
        filled.push_back(i);
    return filled;
}

void ClearLists(IntegerListType* lists, int32_t count) {
    // The positions are collected before the first Clear, so releasing blocks cannot disturb the
    // search.
    for (const int32_t i : FilledLists(lists, count)) lists[i].Clear();
}
