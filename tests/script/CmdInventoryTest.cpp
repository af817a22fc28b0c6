// Money, inventory, points, item switches, stored items, quests and the handler answers,
// each through a run, on a small world: the player carries three apples and a pear and has
// 50 pieces of money.
#include <gtest/gtest.h>

#include <sstream>

#include "base/UnitSettings.h"
#include "game/UnitPlayer.h"
#include "render/UnitCaptions.h"
#include "render/UnitQuestLog.h"
#include "render/UnitText.h"
#include "tests/support/ScriptTestSupport.h"

namespace {

// Runs small scripts against a prepared player and checks what they leave in the game's global
// state: money, inventory rows, points, messages, item and quest tables, and handler flags. The
// fixture builds the world before a test starts, and its helpers turn the inventory and the newest
// message into strings that a case can state in one line. Command cases go through a table of
// parameters, while the other tests loop over local cases or run a single scenario. Because the
// state is global, loops that reuse it set the values they depend on before each run.
class InventoryWorld : public ScriptTest {
  protected:
    void SetUp() override {
        MakePlayer("Hero", Vector3(0, 0, 0));
        Apple = AddItem("Apple", "Red apple");
        Pear = AddItem("Pear", "Green pear");
        Plum = AddItem("Plum", "Blue plum");
        Carry(Apple, 3);
        Carry(Pear, 1);
        Money = 50;
        // Money messages start off and item messages on; a parameterised case replaces both
        // settings before its run.
        SystemSettings.MONEYMESSAGE = false;
        SystemSettings.INVENTORYINFO = true;
        ClearMessages();
        PlayerPanels.InventoryScroll = 0;
        PlayerPanels.InventorySelected = -1;
    }
    // Returns the item's row in GroundItemList, the number an inventory row stores. Scripts find
    // the item by its name, but messages show the description: adding to "apple" announces "Red
    // apple".
    static int32_t AddItem(const std::string& name, const std::string& shown) {
        const int32_t row = AddNamedItemType(name);
        GroundItemList[size_t(row)].Description = shown;
        return row;
    }
    // Appends a row without looking for one that already holds the item, so repeated calls give
    // separate rows. The panel test relies on this to get nine plum rows.
    static void Carry(int32_t item, int32_t count) {
        InventoryItemType row;
        row.Item = item;
        row.Count = count;
        Player().Inventory.push_back(row);
    }
    static CharacterItemType& Player() { return CharacterList[size_t(PlayerCharacter)]; }
    // The inventory as "APPLE:3,PEAR:1".
    static std::string Inventory() {
        std::ostringstream out;
        // tellp() is 0 until something is written, so the first row gets no comma and an empty
        // inventory gives an empty string.
        for (const InventoryItemType& row : Player().Inventory)
            out << (out.tellp() > 0 ? "," : "") << GroundItemList[size_t(row.Item)].Name << ":" << row.Count;
        return out.str();
    }
    // After ClearMessages this slot is expected to hold empty text, which is how a case with ""
    // shows that its script said nothing.
    static std::string LastMessage() { return MessageList[MessageLineCount - 1].Text; }
    int32_t Apple = -1, Pear = -1, Plum = -1;
};

// One script with the two settings in force during its run and the state expected afterwards.
// Money and Points are final totals, not changes: adding 20 to the starting 50 is written as 70.
struct InventoryCase {
    const char* Script;
    bool MoneyMessage, InventoryInfo;
    const char* Inventory;
    int32_t Money, Points;
    const char* Message;  // the newest message line as UTF-8; "" none
    // Compared only when a message is expected; silent cases put 0 here as a filler.
    int32_t Colour;
};
// GoogleTest calls this to describe a parameter, so a failure shows the script text instead of the
// struct's raw bytes.
void PrintTo(const InventoryCase& c, std::ostream* os) { *os << c.Script; }
class InventoryCommandTest : public InventoryWorld, public ::testing::WithParamInterface<InventoryCase> {};

TEST_P(InventoryCommandTest, ChangesThePlayersBelongingsAndAnnouncesThem) {
    const InventoryCase& c = GetParam();
    // Must come after SetUp, which sets its own defaults, and before the run, which reads these
    // settings.
    SystemSettings.MONEYMESSAGE = c.MoneyMessage;
    SystemSettings.INVENTORYINFO = c.InventoryInfo;
    TestScript(c.Script).Run();
    EXPECT_EQ(Inventory(), c.Inventory);
    EXPECT_EQ(Money, c.Money);
    EXPECT_EQ(Player().Experience, c.Points);
    // Game text is held in code page 1250 while this source is UTF-8, so Polish letters such as
    // "ą" would not match without the conversion.
    EXPECT_EQ(LastMessage(), Utf8ToCp1250(c.Message));
    if (*c.Message) {
        EXPECT_EQ(MessageList[MessageLineCount - 1].Colour, c.Colour);
    }
}

// Limits traced: 50 - 2147483647 gives -2147483597, and the second subtraction would pass
// INT32_MIN, so it stops there. Three apples plus -2147483648 gives -2147483645, and -9 more stops
// at the lower end. Note the difference between the item commands: ITEM_ADD with -5 keeps the row
// at -2, whereas ITEM_SUB drops a row that falls below 1.
INSTANTIATE_TEST_SUITE_P(
    Commands, InventoryCommandTest,
    ::testing::Values(
        // Money: strict amounts (a word adds 0 and is still announced), a message only when asked.
        InventoryCase{"MONEY_ADD, 20", false, true, "Apple:3,Pear:1", 70, 0, "", 0},
        InventoryCase{"MONEY_SUB, 20", true, true, "Apple:3,Pear:1", 30, 0, "Pieniądze - 20", 3},
        InventoryCase{"MONEY_ADD, 2x", true, true, "Apple:3,Pear:1", 50, 0, "Pieniądze + 2X", 3},
        InventoryCase{"MONEY_ADD, 2.5", false, true, "Apple:3,Pear:1", 50, 0, "", 0},
        InventoryCase{"MONEY_SUB, 20", false, true, "Apple:3,Pear:1", 30, 0, "", 0},
        // ITEM_ADD: a carried item keeps its row; a new one goes last; an unknown name does nothing.
        InventoryCase{"ITEM_ADD, apple, 2", false, true, "Apple:5,Pear:1", 50, 0, "Przedmiot: Red apple + 2", 4},
        InventoryCase{"ITEM_ADD, Plum, 1", false, true, "Apple:3,Pear:1,Plum:1", 50, 0, "Przedmiot: Blue plum + 1",
                      4},
        InventoryCase{"ITEM_ADD, Nothing, 1", false, true, "Apple:3,Pear:1", 50, 0, "", 0},
        InventoryCase{"ITEM_ADD, Apple, -5", false, false, "Apple:-2,Pear:1", 50, 0, "", 0},
        // ITEM_SUB: below 1 the row goes; an item not carried changes nothing and says nothing.
        InventoryCase{"ITEM_SUB, Apple, 3", false, true, "Pear:1", 50, 0, "Przedmiot: Red apple - 3", 4},
        InventoryCase{"ITEM_SUB, Apple, 2", false, false, "Apple:1,Pear:1", 50, 0, "", 0},
        InventoryCase{"ITEM_SUB, Plum, 1", false, true, "Apple:3,Pear:1", 50, 0, "", 0},
        // ITEM_SUB_ALL announces the count carried.
        InventoryCase{"ITEM_SUB_ALL, Apple", false, true, "Pear:1", 50, 0, "Przedmiot: Red apple - 3", 4},
        InventoryCase{"ITEM_SUB_ALL, Plum", false, true, "Apple:3,Pear:1", 50, 0, "", 0},
        // The rows after a removed one move up, keeping their order.
        InventoryCase{"ITEM_ADD, Plum, 1\nITEM_SUB_ALL, Apple", false, true, "Pear:1,Plum:1", 50, 0,
                      "Przedmiot: Red apple - 3", 4},
        // POINTS_ADD always speaks.
        InventoryCase{"POINTS_ADD, 7", false, false, "Apple:3,Pear:1", 50, 7, "Punkty doświadczenia + 7", 5},
        // Sums past the int32 range stop at its ends: a full purse or row stays full, it does
        // not turn negative.
        InventoryCase{"MONEY_ADD, 2147483647", false, true, "Apple:3,Pear:1", INT32_MAX, 0, "", 0},
        InventoryCase{"MONEY_SUB, 2147483647\nMONEY_SUB, 2147483647", false, true, "Apple:3,Pear:1", INT32_MIN, 0,
                      "", 0},
        InventoryCase{"MONEY_SUB, -2147483648", false, true, "Apple:3,Pear:1", INT32_MAX, 0, "", 0},
        InventoryCase{"ITEM_ADD, Apple, 2147483647", false, false, "Apple:2147483647,Pear:1", 50, 0, "", 0},
        InventoryCase{"ITEM_ADD, Apple, -2147483648\nITEM_ADD, Apple, -9", false, false, "Apple:-2147483648,Pear:1",
                      50, 0, "", 0},
        InventoryCase{"ITEM_SUB, Apple, -2147483648", false, false, "Apple:2147483647,Pear:1", 50, 0, "", 0},
        InventoryCase{"POINTS_ADD, 2147483647\nPOINTS_ADD, 1", false, false, "Apple:3,Pear:1", 50, INT32_MAX,
                      "Punkty doświadczenia + 1", 5}));

// The panel after the inventory shrinks: the scroll on the start of a five-slot row within
// the items, the selection lowered onto the last item (-1 when none is left).
TEST(InventoryPanelClampTest, HoldsTheScrollOnARowAndTheSelectionOnAnItem) {
    // With 10 rows the last index is 9, whose slot row starts at 5, so scroll 10 becomes 5 and
    // selection 10 becomes 9. With 11 rows index 10 exists and both stay. Scroll 3 rounds down to
    // 0, and selections below -1 are raised to -1.
    struct {
        int32_t Rows, Scroll, Selected, WantScroll, WantSelected;
    } cases[] = {
        {10, 10, 10, 5, 9},  {11, 10, 10, 10, 10}, {0, 5, 0, 0, -1},    {7, 3, 6, 0, 6},
        {7, -1, -1, 0, -1},  {30, 25, 29, 25, 29}, {26, 25, 26, 25, 25}, {4, 0, -5, 0, -1},
        {3, 0, 40, 0, 2},
    };
    for (const auto& c : cases) {
        PlayerPanels.InventoryScroll = c.Scroll;
        PlayerPanels.InventorySelected = c.Selected;
        // Takes the row count as an argument and needs no player or inventory, so this test does
        // without the fixture.
        ClampInventoryPanel(c.Rows);
        EXPECT_EQ(PlayerPanels.InventoryScroll, c.WantScroll) << c.Rows << " rows, scroll " << c.Scroll;
        EXPECT_EQ(PlayerPanels.InventorySelected, c.WantSelected)
            << c.Rows << " rows, selected " << c.Selected;
    }
}

class InventoryTest : public InventoryWorld {};

// The command itself has to adjust the panel. Eleven rows become ten, so index 10 no longer
// exists: the scroll falls back to 5, the start of the last slot row.
TEST_F(InventoryTest, RemovingARowHoldsThePanelWithinTheInventory) {
    for (int32_t i = 0; i < 9; ++i) Carry(Plum, 1);  // 11 rows: apple, pear, nine plums
    PlayerPanels.InventoryScroll = 10;
    PlayerPanels.InventorySelected = 10;
    TestScript("ITEM_SUB_ALL, Apple").Run();
    EXPECT_EQ(PlayerPanels.InventoryScroll, 5);
    EXPECT_EQ(PlayerPanels.InventorySelected, 9);  // the new last row
}

TEST_F(InventoryTest, ItemSwitchesReadTheirValueStrictly) {
    // These two start on, so that the -1 lines in the script have something to switch off.
    GroundItemList[size_t(Pear)].ItemShown = GroundItemList[size_t(Plum)].Enabled = true;
    // A value above 0 switches on, as 2 does for the plum. Zero, negative values and text that is
    // not wholly a number, such as 1x, switch off.
    TestScript(R"(
        ITEM_VISIBLE, Apple, 0
        ITEM_ENABLED, Apple, 1
        ITEM_ENABLED, Pear, 1x
        ITEM_VISIBLE, Plum, 2
        ITEM_VISIBLE, Pear, -1
        ITEM_ENABLED, Plum, -1
    )")
        .Run();
    EXPECT_FALSE(GroundItemList[size_t(Pear)].ItemShown);
    EXPECT_FALSE(GroundItemList[size_t(Plum)].Enabled);
    EXPECT_FALSE(GroundItemList[size_t(Apple)].ItemShown);
    EXPECT_TRUE(GroundItemList[size_t(Apple)].Enabled);
    EXPECT_FALSE(GroundItemList[size_t(Pear)].Enabled);
    EXPECT_TRUE(GroundItemList[size_t(Plum)].ItemShown);
}

// A positive count limits how many stored rows return, taken from the front: with 2, the apples
// from cells 1 and 3 come back and three rows stay stored. A missing count, 0 or a word means no
// limit.
TEST_F(InventoryTest, RestoreBringsBackStoredRowsInOrderAndFilesThemInTheirCells) {
    struct {
        const char* Script;
        const char* MapCells;  // the cell of each restored row, in MapItemList order
        size_t StillStored;
    } cases[] = {
        {"ITEM_RESTORE, Apple, 2", "1,3", 3},  // stored: apple 1, pear 2, apple 3, apple 4, pear 5
        {"ITEM_RESTORE, Apple", "1,3,4", 2},
        {"ITEM_RESTORE, Apple, 0", "1,3,4", 2},
        {"ITEM_RESTORE, Apple, x", "1,3,4", 2},
        {"ITEM_RESTORE, Plum", "", 5},
    };
    for (const auto& c : cases) {
        MapItemList.clear();
        StoredItemList.clear();
        // Gives each stored row its own column, which serves as its identity when the restored
        // order is compared.
        int32_t column = 1;
        for (int32_t item : {Apple, Pear, Apple, Apple, Pear}) {
            MapItemItemType stored;
            stored.Item = item;
            stored.CellX = column++;
            StoredItemList.push_back(stored);
        }
        // The cell lists outlive a pass, so entries from the previous case would add to the count
        // of 1 expected below.
        for (int32_t i = 0; i < 8; ++i) MapItemCells[i].Clear();
        TestScript(c.Script).Run();
        std::ostringstream cells;
        for (size_t i = 0; i < MapItemList.size(); ++i) {
            cells << (i ? "," : "") << MapItemList[i].CellX;
            // A restored row must also be entered in the list of its cell, exactly once; being in
            // MapItemList alone is not enough.
            const IntegerListType& list = MapItemCells[CellIndex(MapItemList[i].CellX, 0)];
            EXPECT_EQ(list.Count(), 1) << c.Script;
        }
        EXPECT_EQ(cells.str(), c.MapCells) << c.Script;
        EXPECT_EQ(StoredItemList.size(), c.StillStored) << c.Script;
    }
}

// Numbers wrap to a byte: 258 is 256 + 2 and is stored as 2, and 256 is stored as 0. Unlike the
// strict commands, SET_QUEST takes the leading digits of 4x and stores 4. An info name the quest
// lacks changes nothing.
TEST_F(InventoryTest, QuestStatesKeepTheLowByteAndAlwaysRebuildTheLog) {
    GroundQuestType mill;
    mill.Name = "Mill";
    mill.Infos.push_back({"Key", 1, "", ""});
    QuestList.push_back(mill);
    struct {
        const char* Script;
        int32_t Group, Number;
    } cases[] = {
        {"SET_QUEST, mill, 3", 3, 1},      {"SET_QUEST, Mill, 258", 2, 1}, {"SET_QUEST, Mill, 4x", 4, 1},
        {"SET_INFO, Mill, Key, 256", 1, 0}, {"SET_INFO, Mill, Key, 5", 1, 5}, {"SET_INFO, Mill, Door, 5", 1, 1},
    };
    for (const auto& c : cases) {
        // Both values go back to 1, so a case also shows that the field it does not address was
        // left alone.
        QuestList[0].Group = 1;
        QuestList[0].Infos[0].Number = 1;
        TestScript(c.Script).Run();
        EXPECT_EQ(QuestList[0].Group, c.Group) << c.Script;
        EXPECT_EQ(QuestList[0].Infos[0].Number, c.Number) << c.Script;
    }
    // Plants a line that a rebuild would discard. The quest named next does not exist, so its
    // disappearance shows that the log is rebuilt even when no state changed.
    QuestLogText.assign(1, QuestTextLineType{"stale", 0, 1, -1, -1});
    TestScript("SET_QUEST, Nothing, 2").Run();
    EXPECT_TRUE(QuestLogText.empty() || QuestLogText[0].Text != "stale");
    // Planted again because the previous run has already replaced the first marker.
    QuestLogText.assign(1, QuestTextLineType{"stale", 0, 1, -1, -1});
    TestScript("SET_INFO, Nothing, Key, 2").Run();
    EXPECT_TRUE(QuestLogText.empty() || QuestLogText[0].Text != "stale");
}

TEST_F(InventoryTest, HandlerAnswersAreStrictSwitches) {
    struct {
        const char* Script;
        bool CanGet, UseAllowed;
    } cases[] = {
        {"CANGET, 0", false, true}, {"CANGET, 1", true, true}, {"CANGET, 1x", false, true},
        {"CANUSE, 0", true, false}, {"CANUSE, 2", true, true},   {"CANGET, -1", false, true},
        {"CANUSE, -1", true, false},
    };
    for (const auto& c : cases) {
        // Both flags start true, so a case shows its own command clearing one flag and leaving the
        // other untouched. 1x and -1 answer no, while 2 answers yes.
        CanGet = UseAllowed = true;
        TestScript(c.Script).Run();
        EXPECT_EQ(CanGet, c.CanGet) << c.Script;
        EXPECT_EQ(UseAllowed, c.UseAllowed) << c.Script;
    }
}

TEST_F(InventoryTest, ItemOwnedProceduresAndSchedulesRunOnlyForAPlacedItemOwner) {
    const ScriptProbe probe;
    // The procedure and the schedule share the same probe body, so hits are told apart by their
    // number and owner, not by their source.
    AddProcedureNamed("P", "#276#PROBE");
    AddScheduleNamed("S", "#276#PROBE");
    // The row returned here is passed as the owner index of the second run and must reappear in
    // the hits.
    const int32_t apple = PlaceItem(Apple, Vector3(1, 0, 0));
    const TestScript script(R"(
        ITEM_PROCEDURE_OWNER, P
        ITEM_SCHEDULE_OWNER, S, 0, 5, 1
    )");
    script.Run();  // the global script: no item owner
    EXPECT_TRUE(ScriptProbe::Hits().empty());
    script.Run(OwnerItem, apple);
    // Two hits mean one from each command, so the schedule has already run once when Run returns.
    // The assertion stops the test on a wrong count, since the loop below would pass with no hits
    // at all.
    ASSERT_EQ(ScriptProbe::Hits().size(), 2u);
    for (const ProbeHitType& hit : ScriptProbe::Hits()) {
        EXPECT_EQ(hit.OwnerKind, OwnerItem);
        EXPECT_EQ(hit.OwnerIndex, apple);
    }
}

}  // namespace
