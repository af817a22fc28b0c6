// The one way a row leaves MapObjectList. A placed object's row is its identity
// everywhere, so removing a row renumbers every reference to an object by row: references
// to the removed object become -1 (and what hung on it is let go), references past it move
// down by one. The references: effects and sound sources attached to objects, characters
// and objects linked to objects, what characters stand in or have overhead, the moved-objects
// list, object-owned schedules, the scene's light object, the target bar, the object health
// display, the camera's object targets, the GPS target, the use target, the driven and the
// steered object, and every row a command is watching (below).
//
// A command that raises events while it works through objects (a handler may add or
// delete rows) watches the rows it chose: each stays on its object, or becomes -1 when
// that object is removed.
#pragma once

#include <cstdint>
#include <vector>

// Removes row `row` (nothing for a row outside the list). The object cell and region lists
// are not rebuilt: the caller rebuilds them once it is done (RebuildObjectGrid).
void RemoveMapObjectRow(int32_t row);

// Keeps a list of MapObjectList rows on their objects while it lives.
class ObjectRowWatch {
  public:
    explicit ObjectRowWatch(std::vector<int32_t>& rows);
    ~ObjectRowWatch();
    ObjectRowWatch(const ObjectRowWatch&) = delete;
    ObjectRowWatch& operator=(const ObjectRowWatch&) = delete;

  private:
    std::vector<int32_t>* Rows;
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
