#include "base/UnitGlobal_Map.h"
#include "base/UnitIntegerList.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <vector>

namespace {

std::vector<int32_t> Entries(const IntegerListType& list) { return {list.begin(), list.end()}; }

TEST(IntegerList, EditsAtBothEndsAndInside) {
    IntegerListType list;
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.begin(), list.end());
    for (int32_t i = 0; i < 10; ++i) list.Add(i);  // grows past the first block
    list.Insert(0, -5);
    list.Insert(99, 50);  // past the end: appended
    list.Insert(-3, 40);  // before the start: first
    list.Delete(2);
    list.RemoveLast();
    list.Set(1, 7);
    EXPECT_EQ(Entries(list), (std::vector<int32_t>{40, 7, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(list.IndexOf(7), 1);
    EXPECT_EQ(list.IndexOf(123), -1);
}

TEST(IntegerList, OutOfRangeIndicesDoNothing) {
    IntegerListType list;
    list.Set(0, 1);
    list.Delete(0);
    list.RemoveLast();
    EXPECT_EQ(list.Get(0), -1);
    list.Add(3);
    list.Set(1, 9);
    list.Set(-1, 9);
    list.Delete(1);
    list.Delete(-1);
    EXPECT_EQ(list.Get(1), -1);
    EXPECT_EQ(list.Get(-1), -1);
    EXPECT_EQ(Entries(list), std::vector<int32_t>{3});
}

TEST(IntegerList, CopiesAreIndependentAndMovesTakeTheStorage) {
    const int64_t liveBefore = GetIntegerListStoreFigures().LiveLists;
    {
        IntegerListType a;
        a.Add(1);
        a.Add(2);
        IntegerListType b = a;
        b.Set(0, 9);
        EXPECT_EQ(Entries(a), (std::vector<int32_t>{1, 2}));
        EXPECT_EQ(Entries(b), (std::vector<int32_t>{9, 2}));
        IntegerListType c = std::move(a);
        EXPECT_TRUE(a.Empty());
        EXPECT_EQ(Entries(c), (std::vector<int32_t>{1, 2}));
        b = c;
        c = std::move(b);
        EXPECT_EQ(Entries(c), (std::vector<int32_t>{1, 2}));
        std::vector<IntegerListType> many(100, c);  // the store grows while lists hold pointers
        EXPECT_EQ(Entries(many[99]), (std::vector<int32_t>{1, 2}));
        EXPECT_EQ(GetIntegerListStoreFigures().LiveLists, liveBefore + 101);
    }
    EXPECT_EQ(GetIntegerListStoreFigures().LiveLists, liveBefore);
}

// Every change of a list's entries gives a stamp never seen before; a change refused (out of
// range) or a read keeps it; a move carries it; a list without storage has 0.
TEST(IntegerList, EveryChangeOfTheEntriesGivesANewStamp) {
    IntegerListType list, other;
    EXPECT_EQ(list.ChangeStamp(), 0u);
    std::vector<uint64_t> seen;
    const struct {
        const char* What;
        void (*Change)(IntegerListType&);
        bool Changes;
    } steps[] = {
        {"the first add", [](IntegerListType& l) { l.Add(1); }, true},
        {"adds past the first block", [](IntegerListType& l) { for (int32_t i = 0; i < 6; ++i) l.Add(i); }, true},
        {"an insert", [](IntegerListType& l) { l.Insert(2, 8); }, true},
        {"a set", [](IntegerListType& l) { l.Set(0, 5); }, true},
        {"a set to the same value", [](IntegerListType& l) { l.Set(0, 5); }, true},
        {"a delete", [](IntegerListType& l) { l.Delete(1); }, true},
        {"the last taken off", [](IntegerListType& l) { l.RemoveLast(); }, true},
        {"a set out of range", [](IntegerListType& l) { l.Set(99, 1); }, false},
        {"a delete out of range", [](IntegerListType& l) { l.Delete(-1); }, false},
        {"reads", [](IntegerListType& l) { (void)(l.Get(0) + l.IndexOf(5) + l.Count()); }, false},
        {"a copy of another list", [](IntegerListType& l) { IntegerListType c; c.Add(4); l = c; }, true},
        {"cleared and filled again as it was", [](IntegerListType& l) { l.Clear(); l.Add(4); }, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.What);
        const uint64_t before = list.ChangeStamp();
        step.Change(list);
        if (!step.Changes) {
            EXPECT_EQ(list.ChangeStamp(), before);
            continue;
        }
        EXPECT_NE(list.ChangeStamp(), 0u);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), list.ChangeStamp()), 0);
        seen.push_back(list.ChangeStamp());
    }
    const uint64_t stamp = list.ChangeStamp();
    other = std::move(list);
    EXPECT_EQ(other.ChangeStamp(), stamp);
    EXPECT_EQ(list.ChangeStamp(), 0u);
    other.Delete(0);  // emptied, its block kept
    EXPECT_TRUE(other.Empty());
    EXPECT_NE(other.ChangeStamp(), stamp);
}

TEST(IntegerList, ClearGivesTheStorageBack) {
    IntegerListType list;
    const IntegerListStoreFigures before = GetIntegerListStoreFigures();
    for (int32_t i = 0; i < 1000; ++i) list.Add(i);
    EXPECT_EQ(GetIntegerListStoreFigures().EntryBytes - before.EntryBytes, 1024 * 4);
    list.Clear();
    EXPECT_EQ(GetIntegerListStoreFigures().EntryBytes, before.EntryBytes);
    EXPECT_EQ(GetIntegerListStoreFigures().LiveLists, before.LiveLists);
}

// The walk over a grid's lists with storage passes the others a block at a time: lists filled at
// a block's first and last place and just past it, one emptied by its last delete (it may
// keep its storage), and a grid whose length is no whole number of blocks, with the walk
// started inside a block, must all be found as a list-by-list walk finds them.
TEST(IntegerList, TheWalkOverFilledListsFindsEveryOneAndClearsThem) {
    struct Case {
        int32_t Count;
        std::vector<int32_t> Filled;
        int32_t EmptiedByDelete;  // -1 none
    };
    const Case cases[] = {
        {5000, {}, -1},
        {5000, {0}, -1},
        {5000, {1023, 1024, 1025}, -1},
        {5000, {2047, 4999}, 3000},
        {3000, {2999}, 2048},  // a short last block
        {7, {3, 6}, 5},        // shorter than one block
    };
    // With few blocks in the store the clear and the list of filled lists walk the blocks;
    // with as many blocks as lists elsewhere they walk the range. Both must agree.
    for (const bool crowded : {false, true})
    for (const Case& c : cases) {
        std::vector<IntegerListType> elsewhere(crowded ? size_t(c.Count) : 0);
        for (IntegerListType& list : elsewhere) list.Add(0);
        std::vector<IntegerListType> lists(size_t(c.Count));
        for (const int32_t i : c.Filled) lists[size_t(i)].Add(i);
        if (c.EmptiedByDelete >= 0) {
            lists[size_t(c.EmptiedByDelete)].Add(1);
            lists[size_t(c.EmptiedByDelete)].Delete(0);
        }
        for (const int32_t from : {0, 1, 1024, 2500}) {
            // The list emptied by a delete keeps its storage: the walk visits it, so that a
            // clear gives that back too.
            std::vector<int32_t> expected, walked;
            for (int32_t i = from; i < c.Count; ++i)
                if (!lists[size_t(i)].Empty() || i == c.EmptiedByDelete) expected.push_back(i);
            for (int32_t i = NextFilledList(lists.data(), from, c.Count); i < c.Count;
                 i = NextFilledList(lists.data(), i + 1, c.Count))
                walked.push_back(i);
            EXPECT_EQ(walked, expected) << c.Count << " lists from " << from;
            if (from == 0) {
                EXPECT_EQ(FilledLists(lists.data(), c.Count), expected) << c.Count << " lists";
            }
        }
        const int64_t live = GetIntegerListStoreFigures().LiveLists;
        ClearLists(lists.data(), c.Count);
        for (const IntegerListType& list : lists) EXPECT_TRUE(list.Empty());
        EXPECT_EQ(GetIntegerListStoreFigures().LiveLists,
                  live - int64_t(c.Filled.size()) - (c.EmptiedByDelete >= 0 ? 1 : 0));
        for (const IntegerListType& list : elsewhere) EXPECT_EQ(list.Count(), 1);
    }
}

// A clear of a range gives back the storage of the lists in it, however the storage came
// there (added, copied, moved in, carried along when a table of lists grew), and nothing of
// lists beside it or moved out of it. Ranges large beside the store, so that the store's
// blocks are walked rather than the range.
TEST(IntegerList, AClearOfARangeGivesBackJustTheStorageInIt) {
    constexpr int32_t Count = 1 << 16;
    struct Case {
        const char* Name;
        int32_t Position;  // where the list with storage lies: in the range, or just outside it
        void (*Fill)(std::vector<IntegerListType>& table, int32_t at, IntegerListType& outside);
        bool Cleared;
    };
    const Case cases[] = {
        {"added first", 0, [](auto& t, int32_t at, auto&) { t[size_t(at)].Add(1); }, true},
        {"added last", Count - 1, [](auto& t, int32_t at, auto&) { t[size_t(at)].Add(1); }, true},
        {"just past the range", Count, [](auto& t, int32_t at, auto&) { t[size_t(at)].Add(1); }, false},
        {"copied in", 77, [](auto& t, int32_t at, auto& o) { o.Add(1), t[size_t(at)] = o; }, true},
        {"moved in", 77, [](auto& t, int32_t at, auto& o) { o.Add(1), t[size_t(at)] = std::move(o); }, true},
        {"moved out", 77, [](auto& t, int32_t at, auto& o) { t[size_t(at)].Add(1), o = std::move(t[size_t(at)]); },
         false},
        {"carried by growth", 5,
         [](auto& t, int32_t at, auto&) {
             std::vector<IntegerListType> grown(size_t(at) + 1);
             grown[size_t(at)].Add(1);
             grown.reserve(t.size());  // the lists move to new storage
             grown.resize(t.size());
             t.swap(grown);
         },
         true},
    };
    for (const Case& c : cases) {
        std::vector<IntegerListType> table(Count + 1);
        IntegerListType outside;
        c.Fill(table, c.Position, outside);
        const int64_t live = GetIntegerListStoreFigures().LiveLists;
        const std::vector<int32_t> outsideBefore = Entries(outside), pastBefore = Entries(table[Count]);
        EXPECT_EQ(FilledLists(table.data(), Count),
                  c.Cleared ? std::vector<int32_t>{c.Position} : std::vector<int32_t>{})
            << c.Name;
        ClearLists(table.data(), Count);
        for (int32_t i = 0; i < Count; ++i) ASSERT_TRUE(table[size_t(i)].Empty()) << c.Name << " list " << i;
        EXPECT_EQ(GetIntegerListStoreFigures().LiveLists, live - (c.Cleared ? 1 : 0)) << c.Name;
        EXPECT_EQ(Entries(outside), outsideBefore) << c.Name;
        EXPECT_EQ(Entries(table[Count]), pastBefore) << c.Name;
        if (c.Cleared && c.Position < Count) {  // the emptied list takes storage again as before
            table[size_t(c.Position)].Add(2);
            EXPECT_EQ(Entries(table[size_t(c.Position)]), std::vector<int32_t>{2}) << c.Name;
        }
    }
}

// The per-cell and per-region index lists of a full-size empty map: six cell grids and
// two region grids of 32-bit handles, and nothing in the store.
TEST(IndexGrids, EmptyFullSizeMapCostsLittle) {
    ResetWorldTables();
    const size_t gridBytes = sizeof(MapObjectCells) + sizeof(MapItemCells) + sizeof(MapFXCells) +
                             sizeof(MapSoundSourceCells) + sizeof(MapAnimalCells) +
                             sizeof(MapCharacterCells) + sizeof(MapObjectRegions) + sizeof(MapFXRegions);
    const IntegerListStoreFigures store = GetIntegerListStoreFigures();
    const double mib = double(gridBytes + store.EntryBytes + store.BookkeepingBytes) / (1024 * 1024);
    RecordProperty("EmptyIndexGridMiB", std::to_string(mib));
    std::printf("empty index grids of a 1024 x 1024 map: %.2f MiB\n", mib);
    EXPECT_EQ(gridBytes, size_t(6) * CellGridSize * 4 + size_t(2) * RegionGridSize * 4);
    EXPECT_EQ(store.LiveLists, 0);
    EXPECT_EQ(store.EntryBytes, 0);
    EXPECT_LT(mib, 40.0);
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QM_ASAN 1
#endif
#endif
#if !defined(__SANITIZE_ADDRESS__) && !defined(QM_ASAN)
// The allocator's own figures: filling many cells and resetting the world gives the heap back.
TEST(IndexGrids, ResetReturnsTheHeapToTheAllocator) {
    ResetWorldTables();
    const size_t before = mallinfo2().uordblks;
    for (int32_t cell = 0; cell < CellGridSize; cell += 4) {
        MapObjectCells[cell].Add(cell);
        MapFXCells[cell].Add(-1);
    }
    const size_t filled = mallinfo2().uordblks;
    EXPECT_GT(filled, before + size_t(CellGridSize / 4) * 2 * 16);
    ResetWorldTables();
    const size_t after = mallinfo2().uordblks;
    EXPECT_LT(after, before + 64 * 1024) << "heap in use before " << before << ", after " << after;
}
#endif

}  // namespace
