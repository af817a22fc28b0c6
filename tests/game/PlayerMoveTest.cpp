// The player's movement and ground contact: supports and falls, riding, tunnels, deep water
// and swimming heights, dives, slides, the speed factor, landings and the ground events,
// the link to an object, and jumps that keep their launch direction.
#include <cmath>

#include "game/UnitPlayer_local.h"
#include "tests/game/PlayerTestSupport.h"
#include "tests/support/MathTestSupport.h"
#include "tests/support/ScriptTestSupport.h"

namespace {

std::vector<RigMotionType> SwimmerRig() {
    return {Still("Stand"),        {"WalkF", 30, {0, 0, 1.5f}}, {"WalkB", 30, {0, 0, -1}}, {"WalkL", 30, {-1, 0, 0}},
            Still("Jump", 20),     Still("JumpLand", 10),       {"Swim", 30, {0, 0, 1}},   Still("SwimStand"),
            Still("SwimDiveStand")};
}
std::vector<RigMotionType> WalkerRig() {  // no swimming
    return {Still("Stand"), {"WalkF", 30, {0, 0, 1.5f}}, Still("Jump", 20), Still("JumpLand", 10)};
}

class PlayerMoveTest : public PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        UseRig(SwimmerRig());
        PlayerMove.Running = false;
    }
    void Place(const Vector3Type& p, uint8_t action) {
        PlayerPose.Position = PlayerPose.PreviousPosition = p;
        PlayerPose.Action = action;
        PlayerPose.AnimationTime = 0;
        LookAlong(Vector3(0, 0, 1));
    }
};

// ---- Supports and falls --------------------------------------------------------------------------

TEST_F(PlayerMoveTest, WalkingOffAnObjectTheFeetFollowDownOrTheCharacterFalls) {
    const struct {
        const char* What;
        float Top;
        bool Falls;
    } cases[] = {{"a low step follows down", 0.3f, false}, {"a drop starts a fall", 1.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MapObjectList.clear();
        AddSlab(0, 0, c.Top);
        Place(Vector3(0, c.Top, 1.99f), ActionWalkF);
        Press(KeyUp);
        Sounds->Clear();
        Frames(1);
        EXPECT_EQ(Hero().StandObject, -1);
        if (!c.Falls) {
            EXPECT_NEAR(PlayerPose.Position.y, 0, 1e-4f);
            EXPECT_EQ(PlayerPose.Action, ActionWalkF);
            continue;
        }
        EXPECT_EQ(PlayerPose.Action, ActionJump);
        EXPECT_NEAR(PlayerPose.Position.y, c.Top, 1e-4f);
        // Half the jump speed, times JumpForward (1), in the walking direction; no air control yet.
        EXPECT_NEAR(Hero().FlightVelocityStart.z, 0.5f * SystemSettings.JUMPSPEED, 1e-4f);
        EXPECT_EQ(Hero().FlightVelocityStart.y, 0);
        EXPECT_EQ(Sounds->Count(FXBank, TestJump), 1);
        for (int i = 0; i < 60 && PlayerPose.Action == ActionJump; ++i)
            Frames(1);  // until it lands on the terrain
        EXPECT_NEAR(PlayerPose.Position.y, 0, 1e-4f);
        EXPECT_EQ(PlayerPose.Action, ActionJumpLand);
        EXPECT_EQ(Sounds->Count(FXBank, TestJumpLand), 1);
        EXPECT_FALSE(KeyDownTable[KeyUp]);  // a landing lets go of the Up arrow
    }
}

TEST_F(PlayerMoveTest, AnObjectMovingUnderTheFeetCarriesThem) {
    const struct {
        const char* What;
        float Above;
        bool Rides;
    } cases[] = {{"on the deck", 0, true}, {"within the tolerance", 0.2f, true}, {"0.3 above", 0.3f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MapObjectList.clear();
        const int32_t deck = AddSlab(0, 0, 1);
        MapObjectList[size_t(deck)].Motion = Vector3(0.1f, 0, 0);
        Place(Vector3(0, 1 + c.Above, 0), ActionStand);
        Frames(1);
        EXPECT_NEAR(PlayerPose.Position.x, c.Rides ? 0.1f : 0, 1e-5f);
        EXPECT_NEAR(PlayerPose.Position.y, 1, 1e-4f);  // either way the feet come to the deck
        EXPECT_EQ(Hero().StandObject, deck);
    }
}

TEST_F(PlayerMoveTest, ATunnelFloorDeepUnderTheTerrainIsTaken) {
    SetGround(0);
    const int32_t floor = AddSlab(0, 0, -3);
    Place(Vector3(0, -3, 0), ActionWalkF);
    Press(KeyUp);
    Frames(5);
    EXPECT_NEAR(PlayerPose.Position.y, -3, 1e-4f);
    EXPECT_EQ(Hero().StandObject, floor);
    EXPECT_TRUE(PlayerMove.BelowGround);
    // Half a unit under the terrain a floor is no tunnel: the terrain above it is the ground.
    MapObjectList.clear();
    AddSlab(0, 0, -0.3f);
    Place(Vector3(0, -0.3f, 0), ActionStand);
    Release(KeyUp);
    Frames(1);
    EXPECT_NEAR(PlayerPose.Position.y, 0, 1e-4f);
    EXPECT_FALSE(PlayerMove.BelowGround);
    // A floor 1.2 under the terrain, more than a step down from it: the player stays on it and
    // is not below ground (that takes 1.5).
    MapObjectList.clear();
    AddSlab(0, 0, -1.2f);
    Place(Vector3(0, -1.2f, 0), ActionStand);
    Frames(1);
    ASSERT_NEAR(PlayerPose.Position.y, -1.2f, 1e-4f);
    EXPECT_FALSE(PlayerMove.BelowGround);
}

// Supports kept from frame to frame that a handler or a load removed count as none.
TEST_F(PlayerMoveTest, StaleSupportsAndOverheadsCountAsNone) {
    SetGround(0);
    Place(Vector3(0, 0, 0), ActionStand);
    Hero().StandObject = 42;
    Hero().StandingOnPart = 1;
    Hero().Overhead = 43;
    Frames(1);
    EXPECT_EQ(Hero().PreviousStandingOn, -1);
    EXPECT_EQ(Hero().PreviousOverhead, -1);
    EXPECT_EQ(Events->Count(OwnerGlobal, GlobalEventOverGround), 0);
}

TEST_F(PlayerMoveTest, APartOverheadAndUnderfootIsKeptWithItsPart) {
    SetGround(0);
    const int32_t deck = AddSlab(0, 0, 0.4f);
    const int32_t roof = AddSlab(0, 0, 2.5f);
    Place(Vector3(0, 0.4f, 0), ActionStand);
    Frames(1);
    EXPECT_EQ(Hero().StandObject, deck);
    EXPECT_EQ(Hero().StandingOnPart, 1);
    EXPECT_EQ(Hero().PreviousStandingOn, -1);
    // The roof lies beyond the query's reach above the feet (the step height and the step).
    EXPECT_EQ(Hero().Overhead, -1);
    MapObjectList[size_t(roof)].Position.y = 1.2f;
    Frames(1);
    EXPECT_EQ(Hero().Overhead, roof);
    EXPECT_EQ(Hero().OverheadPart, 1);
    EXPECT_EQ(Hero().PreviousStandingOn, deck);
}

// Walking in under a part and out again runs the part's EVENT_UNDER.<PART> and
// EVENT_UNDEROUT.<PART> handlers, each once.
TEST_F(PlayerMoveTest, WalkingOutFromUnderAPartRunsItsUnderOutHandlerOnce) {
    SetGround(0);
    const int32_t roof = AddSlab(0, 0, 0.8f);  // its underside 0.6 above the feet: within reach
    const int32_t type = MapObjectList[size_t(roof)].ObjectType;
    GiveObjectTypeScript(type, "@EVENT_UNDER.DECK\nINC_G, IN\nEND\n@EVENT_UNDEROUT.DECK\nINC_G, OUT\nEND");
    GroundObjectList[size_t(type)].UnderPartLine = {-1, 1};
    GroundObjectList[size_t(type)].UnderOutPartLine = {-1, 4};
    SetGlobalScript("", {{"IN"}, {"OUT"}});
    Place(Vector3(0, 0, 1), ActionWalkF);
    Press(KeyUp);
    Frames(1);
    ASSERT_EQ(Hero().Overhead, roof);
    EXPECT_EQ(GlobalVar("IN").Value, 1);
    EXPECT_EQ(GlobalVar("OUT").Value, 0);
    for (int32_t i = 0; i < 90 && PlayerPose.Position.z < 4; ++i) Frames(1);
    ASSERT_GT(PlayerPose.Position.z, 4) << "walked out from under the roof";
    Frames(5);
    EXPECT_EQ(Hero().Overhead, -1);
    EXPECT_EQ(GlobalVar("IN").Value, 1);
    EXPECT_EQ(GlobalVar("OUT").Value, 1);
}

// An EVENT_UNDEROUT handler that deletes a row before the new overhead (here the roof left,
// deleting itself): EVENT_UNDER goes to the new roof where it now stands, not to the object
// that moved up into its row.
TEST_F(PlayerMoveTest, AnUnderOutHandlerThatDeletesALowerRowLeavesTheNewRoofItsUnderEvent) {
    SetGround(0);
    const int32_t left = AddSlab(0, 0, 0.8f);  // the undersides 0.6 above the feet: within reach
    const int32_t entered = AddSlab(-20, 0, 0.8f);
    const int32_t roofType = MapObjectList[size_t(left)].ObjectType;
    GroundObjectList[size_t(roofType)].Name = "ROOF";
    GiveObjectTypeScript(roofType, "@EVENT_UNDER.DECK\nINC_G, ROOF_IN\nEND\n@EVENT_UNDEROUT.DECK\nOBJECT_DELETE, ROOF\nEND");
    GroundObjectList[size_t(roofType)].UnderPartLine = {-1, 1};
    GroundObjectList[size_t(roofType)].UnderOutPartLine = {-1, 4};
    // The bait, of another type with the same model, stands in the row after the roof entered.
    const int32_t baitType = AddObjectType(1000, 0, GroundObjectList[size_t(roofType)].Models[0]);
    GroundObjectList[size_t(baitType)].SurfaceFlag = true;
    GroundObjectList[size_t(baitType)].Name = "BAIT";
    GiveObjectTypeScript(baitType, "@EVENT_UNDER.DECK\nINC_G, BAIT_IN\nEND");
    GroundObjectList[size_t(baitType)].UnderPartLine = {-1, 1};
    const int32_t bait = AddMapObject(baitType, -40, 0, 0.8f);
    RebuildObjectGrid();
    SetGlobalScript("", {{"ROOF_IN"}, {"BAIT_IN"}});
    ASSERT_EQ(entered, left + 1);
    ASSERT_EQ(bait, entered + 1);

    Place(Vector3(0, 0, 0), ActionStand);
    Frames(1);
    ASSERT_EQ(Hero().Overhead, left);
    ASSERT_EQ(GlobalVar("ROOF_IN").Value, 1);
    // The roofs change places over the standing player.
    std::swap(MapObjectList[size_t(left)].Position, MapObjectList[size_t(entered)].Position);
    RebuildObjectGrid();
    Frames(1);
    ASSERT_EQ(MapObjectList.size(), 2u) << "the roof left deleted itself";
    EXPECT_EQ(GlobalVar("ROOF_IN").Value, 2) << "the roof entered has its EVENT_UNDER";
    EXPECT_EQ(GlobalVar("BAIT_IN").Value, 0) << "the object that moved into its row has none";
    EXPECT_EQ(Hero().Overhead, entered - 1);
}

// The deck underfoot is taken after the overhead handlers have run, where it then stands.
// Stepping up onto it from the ground puts its underside over the feet, so its EVENT_UNDER
// runs first. A handler that deletes a row before the deck leaves the feet on the deck, one
// row lower; one that loads another world (faked: the same objects, the first row gone)
// leaves them on no object at the height found. Either way the object that came into the
// deck's old row (the bait, of a type with its own step handler) is not stood on.
TEST_F(PlayerMoveTest, AnOverheadHandlerThatDeletesALowerRowOrLoadsAWorldLeavesTheFeetOnTheirDeck) {
    static constexpr const char* Load = "#276#PROBE";
    const ProbeCommand fakeLoad(ScriptCode("MOUSE_SPEED"), [](ScriptRun&) {
        MapObjectList.erase(MapObjectList.begin());
        RebuildObjectGrid();
        ++MapGeneration;
    });
    const struct {
        const char* What;
        const char* Handler;
        bool OnTheDeck;
    } cases[] = {{"a lower row deleted", "OBJECT_DELETE, LOW", true}, {"another world loaded", Load, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MapObjectList.clear();
        SetGround(0);
        const int32_t lowType = AddObjectType(1000);
        GroundObjectList[size_t(lowType)].Name = "LOW";
        AddMapObject(lowType, -40, 0, 0);
        const int32_t deck = AddSlab(0, 0, 0.3f);  // a step up: its underside 0.1 above the feet
        const int32_t deckType = MapObjectList[size_t(deck)].ObjectType;
        GiveObjectTypeScript(deckType, std::string("@EVENT_UNDER.DECK\n") + c.Handler +
                                           "\nEND\n@EVENT_STEP.DECK\nINC_G, DECK_STEP\nEND");
        GroundObjectList[size_t(deckType)].UnderPartLine = {-1, 1};
        GroundObjectList[size_t(deckType)].StepPartLine = {-1, 4};
        const int32_t baitType = AddObjectType(1000, 0, GroundObjectList[size_t(deckType)].Models[0]);
        GroundObjectList[size_t(baitType)].SurfaceFlag = true;
        GiveObjectTypeScript(baitType, "@EVENT_STEP.DECK\nINC_G, BAIT_STEP\nEND");
        GroundObjectList[size_t(baitType)].StepPartLine = {-1, 1};
        const int32_t bait = AddMapObject(baitType, 40, 0, 0.3f);
        RebuildObjectGrid();
        SetGlobalScript("", {{"DECK_STEP"}, {"BAIT_STEP"}});
        ASSERT_EQ(deck, 1);
        ASSERT_EQ(bait, deck + 1);

        Place(Vector3(0, 0, 0), ActionStand);
        Frames(1);
        ASSERT_EQ(MapObjectList.size(), 2u) << "the handler ran";
        EXPECT_NEAR(PlayerPose.Position.y, 0.3f, 1e-4f);
        EXPECT_EQ(Hero().StandObject, c.OnTheDeck ? deck - 1 : -1);
        EXPECT_EQ(GlobalVar("DECK_STEP").Value, c.OnTheDeck ? 1 : 0);
        EXPECT_EQ(GlobalVar("BAIT_STEP").Value, 0) << "the object now in the deck's old row";
    }
}

// Stepping onto a part runs its EVENT_STEP.<PART> handler once, not on every frame the part
// is stood on.
TEST_F(PlayerMoveTest, SteppingOntoAPartRunsItsStepHandlerOnce) {
    SetGround(0);
    const int32_t deck = AddSlab(0, 0, 0.4f);
    const int32_t type = MapObjectList[size_t(deck)].ObjectType;
    GiveObjectTypeScript(type, "@EVENT_STEP.DECK\nINC_G, STEP\nEND");
    GroundObjectList[size_t(type)].StepPartLine = {-1, 1};
    SetGlobalScript("", {{"STEP"}});
    Place(Vector3(0, 0.4f, 0), ActionStand);
    Frames(10);
    EXPECT_EQ(Hero().StandObject, deck);
    EXPECT_EQ(GlobalVar("STEP").Value, 1);
}

// ---- Water -------------------------------------------------------------------------------------------

TEST_F(PlayerMoveTest, DeepGroundUnderWater) {
    const float swim = SystemSettings.SWIMHEIGHT;
    const struct {
        const char* What;
        bool Swimmer;
        float Ground, Start;
        uint8_t Action;
        Vector3Type End;
        uint8_t Expected;
    } cases[] = {
        {"a swimmer walks in and floats", true, -3, -1.2f, ActionWalkF, {0, swim, 0.0475f}, ActionSwimStand},
        {"a swimmer over ground below the deep limit is put back", true, -10, swim, ActionSwim, {0, swim, 0},
         ActionSwimStand},
        {"a walker from dry land takes the jump in place", false, -2, -0.5f, ActionWalkF, {0, -0.5f, 0.0475f},
         ActionJump},
        {"a walker already in the water is put back and stands", false, -2, -1.2f, ActionWalkF, {0, -1.2f, 0},
         ActionStand},
        {"a walker on the lake bed stands, never swims", false, -2, -2, ActionStand, {0, -2, 0}, ActionStand},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        UseRig(c.Swimmer ? SwimmerRig() : WalkerRig());
        ResetInput();
        SetGround(c.Ground);
        Place(Vector3(0, c.Start, 0), c.Action);
        Hero().FlightVelocity = Hero().FlightVelocityStart = Vector3Type{};
        if (c.Action == ActionWalkF || c.Action == ActionSwim) Press(KeyUp);
        Sounds->Clear();
        Frames(1);
        EXPECT_EQ(int(PlayerPose.Action), int(c.Expected));
        ExpectNear(PlayerPose.Position, c.End, 1e-3f);
        EXPECT_EQ(Sounds->Count(FXBank, TestJump), c.Expected == ActionJump ? 1 : 0);
    }
}

TEST_F(PlayerMoveTest, AWalkerTooDeepRaisesDeepWaterEveryFrame) {
    UseRig(WalkerRig());
    SetGround(-2);
    Place(Vector3(0, -2, 0), ActionStand);
    Frames(3);
    EXPECT_EQ(Events->Count(OwnerGlobal, GlobalEventDeepWater), 3);
    UseRig(SwimmerRig());
    Events->Clear();
    Frames(1);
    EXPECT_EQ(Events->Count(OwnerGlobal, GlobalEventDeepWater), 0);
}

// A swimmer floats at the surface for good. Gravity goes on building its fall speed, as it
// does every frame, but a swimmer already in the water never enters it again: the speed,
// far below the dive's, makes no dive.
TEST_F(PlayerMoveTest, AFloatingSwimmerStaysAtTheSurface) {
    SetGround(-5);  // above the deep limit: nothing puts the swimmer back
    Place(Vector3(0, SystemSettings.SWIMHEIGHT, 0), ActionSwimStand);
    Hero().FlightVelocity = Vector3Type{};
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        ASSERT_EQ(PlayerPose.Action, ActionSwimStand) << "frame " << i;
        ASSERT_NEAR(PlayerPose.Position.y, SystemSettings.SWIMHEIGHT, 1e-5f) << "frame " << i;
    }
    EXPECT_NEAR(Hero().FlightVelocity.y, -3 * SystemSettings.GRAVITY, 1e-3f);  // three seconds
}

// A jump or fall into deep water enters it: fast enough it dives.
TEST_F(PlayerMoveTest, AJumpIntoDeepWaterSwimsOrDives) {
    const float swim = SystemSettings.SWIMHEIGHT;
    const struct {
        const char* What;
        float Speed;  // falling
        uint8_t Expected;
        float Height;
    } cases[] = {{"slow: at the surface", -3, ActionSwimStand, swim},
                 {"from high enough: a dive", -9, ActionSwimDiveStand, swim - 0.75f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        SetGround(-10);
        Place(Vector3(0, swim + 0.05f, 0), ActionJump);
        Hero().FlightVelocity = Vector3(0, c.Speed, 0);
        Hero().FlightVelocityStart = Vector3Type{};
        Frames(1);
        EXPECT_EQ(int(PlayerPose.Action), int(c.Expected));
        EXPECT_NEAR(PlayerPose.Position.y, c.Height, 1e-5f);
        ExpectNear(Hero().FlightVelocity, Vector3(0, 0, 0));
    }
}

// ---- Jumps, slides and the speed factor ----------------------------------------------------------------

TEST_F(PlayerMoveTest, AJumpKeepsItsLaunchDirectionWhenTheViewTurns) {
    SetGround(0);
    Place(Vector3(0, 0, 0), ActionWalkL);
    Press(KeyLeft);
    Press(KeyMouseRight);
    Frames(1);
    ASSERT_EQ(PlayerPose.Action, ActionJump);
    const Vector3Type launch = Hero().FlightVelocityStart;
    EXPECT_LT(launch.x, 0);
    EXPECT_NEAR(launch.z, 0, 1e-5f);
    const Vector3Type start = PlayerPose.Position;
    LookAlong(Vector3(1, 0, 0));  // the view turns right
    Frames(5);
    EXPECT_LT(PlayerPose.Position.x, start.x);           // still flying to the left
    EXPECT_NEAR(PlayerPose.Position.z, start.z, 1e-4f);  // not forward
}

// In a jump the flight across slows by a drag of 2 x JumpFactor a second; holding the walk
// key instead pushes it back toward its launch speed.
TEST_F(PlayerMoveTest, AJumpsFlightDragsUnlessTheWalkKeyIsHeld) {
    const struct {
        const char* What;
        bool Held;
        float Speed, Expected;
    } cases[] = {
        {"let go: drag", false, 6, 6 * (1 - 2 / 30.0f)},
        {"held, below the launch speed: pushed", true, 3, 3 + 2 / 30.0f * 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ResetInput();
        SetGround(0);
        Place(Vector3(0, 5, 0), ActionJump);
        Hero().Flying = 0;
        Hero().FlightVelocity = Vector3(c.Speed, 0, c.Speed);  // across, both ways
        Hero().FlightVelocityStart = Vector3(6, 0, 6);
        if (c.Held) Press(KeyUp);
        Frames(1);
        EXPECT_NEAR(Hero().FlightVelocity.x, c.Expected, 1e-4f);
        EXPECT_NEAR(Hero().FlightVelocity.z, c.Expected, 1e-4f);
    }
}

// A hit ends on the ground in BlowLand, or for the dead in the dead landing, when the rig has
// BlowLand; the landing lets go of a ladder.
TEST_F(PlayerMoveTest, AHitLandsByHealthAndLetsGoOfTheLadder) {
    std::vector<RigMotionType> rig = SwimmerRig();
    rig.push_back(Still("BlowLand", 10));
    rig.push_back(Still("BlowDeadLand", 10));
    UseRig(rig);
    const int32_t lamp = AddObjectType(10);
    GroundObjectList[size_t(lamp)].EventNearDist = 3;
    AddMapObject(lamp, 1, 1);  // 1.4 from the landing
    RebuildObjectGrid();
    for (const float health : {50.0f, 0.0f}) {
        SCOPED_TRACE(testing::Message() << "health " << health);
        SetGround(0);
        Place(Vector3(0, 0.05f, 0), ActionBlow);
        Hero().Health = health;
        Hero().OnLadder = 1;
        Hero().FlightVelocity = Hero().FlightVelocityStart = Vector3(0, -3, 0);
        Events->Clear();
        Frames(1);
        EXPECT_EQ(int(PlayerPose.Action), int(health > 0 ? ActionBlowLand : ActionBlowDeadLand));
        EXPECT_EQ(Hero().OnLadder, 0);
        // The living landing raises the zone events of the things around it.
        EXPECT_EQ(Events->Count(OwnerObject, ObjectEventZone), health > 0 ? 1 : 0);
    }
}

TEST_F(PlayerMoveTest, AStepIntoAWallStopsTheJumpsFlightAcross) {
    SetGround(0);
    const int32_t wall = LoadModel("wall", {{"Body", Box({-2, 0, -0.5f}, {2, 3, 0.5f}), {}}});
    AddMapObject(SolidType(wall), 0, 1.2f);
    RebuildObjectGrid();
    Place(Vector3(0, 0, 0), ActionJump);
    Hero().FlightVelocity = Hero().FlightVelocityStart = Vector3(0, 3, 6);
    Frames(2);
    EXPECT_EQ(Hero().FlightVelocity.z, 0);
    EXPECT_EQ(Hero().FlightVelocityStart.z, 0);
    EXPECT_LT(PlayerPose.Position.z, 0.5f);
}

TEST_F(PlayerMoveTest, ASteepFaceThrowsTheWalkerOffWithoutAirControl) {
    SetGround(-20);
    // A ramp rising 4 over 4 along z: its upward normal's y is 0.707, below 0.8.
    std::vector<PartFileVertexType> ramp;
    AddFace(ramp, {-4, 0, -2}, {4, 0, -2}, {4, 4, 2}, {-4, 4, 2}, Vector3(0, 0.7071f, -0.7071f));
    const int32_t type = AddObjectType(1000, 0, LoadModel("ramp", {{"Ramp", ramp, {}}}));
    GroundObjectList[size_t(type)].SurfaceFlag = true;
    AddMapObject(type, 0, 0, 0);
    RebuildObjectGrid();
    for (bool canSlide : {false, true}) {
        SCOPED_TRACE(canSlide);
        SystemSettings.CANSLIDE = canSlide;
        Place(Vector3(0, 2, 0), ActionStand);
        Hero().Flying = 0;
        Frames(1);
        if (!canSlide) {
            EXPECT_EQ(PlayerPose.Action, ActionStand);
            EXPECT_NEAR(PlayerPose.Position.y, 2, 1e-3f);
            continue;
        }
        EXPECT_EQ(PlayerPose.Action, ActionJump);
        EXPECT_EQ(Hero().Flying, 1);
        const float speed = 4 * std::pow(0.7071f, 0.25f);
        ExpectNear(Hero().FlightVelocity, Vector3(0, -SystemSettings.GRAVITY / 30, -speed), 1e-3f);
    }
}

// A gentler face (its upward normal's y 0.97, above 0.8) is stood on, slides allowed.
TEST_F(PlayerMoveTest, AGentleFaceIsStoodOnWithSlidesAllowed) {
    SetGround(-20);
    std::vector<PartFileVertexType> ramp;  // rising 1 over 4 along z
    AddFace(ramp, {-4, 0, -2}, {4, 0, -2}, {4, 1, 2}, {-4, 1, 2}, VectorNormalize(Vector3(0, 4, -1)));
    const int32_t type = AddObjectType(1000, 0, LoadModel("ramp", {{"Ramp", ramp, {}}}));
    GroundObjectList[size_t(type)].SurfaceFlag = true;
    AddMapObject(type, 0, 0, 0);
    RebuildObjectGrid();
    SystemSettings.CANSLIDE = true;
    Place(Vector3(0, 0.5f, 0), ActionStand);
    Hero().Flying = 0;
    Frames(1);
    EXPECT_EQ(PlayerPose.Action, ActionStand);
    EXPECT_EQ(Hero().Flying, 0);
    EXPECT_NEAR(PlayerPose.Position.y, 0.5f, 1e-3f);
}

TEST_F(PlayerMoveTest, TheSpeedFactorFollowsTheSlopeAndTheWater) {
    const struct {
        const char* What;
        float Slope;      // rise per unit along +z
        float Height;     // at z = 0
        bool Walks;
        float Expected;
        float Water = -1;    // WATERHEIGHT
        bool Swims = true;   // the rig has the swimming animations
    } cases[] = {
        {"flat ground", 0, 0, true, 1},
        {"uphill one in one", 1, 0, true, 0.5f},
        {"gently uphill", 0.5f, 0, true, 1 - 0.5f * 0.5f * 0.5f * 0.5f},
        {"standing still", 0, 0, false, 0.5f},
        {"wading half way to the swimming depth", 0, -1.3f, true, 0.5f},
        // With the water's surface at the swimming height the share has no span: any depth
        // under it halves the speed.
        {"under water that ends at the swimming height", 0, -1.7f, true, 0.5f, -1.6f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ResetInput();
        UseRig(c.Swims ? SwimmerRig() : WalkerRig());
        WaterLevel = c.Water;
        ShapeGround([&](float z) { return c.Height + c.Slope * z; });
        Place(Vector3(0, c.Height, 0), c.Walks ? ActionWalkF : ActionStand);
        if (c.Walks) Press(KeyUp);
        Frames(1);
        EXPECT_NEAR(PlayerMove.SpeedFactor, c.Expected, 2e-3f);
    }
}

// ---- Landings and the ground events ---------------------------------------------------------------

// A jump that lands on the terrain raises the zone events of what is around the point where
// the player comes down, not where the frame began. The jump starts inside both lamps' near
// radius, so no crossing of the frame's motion raises anything: the landing alone does.
TEST_F(PlayerMoveTest, AJumpLandingOnTheTerrainRaisesTheZoneEventsWhereItLands) {
    const int32_t lamp = AddObjectType(10);
    GroundObjectList[size_t(lamp)].EventNearDist = 1.5f;
    const int32_t ahead = AddMapObject(lamp, 1, 0);    // near both the start and the landing
    const int32_t behind = AddMapObject(lamp, -1, 0);  // near the start only
    RebuildObjectGrid();
    SetGround(0);
    Place(Vector3(0, 0.05f, 0), ActionJump);
    Hero().FlightVelocity = Hero().FlightVelocityStart = Vector3(36, -3, 0);
    Frames(1);
    ASSERT_EQ(PlayerPose.Action, ActionJumpLand);
    ASSERT_EQ(Hero().StandObject, -1);
    const Vector3Type landing = PlayerPose.Position;
    const auto reaches = [](const Vector3Type& from, int32_t object) {
        return VectorLength(VectorSubtract(MapObjectList[size_t(object)].Position, from)) <= 1.5f;
    };
    const Vector3Type start{0, 0.05f, 0};
    ASSERT_TRUE(reaches(landing, ahead) && reaches(start, ahead));
    ASSERT_TRUE(!reaches(landing, behind) && reaches(start, behind));
    std::vector<int32_t> heard;
    for (const RaisedEventType& e : Events->Raised())
        if (e.OwnerKind == OwnerObject && e.Event == ObjectEventZone) heard.push_back(e.OwnerIndex);
    EXPECT_EQ(heard, std::vector<int32_t>{ahead});
}

// A landing that changes the support raises its event with the landing and again with the
// frame's ground events; stepping off with no landing raises it once.
TEST_F(PlayerMoveTest, ALandingOnAnObjectRaisesTheSupportChangeWithTheLandingAndAfterIt) {
    SetGround(0);
    AddSlab(0, 0, 1);
    Place(Vector3(0, 1.05f, 0), ActionJump);
    Hero().FlightVelocity = Vector3(0, -3, 0);
    Frames(1);
    EXPECT_EQ(PlayerPose.Action, ActionJumpLand);
    EXPECT_EQ(Hero().StandObject, 0);
    EXPECT_EQ(Events->Count(OwnerGlobal, GlobalEventNotOverGround), 2);
    // Stepping off again raises the other once.
    Events->Clear();
    Place(Vector3(0, 1, 1.99f), ActionWalkF);
    Press(KeyUp);
    MapObjectList[0].Position.y = 0.3f;
    Frames(1);
    EXPECT_EQ(Hero().StandObject, -1);
    EXPECT_EQ(Events->Count(OwnerGlobal, GlobalEventOverGround), 1);
    EXPECT_EQ(Events->Count(OwnerGlobal, GlobalEventNotOverGround), 0);
}

TEST_F(PlayerMoveTest, HighGroundIsRaisedOnReachingItOnFootOrByALanding) {
    SystemSettings.HIGHLIMIT = 1;
    ShapeGround([](float z) { return z * 0.1f; });  // 1 high at z = 10
    Place(Vector3(0, 0.99f, 9.9f), ActionWalkF);
    Press(KeyUp);
    Frames(3);
    EXPECT_EQ(Events->Count(OwnerGlobal, GlobalEventHighGround), 1);
    Frames(3);  // no crossing: no more
    EXPECT_EQ(Events->Count(OwnerGlobal, GlobalEventHighGround), 1);
    // A landing on the terrain above the limit raises it (the step's own test sees no crossing).
    Events->Clear();
    Release(KeyUp);
    Place(Vector3(0, 2.05f, 20), ActionJump);
    Hero().FlightVelocity = Vector3(0, -3, 0);
    Frames(1);
    EXPECT_EQ(PlayerPose.Action, ActionJumpLand);
    EXPECT_EQ(Events->Count(OwnerGlobal, GlobalEventHighGround), 1);
    // Dead, nothing is raised.
    Events->Clear();
    Hero().Health = 0;
    Place(Vector3(0, 0.99f, 9.9f), ActionWalkF);
    Frames(3);
    EXPECT_EQ(Events->Count(OwnerGlobal, GlobalEventHighGround), 0);
}

// ---- The link and camera-only frames ------------------------------------------------------------------

TEST_F(PlayerMoveTest, ACharacterFixedToAnObjectFollowsItInItsFrame) {
    SetGround(0);
    const int32_t type = AddObjectType(1000, 0, LoadModel("cart", {{"Body", Box({-1, 0, -1}, {1, 1, 1}), {}}}));
    const int32_t cart = AddMapObject(type, 10, 20, 0);
    MapObjectList[size_t(cart)].Direction = Vector3(1, 0, 0);  // turned right
    MapObjectList[size_t(cart)].HeightOffset = 0.5f;
    RebuildObjectGrid();
    Hero().Attached = 3;
    Hero().LinkParent = cart;
    Hero().LinkOffset = Vector3(0, 1, 2);  // two ahead, one up, in the cart's frame
    Hero().LinkDirection = Vector3(0, 0, 1);
    Hero().LinkUp = Vector3(0, 1, 0);
    Place(Vector3(0, 0, 0), ActionStand);
    Frames(1);
    ExpectNear(PlayerPose.Position, Vector3(12, 1.5f, 20), 1e-4f);
    ExpectNear(PlayerPose.Forward, Vector3(1, 0, 0), 1e-4f);
    // A parent row gone (a handler deleted it) counts as none: the cart no longer carries it.
    Hero().LinkParent = 9;
    MapObjectList[size_t(cart)].Position.x = 15;
    Frames(1);
    EXPECT_NEAR(PlayerPose.Position.x, 12, 1e-4f);
}

TEST_F(PlayerMoveTest, AScriptWalkingThePlayerLeavesThePoseToTheScript) {
    SetGround(0);
    Place(Vector3(3, 0, 3), ActionWalkF);
    Hero().Way = 0;
    Press(KeyUp);
    Frames(3);
    ExpectNear(PlayerPose.Position, Vector3(3, 0, 3));
    EXPECT_EQ(PlayerPose.Action, ActionWalkF);
    Hero().Way = -1;
    Hero().ScriptedAction = 4;
    Frames(3);
    ExpectNear(PlayerPose.Position, Vector3(3, 0, 3));
}

// Until the guide stands down the player stands on the ground where the frame began; a
// world without a placed guide has nothing to wait for.
TEST_F(PlayerMoveTest, TheGuideHoldsThePlayerUntilSuppressed) {
    SetGround(0);
    CharacterList.emplace_back();
    MapCharacterList.emplace_back();
    MapCharacterList[1].Character = 1;
    SystemSettings.HELPENABLED = false;  // no arrival, only the hold
    const struct {
        const char* What;
        bool Suppressed;
        int32_t Instance;
        bool Walks;
    } cases[] = {{"the guide may talk", false, 1, false},
                 {"the guide stood down", true, 1, true},
                 {"no guide placed", false, -1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        HelpSuppressed = c.Suppressed;
        HelpInstance = c.Instance;
        Place(Vector3(0, 0, 0), ActionStand);
        Press(KeyUp);
        Frames(3);
        EXPECT_EQ(PlayerPose.Position.z > 0.05f, c.Walks);
    }
}

}  // namespace
