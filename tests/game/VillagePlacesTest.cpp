// The sample world's village under the game update: its fixed points stand on level, dry
// ground clear of its objects, with clear ways between them; the ladder on the flat house
// takes a player who climbs it facing east onto the roof, who then stands there; the wagon
// is a vehicle with its nine drive animations and a seat, and drives north from where it is
// parked; coming near the well starts the village's tune; one who walks on north from the
// fishing rod is led onto the jetty and along it to its end, where deep water comes within
// the landing's reach, and a line cast north from there lands among the pond's fish; one
// stopped by a house or a wall walks on at every turn away from it; the ambient loops are in
// the bank and placed.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "base/UnitActions.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitObjectKinds.h"
#include "base/UnitSettings.h"
#include "game/UnitPlayer_local.h"
#include "game/UnitVehicle.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitMesh.h"
#include "tests/support/StartupTestSupport.h"
#include "tools/sample_data/SampleVillage.h"
#include "world/UnitGuide.h"
#include "world/UnitTerrain.h"

namespace {

constexpr float Camp[2] = {0, 0};

class VillagePlacesTest : public SampleWorldNoGuideTest {
  protected:
    // The placed object of the named type nearest to (x, z), -1 none.
    static int32_t Nearest(const char* name, float x, float z) {
        int32_t best = -1;
        float distance = 1e9f;
        for (int32_t i = 0; i < int32_t(MapObjectList.size()); ++i) {
            const MapObjectItemType& o = MapObjectList[size_t(i)];
            if (GroundObjectList[size_t(o.ObjectType)].Name != name) continue;
            const float d = std::hypot(o.Position.x - x, o.Position.z - z);
            if (d < distance) distance = d, best = i;
        }
        return best;
    }
    // The placed object whose surface lies under (x, z), leaving out `except`; -1 none. Only
    // the parts walkers and vehicles meet count (not those marked "#C", as the ladder's path).
    static int32_t ObjectAt(float x, float z, int32_t except = -1) {
        SurfaceHitsType found;
        GetObjectSurfaceHeight({.X = x, .Z = z, .Y = 1000, .PickableOnly = true, .ExcludeIndex = except},
                               found);
        return found.Object;
    }
    // The player standing at (x, z) on whatever is there (the ground, or an object's top over
    // it), facing and looking along `forward`.
    static void PutPlayer(float x, float z, Vector3Type forward) {
        SurfaceHitsType found;
        const float ground =
            std::max(GetGroundHeight(x, z), GetObjectSurfaceHeight({.X = x, .Z = z, .Y = 1000, .PickableOnly = true}, found));
        PlayerPose.Position = PlayerPose.PreviousPosition = Vector3(x, ground, z);
        PlayerPose.Forward = forward;
        Camera.SetCameraDirection(forward, {0, 1, 0});
    }
    // The player standing six paces from the ladder's foot, heading at it `degrees` aslant of
    // its wall and aimed `across` beside its middle, off the ladder, with full health (the
    // rifleman's shots aside) and rested.
    static void PutPlayerBeforeTheLadder(float degrees, float across) {
        constexpr float Pi = 3.14159265f;
        const float a = degrees * Pi / 180;
        const Vector3Type heading = Vector3(std::cos(a), 0, std::sin(a));
        PlayerRecord()->OnLadder = 0;
        PlayerRecord()->Health = PlayerRecord()->HealthMax;
        PlayerRecord()->Fatigue = PlayerRecord()->FatigueMax;
        PlayerPose.Action = ActionStand;
        PutPlayer(LadderFootX - 6 * heading.x, LadderFootZ + across - 6 * heading.z, heading);
        Frames(2);
    }
};

std::string Name(const VillagePointType& p) { return p.Name; }

// Every fixed point stands on the village's level ground, above the water, with no object
// (the point's own house or vehicle aside) within the clearance.
TEST_F(VillagePlacesTest, TheFixedPointsStandOnLevelGroundClearOfObjects) {
    const int32_t flatHouse = Nearest("VillageFlatHouse01", LadderFootX, LadderFootZ);
    const int32_t wagon = Nearest("VillageWagon01", WagonX, WagonZ);
    ASSERT_GE(flatHouse, 0);
    ASSERT_GE(wagon, 0);
    for (const VillagePointType& p : VillagePoints) {
        SCOPED_TRACE(Name(p));
        EXPECT_NEAR(GetGroundHeight(p.X, p.Z), VillageGround, 0.01f);
        EXPECT_GT(GetGroundHeight(p.X, p.Z), WaterLevel + 1);
        const int32_t own = Name(p) == "ladder" ? flatHouse : Name(p) == "vehicle" ? wagon : -1;
        for (float dx = -VillageClearance; dx <= VillageClearance; dx += 0.25f)
            for (float dz = -VillageClearance; dz <= VillageClearance; dz += 0.25f) {
                if (std::hypot(dx, dz) > VillageClearance) continue;
                EXPECT_EQ(ObjectAt(p.X + dx, p.Z + dz, own), -1) << "at " << p.X + dx << ", " << p.Z + dz;
            }
    }
}

// The ways a visitor walks, from the camp to the trader and on from point to point in the
// order the village's route takes them, and the wagon's drive north, are free of objects a
// walker's width either side (their ends where the wagon and the ladder's house stand aside).
TEST_F(VillagePlacesTest, TheWaysBetweenThePointsAreClear) {
    struct WayType {
        const char* Name;
        float From[2], To[2];
        float SkipStart, SkipEnd;  // of the way's length, from its start and its end, left out
    };
    const auto& P = VillagePoints;
    const WayType ways[] = {
        {"camp to trader", {Camp[0], Camp[1]}, {P[0].X, P[0].Z}, 0, 0},
        {"trader to pick-up", {P[0].X, P[0].Z}, {P[1].X, P[1].Z}, 0, 0},
        {"pick-up to vehicle", {P[1].X, P[1].Z}, {P[2].X, P[2].Z}, 0, 2},
        {"vehicle to ladder", {P[2].X, P[2].Z}, {P[3].X - 0.5f, P[3].Z}, 2, 0},
        // From the ladder the way south-east passes the house's south-west corner.
        {"ladder to enemy", {P[3].X, P[3].Z}, {P[4].X, P[4].Z}, 2.0f, 0},
        {"enemy to fishing", {P[4].X, P[4].Z}, {P[5].X, P[5].Z}, 0, 0},
        {"pick-up to enemy, open for his rifle", {P[1].X, P[1].Z}, {P[4].X, P[4].Z}, 0, 0},
        {"the wagon's drive",
         {WagonX, WagonZ + WagonFront},
         {WagonX, WagonZ + WagonFront + WagonDrive},
         0,
         0},
    };
    constexpr float HalfWidth = 0.5f;
    for (const WayType& w : ways) {
        SCOPED_TRACE(w.Name);
        const float dx = w.To[0] - w.From[0], dz = w.To[1] - w.From[1], length = std::hypot(dx, dz);
        const float ax = -dz / length, az = dx / length;  // across the way
        for (float s = w.SkipStart; s <= length - w.SkipEnd; s += 0.25f)
            for (const float side : {-HalfWidth, 0.0f, HalfWidth}) {
                const float x = w.From[0] + dx * s / length + ax * side,
                            z = w.From[1] + dz * s / length + az * side;
                EXPECT_EQ(ObjectAt(x, z), -1) << "at " << x << ", " << z;
            }
    }
}

// Walking east along the path into the ladder climbs it; at its top the player steps onto the
// flat roof and stands there, on the house. The way down is over the roof's edge: turned west
// on the roof, the player walks off it, falls and lands on the ground unhurt, walking on.
TEST_F(VillagePlacesTest, TheLadderTakesThePlayerOntoTheFlatRoofAndTheEdgeDown) {
    const int32_t house = Nearest("VillageFlatHouse01", LadderFootX, LadderFootZ);
    ASSERT_GE(house, 0);
    const float roof = VillageGround + FlatRoofHeight;
    PutPlayer(LadderFootX - LadderPathLength, LadderFootZ, Vector3(1, 0, 0));
    Frames(2);
    KeyDownTable[KeyUp] = true;
    bool climbed = false;
    for (int32_t frame = 0; frame < 300 && PlayerPose.Position.y < roof - 0.01f; ++frame) {
        Frames(1);
        climbed = climbed || PlayerPose.Action == ActionLadderUp;
    }
    EXPECT_TRUE(climbed);
    Frames(3);
    KeyDownTable[KeyUp] = false;
    Frames(30);
    EXPECT_NEAR(PlayerPose.Position.y, roof, 0.05f);
    EXPECT_GT(PlayerPose.Position.x, LadderFootX + 0.3f) << "over the roof, past the wall";
    EXPECT_EQ(PlayerRecord()->StandObject, house);
    EXPECT_EQ(PlayerRecord()->OnLadder, 0);

    // Back west over the edge, beside the ladder: no ladder is found from above.
    const float health = PlayerRecord()->Health;
    PlayerPose.Forward = Vector3(-1, 0, 0);
    Camera.SetCameraDirection({-1, 0, 0}, {0, 1, 0});
    bool fell = false;
    for (int32_t frame = 0; frame < 400 && PlayerPose.Position.x > LadderFootX - 3; ++frame) {
        KeyDownTable[KeyUp] = true;  // held, pressed again after the landing as a player does
        Frames(1);
        fell = fell || ActionBetween(PlayerPose.Action, ActionJump, LastJumpAction);
    }
    KeyDownTable[KeyUp] = false;
    EXPECT_TRUE(fell);
    EXPECT_LT(PlayerPose.Position.x, LadderFootX - 3);
    EXPECT_NEAR(PlayerPose.Position.y, VillageGround, 0.05f);
    EXPECT_EQ(PlayerRecord()->Health, health) << "a fall does no harm";
    EXPECT_EQ(PlayerRecord()->OnLadder, 0);
}

// Up held into the ladder as a person walks or runs at it from a few paces off, at the frame
// rates a person meets (30, 18, 10 and 7.5 frames a second): heading at it or aslant of the
// wall (up to 35 degrees either way), aimed at its middle, a rail (0.28 either side) or just
// beside it, so that the rungs, a rail or the wall stop the walk with the probe on or past
// the ladder's foot. The ladder's marks catch the probe on the way in or where the walk
// stopped, and the climb starts.
TEST_F(VillagePlacesTest, UpHeldIntoTheLadderClimbsItFromEveryWayIn) {
    for (const bool running : {true, false})
        for (const float timeScale : {1.0f, 1.67f, 3.0f, 4.0f})
            for (const float degrees : {-35.0f, -20.0f, -5.0f, 0.0f, 5.0f, 20.0f, 35.0f})
                for (const float across : {-0.34f, -0.28f, -0.2f, 0.0f, 0.2f, 0.28f, 0.34f}) {
                    SCOPED_TRACE(std::string(running ? "running" : "walking") + ", time scale " +
                                 std::to_string(timeScale) + ", " + std::to_string(degrees) +
                                 " degrees, aimed " + std::to_string(across) + " across");
                    PutPlayerBeforeTheLadder(degrees, across);
                    PlayerMove.Running = running;
                    bool climbed = false;
                    for (int32_t frame = 0; frame < 150 && !climbed; ++frame) {
                        KeyDownTable[KeyUp] = true;
                        TimeScale = timeScale;
                        UpdateGame();
                        PlayerRecord()->Health = PlayerRecord()->HealthMax;  // the rifleman's shots aside
                        climbed = PlayerPose.Action == ActionLadderUp;
                    }
                    KeyDownTable[KeyUp] = false;
                    EXPECT_TRUE(climbed)
                        << "stopped at x " << PlayerPose.Position.x << " z " << PlayerPose.Position.z;
                }
}

// At the ladder's top a person lets go of Up as the step off the ladder takes the key, then
// presses it again to walk on over the roof: from every way in, straight or aslant, at the
// ladder's middle or its rails, and at slow frames too, the player walks on across the roof:
// no mark of the ladder's foot lies within reach of the probe of one who stands on the roof
// (one that did would take him up its last rung and set him back at the edge on every press).
TEST_F(VillagePlacesTest, UpPressedAgainAtTheLaddersTopWalksOnOverTheRoof) {
    const int32_t house = Nearest("VillageFlatHouse01", LadderFootX, LadderFootZ);
    const float roof = VillageGround + FlatRoofHeight;
    for (const float timeScale : {1.0f, 3.0f})
        for (const float degrees : {-20.0f, 0.0f, 20.0f})
            for (const float across : {-0.34f, 0.0f, 0.34f}) {
                SCOPED_TRACE("time scale " + std::to_string(timeScale) + ", " + std::to_string(degrees) +
                             " degrees, aimed " + std::to_string(across) + " across");
                PutPlayerBeforeTheLadder(degrees, across);
                const auto frame = [&] {
                    TimeScale = timeScale;
                    UpdateGame();
                };
                bool up = false;
                for (int32_t i = 0; i < 600 && !up; ++i) {
                    KeyDownTable[KeyUp] = true;
                    frame();
                    up = PlayerRecord()->OnLadder == 0 && PlayerPose.Position.y > roof - 0.05f;
                }
                ASSERT_TRUE(up) << "stopped at x " << PlayerPose.Position.x << " y " << PlayerPose.Position.y;
                KeyDownTable[KeyUp] = false;
                for (int32_t i = 0; i < 5; ++i) frame();
                // Turned to face across the roof: aslant, the walk on would leave by its side.
                PlayerPose.Forward = Vector3(1, 0, 0);
                Camera.SetCameraDirection({1, 0, 0}, {0, 1, 0});
                const float edge = PlayerPose.Position.x;
                KeyDownTable[KeyUp] = true;
                for (int32_t i = 0; i < int32_t(20 / timeScale); ++i) frame();
                KeyDownTable[KeyUp] = false;
                EXPECT_GT(PlayerPose.Position.x, edge + 1) << "walked on over the roof";
                EXPECT_NEAR(PlayerPose.Position.y, roof, 0.05f);
                EXPECT_EQ(PlayerRecord()->OnLadder, 0);
                EXPECT_EQ(PlayerRecord()->StandObject, house);
            }
}

// The wagon: a vehicle whose model has every drive animation and a seat as part 1; the
// player gets on, and holding Up drives it north along its clear drive, the bed showing the
// forward drive; getting out puts the player on the ground beside the seat, walking on.
TEST_F(VillagePlacesTest, TheWagonHasItsDriveAnimationsAndASeatAndDrivesNorth) {
    const int32_t wagon = Nearest("VillageWagon01", WagonX, WagonZ);
    ASSERT_GE(wagon, 0);
    const ObjectItemType& type = GroundObjectList[size_t(MapObjectList[size_t(wagon)].ObjectType)];
    EXPECT_EQ(type.Kind, ObjectKindVehicle);
    for (int32_t k = 0; k < DriveAnimationCount; ++k) EXPECT_GE(type.DriveAnimations[size_t(k)], 0) << k;
    ASSERT_GE(type.FrameModel, 0);
    EXPECT_EQ(Mesh.GetPartName(type.FrameModel, 1), "Seat");
    EXPECT_NEAR(MapObjectList[size_t(wagon)].Position.x, WagonX, 0.01f);
    EXPECT_NEAR(MapObjectList[size_t(wagon)].Position.z, WagonZ, 0.01f);

    // Got into by a click on it, from beside its seat.
    PutPlayer(WagonX - 2.5f, WagonZ + WagonSeatAhead, Vector3(1, 0, 0));
    Frames(2);
    ASSERT_EQ(PlayerPointer.UseTargetName, "A farm wagon");
    KeyDownTable[KeyMouseLeft] = true;
    MouseButton = 1;
    Frames(1);
    ASSERT_EQ(DrivenVehicle(), wagon);
    Frames(2);
    EXPECT_GT(PlayerPose.Position.y, VillageGround + 0.8f) << "on the seat";
    KeyDownTable[KeyUp] = true;
    const MapObjectItemType& o = MapObjectList[size_t(wagon)];
    for (int32_t frame = 0; frame < 400 && o.Position.z < WagonZ + WagonDrive; ++frame) Frames(1);
    EXPECT_EQ(o.Animation, DriveForward);
    EXPECT_GE(o.Position.z, WagonZ + WagonDrive) << "the whole of its clear drive";
    EXPECT_GT(PlayerVehicle.Speed, 0) << "nothing stopped it";
    EXPECT_NEAR(o.Position.x, WagonX, 0.01f);
    EXPECT_NEAR(PlayerPose.Position.z, o.Position.z + WagonSeatAhead, 0.05f)
        << "the player rides on the seat";

    // Getting out with the right button: the player stands on the ground beside the seat,
    // to the wagon's left (the unseen step it took along), and walks on from there at once,
    // the Up arrow held throughout.
    KeyDownTable[KeyUp] = false;
    KeyDownTable[KeyDown] = true;  // braked to a stop
    for (int32_t frame = 0; frame < 200 && PlayerVehicle.Speed > 0; ++frame) Frames(1);
    KeyDownTable[KeyDown] = false;
    KeyDownTable[KeyMouseRight] = true;
    Frames(1);
    ASSERT_EQ(DrivenVehicle(), -1);
    EXPECT_NEAR(PlayerPose.Position.x, o.Position.x - WagonStepAside, 0.05f);
    EXPECT_NEAR(PlayerPose.Position.z, o.Position.z + WagonSeatAhead, 0.05f);
    EXPECT_NEAR(PlayerPose.Position.y, o.Position.y, 0.05f) << "at the wagon's feet, not on the seat";
    const float from = PlayerPose.Position.z;
    Camera.SetCameraDirection({0, 0, -1}, {0, 1, 0});  // back south along the drive
    KeyDownTable[KeyUp] = true;
    Frames(60);
    EXPECT_TRUE(KeyDownTable[KeyUp]) << "no fall and landing let go of it";
    EXPECT_LT(PlayerPose.Position.z, from - 3) << "walking on beside the wagon";
    EXPECT_NEAR(PlayerPose.Position.y, GetGroundHeight(PlayerPose.Position.x, PlayerPose.Position.z), 0.05f);
}

// The pond's bank rings its water with ground above the wagon's depth limit, and the limit
// lies above every height of the village's ground: from where the wagon stands, no way over
// ground it may drive on reaches ground under the water.
TEST_F(VillagePlacesTest, ThePondsBankRingsTheWaterAboveTheWagonsLimit) {
    const int32_t wagon = Nearest("VillageWagon01", WagonX, WagonZ);
    ASSERT_GE(wagon, 0);
    const float limit = GroundObjectList[size_t(MapObjectList[size_t(wagon)].ObjectType)].DeepLimit;
    EXPECT_GT(limit, VillageGround + 0.15f);
    EXPECT_LT(limit, PondBankHeight);
    // Every half unit the wagon could reach over the ground, within 60 of the pond's middle.
    constexpr float Step = 0.5f, Reach = 60;
    const float pondX = 72, pondZ = 72;
    const int32_t side = int32_t(2 * Reach / Step) + 1;
    std::vector<bool> reached(size_t(side) * size_t(side), false);
    const auto at = [&](int32_t i, int32_t j) {
        return Vector3(pondX - Reach + Step * float(i), 0, pondZ - Reach + Step * float(j));
    };
    std::vector<std::pair<int32_t, int32_t>> open = {
        {int32_t((WagonX - pondX + Reach) / Step), int32_t((WagonZ - pondZ + Reach) / Step)}};
    reached[size_t(open[0].second) * size_t(side) + size_t(open[0].first)] = true;
    int32_t count = 0;
    while (!open.empty()) {
        const auto [i, j] = open.back();
        open.pop_back();
        ++count;
        const Vector3Type p = at(i, j);
        ASSERT_GT(GetGroundHeight(p.x, p.z), WaterLevel) << "the water reached at " << p.x << ", " << p.z;
        for (const auto& [di, dj] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int32_t ni = i + di, nj = j + dj;
            if (ni < 0 || nj < 0 || ni >= side || nj >= side) continue;
            const size_t k = size_t(nj) * size_t(side) + size_t(ni);
            const Vector3Type n = at(ni, nj);
            if (reached[k] || GetGroundHeight(n.x, n.z) > limit) continue;
            reached[k] = true;
            open.push_back({ni, nj});
        }
    }
    EXPECT_GT(count, 10000) << "the village's ground is open to the wagon";
}

// The wagon driven at the pond from the village or round it stops on the bank, dry, short of
// the water, and stands there however long Up is held.
TEST_F(VillagePlacesTest, TheWagonDrivenAtThePondStopsOnItsBank) {
    const int32_t wagon = Nearest("VillageWagon01", WagonX, WagonZ);
    ASSERT_GE(wagon, 0);
    const struct {
        const char* What;
        float X, Z;
        Vector3Type Heading;
    } cases[] = {
        {"north from the fishing spot", 72, 34, {0, 0, 1}},
        {"north-east from the vehicle point", WagonX, WagonZ, {0.6f, 0, 0.8f}},
        {"east from west of the pond", 30, 72, {1, 0, 0}},
        {"south from north of the pond", 72, 115, {0, 0, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MapObjectItemType& o = MapObjectList[size_t(wagon)];
        o.Position = Vector3(c.X, GetGroundHeight(c.X, c.Z), c.Z);
        o.Direction = c.Heading;
        EnterVehicle(wagon);
        ASSERT_EQ(DrivenVehicle(), wagon);
        KeyDownTable[KeyUp] = true;
        bool stopped = false;
        for (int32_t frame = 0; frame < 900 && !stopped; ++frame) {
            Frames(1);
            stopped = PlayerVehicle.Blocked;
            ASSERT_GT(GetGroundHeight(o.Position.x, o.Position.z), WaterLevel) << "driven into the water";
        }
        EXPECT_TRUE(stopped);
        Frames(30);
        KeyDownTable[KeyUp] = false;
        EXPECT_GT(GetGroundHeight(o.Position.x, o.Position.z), WaterLevel);
        EXPECT_LT(std::hypot(o.Position.x - 72, o.Position.z - 72), 34) << "on the bank, not short of it";
        LeaveVehicle();
    }
}

// Coming near the well the first time, the village's tune starts.
TEST_F(VillagePlacesTest, ComingNearTheWellStartsTheVillageTune) {
    PutPlayer(60, -22, Vector3(0, 0, 1));
    Frames(2);
    EXPECT_NE(MusicName, "VILLAGE");
    KeyDownTable[KeyUp] = true;
    Frames(60);
    EXPECT_LT(PlayerPose.Position.z, 12.0f - 2);
    EXPECT_EQ(MusicName, "VILLAGE");
    // Once only: another tune started since keeps playing when the player comes near again.
    KeyDownTable[KeyUp] = false;
    MusicName = "THEME";
    PutPlayer(60, -22, Vector3(0, 0, 1));
    Frames(2);
    KeyDownTable[KeyUp] = true;
    Frames(60);
    EXPECT_LT(PlayerPose.Position.z, 12.0f - 2);
    EXPECT_EQ(MusicName, "THEME");
}

// Having picked up the rod, one walks on north: down the bank between the jetty's rails,
// onto its deck and along it until the rail at its end stops him, standing on the deck over
// deep water. Aslant, a side rail stops him on the way; from the first step to the last he
// is kept out of the water, running or walking, at 30 frames a second and at 20.
TEST_F(VillagePlacesTest, WalkingOnNorthFromTheRodLeadsAlongTheJettyToItsEnd) {
    const int32_t jetty = Nearest("VillageJetty01", JettyX, JettyEndZ);
    ASSERT_GE(jetty, 0);
    constexpr float Pi = 3.14159265f;
    for (const bool running : {true, false})
        for (const float timeScale : {1.0f, 1.5f})
            for (const float degrees : {-20.0f, -10.0f, 0.0f, 10.0f, 20.0f}) {
                SCOPED_TRACE(std::string(running ? "running" : "walking") + ", time scale " +
                             std::to_string(timeScale) + ", " + std::to_string(degrees) + " degrees");
                const float a = degrees * Pi / 180;
                PutPlayer(FishingRodX, FishingRodZ - 1.5f, Vector3(std::sin(a), 0, std::cos(a)));
                PlayerMove.Running = running;
                float lowest = PlayerPose.Position.y;
                for (int32_t frame = 0; frame < int32_t(360 / timeScale); ++frame) {
                    KeyDownTable[KeyUp] = true;
                    TimeScale = timeScale;
                    UpdateGame();
                    PlayerRecord()->Health = PlayerRecord()->HealthMax;  // the rifleman's shots aside
                    lowest = std::min(lowest, PlayerPose.Position.y);
                }
                KeyDownTable[KeyUp] = false;
                EXPECT_GT(lowest, JettyDeckHeight - 0.05f) << "went into the water";
                EXPECT_LT(std::fabs(PlayerPose.Position.x - JettyX), JettyWidth / 2) << "between the rails";
                if (degrees != 0) continue;
                EXPECT_NEAR(PlayerPose.Position.z, JettyEndZ, 0.6f) << "at the end rail";
                EXPECT_NEAR(PlayerPose.Position.y, JettyDeckHeight, 0.01f);
                EXPECT_EQ(PlayerRecord()->StandObject, jetty);
            }
}

// Back from the jetty's end along a side rail, as one walks away from the fishing: aslant
// into the rail he is stopped, as on the way in, and a step aside (the arrow away from the
// rail) or a turn toward the middle sets him going again, on along the deck and up the bank
// off the jetty. Turned toward the middle while pressed to the rail, the view behind him
// keeps its distance past the rail. At 30 frames a second and at 20, by each rail.
TEST_F(VillagePlacesTest, BackFromTheJettysEndARailStopsHimOnlyWhileHeWalksIntoIt) {
    constexpr float Pi = 3.14159265f, Aslant = 8 * Pi / 180, Turn = 25 * Pi / 180;
    constexpr int32_t KeyLeft = 37, KeyUp = 38, KeyRight = 39;
    for (const float timeScale : {1.0f, 1.5f})
        for (const float side : {-1.0f, 1.0f}) {  // the west rail, the east rail
            SCOPED_TRACE(std::string(side < 0 ? "west" : "east") + " rail, time scale " + std::to_string(timeScale));
            const auto heading = [side](float toward) { return Vector3(side * std::sin(toward), 0, -std::cos(toward)); };
            const auto run = [timeScale](int32_t key, int32_t frames) {
                for (int32_t frame = 0; frame < int32_t(float(frames) / timeScale); ++frame) {
                    KeyDownTable[size_t(key)] = true;
                    TimeScale = timeScale;
                    UpdateGame();
                    CharacterItemType& player = *PlayerRecord();
                    player.Health = player.HealthMax;  // the rifleman's shots aside
                    player.Fatigue = player.FatigueMax;  // running, not worn down to a walk
                }
                KeyDownTable[size_t(key)] = false;
                TimeScale = timeScale;
                UpdateGame();
            };
            const auto fromRail = [side] { return JettyWidth / 2 - side * (PlayerPose.Position.x - JettyX); };
            PutPlayer(JettyX + side * (JettyWidth / 2 - 0.5f), JettyEndZ - 1, heading(Aslant));
            PlayerMove.Running = true;
            Frames(2);
            run(KeyUp, 90);
            const Vector3Type stopped = PlayerPose.Position;
            ASSERT_LT(fromRail(), 0.3f) << "against the rail";
            ASSERT_GT(stopped.z, JettyStartZ) << "on the deck";
            run(KeyUp, 30);
            EXPECT_LT(VectorDistance(PlayerPose.Position, stopped), 0.05f) << "walking into the rail";
            // A step aside, away from the rail: facing south, the east is on the left.
            run(side > 0 ? KeyRight : KeyLeft, 15);
            EXPECT_GT(fromRail(), 0.3f) << "stepped aside";
            // Into the rail again, more aslant, then turned toward the middle: the view and the
            // walk.
            Camera.SetCameraDirection(heading(5 * Aslant), {0, 1, 0});
            run(KeyUp, 40);
            ASSERT_LT(fromRail(), 0.5f);
            ASSERT_GT(PlayerPose.Position.z, JettyStartZ + 1) << "on the deck";
            Camera.SetCameraDirection(heading(-Turn), {0, 1, 0});
            Frames(2);
            const Vector3Type head = VectorAdd(PlayerPose.Position, Vector3(0, 1.5f, 0));
            EXPECT_GT(VectorDistance(Camera.GetCameraPosition(), head), 3.0f) << "the view kept its distance";
            const float z = PlayerPose.Position.z;
            run(KeyUp, 30);
            EXPECT_LT(PlayerPose.Position.z, z - 1.5f) << "on along the deck";
            Camera.SetCameraDirection(Vector3(0, 0, -1), {0, 1, 0});
            run(KeyUp, 150);
            EXPECT_LT(PlayerPose.Position.z, JettyRailsFromZ) << "up the bank off the jetty";
            EXPECT_GT(PlayerPose.Position.y, JettyDeckHeight + 1);
        }
}

// The player standing where he stood (`at`, his feet's height kept), facing and looking along
// `forward`, as a person turns with the mouse.
void TurnPlayerAt(const Vector3Type& at, const Vector3Type& forward) {
    PlayerPose.Position = PlayerPose.PreviousPosition = at;
    PlayerPose.Forward = forward;
    Camera.SetCameraDirection(forward, {0, 1, 0});
}

// Holds the key for about `frames` frames at 30 a second (fewer at a larger time scale), the
// player kept in health and rested, and lets go.
// One frame with the key held.
void FrameHeld(int32_t key, float timeScale) {
    KeyDownTable[size_t(key)] = true;
    TimeScale = timeScale;
    UpdateGame();
    CharacterItemType& player = *PlayerRecord();
    player.Health = player.HealthMax;    // the rifleman's shots aside
    player.Fatigue = player.FatigueMax;  // running, not worn down to a walk
    player.Hunger = player.HungerMax;
}
void HoldKey(int32_t key, int32_t frames, float timeScale) {
    for (int32_t frame = 0; frame < int32_t(float(frames) / timeScale); ++frame) FrameHeld(key, timeScale);
    KeyDownTable[size_t(key)] = false;
    TimeScale = timeScale;
    UpdateGame();
}

// Back up the bank along a side rail, up to its landward end (where the west rail's inner
// face meets x 70.6 at z 49.9), and turned toward the village there, south and a little west
// (or, by the east rail, a little east of south, as one turns who heads for the camp's side):
// Up walks on. The rail ran straight to its end, and the turn walked into it, aslant, where
// it stood beside him out of the view ahead, so that a step aside from it was the arrow he
// did not take it for.
TEST_F(VillagePlacesTest, UpTheBankAlongARailTurnedTowardTheVillageAtItsEndHeWalksOn) {
    constexpr float Pi = 3.14159265f;
    for (const float timeScale : {1.0f, 1.5f})
        for (const float side : {-1.0f, 1.0f})  // the west rail, the east rail
            for (const float turn : {15.0f, 20.0f, 25.0f}) {
                SCOPED_TRACE(std::string(side < 0 ? "west" : "east") + " rail, time scale " +
                             std::to_string(timeScale) + ", turned " + std::to_string(turn) + " degrees");
                const auto heading = [side](float degrees) {
                    return Vector3(side * std::sin(degrees * Pi / 180), 0, -std::cos(degrees * Pi / 180));
                };
                // On the deck by the rail, heading back a little into it: pressed to it, up the bank.
                PutPlayer(JettyX + side * (JettyWidth / 2 - 0.3f), JettyStartZ + 1, heading(3));
                PlayerMove.Running = true;
                for (int32_t frame = 0; frame < 200 && PlayerPose.Position.z > 49.9f; ++frame)
                    FrameHeld(KeyUp, timeScale);
                KeyDownTable[KeyUp] = false;
                Frames(1);
                ASSERT_LT(std::fabs(PlayerPose.Position.x - (JettyX + side * 1.4f)), 0.15f) << "by the rail";
                ASSERT_LT(PlayerPose.Position.z, 50.2f) << "at its end";
                const Vector3Type stopped = PlayerPose.Position;
                TurnPlayerAt(stopped, heading(turn));  // toward the village: away from the middle
                HoldKey(KeyUp, 20, timeScale);
                EXPECT_GT(VectorDistance(PlayerPose.Position, stopped), 1.0f)
                    << "stood fast at " << stopped.x << ", " << stopped.z;
            }
}

// Along the south wall of the house north-west of the square, pressed to it, east to its
// south-east corner, as one who runs there from the camp and turns east does; then turned a
// little away from the wall (95 degrees, east and a little south) and Up held: he walks on past
// the corner, and the view behind him is back at its distance. Pressed to the wall closer than
// its corner post stands out, he ran into the post and stood fast there, turned a little away
// too, the view brought in to his own head by the wall beside him.
TEST_F(VillagePlacesTest, PressedAlongAHousesWallToItsCornerTurnedALittleAwayHeWalksOn) {
    constexpr float Pi = 3.14159265f;
    const int32_t house = Nearest("VillageHouse01", 38, 31);
    ASSERT_GE(house, 0);
    const float wall = MapObjectList[size_t(house)].Position.z - 2.5f,
                corner = MapObjectList[size_t(house)].Position.x + 2.5f;
    const auto heading = [](float degrees) {
        return Vector3(std::sin(degrees * Pi / 180), 0, std::cos(degrees * Pi / 180));
    };
    for (const float timeScale : {1.0f, 1.5f})
        for (const float pressed : {80.0f, 84.0f, 87.0f}) {
            SCOPED_TRACE("time scale " + std::to_string(timeScale) + ", pressed at " +
                         std::to_string(pressed));
            PutPlayer(corner - 5, wall - 0.4f, heading(pressed));
            PlayerPose.Position.y = PlayerPose.PreviousPosition.y =
                VillageGround;  // not on the eaves over him
            PlayerMove.Running = true;
            HoldKey(KeyUp, 30, timeScale);  // into the wall, aslant, up to it
            ASSERT_GT(PlayerPose.Position.z, wall - 0.3f) << "pressed to the wall";
            ASSERT_LT(PlayerPose.Position.x, corner - 0.5f) << "short of the corner";
            TurnPlayerAt(PlayerPose.Position, heading(90));
            HoldKey(KeyUp, 40, timeScale);  // along it, east
            TurnPlayerAt(PlayerPose.Position, heading(95));
            HoldKey(KeyUp, 30, timeScale);
            EXPECT_GT(PlayerPose.Position.x, corner + 1.0f) << "past the corner";
            const Vector3Type head = VectorAdd(PlayerPose.Position, Vector3(0, 1.5f, 0));
            EXPECT_GT(VectorDistance(Camera.GetCameraPosition(), head), 2.0f) << "the view out of his head";
        }
}

// Every house of the village, every wall of the camp and the well, walked along aslant on each side toward
// each corner, running at 30 frames a second and at 20: where the walk stops (at the wall, or at the corner),
// every turn away from the object, every heading whose first pace stays clear of it as a walker meets it,
// walks on. By the houses' drawn corner posts, door and shutters, sunk halfway in the walls, one who came
// along a wall closer than half a unit stood fast facing away from it, the sunk faces met from inside the
// house; or, pressed to a wall, ran into the post at its end.
TEST_F(VillagePlacesTest, EveryStepAwayFromAHouseOrAWallIsFree) {
    struct FootprintType {
        const char* Name;
        float Width, Depth;  // as a walker meets it: along the model's x and z
    };
    // The houses out to their corner posts' faces; the walls' clip boxes; the well's stones (a
    // square round them).
    const FootprintType footprints[] = {{"VillageHouse01", 5.24f, 5.24f},
                                        {"VillageCottage01", 6.24f, 5.24f},
                                        {"VillageFlatHouse01", 6.24f, 6.24f},
                                        {"Wall01", 4.2f, 0.8f},
                                        {"VillageWell01", 1.9f, 1.9f}};
    struct PlacedType {
        const FootprintType* Footprint;
        Vector3Type At, Front, Side;  // where it stands, its model's z and x
        // The point in its own frame, from where it stands.
        float X(float x, float z) const { return (x - At.x) * Side.x + (z - At.z) * Side.z; }
        float Z(float x, float z) const { return (x - At.x) * Front.x + (z - At.z) * Front.z; }
        bool Holds(float x, float z) const {
            return std::fabs(X(x, z)) < Footprint->Width / 2 + 0.02f &&
                   std::fabs(Z(x, z)) < Footprint->Depth / 2 + 0.02f;
        }
        Vector3Type World(float x, float z) const {
            return Vector3(At.x + Side.x * x + Front.x * z, 0, At.z + Side.z * x + Front.z * z);
        }
    };
    std::vector<PlacedType> placed;
    for (const MapObjectItemType& o : MapObjectList)
        for (const FootprintType& f : footprints)
            if (GroundObjectList[size_t(o.ObjectType)].Name == f.Name) {
                const Vector3Type front = VectorNormalize(Vector3(o.Direction.x, 0, o.Direction.z));
                placed.push_back({&f, o.Position, front, Vector3(front.z, 0, -front.x)});
            }
    EXPECT_EQ(placed.size(), 5u + 3u + 1u);  // the houses; the camp's two walls and the new game's; the well
    // The ladder on the flat house's west wall stands in the way too (walked round, not along).
    const FootprintType ladder = {"the ladder", 0.74f, 0.4f};
    std::vector<PlacedType> obstacles = placed;
    obstacles.push_back(
        {&ladder, Vector3(LadderFootX + 0.13f, 0, LadderFootZ), Vector3(1, 0, 0), Vector3(0, 0, -1)});
    // The village's people stand elsewhere: the trader before his house would stop a walk.
    for (CharacterInstanceType& m : MapCharacterList)
        if (m.Character != PlayerCharacter)
            m.Pose.Position = m.Pose.PreviousPosition = Vector3(-200, 0, -200);
    const auto clear = [&](float x, float z) {
        return std::none_of(obstacles.begin(), obstacles.end(),
                            [&](const PlacedType& p) { return p.Holds(x, z); });
    };
    constexpr float Pi = 3.14159265f, Pace = 0.8f;
    for (const PlacedType& p : placed) {
        const FootprintType& f = *p.Footprint;
        for (int32_t face = 0; face < 4; ++face)
            for (const float toward : {-1.0f, 1.0f})
                for (const float aslant : {5.0f, 12.0f})
                    for (const float timeScale : {1.0f, 1.5f}) {
                        // The face's outward normal (nx, nz) and the way along it (tx, tz), in
                        // the object's frame.
                        const float nx = face == 0   ? 1.0f
                                         : face == 1 ? -1.0f
                                                     : 0.0f,
                                    nz = face == 2   ? 1.0f
                                         : face == 3 ? -1.0f
                                                     : 0.0f;
                        const float tx = -nz * toward, tz = nx * toward;
                        const float halfAlong = nx != 0 ? f.Depth / 2 : f.Width / 2,
                                    halfOut = nx != 0 ? f.Width / 2 : f.Depth / 2;
                        const float a = aslant * Pi / 180;
                        const float back = std::max(halfAlong - 1.5f, 0.0f);  // from the face's middle
                        const Vector3Type start =
                            p.World(nx * (halfOut + 0.5f) - tx * back, nz * (halfOut + 0.5f) - tz * back);
                        const Vector3Type way = VectorSubtract(
                            p.World(tx * std::cos(a) - nx * std::sin(a), tz * std::cos(a) - nz * std::sin(a)),
                            p.World(0, 0));
                        SCOPED_TRACE(std::string(f.Name) + " at " + std::to_string(p.At.x) + ", " +
                                     std::to_string(p.At.z) + ", face " + std::to_string(face) + ", toward " +
                                     std::to_string(toward) + ", " + std::to_string(aslant) +
                                     " degrees aslant, time scale " + std::to_string(timeScale));
                        PutPlayer(start.x, start.z, way);
                        PlayerPose.Position.y = PlayerPose.PreviousPosition.y =
                            GetGroundHeight(start.x, start.z);
                        PlayerMove.Running = true;
                        PlayerPose.Action = ActionStand;
                        // Up held until he stops, or is past the corner.
                        Vector3Type stopped = PlayerPose.Position;
                        for (int32_t frame = 0, still = 0; frame < 90 && still < 3; ++frame) {
                            FrameHeld(KeyUp, timeScale);
                            const float along = p.X(PlayerPose.Position.x, PlayerPose.Position.z) * tx +
                                                p.Z(PlayerPose.Position.x, PlayerPose.Position.z) * tz;
                            still = VectorDistance(PlayerPose.Position, stopped) < 0.001f ? still + 1 : 0;
                            stopped = PlayerPose.Position;
                            if (along > halfAlong + 0.5f) break;
                        }
                        KeyDownTable[KeyUp] = false;
                        TimeScale = timeScale;
                        UpdateGame();
                        stopped = PlayerPose.Position;
                        for (int32_t degrees = 0; degrees < 360; degrees += 15) {
                            const Vector3Type e = Vector3(std::sin(float(degrees) * Pi / 180), 0,
                                                          std::cos(float(degrees) * Pi / 180));
                            bool free = true;
                            for (float s = 0.05f; s <= Pace; s += 0.05f)
                                free = free && clear(stopped.x + e.x * s, stopped.z + e.z * s);
                            if (!free) continue;
                            TurnPlayerAt(stopped, e);
                            PlayerPose.Action = ActionStand;
                            HoldKey(KeyUp, 12, timeScale);
                            EXPECT_GT(std::hypot(PlayerPose.Position.x - stopped.x,
                                                 PlayerPose.Position.z - stopped.z),
                                      0.15f)
                                << "stood fast at " << stopped.x << ", " << stopped.z << " facing " << degrees
                                << " degrees";
                        }
                    }
    }
}

// A hooked trout swims at least 0.4 under the surface and 0.1 over the bed, and lands once it
// is within 3 of the player's feet, who does not move while the line is out. From the
// jetty's end, the water every way out over the rail is deep enough for it within that
// reach: a trout reeled in comes near enough to land.
TEST_F(VillagePlacesTest, FromTheJettysEndATroutReeledInComesWithinTheLandingsReach) {
    const Vector3Type angler = Vector3(JettyX, JettyDeckHeight, JettyEndZ - 0.4f);
    SurfaceHitsType found;
    ASSERT_NEAR(GetObjectSurfaceHeight({.X = angler.x, .Z = angler.z, .Y = angler.y + 0.5f}, found),
                JettyDeckHeight, 0.01f)
        << "the deck to stand on";
    constexpr float Pi = 3.14159265f, Landing = 3, FishUnderSurface = 0.4f, FishOverBed = 0.1f;
    for (const float degrees : {-60.0f, -30.0f, 0.0f, 30.0f, 60.0f}) {
        SCOPED_TRACE(std::to_string(degrees) + " degrees");
        const float a = degrees * Pi / 180;
        const float fishY = WaterLevel - FishUnderSurface;
        // As far out from the rail as the reach allows, with a margin.
        const float out = std::sqrt(Landing * Landing - (angler.y - fishY) * (angler.y - fishY)) - 0.2f;
        const Vector3Type fish = Vector3(angler.x + out * std::sin(a), fishY, angler.z + out * std::cos(a));
        ASSERT_GT(fish.z, JettyEndZ) << "beyond the end rail";
        EXPECT_LT(VectorDistance(fish, angler), Landing);
        EXPECT_LT(GetGroundHeight(fish.x, fish.z), fishY - FishOverBed) << "at " << fish.x << ", " << fish.z;
    }
}

// A line cast north from the jetty's end flies out over the water and lands within a fish's
// lure range of the pond's trout, which swim in water deep enough for them.
TEST_F(VillagePlacesTest, ALineCastNorthFromTheJettysEndLandsAmongTheFish) {
    int32_t fish = 0;
    for (const MapAnimalItemType& a : MapAnimalList) {
        if (a.Animal < 0 || GroundAnimalList[size_t(a.Animal)].Id != VillageFishId) continue;
        ++fish;
        EXPECT_EQ(GroundAnimalList[size_t(a.Animal)].Kind, AnimalKindFish);
        EXPECT_LT(a.Pose.Position.y, WaterLevel - 0.3f);
        EXPECT_GT(a.Pose.Position.y, GetGroundHeight(a.Pose.Position.x, a.Pose.Position.z) + 0.4f);
    }
    EXPECT_GE(fish, 3);

    PutPlayer(JettyX, JettyEndZ - 0.4f, Vector3(0, 0, 1));
    Frames(2);
    PlayerFishing.RodEquipped = true;
    MouseButton = 1;
    for (int32_t frame = 0; frame < 150 && PlayerFishing.State != 2; ++frame) {
        Frames(1);
        ASSERT_TRUE(PlayerFishing.Active)
            << "the bait fell on dry ground at " << PlayerFishing.Bait.Position.z;
    }
    ASSERT_EQ(PlayerFishing.State, 2);
    float nearest = 1e9f;
    for (const MapAnimalItemType& a : MapAnimalList)
        if (a.Animal >= 0 && GroundAnimalList[size_t(a.Animal)].Id == VillageFishId)
            nearest = std::min(nearest, std::hypot(a.Pose.Position.x - PlayerFishing.Bait.Position.x,
                                                   a.Pose.Position.z - PlayerFishing.Bait.Position.z));
    EXPECT_LT(nearest, 6.0f);
}

// The ambient loops are in the bank, placed on the map, and heard in the village.
// From the jetty's end a cast comes down in the water out over the end rail, up to a little
// short of due east or west; turned toward the bank (as a trout that came in beside the jetty
// or under it leaves the player, facing the way it came) the float flies back over the jetty
// and falls on the ground, and the line is in: the README tells the player to turn out over
// the water first.
TEST_F(VillagePlacesTest, FromTheJettysEndACastComesDownInTheWaterOnlyOutOverTheEndRail) {
    constexpr float Pi = 3.14159265f;
    for (const float degrees :
         {-75.0f, -45.0f, 0.0f, 45.0f, 75.0f, 100.0f, 135.0f, 180.0f, -135.0f, -100.0f}) {
        SCOPED_TRACE(std::to_string(degrees) + " degrees from north");
        const bool water = std::fabs(degrees) < 90;
        PutPlayer(JettyX, JettyEndZ - 0.4f,
                  Vector3(std::sin(degrees * Pi / 180), 0, std::cos(degrees * Pi / 180)));
        PlayerPose.Action = ActionStand;
        PlayerFishing.Active = false;
        PlayerFishing.State = 0;
        Frames(2);
        PlayerFishing.RodEquipped = true;
        MouseButton = 1;
        Frames(1);
        ASSERT_TRUE(PlayerFishing.Active) << "cast";
        for (int32_t frame = 0; frame < 150 && PlayerFishing.Active && PlayerFishing.State == 1; ++frame)
            Frames(1);
        EXPECT_EQ(PlayerFishing.Active && PlayerFishing.State == 2, water)
            << "the float at " << PlayerFishing.Bait.Position.x << ", " << PlayerFishing.Bait.Position.z;
    }
}

// Every item lies on the ground drawn under it: its model's lowest point neither floats over
// the ground nor sinks into it, at its middle and at the ends of its length.
TEST_F(VillagePlacesTest, TheItemsLieOnTheGround) {
    ASSERT_FALSE(MapItemList.empty());
    for (const MapItemItemType& item : MapItemList) {
        const ItemItemType& type = GroundItemList[size_t(item.Item)];
        SCOPED_TRACE(type.Name);
        ASSERT_FALSE(type.ItemModels.empty());
        float b[6];
        Mesh.GetMeshBounds(type.ItemModels[0], /*transformed=*/false, b);
        const float bottom = item.Position.y + item.HeightOffset + b[2] * item.Scale;
        for (const float along : {b[4], 0.0f, b[5]}) {
            const Vector3Type at = VectorAdd(item.Position, VectorScale(item.Direction, along * item.Scale));
            EXPECT_NEAR(bottom, GetGroundHeight(at.x, at.z), 0.03f) << "at " << along << " along it";
        }
    }
}

TEST_F(VillagePlacesTest, TheAmbientLoopsAreInTheBankAndPlaced) {
    for (const int32_t id : {VillageWellSound, VillageHensSound, VillageForgeSound}) {
        SCOPED_TRACE(id);
        int32_t row = -1;
        for (int32_t i = 0; i < int32_t(GroundSoundList.size()); ++i)
            if (GroundSoundList[size_t(i)].Id == id) row = i;
        ASSERT_GE(row, 0);
        EXPECT_GE(GroundSoundList[size_t(row)].Sound, 0) << GroundSoundList[size_t(row)].SoundName;
        EXPECT_EQ(GroundSoundList[size_t(row)].OneShot, 0) << "it loops";
        int32_t placed = 0;
        for (const MapSoundSourceItemType& s : MapSoundSourceList) placed += s.InUse && s.Sound == row;
        EXPECT_EQ(placed, 1);
    }
}

}  // namespace
