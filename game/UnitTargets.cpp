// The player's targets and their uses. The use target is chosen afresh every frame; the
// mouse buttons then act on it. Every use raises script events whose handlers may delete,
// add or move rows, load another world or clear the use's answer (CANUSE, CANGET), so
// after each event the use goes on only while its target is still the row it chose.
#include "game/UnitTargets.h"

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
            row.Count = AddSaturated(row.Count, 1);  // a full stack stays full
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

// Up at a ladder's foot climbs it. Once the ladder is no longer found (the probe above its
// top, or the player turned away from it) the player lets go; above the top he steps off
// ahead of it.
void RunLadders() {
    CharacterItemType* c = PlayerRecord();
    if (!c || c->Flying != 0) return;
    Vector3Type bottom, top;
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
    } else if (found && KeyHeld(KeyUp)) {
        SetPlayerAction(ActionLadderUp);
        c->LadderBottom = bottom;
        c->LadderTop = top;
        c->OnLadder = 1;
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

bool FindLadder(Vector3Type& bottom, Vector3Type& top) {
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
            const Vector3Type aside = VectorHorizontal(Difference(probe, b));
            if (VectorLength(aside) >= LadderTolerance || VectorDot(heading, direction) <= LadderFacing)
                continue;
            if (probe.y < b.y - LadderTolerance || probe.y > tp.y) continue;
            if (best.Offer(row, aside)) bottom = b, top = tp;
        }
    });
    return best.Row >= 0;
}

void UpdatePlayerTargets() {
    ChooseTarget();
    RunRightButton();
    RunLeftButton();
    RunLadders();
}
