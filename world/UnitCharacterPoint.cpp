// Character points. The character's legs rig carries its skeleton; it is posed with the
// character's pose (the player's own pose for the player's character) before its bones
// are read, since a rig is shared by every character that wears it.
#include "world/UnitCharacterPoint.h"

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Player.h"
#include "graphics/UnitMesh.h"
#include "graphics/UnitModel.h"
#include "world/UnitWeaponSlot.h"

int32_t LegsRig(const CharacterItemType& c) {
    if (c.LegsMesh < 0 || c.LegsMesh >= int32_t(CharacterMeshLegsList.size())) return -1;
    const std::vector<int32_t>& rows = CharacterMeshLegsList[size_t(c.LegsMesh)].ModelRows;
    if (rows.empty() || rows[0] < 0 || rows[0] >= int32_t(Model.ModelInfo.size())) return -1;
    return rows[0];
}

namespace {

// A bone of the rig's skeleton by index or by name.
int32_t BodyPart(int32_t rig, const std::string& name, int32_t index) {
    if (index < 0) return Model.FindModelPart(rig, name);
    return index < Mesh.GetPartCount(Model.ModelInfo[size_t(rig)].SkeletonRow) ? index : -1;
}

// A part of a model by index or by name.
int32_t ModelPart(int32_t model, const std::string& name, int32_t index) {
    if (index < 0) return Mesh.FindPart(model, name, /*exact=*/true);
    return index < Mesh.GetPartCount(model) ? index : -1;
}

template <typename Entry> const Entry* EntryOf(const std::vector<Entry>& list, int32_t row) {
    return row >= 0 && row < int32_t(list.size()) ? &list[size_t(row)] : nullptr;
}

// Hangs the character's sword, shield or bow model on the bone slot that carries it now,
// and gives that model and its drawing scale; false when the character has no such model.
bool HangWeapon(const CharacterItemType& c, const PoseStateType& pose, int32_t rig, int32_t kind,
                int32_t& model, float& scale) {
    const std::vector<int32_t>* meshes = nullptr;
    int32_t slot = -1;
    scale = c.Scale;
    if (kind == CharacterPointSword) {
        const CharacterSwordItemType* e = EntryOf(CharacterSwordList, c.Sword);
        if (!e) return false;
        meshes = &e->MeshRows, scale *= e->Scale;
        slot = WeaponBoneSlot(WeaponType::Sword, e->Kind, pose.Action, pose.AnimationTime, c.WeaponDrawn);
    } else if (kind == CharacterPointShield) {
        const CharacterShieldItemType* e = EntryOf(CharacterShieldList, c.Shield);
        if (!e) return false;
        meshes = &e->MeshRows, scale *= e->Scale;
        slot = ShieldSlot;
    } else if (kind == CharacterPointBow) {
        const CharacterBowItemType* e = EntryOf(CharacterBowList, c.Bow);
        if (!e) return false;
        meshes = &e->MeshRows, scale *= e->Scale;
        slot = WeaponBoneSlot(WeaponType::Bow, e->Kind, pose.Action, pose.AnimationTime, c.WeaponDrawn);
    }
    if (!meshes || meshes->empty() || slot < 1 || slot >= BoneSlotCount ||
        Model.BoneSlotParts[size_t(slot)] < 0)
        return false;
    model = (*meshes)[0];
    if (model < 0 || model >= int32_t(Mesh.ModelLibrary.size())) return false;
    const Vector3Type at = Model.GetBonePosition(rig, slot, c.Scale);
    Vector3Type direction, up;
    Model.GetBoneOrientation(rig, slot, direction, up);
    // Hung as the drawing hangs it: the root at the origin, part 1 (which carries the
    // others) on the bone. A point placed any other way would lie off the drawn weapon.
    const int32_t carrier = Mesh.GetPartCount(model) > 1 ? 1 : 0;
    if (carrier == 1) {
        Mesh.SetPartPosition(model, 0, 0, 0, 0);
        Mesh.SetPartOrientation(model, 0, Vector3(0, 0, 1), Vector3(0, 1, 0));
    }
    Mesh.SetPartPosition(model, carrier, at.x, at.y, at.z);
    Mesh.SetPartOrientation(model, carrier, direction, up);
    return true;
}

}  // namespace

void GetCharacterPoint(int32_t instance, const std::string& name, int32_t kind, CharacterPointType& found,
                       Vector3Type& up, Vector3Type& forward, Vector3Type& position, int32_t index) {
    forward = Vector3(0, 0, 1);
    up = Vector3(0, 1, 0);
    found = CharacterPointType{};
    if (instance < 0 || instance >= int32_t(MapCharacterList.size())) return;
    const CharacterInstanceType& placed = MapCharacterList[size_t(instance)];
    if (placed.Character < 0 || placed.Character >= int32_t(CharacterList.size())) return;
    const CharacterItemType& c = CharacterList[size_t(placed.Character)];
    const PoseStateType& pose = placed.Character == PlayerCharacter ? PlayerPose : placed.Pose;
    const int32_t rig = LegsRig(c);
    if (rig < 0) return;
    Model.PoseModel(rig, pose);

    const bool searching = index < 0;
    if (searching || kind == CharacterPointBody) {
        const int32_t part = BodyPart(rig, name, index);
        if (part >= 0) {
            found = {CharacterPointBody, part};
            position = Model.GetModelPartPosition(rig, part, c.Scale);
            Model.GetModelPartOrientation(rig, part, forward, up);
            return;
        }
    }
    for (const int32_t weapon : {CharacterPointSword, CharacterPointShield, CharacterPointBow}) {
        if (!searching && kind != weapon) continue;
        int32_t model = -1;
        float scale = 1;
        if (!HangWeapon(c, pose, rig, weapon, model, scale)) continue;
        const int32_t part = ModelPart(model, name, index);
        if (part < 0) continue;
        found = {weapon, part};
        Mesh.GetPartWorldPosition(model, part, -1, scale, position);
        Mesh.GetPartWorldOrientation(model, part, -1, forward, up);
        return;
    }
}
