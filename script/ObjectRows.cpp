#include "script/ObjectRows.h"

#include <algorithm>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitGlobal_PlayerPanels.h"
#include "base/UnitRowWatch.h"
#include "render/UnitHud.h"
#include "render/UnitInterface.h"
#include "render/UnitShadowPass.h"
#include "script/ScriptRunState.h"
#include "world/UnitCameraControl.h"
#include "world/UnitDayTime.h"
#include "world/UnitGrid.h"
#include "world/UnitObjectLinks.h"

namespace {

constexpr uint8_t AttachedToObject = 3;

void RenumberAttachments(int32_t k) {
    for (MapFXItemType& fx : MapFXList)
        if (fx.AttachKind == AttachedToObject && RenumberRemovedRow(fx.AttachIndex, k)) fx.AttachKind = 0;
    bool soundsLetGo = false;
    for (MapSoundSourceItemType& s : MapSoundSourceList)
        if (s.AttachKind == AttachedToObject && RenumberRemovedRow(s.AttachIndex, k)) {
            s.AttachKind = 0;
            soundsLetGo = true;
        }
    if (soundsLetGo) RebuildAttachedSoundSourceList();
}

// A link to the removed object is released whole, as a release command leaves it: a child
// keeping its old link distance would carry a measure of an object that no longer exists
// into the saved world.
void RenumberLinks(int32_t k) {
    for (size_t i = 0; i < CharacterList.size(); ++i) {
        CharacterItemType& c = CharacterList[i];
        if (c.Attached == AttachedToObject && RenumberRemovedRow(c.LinkParent, k))
            ReleaseCharacterLink(int32_t(i));
        for (int32_t* ref : {&c.StandObject, &c.PreviousStandingOn, &c.Overhead, &c.PreviousOverhead})
            RenumberRemovedRow(*ref, k);
    }
    for (size_t i = 0; i < MapObjectList.size(); ++i)
        if (MapObjectList[i].LinkKind == AttachedToObject &&
            RenumberRemovedRow(MapObjectList[i].LinkIndex, k))
            ReleaseObjectLink(int32_t(i));
}

// The moved-objects list loses the first row of the object; any other row that named it is
// let go.
void RenumberActiveObjects(int32_t k) {
    const auto first = std::find_if(ActiveObjectList.begin(), ActiveObjectList.end(),
                                    [k](const ActiveObjectItemType& a) { return a.ObjectIndex == k; });
    if (first != ActiveObjectList.end()) {
        const int32_t removed = int32_t(first - ActiveObjectList.begin());
        ActiveObjectList.erase(first);
        StepBackActiveRowWalks(removed);
    }
    for (ActiveObjectItemType& a : ActiveObjectList)
        if (RenumberRemovedRow(a.ObjectIndex, k)) a.Active = 0;
}

// A schedule of the removed object stops (an owner of -1 would be the player's character).
void RenumberSchedules(int32_t k) {
    for (ScheduleRunItemType& s : ActiveSchedules)
        if (s.OwnerKind == AttachedToObject && RenumberRemovedRow(s.OwnerIndex, k)) s.Active = 0;
}

// The references the interface, the camera and the player controller keep.
void RenumberSingles(int32_t k) {
    RenumberRemovedRow(LightSourceObject, k);
    if (TargetBarKind == 2 && RenumberRemovedRow(TargetBarIndex, k)) TargetBarKind = 0;
    if (HealthBar.Shown == OwnerObject && RenumberRemovedRow(HealthBar.Owner, k)) HealthBar.Shown = 0;
    if (CameraPositionMode == 1 || CameraPositionMode == 3) RenumberRemovedRow(CameraTarget, k);
    if (CameraLookMode == 4) RenumberRemovedRow(CameraLookTarget, k);
    if (GpsPanel.TargetKind == AttachedToObject) RenumberRemovedRow(GpsPanel.Target, k);
    if (PlayerPointer.UseTargetKind == 2 && RenumberRemovedRow(UseTarget, k)) PlayerPointer.UseTargetKind = 0;
    RenumberRemovedRow(PlayerVehicle.MainObject, k);
    RenumberRemovedRow(PlayerVehicle.MovedObject, k);
}

}  // namespace

void RemoveMapObjectRow(int32_t row) {
    if (row < 0 || row >= static_cast<int32_t>(MapObjectList.size())) return;
    ReleaseObjectVolumes(row);  // the device's buffers go with the row
    RenumberAttachments(row);
    RenumberLinks(row);
    MapObjectList.erase(MapObjectList.begin() + row);
    RenumberActiveObjects(row);
    RenumberSchedules(row);
    RenumberSingles(row);
    RenumberWatchedObjectRows(row);
}
