// The conversation's item exchange: what moves between the player's and the partner's
// inventories, the message (its bytes), the pick-up sound and the player's panel.
#include <optional>

#include "audio/UnitFixedSounds.h"
#include "audio/UnitSound.h"
#include "base/UnitSettings.h"
#include "tests/support/ScriptTestSupport.h"
#include "tests/support/SoundRecorder.h"

namespace {

using Rows = std::vector<std::pair<const char*, int32_t>>;  // item name, count

class TalkItemsTest : public ScriptTest {
  protected:
    void SetUp() override {
        FixedSounds.PickUp = 6;
        for (int32_t i = 0; i < MessageLineCount; ++i) MessageList[i] = {};
        MakePlayer("Hero", {});
        for (const char* name : {"Apple", "Pear", "Sword"}) {
            const int32_t row = AddNamedItemType(name);
            GroundItemList[size_t(row)].Description = std::string(name) + " \xb3" "ad";  // code page 1250
        }
        Sounds.emplace();
    }
    void TearDown() override {
        Sounds.reset();
    }
    static std::vector<InventoryItemType> Inventory(const Rows& rows) {
        std::vector<InventoryItemType> inventory;
        for (const auto& [name, count] : rows) inventory.push_back({FindItemTypeByName(name), count, false, 0});
        return inventory;
    }
    static Rows Named(const std::vector<InventoryItemType>& inventory) {
        Rows rows;
        for (const InventoryItemType& row : inventory)
            rows.emplace_back(row.Item >= 0 ? GroundItemList[size_t(row.Item)].Name.c_str() : "?", row.Count);
        return rows;
    }
    static std::string LastMessage() { return MessageList[MessageLineCount - 1].Text; }
    std::optional<SoundRecorder> Sounds;
};

struct ItemCase {
    const char* Line;
    Rows Player, Partner;
    Rows PlayerAfter, PartnerAfter;
    const char* Message;  // "" none
    bool PickUp;          // the pick-up sound plays
};

void ExpectRows(const Rows& got, const Rows& wanted) {
    ASSERT_EQ(got.size(), wanted.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_STREQ(got[i].first, wanted[i].first) << i;
        EXPECT_EQ(got[i].second, wanted[i].second) << i;
    }
}

TEST_F(TalkItemsTest, ItemsMoveBetweenThePlayerAndThePartner) {
    const ItemCase cases[] = {
        {"ITEM_GIVE, Apple, 3", {{"Apple", 5}}, {}, {{"Apple", 2}}, {{"Apple", 3}}, "Przedmiot: Apple \xb3" "ad - 3",
         false},
        {"ITEM_GIVE, apple, 3", {{"Pear", 1}, {"Apple", 2}}, {{"Apple", 1}}, {{"Pear", 1}}, {{"Apple", 4}},
         "Przedmiot: Apple \xb3" "ad - 3", false},
        // The partner gains the full count even from nothing (the script's word is the bargain).
        {"ITEM_GIVE, Apple, 3", {{"Pear", 1}}, {}, {{"Pear", 1}}, {{"Apple", 3}}, "", false},
        {"ITEM_GIVE, Apple, 03", {{"Apple", 5}}, {}, {{"Apple", 2}}, {{"Apple", 3}}, "Przedmiot: Apple \xb3" "ad - 03",
         false},
        {"ITEM_GIVE, Apple, 2.5", {{"Apple", 5}}, {}, {{"Apple", 5}}, {{"Apple", 0}}, "Przedmiot: Apple \xb3" "ad - 2.5",
         false},
        // A name no item bears and a negative count move nothing.
        {"ITEM_GIVE, Plum, 3", {{"Apple", 5}}, {}, {{"Apple", 5}}, {}, "", false},
        {"ITEM_GIVE, Apple, -2", {{"Apple", 5}}, {{"Apple", 1}}, {{"Apple", 5}}, {{"Apple", 1}}, "", false},
        {"ITEM_GIVE_ALL, Apple", {{"Apple", 5}, {"Pear", 1}}, {}, {{"Pear", 1}}, {{"Apple", 5}},
         "Przedmiot: Apple \xb3" "ad - 5", false},
        {"ITEM_GIVE_ALL, Apple", {{"Pear", 1}}, {}, {{"Pear", 1}}, {}, "", false},
        // Counts added past the int32 range stop at its end.
        {"ITEM_GIVE, Apple, 2147483647\nITEM_GIVE, Apple, 2147483647", {{"Pear", 1}}, {{"Apple", 1}},
         {{"Pear", 1}}, {{"Apple", 2147483647}}, "", false},
        {"ITEM_TAKE, Apple, 10", {}, {{"Apple", 4}}, {{"Apple", 4}}, {}, "Przedmiot: Apple \xb3" "ad + 4", true},
        {"ITEM_TAKE, Apple, 1", {{"Apple", 1}}, {{"Apple", 4}}, {{"Apple", 2}}, {{"Apple", 3}},
         "Przedmiot: Apple \xb3" "ad + 1", true},
        // A count that is no whole number reads 0: nothing moves, yet the message and the
        // sound come, and a player without the item gains a row of 0.
        {"ITEM_TAKE, Apple, 2.5", {}, {{"Apple", 4}}, {{"Apple", 0}}, {{"Apple", 4}}, "Przedmiot: Apple \xb3" "ad + 0",
         true},
        {"ITEM_TAKE, Apple, 0", {}, {{"Apple", 4}}, {{"Apple", 0}}, {{"Apple", 4}}, "Przedmiot: Apple \xb3" "ad + 0",
         true},
        {"ITEM_TAKE, Apple", {}, {{"Apple", 4}}, {{"Apple", 0}}, {{"Apple", 4}}, "Przedmiot: Apple \xb3" "ad + 0",
         true},  // a missing count is 0 too
        {"ITEM_TAKE, Apple, -1", {}, {{"Apple", 4}}, {}, {{"Apple", 4}}, "", false},
        {"ITEM_TAKE, Pear, 1", {}, {{"Apple", 4}}, {}, {{"Apple", 4}}, "", false},
        {"ITEM_TAKE_ALL, Sword", {{"Apple", 1}}, {{"Sword", 2}, {"Apple", 4}}, {{"Apple", 1}, {"Sword", 2}},
         {{"Apple", 4}}, "Przedmiot: Sword \xb3" "ad + 2", true},
        {"ITEM_TAKE_ALL, Sword", {}, {}, {}, {}, "", false},
    };
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(c.Line);
        CharacterList[size_t(PlayerCharacter)].Inventory = Inventory(c.Player);
        const int32_t partner = AddTalkPartner("Trader", std::string(c.Line) + "\nSAY, done");
        PartnerType(partner).Inventory = Inventory(c.Partner);
        MessageList[MessageLineCount - 1] = {};
        Sounds->Clear();
        TalkDriver::Start(partner);
        EXPECT_EQ(TalkDriver::Shown(), std::vector<std::string>{"done"});  // the run goes on after it
        ExpectRows(Named(CharacterList[size_t(PlayerCharacter)].Inventory), c.PlayerAfter);
        ExpectRows(Named(PartnerType(partner).Inventory), c.PartnerAfter);
        EXPECT_EQ(LastMessage(), c.Message);
        if (*c.Message) {
            EXPECT_EQ(MessageList[MessageLineCount - 1].Colour, 4);
        }
        EXPECT_EQ(Sounds->Count(FXBank, 6), c.PickUp ? 1 : 0);
        CloseConversation();
    }
}

TEST_F(TalkItemsTest, WithoutPickUpMessagesNothingIsSaid) {
    SystemSettings.PICKUPMESSAGE = false;
    CharacterList[size_t(PlayerCharacter)].Inventory = Inventory({{"Apple", 5}});
    const int32_t partner = AddTalkPartner("Trader", "ITEM_GIVE, Apple, 1\nITEM_TAKE, Apple, 1");
    TalkDriver::Start(partner);
    EXPECT_EQ(LastMessage(), "");
    ExpectRows(Named(CharacterList[size_t(PlayerCharacter)].Inventory), {{"Apple", 5}});
}

// The player's panel keeps pointing at rows that exist, as every shortening of the
// inventory holds it: the scroll on the start of a five-slot row (never -1), the selection
// cleared past the last item.
TEST_F(TalkItemsTest, GivingLimitsThePlayersPanel) {
    constexpr const char* Both = "ITEM_GIVE_ALL, Apple\nITEM_GIVE, Apple, 0";
    const struct {
        const char* Lines;
        Rows Player;
        int32_t Scroll, Selected;
        int32_t ScrollAfter, SelectedAfter;
    } cases[] = {
        {Both, {{"Apple", 5}}, 0, 0, 0, -1},  // the only row goes
        {Both, {{"Pear", 1}, {"Apple", 5}, {"Sword", 1}}, 0, 2, 0, 1},  // lowered onto the new last row
        {Both, {{"Pear", 1}, {"Apple", 5}, {"Sword", 1}}, 0, 0, 0, 0},
        {Both, {{"Pear", 1}}, 5, 3, 0, 0},  // nothing given, still limited
        {Both, Rows(7, {"Pear", 1}), 7, 6, 5, 6},  // scrolled onto the second five-slot row: it stays there
        // Each giving alone limits the panel.
        {"ITEM_GIVE_ALL, Apple", {{"Pear", 1}, {"Apple", 5}, {"Sword", 1}}, 0, 2, 0, 1},
        {"ITEM_GIVE, Apple, 5", {{"Pear", 1}, {"Apple", 5}, {"Sword", 1}}, 0, 2, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Lines << ": " << c.Scroll << " " << c.Selected);
        CharacterList[size_t(PlayerCharacter)].Inventory = Inventory(c.Player);
        PlayerPanels.InventoryScroll = c.Scroll;
        PlayerPanels.InventorySelected = c.Selected;
        TalkDriver::Start(AddTalkPartner("Trader", std::string(c.Lines) + "\nEND"));
        EXPECT_EQ(PlayerPanels.InventoryScroll, c.ScrollAfter);
        EXPECT_EQ(PlayerPanels.InventorySelected, c.SelectedAfter);
    }
}

TEST_F(TalkItemsTest, PlacementsOfOneTypeShareTheirInventory) {
    const int32_t first = AddTalkPartner("Twin", "ITEM_TAKE, Apple, 1\nEND");
    const int32_t second = PlaceCharacter(MapCharacterList[size_t(first)].Character, {5, 0, 0});
    PartnerType(first).Inventory = Inventory({{"Apple", 2}});
    TalkDriver::Start(first);
    TalkDriver::Start(second);
    EXPECT_TRUE(PartnerType(second).Inventory.empty());
    ExpectRows(Named(CharacterList[size_t(PlayerCharacter)].Inventory), {{"Apple", 2}});
}

TEST_F(TalkItemsTest, WhileAnswersAreCollectedNothingMoves) {
    CharacterList[size_t(PlayerCharacter)].Inventory = Inventory({{"Apple", 5}});
    const int32_t partner = AddTalkPartner("Trader", R"(
        OUT, Well?
        ITEM_GIVE_ALL, Apple
        IN, Take it.
        ITEM_GIVE_ALL, Apple
        WAIT
    )");
    TalkDriver::Start(partner);
    ExpectRows(Named(CharacterList[size_t(PlayerCharacter)].Inventory), {{"Apple", 5}});
    TalkDriver::Pick(0);  // the reaction gives it
    EXPECT_TRUE(CharacterList[size_t(PlayerCharacter)].Inventory.empty());
    ExpectRows(Named(PartnerType(partner).Inventory), {{"Apple", 5}});
}

// Two item types of one name: a row that receives the item takes the first type of that
// name in the catalogue, whichever type the giving side held, and the message names it.
TEST_F(TalkItemsTest, ARowThatReceivesAnItemTakesTheFirstTypeOfItsName) {
    const int32_t apple = FindItemTypeByName("APPLE");
    const int32_t otherApple = AddNamedItemType("Apple");
    GroundItemList[size_t(otherApple)].Description = "Apple two";
    using Held = std::vector<InventoryItemType>;
    const struct {
        const char* Line;
        Held Player, Partner;
        Held PlayerAfter, PartnerAfter;
        const char* Message;
    } cases[] = {
        {"ITEM_TAKE, Apple, 1", {}, {{otherApple, 3, false, 0}}, {{apple, 1, false, 0}}, {{otherApple, 2, false, 0}},
         "Przedmiot: Apple \xb3" "ad + 1"},
        {"ITEM_TAKE_ALL, Apple", {{otherApple, 1, false, 0}}, {{otherApple, 3, false, 0}}, {{apple, 4, false, 0}}, {},
         "Przedmiot: Apple \xb3" "ad + 3"},
        {"ITEM_GIVE_ALL, Apple", {{otherApple, 2, false, 0}}, {}, {}, {{apple, 2, false, 0}}, "Przedmiot: Apple two - 2"},
        {"ITEM_GIVE_ALL, Apple", {{otherApple, 2, false, 0}}, {{otherApple, 1, false, 0}}, {}, {{apple, 3, false, 0}},
         "Przedmiot: Apple two - 2"},
        {"ITEM_GIVE, Apple, 1", {{otherApple, 2, false, 0}}, {{otherApple, 1, false, 0}}, {{otherApple, 1, false, 0}},
         {{apple, 2, false, 0}}, "Przedmiot: Apple two - 1"},
    };
    auto items = [](const Held& rows) {
        std::vector<std::pair<int32_t, int32_t>> pairs;
        for (const InventoryItemType& row : rows) pairs.emplace_back(row.Item, row.Count);
        return pairs;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        CharacterList[size_t(PlayerCharacter)].Inventory = c.Player;
        const int32_t partner = AddTalkPartner("Trader", std::string(c.Line) + "\nEND");
        PartnerType(partner).Inventory = c.Partner;
        MessageList[MessageLineCount - 1] = {};
        TalkDriver::Start(partner);
        EXPECT_EQ(items(CharacterList[size_t(PlayerCharacter)].Inventory), items(c.PlayerAfter));
        EXPECT_EQ(items(PartnerType(partner).Inventory), items(c.PartnerAfter));
        EXPECT_EQ(LastMessage(), c.Message);
    }
}

}  // namespace
