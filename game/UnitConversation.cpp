// The conversation step of the player controller. The lines themselves are run by the
// conversation executor (script/UnitTalk.h), which leaves in TalkState what is shown and
// where the partner's script stands; this step moves the voice state on, lets a said line
// stand for its time, turns a click on an answer into the next stretch of the script and
// keeps the two speakers facing each other.
#include "game/UnitConversation.h"

#include <string>

#include "audio/UnitSound.h"
#include "audio/UnitVoices.h"
#include "base/UnitActions.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Flags.h"
#include "base/UnitGlobal_Input.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Script.h"
#include "game/UnitMotion.h"
#include "game/UnitPlayer_local.h"
#include "render/UnitPanelLayout.h"
#include "script/UnitTalk.h"

namespace {

// The partner's character type; nullptr when the partner row or its type is gone.
const CharacterItemType* PartnerType() {
    const int32_t partner = TalkState.Partner;
    if (partner < 0 || partner >= static_cast<int32_t>(MapCharacterList.size())) return nullptr;
    const int32_t character = MapCharacterList[size_t(partner)].Character;
    if (character < 0 || character >= static_cast<int32_t>(CharacterList.size())) return nullptr;
    return &CharacterList[size_t(character)];
}

// The question's voice, after an answer's: a missing one counts as playing until the player
// skips it, so the answers are not offered before the question could be heard. A line
// shorter than a dialogue number is its own number, as the executor names it.
void PlayQuestionVoice() {
    const CharacterItemType* partner = PartnerType();
    if (partner) PlayScriptVoice(partner->ScriptName, VoiceNumber(TalkState.Question.Text), /*fallback=*/true);
    TalkState.VoiceState = 1;
}

void AdvanceVoiceState() {
    if (TalkState.VoiceState == 1 && !Sound.IsWavePlaying()) TalkState.VoiceState = 2;
    if (TalkState.VoiceState == 3 && !Sound.IsWavePlaying()) PlayQuestionVoice();
}

// The click is taken: the button and its key. Its count of clicks is left to the frame's
// end, which clears it.
void TakeTalkClick() {
    MouseButton = 0;
    ReleaseKey(KeyMouseLeft);
}

// A left click while a question is shown: taken whatever it hits; it chooses an answer only
// once the question's voice has ended.
void ChooseAnswer() {
    TakeTalkClick();
    if (TalkState.VoiceState != 2) return;
    const int32_t chosen = TalkOptionAt(MouseY);
    if (chosen < 0) return;
    const TalkItemType answer = TalkState.Options[size_t(chosen)];
    TalkState.Line = answer.NextLine;
    PlayAnswerVoice(answer);
    TalkState.VoiceState = 3;  // the next question's voice waits for this one
    RunTalkScript();
}

void RunQuestion() {
    if (TalkState.VoiceState == 2 && TalkState.Options.empty()) {
        // Nothing left to answer: the conversation ends as END ends it (the partner
        // standing, the music back), and the click of this frame goes with it.
        EndConversation();
        TakeTalkClick();
        return;
    }
    if (MouseButton == 1) ChooseAnswer();
}

// One speaker turns toward the other by at most the turning rate, stays level, and talks.
// Speakers on one vertical line have no direction between them: the zero vector normalises
// to (0, 0, 1), as everywhere.
void TurnToSpeaker(PoseStateType& pose, const Vector3Type& other, float dt) {
    const Vector3Type toward = VectorHorizontalNormal(VectorSubtract(other, pose.Position));
    pose.Forward = VectorHorizontalNormal(TurnToward(pose.Forward, toward, CharacterTurnRate * dt));
    if (!IsTalkAction(pose.Action)) {
        pose.Action = ActionTalk;
        pose.AnimationTime = 0;
    }
}

void FaceEachOther(float dt) {
    const int32_t partner = TalkState.Partner;
    if (partner < 0 || partner >= static_cast<int32_t>(MapCharacterList.size())) return;
    PoseStateType& partnerPose = MapCharacterList[size_t(partner)].Pose;
    const Vector3Type partnerPosition = partnerPose.Position, playerPosition = PlayerPose.Position;
    TurnToSpeaker(partnerPose, playerPosition, dt);
    TurnToSpeaker(PlayerPose, partnerPosition, dt);
    PlayerPose.Up = Vector3(0, 1, 0);
}

}  // namespace

void PlayAnswerVoice(const TalkItemType& answer) {
    const CharacterItemType* partner = PartnerType();
    if (!partner) return;
    const std::string_view number = VoiceNumber(answer.Text);
    if (IsScriptVoicePlaying(partner->ScriptName, number)) return;
    PlayScriptVoice(partner->ScriptName, number, /*fallback=*/false);
}

void UpdateConversation() {
    if (!PartnerType()) {
        RunTalkScript();  // the executor closes a conversation whose partner is gone
        return;
    }
    const float dt = TimeScale / float(NominalFrameRate);
    if (TakePress(KeySpace)) Sound.StopWave();  // a held Space cuts short one line, not each
    AdvanceVoiceState();
    if (TalkState.Mode == 1) {
        TalkState.DisplayTime -= dt;
        if (TalkState.DisplayTime <= 0) RunTalkScript();
    } else if (TalkState.Mode == 2) {
        RunQuestion();
    }
    if (TalkState.Partner >= 0) FaceEachOther(dt);
}
