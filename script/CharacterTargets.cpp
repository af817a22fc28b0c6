// The character target words and the camera step of the player's placements.
#include "script/CharacterTargets.h"

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Screen.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitMath.h"
#include "data/UnitCatalogueReader.h"
#include "graphics/UnitCamera.h"
#include "script/ObjectChoice.h"
#include "world/UnitCameraControl.h"

// Turns character names and table rows into checked results for the script commands, and aims the
// camera along the player's heading. CharacterRow and CharacterPlacement do the bounds checks that
// several of the other lookups build on, so a row outside its table ends as nullptr, -1 or the
// player's pose.
CharacterItemType* CharacterRow(int32_t row) {
    return row >= 0 && row < int32_t(CharacterList.size()) ? &CharacterList[size_t(row)] : nullptr;
}

CharacterInstanceType* CharacterPlacement(int32_t row) {
    return row >= 0 && row < int32_t(MapCharacterList.size()) ? &MapCharacterList[size_t(row)] : nullptr;
}

int32_t ChooseCharacter(const ScriptRun& run, std::string_view name, bool acceptMain, bool acceptSelf) {
    // MAIN is settled here: without a valid player row the answer is -1, and the name search is
    // not tried.
    if (acceptMain && name == "MAIN") return CharacterRow(PlayerCharacter) ? PlayerCharacter : -1;
    if (acceptSelf && run.InTalk && name == "SELF") return OwnerCharacterOf(run).Character;
    return FindCharacterByName(name);
}

std::vector<int32_t> CharactersNamed(std::string_view name) {
    std::vector<int32_t> rows;
    for (size_t row = 0; row < CharacterList.size(); ++row)
        if (SameCatalogueName(CharacterList[row].Name, name)) rows.push_back(int32_t(row));
    return rows;
}

OwnerCharacterType OwnerCharacterOf(const ScriptRun& run) {
    const int32_t placement = OwnerRow(run, OwnerCharacter);
    if (placement < 0) return {};
    const int32_t character = MapCharacterList[size_t(placement)].Character;
    // A placement naming a row outside CharacterList counts as no owner, so both fields stay -1
    // together.
    if (!CharacterRow(character)) return {};
    return {placement, character};
}

const PoseStateType& PlacedPose(int32_t placement) {
    const CharacterInstanceType* placed = CharacterPlacement(placement);
    return !placed || placed->Character == PlayerCharacter ? PlayerPose : placed->Pose;
}

int32_t NearestObjectLaterWins(int32_t type, const Vector3Type& from, bool raised) {
    int32_t nearest = -1;
    float best = 0;
    for (size_t i = 0; i < MapObjectList.size(); ++i) {
        if (MapObjectList[i].ObjectType != type) continue;
        const float d = VectorDistance(from, raised ? ObjectLocation(int32_t(i)) : MapObjectList[i].Position);
        // best is still 0 at the first match, so nearest < 0 must let that one in whatever its
        // distance.
        if (nearest < 0 || d <= best) nearest = int32_t(i), best = d;
    }
    return nearest;
}

void AimCameraAtPlayer() {
    Vector3Type d = PlayerPose.Forward;
    d.y = 0;
    // Length 1 here makes the drop equal the horizontal part: (0, 0, 1) becomes (0, -1, 1), then
    // about (0, -0.71, 0.71). A shorter heading would tilt the camera more steeply.
    d = VectorNormalize(d);
    d.y = -1;
    d = VectorNormalize(d);
    Camera.SetCameraDirection(d, {0, 1, 0});
    UpdateCamera(/*keepHeight=*/false, CameraDistance);
}
