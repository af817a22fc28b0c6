// What the camera shows at 1024 x 768 in the village's three tight places, played in-process
// by the autopilot and replayed by the built program with screenshots: the farm wagon driven
// north (the wagon and its driver in view, not the inside of the seat), the flat roof just
// stepped onto from the ladder (the camera over the player, not in the legs), and a cast at
// the pond (the camera rides on the float in flight, then follows it under the water, where
// the view is the water's own: no sky, the water's colour and fog). The player starts beside
// the wagon, with the guide switched off.
#include "tests/support/GameAutopilot.h"
#include "tests/support/ProgramTestSupport.h"
#include "tools/sample_data/SampleVillage.h"

#include "base/UnitActions.h"
#include "base/UnitGlobal.h"
#include "base/UnitSettings.h"
#include "data/UnitCatalogueReader.h"
#include "render/UnitPanelLayout.h"
#include "game/UnitVehicle.h"
#include "graphics/UnitCamera.h"
#include "world/UnitTerrain.h"

#include <gtest/gtest.h>

#include <fstream>

namespace CameraViews {

namespace fs = std::filesystem;

constexpr int32_t Width = 1024, Height = 768;
constexpr int32_t KeyUpArrow = 38, KeyDownArrow = 40, KeySpaceBar = 32, KeyFunction3 = 114;
const Vector3Type WagonSeat = Vector3(52, 0, 28.55f), LadderAt = Vector3(LadderFootX, 0, LadderFootZ),
                  RodAt = Vector3(FishingRodX, 0, FishingRodZ);

const CharacterItemType* Player() {
    return PlayerCharacter >= 0 && PlayerCharacter < int32_t(CharacterList.size())
               ? &CharacterList[size_t(PlayerCharacter)]
               : nullptr;
}
bool Carries(int32_t item) {
    if (const CharacterItemType* c = Player())
        for (const InventoryItemType& row : c->Inventory)
            if (row.Item == item && row.Count > 0) return true;
    return false;
}
// Where the game camera stands now.
Vector3Type Eye() { return Camera.GetCameraPosition(); }

class CameraViewsPlayTest : public ProgramTest {
  protected:
    // A frame to keep as a screenshot, and what the camera must have done by then.
    struct ShotType {
        std::string Name;
        int32_t Frame = 0;
    };
    std::vector<ShotType> Shots;
    // The failure of a step, or empty.
    std::string Failed;

    bool Check(bool holds, const std::string& what) {
        if (!holds && Failed.empty()) Failed = what;
        return holds;
    }

    // Into the wagon beside it, north at speed a while, braked and out again.
    bool Drive(TGameAutopilot& p) {
        if (!Check(p.WalkUntilLabel(WagonSeat, "A farm wagon", 200), "the wagon's label")) return false;
        p.Click(CursorHomeX, CursorHomeY);
        if (!Check(p.WaitUntil([] { return DrivenVehicle() >= 0; }, 10), "into the wagon")) return false;
        const int32_t wagon = DrivenVehicle();
        p.Press(KeyUpArrow);
        p.Wait(90);
        Shots.push_back({"CameraDriving", p.Frame()});
        // The camera stands behind and above the seat, clear of the wagon: not in it.
        const Vector3Type seat = PlayerPose.Position, wagonAt = MapObjectList[size_t(wagon)].Position;
        Check(Eye().y > seat.y + 1 && Eye().z < wagonAt.z - 2, "the camera behind the wagon");
        p.Release(KeyUpArrow);
        p.Press(KeyDownArrow);
        const bool stopped = p.WaitUntil([] { return PlayerVehicle.Speed <= 0; }, 200);
        p.Release(KeyDownArrow);
        p.Click(CursorHomeX, CursorHomeY, InputButton::Right);
        return Check(stopped && p.WaitUntil([] { return DrivenVehicle() < 0; }, 10), "out of the wagon");
    }

    // Up the ladder from its west and onto the roof; the camera over the player there.
    bool Climb(TGameAutopilot& p) {
        if (!Check(p.WalkTo(Vector3(PlayerPose.Position.x, 0, LadderAt.z + 4), 1.0f, 300) &&
                       p.WalkTo(Vector3(LadderAt.x - 6, 0, LadderAt.z), 0.5f, 900),
                   "to the ladder"))
            return false;
        const float ground = PlayerPose.Position.y;
        float lowest = 100;  // the camera's least height over the feet on the ladder
        const bool up = p.WalkToward(
            LadderAt,
            [&] {
                if (Player() && Player()->OnLadder)
                    lowest = std::min(lowest, Eye().y - PlayerPose.Position.y);
                return PlayerPose.Position.y > ground + 4 && Player() && Player()->OnLadder == 0;
            },
            400);
        Check(lowest > 1.0f, "the camera above the player's head on the ladder");
        p.Wait(5);
        Shots.push_back({"CameraLadderTop", p.Frame()});
        Check(Eye().y > PlayerPose.Position.y + 1.0f, "the camera above the player's head on the roof");
        return Check(up, "onto the roof");
    }

    // Down again, to the rod at the pond's rim, a cast; the float followed under the water.
    bool Cast(TGameAutopilot& p) {
        const float roof = PlayerPose.Position.y;
        const Vector3Type west = Vector3(LadderAt.x - 6, 0, LadderAt.z);
        // Off the roof's edge (a ladder is climbed up only); the landing lets go of the arrow.
        if (!Check(
                p.TurnToward(west, 2, 90) &&
                    p.WalkToward(
                        west, [&] { return PlayerPose.Position.y < roof - 4; }, 400) &&
                    p.WaitUntil(
                        [] { return !ActionBetween(PlayerPose.Action, ActionJump, LastJumpLandAction); }, 90),
                "down off the roof"))
            return false;
        for (const Vector3Type& at : {Vector3(63, 0, 20), Vector3(63, 0, 33), Vector3(RodAt.x, 0, RodAt.z - 4)})
            if (!Check(p.WalkTo(at, 1.0f, 600), "to the pond")) return false;
        const int32_t rod = FindCatalogueRowByName(GroundItemList, &ItemItemType::Name, std::string("Fishing rod"));
        if (!Check(p.WalkUntilLabel(RodAt, "Fishing rod", 200), "the rod's label")) return false;
        p.Click(CursorHomeX, CursorHomeY);
        if (!Check(p.WaitUntil([rod] { return Carries(rod); }, 30), "the rod picked up")) return false;
        p.Tap(KeyFunction3);
        if (!Check(p.WaitUntil([] { return PlayerPanels.InventoryShown; }, 5), "the inventory")) return false;
        int32_t row = 0;
        while (size_t(row) < Player()->Inventory.size() && Player()->Inventory[size_t(row)].Item != rod) ++row;
        p.ClickGridCell(row, /*partnerGrid=*/false);
        p.Tap(KeySpaceBar);
        p.Wait(2);
        p.Tap(KeyFunction3);
        if (!Check(p.WaitUntil([] { return !PlayerPanels.InventoryShown; }, 5) && PlayerFishing.RodEquipped,
                   "the rod in hand"))
            return false;
        if (!Check(p.TurnToward(Vector3(RodAt.x, 0, RodAt.z + 20), 2, 60), "facing the water")) return false;
        p.Click(CursorHomeX, CursorHomeY);
        bool ridden = true;  // the camera on the float all its flight
        if (!Check(p.WaitUntil(
                       [&] {
                           if (PlayerFishing.State == 1)
                               ridden =
                                   ridden &&
                                   VectorLength(VectorSubtract(Eye(), PlayerFishing.Bait.Position)) < 1e-3f;
                           return PlayerFishing.State == 2;
                       },
                       120),
                   "the float in the water"))
            return false;
        Check(ridden, "the camera on the float in flight");
        p.Wait(30);
        Shots.push_back({"CameraCastFloat", p.Frame()});
        Check(Eye().y <= WaterLevel - 0.1f + 1e-4f &&
                  VectorLength(VectorSubtract(Eye(), PlayerFishing.Bait.Position)) < 1.5f + 1e-3f,
              "the camera under the water behind the float");
        p.Click(CursorHomeX, CursorHomeY, InputButton::Right);  // the line taken in
        return Check(p.WaitUntil([] { return !PlayerFishing.Active; }, 10), "the line in");
    }
};

TEST_F(CameraViewsPlayTest, DrivingTheRoofAndTheCastAreSeenRight) {
    SwitchGuideOff();
    AddToNewGame("MAIN_CHARACTER_POS_OBJ_NEAR, VillageWagonStep01");
    const fs::path inproc = home / "inproc";
    fs::create_directories(inproc);
    fs::copy(home / "prog" / "Data", inproc / "Data", fs::copy_options::recursive);
    std::string script;
    {
        TGameAutopilot pilot;
        ASSERT_TRUE(pilot.Start(inproc.string(), Width, Height)) << pilot.Error();
        pilot.Wait(5);
        const bool played = Drive(pilot) && Climb(pilot) && Cast(pilot);
        ASSERT_TRUE(played && Failed.empty()) << Failed << " at frame " << pilot.Frame() << ", the player at "
                                              << PlayerPose.Position.x << " " << PlayerPose.Position.z;
        pilot.Wait(2);
        script = pilot.Script();
    }
    {
        std::ofstream out(home / "views.input", std::ios::binary);
        out << script;
    }
    std::string switches;
    int32_t last = 0;
    for (const ShotType& shot : Shots) {
        switches += " --screenshot-at-frame " + std::to_string(shot.Frame) + " '" +
                    (home / (shot.Name + ".png")).string() + "'";
        last = std::max(last, shot.Frame);
    }
    ASSERT_EQ(Run("--start --windowed --width " + std::to_string(Width) + " --height " + std::to_string(Height) +
                      " --constant-frame-time 33 --quit-after-frame " + std::to_string(last + 1) +
                      " --input-script '" + (home / "views.input").string() + "'" + switches,
                  /*seconds=*/600),
              0)
        << Output();
    for (const ShotType& shot : Shots) {
        SCOPED_TRACE(shot.Name);
        int width = 0, height = 0;
        const std::vector<uint32_t> pixels = Screenshot(home / (shot.Name + ".png"), width, height);
        ASSERT_EQ(width, Width);
        ASSERT_EQ(height, Height);
        ExpectMatchesGoldenImage("core", shot.Name, pixels, width, height);
        if (const char* folder = std::getenv("QM_KEEP_SHOTS"))
            fs::copy_file(home / (shot.Name + ".png"), fs::path(folder) / (shot.Name + ".png"),
                          fs::copy_options::overwrite_existing);
    }
}

// Up let go halfway up the ladder: the climb ends there and the player drops to its foot,
// unharmed, standing again (the README tells players to keep Up held to the top).
TEST_F(CameraViewsPlayTest, UpLetGoHalfwayUpTheLadderDropsThePlayerToItsFoot) {
    SwitchGuideOff();
    AddToNewGame("MAIN_CHARACTER_POS_OBJ_NEAR, VillageWell01");
    TGameAutopilot p;
    ASSERT_TRUE(p.Start((home / "prog").string(), Width, Height)) << p.Error();
    p.Wait(5);
    ASSERT_TRUE(p.WalkTo(Vector3(LadderAt.x - 6, 0, LadderAt.z), 0.5f, 900))
        << "to the ladder, from " << PlayerPose.Position.x << " " << PlayerPose.Position.z;
    const float ground = PlayerPose.Position.y, health = Player()->Health;
    ASSERT_TRUE(p.WalkToward(
        LadderAt, [&] { return Player()->OnLadder && PlayerPose.Position.y > ground + 2; }, 400))
        << "halfway up";
    ASSERT_TRUE(p.WaitUntil([&] { return !Player()->OnLadder && PlayerPose.Position.y < ground + 0.1f; }, 90))
        << "the player at " << PlayerPose.Position.y << ", the ground at " << ground;
    EXPECT_NEAR(PlayerPose.Position.x, LadderAt.x, 2.0f) << "at the ladder's foot";
    EXPECT_TRUE(p.WaitUntil([] { return PlayerPose.Action == ActionStand; }, 60)) << "standing again";
    EXPECT_EQ(Player()->Health, health);
    p.Stop();
}

}  // namespace CameraViews
