// Fuzzes the quest file decoder: any bytes must end in a quest list or a LoadError, with
// every text within 255 characters.
#include "base/UnitGlobal.h"
#include "base/UnitLoadError.h"
#include "data/UnitCatalogueReader.h"
#include "data/UnitQuestFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuestList.clear();
    try {
        FillQuestList(CatalogueLinesFromBytes(data, size, "Quest.scr", CatalogueComments::Kept));
    } catch (const LoadError&) {
    }
    for (const GroundQuestType& quest : QuestList) {
        if (quest.Name.size() > 255 || quest.Title.size() > 255) __builtin_trap();
        for (const QuestInfoItemType& info : quest.Infos)
            if (info.Name.size() > 255 || info.Text.size() + info.Command.size() > 255) __builtin_trap();
    }
    return 0;
}
