// Opening a conversation: the one way every caller starts one.
#include "audio/UnitSound.h"
#include "base/UnitGlobal.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "script/UnitTalk.h"

void OpenConversation(int32_t partner) {
    TalkState.Partner = partner;
    TalkState.Line = 0;
    TalkState.Mode = 0;
    TalkState.VoiceState = 0;
    Sound.SetMusicVolume(ConversationMusicVolume());
    RunTalkScript();
}

int32_t ConversationMusicVolume() { return RoundHalfEven(double(MusicLevel) * 0.5 * double(MusicVolume)) / 100; }
