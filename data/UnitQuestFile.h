// The quest file "Quest.scr": the quests and their information entries, read once at
// start-up into QuestList (data model). From then on the list is game state that scripts,
// the quest log and saved games change; nothing writes the file.
//
// A line is "QUEST, name, state, title" or "INFO, name, state, text[|command]"; the
// keyword is matched upper-cased. Any other keyword, an empty one and an INFO line before
// the first QUEST line are skipped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int32_t QuestSectionCount = 3;
extern const char* const QuestSectionNames[QuestSectionCount];  // "NONE", "QUEST", "INFO"

// The row of QuestSectionNames equal to the keyword (every byte, no case folding); 0 none.
int32_t QuestSectionCode(std::string_view keyword);

// Empties QuestList and sets the quest log's scroll position to 0, then reads the file at
// path when it exists (a missing file leaves the list empty, with no message). A damaged
// file throws LoadError with QuestList already emptied.
void LoadQuestFile(const std::string& path);
// The decoder behind it, on lines already read (tests, fuzzing): empties QuestList first.
void FillQuestList(const std::vector<std::string>& lines);
