// The conversation's item exchange: the partner's script takes items from the player
// (ITEM_GIVE, ITEM_GIVE_ALL) and hands items to the player (ITEM_TAKE, ITEM_TAKE_ALL).
// Items are named by their catalogue name, upper-cased; an inventory belongs to a character
// type, so every placement of the partner's type shares the one that changes.
//
// Two guards keep every inventory row a real item with a count of at least 1 where the
// player gets it: a name that no item type bears, and a negative count, move nothing.
#include <algorithm>
#include <string>

#include "audio/UnitFixedSounds.h"
#include "audio/UnitSound.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitRowWatch.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "render/UnitPanelLayout.h"
#include "render/UnitText.h"
#include "script/ScriptArgs.h"
#include "script/ScriptCommands.h"
#include "script/ScriptRunState.h"

namespace {

constexpr uint8_t ItemMessageColour = 4;
const char* const ItemMessagePrefix = "Przedmiot";

std::vector<InventoryItemType>* PlayerInventory() {
    if (PlayerCharacter < 0 || PlayerCharacter >= static_cast<int32_t>(CharacterList.size())) return nullptr;
    return &CharacterList[size_t(PlayerCharacter)].Inventory;
}
std::vector<InventoryItemType>* PartnerInventory(const ScriptRun& run) {
    CharacterItemType* partner = TalkPartnerCharacter(run);
    return partner ? &partner->Inventory : nullptr;
}

// Takes n pieces out of row r; a row left with fewer than 1 goes (in use or not).
void TakeOut(std::vector<InventoryItemType>& inventory, int32_t r, int32_t n) {
    InventoryItemType& row = inventory[size_t(r)];
    row.Count = SubtractSaturated(row.Count, n);
    if (row.Count < 1) EraseInventoryRow(inventory, r);
}

// Puts n pieces of the named item into the first row holding an item of that name, or a new
// row at the end; the row then names the first item type of that name in the catalogue
// (whichever type of the name the giving side held). Returns the row.
int32_t PutIn(std::vector<InventoryItemType>& inventory, std::string_view name, int32_t n) {
    int32_t r = FindInventoryRow(inventory, name);
    if (r < 0) {
        inventory.push_back(InventoryItemType{0, 0, false, 0});
        r = static_cast<int32_t>(inventory.size()) - 1;
    }
    const int32_t itemType = FindItemTypeByName(name);
    if (itemType >= 0) inventory[size_t(r)].Item = itemType;
    inventory[size_t(r)].Count = AddSaturated(inventory[size_t(r)].Count, n);
    return r;
}

// The player's inventory panel points at rows that still exist, by the one panel clamp
// that every shortening of the inventory uses.
void LimitPlayerInventoryPanel() {
    const std::vector<InventoryItemType>* inventory = PlayerInventory();
    ClampInventoryPanel(inventory ? static_cast<int32_t>(inventory->size()) : 0);
}

void ItemMessage(int32_t itemType, std::string_view tail) {
    if (!SystemSettings.PICKUPMESSAGE) return;
    AddMessageLine(std::string(ItemMessagePrefix) + ": " + GroundItemList[size_t(itemType)].Description +
                       std::string(tail),
                   ItemMessageColour);
}

// The count argument is a whole number: "2.5" or a missing count is 0.
int32_t CountArg(const ScriptRun& run) { return TextToInt(ArgText(run, 2)); }

// ITEM_GIVE, item, count: the player gives count pieces; the partner gets the full count
// even when the player had fewer, or none (the script's word is the bargain).
void CmdItemGive(ScriptRun& run) {
    const std::string_view name = ArgUpper(run, 1);
    const int32_t itemType = FindItemTypeByName(name);
    const int32_t count = CountArg(run);
    std::vector<InventoryItemType>* partner = PartnerInventory(run);
    if (itemType < 0 || count < 0 || !partner) return;
    if (std::vector<InventoryItemType>* player = PlayerInventory()) {
        const int32_t r = FindInventoryRow(*player, name);
        if (r >= 0) {
            ItemMessage((*player)[size_t(r)].Item, " - " + std::string(ArgUpper(run, 2)));
            TakeOut(*player, r, count);
        }
    }
    LimitPlayerInventoryPanel();
    PutIn(*PartnerInventory(run), name, count);
}

// ITEM_GIVE_ALL, item: every piece the player holds.
void CmdItemGiveAll(ScriptRun& run) {
    const std::string_view name = ArgUpper(run, 1);
    std::vector<InventoryItemType>* player = PlayerInventory();
    std::vector<InventoryItemType>* partner = PartnerInventory(run);
    if (!player || !partner) return;
    const int32_t r = FindInventoryRow(*player, name);
    if (r < 0) return;
    const int32_t itemType = (*player)[size_t(r)].Item;
    const int32_t n = (*player)[size_t(r)].Count;
    ItemMessage(itemType, " - " + std::to_string(n));
    EraseInventoryRow(*player, r);
    LimitPlayerInventoryPanel();
    PutIn(*partner, name, n);
}

// ITEM_TAKE, item, count (ITEM_TAKE_ALL: every piece): the partner hands over at most what
// it holds, and the player hears the pick-up.
void Take(ScriptRun& run, bool all) {
    const std::string_view name = ArgUpper(run, 1);
    std::vector<InventoryItemType>* partner = PartnerInventory(run);
    std::vector<InventoryItemType>* player = PlayerInventory();
    if (!partner || !player) return;
    const int32_t r = FindInventoryRow(*partner, name);
    if (r < 0) return;
    const int32_t count = all ? (*partner)[size_t(r)].Count : CountArg(run);
    if (count < 0) return;
    const int32_t n = std::min(count, (*partner)[size_t(r)].Count);
    TakeOut(*partner, r, n);
    const int32_t received = PutIn(*player, name, n);
    ItemMessage((*player)[size_t(received)].Item, " + " + std::to_string(n));
    Sound.PlayBankSound(FXBank, FixedSounds.PickUp);
}
void CmdItemTake(ScriptRun& run) { Take(run, /*all=*/false); }
void CmdItemTakeAll(ScriptRun& run) { Take(run, /*all=*/true); }

const ScriptCommandEntry TalkItemEntries[] = {
    {ScriptCode("ITEM_GIVE"), CmdItemGive},
    {ScriptCode("ITEM_GIVE_ALL"), CmdItemGiveAll},
    {ScriptCode("ITEM_TAKE"), CmdItemTake},
    {ScriptCode("ITEM_TAKE_ALL"), CmdItemTakeAll},
};

}  // namespace

extern constinit const ScriptFamilyType TalkItemCommands = TalkItemEntries;
