// The animals and the fish's side of fishing, on the player fixture's flat map (height 0)
// under a pond whose surface lies at 5: which animals move, the lure and the bite, the
// fight on the line, its tension, reel sounds and break, and the three other kinds. The
// frame random source is seeded by the fixture.
#include <algorithm>
#include <cmath>
#include <ostream>

#include "game/UnitAnimals.h"
#include "render/UnitGroundBuilder.h"
#include "tests/game/PlayerTestSupport.h"
#include "tests/support/MathTestSupport.h"
#include "world/UnitGrid.h"
#include "world/UnitTerrain.h"

namespace {

constexpr float Dt = 1.0f / NominalFrameRate;
constexpr float Pond = 5;  // the water surface over the fixture's ground at 0
constexpr uint8_t Stand = 0, Walk = 4;
constexpr int32_t TestReelSoundBase = 40;  // ReelSounds[k] is 40 + k in the recorder

struct FishTypeSpec {
    float RequiredStrength = 1;
    float StrengthMinutes = 1;  // BiteWait: the base of the fish's stamina
    float PullFactor = 1;
};

class AnimalsTest : public PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        BuildViewRings();
        ViewDistance = 1000;
        WaterLevel = Pond;
        for (int32_t k = 0; k < ReelSoundCount; ++k) FixedSounds.ReelSounds[k] = TestReelSoundBase + k;
        CharacterFishingRodItemType rod;
        rod.RodStrength = 1;
        CharacterFishingRodList.push_back(rod);
        Hero().FishingRod = 0;
        // The player on the bank at the origin, the camera behind him looking north.
        LookAlong(Vector3(0, 0, 1));
    }

    static int32_t AddAnimalType(uint8_t kind, std::vector<float> lods = {100}, FishTypeSpec fish = {}) {
        AnimalItemType t;
        t.Kind = kind;
        t.LodDistances = std::move(lods);
        t.RequiredStrength = fish.RequiredStrength;
        t.BiteWait = fish.StrengthMinutes;
        t.PullFactor = fish.PullFactor;
        GroundAnimalList.push_back(t);
        return int32_t(GroundAnimalList.size()) - 1;
    }
    static int32_t AddFishType(FishTypeSpec fish = {}) { return AddAnimalType(AnimalKindFish, {100}, fish); }

    // A controlled, visible animal walking (animation 4) at a point with a heading, at
    // home there, filed in the cell list of that point.
    static int32_t Place(int32_t type, Vector3Type at, Vector3Type heading = {0, 0, 1}, float speed = 1) {
        MapAnimalItemType a;
        a.Animal = type;
        a.Visible = a.Enabled = a.Controlled = 1;
        a.Pose.Position = a.Pose.PreviousPosition = a.Home = at;
        a.Pose.Forward = heading;
        a.Pose.Up = Vector3(0, 1, 0);
        a.Pose.Action = Walk;
        a.Speed = speed;
        a.TurnSign = 1;
        a.CellX = GetCellX(at.x, at.z), a.CellY = GetCellY(at.x, at.z);
        MapAnimalList.push_back(a);
        RebuildAnimalGrid();
        return int32_t(MapAnimalList.size()) - 1;
    }
    static MapAnimalItemType& Animal(int32_t row) { return MapAnimalList[size_t(row)]; }

    // The line out with the bait in the water at a point, drifting sideways.
    static void BaitAt(Vector3Type at, Vector3Type direction = {1, 0, 0}) {
        PlayerFishing.Active = true;
        PlayerFishing.State = 2;
        PlayerFishing.Bait.Position = at;
        PlayerFishing.Bait.Direction = direction;
    }
    // A fish already drawn to the bait, heading along +z, the bait just behind it: the
    // next step takes it away from the bait, so it bites.
    static int32_t FishPassingBait(int32_t type, Vector3Type at) {
        const int32_t fish = Place(type, at, {0, 0, 1});
        Animal(fish).Flag = 1;
        Animal(fish).Attraction = 0.25f;
        return fish;
    }
    // A fish on the line at a point, heading along `heading`, with a line of `tension`;
    // its next escape far off so the frame draws nothing.
    static int32_t HookedFish(int32_t type, Vector3Type at, Vector3Type heading, float tension, float speed = 0.5f) {
        const int32_t fish = Place(type, at, heading, speed);
        Animal(fish).CalmDownTimer = 30;
        PlayerFishing.Active = true;
        PlayerFishing.State = 3;
        PlayerFishing.HookedAnimal = fish;
        PlayerFishing.Bait.Position = at;
        PlayerFishing.LineTension = tension;
        SetFishPullTimer(100);
        return fish;
    }
    static void Frame(float timeScale = 1) {
        TimeScale = timeScale;
        UpdateAnimals();
    }
};

// ---- The lure and the bite ---------------------------------------------------------------

// A bait that is no longer out in the water draws no fish and is never bitten, however
// long a fish swims through it (a reeled-in bait keeps its place and PlayerFishing.State 2).
struct BaitCase {
    const char* What;
    bool Active;
    int32_t State;
    bool Bites;
};
void PrintTo(const BaitCase& c, std::ostream* os) { *os << c.What; }
class StaleBaitTest : public AnimalsTest, public ::testing::WithParamInterface<BaitCase> {};

TEST_P(StaleBaitTest, OnlyABaitInTheWaterOfALineOutIsBitten) {
    const BaitCase& c = GetParam();
    const int32_t type = AddFishType();
    const int32_t fish = Place(type, {0, 2, 12}, {0, 0, -1}, 0.1f);
    BaitAt({0, 2, 10});
    PlayerFishing.Active = c.Active;
    PlayerFishing.State = c.State;
    for (int32_t i = 0; i < 300 && PlayerFishing.HookedAnimal < 0; ++i) Frame();
    EXPECT_EQ(PlayerFishing.HookedAnimal >= 0, c.Bites);
    if (c.Bites) {
        EXPECT_EQ(PlayerFishing.HookedAnimal, fish);
        EXPECT_EQ(PlayerFishing.State, 3);
    } else {
        EXPECT_EQ(PlayerFishing.State, c.State);
        EXPECT_EQ(Animal(fish).Flag, 0) << "never drawn to it";
    }
}
INSTANTIATE_TEST_SUITE_P(Baits, StaleBaitTest,
                         ::testing::Values(BaitCase{"line out, bait in the water", true, 2, true},
                                           BaitCase{"reeled in: the bait stays where it was", false, 2, false},
                                           BaitCase{"the bait still flies", true, 1, false},
                                           BaitCase{"line in, nothing out", false, 0, false}),
                         [](const auto& info) { return std::to_string(info.index); });

// Whether a fish facing the bait 3 units off is drawn to it after one frame.
struct LureCase {
    const char* What;
    int32_t Rod;  // CharacterFishingRodList row of the player's rod, -1 none
    float RodStrength, Required;
    Vector3Type BaitDirection;
    bool Drawn;
    float Off = 3;  // the fish's distance from the bait
    bool FacingAway = false;  // else it faces the bait
};
void PrintTo(const LureCase& c, std::ostream* os) { *os << c.What; }
class LureTest : public AnimalsTest, public ::testing::WithParamInterface<LureCase> {};

TEST_P(LureTest, RodAndBaitMotionDecide) {
    const LureCase& c = GetParam();
    CharacterFishingRodList[0].RodStrength = c.RodStrength;
    Hero().FishingRod = c.Rod;
    const int32_t fish = Place(AddFishType({.RequiredStrength = c.Required}), {0, 2, 10 + c.Off},
                               {0, 0, c.FacingAway ? 1.0f : -1.0f}, 0.1f);
    BaitAt({0, 2, 10}, c.BaitDirection);
    Frame();
    EXPECT_EQ(Animal(fish).Flag, c.Drawn ? 1 : 0) << c.What;
    if (c.Drawn) {
        // Speed grows toward the bait within 4 units: 0.1 + 0.9 x (1 - off / 4).
        EXPECT_NEAR(Animal(fish).Speed, 0.1f + 0.9f * std::max(0.0f, 1 - c.Off / 4), 0.02f);
    } else {
        EXPECT_FLOAT_EQ(Animal(fish).Speed, 0.1f);
    }
}
INSTANTIATE_TEST_SUITE_P(
    Lures, LureTest,
    ::testing::Values(LureCase{"a strong enough rod, a drifting bait", 0, 1, 1, {1, 0, 0}, true},
                      LureCase{"a rod weaker than the fish needs", 0, 0.5f, 1, {1, 0, 0}, false},
                      LureCase{"no rod (-1) has power 0, even for a fish needing none", -1, 5, 0, {1, 0, 0},
                               false},
                      LureCase{"a rod row the list lacks has power 0", 7, 5, 0, {1, 0, 0}, false},
                      LureCase{"a bait sinking straight down lures nothing", 0, 1, 1, {0, -1, 0}, false},
                      LureCase{"a still bait (zero direction) lures nothing", 0, 1, 1, {0, 0, 0}, false},
                      // Sideways 0.71 of its motion: above 0.2, so lure (0.71 + 1) / 2 reaches 6.8.
                      LureCase{"a bait moving diagonally reaches 6.5 units", 0, 1, 1, {1, -1, 0}, true, 6.5f},
                      LureCase{"a bait moving diagonally, a fish 7 units off", 0, 1, 1, {1, -1, 0}, false, 7},
                      LureCase{"a fish in reach but facing away", 0, 1, 1, {1, 0, 0}, false, 3, true}),
    [](const auto& info) { return std::to_string(info.index); });

// A drawn fish bends its heading toward the bait, a little more each frame up to a quarter of
// the way, and never climbs or dives more steeply than half its step before it is
// normalised.
TEST_F(AnimalsTest, ADrawnFishBendsTowardTheBait) {
    const int32_t type = AddFishType();
    const float diagonal = std::sqrt(0.5f);
    const int32_t fish = Place(type, {0, 2, 13}, {diagonal, 0, -diagonal}, 0.3f);  // approaching from the side
    Animal(fish).Flag = 1;
    BaitAt({0, 2, 10});
    Frame();
    EXPECT_FLOAT_EQ(Animal(fish).Attraction, Dt);
    EXPECT_NEAR(Animal(fish).Pose.Forward.x, 0.690f, 2e-3f) << "bent from 0.707 toward the bait";
    for (int32_t i = 0; i < 20; ++i) Frame();
    ASSERT_EQ(PlayerFishing.HookedAnimal, -1) << "still on its way to the bait";
    EXPECT_FLOAT_EQ(Animal(fish).Attraction, 0.25f);
    EXPECT_GT(-Animal(fish).Pose.Forward.z, 0.95f);

    MapAnimalList.clear();
    const int32_t climber = Place(type, {0, 2, 13}, {0, diagonal, -diagonal}, 0.3f);
    Animal(climber).Flag = 1;
    BaitAt({0, 4.5f, 10});  // above and ahead, 40 degrees up
    Frame();
    // y 0.705 held to 0.5 before normalising, 0.5 / |(0, 0.5, -0.71)|; then levelled by dt.
    EXPECT_NEAR(Animal(climber).Pose.Forward.y, 0.576f - Dt, 2e-3f);
}

// A drawn fish whose bait went away loses interest as its attraction runs out: idle speed,
// and then it swims level at its home depth again.
TEST_F(AnimalsTest, AFishThatLostTheBaitSlowsAndLevelsOut) {
    const int32_t fish = Place(AddFishType(), {0, 2, 13}, {0, 0.3f, -0.95f}, 0.8f);
    Animal(fish).Flag = 1;
    Animal(fish).Attraction = 0.01f;
    BaitAt({0, 2, 10});
    PlayerFishing.Active = false;  // reeled in
    Frame();
    EXPECT_EQ(Animal(fish).Flag, 0);
    EXPECT_FLOAT_EQ(Animal(fish).Attraction, 0);
    EXPECT_FLOAT_EQ(Animal(fish).Speed, 0.1f);
    Frame();
    EXPECT_FLOAT_EQ(Animal(fish).Pose.Forward.y, 0) << "levelled at once, not eased";
    EXPECT_FLOAT_EQ(Animal(fish).Pose.Position.y, 2);
}

TEST_F(AnimalsTest, AFishBeyondTheLureRangeIsNotDrawn) {
    const int32_t fish = Place(AddFishType(), {0, 2, 19}, {0, 0, -1}, 0.1f);  // 9 > 8 x lure 1
    BaitAt({0, 2, 10});
    Frame();
    EXPECT_EQ(Animal(fish).Flag, 0);
}

TEST_F(AnimalsTest, ABiteHooksTheFishAndDrawsItsEscapeAwayFromThePlayer) {
    const int32_t type = AddFishType({.StrengthMinutes = 2});
    const int32_t fish = FishPassingBait(type, {0, 2, 20});
    const int32_t other = Place(type, {30, 2, 20}, {1, 0, 0}, 0.1f);
    Animal(other).Attraction = 0.2f, Animal(other).Flag = 1;
    BaitAt({0, 2, 19.95f});
    Frame();
    ASSERT_EQ(PlayerFishing.HookedAnimal, fish);
    EXPECT_EQ(PlayerFishing.State, 3);
    const MapAnimalItemType& f = Animal(fish);
    EXPECT_GE(f.Speed, 0.5f + 0.5f * 4.5f);
    EXPECT_LT(f.Speed, 5.0f);
    EXPECT_GE(FishPullTimer(), 2.0f);
    EXPECT_LT(FishPullTimer(), 6.0f);
    // 2 above the ground: the escape points a little downward; across it leads away from
    // the player at the origin.
    EXPECT_LE(PlayerFishing.FishVector.y, 0.0f);
    EXPECT_GE(PlayerFishing.FishVector.y, -0.1f);
    // The bite resets every fish: the other one forgets the bait and gets its stamina.
    EXPECT_EQ(Animal(other).Flag, 0);
    EXPECT_FLOAT_EQ(Animal(other).Attraction, 0);
    EXPECT_FLOAT_EQ(Animal(other).Speed, 0.1f);
    EXPECT_GE(Animal(other).CalmDownTimer, 2 * 60.0f);
    EXPECT_LT(Animal(other).CalmDownTimer, 3 * 2 * 60.0f);
}

TEST_F(AnimalsTest, TheEscapeNeverLeadsTowardThePlayerOverManyBites) {
    const int32_t type = AddFishType();
    for (int32_t i = 0; i < 40; ++i) {
        ResetPlayerControllerState();
        MapAnimalList.clear();
        const int32_t fish = FishPassingBait(type, {0, 0.5f, 20});  // near the ground: y is drawn too
        BaitAt({0, 0.5f, 19.95f});
        Frame();
        ASSERT_EQ(PlayerFishing.HookedAnimal, fish);
        const Vector3Type toPlayer =
            VectorNormalize(VectorSubtract(PlayerPose.Position, Animal(fish).Pose.Position));
        EXPECT_LE(VectorDot(PlayerFishing.FishVector, toPlayer), 1e-6f) << "bite " << i;
    }
}

TEST_F(AnimalsTest, ABiteEndsTheFrameForAnimalsVisitedLater) {
    // Cells are visited farthest from the camera first: the fish far north bites, the
    // swimmer nearer the camera is left for the next frame.
    const int32_t fish = FishPassingBait(AddFishType(), {0, 2, 40});
    const int32_t swimmer = Place(AddAnimalType(AnimalKindSwimmer), {0, Pond, 6}, {1, 0, 0});
    BaitAt({0, 2, 39.95f});
    Frame();
    ASSERT_EQ(PlayerFishing.HookedAnimal, fish);
    ExpectNear(Animal(swimmer).Pose.Position, Vector3(0, Pond, 6), 0);
    Frame();
    EXPECT_GT(Animal(swimmer).Pose.Position.x, 0);
}

TEST_F(AnimalsTest, ASecondFishAtTheBaitIsNeverHookedWhileOneIs) {
    const int32_t type = AddFishType();
    const int32_t hooked = HookedFish(type, {0, 2, 30}, {0, 0, -1}, 0);
    // A second fish drawn to the bait swims through it (the hooked fish carries it).
    const int32_t second = FishPassingBait(type, {0, 2, 29.9f});
    for (int32_t i = 0; i < 60; ++i) {
        Frame();
        ASSERT_EQ(PlayerFishing.HookedAnimal, hooked) << "frame " << i;
    }
    EXPECT_EQ(PlayerFishing.State, 3);
    EXPECT_GT(VectorDistance(Animal(second).Pose.Position, Vector3(0, 2, 29.9f)), 0.1f)
        << "the second fish kept swimming";
}

// ---- Which animals move ------------------------------------------------------------------

TEST_F(AnimalsTest, AHookedFishOutOfViewOrBeyondItsLodKeepsItsFight) {
    const int32_t near = AddAnimalType(AnimalKindFish, {5});
    const struct {
        const char* What;
        int32_t Type;
        Vector3Type At;
    } cases[] = {{"behind the camera", AddFishType(), {0, 2, -30}},
                 {"beyond its only LOD distance", near, {0, 2, 30}}};
    for (const auto& c : cases) {
        MapAnimalList.clear();
        const int32_t fish = HookedFish(c.Type, c.At, {0, 0, 1}, 0.5f);
        Frame();
        EXPECT_FLOAT_EQ(PlayerFishing.LineTension, 0.5f) << c.What;
        EXPECT_FLOAT_EQ(Animal(fish).CalmDownTimer, 30) << c.What;
        ExpectNear(Animal(fish).Pose.Position, c.At, 0);
        EXPECT_EQ(PlayerFishing.HookedAnimal, fish);
    }
}

TEST_F(AnimalsTest, AnimalsFromDamagedCataloguesAndSavesAreLeftAlone) {
    const struct {
        const char* What;
        int32_t Type;
        uint8_t Action;
        bool Controlled;
        bool Visible = true;
    } cases[] = {
        {"kind 0", AddAnimalType(0), Walk, true},
        {"kind 5", AddAnimalType(5), Walk, true},
        {"a type without LOD distances", AddAnimalType(AnimalKindSwimmer, {}), Walk, true},
        {"type row -1", -1, Walk, true},
        {"type row past the list", 99, Walk, true},
        {"animation 7", AddAnimalType(AnimalKindSwimmer), 7, true},
        {"not controlled", AddAnimalType(AnimalKindSwimmer), Walk, false},
        {"hidden (its type is not VISIBLE)", AddAnimalType(AnimalKindSwimmer), Walk, true, false},
    };
    for (const auto& c : cases) {
        MapAnimalList.clear();
        const int32_t a = Place(c.Type, {0, Pond, 10}, {1, 0, 0});
        Animal(a).Pose.Action = c.Action;
        Animal(a).Controlled = c.Controlled;
        Animal(a).Visible = c.Visible;
        const MapAnimalItemType before = Animal(a);
        for (int32_t i = 0; i < 5; ++i) Frame();
        ExpectNear(Animal(a).Pose.Position, before.Pose.Position, 0);
        EXPECT_FLOAT_EQ(Animal(a).Pose.AnimationTime, before.Pose.AnimationTime) << c.What;
        EXPECT_EQ(Animal(a).Pose.Action, c.Action) << c.What;
    }
}

TEST_F(AnimalsTest, AnAnimalThatLeftItsListedCellIsStillFoundAndItsCellFollowsIt) {
    const int32_t swimmer = Place(AddAnimalType(AnimalKindSwimmer), {7.99f, Pond, 10}, {1, 0, 0});
    const int32_t listed = CellIndex(Animal(swimmer).CellX, Animal(swimmer).CellY);
    for (int32_t i = 0; i < 20; ++i) Frame();
    const Vector3Type& p = Animal(swimmer).Pose.Position;
    EXPECT_GT(p.x, 8.2f);
    EXPECT_EQ(Animal(swimmer).CellX, GetCellX(p.x, p.z));
    EXPECT_NE(Animal(swimmer).CellX, GetCellX(7.99f, 10));
    EXPECT_EQ(ListOf(MapAnimalCells[listed]), std::vector<int32_t>{swimmer}) << "never refiled";
}

// ---- The fight on the line ---------------------------------------------------------------

// One frame of a fish 2 above the ground heading straight away from the player (north)
// or toward him (south), with the left button held or not.
struct TensionCase {
    const char* What;
    bool Away, Held;
    float Before, After;
};
void PrintTo(const TensionCase& c, std::ostream* os) { *os << c.What; }
class TensionTest : public AnimalsTest, public ::testing::WithParamInterface<TensionCase> {};

TEST_P(TensionTest, StrainEaseAndSlack) {
    const TensionCase& c = GetParam();
    HookedFish(AddFishType({.PullFactor = 2}), {0, 3, 20}, {0, 0, c.Away ? 1.0f : -1.0f}, c.Before, 0.5f);
    KeyDownTable[KeyMouseLeft] = c.Held;
    Frame();
    EXPECT_NEAR(PlayerFishing.LineTension, c.After, 2e-4f) << c.What;
}
// The fish heads almost exactly away (the angler stands 1 higher): e close to 1; strain =
// speed 0.5 x pull factor 2 x dt.
constexpr float Strain = 0.5f * 2 * Dt;
INSTANTIATE_TEST_SUITE_P(
    Lines, TensionTest,
    ::testing::Values(TensionCase{"away, held: the escape and the reel", true, true, 0.2f,
                                  0.2f + 0.02f * Strain + 0.01f * Strain},
                      TensionCase{"away, released: eases by dt", true, false, 0.2f, 0.2f + 0.02f * Strain - Dt},
                      TensionCase{"away, released, nearly slack: not below 0", true, false, 0.01f, 0},
                      TensionCase{"toward the player: slack at once", false, true, 0.9f, 0}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(AnimalsTest, AHookedFishIsDrawnInByTheReelAndCarriesTheBait) {
    const int32_t fish = HookedFish(AddFishType(), {0, 2, 20}, {1, 0, 0}, 0);
    PlayerFishing.ReelSpeed = 1;
    Frame();
    const Vector3Type& p = Animal(fish).Pose.Position;
    EXPECT_LT(p.z, 20 - 0.9f * Dt) << "the reel pulls toward the player";
    EXPECT_GT(p.x, 0) << "and the fish swims along its heading";
    ExpectNear(PlayerFishing.Bait.Position, p, 0);
    EXPECT_EQ(Animal(fish).Pose.Action, Walk);
    EXPECT_NEAR(Animal(fish).CalmDownTimer, 30 - 0.2f * Dt, 1e-5f);
}

// A hooked fish's own pace along its heading, the reel still: half a step for each unit its
// heading points at the angler, on top of a fifth of its speed.
TEST_F(AnimalsTest, AHookedFishSwimsFasterTowardTheAnglerThanAway) {
    const struct {
        const char* What;
        Vector3Type Heading;
        float Pace;  // times speed x dt
        float Off = 20;
    } cases[] = {{"straight away", {0, 0, 1}, 0.2f},
                 {"sideways", {1, 0, 0}, 0.7f},
                 {"straight at him", {0, 0, -1}, 1.2f},
                 // Close by, his eye is what the heading is measured against, not his feet.
                 {"straight at his eye from 2 away", {0, 0, -1}, 1.2f, 2}};
    PlayerFishing.ReelSpeed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // Level with the angler's eye (the player's position plus one unit), so the headings
        // are exact.
        const Vector3Type at{0, 1, c.Off};
        const int32_t fish = HookedFish(AddFishType(), at, c.Heading, 0, 2);
        Frame();
        EXPECT_NEAR(VectorLength(VectorSubtract(Animal(fish).Pose.Position, at)), c.Pace * 2 * Dt, 1e-4f);
        MapAnimalList.clear();
        RebuildAnimalGrid();
    }
}

// A hooked fish whose step would take it within 0.1 of the ground stays where it was, its
// escape turns upward, and while it is that low it turns to its side by 0.1 x speed.
TEST_F(AnimalsTest, AHookedFishAtTheGroundStaysAndTurnsAway) {
    PlayerFishing.ReelSpeed = 0;
    const Vector3Type at{0, 0.12f, 20};
    const int32_t fish = HookedFish(AddFishType(), at, {0, -0.6f, 0.8f}, 0, 5);
    Frame();
    ExpectNear(Animal(fish).Pose.Position, at, 0);
    ExpectNear(PlayerFishing.Bait.Position, at, 0);
    EXPECT_FLOAT_EQ(PlayerFishing.FishVector.y, 0.25f);
    EXPECT_EQ(Animal(fish).Turning, 1);
    EXPECT_NEAR(std::fabs(Animal(fish).Pose.Forward.x), 0.8f * std::sin(0.5f), 1e-4f);
    EXPECT_FLOAT_EQ(Animal(fish).Pose.Forward.y, -0.6f) << "a hooked fish's heading keeps its slope";
}

// Free or hooked, a fish climbing toward the surface stops 0.4 under it.
TEST_F(AnimalsTest, NoFishLeavesTheWater) {
    const Vector3Type up{0, 0.6f, 0.8f};
    const int32_t type = AddFishType();
    const int32_t free = Place(type, {0, Pond - 0.41f, 13}, up, 1);
    Animal(free).Flag = 1;
    BaitAt({0, Pond - 0.2f, 16});
    Frame();
    EXPECT_FLOAT_EQ(Animal(free).Pose.Position.y, Pond - 0.4f) << "a drawn fish";
    MapAnimalList.clear();
    const int32_t hooked = HookedFish(type, {0, Pond - 0.405f, 20}, up, 0, 5);
    Frame();
    EXPECT_FLOAT_EQ(Animal(hooked).Pose.Position.y, Pond - 0.4f) << "a hooked fish";
}

TEST_F(AnimalsTest, TheLineBreaksAboveOneAndTheFishGoesFree) {
    // Near the ground, heading away, the button held: the tension passes 1.
    const int32_t fish = HookedFish(AddFishType(), {0, 0.3f, 20}, {0, 0, 1}, 0.9999f, 5);
    KeyDownTable[KeyMouseLeft] = KeyDownTable[KeyMouseRight] = true;
    MouseButton = 1;
    Frame();
    EXPECT_EQ(PlayerFishing.HookedAnimal, -1);
    EXPECT_FALSE(PlayerFishing.Active);
    EXPECT_EQ(PlayerFishing.State, 0);
    EXPECT_FLOAT_EQ(PlayerFishing.LineTension, 0);
    EXPECT_EQ(MouseButton, 0);
    EXPECT_FALSE(KeyDownTable[KeyMouseLeft]);
    EXPECT_FALSE(KeyDownTable[KeyMouseRight]);
    const MapAnimalItemType& f = Animal(fish);
    EXPECT_GE(f.Pose.Position.y, 0.5f) << "lifted off the ground";
    ExpectNear(f.Home, f.Pose.Position, 0);
    EXPECT_FLOAT_EQ(f.Speed, 0.1f);
    EXPECT_EQ(f.CellX, GetCellX(f.Pose.Position.x, f.Pose.Position.z));
    // No fish bites the dropped bait afterwards.
    for (int32_t i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(PlayerFishing.HookedAnimal, -1);
}

// Reel sounds: once per level reached, from tension 0.3 (level 0) to 1.0 (level 9).
struct ReelCase {
    const char* What;
    float Tension;
    int32_t LevelBefore, LevelAfter, Played;  // Played: the level whose sound played, -1 none
};
void PrintTo(const ReelCase& c, std::ostream* os) { *os << c.What; }
class ReelSoundTest : public AnimalsTest, public ::testing::WithParamInterface<ReelCase> {};

TEST_P(ReelSoundTest, OneSoundPerLevelReached) {
    const ReelCase& c = GetParam();
    HookedFish(AddFishType(), {0, 3, 20}, {0, 0, 1}, c.Tension);
    KeyDownTable[KeyMouseLeft] = true;
    PlayerFishing.ReelSoundLevel = c.LevelBefore;
    Frame();
    EXPECT_EQ(PlayerFishing.ReelSoundLevel, c.LevelAfter) << c.What;
    for (int32_t k = 0; k < ReelSoundCount; ++k)
        EXPECT_EQ(Sounds->Count(FXBank, TestReelSoundBase + k), k == c.Played ? 1 : 0) << c.What << ", level " << k;
}
INSTANTIATE_TEST_SUITE_P(Levels, ReelSoundTest,
                         ::testing::Values(ReelCase{"below 0.3: silent, level kept", 0.2f, 3, 3, -1},
                                           ReelCase{"at 0.3: level 0, nothing above 0", 0.3f, 0, 0, -1},
                                           ReelCase{"0.65 rises to level 5", 0.65f, 0, 5, 5},
                                           ReelCase{"level 5 again: no second sound", 0.65f, 5, 5, -1},
                                           ReelCase{"falling from 7 to 5: silent, level follows", 0.65f, 7, 5, -1},
                                           ReelCase{"just under the break: level 9", 0.999f, 2, 9, 9}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(AnimalsTest, ATiredFishFightsWeakly) {
    const int32_t fish = HookedFish(AddFishType(), {0, 3, 20}, {0, 0, 1}, 0);
    Animal(fish).CalmDownTimer = 0;
    for (int32_t i = 0; i < 20; ++i) {
        SetFishPullTimer(0.01f);
        Frame();
        ASSERT_EQ(PlayerFishing.HookedAnimal, fish);
        if (Animal(fish).CalmDownTimer > 0) break;  // got its breath back: fights fully again
        EXPECT_LE(Animal(fish).Speed, 0.5f + 4.5f * 0.2f) << "frame " << i;
        EXPECT_GE(FishPullTimer(), 2.0f);
    }
}

// ---- The other kinds -----------------------------------------------------------------------

class WalkerTest : public AnimalsTest {
  protected:
    void SetUp() override {
        AnimalsTest::SetUp();
        WaterLevel = -100;
    }
    int32_t Walker(Vector3Type at, Vector3Type heading = {0, 0, 1}) {
        const int32_t type = AddAnimalType(AnimalKindWalker);
        GroundAnimalList[size_t(type)].ModelRows = {Rig()};
        return Place(type, at, heading);
    }
};

TEST_F(WalkerTest, AWalkerOnASlopeStandsOnItWithItsHeadingInTheSlope) {
    ShapeGround([](float z) { return 0.5f * z; });
    const int32_t w = Walker({0, 10, 20});
    Frame();
    const PoseStateType& p = Animal(w).Pose;
    EXPECT_GT(p.Position.z, 20) << "the walk's root motion moved it";
    EXPECT_NEAR(p.Position.y, 0.5f * p.Position.z, 1e-3f);
    Vector3Type down, ahead;
    GroundFrame(p.Position.x, p.Position.z, down, ahead);
    ExpectNear(p.Up, VectorNegate(down), 1e-5f);
    EXPECT_NEAR(p.Up.z, -0.5f / std::sqrt(1.25f), 1e-3f) << "leaning back from the rise";
    // The heading in the slope's plane, uphill, then levelled by dt as every animal that
    // does not turn is.
    EXPECT_NEAR(p.Forward.z, 1 / std::sqrt(1.25f), 1e-3f);
    EXPECT_NEAR(p.Forward.y, 0.5f / std::sqrt(1.25f) - Dt, 1e-3f);
    EXPECT_EQ(p.Action, Walk);
}

TEST_F(WalkerTest, OffTheMapAWalkerStaysUprightAndKeepsItsHeight) {
    // Listed in the map's last row, it has walked past the edge at z 128.
    const int32_t w = Walker({0, 3, 124});
    Animal(w).Pose.Position = Animal(w).Pose.PreviousPosition = Vector3(0, 3, 140);
    Camera.SetCameraPosition({0, 5, 100});
    Frame();
    const PoseStateType& p = Animal(w).Pose;
    ExpectNear(p.Up, Vector3(0, 1, 0), 1e-6f);
    EXPECT_FLOAT_EQ(p.Position.y, 3);
    EXPECT_GT(p.Forward.z, 0.99f);
}

TEST_F(WalkerTest, AWalkerNeverStepsWithinOneOfThePlayer) {
    PlayerPose.Position = Vector3(0, 0, 20.9f);
    const int32_t w = Walker({0, 0, 20});
    const float time = Animal(w).Pose.AnimationTime;
    Frame();
    ExpectNear(Animal(w).Pose.Position, Vector3(0, 0, 20), 0);
    EXPECT_FLOAT_EQ(Animal(w).Pose.AnimationTime, time);
    // Walking away from him is allowed.
    Animal(w).Pose.Forward = Vector3(0, 0, -1);
    Frame();
    EXPECT_LT(Animal(w).Pose.Position.z, 20);
}

TEST_F(WalkerTest, AWalkerWhoseRigLacksTheWalkStands) {
    UseRig({Still("Stand", 10)});
    const int32_t w = Walker({0, 0, 20});
    Frame();
    EXPECT_EQ(Animal(w).Pose.Action, Stand);
    EXPECT_FLOAT_EQ(Animal(w).Pose.AnimationTime, 0);
    for (int32_t i = 0; i < 25; ++i) Frame();
    ExpectNear(Animal(w).Pose.Position, Vector3(0, 0, 20), 0);
    EXPECT_GT(Animal(w).Pose.AnimationTime, 0) << "the stand plays";
    EXPECT_LE(Animal(w).Pose.AnimationTime, Model.GetModelAnimationLength(Rig(), Stand)) << "the stand loops";
}

TEST_F(WalkerTest, AWalkerAtTheWaterTurnsBack) {
    WaterLevel = -0.2f;  // less than 0.5 below the ground at 0
    const int32_t w = Walker({0, 0, 20}, {1, 0, 0});
    Frame();
    EXPECT_EQ(Animal(w).Turning, 1);
    EXPECT_NEAR(std::fabs(Animal(w).Pose.Forward.z), std::sin(0.025f), 1e-3f) << "turned to its side by 0.025";
}

TEST_F(AnimalsTest, AFlyerClimbsToItsBandAndNeverSinksBelowTenOnceThere) {
    const int32_t bird = Place(AddAnimalType(AnimalKindFlyer), {0, Pond + 9.99f, 30}, {1, 0, 0}, 0.5f);
    Frame();
    EXPECT_NEAR(Animal(bird).Pose.Position.y, Pond + 9.99f + Dt, 1e-4f);
    EXPECT_NEAR(Animal(bird).Pose.Position.x, 8 * 0.5f * Dt, 1e-5f) << "a flyer's step is 8 x speed";
    EXPECT_EQ(Animal(bird).Flag, 1);
    Animal(bird).Pose.Position.y = Pond + 2;  // pushed down (a script's placement)
    Frame();
    EXPECT_FLOAT_EQ(Animal(bird).Pose.Position.y, Pond + 10);
    Animal(bird).Pose.Position = Vector3(0, Pond + 26, 90);  // above its band it sinks
    Frame();
    EXPECT_NEAR(Animal(bird).Pose.Position.y, Pond + 26 - Dt, 1e-4f);
}

// A standing animal begins its walk from the start. A surface swimmer does nothing else in
// that update; a flyer flies and a walker walks on in the same update.
TEST_F(AnimalsTest, AnAnimalStartingToStandBeginsItsWalk) {
    const struct {
        const char* What;
        uint8_t Kind;
        float Y;
        bool Moves;
        float Time;  // the animation time after the update; < 0: only that it grew
    } cases[] = {
        {"a surface swimmer", AnimalKindSwimmer, Pond, false, 0},
        {"a flyer", AnimalKindFlyer, Pond + 12, true, 20 * Dt},
        {"a walker", AnimalKindWalker, 0, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MapAnimalList.clear();
        const int32_t type = AddAnimalType(c.Kind);
        GroundAnimalList[size_t(type)].ModelRows = {Rig()};  // the walker's rig, with its walk
        const int32_t a = Place(type, {0, c.Y, 20}, {1, 0, 0});
        Animal(a).Pose.Action = Stand;
        Animal(a).Pose.AnimationTime = 3;
        Frame();
        EXPECT_EQ(Animal(a).Pose.Action, Walk);
        if (c.Time >= 0)
            EXPECT_NEAR(Animal(a).Pose.AnimationTime, c.Time, 1e-5f);
        else
            EXPECT_GT(Animal(a).Pose.AnimationTime, 0);
        EXPECT_EQ(Animal(a).Pose.Position.x > 0.01f, c.Moves);
        EXPECT_NEAR(Animal(a).Pose.Position.z, 20, 1e-4f);
    }
}

TEST_F(AnimalsTest, AFreeFishBeyondItsHomeTurnsBackAndLevelsOutAfter) {
    const int32_t fish = Place(AddFishType(), {0, 2, 30}, {1, 0, 0}, 1);
    Animal(fish).Home = Vector3(-10.5f, 2, 30);
    Frame();
    EXPECT_EQ(Animal(fish).Turning, 1);
    EXPECT_NEAR(Animal(fish).Pose.Forward.y, Dt, 1e-6f) << "rising a little while it turns";
    Animal(fish).Home = Animal(fish).Pose.Position;
    Frame();
    EXPECT_EQ(Animal(fish).Turning, 0);
    EXPECT_FLOAT_EQ(Animal(fish).Pose.Forward.y, 0);
    EXPECT_FLOAT_EQ(Animal(fish).Pose.Position.y, 2) << "a fish not drawn keeps its home depth";
}

TEST_F(AnimalsTest, ResetFishSettlesTheHookedFishUnderTheSurface) {
    const int32_t type = AddFishType();
    const int32_t walker = Place(AddAnimalType(AnimalKindWalker), {5, 0, 5});
    const int32_t resting = Place(type, {9, 2, 9});  // a free fish standing, from a save
    Animal(resting).Pose.Action = Stand;
    Animal(resting).Pose.AnimationTime = 3;
    const struct {
        float Y, Expected;
    } cases[] = {{0.1f, 0.5f}, {Pond - 0.01f, Pond - 0.2f}, {2, 2}};
    for (const auto& c : cases) {
        const int32_t fish = HookedFish(type, {0, c.Y, 20}, {0, 0.3f, 1}, 0.4f);
        ResetFish();
        const MapAnimalItemType& f = Animal(fish);
        EXPECT_FLOAT_EQ(f.Pose.Position.y, c.Expected);
        ExpectNear(f.Home, f.Pose.Position, 0);
        EXPECT_FLOAT_EQ(f.Pose.Forward.y, 0);
        EXPECT_NEAR(VectorLength(f.Pose.Forward), 1, 1e-6f);
        EXPECT_EQ(PlayerFishing.HookedAnimal, -1);
    }
    EXPECT_FLOAT_EQ(Animal(walker).Speed, 1) << "only fish are reset";
    EXPECT_EQ(Animal(resting).Pose.Action, Walk) << "every fish swims again";
    EXPECT_FLOAT_EQ(Animal(resting).Pose.AnimationTime, 0);
}

// ---- Every kind ----------------------------------------------------------------------------

// The animation clock of one frame, by kind: a free fish standing counts 20 a second and
// wraps at 10; a swimming fish, free or hooked, 20 x speed, a surface swimmer 80 x speed and
// a flyer 20, each wrapping at 20.
TEST_F(AnimalsTest, EachKindsAnimationClock) {
    const struct {
        const char* What;
        uint8_t Kind, Action;
        bool Hooked;
        float Before, After;
    } cases[] = {
        {"a free fish standing", AnimalKindFish, Stand, false, 9.5f, 9.5f + 20 * Dt - 10},
        {"a free fish swimming at 0.5", AnimalKindFish, Walk, false, 0, 20 * Dt * 0.5f},
        {"a hooked fish at 0.5", AnimalKindFish, Walk, true, 19.9f, 19.9f + 20 * Dt * 0.5f - 20},
        {"a surface swimmer at 0.5", AnimalKindSwimmer, Walk, false, 0, 80 * Dt * 0.5f},
        {"a flyer at 0.5", AnimalKindFlyer, Walk, false, 0, 20 * Dt},
    };
    for (const auto& c : cases) {
        ResetPlayerControllerState();
        MapAnimalList.clear();
        const int32_t type = AddAnimalType(c.Kind);
        const int32_t a = c.Hooked ? HookedFish(type, {0, 3, 20}, {1, 0, 0}, 0, 0.5f)
                                   : Place(type, {0, c.Kind == AnimalKindFlyer ? Pond + 12 : 3.0f, 20}, {1, 0, 0}, 0.5f);
        Animal(a).Pose.Action = c.Action;
        Animal(a).Pose.AnimationTime = c.Before;
        Frame();
        EXPECT_NEAR(Animal(a).Pose.AnimationTime, c.After, 1e-4f) << c.What;
    }
}

// Beyond its own home radius each kind turns back, by its own angle (the walker's does not
// grow with speed) and, all but the walker, rising a little while it turns; just inside it
// does not turn. Each swims, walks or flies along +x at speed 2 with its home behind it.
struct HomeCase {
    const char* What;
    uint8_t Kind;
    float Radius, Angle;
    bool Climbs;
};
void PrintTo(const HomeCase& c, std::ostream* os) { *os << c.What; }
class HomeRadiusTest : public AnimalsTest, public ::testing::WithParamInterface<HomeCase> {};

TEST_P(HomeRadiusTest, EachKindTurnsBackBeyondItsOwnHomeRadius) {
    const HomeCase& c = GetParam();
    const int32_t type = AddAnimalType(c.Kind);
    if (c.Kind == AnimalKindWalker) {
        GroundAnimalList[size_t(type)].ModelRows = {Rig()};
        WaterLevel = -100;  // no water for it to shy from
    }
    const float y = c.Kind == AnimalKindFlyer ? Pond + 12 : c.Kind == AnimalKindWalker ? 0.0f : 3.0f;
    // Inside by more than the longest step (a flyer's 8 x 2 / 30).
    for (const float off : {c.Radius + 0.2f, c.Radius - 0.6f}) {
        MapAnimalList.clear();
        const int32_t a = Place(type, {0, y, 30}, {1, 0, 0}, 2);
        Animal(a).Home = Vector3(-off, y, 30);
        Frame();
        const bool beyond = off > c.Radius;
        EXPECT_EQ(Animal(a).Turning, beyond ? 1 : 0) << off << " from home";
        const Vector3Type& f = Animal(a).Pose.Forward;
        EXPECT_NEAR(std::fabs(f.z), beyond ? std::sin(c.Angle) : 0, 1e-3f) << off << " from home";
        EXPECT_NEAR(f.y, beyond && c.Climbs ? Dt : 0, 1e-5f) << off << " from home";
    }
}
INSTANTIATE_TEST_SUITE_P(Kinds, HomeRadiusTest,
                         ::testing::Values(HomeCase{"free fish: 10, 0.1 x speed", AnimalKindFish, 10, 0.2f, true},
                                           HomeCase{"surface swimmer: 4, 0.025 x speed", AnimalKindSwimmer, 4, 0.05f, true},
                                           HomeCase{"walker: 16, 0.025", AnimalKindWalker, 16, 0.025f, false},
                                           HomeCase{"flyer: 50, 0.025 x speed", AnimalKindFlyer, 50, 0.05f, true}),
                         [](const auto& info) { return std::to_string(info.index); });

// A fish or a surface swimmer heading for a shore that rises out of the pond never comes
// within 0.1 of the ground: a step that would stays where the last frame left it (never
// jumping back further), and near the ground it turns until it swims away again.
TEST_F(AnimalsTest, AtTheShoreAnAnimalStopsAndTurnsBack) {
    ShapeGround([](float z) { return z - 19; });  // the bottom rises along z, out of the water at 24
    for (const uint8_t kind : {AnimalKindFish, AnimalKindSwimmer}) {
        SCOPED_TRACE(int(kind));
        MapAnimalList.clear();
        const int32_t a = Place(AddAnimalType(kind), {0, 1, 19.5f}, {0, 0, 1}, 1);
        float nearest = 1, leastAhead = 1;  // leastAhead: the heading's least z
        Vector3Type last = Animal(a).Pose.Position;
        for (int32_t i = 0; i < 600; ++i) {
            Frame();
            const Vector3Type& p = Animal(a).Pose.Position;
            nearest = std::min(nearest, p.y - GetGroundHeight(p.x, p.z));
            ASSERT_LE(VectorDistance(p, last), 1.01f * Dt) << "frame " << i;  // a turn's rise lengthens it a little
            last = p;
            leastAhead = std::min(leastAhead, Animal(a).Pose.Forward.z);
        }
        EXPECT_GE(nearest, 0.1f - 1e-4f);
        EXPECT_LT(nearest, 0.2f) << "it did reach the shore";
        EXPECT_LT(leastAhead, 0) << "and turned back from it";
    }
}

// When a turn ends, the side of the next one is drawn anew, for free and hooked fish alike;
// an animal that kept its side would circle one way for ever.
TEST_F(AnimalsTest, WhenATurnEndsTheNextSideIsDrawnAnew) {
    const int32_t type = AddFishType();
    for (const bool hooked : {false, true}) {
        int32_t sides[2] = {0, 0};
        for (int32_t i = 0; i < 16; ++i) {
            ResetPlayerControllerState();
            MapAnimalList.clear();
            const int32_t a = hooked ? HookedFish(type, {0, 3, 20}, {1, 0, 0}, 0) : Place(type, {0, 3, 20}, {1, 0, 0});
            Animal(a).Turning = 1;
            Animal(a).TurnSign = 1;
            Frame();
            ASSERT_EQ(Animal(a).Turning, 0);
            ++sides[Animal(a).TurnSign > 0 ? 1 : 0];
        }
        EXPECT_GT(sides[0], 0) << (hooked ? "hooked" : "free");
        EXPECT_GT(sides[1], 0) << (hooked ? "hooked" : "free");
    }
}

}  // namespace
