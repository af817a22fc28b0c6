// The left mouse button held down in the sample village, played in-process through the same
// route as the program's input (the framework's mouse callback, the frame driver, the end
// of each frame): the rifle fires a burst for as long as the button is held and a click
// fires once; the fishing rod reels the line in while the button is held.
#include "tests/support/GameAutopilot.h"
#include "tests/support/ProgramTestSupport.h"

#include "tools/sample_data/SampleVillage.h"

#include "base/UnitActions.h"
#include "base/UnitGlobal.h"
#include "core/UnitMenu.h"
#include "data/UnitCatalogueReader.h"
#include "data/UnitWorldFile.h"
#include "graphics/UnitCamera.h"
#include "script/ScriptRunState.h"
#include "script/UnitEvents.h"
#include "world/UnitGuide.h"
#include "world/UnitInventoryUse.h"
#include "world/UnitTerrain.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int32_t Width = 320, Height = 240;

InputEventType LeftButton(bool down) {
    InputEventType e;
    e.Kind = down ? InputEventKind::ButtonDown : InputEventKind::ButtonUp;
    e.Button = InputButton::Left;
    return e;
}

CharacterItemType& Player() { return CharacterList[size_t(PlayerCharacter)]; }
int32_t ItemRow(const char* name) {
    return FindCatalogueRowByName(GroundItemList, &ItemItemType::Name, name);
}
int32_t Count(int32_t item) {
    for (const InventoryItemType& row : Player().Inventory)
        if (row.Item == item) return row.Count;
    return 0;
}
int32_t InventoryRow(int32_t item) {
    for (size_t i = 0; i < Player().Inventory.size(); ++i)
        if (Player().Inventory[i].Item == item) return int32_t(i);
    return -1;
}

class HeldButtonPlayTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(pilot.Start((home / "prog").string(), Width, Height)) << pilot.Error();
        // The guide stays away: it would land and talk at the start.
        HelpCalled = false;
        HelpSuppressed = true;
        pilot.Wait(2);
    }
    void TearDown() override {
        pilot.Stop();
        ProgramTest::TearDown();
    }
    // The item given and taken in hand.
    void TakeInHand(const char* item) {
        RunCommandLine(std::string("ITEM_ADD, ") + item + ", 1", OwnerCharacter, PlayerInstance);
        const int32_t row = InventoryRow(ItemRow(item));
        ASSERT_GE(row, 0) << item;
        UseCharacterItem(PlayerCharacter, row);
    }
    // At (x, z) facing north over the pond, standing on the ground or at `height` over it when
    // given (a deck), the rod taken in hand.
    void StandWithTheRodFacingThePond(float x, float z, float height = NoGroundHeight) {
        PlayerPose.Position = Vector3(x, std::max(GetGroundHeight(x, z), height), z);
        PlayerPose.PreviousPosition = PlayerPose.Position;
        PlayerPose.Forward = Vector3(0, 0, 1);
        Camera.SetCameraDirection({0, 0, 1}, {0, 1, 0});
        TakeInHand("Fishing rod");
        pilot.Wait(5);
    }
    TGameAutopilot pilot;
};

// The rifle's shots (cartridges spent) for a button held so many frames (1: a click), and
// none more once it is let go. Its shots come every 1.5 s while the button is down.
TEST_F(HeldButtonPlayTest, TheRifleFiresForAsLongAsTheButtonIsHeld) {
    TakeInHand("Rifle");
    ASSERT_TRUE(pilot.WaitUntil(
        [] {
            return Player().WeaponDrawn &&
                   !ActionBetween(PlayerPose.Action, ActionGetWeapon, LastPutWeaponAction);
        },
        60));
    const int32_t cartridges = ItemRow("Cartridges");
    const struct {
        const char* What;
        int32_t HeldFrames;
        int32_t Shots;
    } cases[] = {
        {"a click", 1, 1},
        {"held a second", 30, 1},
        {"held two seconds", 60, 2},
        {"held four seconds", 120, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        RunCommandLine("ITEM_ADD, Cartridges, 20", OwnerCharacter, PlayerInstance);
        const int32_t before = Count(cartridges);
        pilot.Step({LeftButton(/*down=*/true)});
        pilot.Wait(c.HeldFrames - 1);
        pilot.Step({LeftButton(/*down=*/false)});
        EXPECT_EQ(before - Count(cartridges), c.Shots);
        pilot.Wait(60);  // let go: the burst is over, and the next starts afresh
        EXPECT_EQ(before - Count(cartridges), c.Shots);
    }
}

// A click that chooses a row of the F2 menu is the menu's alone: with the rifle drawn, a load
// from the menu's load page (the button held over the row a while, the mouse moving or not)
// or the exit page's "no" spends no cartridge once the menu has closed. The menu's load raises
// no EVENT_GAMELOADED (the sample's Home wait, which starts from it, stays at 0).
TEST_F(HeldButtonPlayTest, AClickOnAMenuRowFiresNoShotAfterTheMenuCloses) {
    TakeInHand("Rifle");
    RunCommandLine("ITEM_ADD, Cartridges, 18", OwnerCharacter, PlayerInstance);
    ASSERT_TRUE(pilot.WaitUntil(
        [] {
            return Player().WeaponDrawn &&
                   !ActionBetween(PlayerPose.Action, ActionGetWeapon, LastPutWeaponAction);
        },
        60));
    ASSERT_TRUE(SaveWorld(SaveSlotPath(0), 1, 0));
    const int32_t cartridges = ItemRow("Cartridges");
    const int32_t rowY = ScreenHeight / 2 - 128 + 16, exitNoY = ScreenHeight / 2 + 32 + 16;
    const struct {
        const char* What;
        int32_t Page;  // the F2 menu's row that opens it: 3 load, 5 exit
        int32_t Y;     // the row clicked on it
        int32_t HeldFrames;
        bool Moving;  // the mouse moves while the button is held
    } cases[] = {
        {"a load, a quick click", 3, rowY, 1, false},
        {"a load, the button held", 3, rowY, 20, false},
        {"a load, held and moved", 3, rowY, 20, true},
        {"the exit page's no, held and moved", 5, exitNoY, 20, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        RunCommandLine("SET_G, HOMEWAIT, 0", OwnerGlobal, -1);
        const int32_t before = Count(cartridges);
        ASSERT_GT(before, 0);
        pilot.Tap(113);  // F2
        pilot.ClickMainMenuRow(c.Page);
        ASSERT_TRUE(MainMenuShown);
        InputEventType at;
        at.Kind = InputEventKind::Cursor;
        at.X = Width / 2;
        at.Y = c.Y;
        pilot.Step({at, LeftButton(/*down=*/true)});
        for (int32_t frame = 1; frame < c.HeldFrames; ++frame) {
            at.X = Width / 2 + (c.Moving ? frame % 7 : 0);
            pilot.Step({at});
        }
        pilot.Step({LeftButton(/*down=*/false)});
        pilot.Wait(60);
        EXPECT_FALSE(MainMenuShown);
        EXPECT_TRUE(Player().WeaponDrawn);
        EXPECT_EQ(Count(cartridges), before);
        if (c.Page == 3) {
            EXPECT_EQ(FindGlobalVarByName("HOMEWAIT")->Value, 0) << "no EVENT_GAMELOADED";
        }
    }
}

// At the fishing spot facing the pond: the cast flies out and the bait sinks; left alone it
// stays out, and with the button held the reel winds up to full speed and brings it in.
TEST_F(HeldButtonPlayTest, TheHeldButtonReelsTheLineIn) {
    StandWithTheRodFacingThePond(72, 40);
    ASSERT_TRUE(PlayerFishing.RodEquipped);
    const auto bait = [] {
        return VectorLength(VectorSubtract(PlayerFishing.Bait.Position, PlayerPose.Position));
    };

    pilot.Click(CursorHomeX, CursorHomeY);  // the cast
    ASSERT_TRUE(pilot.WaitUntil([] { return PlayerFishing.State == 2; }, 120));
    pilot.Wait(10);
    const float out = bait();
    EXPECT_GT(out, 10);
    pilot.Wait(60);
    ASSERT_TRUE(PlayerFishing.Active);
    EXPECT_EQ(PlayerFishing.ReelSpeed, 0.0f);
    EXPECT_GT(bait(), out - 1) << "left alone the bait stays out";

    const float before = bait();
    pilot.Step({LeftButton(/*down=*/true)});
    pilot.Wait(20);
    EXPECT_GT(PlayerFishing.ReelSpeed, 0.5f);  // wound up over the frames held, not one frame's worth
    pilot.Wait(180);
    pilot.Step({LeftButton(/*down=*/false)});
    // About a unit a second at full speed.
    EXPECT_LT(bait(), before - 4) << "reeled in over the six seconds held";
    EXPECT_EQ(PlayerFishing.ReelSpeed, 0.0f) << "let go, the reel stops";
}

// Once the line is in, the player stands again: F3 tapped quicker than a frame (pressed and
// let go before it) opens the inventory. (A cast pose whose clip the rig lacked once never
// ended, and F3 did nothing while it lasted.)
TEST_F(HeldButtonPlayTest, AfterTheLineComesInAQuickF3TapOpensTheInventory) {
    StandWithTheRodFacingThePond(72, 40);
    pilot.Click(CursorHomeX, CursorHomeY);  // the cast
    ASSERT_TRUE(pilot.WaitUntil([] { return PlayerFishing.State == 2; }, 120));
    pilot.Step({LeftButton(/*down=*/true)});
    ASSERT_TRUE(pilot.WaitUntil([] { return !PlayerFishing.Active; }, 1500)) << "reeled in";
    pilot.Step({LeftButton(/*down=*/false)});
    // The rod's pose plays out (a second at most) and the player stands again.
    ASSERT_TRUE(pilot.WaitUntil([] { return PlayerPose.Action != ActionUseFishingRod; }, 60))
        << "the cast pose ends";
    pilot.Wait(2);
    InputEventType down, up;
    down.Key = up.Key = 114;  // F3
    up.Kind = InputEventKind::KeyUp;
    pilot.Step({down, up});
    EXPECT_TRUE(PlayerPanels.InventoryShown) << "action " << int(PlayerPose.Action);
}

// A trout lands only when it is reeled to within 3 units, and a hooked fish cannot follow
// the line into water shallower than it swims: the catch is made from the jetty's end, over
// deep water.
TEST_F(HeldButtonPlayTest, AHookedTroutReeledInToTheJettysEndLandsInTheInventory) {
    StandWithTheRodFacingThePond(JettyX, JettyEndZ - 0.4f, JettyDeckHeight);
    ASSERT_GT(PlayerPose.Position.y, WaterLevel) << "the spot is dry";
    ASSERT_TRUE(PlayerFishing.RodEquipped);
    const int32_t trout = ItemRow("Trout");
    bool hooked = false;
    for (int32_t cast = 0; cast < 4 && Count(trout) == 0; ++cast) {
        pilot.Click(CursorHomeX, CursorHomeY);
        ASSERT_TRUE(pilot.WaitUntil([] { return PlayerFishing.State == 2; }, 120));
        pilot.WaitUntil([] { return PlayerFishing.State == 3; }, 900);
        pilot.Step({LeftButton(/*down=*/true)});
        for (int32_t frame = 0; frame < 1500 && PlayerFishing.Active; ++frame) {
            hooked = hooked || PlayerFishing.State == 3;
            pilot.Step();
        }
        pilot.Step({LeftButton(/*down=*/false)});
        ASSERT_FALSE(PlayerFishing.Active) << "the line came in";
        pilot.Wait(10);
    }
    EXPECT_TRUE(hooked);
    EXPECT_EQ(Count(trout), 1);
    EXPECT_EQ(MessageList[MessageLineCount - 1].Text, "Przedmiot: Trout + 1");
}

}  // namespace
