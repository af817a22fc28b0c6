// The conversation executor.
#pragma once

// Runs the conversation from TalkState (partner, line, mode) at once; callers set the
// partner, line 0 and mode 0 first.
void RunTalkScript();
