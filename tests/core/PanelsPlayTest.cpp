// The panels of the sample village as a player opens them: the guide's question and answers,
// the trader's talk, the exchange with a row of his selected and then one of the player's,
// the inventory with an item selected, the statistics sheet, the quest log and the built-in
// menu beside the trader. The autopilot plays the way in-process at 800 x 600, 1024 x 768 and
// 1280 x 1024, and at each panel every text line the frame queued (its wrapped lines placed as
// the text queue places them) must end inside the pictures that panel draws as its backdrop
// (so no label of the scene shows over it), and a selected item's preview keeps clear of the
// lines. The 1024 x 768 run is replayed into the built program, whose screenshots of the
// panels are kept as golden images. The inventory's food value of the apple is what eating it
// gives.
#include "tests/graphics/DrawTestSupport.h"
#include "tests/support/GameAutopilot.h"
#include "tests/support/ProgramTestSupport.h"
#include "tests/support/ScreenBoxesTestSupport.h"

#include "base/UnitGlobal.h"
#include "base/UnitGlobal_PlayerPanels.h"
#include "base/UnitUtils.h"
#include "data/UnitCatalogueReader.h"
#include "game/UnitPlayer.h"
#include "render/UnitInterface.h"
#include "render/UnitPanelLayout.h"
#include "render/UnitScreens.h"
#include "render/UnitCaptions.h"
#include "render/UnitText.h"
#include "script/UnitEvents.h"
#include "script/UnitTalk.h"
#include "world/UnitGuide.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

// Named, so that its helpers keep apart from the other play tests' in a batched build.
namespace panels_play {

namespace fs = std::filesystem;

constexpr int32_t KeySpaceBar = 32, KeyFunction2 = 113, KeyFunction3 = 114, KeyFunction4 = 115,
                  KeyFunction5 = 116;
const Vector3Type TraderAt = Vector3(44, 0, 16);

bool MessageText(const std::string& text) {
    for (const auto& row : MessageList)
        if (!row.Text.empty() && row.Text == text) return true;
    return false;
}

// Every line of this frame's text queue (less the message lines, which belong to no panel)
// lies inside the union of the backdrop's quads: checked every second pixel along its top
// and bottom rows.
void ExpectTextInsideBackdrop(const std::string& panel, const std::vector<int32_t>& backdrop) {
    const std::vector<BoxType> boxes = DrawnBoxes(backdrop);
    ASSERT_FALSE(boxes.empty()) << panel << ": no backdrop drawn";
    int32_t checked = 0;
    for (const TextLineBox& line : QueuedLines()) {
        if (MessageText(line.Text)) continue;
        // The label of what the player could use belongs to the scene the panel covers (it
        // may well fall on the backdrop's pixels).
        EXPECT_FALSE(PlayerPointer.UseTargetKind != 0 && line.Text == PlayerPointer.UseTargetName)
            << panel << " at " << ScreenWidth << " x " << ScreenHeight << ": the label \"" << line.Text
            << "\" shows over the panel";
        ++checked;
        const BoxType& b = line.Box;
        bool inside = true;
        for (float x = b.Left; x < b.Right && inside; x += 2)
            for (float y : {b.Top, b.Bottom - 1})
                inside = inside && std::any_of(boxes.begin(), boxes.end(), [&](const BoxType& d) {
                             return d.Holds(x, y);
                         });
        EXPECT_TRUE(inside) << panel << " at " << ScreenWidth << " x " << ScreenHeight << ": \"" << line.Text
                            << "\" from (" << b.Left << ", " << b.Top << ") to (" << b.Right << ", " << b.Bottom
                            << ") leaves its backdrop";
    }
    EXPECT_GT(checked, 0) << panel << ": no text";
}

// The selected item's preview box lies on the backdrop and no text line of the frame reaches
// into it, so both the picture and the item's lines show.
void ExpectPreviewBesideTheLines(const std::string& panel, int32_t item, bool partnerPane,
                                 const std::vector<int32_t>& backdrop) {
    const ScreenRectType p = ItemPreviewBox(item, partnerPane);
    ASSERT_LT(p.Left, p.Right) << panel;
    ASSERT_LT(p.Top, p.Bottom) << panel;
    const std::vector<BoxType> boxes = DrawnBoxes(backdrop);
    bool inside = true;
    for (int32_t x : {p.Left, p.Right - 1})
        for (int32_t y : {p.Top, p.Bottom - 1})
            inside = inside && std::any_of(boxes.begin(), boxes.end(), [&](const BoxType& d) {
                         return d.Holds(float(x), float(y));
                     });
    EXPECT_TRUE(inside) << panel << " at " << ScreenWidth << " x " << ScreenHeight << ": the preview's box ("
                        << p.Left << ", " << p.Top << ") to (" << p.Right << ", " << p.Bottom << ") leaves its backdrop";
    for (const TextLineBox& line : QueuedLines()) {
        const BoxType& b = line.Box;
        const bool apart = b.Right <= float(p.Left) || b.Left >= float(p.Right) || b.Bottom <= float(p.Top) ||
                           b.Top >= float(p.Bottom);
        EXPECT_TRUE(apart) << panel << " at " << ScreenWidth << " x " << ScreenHeight << ": \"" << line.Text
                           << "\" lies over the preview";
    }
}

const CharacterItemType* Player() {
    return PlayerCharacter >= 0 && PlayerCharacter < int32_t(CharacterList.size())
               ? &CharacterList[size_t(PlayerCharacter)]
               : nullptr;
}
int32_t ItemRow(const std::string& name) { return FindCatalogueRowByName(GroundItemList, &ItemItemType::Name, name); }
int32_t RowOf(const std::vector<InventoryItemType>& rows, int32_t item) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Item == item) return int32_t(i);
    return -1;
}

// A moment to look at: the frame after the panel is up, checked in-process and, at 1024 x 768,
// kept as a golden image.
struct ShotType {
    std::string Name;
    int32_t Frame = 0;
};

class PanelsPlayTest : public ProgramTest {
  protected:
    // One frame drawn and its texts checked against the backdrop; the frame is remembered
    // as a shot.
    void Look(TGameAutopilot& p, const std::string& name, const std::vector<int32_t>& backdrop) {
        D3DDevice->ClearRecordLog();
        p.Step();
        shots.push_back({name, p.Frame()});
        ExpectTextInsideBackdrop(name, backdrop);
    }
    // The way through the panels at one screen size; false (with the step) when the game did
    // not answer as a player expects.
    bool PlayPanels(TGameAutopilot& p, std::string& failed) {
        const MenuTexturesType& m = MenuTextures;
        const std::vector<int32_t> talk = {m.DialogUp, m.DialogDown}, pane = {m.InventoryUp, m.InventoryDown};
        const auto fail = [&](const char* what) {
            failed = what;
            return false;
        };
        // The guide asks; Space cuts its voice and offers the answers; the answer said.
        if (!p.WaitUntil([] { return TalkState.Partner >= 0 && TalkState.Mode == 2 && TalkState.VoiceState == 1; }, 300))
            return fail("the guide's question");
        Look(p, "PanelGuideQuestion", talk);
        p.Tap(KeySpaceBar);
        if (!p.WaitUntil([] { return TalkState.VoiceState == 2; }, 10)) return fail("the guide's answers");
        Look(p, "PanelGuideAnswers", talk);
        if (!p.Answer("The old king.", 30)) return fail("the answer to the guide");
        if (!p.WaitUntil([] { return TalkState.Mode == 1; }, 60)) return fail("the guide's line");
        Look(p, "PanelGuideLine", talk);
        if (!p.WaitConversationEnd(600)) return fail("the guide's talk ending");
        // Up to the trader's stall from the west, his question and answers.
        if (!p.WalkTo(Vector3(TraderAt.x - 5, 0, TraderAt.z), 1.5f, 900) ||
            !p.WalkUntilLabel(TraderAt, "Odo the trader", 120))
            return fail("the walk to the trader");
        p.Click(CursorHomeX, CursorHomeY);
        if (!p.WaitUntil([] { return TalkState.Partner >= 0 && TalkState.Mode == 2; }, 30)) return fail("his question");
        p.Tap(KeySpaceBar);
        if (!p.WaitUntil([] { return TalkState.VoiceState == 2; }, 10)) return fail("his answers");
        Look(p, "PanelTraderTalk", talk);
        // His wares: a row of his selected, then one of the player's.
        if (!p.Answer("Show me your wares.", 300) ||
            !p.WaitUntil([] { return PlayerPanels.ExchangeShown; }, 10))
            return fail("the exchange");
        const CharacterItemType* partner = TradePartnerRecord();
        const int32_t rifle = partner ? RowOf(partner->Inventory, ItemRow("Rifle")) : -1;
        if (rifle < 0 || rifle >= PanelVisibleSlots) return fail("the rifle in his wares");
        p.ClickGridCell(rifle, /*partnerGrid=*/true);
        if (PlayerPanels.ExchangeSelected != rifle) return fail("his rifle selected");
        Look(p, "PanelExchange", pane);
        ExpectPreviewBesideTheLines("PanelExchange", ItemRow("Rifle"), /*partnerPane=*/true, {m.InventoryDown});
        p.ClickGridCell(0, /*partnerGrid=*/false);
        if (PlayerPanels.InventorySelected != 0)
            return fail("the player's first row selected in the exchange");
        Look(p, "PanelExchangeOwn", pane);
        ExpectPreviewBesideTheLines("PanelExchangeOwn", Player()->Inventory[0].Item, false, {m.InventoryDown});
        p.Click(CursorHomeX, CursorHomeY, InputButton::Right);
        if (PlayerPanels.ExchangeShown) return fail("the exchange closed");
        // The inventory with its first row selected.
        p.Tap(KeyFunction3);
        if (!p.WaitUntil([] { return PlayerPanels.InventoryShown; }, 5)) return fail("the inventory");
        p.ClickGridCell(0, /*partnerGrid=*/false);
        if (PlayerPanels.InventorySelected != 0 || !Player() || Player()->Inventory.empty())
            return fail("its first row");
        Look(p, "PanelInventory", pane);
        ExpectPreviewBesideTheLines("PanelInventory", Player()->Inventory[0].Item, false, {m.InventoryDown});
        p.Tap(KeyFunction3);
        if (!p.WaitUntil([] { return !PlayerPanels.InventoryShown; }, 5)) return fail("the inventory closed");
        // The statistics sheet and the quest log.
        p.Tap(KeyFunction4);
        if (!p.WaitUntil([] { return PlayerPanels.StatisticsShown; }, 5)) return fail("the statistics");
        Look(p, "PanelStatistics", {m.Statistic});
        p.Tap(KeyFunction4);
        p.Tap(KeyFunction5);
        if (!p.WaitUntil([] { return PlayerPanels.QuestShown; }, 5)) return fail("the quest log");
        Look(p, "PanelQuestLog", {m.Quest});
        p.Tap(KeyFunction5);
        if (!p.WaitUntil([] { return !PlayerPanels.QuestShown; }, 5)) return fail("the quest log closed");
        // The built-in menu beside the trader: his label gives way to the menu's rows.
        if (PlayerPointer.UseTargetName != "Odo the trader") return fail("the trader's label before the menu");
        p.Tap(KeyFunction2);
        if (!p.WaitUntil([] { return MainMenuShown; }, 5)) return fail("the menu");
        Look(p, "PanelMenu", {m.Menu});
        // Out through the Exit page.
        p.ClickMainMenuRow(5);
        if (!p.WaitUntil([] { return MainMenuPage == 5; }, 5)) return fail("the exit page");
        p.ClickExitConfirmation();
        if (!p.Ended()) return fail("the way out");
        return true;
    }
    std::vector<ShotType> shots;
};

TEST_F(PanelsPlayTest, EveryPanelsTextStaysOnItsBackdropAtEachScreenSize) {
    const fs::path folder = home / "prog";
    std::string goldenScript;
    std::vector<ShotType> goldenShots;
    for (const auto& [width, height] : {std::pair{1024, 768}, std::pair{800, 600}, std::pair{1280, 1024}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        shots.clear();
        TGameAutopilot pilot;
        ASSERT_TRUE(pilot.Start(folder.string(), width, height)) << pilot.Error();
        std::string failed;
        ASSERT_TRUE(PlayPanels(pilot, failed)) << failed << " failed at frame " << pilot.Frame();
        if (width == 1024) {
            goldenScript = pilot.Script();
            goldenShots = shots;
        }
    }

    // What a player sees of the panels at 1024 x 768, against the golden images.
    std::ofstream(home / "panels.input") << goldenScript;
    std::string switches;
    // The answers and the exchange's own row are checked above but kept as no golden.
    std::erase_if(goldenShots, [](const ShotType& shot) {
        return shot.Name == "PanelGuideAnswers" || shot.Name == "PanelExchangeOwn";
    });
    for (const ShotType& shot : goldenShots)
        switches += " --screenshot-at-frame " + std::to_string(shot.Frame) + " '" +
                    (home / (shot.Name + ".png")).string() + "'";
    ASSERT_EQ(Run("--start --windowed --width 1024 --height 768 --constant-frame-time 33 --quit-after-frame 20000 "
                  "--input-script '" + (home / "panels.input").string() + "'" + switches,
                  /*seconds=*/600),
              0)
        << Output();
    std::vector<std::string> names;
    for (const ShotType& shot : goldenShots) names.push_back(shot.Name);
    ExpectScreenshotsMatchGoldens(names);
}

// A food's value, as the inventory shows it beside the selected food, is what eating it
// (Space) gives back of the thirst: one number, read off the screen and off the thirst bar,
// for the apple the player starts with and for a trout landed from the pond.
TEST_F(PanelsPlayTest, EachFoodGivesTheFoodValueTheInventoryShows) {
    for (const char* food : {"Apple", "Trout"}) {
        SCOPED_TRACE(food);
        TGameAutopilot p;
        ASSERT_TRUE(p.Start((home / "prog").string(), 1024, 768)) << p.Error();
        HelpCalled = false;  // the guide stays away: while it talks the inventory keeps shut
        HelpSuppressed = true;
        p.Wait(2);
        CharacterItemType& hero = CharacterList[size_t(PlayerCharacter)];
        hero.Hunger = 20;  // thirsty enough that a meal is not cut at the bar's end
        const int32_t item = ItemRow(food);
        if (RowOf(hero.Inventory, item) < 0)
            RunCommandLine(std::string("ITEM_ADD, ") + food + ", 1", OwnerCharacter, PlayerInstance);
        const int32_t row = RowOf(hero.Inventory, item);
        ASSERT_GE(row, 0);
        ASSERT_LT(row, PanelVisibleSlots);
        const int32_t count = hero.Inventory[size_t(row)].Count;
        p.Tap(KeyFunction3);
        ASSERT_TRUE(p.WaitUntil([] { return PlayerPanels.InventoryShown; }, 5));
        p.ClickGridCell(row, /*partnerGrid=*/false);
        ASSERT_EQ(PlayerPanels.InventorySelected, row);
        p.Step();
        const std::string shown = Utf8ToCp1250("Wartość odżywcza: ");
        float value = -1;
        for (const TextLineBox& line : QueuedLines())
            if (line.Text.rfind(shown, 0) == 0) value = std::stof(line.Text.substr(shown.size()));
        ASSERT_GT(value, 0) << "no food value shown";

        const float before = hero.Hunger;
        const auto left = [&] {
            const int32_t at = RowOf(hero.Inventory, item);
            return at < 0 ? 0 : hero.Inventory[size_t(at)].Count;
        };
        p.Tap(KeySpaceBar);
        ASSERT_TRUE(p.WaitUntil([&] { return left() == count - 1; }, 5)) << "not eaten";
        // A frame or two of thirst go by meanwhile: a hundredth of a point each.
        EXPECT_NEAR(hero.Hunger - before, value, 0.1f);
        p.Stop();
    }
}

}  // namespace panels_play
