// The player's targets and their uses. The use target is chosen afresh every frame; the
// mouse buttons then act on it. Every use raises script events whose handlers may delete,
// add or move rows, load another world or clear the use's answer (CANUSE, CANGET), so
// after each event the use goes on only while its target is still the row it chose.
#include "game/UnitTargets.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/UnitFixedSounds.h"
#include "audio/UnitSound.h"
#include "base/UnitActions.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Input.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitGlobal_PlayerPanels.h"
#include "base/UnitObjectKinds.h"
#include "base/UnitUtils.h"
#include "game/UnitPlayer_local.h"
#include "game/UnitVehicle.h"
#include "graphics/UnitMesh.h"
#include "script/UnitEvents.h"
#include "script/UnitTalk.h"
#include "world/UnitCameraControl.h"
#include "world/UnitCollision.h"
#include "world/UnitGrid.h"
#include "world/UnitGuide.h"
#include "world/UnitSolidObjects.h"

namespace {

constexpr uint8_t TargetNone = 0, TargetIsCharacter = 1, TargetIsObject = 2, TargetIsItem = 3;
// Actions during which the left button uses nothing: jumps, landings, blows, falls and attacks.
constexpr uint8_t FirstBusyAction = ActionJump, LastBusyAction = 73;
// Camera position modes in which the right button hands the controls back (EVENT_FREE).
bool FreeingCameraMode() {
    return CameraPositionMode == 0 || (CameraPositionMode >= 2 && CameraPositionMode <= 5);
}

bool ObjectRowValid(int32_t row) { return row >= 0 && row < int32_t(MapObjectList.size()); }
bool ItemRowValid(int32_t row) { return row >= 0 && row < int32_t(MapItemList.size()); }
bool ModelValid(int32_t model) { return model >= 0 && model < int32_t(Mesh.ModelLibrary.size()); }
const ItemItemType* ItemTypeRow(int32_t row) {
    return row >= 0 && row < int32_t(GroundItemList.size()) ? &GroundItemList[size_t(row)] : nullptr;
}

// A stale vehicle or steered-object row (a saved game's, a script's) counts as none.
bool Driving() { return ObjectRowValid(PlayerVehicle.MainObject); }
bool Steering() { return ObjectRowValid(PlayerVehicle.MovedObject); }

// Whether the searches answer at all; `rodCounts` for the three that the rod stops.
bool SearchesRun(bool rodCounts) {
    const CharacterItemType* c = PlayerRecord();
    if (!c || c->WeaponDrawn || Driving() || Steering()) return false;
    return !(rodCounts && PlayerFishing.RodEquipped);
}

Vector3Type ProbePoint(float ahead) {
    return VectorAdd(PlayerPose.Position, VectorScale(PlayerPose.Forward, ahead));
}

// The cells of the search window in the first view ring's order, clipped to the map.
const std::vector<int32_t>& WindowCells() {
    static std::vector<int32_t> cells;  // reused: the game's one thread
    cells.clear();
    const int32_t column = GetCellX(PlayerPose.Position.x, PlayerPose.Position.z);
    const int32_t row = GetCellY(PlayerPose.Position.x, PlayerPose.Position.z);
    for (const ViewRingOffset& at : ViewRings[0]) {
        if (std::abs(at.ColumnOffset) > TargetSearchRadius || std::abs(at.RowOffset) > TargetSearchRadius)
            continue;
        const int32_t cell = CellIndex(column + at.ColumnOffset, row + at.RowOffset);
        if (cell >= 0) cells.push_back(cell);
    }
    return cells;
}

inline Vector3Type Lifted(const Vector3Type& p, float height) { return {p.x, p.y + height, p.z}; }
Vector3Type ObjectPoint(const MapObjectItemType& o) { return Lifted(o.Position, o.HeightOffset); }
Vector3Type ItemPoint(const MapItemItemType& i) { return Lifted(i.Position, i.HeightOffset); }

// Puts part 0 of an object type's frame model where the object stands, turned as it is.
void PlaceFrameAtObject(int32_t model, const MapObjectItemType& o) {
    const Vector3Type at = ObjectPoint(o);
    Mesh.SetPartPosition(model, 0, at.x, at.y, at.z);
    Mesh.SetPartOrientation(model, 0, o.Direction, o.Up);
}

// The point an object is measured to, or false when it cannot be used at all.
bool UsePoint(const MapObjectItemType& o, const ObjectItemType& t, Vector3Type& point) {
    switch (t.Kind) {
    case ObjectKindVehicle:
        if (!ModelValid(t.FrameModel) || Mesh.GetPartCount(t.FrameModel) < 2) return false;
        PlaceFrameAtObject(t.FrameModel, o);
        Mesh.GetPartWorldPosition(t.FrameModel, /*part=*/1, /*stopLevel=*/-1, o.Scale, point);
        return true;
    case ObjectKindSteered:
        point = ObjectPoint(o);
        return true;
    default:
        if (t.UseAnimation < 0) return false;
        point = ObjectPoint(o);
        return true;
    }
}

// The searches weigh thousands of candidates a frame: their arithmetic stays inline here.
inline Vector3Type Difference(const Vector3Type& a, const Vector3Type& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// The nearest candidate so far: a candidate replaces it only when its distance is strictly
// smaller, so of equal ones the first offered stays. The root is taken only for a candidate
// whose squared distance is below the best one's (no larger root can come of a larger square).
struct NearestType {
    int32_t Row = -1;
    float Distance = 0, Squared = 0;
    bool Offer(int32_t row, const Vector3Type& difference) {
        const float squared = difference.x * difference.x + difference.y * difference.y + difference.z * difference.z;
        if (Row >= 0 && std::isfinite(squared) && squared >= Squared) return false;
        const float distance = VectorLength(difference);
        if (Row >= 0 && !(distance < Distance)) return false;
        Row = row;
        Distance = distance;
        Squared = distance * distance;
        return true;
    }
};

// Every object filed in the search window's cells whose row and type exist, in the window's
// order; the lists' holes and stale rows are passed over.
template <typename Visit> void ForWindowObjects(Visit visit) {
    const int32_t rows = int32_t(MapObjectList.size()), types = int32_t(GroundObjectList.size());
    for (const int32_t cell : WindowCells())
        for (const int32_t row : MapObjectCells[cell]) {
            if (row < 0 || row >= rows) continue;
            const MapObjectItemType& o = MapObjectList[size_t(row)];
            if (o.ObjectType < 0 || o.ObjectType >= types) continue;
            visit(row, o, GroundObjectList[size_t(o.ObjectType)]);
        }
}

// ---- Using things -----------------------------------------------------------------------------

// What a use chose, to see after each event whether the target is still that row: a handler
// may have deleted or moved rows (a deleted object renumbers UseTarget, a load replaces
// every table).
struct ChosenTargetType {
    uint8_t Kind = TargetNone;
    int32_t TypeRow = -1;
    uint32_t Generation = 0;
    MapItemItemType Item;  // an item is told from the one that moved into its row by its record
};

ChosenTargetType ChooseCurrentTarget() {
    ChosenTargetType chosen;
    chosen.Kind = PlayerPointer.UseTargetKind;
    chosen.Generation = MapGeneration;
    if (PlayerPointer.UseTargetKind == TargetIsObject && ObjectRowValid(UseTarget))
        chosen.TypeRow = MapObjectList[size_t(UseTarget)].ObjectType;
    if (PlayerPointer.UseTargetKind == TargetIsItem && ItemRowValid(UseTarget)) {
        chosen.Item = MapItemList[size_t(UseTarget)];
        chosen.TypeRow = chosen.Item.Item;
    }
    return chosen;
}

bool SameItem(const MapItemItemType& a, const MapItemItemType& b) {
    return a.Item == b.Item && a.CellX == b.CellX && a.CellY == b.CellY && a.Position.x == b.Position.x &&
           a.Position.y == b.Position.y && a.Position.z == b.Position.z && a.HeightOffset == b.HeightOffset;
}

bool StillTarget(const ChosenTargetType& chosen) {
    if (MapGeneration != chosen.Generation || PlayerPointer.UseTargetKind != chosen.Kind) return false;
    switch (chosen.Kind) {
    case TargetIsObject:
        return ObjectRowValid(UseTarget) && MapObjectList[size_t(UseTarget)].ObjectType == chosen.TypeRow &&
               ObjectTypeRow(chosen.TypeRow) != nullptr;
    case TargetIsItem:
        return ItemRowValid(UseTarget) && SameItem(MapItemList[size_t(UseTarget)], chosen.Item) &&
               ItemTypeRow(chosen.TypeRow) != nullptr;
    default:
        return false;
    }
}

bool CarriesItemType(const CharacterItemType& c, int32_t itemType) {
    for (const InventoryItemType& row : c.Inventory)
        if (row.Item == itemType) return true;
    return false;
}

// An animation of the type's first model still running at the object's time.
bool UseAnimationRunning(const MapObjectItemType& o, const ObjectItemType& t) {
    if (o.AnimationTime <= 0 || t.Models.empty() || !ModelValid(t.Models[0])) return false;
    return Mesh.GetAnimationLength(t.Models[0], /*set=*/0) > o.AnimationTime;
}

// Starts the use animation, the other way round from the last time.
void StartUseAnimation(MapObjectItemType& o, const ObjectItemType& t) {
    o.Animation = t.UseAnimation;
    if (!t.Models.empty() && ModelValid(t.Models[0])) Mesh.SetAnimation(t.Models[0], t.UseAnimation, /*restart=*/true);
    o.AnimationDirection = o.AnimationDirection == 0 ? 1.0f : -o.AnimationDirection;
    o.AnimationLoop = 0;
    o.AnimationSpeed = 1;
}

void UseObject(const CharacterItemType& player) {
    const ChosenTargetType chosen = ChooseCurrentTarget();
    if (!StillTarget(chosen)) return;
    {
        const MapObjectItemType& o = MapObjectList[size_t(UseTarget)];
        if (o.Item >= 0 && !CarriesItemType(player, o.Item)) return;  // the key is not carried
    }
    RunObjectEvent(chosen.TypeRow, ObjectEventUseClick, UseTarget);
    if (!StillTarget(chosen)) return;
    UseAllowed = true;
    const uint8_t kind = GroundObjectList[size_t(chosen.TypeRow)].Kind;
    const bool animated = kind != ObjectKindVehicle && kind != ObjectKindSteered;
    if (animated && UseAnimationRunning(MapObjectList[size_t(UseTarget)], GroundObjectList[size_t(chosen.TypeRow)]))
        UseAllowed = false;
    if (!UseAllowed) return;
    if (kind == ObjectKindVehicle) {
        if (!Driving()) RunObjectEvent(chosen.TypeRow, ObjectEventUse, UseTarget);
    } else if (kind == ObjectKindSteered) {
        if (!Steering()) RunObjectEvent(chosen.TypeRow, ObjectEventUse, UseTarget);
    } else {
        const bool back = MapObjectList[size_t(UseTarget)].AnimationTime > 0;
        RunObjectEvent(chosen.TypeRow, back ? ObjectEventUseBack : ObjectEventUse, UseTarget);
    }
    if (!UseAllowed || !StillTarget(chosen)) return;
    if (kind == ObjectKindVehicle)
        EnterVehicle(UseTarget);
    else if (kind == ObjectKindSteered)
        EnterSteeredObject(UseTarget);
    else
        StartUseAnimation(MapObjectList[size_t(UseTarget)], GroundObjectList[size_t(chosen.TypeRow)]);
}

// One more of the item type in the player's inventory: on the first row of the type, else
// on a new row.
void StackItem(CharacterItemType& player, int32_t itemType) {
    for (InventoryItemType& row : player.Inventory)
        if (row.Item == itemType) {
            ++row.Count;
            return;
        }
    InventoryItemType row;
    row.Item = itemType;
    row.Count = 1;
    player.Inventory.push_back(row);
}

// The item row leaves the map for the store; the guide's item row follows its item.
void StoreItem(int32_t row) {
    StoredItemList.push_back(MapItemList[size_t(row)]);
    MapItemList.erase(MapItemList.begin() + row);
    if (HelpTargetIsItem && HelpTargetRow >= 0) {
        if (HelpTargetRow == row)
            HelpTargetRow = -1;
        else if (HelpTargetRow > row)
            --HelpTargetRow;
    }
    RebuildItemGrid();
}

void PickUpItem() {
    const ChosenTargetType chosen = ChooseCurrentTarget();
    if (!StillTarget(chosen)) return;
    CanGet = true;
    RunGlobalEvent(GlobalEventGet);
    if (!StillTarget(chosen)) return;
    RunItemEvent(chosen.TypeRow, ItemEventGet, UseTarget);
    if (!CanGet || !StillTarget(chosen)) return;
    CharacterItemType* player = PlayerRecord();
    if (!player) return;  // a handler took the player's character away
    const int32_t row = UseTarget;
    if (HelpTargetIsItem && HelpTargetRow >= 0 && HelpTargetRow == row) {
        HelpCalled = false;
        HelpSuppressed = true;
        HelpGuiding = false;
    }
    Sound.PlayBankSound(FXBank, FixedSounds.PickUp, {.Force = true});
    StackItem(*player, chosen.TypeRow);
    StoreItem(row);
    // The row now names another item or none: the target is gone with its item.
    UseTarget = -1;
    PlayerPointer.UseTargetKind = TargetNone;
    PlayerPointer.UseTargetName.clear();
}

// ---- The frame's steps --------------------------------------------------------------------------

void ChooseTarget() {
    PlayerPointer.UseTargetKind = TargetNone;
    UseTarget = -1;
    PlayerPointer.UseTargetName.clear();
    PlayerPointer.UseTargetPoint = Vector3Type{};
    float best = float(MapWidth) * float(CellSizeX);

    int32_t index = -1;
    float distance = 0;
    FindNearCharacter(index, distance);
    if (index >= 0 && distance < best) {
        best = distance;
        const CharacterInstanceType& placed = MapCharacterList[size_t(index)];
        const CharacterItemType& c = CharacterList[size_t(placed.Character)];
        PlayerPointer.UseTargetKind = TargetIsCharacter;
        UseTarget = index;
        PlayerPointer.UseTargetName = c.Description;
        PlayerPointer.UseTargetPoint = Lifted(placed.Pose.Position, c.DescHeight);
    }
    Vector3Type point;
    FindNearObject(index, distance, point);
    if (index >= 0 && distance < best) {
        best = distance;
        const ObjectItemType& t = GroundObjectList[size_t(MapObjectList[size_t(index)].ObjectType)];
        PlayerPointer.UseTargetKind = TargetIsObject;
        UseTarget = index;
        PlayerPointer.UseTargetName = t.DescText;
        PlayerPointer.UseTargetPoint = Lifted(point, t.DescHeight);
    }
    FindNearItem(index, distance);
    if (index >= 0 && distance < best) {
        const MapItemItemType& item = MapItemList[size_t(index)];
        const ItemItemType& t = GroundItemList[size_t(item.Item)];
        PlayerPointer.UseTargetKind = TargetIsItem;
        UseTarget = index;
        PlayerPointer.UseTargetName = t.Description;
        Vector3Type at = t.Selection2D ? item.Position : ItemPoint(item);
        if (t.DescHeight > 0) {
            at.y += t.DescHeight;
        } else if (!t.ItemModels.empty() && ModelValid(t.ItemModels[0])) {
            float bounds[6];
            Mesh.GetPartBounds(t.ItemModels[0], /*part=*/1, /*atWorldPosition=*/false, bounds);
            at.y += bounds[3] * item.Scale;
        }
        PlayerPointer.UseTargetPoint = at;
    }
}

void RunRightButton() {
    if (!KeyHeld(KeyMouseRight)) return;
    ReleaseKey(KeyMouseRight);
    if (Driving()) {
        LeaveVehicle();
        PlayerPointer.UseTargetKind = TargetNone;
    }
    const CharacterItemType* c = PlayerRecord();
    if (c && !Controlled(*c) && c->Attached == 0 && FreeingCameraMode()) RunGlobalEvent(GlobalEventFree);
}

void RunLeftButton() {
    CharacterItemType* c = PlayerRecord();
    if (!c || !KeyHeld(KeyMouseLeft) || ActionBetween(PlayerPose.Action, FirstBusyAction, LastBusyAction) ||
        !Controlled(*c) || c->Attached != 0 || ConversationRunning())
        return;
    // On foot with a weapon drawn there is nothing to use (the searches find nothing) and the
    // button is the fire button: taking it here would end a burst after its first shot.
    if (c->WeaponDrawn && !Driving()) return;
    ReleaseKey(KeyMouseLeft);
    if (Driving()) {
        LeaveVehicle();
        PlayerPointer.UseTargetKind = TargetNone;
    }
    switch (PlayerPointer.UseTargetKind) {
    case TargetIsCharacter:
        if (UseTarget >= 0 && UseTarget < int32_t(MapCharacterList.size())) OpenConversation(UseTarget);
        break;
    case TargetIsObject:
        UseObject(*c);
        break;
    case TargetIsItem:
        PickUpItem();
        break;
    default:
        break;
    }
}

// On the ladder from foot to top, climbing in that action.
void MountLadder(CharacterItemType& c, const Vector3Type& bottom, const Vector3Type& top, uint8_t action) {
    SetPlayerAction(action);
    c.LadderBottom = bottom;
    c.LadderTop = top;
    c.OnLadder = 1;
}

void RunLadders() {
    CharacterItemType* c = PlayerRecord();
    if (!c || c->Flying != 0) return;
    Vector3Type bottom, top;
    if (c->OnLadder && PlayerPose.Action == ActionLadderDown) {
        // Climbing down: at the foot the player stands on the ground again and may walk on.
        if (PlayerPose.Position.y > c->LadderBottom.y + LadderTolerance) return;
        SetPlayerAction(ActionStand);
        c->OnLadder = 0;
        return;
    }
    const bool found = FindLadder(bottom, top);
    if (c->OnLadder) {
        if (found) return;
        ClearInputState();
        // The landing pose only when the rig has it: an action without its animation never
        // ends, and the arrows would stay dead.
        SetPlayerAction(PlayerRigHas(ActionJumpLand) ? ActionJumpLand : ActionStand);
        if (PlayerPose.Position.y >= c->LadderTop.y) {
            PlayerPose.Position = VectorAdd(c->LadderTop, VectorScale(PlayerPose.Forward, LadderStepOff));
            PlayerPose.PreviousPosition = PlayerPose.Position;
        }
        c->OnLadder = 0;
    } else if (found && KeyHeld(KeyUp) && PlayerPose.Position.y < top.y - LadderTolerance) {
        // Only from below its top: a player who has just stepped off onto the roof still has
        // the ladder behind the probe, and Up pressed again there walks on over the roof
        // rather than climbing the last rung again and stepping off where he stood.
        MountLadder(*c, bottom, top, ActionLadderUp);
    } else if (KeyHeld(KeyUp) && FindLadderTop(bottom, top)) {
        // Walking back onto the top from above: the player goes over the edge to where a
        // climber stands, the step off at the top undone, and climbs down while Up is held.
        const Vector3Type heading = VectorHorizontalNormal(PlayerPose.Forward);
        PlayerPose.Position =
            Vector3(top.x + heading.x * LadderStepOff, top.y, top.z + heading.z * LadderStepOff);
        PlayerPose.PreviousPosition = PlayerPose.Position;
        MountLadder(*c, bottom, top, ActionLadderDown);
    }
}

}  // namespace

// ---- The searches -------------------------------------------------------------------------------

void FindNearCharacter(int32_t& index, float& distance) {
    index = -1;
    distance = 0;
    if (!SearchesRun(/*rodCounts=*/true)) return;
    const Vector3Type probe = ProbePoint(TargetProbeAhead);
    NearestType best;
    const int32_t rows = int32_t(MapCharacterList.size()), characters = int32_t(CharacterList.size());
    for (const int32_t cell : WindowCells())
        for (const int32_t row : MapCharacterCells[cell]) {
            if (row < 0 || row >= rows) continue;
            const CharacterInstanceType& placed = MapCharacterList[size_t(row)];
            if (placed.Character < 0 || placed.Character >= characters || placed.Character == PlayerCharacter ||
                !CharacterList[size_t(placed.Character)].Enabled)
                continue;
            if (PlayerCharacter != 0 && placed.Character == HelpCharacter) continue;
            best.Offer(row, Difference(probe, placed.Pose.Position));
        }
    if (best.Row < 0) return;
    const CharacterInstanceType& placed = MapCharacterList[size_t(best.Row)];
    if (best.Distance >= CharacterList[size_t(placed.Character)].SelectionDist) return;
    if (VectorLength(VectorSubtract(PlayerPose.Position, placed.Pose.Position)) <= TalkMinDistance) return;
    index = best.Row;
    distance = best.Distance;
}

void FindNearObject(int32_t& index, float& distance, Vector3Type& point) {
    index = -1;
    distance = 0;
    point = Vector3Type{};
    if (!SearchesRun(/*rodCounts=*/true)) return;
    const Vector3Type probe = ProbePoint(TargetProbeAhead);
    NearestType best;
    Vector3Type bestPoint;
    ForWindowObjects([&](int32_t row, const MapObjectItemType& o, const ObjectItemType& t) {
        if (!t.VisibleSwitch || !t.EnabledSwitch || !o.Visible || !o.Enabled) return;
        Vector3Type at;
        if (UsePoint(o, t, at) && best.Offer(row, Difference(probe, at))) bestPoint = at;
    });
    if (best.Row < 0) return;
    if (best.Distance >= GroundObjectList[size_t(MapObjectList[size_t(best.Row)].ObjectType)].SelectionDist) return;
    Vector3Type hitPoint;
    int32_t hitObject = -1;
    uint8_t hitKind = 0;
    if (!CanTouch(Lifted(PlayerPose.Position, ReachTestHeight), TargetObject, best.Row, hitPoint, hitObject,
                  hitKind))
        return;
    index = best.Row;
    distance = best.Distance;
    point = bestPoint;
}

void FindNearItem(int32_t& index, float& distance) {
    index = -1;
    distance = 0;
    if (!SearchesRun(/*rodCounts=*/true)) return;
    const Vector3Type probe = ProbePoint(TargetProbeAhead);
    NearestType best;
    const int32_t rows = int32_t(MapItemList.size()), types = int32_t(GroundItemList.size());
    for (const int32_t cell : WindowCells())
        for (const int32_t row : MapItemCells[cell]) {
            if (row < 0 || row >= rows) continue;
            const MapItemItemType& item = MapItemList[size_t(row)];
            const ItemItemType* t = item.Item >= 0 && item.Item < types ? &GroundItemList[size_t(item.Item)] : nullptr;
            if (!t || !t->Enabled) continue;
            best.Offer(row, t->Selection2D ? VectorHorizontal(Difference(probe, item.Position))
                                           : Difference(probe, ItemPoint(item)));
        }
    if (best.Row < 0 || best.Distance >= GroundItemList[size_t(MapItemList[size_t(best.Row)].Item)].SelectionDist)
        return;
    index = best.Row;
    distance = best.Distance;
}

namespace {

// Horizontal offset of `point` from the nearest point of the way from `probe` back along the
// heading by `back` units.
Vector3Type OffsetFromProbeWay(const Vector3Type& point, const Vector3Type& probe, const Vector3Type& heading,
                               float back) {
    const Vector3Type d = VectorHorizontal(Difference(point, probe));  // from the probe to the point
    const float along = std::clamp(-VectorDot(d, heading), 0.0f, back);
    return VectorAdd(d, VectorScale(heading, along));
}

// Horizontal offset of a ladder's foot from the player standing before it, across the
// ladder's direction, in the probe's measure: LadderBeforeAcross across counts as
// LadderTolerance does from the probe. The player's feet near enough behind the foot (up to
// the probe's reach beyond it) or a little past it. A walker aslant of the wall, stopped by
// it or by a rail right before the rungs, has a heading whose line misses the foot; one aimed
// at a rail is stopped beside the rungs, or slides along the wall past the rail: standing in
// front of the ladder, it is still at the ladder. Far along the direction: an offset out of
// reach.
Vector3Type OffsetBeforeLadder(const Vector3Type& foot, const Vector3Type& direction) {
    const Vector3Type d = VectorHorizontal(Difference(foot, PlayerPose.Position));  // from the feet to the foot
    const Vector3Type along = VectorHorizontalNormal(direction);
    const float ahead = VectorDot(d, along);
    if (ahead < LadderProbeAhead - LadderWayBack || ahead > LadderProbeAhead + LadderTolerance)
        return Vector3(LadderTolerance, 0, 0);
    return VectorScale(VectorSubtract(d, VectorScale(along, ahead)), LadderTolerance / LadderBeforeAcross);
}

// The ladder the probe finds among the search window's: a "LADDERBOTTOM" part (not the
// skeleton's last) of a visible object's frame model is a ladder's foot, the next part its
// top. `aside` gives the offset measured (of its foot or its top) from the probe, the
// heading and the ladder's foot, top and direction; `qualifies` the rest of the test with the
// probe, the heading's cosine with the direction and the foot and top. The horizontally
// nearest wins.
template <typename Aside, typename Qualifies>
bool NearestLadder(Vector3Type& bottom, Vector3Type& top, Aside offset, Qualifies qualifies) {
    bottom = top = Vector3Type{};
    if (!SearchesRun(/*rodCounts=*/false)) return false;
    const Vector3Type probe = ProbePoint(LadderProbeAhead);
    const Vector3Type heading = VectorHorizontalNormal(PlayerPose.Forward);
    NearestType best;
    ForWindowObjects([&](int32_t row, const MapObjectItemType& o, const ObjectItemType& t) {
        if (!ModelValid(t.FrameModel) || !t.VisibleSwitch || !o.Visible) return;
        const int32_t model = t.FrameModel;
        const int32_t parts = Mesh.GetPartCount(model);
        bool placed = false;
        for (int32_t part = 1; part + 1 < parts; ++part) {  // the last part has no top
            if (UpperCase(Mesh.GetPartName(model, part)) != "LADDERBOTTOM") continue;
            if (!placed) PlaceFrameAtObject(model, o), placed = true;
            Vector3Type b, tp, direction, up;
            Mesh.GetPartWorldPosition(model, part, /*stopLevel=*/-1, o.Scale, b);
            Mesh.GetPartWorldPosition(model, part + 1, /*stopLevel=*/-1, o.Scale, tp);
            Mesh.GetPartWorldOrientation(model, part, /*stopLevel=*/-1, direction, up);
            const Vector3Type aside = offset(probe, heading, b, tp, direction);
            if (VectorLength(aside) >= LadderTolerance || !qualifies(probe, VectorDot(heading, direction), b, tp))
                continue;
            if (best.Offer(row, aside)) bottom = b, top = tp;
        }
    });
    return best.Row >= 0;
}

}  // namespace

bool FindLadder(Vector3Type& bottom, Vector3Type& top) {
    return NearestLadder(
        bottom, top,
        [](const Vector3Type& probe, const Vector3Type& heading, const Vector3Type& b, const Vector3Type&,
           const Vector3Type& direction) {
            const Vector3Type way = OffsetFromProbeWay(b, probe, heading, LadderWayBack);
            const Vector3Type before = OffsetBeforeLadder(b, direction);
            return VectorLength(before) < VectorLength(way) ? before : way;
        },
        [](const Vector3Type& probe, float facing, const Vector3Type& b, const Vector3Type& tp) {
            return facing > LadderFacing && probe.y >= b.y - LadderTolerance && probe.y <= tp.y;
        });
}

bool FindLadderTop(Vector3Type& bottom, Vector3Type& top) {
    return NearestLadder(
        bottom, top,
        [](const Vector3Type& probe, const Vector3Type& heading, const Vector3Type&, const Vector3Type& tp,
           const Vector3Type&) { return OffsetFromProbeWay(tp, probe, heading, /*back=*/0); },
        [](const Vector3Type& probe, float facing, const Vector3Type&, const Vector3Type& tp) {
            return facing < -LadderFacing && std::fabs(probe.y - tp.y) <= LadderTolerance;
        });
}

void UpdatePlayerTargets() {
    ChooseTarget();
    RunRightButton();
    RunLeftButton();
    RunLadders();
}
