// The main character commands: handing the player another character, putting the player's
// character where a character or a map object stands, and opening a conversation.
#include <string>

#include "base/UnitActions.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Input.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Script.h"
#include "script/CharacterTargets.h"
#include "script/ObjectChoice.h"
#include "script/ScriptArgs.h"
#include "script/ScriptCommands.h"
#include "script/ScriptRunState.h"
#include "script/UnitEvents.h"
#include "script/UnitTalk.h"
#include "world/UnitGrid.h"

namespace {

void LeaveWay(int32_t character) {
    if (CharacterItemType* c = CharacterRow(character)) {
        c->Way = -1;
        c->WayPoint = -1;
    }
}

// MAIN_CHARACTER_SWITCH, name: the character the player leaves keeps the player's pose (a
// talk saved as standing) and its cell; the named one (in a conversation also "SELF", the
// partner) becomes the player's, standing, and is under the player's control. EVENT_SWITCH
// follows also when the name matches nothing. In a conversation the switch closes it, the
// new character keeps its way, and the run ends.
void CmdMainCharacterSwitch(ScriptRun& run) {
    const std::string_view name = ArgUpper(run, 1);
    int32_t newPlacement = -1, newCharacter = -1;
    if (run.InTalk && name == "SELF") {
        const OwnerCharacterType partner = OwnerCharacterOf(run);
        newPlacement = partner.Placement, newCharacter = partner.Character;
    } else {
        newCharacter = FindCharacterByName(name);
        newPlacement = FirstPlacement(newCharacter);
    }

    const int32_t left = FirstPlacement(PlayerCharacter);
    if (left >= 0) {
        if (PlayerPose.Action == ActionTalk) {
            PlayerPose.Action = ActionStand;
            PlayerPose.AnimationTime = 0;
        }
        MapCharacterList[size_t(left)].Pose = PlayerPose;
        SetCharacterCell(left, PlayerPose.Position);
    }

    if (newCharacter >= 0) {
        PlayerCharacter = newCharacter;
        if (newPlacement >= 0) {
            PoseStateType& pose = MapCharacterList[size_t(newPlacement)].Pose;
            pose.Action = ActionStand;
            pose.AnimationTime = 0;
            PlayerPose = pose;
            PlayerPanels.InventoryScroll = 0;
            PlayerPanels.InventorySelected = 0;
            if (!run.InTalk) LeaveWay(newCharacter);
            AimCameraAtPlayer();
        }
    }
    if (CharacterItemType* c = CharacterRow(PlayerCharacter)) c->InterfaceShown = 1;
    if (run.InTalk) {
        TalkState.Partner = -1;
        TalkState.Mode = 0;
        TalkState.Options.clear();
        TalkState.VoiceState = 0;
        SetMousePos(CursorHomeX, CursorHomeY);
        run.Stop = true;
    }
    RunGlobalEvent(GlobalEventSwitch);
}

// MAIN_CHARACTER_POS_CHAR, name: the player stands where the character's first placement
// stands (the player's action goes on).
void CmdMainCharacterPosChar(ScriptRun& run) {
    const int32_t placement = FirstPlacement(FindCharacterByName(ArgUpper(run, 1)));
    if (placement < 0) return;
    const PoseStateType source = PlacedPose(placement);
    PlayerPose.PreviousPosition = source.PreviousPosition;
    PlayerPose.Position = source.Position;
    PlayerPose.Forward = source.Forward;
    PlayerPose.Up = source.Up;
    LeaveWay(PlayerCharacter);
    AimCameraAtPlayer();
}

// The player stands on a map object, facing its way.
void PutPlayerOnObject(int32_t object) {
    const MapObjectItemType& o = MapObjectList[size_t(object)];
    const Vector3Type at = ObjectLocation(object);
    PlayerPose.Position = at;
    PlayerPose.PreviousPosition = at;
    PlayerPose.Forward = o.Direction;
    PlayerPose.Up = o.Up;
    LeaveWay(PlayerCharacter);
    AimCameraAtPlayer();
}

// MAIN_CHARACTER_POS_OBJ_NEAR, object type, radius: onto the object of the type nearest to
// the player (measured to its position without its height offset; a later one wins a tie),
// however far: the radius does not limit the choice. The run ends after the move.
void CmdMainCharacterPosObjNear(ScriptRun& run) {
    const int32_t type = ArgObjectType(run, 1);
    if (type < 0) return;
    const int32_t nearest = NearestObjectLaterWins(type, PlayerPose.Position, /*raised=*/false);
    if (nearest < 0) return;
    PutPlayerOnObject(nearest);
    run.Stop = true;
}

// MAIN_CHARACTER_POS_OBJ_OWNER: onto the owner object; the run goes on.
void CmdMainCharacterPosObjOwner(ScriptRun& run) {
    const int32_t object = OwnerObjectRow(run);
    if (object >= 0) PutPlayerOnObject(object);
}

// MAIN_CHARACTER_TALK, name: a conversation with the character's first placement, replacing
// any that runs.
void CmdMainCharacterTalk(ScriptRun& run) {
    const int32_t placement = FirstPlacement(FindCharacterByName(ArgUpper(run, 1)));
    if (placement >= 0) OpenConversation(placement);
}

const ScriptCommandEntry MainCharacterEntries[] = {
    {ScriptCode("MAIN_CHARACTER_SWITCH"), CmdMainCharacterSwitch},
    {ScriptCode("MAIN_CHARACTER_POS_CHAR"), CmdMainCharacterPosChar},
    {ScriptCode("MAIN_CHARACTER_POS_OBJ_NEAR"), CmdMainCharacterPosObjNear},
    {ScriptCode("MAIN_CHARACTER_POS_OBJ_OWNER"), CmdMainCharacterPosObjOwner},
    {ScriptCode("MAIN_CHARACTER_TALK"), CmdMainCharacterTalk},
};

}  // namespace

extern constinit const ScriptFamilyType MainCharacterCommands = MainCharacterEntries;
