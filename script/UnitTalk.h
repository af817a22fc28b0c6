// The conversation executor.
#pragma once

#include <cstdint>

// Runs the conversation from TalkState (partner, line, mode) at once; callers set the
// partner, line 0 and mode 0 first.
void RunTalkScript();

// Starts a conversation with a placed character (MapCharacterList row) from its first line,
// replacing any that runs: the music is turned down to half its playing volume, then
// RunTalkScript runs until the conversation waits for the player or ends.
void OpenConversation(int32_t partner);
// The music volume while a conversation lasts: half the playing volume (MusicLevel x
// MusicVolume / 100), rounded halves to even before the division, which drops the rest.
int32_t ConversationMusicVolume();
