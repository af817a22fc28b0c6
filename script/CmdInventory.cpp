// Money, the inventory, experience points, item types, stored items, item-owned schedules
// and procedures, quest states and the answers of the pick-up and use handlers. The money,
// inventory and points commands act on the player's character whoever owns the run; their
// messages show the amounts as the script wrote them.
#include <algorithm>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitGlobal_PlayerPanels.h"
#include "base/UnitRowWatch.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "data/UnitCatalogueReader.h"
#include "render/UnitPanelLayout.h"
#include "render/UnitCaptions.h"
#include "render/UnitQuestLog.h"
#include "render/UnitText.h"
#include "script/ScriptArgs.h"
#include "script/ScriptCommands.h"
#include "script/ScriptRunState.h"
#include "script/UnitEvents.h"
#include "script/UnitScriptRun.h"
#include "world/UnitGrid.h"

namespace {

constexpr uint8_t MoneyMessageColour = 3, ItemMessageColour = 4, PointsMessageColour = 5;

// The messages' words, in the code page the message lines draw.
const std::string& MoneyWord() {
    static const std::string word = Utf8ToCp1250("Pieniądze");
    return word;
}
const std::string& PointsWord() {
    static const std::string word = Utf8ToCp1250("Punkty doświadczenia");
    return word;
}

// The first inventory row holding an item type of that name, -1 none.
int32_t InventoryRowNamed(const CharacterItemType& c, std::string_view name) {
    for (size_t i = 0; i < c.Inventory.size(); ++i) {
        const int32_t item = c.Inventory[i].Item;
        if (item >= 0 && item < static_cast<int32_t>(GroundItemList.size()) &&
            SameCatalogueName(GroundItemList[size_t(item)].Name, name))
            return static_cast<int32_t>(i);
    }
    return -1;
}

void ItemMessage(int32_t item, const std::string& change) {
    if (!SystemSettings.INVENTORYINFO) return;
    AddMessageLine(std::string("Przedmiot") + ": " + GroundItemList[size_t(item)].Description + change, ItemMessageColour);
}

void CmdMoneyAdd(ScriptRun& run) {
    Money = AddSaturated(Money, ArgInt(run, 1));
    if (SystemSettings.MONEYMESSAGE)
        AddMessageLine(MoneyWord() + " + " + std::string(ArgUpper(run, 1)), MoneyMessageColour);
}
void CmdMoneySub(ScriptRun& run) {
    Money = SubtractSaturated(Money, ArgInt(run, 1));
    if (SystemSettings.MONEYMESSAGE)
        AddMessageLine(MoneyWord() + " - " + std::string(ArgUpper(run, 1)), MoneyMessageColour);
}
void CmdPointsAdd(ScriptRun& run) {
    if (CharacterItemType* player = PlayerRecord()) player->Experience = AddSaturated(player->Experience, ArgInt(run, 1));
    AddMessageLine(PointsWord() + " + " + std::string(ArgUpper(run, 1)), PointsMessageColour);
}

// A negative count lowers the row and never removes it.
void CmdItemAdd(ScriptRun& run) {
    CharacterItemType* player = PlayerRecord();
    if (!player) return;
    int32_t row = InventoryRowNamed(*player, ArgUpper(run, 1));
    if (row < 0) {
        const int32_t item = FindItemTypeByName(ArgUpper(run, 1));
        if (item < 0) return;
        InventoryItemType added;
        added.Item = item;
        player->Inventory.push_back(added);
        row = static_cast<int32_t>(player->Inventory.size()) - 1;
    }
    InventoryItemType& r = player->Inventory[size_t(row)];
    r.Count = AddSaturated(r.Count, ArgInt(run, 2));
    ItemMessage(r.Item, " + " + std::string(ArgUpper(run, 2)));
}

void RemoveInventoryRow(CharacterItemType& player, int32_t row) {
    EraseInventoryRow(player.Inventory, row);
    ClampInventoryPanel(static_cast<int32_t>(player.Inventory.size()));
}

void CmdItemSub(ScriptRun& run) {
    CharacterItemType* player = PlayerRecord();
    if (!player) return;
    const int32_t row = InventoryRowNamed(*player, ArgUpper(run, 1));
    if (row < 0) return;
    InventoryItemType& r = player->Inventory[size_t(row)];
    ItemMessage(r.Item, " - " + std::string(ArgUpper(run, 2)));
    r.Count = SubtractSaturated(r.Count, ArgInt(run, 2));
    if (r.Count < 1)
        RemoveInventoryRow(*player, row);
    else
        ClampInventoryPanel(static_cast<int32_t>(player->Inventory.size()));
}

void CmdItemSubAll(ScriptRun& run) {
    CharacterItemType* player = PlayerRecord();
    if (!player) return;
    const int32_t row = InventoryRowNamed(*player, ArgUpper(run, 1));
    if (row < 0) return;
    const InventoryItemType& r = player->Inventory[size_t(row)];
    ItemMessage(r.Item, " - " + std::to_string(r.Count));
    RemoveInventoryRow(*player, row);
}

void CmdItemVisible(ScriptRun& run) {
    const int32_t item = FindItemTypeByName(ArgUpper(run, 1));
    if (item >= 0) GroundItemList[size_t(item)].ItemShown = ArgInt(run, 2) >= 1;
}
void CmdItemEnabled(ScriptRun& run) {
    const int32_t item = FindItemTypeByName(ArgUpper(run, 1));
    if (item >= 0) GroundItemList[size_t(item)].Enabled = ArgInt(run, 2) >= 1;
}

// Stored rows of the type come back onto the map in list order, up to the count (an empty
// count, or one of 0 or less, brings them all); the item cells are filed again whenever
// the type exists.
void CmdItemRestore(ScriptRun& run) {
    const int32_t item = FindItemTypeByName(ArgUpper(run, 1));
    if (item < 0) return;
    const int32_t limit = ArgEmpty(run, 2) ? 0 : ArgInt(run, 2);
    int32_t restored = 0;
    std::vector<MapItemItemType> kept;
    kept.reserve(StoredItemList.size());
    for (const MapItemItemType& stored : StoredItemList) {
        if (stored.Item == item && (limit <= 0 || restored < limit)) {
            MapItemList.push_back(stored);
            ++restored;
        } else {
            kept.push_back(stored);
        }
    }
    StoredItemList = std::move(kept);
    RebuildItemGrid();
}

void CmdItemScheduleOwner(ScriptRun& run) {
    const int32_t owner = OwnerRow(run, OwnerItem);
    if (owner < 0) return;
    StartSchedule({ArgUpper(run, 1), ArgUpper(run, 2), ArgUpper(run, 3), ArgUpper(run, 4), ArgUpper(run, 5)},
                  OwnerItem, owner);
}
void CmdItemProcedureOwner(ScriptRun& run) {
    const int32_t owner = OwnerRow(run, OwnerItem);
    if (owner >= 0) RunProcedure(ArgUpper(run, 1), OwnerItem, owner);
}

// Quest states are bytes: the low byte of the integer is kept. The log is rebuilt even
// when the name matches nothing.
void CmdSetQuest(ScriptRun& run) {
    const int32_t quest = FindQuestByName(ArgUpper(run, 1));
    if (quest >= 0) QuestList[size_t(quest)].Group = uint8_t(ArgInt(run, 2));
    BuildQuestLog();
}
void CmdSetInfo(ScriptRun& run) {
    const int32_t quest = FindQuestByName(ArgUpper(run, 1));
    const int32_t info = FindQuestInfoByName(quest, ArgUpper(run, 2));
    if (info >= 0) QuestList[size_t(quest)].Infos[size_t(info)].Number = uint8_t(ArgInt(run, 3));
    BuildQuestLog();
}

void CmdCanGet(ScriptRun& run) { CanGet = ArgInt(run, 1) >= 1; }
void CmdCanUse(ScriptRun& run) { UseAllowed = ArgInt(run, 1) >= 1; }

const ScriptCommandEntry InventoryEntries[] = {
    {ScriptCode("MONEY_ADD"), CmdMoneyAdd},
    {ScriptCode("MONEY_SUB"), CmdMoneySub},
    {ScriptCode("ITEM_ADD"), CmdItemAdd},
    {ScriptCode("ITEM_SUB"), CmdItemSub},
    {ScriptCode("ITEM_SUB_ALL"), CmdItemSubAll},
    {ScriptCode("ITEM_VISIBLE"), CmdItemVisible},
    {ScriptCode("ITEM_ENABLED"), CmdItemEnabled},
    {ScriptCode("ITEM_RESTORE"), CmdItemRestore},
    {ScriptCode("ITEM_SCHEDULE_OWNER"), CmdItemScheduleOwner},
    {ScriptCode("ITEM_PROCEDURE_OWNER"), CmdItemProcedureOwner},
    {ScriptCode("POINTS_ADD"), CmdPointsAdd},
    {ScriptCode("SET_QUEST"), CmdSetQuest},
    {ScriptCode("SET_INFO"), CmdSetInfo},
    {ScriptCode("CANGET"), CmdCanGet},
    {ScriptCode("CANUSE"), CmdCanUse},
};

}  // namespace

extern constinit const ScriptFamilyType InventoryCommands = InventoryEntries;
