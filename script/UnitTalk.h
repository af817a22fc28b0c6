// The conversation executor. A conversation is the partner character's script run one
// stretch at a time, with the player in between: RunTalkScript runs from TalkState.Line to
// the next point where the player must act (a said line, a question with its answers) or
// to the conversation's end, and leaves everything in TalkState.
//
// Its lines run through the one command table, by each command's conversation class: the
// talk commands (script/CmdTalk.cpp, script/CmdTalkItems.cpp) exist only here; END and JUMP
// have a conversation body beside their general one; the general commands run bound to the
// partner (the run's owner is the partner placement, kind 1, and its Vars are the partner
// type's) and are passed over while answers are collected, except those the table marks as
// running then; the inert commands, the declaration words and labels do nothing.
//
// A conversation never stays open with nothing to resume it: running past the script's last
// line (or having no script) ends it as END does, a partner row gone or script tables
// replaced under it closes it, and a command that would end a general run steps on here.
// A command that closes the conversation or hands TalkState to another one (BARTER, END,
// the guide's finding commands, a switch of the main character, a nested conversation)
// stops the run at once without touching TalkState again.
#pragma once

#include <cstdint>
#include <string_view>

struct ScriptRun;  // script/ScriptRunState.h

// The text origin of conversation lines.
constexpr int32_t TalkTextX = 24, TalkTextY = 24;
// Answers and said lines are measured at the width the conversation screen draws them.
constexpr int32_t TalkTextMargin = 56;

// Runs one stretch of the conversation TalkState describes. Does nothing while no partner
// is set.
void RunTalkScript();

// Starts a conversation with a placed character (its MapCharacterList row) at the first line
// of its script, replacing any that runs: the music goes down to half and the first stretch
// runs at once. A row outside the table starts nothing. Every caller starts one so.
void OpenConversation(int32_t partner);
// The music volume while a conversation lasts: half the playing volume (MusicLevel x
// MusicVolume / 100), rounded halves to even before the division, which drops the rest.
int32_t ConversationMusicVolume();

// The conversation's ends, for the talk commands and the general commands that end it.
// CloseConversation: no partner, nothing shown, the voice state idle, the cursor back at
// the window centre. EndConversation is END: the guide's own ending when the partner is the
// guide, the partner standing, the conversation closed, the music restored and the game
// marked as in progress.
void CloseConversation();
void EndConversation();
// A conversation that cannot go on (its partner gone, the world or the scripts replaced
// under it): closed, with the music back, and nothing of the partner's row touched.
void AbandonConversation();

// The guide's leave-taking after its conversation: no longer called, no longer starting a
// conversation by itself, shown and not taking control.
void DismissGuide();

// Answers: appends an answer to TalkState.Options (its LineCount measured on screen) and
// marks the run as collecting.
void AddTalkAnswer(ScriptRun& run, std::string_view text);

// Whether the conversation a run was started for is no longer the one under way: it was
// closed or a newer RunTalkScript took TalkState over.
bool ConversationHandedOver(const ScriptRun& run);

void ResetTalk();  // no conversation run under way (tests)
