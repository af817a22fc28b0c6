// Inventory item use: the modes, the event and its CANUSE answer, Force, the weapon stances
// and Holster, the player's drawn-weapon lock, the weapon state, outfit parts, the
// inventory's large view, the fields each class sets and the marks a use clears (also
// across the re-equipping a load does).
#include "world/UnitInventoryUse.h"

#include <optional>
#include <ostream>

#include "base/UnitRowWatch.h"
#include "game/UnitPlayer.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/PlayerStateTestSupport.h"
#include "tests/support/WorldTestSupport.h"

namespace {

class InventoryUseTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        ClosePlayerPanels();  // no item held ready in the inventory from an earlier use
        PlayerCharacter = -1;
        Allow() = true;
        Recorder.emplace();  // after the reset, which drops every observer
        EventRecorder::Answer() = [](const RaisedEventType&) {
            if (!Allow()) UseAllowed = false;  // the item's handler runs CANUSE 0
        };
        CharacterList.resize(1);
        CharacterInstanceType placed;
        placed.Character = 0;
        MapCharacterList.push_back(placed);
    }
    static bool& Allow() {
        static bool allow = true;
        return allow;
    }
    // An item of a class; weapons give their class, armour its slot, outfits their part.
    static int32_t AddItem(uint8_t itemClass, int32_t partRow, uint8_t subClass = 0) {
        ItemItemType i;
        i.Class = itemClass;
        i.PartRow = partRow;
        i.WeaponClass = itemClass == ItemClassWeapon ? subClass : 0;
        i.ArmorSlot = itemClass == ItemClassArmor ? subClass : 0;
        i.OutfitPart = itemClass == ItemClassClothing ? subClass : 0;
        i.FireRate = 60;
        GroundItemList.push_back(i);
        return int32_t(GroundItemList.size()) - 1;
    }
    // A row of character 0's inventory holding the item.
    static int32_t Carry(int32_t item) {
        InventoryItemType row;
        row.Item = item;
        row.Count = 1;
        CharacterList[0].Inventory.push_back(row);
        return int32_t(CharacterList[0].Inventory.size()) - 1;
    }
    static CharacterItemType& Hero() { return CharacterList[0]; }
    static bool Marked(int32_t row) { return Hero().Inventory[size_t(row)].InUse; }
    static void Use(int32_t row, uint8_t mode = UseToggle, bool force = false, bool holster = false) {
        UseCharacterItem(0, row, {.Force = force, .Mode = mode, .Holster = holster});
    }
    std::optional<EventRecorder> Recorder;
    EventRecorder& Events() { return *Recorder; }
};

// The four equipment classes under every mode: the field and the row's mark move together,
// and the event names the row's state before the use.
TEST_F(InventoryUseTest, ModesTakeAndPutAwayEachEquipmentClass) {
    struct Kind {
        const char* What;
        uint8_t Class, Sub;
        int32_t& (*Field)();
    };
    const Kind kinds[] = {
        {"sword", ItemClassWeapon, 0, []() -> int32_t& { return Hero().Sword; }},
        {"bow", ItemClassWeapon, 5, []() -> int32_t& { return Hero().Bow; }},
        {"armour", ItemClassArmor, 4, []() -> int32_t& { return Hero().Armor[4]; }},
        {"shield", ItemClassShield, 0, []() -> int32_t& { return Hero().Shield; }},
        {"rod", ItemClassFishingRod, 0, []() -> int32_t& { return Hero().FishingRod; }},
    };
    struct Mode {
        const char* What;
        bool HeldBefore;
        uint8_t Mode;
        bool HeldAfter;
    };
    const Mode modes[] = {
        {"toggle takes", false, UseToggle, true},
        {"toggle puts away", true, UseToggle, false},
        {"take-only keeps", true, UseTakeOnly, true},
        {"take-only takes", false, UseTakeOnly, true},
        {"put-away-only puts away", true, UsePutAwayOnly, false},
        {"put-away-only leaves", false, UsePutAwayOnly, false},
    };
    for (const Kind& k : kinds)
        for (const Mode& m : modes) {
            SCOPED_TRACE(std::string(k.What) + ": " + m.What);
            Hero() = CharacterItemType{};
            GroundItemList.clear();
            const int32_t row = Carry(AddItem(k.Class, 3, k.Sub));
            if (m.HeldBefore) Use(row);
            ASSERT_EQ(k.Field(), m.HeldBefore ? 3 : -1);
            Events().Clear();
            Use(row, m.Mode);
            EXPECT_EQ(k.Field(), m.HeldAfter ? 3 : -1);
            EXPECT_EQ(Marked(row), m.HeldAfter);
            EXPECT_EQ(Events().Count(OwnerItem, m.HeldBefore ? ItemEventUseBack : ItemEventUse), 1);
            EXPECT_EQ(Events().Raised().size(), 1u);
            EXPECT_EQ(Events().Raised()[0].OwnerIndex, -1);
        }
}

TEST_F(InventoryUseTest, RowsOutsideTheInventoryDoNothingNotEvenTheEvent) {
    const int32_t row = Carry(AddItem(ItemClassShield, 1));
    for (const int32_t bad : {-1, row + 1}) {
        UseCharacterItem(0, bad, {.Force = true});
        UseCharacterItem(5, row, {.Force = true});
    }
    EXPECT_TRUE(Events().Raised().empty());
    EXPECT_EQ(Hero().Shield, -1);
}

TEST_F(InventoryUseTest, CanUseZeroStopsTheUseUnlessForced) {
    const int32_t row = Carry(AddItem(ItemClassShield, 1));
    Allow() = false;
    Use(row);
    EXPECT_EQ(Hero().Shield, -1);
    EXPECT_FALSE(Marked(row));
    EXPECT_FALSE(UseAllowed);
    Use(row, UseToggle, /*force=*/true);
    EXPECT_EQ(Hero().Shield, 1);
    EXPECT_TRUE(Marked(row));
    EXPECT_EQ(Events().Count(OwnerItem, ItemEventUse), 2);
    Allow() = true;  // the next use starts allowed again, whatever the last answer was
    Use(row);
    EXPECT_EQ(Hero().Shield, -1);
}

// A handler may change any table: one that empties the inventory ends the use safely.
TEST_F(InventoryUseTest, AHandlerThatEmptiesTheInventoryEndsTheUse) {
    const int32_t row = Carry(AddItem(ItemClassShield, 1));
    EventRecorder::Answer() = [](const RaisedEventType&) { CharacterList[0].Inventory.clear(); };
    Use(row);
    EXPECT_EQ(Hero().Shield, -1);
}

// The item's handler may replace the placements (a map or a game loaded from it): the use
// poses the character's placement as the tables stand after the handler, not the row that
// held it before, which now holds another character.
TEST_F(InventoryUseTest, TheStanceGoesToThePlacementTheHandlerLeaves) {
    CharacterList.resize(2);
    const int32_t sword = Carry(AddItem(ItemClassWeapon, 1, 0));
    EventRecorder::Answer() = [](const RaisedEventType&) {
        MapCharacterList.assign(2, CharacterInstanceType{});
        MapCharacterList[0].Character = 1;
        MapCharacterList[1].Character = 0;
    };
    Use(sword);
    EXPECT_EQ(Hero().Sword, 1);
    EXPECT_EQ(MapCharacterList[1].Pose.Action, ActionStandWeapon);
    EXPECT_EQ(MapCharacterList[0].Pose.Action, ActionStand);
}

// A handler that takes items out of the inventory: the use goes on with the row it was
// asked for wherever that row now stands, and ends when the row itself was taken out. Rows:
// a ration, the sword used, a shield. The shield never takes the sword's use.
struct TakingHandlerCase {
    const char* What;
    int32_t TakenRow;       // the row the handler takes out
    int32_t SwordRowAfter;  // -1: the sword went
    int32_t Sword;          // the character's sword field after the use
};
void PrintTo(const TakingHandlerCase& c, std::ostream* os) { *os << c.What; }
class InventoryTakingHandlerTest : public InventoryUseTest,
                                   public ::testing::WithParamInterface<TakingHandlerCase> {};

TEST_P(InventoryTakingHandlerTest, TheUseFollowsItsRow) {
    const TakingHandlerCase& c = GetParam();
    Carry(AddItem(ItemClassFood, 0));
    const int32_t sword = Carry(AddItem(ItemClassWeapon, 7, 0));
    Carry(AddItem(ItemClassShield, 4));
    static int32_t taken;
    taken = c.TakenRow;
    EventRecorder::Answer() = [](const RaisedEventType&) {
        EraseInventoryRow(CharacterList[0].Inventory, taken);
    };
    Use(sword);
    EXPECT_EQ(Hero().Sword, c.Sword);
    EXPECT_EQ(Hero().Shield, -1) << "the shield was not used";
    for (size_t row = 0; row < Hero().Inventory.size(); ++row)
        EXPECT_EQ(Marked(int32_t(row)), int32_t(row) == c.SwordRowAfter) << row;
}

INSTANTIATE_TEST_SUITE_P(Handlers, InventoryTakingHandlerTest,
                         ::testing::Values(TakingHandlerCase{"takes out a row before it", 0, 0, 7},
                                           TakingHandlerCase{"takes out the row used", 1, -1, -1},
                                           TakingHandlerCase{"takes out a row after it", 2, 1, 7}));

// A handler that loads a game puts the game's inventory in place: the use goes on only when
// its row still holds the item whose event was raised. A map's load keeps the characters and
// their inventories, and the use goes on.
TEST_F(InventoryUseTest, AfterALoadTheUseGoesOnOnlyWithTheSameItem) {
    static int32_t shield, sword;
    shield = AddItem(ItemClassShield, 1), sword = AddItem(ItemClassWeapon, 7, 0);
    const int32_t row = Carry(shield);
    EventRecorder::Answer() = [](const RaisedEventType&) {
        ++MapGeneration;
        CharacterList[0].Inventory[0].Item = sword;  // the loaded game's row holds a sword
    };
    Use(row);
    EXPECT_EQ(Hero().Shield, -1);
    EXPECT_EQ(Hero().Sword, -1);
    EXPECT_FALSE(Marked(row));
    Hero().Inventory[0].Item = shield;
    EventRecorder::Answer() = [](const RaisedEventType&) { ++MapGeneration; };
    Use(row);
    EXPECT_EQ(Hero().Shield, 1);
    EXPECT_TRUE(Marked(row));
}

// An armour item that no armour file names keeps slot 0 and no part: its empty slot already
// holds "no part", so a use puts it away, taking a stored mark off the row, and a take-only
// use leaves it.
TEST_F(InventoryUseTest, AnArmourItemLinkedToNoSlotIsPutAway) {
    const int32_t row = Carry(AddItem(ItemClassArmor, -1, /*slot=*/0));
    Hero().Inventory[size_t(row)].InUse = true;
    Use(row, UseTakeOnly);
    EXPECT_TRUE(Marked(row));
    Use(row);
    EXPECT_FALSE(Marked(row));
    EXPECT_EQ(Hero().Armor[0], -1);
    Use(row);
    EXPECT_FALSE(Marked(row));
}

// Taking a weapon stands the character in its class's stance, or plainly with Holster.
TEST_F(InventoryUseTest, WeaponStancesAndHolster) {
    PlayerCharacter = 0;
    for (uint8_t weaponClass = 0; weaponClass <= LastWeaponClass; ++weaponClass)
        for (const bool holster : {false, true}) {
            SCOPED_TRACE(std::to_string(weaponClass) + (holster ? " holstered" : " drawn"));
            Hero() = CharacterItemType{};
            GroundItemList.clear();
            MapCharacterList[0].Pose.Action = 5;
            MapCharacterList[0].Pose.AnimationTime = 3;
            const int32_t row = Carry(AddItem(ItemClassWeapon, 0, weaponClass));
            Use(row, UseToggle, /*force=*/false, holster);
            const uint8_t stance = holster ? ActionStand : uint8_t(ActionStandWeapon + weaponClass);
            EXPECT_EQ(MapCharacterList[0].Pose.Action, stance);
            EXPECT_FLOAT_EQ(MapCharacterList[0].Pose.AnimationTime, 0);
            EXPECT_EQ(PlayerPose.Action, stance);
            EXPECT_EQ(Hero().WeaponDrawn, !holster);
            EXPECT_EQ(Hero().HeldWeaponClass, weaponClass);
            // Putting it away stands the character plainly.
            Hero().WeaponDrawn = false;
            Use(row);
            EXPECT_EQ(MapCharacterList[0].Pose.Action, ActionStand);
            EXPECT_FALSE(Hero().WeaponDrawn);
            EXPECT_TRUE(Hero().Enabled);
        }
}

TEST_F(InventoryUseTest, ThePlayersDrawnWeaponLocksOnlyWeapons) {
    PlayerCharacter = 0;
    const int32_t sword = Carry(AddItem(ItemClassWeapon, 1, 0));
    const int32_t bow = Carry(AddItem(ItemClassWeapon, 2, 3));
    const int32_t armour = Carry(AddItem(ItemClassArmor, 3, 2));
    const int32_t shield = Carry(AddItem(ItemClassShield, 4));
    Use(sword);
    ASSERT_TRUE(Hero().WeaponDrawn);
    Use(sword);  // can't put it away
    Use(bow);    // can't take another
    EXPECT_EQ(Hero().Sword, 1);
    EXPECT_EQ(Hero().Bow, -1);
    EXPECT_TRUE(Marked(sword));
    EXPECT_EQ(Events().Raised().size(), 3u);  // the events still ran
    Use(armour);
    Use(shield);
    EXPECT_EQ(Hero().Armor[2], 3);
    EXPECT_EQ(Hero().Shield, 4);
    // Another character is not locked.
    PlayerCharacter = -1;
    Use(sword);
    EXPECT_EQ(Hero().Sword, -1);
}

TEST_F(InventoryUseTest, TakingAWeaponFillsItsStateAndNoRateGivesADefinedInterval) {
    const int32_t bowItem = AddItem(ItemClassWeapon, 2, 4);
    ItemItemType& b = GroundItemList[size_t(bowItem)];
    b.Param5 = 12, b.ShotCountdownStart = 1.5f, b.FireInAnimation = -1, b.FireLoopAnimation = 7;
    b.WeaponIcon = 9, b.AmmoItem = 0, b.WeaponSound1 = 1, b.WeaponSound2 = 2, b.WeaponSound3 = 3;
    b.HolderEnabled = false, b.FireRate = 120;
    Hero().AmmoSpent = 5, Hero().ShotTimer = 2;
    const int32_t row = Carry(bowItem);
    Use(row);
    const CharacterItemType& h = Hero();
    EXPECT_FLOAT_EQ(h.WeaponDamage, 12);
    EXPECT_FLOAT_EQ(h.ShotInterval, 0.5f);
    EXPECT_FLOAT_EQ(h.ShotCountdownStart, 1.5f);
    EXPECT_EQ(h.BowAnimation, 7);  // no "FireIn": the loop
    EXPECT_FLOAT_EQ(h.ShotTimer, 0);
    EXPECT_FLOAT_EQ(h.AmmoSpent, 0);
    EXPECT_TRUE(h.FirstShot);
    EXPECT_EQ(h.WeaponIcon, 9);
    EXPECT_EQ(h.AmmoItem, 0);
    EXPECT_EQ(h.WeaponSound3, 3);
    EXPECT_FALSE(h.Enabled);
    Use(row);
    EXPECT_TRUE(Hero().Enabled);  // put away: the holder takes control input again

    for (const float rate : {0.0f, -30.0f}) {
        b.FireRate = rate;
        Use(row);
        EXPECT_FLOAT_EQ(Hero().ShotInterval, NoFireRateInterval) << rate;
        Use(row);
    }
}

TEST_F(InventoryUseTest, TwoHandedSwordClearsShieldBowAndRod) {
    PlayerCharacter = 0;
    const int32_t shield = Carry(AddItem(ItemClassShield, 1));
    const int32_t bow = Carry(AddItem(ItemClassWeapon, 2, 3));
    const int32_t oneHanded = Carry(AddItem(ItemClassWeapon, 3, 2));
    const int32_t twoHanded = Carry(AddItem(ItemClassWeapon, 4, 1));
    Use(shield);
    Use(bow, UseToggle, /*force=*/false, /*holster=*/true);
    Use(oneHanded, UseToggle, /*force=*/false, /*holster=*/true);
    ASSERT_EQ(Hero().Shield, 1);
    ASSERT_EQ(Hero().Bow, 2);
    Use(twoHanded, UseToggle, /*force=*/false, /*holster=*/true);
    EXPECT_EQ(Hero().Sword, 4);
    EXPECT_EQ(Hero().Shield, -1);
    EXPECT_EQ(Hero().Bow, -1);
    EXPECT_FALSE(Marked(shield));
    EXPECT_FALSE(Marked(bow));
    EXPECT_FALSE(Marked(oneHanded));
    EXPECT_TRUE(Marked(twoHanded));
}

// A fishing rod in hand for the player: the fishing flags follow it; a mode stop leaves them.
TEST_F(InventoryUseTest, FishingRodFlagsOfThePlayer) {
    PlayerCharacter = 0;
    const int32_t rod = Carry(AddItem(ItemClassFishingRod, 2));
    PlayerFishing.Active = true, PlayerFishing.State = 3;
    Use(rod);
    EXPECT_TRUE(PlayerFishing.RodEquipped);
    EXPECT_FALSE(PlayerFishing.Active);
    EXPECT_EQ(PlayerFishing.State, 0);
    PlayerFishing.Active = true, PlayerFishing.State = 3;
    Use(rod, UseTakeOnly);  // already in hand: a stop
    EXPECT_TRUE(PlayerFishing.Active);
    EXPECT_EQ(PlayerFishing.State, 3);
    Use(rod);
    EXPECT_FALSE(PlayerFishing.RodEquipped);
    EXPECT_FALSE(PlayerFishing.Active);
}

// Taking an item clears only the fields its class names: a shield leaves a two-handed
// sword in hand (its row unmarked), a sword leaves the rod in hand. A row whose item the use
// puts out of hand loses its mark, so a marked row is always held; a load, which keeps the
// saved fields and takes every marked row again, then gives back the same equipment and
// the held weapon's values.
TEST_F(InventoryUseTest, TakingLeavesTheFieldsItsClassDoesNotNameAndAReloadKeepsThem) {
    const int32_t twoHanded = Carry(AddItem(ItemClassWeapon, 1, 1));
    const int32_t shortSword = Carry(AddItem(ItemClassWeapon, 2, 0));
    const int32_t bow = Carry(AddItem(ItemClassWeapon, 3, 3));
    const int32_t shield = Carry(AddItem(ItemClassShield, 4));
    const int32_t rod = Carry(AddItem(ItemClassFishingRod, 5));
    const int32_t helmet = Carry(AddItem(ItemClassArmor, 6, 1));
    for (ItemItemType& item : GroundItemList) item.Param5 = float(item.PartRow * 10);  // each weapon's damage
    struct Case {
        const char* What;
        std::vector<int32_t> Uses;
        int32_t Sword, Bow, Shield, Rod;
        std::vector<int32_t> Marked;
        float Damage;  // of the weapon in hand after the load (of the saved class when two are)
    };
    const float none = CharacterItemType{}.WeaponDamage;
    const Case cases[] = {
        {"a shield beside a two-handed sword: the sword stays in hand", {twoHanded, shield}, 1, -1, 4, -1, {shield}, 10},
        {"a rod after a bow", {bow, rod}, -1, -1, -1, 5, {rod}, none},
        {"a short sword after a rod: the rod stays in hand", {rod, shortSword}, 2, -1, -1, 5, {shortSword}, 20},
        {"a two-handed sword after a bow and a rod", {bow, rod, twoHanded}, 1, -1, -1, 5, {twoHanded}, 10},
        {"a shield beside a short sword and a bow", {shortSword, bow, shield}, 2, -1, 4, -1, {shortSword, shield}, 20},
        {"a bow beside a short sword", {shortSword, bow, helmet}, 2, 3, -1, -1, {shortSword, bow, helmet}, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<InventoryItemType> inventory = Hero().Inventory;
        for (InventoryItemType& r : inventory) r.InUse = false;
        Hero() = CharacterItemType{};
        Hero().Inventory = inventory;
        for (const int32_t row : c.Uses) Use(row, UseToggle, /*force=*/false, /*holster=*/true);
        const CharacterItemType before = Hero();
        EXPECT_EQ(before.Sword, c.Sword);
        EXPECT_EQ(before.Bow, c.Bow);
        EXPECT_EQ(before.Shield, c.Shield);
        EXPECT_EQ(before.FishingRod, c.Rod);
        std::vector<int32_t> marked;
        for (int32_t row = 0; row < int32_t(before.Inventory.size()); ++row)
            if (before.Inventory[size_t(row)].InUse) marked.push_back(row);
        EXPECT_EQ(marked, c.Marked);

        // The load: the saved fields and marks, the item's values gone, every marked row
        // taken again, then the values of the weapon in hand.
        Hero() = before;
        Hero().WeaponDamage = 0;
        for (const int32_t row : marked) Use(row, UseTakeOnly, /*force=*/true, /*holster=*/true);
        RestoreHeldWeapon(0);
        EXPECT_EQ(Hero().Sword, before.Sword);
        EXPECT_EQ(Hero().Bow, before.Bow);
        EXPECT_EQ(Hero().Shield, before.Shield);
        EXPECT_EQ(Hero().FishingRod, before.FishingRod);
        EXPECT_EQ(Hero().Armor, before.Armor);
        EXPECT_FLOAT_EQ(Hero().WeaponDamage, c.Damage);
        for (size_t row = 0; row < before.Inventory.size(); ++row)
            EXPECT_EQ(Hero().Inventory[row].InUse, before.Inventory[row].InUse) << row;
    }
}

// The player's rod stays in hand when a sword is taken: the fishing flags stay as they were.
TEST_F(InventoryUseTest, ASwordTakenBesideThePlayersRodLeavesTheFishing) {
    PlayerCharacter = 0;
    const int32_t rod = Carry(AddItem(ItemClassFishingRod, 2));
    const int32_t sword = Carry(AddItem(ItemClassWeapon, 3, 0));
    Use(rod);
    PlayerFishing.Active = true, PlayerFishing.State = 3;
    Use(sword, UseToggle, /*force=*/false, /*holster=*/true);
    EXPECT_EQ(Hero().FishingRod, 2);
    EXPECT_FALSE(Marked(rod));
    EXPECT_TRUE(PlayerFishing.RodEquipped);
    EXPECT_TRUE(PlayerFishing.Active);
    EXPECT_EQ(PlayerFishing.State, 3);
}

TEST_F(InventoryUseTest, OutfitPartsReplaceEachOtherWithoutToggling) {
    const int32_t first = AddItem(ItemClassClothing, -1, 1), second = AddItem(ItemClassClothing, -1, 1);
    const int32_t hat = AddItem(ItemClassClothing, -1, 0);
    GroundItemList[size_t(first)].ClothingMesh = 2, GroundItemList[size_t(first)].ClothingTexture = 3;
    GroundItemList[size_t(second)].ClothingMesh = 4, GroundItemList[size_t(second)].ClothingTexture = 5;
    GroundItemList[size_t(hat)].ClothingMesh = 6, GroundItemList[size_t(hat)].ClothingTexture = 7;
    const int32_t a = Carry(first), b = Carry(second), h = Carry(hat);
    Use(a);
    Use(h);
    Use(b);
    EXPECT_EQ(Hero().BodyMesh, 4);
    EXPECT_EQ(Hero().BodyTexture, 5);
    EXPECT_EQ(Hero().HeadMesh, 6);
    EXPECT_EQ(Hero().HeadTexture, 7);
    EXPECT_FALSE(Marked(a));
    EXPECT_TRUE(Marked(b));
    EXPECT_TRUE(Marked(h));
    Use(b, UsePutAwayOnly);  // no toggle, whatever the mode
    EXPECT_TRUE(Marked(b));
    EXPECT_EQ(Hero().BodyMesh, 4);
}

TEST_F(InventoryUseTest, ShownLargeOnlyForThePlayerAndUnplacedCharactersTakeNoPose) {
    const int32_t letter = Carry(AddItem(ItemClassShownLarge, -1));
    Use(letter);
    EXPECT_EQ(PlayerPanels.InventoryShownItem, -1);
    PlayerCharacter = 0;
    Use(letter);
    EXPECT_EQ(PlayerPanels.InventoryShownItem, letter);
    EXPECT_EQ(PlayerPanels.InventoryMode, 1);

    MapCharacterList.clear();
    const int32_t sword = Carry(AddItem(ItemClassWeapon, 1, 0));
    Use(sword);
    EXPECT_EQ(Hero().Sword, 1);
}

}  // namespace
