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
    // The music plays at half its volume while the conversation lasts.
    const int32_t level = RoundHalfEven(double(MusicLevel) * 0.5 * double(MusicVolume));
    Sound.SetMusicVolume(level / 100);
    RunTalkScript();
}
