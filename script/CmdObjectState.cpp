// What a placed object is and how it shows: its type and the type drawing it, its facing,
// its own and its type's switches, its height, its type's description and light switches,
// what it hides or shows around itself, the target bar, the scene's light and a turn about
// an axis. The commands write fields; drawing and the updates read them every frame.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitRowWatch.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "data/UnitFixedResources.h"
#include "platform/DrawDevice.h"
#include "render/UnitHud.h"
#include "render/UnitRegionCache.h"
#include "render/UnitRender.h"
#include "render/UnitShadowPass.h"
#include "script/ObjectChoice.h"
#include "script/ScriptArgs.h"
#include "script/ScriptCommands.h"
#include "script/ScriptRunState.h"
#include "script/UnitEvents.h"
#include "world/UnitDayTime.h"
#include "world/UnitGrid.h"

namespace {

bool Switch(int32_t value) { return value >= 1; }

// A type named by reference; in a conversation only by name.
int32_t TypeRefOrName(ScriptRun& run, int32_t n) {
    return run.InTalk ? ArgObjectType(run, n) : ArgObjectTypeRef(run, n);
}

// The nearest object of a type strictly within a distance of the run's centre; the
// conversation forms that measure to the object's base say so.
int32_t NearWithin(const ScriptRun& run, int32_t type, float distance, bool baseInTalk) {
    const Vector3Type from = ChoiceCentre(run);
    const NearestObjectType n =
        run.InTalk && baseInTalk ? NearestObjectOfTypeByBase(type, from) : NearestObjectOfType(type, from);
    return n.Row >= 0 && n.Distance < distance ? n.Row : -1;
}

// ---- The change family -------------------------------------------------------------------

// Objects of type A in the cell square around the owner's cell (R cells each way), cell
// column by column, each from its lowest row, each cell's list in order.
std::vector<int32_t> ObjectsAroundOwnerCell(const ScriptRun& run, int32_t type, float radius) {
    std::vector<int32_t> rows;
    // A radius past the int32 range reaches the whole map, it does not wrap.
    const CellWindowType w = CellWindowAt(run.OwnerCellX, run.OwnerCellY, int64_t(TruncFloat(radius / 8)) + 1);
    for (int32_t column = w.Left; column <= w.Right; ++column)
        for (int32_t row = w.Top; row <= w.Bottom; ++row) {
            const int32_t cell = CellIndex(column, row);
            if (cell < 0) continue;
            for (int32_t object : MapObjectCells[cell])
                if (object >= 0 && object < static_cast<int32_t>(MapObjectList.size()) &&
                    MapObjectList[size_t(object)].ObjectType == type)
                    rows.push_back(object);
        }
    return rows;
}
std::vector<int32_t> ObjectsOfType(int32_t type) {
    std::vector<int32_t> rows;
    for (size_t i = 0; i < MapObjectList.size(); ++i)
        if (MapObjectList[i].ObjectType == type) rows.push_back(static_cast<int32_t>(i));
    return rows;
}

// Turns an object into type B and raises its EVENT_CHANGE.
void ChangeObject(int32_t row, int32_t b, float angle) {
    MapObjectItemType& o = MapObjectList[size_t(row)];
    o.ObjectType = o.DisplayType = b;
    NoteObjectTypeChange();
    o.Health = GroundObjectList[size_t(b)].HealthMax;
    o.Direction = VectorRotateAxis(o.Direction, Vector3(0, 1, 0), angle);
    RenewObjectShadow(row);
    RunObjectEvent(b, ObjectEventChange, row);
}

// The chosen objects are changed one after another; a handler may add or delete rows, so
// the rows are watched and each is checked again before it is changed.
void ChangeChosen(std::vector<int32_t> rows, int32_t a, int32_t b, float angle, bool meshOnly) {
    const ObjectRowWatch watch(rows);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int32_t row = rows[i];
        if (!MapObjectRow(row) || MapObjectList[size_t(row)].ObjectType != a || !ObjectTypeRow(b)) continue;
        if (meshOnly) {
            MapObjectItemType& o = MapObjectList[size_t(row)];
            o.DisplayType = b;
            NoteObjectTypeChange();
            o.Direction = VectorRotateAxis(o.Direction, Vector3(0, 1, 0), angle);
            RenewObjectShadow(row);
        } else {
            ChangeObject(row, b, angle);
        }
    }
}

void ChangeInCellsOrEverywhere(ScriptRun& run, int32_t a, int32_t b, bool meshOnly) {
    if (a < 0 || b < 0) return;
    const float angle = float(ArgInt(run, 3)) * DegreesToRadians;
    const float radius = ArgNumber(run, 4);
    ChangeChosen(radius > 0 ? ObjectsAroundOwnerCell(run, a, radius) : ObjectsOfType(a), a, b, angle, meshOnly);
}

void CmdObjectChange(ScriptRun& run) {
    ChangeInCellsOrEverywhere(run, ArgObjectType(run, 1), ArgObjectType(run, 2), /*meshOnly=*/false);
}
void CmdObjectChangeMesh(ScriptRun& run) {
    ChangeInCellsOrEverywhere(run, ArgObjectTypeRef(run, 1), ArgObjectTypeRef(run, 2), /*meshOnly=*/true);
}
void CmdObjectChangeNear(ScriptRun& run) {
    const int32_t a = ArgObjectType(run, 1), b = ArgObjectType(run, 2);
    if (a < 0 || b < 0) return;
    const int32_t row = NearWithin(run, a, ArgNumber(run, 3), /*baseInTalk=*/true);
    if (row >= 0) ChangeObject(row, b, float(ArgInt(run, 4)) * DegreesToRadians);
}
void CmdObjectChangeNearChar(ScriptRun& run) {
    const int32_t a = ArgObjectType(run, 1), b = ArgObjectType(run, 2);
    if (a < 0 || b < 0) return;
    const int32_t placed = FirstPlacement(FindCharacterByName(ArgUpper(run, 4)));
    if (placed < 0) return;
    const NearestObjectType n = NearestObjectOfType(a, PlacedCharacterPosition(placed));
    if (n.Row >= 0 && n.Distance < ArgNumber(run, 3)) ChangeObject(n.Row, b, float(ArgInt(run, 5)) * DegreesToRadians);
}
void CmdObjectChangeOwner(ScriptRun& run) {
    const int32_t owner = OwnerObjectRow(run), b = ArgObjectType(run, 1);
    if (owner >= 0 && b >= 0) ChangeObject(owner, b, float(ArgInt(run, 2)) * DegreesToRadians);
}

// ---- Switches ------------------------------------------------------------------------------

void CmdObjectVisible(ScriptRun& run) {
    if (ObjectItemType* t = ObjectTypeRow(TypeRefOrName(run, 1))) t->VisibleSwitch = Switch(ArgInt(run, 2));
}
void CmdObjectEnabled(ScriptRun& run) {
    if (ObjectItemType* t = ObjectTypeRow(ArgObjectType(run, 1))) t->EnabledSwitch = Switch(ArgInt(run, 2));
}
// Mode 1: every object of the type strictly within the distance; otherwise the nearest.
void CmdObjectVisibleNear(ScriptRun& run) {
    const int32_t type = ArgObjectType(run, 1);
    if (type < 0) return;
    const bool value = Switch(ArgInt(run, 2));
    const float distance = ArgNumber(run, 3);
    if (ArgInt(run, 4) == 1) {
        const Vector3Type from = ChoiceCentre(run);
        for (size_t i = 0; i < MapObjectList.size(); ++i)
            if (MapObjectList[i].ObjectType == type &&
                VectorLength(VectorSubtract(ObjectLocation(static_cast<int32_t>(i)), from)) < distance)
                MapObjectList[i].Visible = value;
        return;
    }
    if (MapObjectItemType* o = MapObjectRow(NearWithin(run, type, distance, /*baseInTalk=*/false))) o->Visible = value;
}
void CmdObjectEnabledNear(ScriptRun& run) {
    const int32_t type = ArgObjectType(run, 1);
    if (type < 0) return;
    if (MapObjectItemType* o = MapObjectRow(NearWithin(run, type, ArgNumber(run, 3), /*baseInTalk=*/true)))
        o->Enabled = Switch(ArgInt(run, 2));
}
void CmdObjectVisibleOwner(ScriptRun& run) {
    if (MapObjectItemType* o = MapObjectRow(OwnerObjectRow(run))) o->Visible = Switch(ArgInt(run, 1));
}
void CmdObjectEnabledOwner(ScriptRun& run) {
    if (MapObjectItemType* o = MapObjectRow(OwnerObjectRow(run))) o->Enabled = Switch(ArgInt(run, 1));
}

// ---- Hiding and showing around the owner ---------------------------------------------------

// The cells these commands made holes, so that showing them again gives back only their own
// textures and never writes saved bytes over a cell that is showing. A new world forgets them.
struct HiddenCellsType {
    uint32_t Generation = 0;
    std::vector<int32_t> Cells;
};
HiddenCellsType HiddenCells;
std::vector<int32_t>& CellsHidden() {
    if (HiddenCells.Generation != MapGeneration) HiddenCells = {MapGeneration, {}};
    return HiddenCells.Cells;
}

// The owner's event radius scaled as its type says; 0 when there is no owner object.
float OwnerRadius(const ScriptRun& run, bool far) {
    const MapObjectItemType* o = MapObjectRow(OwnerObjectRow(run));
    const ObjectItemType* t = o ? ObjectTypeRow(o->ObjectType) : nullptr;
    if (!t) return 0;
    const float r = far ? t->EventFarDist : t->EventNearDist;
    return t->DistScaleMode == 1 ? r * o->Scale : r;
}

void HideOrShowGround(const Vector3Type& from, float r, bool outside, bool show) {
    auto counts = [&](int32_t column, int32_t row) {
        const float x = float(column * CellSizeX - (MapWidth / 2) * CellSizeX) + CellSizeX / 2.0f;
        const float z = float((MapHeight / 2) * CellSizeZ - row * CellSizeZ) - CellSizeZ / 2.0f;
        const float d = VectorLength(VectorSubtract(Vector3(x, 0, z), from));
        return outside ? d > r : d <= r;
    };
    std::vector<int32_t>& hidden = CellsHidden();
    if (show) {
        std::vector<int32_t> still;
        for (int32_t cell : hidden) {
            GroundCellType& g = GroundCellGrid[cell];
            if (counts(cell % MapWidth, cell / MapWidth)) {
                g.Layer1 = g.Layer1Saved;
                g.Layer2 = g.Layer2Saved;
            } else {
                still.push_back(cell);
            }
        }
        hidden = std::move(still);
    } else {
        for (int32_t row = 0; row < MapHeight; ++row)
            for (int32_t column = 0; column < MapWidth; ++column) {
                const int32_t cell = CellIndex(column, row);
                GroundCellType& g = GroundCellGrid[cell];
                if (g.Layer1 < 0 || !counts(column, row)) continue;
                g.Layer1Saved = g.Layer1;
                g.Layer2Saved = g.Layer2;
                g.Layer1 = g.Layer2 = int8_t(-1);  // the byte 255: a hole
                hidden.push_back(cell);
            }
    }
    ResetRegionCache();
}

void HideOrShowAround(ScriptRun& run, bool outside) {
    const float r = OwnerRadius(run, /*far=*/outside);
    if (r <= 0) return;
    const Vector3Type from = run.OwnerPosition;
    auto counts = [&](const Vector3Type& at) {
        const float d = VectorLength(VectorSubtract(at, from));
        return outside ? d > r : d <= r;
    };
    const int32_t ground = ArgInt(run, 1), characters = ArgInt(run, 2), animals = ArgInt(run, 3),
                  objects = ArgInt(run, 4);
    if (ground != 0) HideOrShowGround(from, r, outside, ground > 0);
    if (characters != 0)
        for (const CharacterInstanceType& placed : MapCharacterList)
            if (counts(placed.Pose.Position) && placed.Character >= 0 &&
                placed.Character < static_cast<int32_t>(CharacterList.size()))
                CharacterList[size_t(placed.Character)].Visible = characters > 0 ? 1 : 0;
    if (animals != 0)
        for (MapAnimalItemType& a : MapAnimalList)
            if (counts(a.Pose.Position)) a.Visible = animals > 0 ? 1 : 0;
    if (objects != 0)
        for (size_t i = 0; i < MapObjectList.size(); ++i)
            if (counts(ObjectLocation(static_cast<int32_t>(i)))) MapObjectList[i].Visible = objects > 0;
}
void CmdObjectVisibleOutsideFarOwner(ScriptRun& run) { HideOrShowAround(run, /*outside=*/true); }
void CmdObjectVisibleInsideNearOwner(ScriptRun& run) { HideOrShowAround(run, /*outside=*/false); }

// ---- The type's values ---------------------------------------------------------------------

void CmdObjectDeep(ScriptRun& run) {
    const int32_t type = ArgObjectType(run, 1);
    if (type < 0) return;
    const float elevation = ArgNumber(run, 2);
    for (MapObjectItemType& o : MapObjectList)
        if (o.ObjectType == type) o.HeightOffset = elevation;
}

std::string WholeNumber(float value) { return std::to_string(RoundHalfEven(value)); }

// The text, or with "1" after it the owner variable it names as a whole number; then, but
// not in a conversation, "/" and a second text or variable.
void CmdObjectDesc(ScriptRun& run) {
    ObjectItemType* t = ObjectTypeRow(TypeRefOrName(run, 1));
    if (!t) return;
    t->DescText = std::string(ArgUpper(run, 2));
    if (ArgUpper(run, 3) == "1")
        if (const ScriptDialogVarType* v = ArgOwnerVar(run, 2)) t->DescText = WholeNumber(v->Value);
    if (run.InTalk || ArgEmpty(run, 4)) return;
    if (ArgUpper(run, 5) != "1")
        t->DescText += "/" + std::string(ArgUpper(run, 4));
    else if (const ScriptDialogVarType* v = ArgOwnerVar(run, 4))
        t->DescText += "/" + WholeNumber(v->Value);
    if (t->DescText.size() > 255) t->DescText.resize(255);
}

void SetLight(ScriptRun& run, ObjectItemType* t, int32_t first) {
    if (!t) return;
    if (!ArgEmpty(run, first)) t->LightingOn = Switch(ArgInt(run, first));
    if (!ArgEmpty(run, first + 1)) t->Overburn = Switch(ArgInt(run, first + 1));
}
void CmdObjectLight(ScriptRun& run) { SetLight(run, ObjectTypeRow(TypeRefOrName(run, 1)), 2); }
void CmdObjectLightOwner(ScriptRun& run) {
    if (const MapObjectItemType* o = MapObjectRow(OwnerObjectRow(run))) SetLight(run, ObjectTypeRow(o->ObjectType), 1);
}

// ---- The target bar, the scene's light, a turn ---------------------------------------------

// The object's health bar is the one CHARACTER_SHOW_HEALTH shows, bound to a placed object.
void CmdObjectShowHealthOwner(ScriptRun& run) {
    const int32_t owner = OwnerObjectRow(run);
    if (owner < 0) return;
    HideHealthBar();
    if (ArgEmpty(run, 1) || ArgEmpty(run, 2)) return;
    ShowHealthBar(OwnerObject, owner, ArgUpper(run, 1), ArgUpper(run, 2), ArgInt(run, 3));
}

void CmdObjectShadowSourceObjOwner(ScriptRun& run) {
    const int32_t owner = OwnerObjectRow(run);
    if (owner < 0) return;
    LightSourceObject = owner;
    const float r = ArgNumber(run, 4), g = ArgNumber(run, 5), b = ArgNumber(run, 6);
    const bool none = r == 0 && g == 0 && b == 0;
    LightSourceColor[0] = none ? SystemSettings.LIGHTFACTOR[0] : r;
    LightSourceColor[1] = none ? SystemSettings.LIGHTFACTOR[0] : g;
    LightSourceColor[2] = none ? SystemSettings.LIGHTFACTOR[0] : b;
    const float fov = ArgNumber(run, 7);
    LightSourceFieldOfView = fov == 0 ? std::numbers::pi_v<float> / 2 : fov;
    UpdateSceneLight();
}

void CmdObjectRotateOwner(ScriptRun& run) {
    const int32_t owner = OwnerObjectRow(run);
    if (owner < 0) return;
    const Vector3Type axis = VectorNormalize(Vector3(ArgNumber(run, 1), ArgNumber(run, 2), ArgNumber(run, 3)));
    const float angle = ArgNumberOrVar(run, 4) / 180.0f * std::numbers::pi_v<float>;
    MapObjectItemType& o = MapObjectList[size_t(owner)];
    o.Direction = VectorRotateAxis(o.Direction, axis, angle);
    o.Up = VectorRotateAxis(o.Up, axis, angle);
    RenewObjectShadow(owner);
}

const ScriptCommandEntry ObjectStateEntries[] = {
    {ScriptCode("OBJECT_CHANGE"), CmdObjectChange},
    {ScriptCode("OBJECT_CHANGE_MESH"), CmdObjectChangeMesh},
    {ScriptCode("OBJECT_CHANGE_NEAR"), CmdObjectChangeNear},
    {ScriptCode("OBJECT_CHANGE_NEAR_CHAR"), CmdObjectChangeNearChar},
    {ScriptCode("OBJECT_CHANGE_OWNER"), CmdObjectChangeOwner},
    {ScriptCode("OBJECT_VISIBLE"), CmdObjectVisible},
    {ScriptCode("OBJECT_ENABLED"), CmdObjectEnabled},
    {ScriptCode("OBJECT_VISIBLE_NEAR"), CmdObjectVisibleNear},
    {ScriptCode("OBJECT_ENABLED_NEAR"), CmdObjectEnabledNear},
    {ScriptCode("OBJECT_VISIBLE_OWNER"), CmdObjectVisibleOwner},
    {ScriptCode("OBJECT_ENABLED_OWNER"), CmdObjectEnabledOwner},
    {ScriptCode("OBJECT_VISIBLE_OUTSIDE_FAR_OWNER"), CmdObjectVisibleOutsideFarOwner},
    {ScriptCode("OBJECT_VISIBLE_INSIDE_NEAR_OWNER"), CmdObjectVisibleInsideNearOwner},
    {ScriptCode("OBJECT_DEEP"), CmdObjectDeep},
    {ScriptCode("OBJECT_DESC"), CmdObjectDesc},
    {ScriptCode("OBJECT_LIGHT"), CmdObjectLight},
    {ScriptCode("OBJECT_LIGHT_OWNER"), CmdObjectLightOwner},
    {ScriptCode("OBJECT_SHOW_HEALTH_OWNER"), CmdObjectShowHealthOwner},
    {ScriptCode("OBJECT_SHADOW_SOURCE_OBJ_OWNER"), CmdObjectShadowSourceObjOwner},
    {ScriptCode("OBJECT_ROTATE_OWNER"), CmdObjectRotateOwner},
};

}  // namespace

extern constinit const ScriptFamilyType ObjectStateCommands = ObjectStateEntries;
