// Proximity triggers. Characters, placed objects and lying items react in their scripts when
// the player (or, for a character, the character itself) comes near, comes near on about the
// same level, lands close by or goes away. Each is a crossing test on one frame's motion,
// from the old point to the new one: nothing is remembered between frames, so standing still
// inside a radius raises nothing.
//
// The handlers run at once, nested, and may add, delete or move rows of the very lists being
// walked. So every walk goes over a copy of a cell's list, takes each row's position afresh,
// skips a row that no longer exists (the copied object rows follow their objects through a
// deletion's renumbering) and stops altogether when a handler has replaced the world (a
// load).
#include "game/UnitProximity.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitRowWatch.h"
#include "base/UnitSettings.h"
#include "game/UnitPlayer.h"
#include "script/UnitEvents.h"
#include "script/ScriptRunState.h"
#include "world/UnitGrid.h"
#include "world/UnitSolidObjects.h"

namespace {

constexpr float NearHeightTolerance = 1.0f;  // the greatest height difference of "near on the same level"
constexpr int32_t ZoneRadius = 4;            // cells around a landing point

// The four events of one owner kind, by their rows in that kind's event table.
struct ProximityEventsType {
    uint8_t OwnerKind;
    int32_t Near, NearH, Zone, Far;
};
constexpr ProximityEventsType CharacterProximity{OwnerCharacter, CharacterEventNear, CharacterEventNearH,
                                                 CharacterEventZone, CharacterEventFar};
constexpr ProximityEventsType ObjectProximity{OwnerObject, ObjectEventNear, ObjectEventNearH, ObjectEventZone,
                                              ObjectEventFar};
constexpr ProximityEventsType ItemProximity{OwnerItem, ItemEventNear, ItemEventNearH, ItemEventZone,
                                            ItemEventFar};

// One thing as the tests see it: where it is, its radii and the type whose script answers.
struct ThingType {
    Vector3Type Point;
    float Near = 0, Far = 0;  // a radius of 0 or less switches its events off
    float Scale = 1;          // every distance is divided by it (objects that grow their radii)
    bool FarIn3D = false;     // objects leave by the straight distance, the rest horizontally
    int32_t TypeRow = -1;
};

// Each reader answers false for a row (or a row's type) that does not exist any more.
// `elevated`: an object's or item's point is raised by its height offset (the crossing
// tests), or taken at its position (a landing).
bool CharacterThing(int32_t row, bool, ThingType& t) {
    if (row < 0 || row >= static_cast<int32_t>(MapCharacterList.size())) return false;
    const CharacterInstanceType& instance = MapCharacterList[size_t(row)];
    if (instance.Character < 0 || instance.Character >= static_cast<int32_t>(CharacterList.size())) return false;
    const CharacterItemType& c = CharacterList[size_t(instance.Character)];
    t = {instance.Pose.Position, c.EventNearDist, c.EventFarDist, 1, false, instance.Character};
    return true;
}
bool ObjectThing(int32_t row, bool elevated, ThingType& t) {
    if (row < 0 || row >= static_cast<int32_t>(MapObjectList.size())) return false;
    const MapObjectItemType& o = MapObjectList[size_t(row)];
    const ObjectItemType* type = ObjectTypeRow(o.ObjectType);
    if (!type) return false;
    t = {o.Position, type->EventNearDist, type->EventFarDist, type->DistScaleMode == 1 ? o.Scale : 1.0f, true,
         o.ObjectType};
    if (elevated) t.Point.y += o.HeightOffset;
    return true;
}
// Whether an object's type grows its radii with the object's scale; read before the rest of
// the object, as most objects far from the player are passed over by it alone.
bool ScaledObject(int32_t row) {
    if (row < 0 || row >= static_cast<int32_t>(MapObjectList.size())) return false;
    const ObjectItemType* type = ObjectTypeRow(MapObjectList[size_t(row)].ObjectType);
    return type && type->DistScaleMode == 1;
}
bool ItemThing(int32_t row, bool elevated, ThingType& t) {
    if (row < 0 || row >= static_cast<int32_t>(MapItemList.size())) return false;
    const MapItemItemType& i = MapItemList[size_t(row)];
    if (i.Item < 0 || i.Item >= static_cast<int32_t>(GroundItemList.size())) return false;
    const ItemItemType& type = GroundItemList[size_t(i.Item)];
    t = {i.Position, type.EventNearDist, type.EventFarDist, 1, false, i.Item};
    if (elevated) t.Point.y += i.HeightOffset;
    return true;
}

// The three kinds of things in the order a cell's walks take them.
struct ThingKindType {
    const ProximityEventsType* Events;
    const IntegerListType& (*Cell)(int32_t cell);  // the kind's list of a cell of the map
    bool (*Read)(int32_t row, bool elevated, ThingType& t);
};
const ThingKindType ThingKinds[] = {
    {&CharacterProximity, [](int32_t cell) -> const IntegerListType& { return MapCharacterCells[cell]; },
     CharacterThing},
    {&ObjectProximity, [](int32_t cell) -> const IntegerListType& { return MapObjectCells[cell]; }, ObjectThing},
    {&ItemProximity, [](int32_t cell) -> const IntegerListType& { return MapItemCells[cell]; }, ItemThing}};

// The largest radius of the types of a kind, and whether some type's radii grow with its
// objects' scale (and so have no bound of their own). ScaledRadius bounds the radii of those
// types before the scale: a radius that is not a number gives no bound.
struct KindReachType {
    float Radius = 0;
    bool Scaled = false;
    float ScaledRadius = 0;
};
template <typename Row> KindReachType LargestRadius(const std::vector<Row>& rows, bool skipScaled) {
    KindReachType reach;
    for (const Row& type : rows) {
        const float own = std::max(type.EventNearDist, type.EventFarDist);
        if (skipScaled && type.DistScaleMode == 1) {
            reach.Scaled = reach.Scaled || own > 0;
            for (const float r : {type.EventNearDist, type.EventFarDist})
                reach.ScaledRadius =
                    std::isnan(r) ? std::numeric_limits<float>::infinity() : std::max(reach.ScaledRadius, r);
            continue;
        }
        reach.Radius = std::max(reach.Radius, own);
    }
    return reach;
}
// Per kind, in ThingKinds' order.
std::array<KindReachType, 3> KindReaches() {
    return {LargestRadius(CharacterList, /*skipScaled=*/false), LargestRadius(GroundObjectList, /*skipScaled=*/true),
            LargestRadius(GroundItemList, /*skipScaled=*/false)};
}
// The reach of a cell's objects of scaled types: their largest scale times the largest radius
// of those types, with the margin Crossing gives its own test.
float ScaledReach(const KindReachType& reach, int32_t cell) {
    const float scale = LargestEventScaleInCell(cell);
    return scale > 0 ? reach.ScaledRadius * scale * 1.001f : 0.0f;
}
// Every event needs one end of the motion horizontally within a radius of the thing, and a
// thing lies in the cell it is filed in (its movers keep it so). So a cell farther from both
// ends than the largest radius holds nothing that can react; half a cell is added for a
// thing on the cell's edge that rounding filed in its neighbour.
class CellReachType {
  public:
    CellReachType(const Vector3Type& a, const Vector3Type& b) : a_(a), b_(b) {
        width_ = float(CellSizeX), depth_ = float(CellSizeZ);
        left_ = -float(MapWidth / 2) * width_, top_ = float(MapHeight / 2) * depth_;
        slack_ = std::max(width_, depth_) / 2;
    }
    bool Within(int32_t column, int32_t row, float radius) const {
        if (!(radius > 0)) return false;
        const float x0 = left_ + float(column) * width_, z1 = top_ - float(row) * depth_;
        const float reach = radius + slack_;
        return Gap(a_, x0, z1) <= reach * reach || Gap(b_, x0, z1) <= reach * reach;
    }

  private:
    // The squared horizontal distance from p to the cell whose least x is x0 and greatest z z1.
    float Gap(const Vector3Type& p, float x0, float z1) const {
        const float dx = std::max({x0 - p.x, 0.0f, p.x - (x0 + width_)});
        const float dz = std::max({(z1 - depth_) - p.z, 0.0f, p.z - z1});
        return dx * dx + dz * dz;
    }
    Vector3Type a_, b_;
    float width_, depth_, left_, top_, slack_;
};

struct CrossingType {
    bool Near = false, NearH = false, Far = false;
};

// The crossing tests of a thing for a mover from p0 to p1 (or, for a moving character, of
// the player at the thing's point for the character's two ends).
CrossingType Crossing(const ThingType& t, const Vector3Type& p0, const Vector3Type& p1) {
    CrossingType c;
    if (t.Near <= 0 && t.Far <= 0) return c;
    const float dx0 = t.Point.x - p0.x, dz0 = t.Point.z - p0.z, dx1 = t.Point.x - p1.x, dz1 = t.Point.z - p1.z;
    const float hh0 = dx0 * dx0 + dz0 * dz0, hh1 = dx1 * dx1 + dz1 * dz1;
    // Most things of the window lie far outside their radii at both ends. Every event needs an
    // end horizontally within a radius (the straight distance is never shorter), so those are
    // done here without a root; the margin covers the rounding of the squares.
    if (t.Scale > 0) {
        const float reach = std::max(t.Near, t.Far) * t.Scale * 1.001f;
        if (hh0 > reach * reach && hh1 > reach * reach) return c;
    }
    const float dy0 = t.Point.y - p0.y, dy1 = t.Point.y - p1.y;
    const float s = t.Scale;
    const float h0 = std::sqrt(hh0) / s, h1 = std::sqrt(hh1) / s;
    const float d0 = std::sqrt(hh0 + dy0 * dy0) / s, d1 = std::sqrt(hh1 + dy1 * dy1) / s;
    const float e0 = std::fabs(dy0) / s, e1 = std::fabs(dy1) / s;
    if (t.Near > 0) {
        c.Near = d0 > t.Near && d1 <= t.Near;
        c.NearH = (h0 > t.Near || e0 > NearHeightTolerance) && h1 <= t.Near && e1 <= NearHeightTolerance;
    }
    if (t.Far > 0) c.Far = t.FarIn3D ? d0 <= t.Far && d1 > t.Far : h0 <= t.Far && h1 > t.Far;
    return c;
}

// A walk over the things of some cells. A handler that loads another world leaves every row
// of this walk meaningless: the walk ends there.
class ProximityWalk {
  public:
    ProximityWalk() : generation_(MapGeneration) {}
    bool Live() const { return MapGeneration == generation_; }

    // Raises one event of a thing; false when the walk must end.
    bool Raise(const ProximityEventsType& events, int32_t event, int32_t typeRow, int32_t row) {
        ++raised_;
        switch (events.OwnerKind) {
        case OwnerCharacter:
            RunCharacterEvent(typeRow, event, row);
            break;
        case OwnerObject:
            RunObjectEvent(typeRow, event, row);
            break;
        default:
            RunItemEvent(typeRow, event, row);
            break;
        }
        return Live();
    }
    // NEAR (with ZONE after it when the mover is on the ground), then NEARH. After each
    // handler the thing is looked up again through `row`, which a watched copy keeps on its
    // object: the handler may have deleted it or rows before it. NEARH is tested after the
    // handlers before it, by `retest` (the crossing as things stand now): a handler that moved
    // the thing or the player decides it.
    template <typename Retest>
    bool RaiseApproach(const ThingKindType& kind, const int32_t& row, CrossingType c, bool zone, Retest retest) {
        ThingType t;
        const uint32_t before = raised_;
        if (c.Near) {
            if (!kind.Read(row, true, t) || !Raise(*kind.Events, kind.Events->Near, t.TypeRow, row)) return Live();
            if (zone && (!kind.Read(row, true, t) || !Raise(*kind.Events, kind.Events->Zone, t.TypeRow, row)))
                return Live();
        }
        if (raised_ != before) c = retest();
        if (c.NearH && kind.Read(row, true, t)) return Raise(*kind.Events, kind.Events->NearH, t.TypeRow, row);
        return true;
    }

    // The rows of a cell's list of a kind as it stands now, holes left out. A handler that
    // deletes an object turns its copied row to -1 and moves the rows past it down.
    const std::vector<int32_t>& Snapshot(const ThingKindType& kind, int32_t cell) {
        std::vector<int32_t>& rows = kind.Events == &ObjectProximity ? objectRows_ : rows_;
        rows.clear();
        for (int32_t row : kind.Cell(cell))
            if (row >= 0) rows.push_back(row);
        return rows;
    }

    uint32_t RaisedCount() const { return raised_; }

  private:
    uint32_t generation_;
    uint32_t raised_ = 0;
    std::vector<int32_t> rows_, objectRows_;
    ObjectRowWatch objectWatch_{objectRows_};
};

}  // namespace

void PlayerNearEvents(const Vector3Type& previous, const Vector3Type& motion, bool zone) {
    const Vector3Type next = VectorAdd(previous, motion);
    const CellSquareType window = CellSquare(GetCellX(previous.x, previous.z), GetCellY(previous.x, previous.z),
                                             SystemSettings.MAPSEEDIST);
    const std::array<KindReachType, 3> reaches = KindReaches();
    const CellReachType reach(previous, next);
    ProximityWalk walk;
    for (int32_t column = window.FirstColumn; column <= window.LastColumn; ++column)
        for (int32_t cellRow = window.FirstRow; cellRow <= window.LastRow; ++cellRow) {
            const int32_t cell = CellIndex(column, cellRow);
            for (size_t k = 0; k < std::size(ThingKinds); ++k) {
                const ThingKindType& kind = ThingKinds[k];
                if (kind.Cell(cell).Empty()) continue;
                // Beyond the reach of the bounded radii only objects of scaled types can react.
                const bool onlyScaled = !reach.Within(column, cellRow, reaches[k].Radius);
                if (onlyScaled && !reaches[k].Scaled) continue;
                // Most cells' scaled objects lie beyond their own reach, largest scale and all.
                if (onlyScaled && !reach.Within(column, cellRow, ScaledReach(reaches[k], cell))) continue;
                ThingType t;
                auto tested = [&](int32_t row) {
                    return (!onlyScaled || ScaledObject(row)) && kind.Read(row, true, t);
                };
                // First every thing of the kind that the player approached...
                const std::vector<int32_t>& rows = walk.Snapshot(kind, cell);
                const uint32_t raisedBefore = walk.RaisedCount();
                size_t firstLeft = rows.size();
                for (size_t i = 0; i < rows.size(); ++i) {
                    if (!tested(rows[i])) continue;
                    const CrossingType c = Crossing(t, previous, next);
                    if (c.Far) firstLeft = std::min(firstLeft, i);
                    const auto retest = [&] {
                        ThingType now;
                        return kind.Read(rows[i], true, now) ? Crossing(now, previous, next) : CrossingType{};
                    };
                    if (!walk.RaiseApproach(kind, rows[i], c, zone, retest)) return;
                }
                // ...then, over the list as the handlers left it, those the player left. When no
                // handler ran, the list and the things are as they were: the walk starts at the
                // first thing that was found left.
                size_t from = 0;
                if (walk.RaisedCount() == raisedBefore)
                    from = firstLeft;
                else
                    walk.Snapshot(kind, cell);
                for (size_t i = from; i < rows.size(); ++i) {
                    const int32_t row = rows[i];
                    if (tested(row) && Crossing(t, previous, next).Far &&
                        !walk.Raise(*kind.Events, kind.Events->Far, t.TypeRow, row))
                        return;
                }
            }
        }
}

void CharacterNearEvents(int32_t instance, const Vector3Type& previous, const Vector3Type& motion, bool zone) {
    const ThingKindType& kind = ThingKinds[0];
    const Vector3Type next = VectorAdd(previous, motion);
    // The character is the mover here and the player the fixed point, where he is now.
    const auto crossing = [&] {
        ThingType t;
        if (!CharacterThing(instance, true, t)) return CrossingType{};
        t.Point = PlayerPose.Position;
        return Crossing(t, previous, next);
    };
    CrossingType c = crossing();
    ProximityWalk walk;
    if (!walk.RaiseApproach(kind, instance, c, zone, crossing)) return;
    if (walk.RaisedCount() > 0) c = crossing();
    ThingType t;
    if (!c.Far || !CharacterThing(instance, true, t)) return;
    walk.Raise(CharacterProximity, CharacterProximity.Far, t.TypeRow, instance);
}

void ZoneEvents(const Vector3Type& point) {
    const CellSquareType window =
        CellSquare(GetCellX(point.x, point.z), GetCellY(point.x, point.z), ZoneRadius);
    ProximityWalk walk;
    for (int32_t column = window.FirstColumn; column <= window.LastColumn; ++column)
        for (int32_t cellRow = window.FirstRow; cellRow <= window.LastRow; ++cellRow) {
            const int32_t cell = CellIndex(column, cellRow);
            for (const ThingKindType& kind : ThingKinds) {
                if (kind.Cell(cell).Empty()) continue;
                ThingType t;
                // A landing measures from the thing's own position, unscaled and unraised.
                for (int32_t row : walk.Snapshot(kind, cell))
                    if (kind.Read(row, false, t) && t.Near > 0 && VectorDistance(t.Point, point) <= t.Near &&
                        !walk.Raise(*kind.Events, kind.Events->Zone, t.TypeRow, row))
                        return;
            }
        }
}
