// Character points. The character's legs rig carries its skeleton; it is posed with the
// character's pose (the player's own pose for the player's character) before its bones
// are read, since a rig is shared by every character that wears it.
#include "world/UnitCharacterPoint.h"

#include "base/UnitGlobal.h"
#include "game/UnitPlayer.h"
#include "graphics/UnitMesh.h"
#include "graphics/UnitModel.h"

namespace {

// The legs rig of a character, -1 none.
int32_t LegsRig(const CharacterItemType& c) {
    if (c.LegsMesh < 0 || c.LegsMesh >= int32_t(CharacterMeshLegsList.size())) return -1;
    const std::vector<int32_t>& rows = CharacterMeshLegsList[size_t(c.LegsMesh)].ModelRows;
    if (rows.empty() || rows[0] < 0 || rows[0] >= int32_t(Model.ModelInfo.size())) return -1;
    return rows[0];
}

// A bone of the rig's skeleton by index or by name.
int32_t BodyPart(int32_t rig, const std::string& name, int32_t index) {
    if (index < 0) return Model.FindModelPart(rig, name);
    const int32_t skeleton = Model.ModelInfo[size_t(rig)].SkeletonRow;
    return index < Mesh.GetPartCount(skeleton) ? index : -1;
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
}
