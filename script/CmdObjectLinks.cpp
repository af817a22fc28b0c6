// The link commands of placed objects: a child object linked to a parent object keeps the
// pose it had in the parent's frame when the link was made (the object update carries it
// along), and releases of an object or of everything linked to it. The nearest object is
// chosen with a later row winning a tie, whatever the radius argument says.
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Script.h"
#include "script/ObjectChoice.h"
#include "script/ScriptArgs.h"
#include "script/ScriptCommands.h"
#include "script/ScriptRunState.h"
#include "script/UnitEvents.h"
#include "world/UnitObjectLinks.h"
#include "world/UnitShots.h"

namespace {

constexpr float Anywhere = 3.4e38f;  // the link commands' nearest object has no bound

bool Free(const MapObjectItemType& o) { return o.LinkKind == 0; }

int32_t TypeIdOf(int32_t type) {
    return type >= 0 && type < static_cast<int32_t>(GroundObjectList.size())
               ? GroundObjectList[size_t(type)].TypeNumber
               : 0;
}

// Links `child` to the parent object `parent`, whose location and axes are given (the owner
// form measures from the owner position), then tells the child's type and raises its link
// event.
void Link(int32_t child, int32_t parent, const Vector3Type& parentLocation, float distance, bool measured) {
    const MapObjectItemType p = MapObjectList[size_t(parent)];
    MapObjectItemType& c = MapObjectList[size_t(child)];
    const LinkPoseType pose =
        LinkPoseFrom(p.Direction, p.Up, VectorSubtract(ObjectLocation(child), parentLocation), c.Direction, c.Up);
    c.LinkKind = LinkToObject;
    c.LinkIndex = parent;
    c.LinkOffset = pose.Offset;
    c.LinkDirection = pose.Direction;
    c.LinkUp = pose.Up;
    c.LinkDistance = measured ? distance : VectorLength(pose.Offset);
    EnterActiveObject(child);
    const int32_t childType = MapObjectList[size_t(child)].ObjectType;
    if (childType >= 0 && childType < static_cast<int32_t>(GroundObjectList.size())) {
        ScriptVarType& vars = *GroundObjectList[size_t(childType)].Vars;
        if (vars.size() > 0) vars[0].Value = float(TypeIdOf(p.ObjectType));
        if (vars.size() > 1) vars[1].Value = VectorDot(p.Direction, MapObjectList[size_t(child)].Direction);
    }
    RunObjectEvent(childType, ObjectEventLink, child);
}

// OBJECT_LINK_OBJ_NEAR_OWNER: the nearest free object of a type onto the owner.
void CmdObjectLinkObjNearOwner(ScriptRun& run) {
    const int32_t owner = OwnerObjectRow(run);
    const int32_t type = ArgObjectType(run, 1);
    if (owner < 0 || type < 0) return;
    const NearestObjectType child = NearestObjectOfTypeLastOnTie(type, run.OwnerPosition, Anywhere, Free);
    if (child.Row >= 0) Link(child.Row, owner, run.OwnerPosition, child.Distance, /*measured=*/true);
}

// OBJECT_LINK_OBJ_NEAR: the nearest object of the child type onto the nearest of the parent type.
void CmdObjectLinkObjNear(ScriptRun& run) {
    const int32_t parentType = ArgObjectTypeRef(run, 1), childType = ArgObjectTypeRef(run, 2);
    if (parentType < 0 || childType < 0) return;
    const int32_t parent = NearestObjectOfTypeLastOnTie(parentType, run.OwnerPosition, Anywhere, nullptr).Row;
    const int32_t child = NearestObjectOfTypeLastOnTie(childType, run.OwnerPosition, Anywhere, nullptr).Row;
    if (parent >= 0 && child >= 0) Link(child, parent, ObjectLocation(parent), 0, /*measured=*/false);
}

// OBJECT_LINK_FREE_OWNER: mode 1 frees the owner, any other mode what is linked to it.
void CmdObjectLinkFreeOwner(ScriptRun& run) {
    const int32_t owner = OwnerObjectRow(run);
    if (owner < 0) return;
    if (ArgInt(run, 1) == 1)
        ReleaseObjectLink(owner);
    else
        ReleaseLinkChildren(owner);
}

// OBJECT_LINK_FREE_NEAR: mode 0 frees the object, 1 what is linked to it, 2 and more both.
void CmdObjectLinkFreeNear(ScriptRun& run) {
    const int32_t mode = ArgInt(run, 2);
    const int32_t row = NearestObjectOfTypeLastOnTie(ArgObjectTypeRef(run, 1), run.OwnerPosition, Anywhere, nullptr).Row;
    if (row < 0 || mode < 0) return;
    if (mode != 1) ReleaseObjectLink(row);
    if (mode >= 1) ReleaseLinkChildren(row);
}

const ScriptCommandEntry ObjectLinkEntries[] = {
    {ScriptCode("OBJECT_LINK_OBJ_NEAR_OWNER"), CmdObjectLinkObjNearOwner},
    {ScriptCode("OBJECT_LINK_OBJ_NEAR"), CmdObjectLinkObjNear},
    {ScriptCode("OBJECT_LINK_FREE_OWNER"), CmdObjectLinkFreeOwner},
    {ScriptCode("OBJECT_LINK_FREE_NEAR"), CmdObjectLinkFreeNear},
};

}  // namespace

extern constinit const ScriptFamilyType ObjectLinkCommands = ObjectLinkEntries;
