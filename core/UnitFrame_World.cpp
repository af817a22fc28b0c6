// The steps of the tick that stop while the game has ended: the guide character, the
// message lines, the sky's drift and change, and the swaying object types.
#include <algorithm>
#include <cmath>

#include "base/UnitActions.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Flags.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Menus.h"
#include "base/UnitGlobal_Messages.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitSettings.h"
#include "base/UnitObjectKinds.h"
#include "base/UnitRandom.h"
#include "core/UnitFrame.h"
#include "core/UnitFrame_local.h"
#include "graphics/UnitMesh.h"
#include "graphics/UnitModel.h"
#include "render/UnitWeather.h"
#include "script/UnitTalk.h"
#include "world/UnitCharacterPoint.h"
#include "world/UnitGrid.h"
#include "world/UnitGuide.h"
#include "world/UnitTerrain.h"
#include "world/UnitWorldClocks.h"

namespace {

void AnimateGuide(int32_t rig, const CharacterItemType& c, PoseStateType& pose) {
    Model.AnimateModel(rig, pose, /*useFrames=*/false, c.AnimationSpeed * c.SpeedScale,
                       TimeScale * c.StepFactor);
}

// The guide flies towards HelpTarget, turning at a limited rate.
void FlyGuide(float dt, CharacterInstanceType& guide, const CharacterItemType& c, int32_t rig) {
    PoseStateType& pose = guide.Pose;
    const Vector3Type to = VectorSubtract(HelpTarget, pose.Position);
    const float dist = std::sqrt(to.x * to.x + to.z * to.z);
    const Vector3Type dir = VectorNormalize(to);
    // The turn may be faster near the target, so that the guide does not circle it. With dt 0.02
    // the limit is 0.64 within 8 units and 0.16 beyond.
    const float limit = (dist < 8.0f ? 32.0f : 8.0f) * dt;
    // For level unit vectors this product is the sine of the angle between heading and target,
    // with the sign giving the side to turn to. It shrinks to 0 as the guide comes to face the
    // target, so the turn fades out by itself.
    const float s =
        std::clamp(VectorDot(pose.Forward, VectorCross(dir, Vector3Type{0, 1, 0})), -limit, limit);
    Vector3Type forward = VectorRotateAxis(pose.Forward, Vector3Type{0, 1, 0}, s);
    // Flattened and normalised again, so the heading stays level and the climb comes from rise
    // alone.
    forward.y = 0;
    pose.Forward = VectorNormalize(forward);

    if (pose.Action != ActionWalkF) {
        pose.Action = ActionWalkF;
        pose.AnimationTime = 0;
    }
    // The walk animation plays, but the guide flies: its root motion is taken back.
    const float keepX = pose.Position.x, keepZ = pose.Position.z;
    AnimateGuide(rig, c, pose);
    pose.Position.x = keepX;
    pose.Position.z = keepZ;

    // The climb per unit of level distance: a target 2 higher and 10 away gives 0.2. Within 0.1
    // the division would blow up, so the heading's y is used, which is 0 here and keeps the flight
    // level.
    const float rise = dist > 0.1f ? (HelpTarget.y - pose.Position.y) / dist : pose.Forward.y;
    Vector3Type move = VectorScale(Vector3Type{pose.Forward.x, rise, pose.Forward.z}, 3.0f * dt);
    if (dist < 8.0f) move = VectorScale(move, 0.5f);
    Vector3Type next = VectorAdd(pose.Position, move);
    // Keeps the guide at least 0.25 above the ground at its new place, even when the target lies
    // lower.
    next.y = std::max(next.y, GetGroundHeight(next.x, next.z) + 0.25f);
    pose.Position = next;
    pose.PreviousPosition = next;

    const int32_t column = GetCellX(next.x, next.z), row = GetCellY(next.x, next.z);
    // The old cell must still be in guide.CellX and CellY for this call, so they are overwritten
    // only afterwards.
    MoveCharacterCell(guide.CellX, guide.CellY, HelpInstance, column, row);
    guide.CellX = column;
    guide.CellY = row;
}

// The called guide lands; otherwise it rises out of sight. True when it has landed and its
// conversation should start (the guide may talk and the player is free).
bool LandOrRiseGuide(float dt, CharacterInstanceType& guide, CharacterItemType& c) {
    bool talk = false;
    if (HelpCalled) {
        HelpHeight -= 4.0f * dt;
        if (HelpHeight < 0) {
            HelpHeight = 0;
            c.Landed = 1;
            // Tested again on every tick while the called guide is down, since its height goes
            // below 0 each time. A conversation held back by another talk or by a vehicle can
            // therefore start as soon as the player is free.
            talk = !HelpSuppressed && TalkState.Partner < 0 && PlayerVehicle.MainObject < 0;
        }
    } else {
        HelpHeight += 4.0f * dt;
        if (HelpHeight > 12.0f) {
            HelpHeight = 12.0f;
            c.LandingValue = 0;
        }
    }
    // Only the height is driven here; x and z stay where the guide last was.
    guide.Pose.Position.y = HelpBaseHeight + HelpHeight;
    return talk;
}

void IdleGuide(CharacterInstanceType& guide, const CharacterItemType& c, int32_t rig) {
    PoseStateType& pose = guide.Pose;
    // The partner in a conversation and a guide in a talk action keep their pose; idling must not
    // overwrite it.
    if (TalkState.Partner == HelpInstance || IsTalkAction(pose.Action)) return;
    AnimateGuide(rig, c, pose);
    if (pose.Action == ActionStand && Model.ModelAnimationEnded(rig, pose)) {
        const int32_t r = FrameRandomInt(100);
        uint8_t action = ActionStand;
        // Draws 0 to 59 choose a variant in steps of 20, so 45 gives StandC; 60 and above repeat
        // the plain stand. This needs the three variants to have consecutive action numbers.
        if (r < 60) action = static_cast<uint8_t>(ActionStandA + r / 20);  // StandA, StandB, StandC
        if (!Model.HasModelAnimation(rig, action)) action = ActionStand;
        pose.Action = action;
        pose.AnimationTime = 0;
    }
    // A variant just chosen is asked too: one whose clip has no length has already ended.
    if (pose.Action >= ActionStandA && pose.Action <= ActionStandC && Model.ModelAnimationEnded(rig, pose)) {
        pose.Action = ActionStand;
        pose.AnimationTime = 0;
    }
}

}  // namespace

// Moves the guide one step: it flies while HelpGuiding is set, and otherwise lands, rises or
// idles. The rows are checked on each call because scripts may have changed the tables since the
// last one.
void UpdateGuide(float dt) {
    if (MainMenuShown) return;
    if (HelpInstance < 0 || HelpInstance >= static_cast<int32_t>(MapCharacterList.size())) return;
    CharacterInstanceType& guide = MapCharacterList[HelpInstance];
    // HelpCharacter, when set, takes the place of the character the instance names.
    const int32_t characterRow = HelpCharacter >= 0 ? HelpCharacter : guide.Character;
    if (characterRow < 0 || characterRow >= static_cast<int32_t>(CharacterList.size())) return;
    CharacterItemType& c = CharacterList[characterRow];
    const int32_t rig = LegsRig(c);

    if (HelpGuiding) {
        FlyGuide(dt, guide, c, rig);
    } else {
        if (LandOrRiseGuide(dt, guide, c)) {
            // The conversation runs the guide's script, which may change any table: the
            // guide's rows are found again next frame.
            OpenConversation(HelpInstance);
            return;
        }
        IdleGuide(guide, c, rig);
    }
}

void UpdateMessages(float dt) {
    // One fade serves the whole list. It falls from 1 to 0 in 2 units of dt, then the first line
    // drops out, the others move up and the last becomes empty. It also runs while there are no
    // messages, so a new line can move up sooner than that.
    MessageFade -= 0.5f * dt;
    if (MessageFade > 0) return;
    MessageFade = 1;
    for (int32_t i = 0; i + 1 < MessageLineCount; ++i) MessageList[i] = MessageList[i + 1];
    MessageList[MessageLineCount - 1] = MessageLineType{};
}

void UpdateSkyDrift(float dt) {
    const int32_t sky = SkyObject.ObjectType;
    if (!SkySwitches.LayerDrift || sky < 0 || sky >= static_cast<int32_t>(GroundSkyList.size())) return;
    for (TexCoordType& pair : GroundSkyList[sky].LayerCoords) {
        pair.u += SkyWindDirection[0] * 0.004f * dt;
        pair.v += SkyWindDirection[1] * 0.004f * dt;
    }
}

// Waits out SkyChangeTimer, then blends from SkyFrom to SkyTo; the light factor and the weather
// kind are worked out afresh from the blend on every call. SKYCHANGE off stops the timer, but a
// blend already under way still runs to its end.
void UpdateSkyChange(float dt) {
    const SystemSettingsType& s = SystemSettings;
    if (s.SKYCHANGE) SkyChangeTimer -= dt;
    if (SkyChangeTimer <= 0) {
        SkyBlend += SkyBlendRate * dt;
        if (SkyBlend >= 1.0f) {
            if (s.SKYCHANGE) {
                // The finished sky must become the start before a new target is drawn, or the sky
                // and its light would jump back.
                SkyFrom = SkyTo;
                SkyFromWeather = SkyToWeather;
            }
            SkyTo = FrameRandomInt(static_cast<int32_t>(SkyDayTextures.size()));
            // The next wait is 240 to 960 units of dt. The blend after it, at a rate of 0.01 to
            // 0.03, takes about 33 to 100.
            SkyChangeTimer = FrameRandom() * 720.0f + 240.0f;
            SkyBlend = 0;
            SkyBlendRate = FrameRandom() * 0.02f + 0.01f;
            // Rows below SKYSTORM are clear skies; from there on, three in four draws give storm
            // kind 1 and the rest kind 2.
            SkyToWeather = SkyTo < s.SKYSTORM ? 0 : (FrameRandom() < 0.75f ? 1 : 2);
        }
    }

    const int32_t storm = s.SKYSTORM;
    float factor = 1.0f;
    uint8_t kind = SkyFromWeather;
    // Clear to storm dims the light from 1 to 0.5 and changes the weather halfway: at SkyBlend 0.4
    // the factor is 0.8 and the old kind still holds. Storm to clear mirrors this. Between two
    // storms the light stays at 0.5 and the kind changes only when the blend has ended.
    if (SkyFrom < storm && storm <= SkyTo) {
        factor = 1.0f - 0.5f * SkyBlend;
        if (SkyBlend >= 0.5f) kind = SkyToWeather;
    } else if (SkyFrom >= storm && storm > SkyTo) {
        factor = 0.5f * SkyBlend + 0.5f;
        if (SkyBlend > 0.5f) kind = SkyToWeather;
    } else if (SkyFrom >= storm) {
        factor = 0.5f;
    }
    for (float& channel : SkyLightFactor) channel = factor;
    Weather.SetWeatherKind(kind);
}

// Sways the models of the object types, not the placed objects, so the work does not grow with the
// number of objects on the map. Negative entries in Models are skipped.
void UpdateSway() {
    for (const ObjectItemType& type : GroundObjectList) {
        if (type.Kind != ObjectKindSway && type.Kind != ObjectKindSwayStrong &&
            type.Kind != ObjectKindSplitSway)
            continue;
        for (int32_t model : type.Models) {
            if (model < 0) continue;
            if (type.Kind == ObjectKindSwayStrong)
                Mesh.SwayPartStrong(model, 1, ObjectAnimClockB);
            else
                Mesh.SwayPart(model, 1, ObjectAnimClockA);
        }
    }
}
