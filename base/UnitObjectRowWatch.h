// Rows of MapObjectList and places in ActiveObjectList kept on their objects while rows are
// removed. A placed object's row is its identity, and removing a row renumbers every row
// past it (script/ObjectRows.h: RemoveMapObjectRow, the one way a row leaves the list). Any
// layer that raises events while it holds rows watches them: a handler may delete objects.
#pragma once

#include <cstdint>
#include <vector>

// Keeps a list of MapObjectList rows on their objects while it lives: each stays on its
// object, or becomes -1 when that object is removed.
class ObjectRowWatch {
  public:
    explicit ObjectRowWatch(std::vector<int32_t>& rows);
    ~ObjectRowWatch();
    ObjectRowWatch(const ObjectRowWatch&) = delete;
    ObjectRowWatch& operator=(const ObjectRowWatch&) = delete;

  private:
    std::vector<int32_t>* Rows;
};

// One object followed through handlers that may delete rows or load another world.
class WatchedObject {
  public:
    explicit WatchedObject(int32_t row);
    // The object's row now; -1 when it was removed, or when the world it stood in was
    // replaced (the row would name an object of the new one).
    int32_t Row() const;

  private:
    std::vector<int32_t> Rows;
    ObjectRowWatch Watch;
    uint32_t Generation;
};

// Keeps a walk of ActiveObjectList by place on its row while it lives: when a row at or
// before the place is removed, the place steps back by one, so that the walk's next step
// reaches the row that moved up into it.
class ActiveRowWalk {
  public:
    explicit ActiveRowWalk(int32_t& place);
    ~ActiveRowWalk();
    ActiveRowWalk(const ActiveRowWalk&) = delete;
    ActiveRowWalk& operator=(const ActiveRowWalk&) = delete;

  private:
    int32_t* Place;
};

// A reference into a list whose row `removed` has just left it: -1 when it named that row,
// one lower when it lay past it. True when it named the removed row.
bool RenumberRemovedRow(int32_t& ref, int32_t removed);

// For the routine that removes rows. Row `removed` of MapObjectList is gone: every watched
// row is renumbered.
void RenumberWatchedObjectRows(int32_t removed);
// Row `removed` of ActiveObjectList is gone: every walk at or past it steps back by one.
void StepBackActiveRowWalks(int32_t removed);
