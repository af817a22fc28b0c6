// Quest narration: each call steps to the next quest entry that may be narrated and plays
// its recording on the wave channel ("Quest_004" for the title of quest 4, "Quest_004_01"
// for its first information entry). The cursor is NarrationQuest and NarrationInfo
// (base/UnitGlobal_PlayerPanels.h), -1 at start-up and kept across loads.
#pragma once

#include <cstdint>
#include <string>

// The sound name of a narration position: info -1 is the quest's title.
std::string NarrationName(int32_t quest, int32_t info);
// Plays the next narration; nothing when no quest is of group 1. A missing recording plays
// nothing, the cursor has moved all the same.
void PlayQuestNarration();
