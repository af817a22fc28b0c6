/*
 * Steps a shared cursor through the quest catalogue, skipping whatever may not be narrated, then
 * turns the position it stops on into a sound name and plays that.
 */
#include "game/UnitNarration.h"

#include <algorithm>
#include <cstdio>

#include "audio/UnitVoices.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_PlayerPanels.h"

namespace {

constexpr uint8_t NarratedGroup = 1;

int32_t LastInfo(const GroundQuestType& quest) { return int32_t(quest.Infos.size()) - 1; }

// The title and the first entry need only the quest's group; a later entry must be listed.
bool Narrated(const GroundQuestType& quest, int32_t info) {
    if (quest.Group != NarratedGroup) return false;
    // The short circuit also keeps the title's -1 from being used as an index.
    return info <= 0 || quest.Infos[size_t(info)].Number == 1;
}

}  // namespace

std::string NarrationName(int32_t quest, int32_t info) {
    char text[64];
    if (info < 0)
        std::snprintf(text, sizeof text, "Quest_%03d", int(quest));
    else
        std::snprintf(text, sizeof text, "Quest_%03d_%02d", int(quest), int(info + 1));
    return text;
}

void PlayQuestNarration() {
    const int32_t quests = int32_t(QuestList.size());
    // An empty catalogue returns here too, before the clamp could get an upper bound of -1.
    if (std::none_of(QuestList.begin(), QuestList.end(),
                     [](const GroundQuestType& q) { return q.Group == NarratedGroup; }))
        return;
    NarrationQuest = std::clamp(NarrationQuest, 0, quests - 1);
    NarrationInfo = std::max(-1, std::min(NarrationInfo, LastInfo(QuestList[size_t(NarrationQuest)])));
    // Ends at the latest on the title of a group-1 quest.
    do {
        // With two entries, a step from info 1 gives 2, past the last index 1, so the cursor moves
        // to the next quest's title at -1.
        ++NarrationInfo;
        if (NarrationInfo > LastInfo(QuestList[size_t(NarrationQuest)])) {
            NarrationQuest = NarrationQuest + 1 < quests ? NarrationQuest + 1 : 0;
            NarrationInfo = -1;
        }
    } while (!Narrated(QuestList[size_t(NarrationQuest)], NarrationInfo));

    const std::string name = NarrationName(NarrationQuest, NarrationInfo);
    PlayNamedVoice(name, /*fallback=*/false);
}
