// Inventory item use. The item's handler runs inside this call and may change any table
// (even add characters, which moves CharacterList), so nothing read before the event is
// trusted after it: the character and the item are looked up again, and the row is
// followed through the rows the handler takes out.
#include "world/UnitInventoryUse.h"

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitRowWatch.h"
#include "world/UnitEventHooks.h"

namespace {

const ItemItemType* ItemOf(const InventoryItemType& row) {
    return row.Item >= 0 && row.Item < int32_t(GroundItemList.size()) ? &GroundItemList[size_t(row.Item)]
                                                                      : nullptr;
}

bool IsSword(const ItemItemType& i) {
    return i.Class == ItemClassWeapon && i.WeaponClass < FirstBowWeaponClass;
}
bool IsTwoHandedSword(const ItemItemType& i) { return i.Class == ItemClassWeapon && i.WeaponClass == 1; }
bool IsBow(const ItemItemType& i) {
    return i.Class == ItemClassWeapon && i.WeaponClass >= FirstBowWeaponClass &&
           i.WeaponClass <= LastWeaponClass;
}
bool IsShield(const ItemItemType& i) { return i.Class == ItemClassShield; }
bool IsRod(const ItemItemType& i) { return i.Class == ItemClassFishingRod; }

// The equipment field that holds an item's part; nullptr for items held in none.
int32_t* FieldOf(CharacterItemType& c, const ItemItemType& item) {
    switch (item.Class) {
    case ItemClassWeapon:
        if (IsSword(item)) return &c.Sword;
        return IsBow(item) ? &c.Bow : nullptr;
    case ItemClassArmor:
        return item.ArmorSlot >= 1 && item.ArmorSlot < BoneSlotCount ? &c.Armor[item.ArmorSlot] : nullptr;
    case ItemClassShield:
        return &c.Shield;
    case ItemClassFishingRod:
        return &c.FishingRod;
    default:
        return nullptr;
    }
}

struct UseType {
    CharacterItemType& C;
    InventoryItemType& Row;
    const ItemItemType& Item;
    int32_t Instance;  // the first MapCharacterList row of the character, -1 not placed
    bool Player;
};

// Clears the mark of every row the rule names. The fields are set by the uses themselves:
// a row's mark going does not take its item out of hand.
template <typename Rule> void UnmarkRows(const UseType& u, Rule rule) {
    for (InventoryItemType& row : u.C.Inventory)
        if (const ItemItemType* item = ItemOf(row); item && rule(*item)) row.InUse = false;
}

// The instance takes the action; its time restarts on a change. The player's pose follows.
void Pose(const UseType& u, uint8_t action) {
    if (u.Instance < 0) return;
    PoseStateType& p = MapCharacterList[size_t(u.Instance)].Pose;
    if (p.Action != action) p.AnimationTime = 0;
    p.Action = action;
    if (u.Player) {
        PlayerPose.Action = p.Action;
        PlayerPose.AnimationTime = p.AnimationTime;
    }
}

// What the weapon item gives its holder: its damage, shot interval, icon, ammunition and
// sounds. A holder with no weapon gets the values of a character that never took one.
void TakeWeaponValues(CharacterItemType& c, const ItemItemType* i) {
    const CharacterItemType none;
    c.WeaponDamage = i ? i->Param5 : none.WeaponDamage;
    c.ShotInterval = !i ? none.ShotInterval : i->FireRate > 0 ? 60.0f / i->FireRate : NoFireRateInterval;
    c.ShotCountdownStart = i ? i->ShotCountdownStart : none.ShotCountdownStart;
    if (!i || IsBow(*i)) {
        c.BowAnimation = !i                          ? none.BowAnimation
                         : i->FireInAnimation >= 0 ? i->FireInAnimation
                                                   : i->FireLoopAnimation;
        c.BowAnimationTime = 0;
    }
    c.WeaponIcon = i ? i->WeaponIcon : none.WeaponIcon;
    c.AmmoItem = i ? i->AmmoItem : none.AmmoItem;
    c.WeaponSound1 = i ? i->WeaponSound1 : none.WeaponSound1;
    c.WeaponSound2 = i ? i->WeaponSound2 : none.WeaponSound2;
    c.WeaponSound3 = i ? i->WeaponSound3 : none.WeaponSound3;
}

void FillWeaponState(const UseType& u) {
    CharacterItemType& c = u.C;
    TakeWeaponValues(c, &u.Item);
    c.ShotTimer = 0;
    c.ShotCountdown = 0;
    c.AmmoSpent = 0;
    c.FirstShot = true;
    c.Enabled = u.Item.HolderEnabled ? 1 : 0;
}

void UseWeapon(const UseType& u, uint8_t mode, bool holster) {
    CharacterItemType& c = u.C;
    const ItemItemType& i = u.Item;
    if (u.Player && c.WeaponDrawn) return;  // the player's drawn weapon stays as it is
    if (i.WeaponClass > LastWeaponClass) return;
    const bool sword = IsSword(i);
    int32_t& field = sword ? c.Sword : c.Bow;
    if (field == i.PartRow) {
        if (mode == UseTakeOnly) return;
        UnmarkRows(u, sword ? IsSword : IsBow);
        field = -1;
        u.Row.InUse = false;
        c.WeaponDrawn = false;
        c.Enabled = 1;
        Pose(u, ActionStand);
        return;
    }
    if (mode == UsePutAwayOnly) return;
    if (i.WeaponClass == 1) {  // two hands: no shield and no bow; the rod's row loses its mark
        // The bows lose their marks with the bow: a marked row is one held.
        UnmarkRows(u,
                   [](const ItemItemType& x) { return IsSword(x) || IsShield(x) || IsRod(x) || IsBow(x); });
        c.Shield = -1;
        c.Bow = -1;
    } else if (sword) {  // the rod's row loses its mark; the rod stays in hand
        UnmarkRows(u, [](const ItemItemType& x) { return IsSword(x) || IsRod(x); });
    } else {
        UnmarkRows(u, IsBow);
    }
    field = i.PartRow;
    u.Row.InUse = true;
    c.WeaponDrawn = !holster;
    c.HeldWeaponClass = i.WeaponClass;
    Pose(u, holster ? ActionStand : uint8_t(ActionStandWeapon + i.WeaponClass));
    FillWeaponState(u);
}

void UseArmor(const UseType& u, uint8_t mode) {
    const ItemItemType& i = u.Item;
    // Slot 0 is an armour item no armour file names: its slot holds no part, as its own part
    // is none, so a use puts it away.
    if (i.ArmorSlot >= BoneSlotCount) return;
    const uint8_t slot = i.ArmorSlot;
    auto sameSlot = [slot](const ItemItemType& x) {
        return x.Class == ItemClassArmor && x.ArmorSlot == slot;
    };
    int32_t& field = u.C.Armor[slot];
    if (field == i.PartRow) {
        if (mode == UseTakeOnly) return;
        UnmarkRows(u, sameSlot);
        field = -1;
        u.Row.InUse = false;
        return;
    }
    if (mode == UsePutAwayOnly) return;
    UnmarkRows(u, sameSlot);
    field = i.PartRow;
    u.Row.InUse = true;
}

void UseShield(const UseType& u, uint8_t mode) {
    CharacterItemType& c = u.C;
    if (c.Shield == u.Item.PartRow) {
        if (mode == UseTakeOnly) return;
        UnmarkRows(u, IsShield);
        c.Shield = -1;
        u.Row.InUse = false;
        return;
    }
    if (mode == UsePutAwayOnly) return;
    // A two-handed sword and a rod keep their place in hand, only their rows lose the mark;
    // the bows lose theirs with the bow.
    UnmarkRows(
        u, [](const ItemItemType& x) { return IsShield(x) || IsTwoHandedSword(x) || IsRod(x) || IsBow(x); });
    c.Shield = u.Item.PartRow;
    c.Bow = -1;
    u.Row.InUse = true;
}

void UseRod(const UseType& u, uint8_t mode) {
    CharacterItemType& c = u.C;
    bool inHand = false;
    if (c.FishingRod == u.Item.PartRow) {
        if (mode == UseTakeOnly) return;
        UnmarkRows(u, IsRod);
        c.FishingRod = -1;
        u.Row.InUse = false;
    } else {
        if (mode == UsePutAwayOnly) return;
        // The bows lose their marks with the bow: a marked row is one held.
        UnmarkRows(u,
                   [](const ItemItemType& x) { return IsSword(x) || IsShield(x) || IsRod(x) || IsBow(x); });
        c.FishingRod = u.Item.PartRow;
        c.Sword = c.Shield = c.Bow = -1;
        u.Row.InUse = true;
        inHand = true;
    }
    if (u.Player) {
        PlayerFishing.RodEquipped = inHand;
        PlayerFishing.Active = false;
        PlayerFishing.State = 0;
    }
}

// Outfit parts have no toggle: using a row again leaves it in use.
void UseOutfit(const UseType& u) {
    const uint8_t part = u.Item.OutfitPart;
    for (InventoryItemType& row : u.C.Inventory) {
        const ItemItemType* item = ItemOf(row);
        if (item && item->Class == ItemClassClothing && item->OutfitPart == part) row.InUse = false;
    }
    u.Row.InUse = true;
    const int32_t mesh = u.Item.ClothingMesh, texture = u.Item.ClothingTexture;
    CharacterItemType& c = u.C;
    switch (part) {
    case 0:
        c.HeadMesh = mesh, c.HeadTexture = texture;
        break;
    case 1:
        c.BodyMesh = mesh, c.BodyTexture = texture;
        break;
    case 2:
        c.LegsMesh = mesh, c.LegsTexture = texture;
        break;
    default:
        break;  // only the marks change
    }
}

int32_t FirstInstance(int32_t character) {
    for (size_t i = 0; i < MapCharacterList.size(); ++i)
        if (MapCharacterList[i].Character == character) return int32_t(i);
    return -1;
}

bool RowExists(int32_t character, int32_t invRow) {
    return character >= 0 && character < int32_t(CharacterList.size()) && invRow >= 0 &&
           invRow < int32_t(CharacterList[size_t(character)].Inventory.size());
}

}  // namespace

void UseCharacterItem(int32_t character, int32_t invRow, const ItemUseType& how) {
    const bool force = how.Force, holster = how.Holster;
    const uint8_t mode = how.Mode;
    UseAllowed = true;
    if (!RowExists(character, invRow)) return;
    // The handler may take rows out of the inventory, the used one too: the use goes on with
    // the row it was asked for wherever that row now stands. A game it loads puts another
    // inventory in place: the use goes on only when that row still holds the item used.
    int32_t used = invRow, usedItem = -1;
    {
        const InventoryRowWatch watch(character, used);
        const InventoryItemType& row = CharacterList[size_t(character)].Inventory[size_t(invRow)];
        if (!ItemOf(row)) return;
        usedItem = row.Item;
        RaiseItemScriptEvent(row.Item, row.InUse ? ItemEventUseBack : ItemEventUse, /*ownerIndex=*/-1);
    }
    if (!UseAllowed && !force) return;
    if (!RowExists(character, used) ||
        CharacterList[size_t(character)].Inventory[size_t(used)].Item != usedItem)
        return;
    CharacterItemType& c = CharacterList[size_t(character)];
    InventoryItemType& row = c.Inventory[size_t(used)];
    const ItemItemType* item = ItemOf(row);
    if (!item) return;
    const UseType u{c, row, *item, FirstInstance(character), character == PlayerCharacter};
    switch (item->Class) {
    case ItemClassWeapon:
        UseWeapon(u, mode, holster);
        break;
    case ItemClassArmor:
        UseArmor(u, mode);
        break;
    case ItemClassShield:
        UseShield(u, mode);
        break;
    case ItemClassFishingRod:
        UseRod(u, mode);
        break;
    case ItemClassShownLarge:
        if (u.Player) {
            PlayerPanels.InventoryShownItem = used;
            PlayerPanels.InventoryMode = 1;
        }
        break;
    case ItemClassClothing:
        UseOutfit(u);
        break;
    default:
        break;  // only the item's event
    }
}

void RestoreHeldWeapon(int32_t character) {
    if (character < 0 || character >= int32_t(CharacterList.size())) return;
    CharacterItemType& c = CharacterList[size_t(character)];
    // The weapon in hand is a weapon row whose part its field holds, marked or not (a shield
    // taken beside a two-handed sword unmarks the sword's row and leaves it in hand); of a
    // sword and a bow both held, the one of the saved class.
    const ItemItemType* held = nullptr;
    for (const InventoryItemType& row : c.Inventory) {
        const ItemItemType* item = ItemOf(row);
        if (!item || item->Class != ItemClassWeapon) continue;
        const int32_t* field = FieldOf(c, *item);
        if (!field || *field != item->PartRow) continue;
        if (!held || item->WeaponClass == c.HeldWeaponClass) held = item;
    }
    TakeWeaponValues(c, held);
    if (!held)
        c.WeaponDrawn = false;  // nothing in hand to be drawn
    else if (c.WeaponDrawn)
        c.HeldWeaponClass = held->WeaponClass;
}
