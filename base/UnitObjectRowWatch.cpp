/*
 * Keeps object rows and walk places right while rows leave their lists. Watches and walks register
 * pointers to the caller's own storage, and the two functions called after a removal write the new
 * numbers through them. The destructors unregister the pointers, so the storage must outlive its
 * watch.
 */
#include "base/UnitObjectRowWatch.h"

#include <algorithm>

#include "base/UnitGlobal_Map.h"

namespace {

std::vector<std::vector<int32_t>*> Watched;
std::vector<int32_t*> WatchedActivePlaces;

}  // namespace

ObjectRowWatch::ObjectRowWatch(std::vector<int32_t>& rows) : Rows(&rows) { Watched.push_back(Rows); }
ObjectRowWatch::~ObjectRowWatch() { Watched.erase(std::find(Watched.begin(), Watched.end(), Rows)); }

WatchedObject::WatchedObject(int32_t row) : Rows{row}, Watch(Rows), Generation(MapGeneration) {}

int32_t WatchedObject::Row() const {
    // The generation is compared first, since a row number from a replaced world may well exist in
    // the new one.
    return Generation == MapGeneration && MapObjectRow(Rows[0]) ? Rows[0] : -1;
}

ActiveRowWalk::ActiveRowWalk(int32_t& place) : Place(&place) { WatchedActivePlaces.push_back(Place); }
ActiveRowWalk::~ActiveRowWalk() {
    WatchedActivePlaces.erase(std::find(WatchedActivePlaces.begin(), WatchedActivePlaces.end(), Place));
}

bool RenumberRemovedRow(int32_t& ref, int32_t removed) {
    if (ref == removed) {
        ref = -1;
        return true;
    }
    if (ref > removed) --ref;
    return false;
}

void RenumberWatchedObjectRows(int32_t removed) {
    for (std::vector<int32_t>* rows : Watched)
        for (int32_t& r : *rows) RenumberRemovedRow(r, removed);
}

void StepBackActiveRowWalks(int32_t removed) {
    for (int32_t* place : WatchedActivePlaces)
        if (*place >= removed) --*place;
}
