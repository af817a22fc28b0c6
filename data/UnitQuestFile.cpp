/*
 * Turns the quest script into QuestList one line at a time, nesting each information entry under
 * the quest read last. LoadQuestFile resets the shared state and fetches the lines; FillQuestList
 * splits them and lets QuestSectionCode turn the keyword into a case number. The order of the
 * lines matters, since an INFO line names no quest of its own.
 */
#include "data/UnitQuestFile.h"

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitUtils.h"
#include "data/UnitCatalogueReader.h"
#include "platform/PlatformFiles.h"

// The row numbers are the case labels in FillQuestList, so reordering the names changes what a
// line does.
const char* const QuestSectionNames[QuestSectionCount] = {"NONE", "QUEST", "INFO"};

int32_t QuestSectionCode(std::string_view keyword) {
    for (int32_t code = 0; code < QuestSectionCount; ++code)
        if (keyword == QuestSectionNames[code]) return code;
    return 0;
}

void FillQuestList(const std::vector<std::string>& lines) {
    QuestList.clear();
    int32_t current = -1;  // the quest that INFO lines belong to
    for (const std::string& text : lines) {
        CatalogueLineType line(text);
        const std::string keyword = UpperCase(line.NextText());
        switch (QuestSectionCode(keyword)) {
        case 1: {
            GroundQuestType& quest = QuestList.emplace_back();
            quest.Name = line.NextText();
            quest.Group = line.NextByte();
            quest.Title = line.RestOfLine();
            quest.ListInfos = 0;
            // An index rather than a pointer, because a later emplace_back may move the quests.
            current = static_cast<int32_t>(QuestList.size()) - 1;
            break;
        }
        case 2: {
            if (current < 0) break;  // no quest to belong to yet: lost
            QuestInfoItemType& info = QuestList[current].Infos.emplace_back();
            info.Name = line.NextText();
            info.Number = line.NextByte();
            info.Text = line.RestOfLine();
            // The first bar splits text from command; neither half is trimmed again.
            const size_t bar = info.Text.find('|');
            // "Find key|Open 3" becomes Text "Find key" and Command "Open 3"; a second bar stays
            // in Command.
            if (bar != std::string::npos) {
                info.Command = info.Text.substr(bar + 1);
                info.Text.resize(bar);
            }
            break;
        }
        default:
            break;
        }
    }
}

void LoadQuestFile(const std::string& path) {
    PlayerPanels.QuestLogScroll = 0;
    QuestList.clear();
    if (!PlatformFileExists(path)) return;
    FillQuestList(ReadCatalogueLines(path, CatalogueComments::Kept));
}
