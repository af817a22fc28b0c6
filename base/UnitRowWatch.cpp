/*
 * Keeps rows of objects and inventories, and the places of walks, valid while rows are removed.
 * Watches register pointers to the caller's variables here, and the removal functions renumber or
 * step back through those pointers. Each destructor unregisters its pointer, so a watched variable
 * must outlive its watch.
 */
#include "base/UnitRowWatch.h"

#include <algorithm>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"

namespace {

struct InventoryWatchType {
    int32_t Character;
    int32_t* Row;
};

std::vector<std::vector<int32_t>*> WatchedLists;
std::vector<int32_t*> WatchedRows;
// The places of the walks, by WalkedList.
std::vector<int32_t*> WalkPlaces[2];
std::vector<InventoryWatchType> WatchedInventoryRows;

template <typename T> void Forget(std::vector<T>& watched, T entry) {
    watched.erase(std::find(watched.begin(), watched.end(), entry));
}

std::vector<int32_t*>& PlacesOf(WalkedList list) { return WalkPlaces[size_t(list)]; }

// With a place of 5, removing row 3 gives 4; removing row 0 at place 0 gives -1, and the walk's
// next increment returns to 0.
void StepBack(WalkedList list, int32_t removed) {
    for (int32_t* place : PlacesOf(list))
        if (*place >= removed) --*place;
}

}  // namespace

ObjectRowWatch::ObjectRowWatch(std::vector<int32_t>& rows) : Rows(&rows) { WatchedLists.push_back(Rows); }
ObjectRowWatch::ObjectRowWatch(int32_t& row) : Row(&row) { WatchedRows.push_back(Row); }
ObjectRowWatch::~ObjectRowWatch() {
    // Just one of the two pointers is set, by the constructor used, and it tells which register
    // holds the entry.
    if (Rows)
        Forget(WatchedLists, Rows);
    else
        Forget(WatchedRows, Row);
}

WatchedObject::WatchedObject(int32_t row) : Now(row), Generation(MapGeneration) {}

int32_t WatchedObject::Row() const { return Generation == MapGeneration && MapObjectRow(Now) ? Now : -1; }

RowWalk::RowWalk(WalkedList list, int32_t& place) : List(list), Place(&place) { PlacesOf(List).push_back(Place); }
RowWalk::~RowWalk() { Forget(PlacesOf(List), Place); }

InventoryRowWatch::InventoryRowWatch(int32_t character, int32_t& row) : Row(&row) {
    WatchedInventoryRows.push_back({character, Row});
}
InventoryRowWatch::~InventoryRowWatch() {
    WatchedInventoryRows.erase(std::find_if(WatchedInventoryRows.begin(), WatchedInventoryRows.end(),
                                            [this](const InventoryWatchType& w) { return w.Row == Row; }));
}

bool RenumberRemovedRow(int32_t& ref, int32_t removed) {
    if (ref == removed) {
        ref = -1;
        return true;
    }
    // A reference that is already -1 stays -1 for a removed row of 0 or more.
    if (ref > removed) --ref;
    return false;
}

void RenumberWatchedObjectRows(int32_t removed) {
    for (std::vector<int32_t>* rows : WatchedLists)
        for (int32_t& r : *rows) RenumberRemovedRow(r, removed);
    for (int32_t* row : WatchedRows) RenumberRemovedRow(*row, removed);
    StepBack(WalkedList::MapObjects, removed);
}

void StepBackActiveRowWalks(int32_t removed) { StepBack(WalkedList::ActiveObjects, removed); }

void EraseInventoryRow(std::vector<InventoryItemType>& inventory, int32_t row) {
    if (row < 0 || row >= int32_t(inventory.size())) return;
    inventory.erase(inventory.begin() + row);
    // The erase is done by now; what follows only serves the watches.
    if (WatchedInventoryRows.empty()) return;
    // The watches name an inventory by its owner's row of CharacterList.
    for (size_t character = 0; character < CharacterList.size(); ++character) {
        // The owner is found by address, so the inventory must be the character's own vector; for
        // a copy no watch is renumbered.
        if (&CharacterList[character].Inventory != &inventory) continue;
        for (const InventoryWatchType& w : WatchedInventoryRows)
            if (w.Character == int32_t(character)) RenumberRemovedRow(*w.Row, row);
        return;
    }
}
