// Rows kept on what they name while rows are removed: rows of MapObjectList, walks of
// MapObjectList and ActiveObjectList by place, and rows of a character's Inventory. A row is
// the identity of what it names, and removing a row renumbers every row past it. Any layer
// that raises events while it holds rows watches them: a handler may delete objects
// (script/ObjectRows.h: RemoveMapObjectRow, the one way a row leaves MapObjectList) or take
// items out of an inventory (EraseInventoryRow below, the one way a row leaves one).
#pragma once

#include <cstdint>
#include <vector>

struct InventoryItemType;

// Keeps MapObjectList rows on their objects while it lives: each stays on its object, or
// becomes -1 when that object is removed. A list may grow while it is watched.
class ObjectRowWatch {
  public:
    explicit ObjectRowWatch(std::vector<int32_t>& rows);
    explicit ObjectRowWatch(int32_t& row);
    ~ObjectRowWatch();
    ObjectRowWatch(const ObjectRowWatch&) = delete;
    ObjectRowWatch& operator=(const ObjectRowWatch&) = delete;

  private:
    std::vector<int32_t>* Rows = nullptr;
    int32_t* Row = nullptr;
};

// One object followed through handlers that may delete rows or load another world.
class WatchedObject {
  public:
    explicit WatchedObject(int32_t row);
    // The object's row now; -1 when it was removed, or when the world it stood in was
    // replaced (the row would name an object of the new one).
    int32_t Row() const;

  private:
    int32_t Now;
    ObjectRowWatch Watch{Now};
    uint32_t Generation;
};

// The lists a walk by place may go over.
enum class WalkedList : uint8_t { MapObjects, ActiveObjects };

// Keeps a walk of MapObjectList or ActiveObjectList by place on its row while it lives: when a
// row of that list at or before the place is removed, the place steps back by one, so that
// the walk's next step reaches the row that moved up into it.
class RowWalk {
  public:
    RowWalk(WalkedList list, int32_t& place);
    ~RowWalk();
    RowWalk(const RowWalk&) = delete;
    RowWalk& operator=(const RowWalk&) = delete;

  private:
    WalkedList List;
    int32_t* Place;
};

// Keeps a row of a character's Inventory on its item row while it lives: it stays on the
// row, or becomes -1 when that row is taken out.
class InventoryRowWatch {
  public:
    InventoryRowWatch(int32_t character, int32_t& row);
    ~InventoryRowWatch();
    InventoryRowWatch(const InventoryRowWatch&) = delete;
    InventoryRowWatch& operator=(const InventoryRowWatch&) = delete;

  private:
    int32_t* Row;
};

// A reference into a list whose row `removed` has just left it: -1 when it named that row,
// one lower when it lay past it. True when it named the removed row.
bool RenumberRemovedRow(int32_t& ref, int32_t removed);

// For the routine that removes rows. Row `removed` of MapObjectList is gone: every watched
// row is renumbered and every walk at or past it steps back by one.
void RenumberWatchedObjectRows(int32_t removed);
// Row `removed` of ActiveObjectList is gone: every walk at or past it steps back by one.
void StepBackActiveRowWalks(int32_t removed);

// Takes row `row` out of `inventory` (a character's Inventory); the watched rows of that
// inventory are renumbered. Nothing for a row outside it.
void EraseInventoryRow(std::vector<InventoryItemType>& inventory, int32_t row);
