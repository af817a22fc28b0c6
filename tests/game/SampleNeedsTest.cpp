// The sample world's needs and the things of the village a player meets, under the game
// update: an apple eaten from the inventory and a drink at the well quench the thirst that
// wears health away; the start gives the player a weight limit, and the load follows what
// is carried; an item lying on the ground is labelled from as far as it can be picked up;
// the rifleman, killed, ends lying on his back and the game says so.
#include <algorithm>
#include <string>
#include <vector>

#include "base/UnitActions.h"
#include "base/UnitGlobal_Input.h"
#include "base/UnitGlobal_Messages.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_PlayerPanels.h"
#include "data/UnitCatalogueReader.h"
#include "game/UnitPlayer_local.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitMesh.h"
#include "graphics/UnitModel.h"
#include "render/UnitPanelLayout.h"
#include "script/UnitEvents.h"
#include "tests/support/StartupTestSupport.h"
#include "world/UnitTerrain.h"

namespace {

constexpr uint8_t TargetIsObject = 2, TargetIsItem = 3;  // the use target's kinds

class SampleNeedsTest : public SampleWorldNoGuideTest {
  protected:
    static CharacterItemType& Hero() { return CharacterList[size_t(PlayerCharacter)]; }
    static int32_t ItemType(const char* name) {
        return FindCatalogueRowByName(GroundItemList, &ItemItemType::Name, name);
    }
    static int32_t Carried(const char* name) {
        for (const InventoryItemType& row : Hero().Inventory)
            if (row.Item == ItemType(name)) return row.Count;
        return 0;
    }
    static int32_t Row(const char* name) {
        for (size_t i = 0; i < Hero().Inventory.size(); ++i)
            if (Hero().Inventory[i].Item == ItemType(name)) return int32_t(i);
        return -1;
    }
    // The player standing at (x, z) on the ground, facing and looking along `forward`.
    static void PutPlayer(float x, float z, Vector3Type forward) {
        PlayerPose.Position = PlayerPose.PreviousPosition = Vector3(x, GetGroundHeight(x, z), z);
        PlayerPose.Forward = forward;
        PlayerPose.Action = ActionStand;
        Camera.SetCameraDirection(forward, {0, 1, 0});
    }
    static void Press(int32_t key) {  // a new press, not a repeat of the last
        KeyDownTable[key] = true;
        KeyPressTaken[key] = false;
    }
    // As a person uses an inventory row: F3, a click on its cell, Space, F3.
    static void UseFromTheInventory(int32_t row) {
        Press(KeyF3);
        Frames(1);
        ASSERT_TRUE(PlayerPanels.InventoryShown);
        const PanesPointType cell =
            ScreenPointOfPanes(float(PanelGridLeft + (row % PanelColumns) * OwnSlotPitch + OwnSlotPitch / 2),
                               float(PanelGridTop + (row / PanelColumns) * OwnSlotPitch + OwnSlotPitch / 2));
        MouseX = cell.X;
        MouseY = cell.Y;
        MouseButton = 1;
        KeyDownTable[KeyMouseLeft] = true;
        Frames(1);
        Press(KeySpace);
        Frames(1);
        Press(KeyF3);
        Frames(1);
        ASSERT_FALSE(PlayerPanels.InventoryShown);
    }
    static bool Shown(const std::string& words) {
        for (const MessageLineType& line : MessageList)
            if (line.Text.find(words) != std::string::npos) return true;
        return false;
    }
};

// An apple eaten from the inventory quenches 40 of the thirst, not past its maximum, and is
// gone from the pack; the last one takes its row with it.
TEST_F(SampleNeedsTest, AnAppleEatenFromTheInventoryQuenchesThirst) {
    const struct {
        float Thirst, After;
        int32_t Apples;
    } cases[] = {{20, 60, 2}, {90, 100, 2}, {20, 60, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Thirst);
        RunCommandLine("ITEM_SUB_ALL, Apple", OwnerCharacter, PlayerInstance);
        RunCommandLine("ITEM_ADD, Apple, " + std::to_string(c.Apples), OwnerCharacter, PlayerInstance);
        Hero().Hunger = c.Thirst;
        UseFromTheInventory(Row("Apple"));
        EXPECT_NEAR(Hero().Hunger, c.After, 0.5f);
        EXPECT_EQ(Carried("Apple"), c.Apples - 1);
        if (c.Apples == 1) {
            EXPECT_EQ(Row("Apple"), -1);
        }
    }
}

// The well in the square is a thing to use: its label shows two paces off, and a click gives
// a drink that quenches the thirst whole, the first click and the next alike.
TEST_F(SampleNeedsTest, TheWellGivesADrink) {
    int32_t well = -1;
    for (size_t i = 0; i < MapObjectList.size(); ++i)
        if (GroundObjectList[size_t(MapObjectList[i].ObjectType)].Name == "VillageWell01") well = int32_t(i);
    ASSERT_GE(well, 0);
    const Vector3Type at = MapObjectList[size_t(well)].Position;
    PutPlayer(at.x - 2.6f, at.z, Vector3(1, 0, 0));
    Frames(2);
    ASSERT_EQ(PlayerPointer.UseTargetKind, TargetIsObject);
    EXPECT_EQ(PlayerPointer.UseTargetName, "The village well");
    for (int32_t drink = 0; drink < 2; ++drink) {
        SCOPED_TRACE(drink);
        Hero().Hunger = 10;
        KeyDownTable[KeyMouseLeft] = true;
        Frames(1);
        EXPECT_EQ(Hero().Hunger, Hero().HungerMax);
        Frames(40);  // the bucket drawn (or let down again) before the next click
    }
    EXPECT_TRUE(Shown("You drink from the well"));
}

// The load rises with what is taken, counted as the world's start counts it (one weight for
// each row of the inventory). The start leaves the weight limit at 0, and the statistics
// page lists no load without a limit.
TEST_F(SampleNeedsTest, TheLoadFollowsWhatIsCarried) {
    EXPECT_EQ(Hero().ItemWeightMax, 0);
    Frames(1);
    const float before = Hero().ItemWeight;
    RunCommandLine("ITEM_ADD, Rifle, 1", OwnerCharacter, PlayerInstance);
    Frames(1);
    EXPECT_NEAR(Hero().ItemWeight, before + GroundItemList[size_t(ItemType("Rifle"))].Weight, 0.01f);
    RunCommandLine("ITEM_ADD, Rifle, 1", OwnerCharacter, PlayerInstance);
    Frames(1);
    EXPECT_NEAR(Hero().ItemWeight, before + GroundItemList[size_t(ItemType("Rifle"))].Weight, 0.01f)
        << "a second rifle on the same row weighs nothing more";
    EXPECT_EQ(StatisticsRowCount(Hero()), 7) << "four of the first page, three page headers";
}

// Every item that lies on the ground to be picked up is labelled from a step and a half
// away, measured along the ground from a step ahead of the player: the label is then seen
// beside the player, not hidden under the body.
TEST_F(SampleNeedsTest, ItemsOnTheGroundAreLabelledFromAStepAndAHalf) {
    for (const char* name : {"Apple", "Amulet", "Fishing rod"}) {
        SCOPED_TRACE(name);
        const int32_t type = ItemType(name);
        int32_t row = -1;
        for (size_t i = 0; i < MapItemList.size(); ++i)
            if (MapItemList[i].Item == type) row = int32_t(i);
        ASSERT_GE(row, 0);
        const Vector3Type at = MapItemList[size_t(row)].Position;
        PutPlayer(at.x - 2.4f, at.z, Vector3(1, 0, 0));  // the probe 1.4 short of it
        Frames(2);
        EXPECT_EQ(PlayerPointer.UseTargetKind, TargetIsItem);
        EXPECT_EQ(UseTarget, row);
        PutPlayer(at.x - 2.6f, at.z, Vector3(1, 0, 0));
        Frames(2);
        EXPECT_NE(UseTarget, row) << "not from beyond it";
    }
}

// The rifleman killed ends his fall lying on the ground across the way he faced, so that from
// where he aimed (where the player shoots from) he is seen lying, not end-on like a man
// kneeling upright; and the message lines say that he fell. What is drawn is each rig's skin
// as his skeleton's death leaves it: every vertex of head, body and legs near the hip's
// height, the head to one side of the hip and the feet to the other (the rig's x runs across
// the way he faces).
TEST_F(SampleNeedsTest, TheRiflemanFallsLyingAcrossAndTheGameSaysSo) {
    int32_t rifleman = -1;
    for (size_t i = 0; i < MapCharacterList.size(); ++i)
        if (CharacterList[size_t(MapCharacterList[i].Character)].Name == "Rifleman") rifleman = int32_t(i);
    ASSERT_GE(rifleman, 0);
    CharacterInstanceType& him = MapCharacterList[size_t(rifleman)];
    const CharacterItemType& c = CharacterList[size_t(him.Character)];
    PutPlayer(him.Pose.Position.x - 10, him.Pose.Position.z, Vector3(1, 0, 0));
    RunCommandLine("CHARACTER_PARAM_SUB, Rifleman, HEALTH, 1000", OwnerCharacter, PlayerInstance);
    ASSERT_EQ(him.Pose.Action, ActionDead);
    Frames(60);
    EXPECT_EQ(him.Pose.Action, ActionDead);
    EXPECT_TRUE(Shown("The rifleman falls"));

    constexpr float Hip = 0.9f;  // the hip's height in the skeleton at rest
    const struct {
        const char* Rig;
        const CharacterMeshItemType& Entry;
        float LeastX, MostX;  // where across the rig's skin lies
    } rigs[] = {{"head", CharacterMeshHeadList[size_t(c.HeadMesh)], -1.2f, -0.7f},
                {"body", CharacterMeshBodyList[size_t(c.BodyMesh)], -0.8f, 0.05f},
                {"legs", CharacterMeshLegsList[size_t(c.LegsMesh)], -0.1f, 1.0f}};
    for (const auto& r : rigs) {
        SCOPED_TRACE(r.Rig);
        ASSERT_FALSE(r.Entry.ModelRows.empty());
        const int32_t rig = r.Entry.ModelRows[0];
        ASSERT_TRUE(rig >= 0 && rig < int32_t(Model.ModelInfo.size()));
        Model.DrawModel(rig, him.Pose);  // poses the skin as the drawing does
        const ModelInfoType& info = Model.ModelInfo[size_t(rig)];
        const std::vector<MeshVertex>& skin = Mesh.ModelLibrary[size_t(info.MeshRow)].Parts.Parts[1].Vertices;
        ASSERT_FALSE(skin.empty());
        float low = 1e9f, high = -1e9f, least = 1e9f, most = -1e9f;
        for (const MeshVertex& v : skin) {
            low = std::min(low, v.Y), high = std::max(high, v.Y);
            least = std::min(least, v.X), most = std::max(most, v.X);
        }
        EXPECT_GT(low, Hip - 0.35f);
        EXPECT_LT(high, Hip + 0.35f);
        EXPECT_LT(most, r.MostX);
        EXPECT_GT(least, r.LeastX);
    }
}

}  // namespace
