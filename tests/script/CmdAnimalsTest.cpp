// The animal commands on flat ground at height 0 around the player at (40, 0, 40), with
// the deer and hare types, and ADD_CHARACTER on a placed template.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/UnitRandom.h"
#include "world/UnitCharacterClone.h"
#include "world/UnitGrid.h"
#include "tests/support/ScriptTestSupport.h"
#include "tests/support/WorldModelTestSupport.h"
#include "tests/support/WorldTestSupport.h"

namespace {

class AnimalWorld : public ScriptTest {
  protected:
    void SetUp() override {
        MakePlayer("Hero", Vector3(40, 0, 40));
        Deer = AddNamedRow(GroundAnimalList, "Deer");
        Hare = AddNamedRow(GroundAnimalList, "Hare");
        GroundAnimalList[size_t(Hare)].Enabled = 0;
        GroundAnimalList[size_t(Hare)].Controled = 5;
    }
    static int32_t AddAnimal(int32_t type, Vector3Type at) {
        MapAnimalItemType a;
        a.Animal = type;
        a.Pose.Position = at;
        MapAnimalList.push_back(a);
        return int32_t(MapAnimalList.size()) - 1;
    }
    static float Horizontal(const Vector3Type& a, const Vector3Type& b) { return std::hypot(a.x - b.x, a.z - b.z); }
    int32_t Deer = -1, Hare = -1;
};

struct AddCase {
    const char* Line;
    size_t Added;
    float LowestY, HighestY;  // the heights the animals stand at
};
void PrintTo(const AddCase& c, std::ostream* os) { *os << c.Line; }
class AnimalAddTest : public AnimalWorld, public ::testing::WithParamInterface<AddCase> {};

TEST_P(AnimalAddTest, PlacesTheAnimalsOnTheDiscAroundTheOwner) {
    const AddCase& c = GetParam();
    TestScript(c.Line).Run();
    ASSERT_EQ(MapAnimalList.size(), c.Added);
    for (const MapAnimalItemType& a : MapAnimalList) {
        EXPECT_LE(Horizontal(a.Pose.Position, PlayerPose.Position), 12.0f);
        EXPECT_GE(a.Pose.Position.y, c.LowestY);
        EXPECT_LE(a.Pose.Position.y, c.HighestY);
        EXPECT_NEAR(VectorLength(a.Pose.Forward), 1, 1e-5f);
        EXPECT_EQ(a.Pose.Forward.y, 0);
        EXPECT_EQ(a.Pose.Up.y, 1);
        EXPECT_EQ(a.Speed, 1);
        EXPECT_TRUE(a.TurnSign == 1 || a.TurnSign == -1);
        EXPECT_EQ(a.CellX, GetCellX(a.Pose.Position.x, a.Pose.Position.z));
        EXPECT_EQ(MapAnimalCells[CellIndex(a.CellX, a.CellY)].IndexOf(int32_t(&a - MapAnimalList.data())) >= 0,
                  true);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Adds, AnimalAddTest,
    ::testing::Values(AddCase{"ANIMAL_ADD, Deer, 20, -1, 1, 0, 0, 12", 20, 0, 0},
                      AddCase{"ANIMAL_ADD, deer, 6, -1, 1, 5, 10, 12", 6, 5, 10},
                      AddCase{"ANIMAL_ADD, Deer, 0, -1, 1, 0, 0, 12", 0, 0, 0},
                      AddCase{"ANIMAL_ADD, Deer, -4, -1, 1, 0, 0, 12", 0, 0, 0},
                      AddCase{"ANIMAL_ADD, Elk, 5, -1, 1, 0, 0, 12", 0, 0, 0},
                      // Ground at 0 outside the range, a height range under the ground:
                      // no place anywhere, so the command gives up.
                      AddCase{"ANIMAL_ADD, Deer, 3, 1, 2, 0, 0, 12", 0, 0, 0},
                      AddCase{"ANIMAL_ADD, Deer, 3, -2, -1, 0, 0, 12", 0, 0, 0},
                      AddCase{"ANIMAL_ADD, Deer, 3, -1, 1, -5, -1, 12", 0, 0, 0},
                      // Every point lies farther than a negative radius: none is taken.
                      AddCase{"ANIMAL_ADD, Deer, 3, -1, 1, 0, 0, -5", 0, 0, 0}));

TEST_F(AnimalWorld, TheDrawsComeInTheirOrderAndTheTypeGivesTheSwitches) {
    TestScript("ANIMAL_ADD, Hare, 1, -1, 1, 5, 10, 8").Run();
    ASSERT_EQ(MapAnimalList.size(), 1u);
    // Replay the draws: x, z, y, heading x, heading z, turn sign (retrying points off the disc).
    SeedFrameRandom(1);
    float x = 0, z = 0;
    do {
        x = 40 + (FrameRandom() - 0.5f) * 2 * 8;
        z = 40 + (FrameRandom() - 0.5f) * 2 * 8;
    } while ((x - 40) * (x - 40) + (z - 40) * (z - 40) > 64);
    const float y = 5 + FrameRandom() * 5;
    const float hx = FrameRandom() - 0.5f, hz = FrameRandom() - 0.5f;
    const float turn = FrameRandom() > 0.5f ? 1.0f : -1.0f;
    const MapAnimalItemType& a = MapAnimalList[0];
    EXPECT_EQ(a.Pose.Position.x, x);
    EXPECT_EQ(a.Pose.Position.z, z);
    EXPECT_EQ(a.Pose.Position.y, y);
    EXPECT_EQ(a.Pose.PreviousPosition.y, y);
    EXPECT_NEAR(a.Pose.Forward.x, VectorNormalize(Vector3(hx, 0, hz)).x, 1e-6f);
    EXPECT_EQ(a.TurnSign, turn);
    EXPECT_EQ(a.Animal, Hare);
    EXPECT_EQ(a.Visible, 1);
    EXPECT_EQ(a.Enabled, 0);
    EXPECT_EQ(a.Controlled, 1);
    EXPECT_EQ(a.Home.x, 0);
}

TEST_F(AnimalWorld, EveryAddClearsTheMarksAndFilesEveryAnimalAgain) {
    const int32_t old = AddAnimal(Deer, Vector3(100, 0, 100));
    MapAnimalList[size_t(old)].Highlighted = 1;
    MapAnimalList[size_t(old)].CellX = GetCellX(100, 100);
    MapAnimalList[size_t(old)].CellY = GetCellY(100, 100);
    TestScript("ANIMAL_ADD, Deer, 0, -1, 1, 0, 0, 12").Run();
    EXPECT_EQ(MapAnimalList[size_t(old)].Highlighted, 0);
    EXPECT_EQ(ListOf(MapAnimalCells[CellIndex(GetCellX(100, 100), GetCellY(100, 100))]), std::vector<int32_t>{old});
    MapAnimalList[size_t(old)].Highlighted = 1;
    TestScript("ANIMAL_ADD, Nothing, 0, -1, 1, 0, 0, 12").Run();
    EXPECT_EQ(MapAnimalList[size_t(old)].Highlighted, 1);
}

TEST_F(AnimalWorld, AnAddWithNoPlaceToStandGivesUpAndSaysSo) {
    EngineLogCapture log;
    TestScript("ANIMAL_ADD, Deer, 3, 1, 2, 0, 0, 12\nSET, AFTER, 1", {{"AFTER"}}).Run();
    EXPECT_TRUE(MapAnimalList.empty());
    EXPECT_NE(log.Text().find("ANIMAL_ADD DEER"), std::string::npos) << log.Text();
}

// A count of two billion in one line is not bounded by the line limit of a run: the map's
// animal limit stops it, with a note in the log.
TEST_F(AnimalWorld, AddStopsAtTheMapsAnimalLimit) {
    struct LimitGuard {
        ~LimitGuard() { MapAnimalLimit = DefaultMapAnimalLimit; }
    } guard;
    AddAnimal(Deer, Vector3(100, 0, 100));
    MapAnimalLimit = 4;
    const EngineLogCapture log;
    TestScript("ANIMAL_ADD, Deer, 2000000000, -1, 1, 0, 0, 12").Run();
    EXPECT_EQ(MapAnimalList.size(), 4u);
    EXPECT_NE(log.Text().find("the map is full; 1999999997 not added"), std::string::npos) << log.Text();
}

struct NearCase {
    const char* Line;
    int32_t NearType, FarType;  // the types of the deer 10 and 20 units off afterwards
    uint8_t NearVisible, FarVisible;
    uint8_t StartVisible = 1;  // every animal's before the line
    float Height = 0;          // every animal stands this high above the owner
};
void PrintTo(const NearCase& c, std::ostream* os) { *os << c.Line; }
class AnimalNearTest : public AnimalWorld, public ::testing::WithParamInterface<NearCase> {};

TEST_P(AnimalNearTest, ActsOnTheNearestAnimalOfTheTypeWithinTheRange) {
    const NearCase& c = GetParam();
    AddAnimal(Hare, Vector3(41, 0, 40));
    const int32_t farDeer = AddAnimal(Deer, Vector3(60, 0, 40));
    const int32_t nearDeer = AddAnimal(Deer, Vector3(40, 0, 50));
    AddAnimal(Deer, Vector3(40, 0, 30));  // as near as nearDeer, but later: the first wins
    for (MapAnimalItemType& a : MapAnimalList) a.Visible = c.StartVisible, a.Pose.Position.y = c.Height;
    TestScript(c.Line).Run();
    EXPECT_EQ(MapAnimalList[size_t(nearDeer)].Animal, c.NearType);
    EXPECT_EQ(MapAnimalList[size_t(farDeer)].Animal, c.FarType);
    EXPECT_EQ(MapAnimalList[size_t(nearDeer)].Visible, c.NearVisible);
    EXPECT_EQ(MapAnimalList[size_t(farDeer)].Visible, c.FarVisible);
    EXPECT_EQ(MapAnimalList[0].Animal, 1);  // the hare stays
    EXPECT_EQ(MapAnimalList[3].Animal, 0);
}

INSTANTIATE_TEST_SUITE_P(Nearest, AnimalNearTest,
                         ::testing::Values(NearCase{"ANIMAL_CHANGE_NEAR, Deer, Hare, 11", 1, 0, 1, 1},
                                           NearCase{"ANIMAL_CHANGE_NEAR, Deer, Hare, 10", 0, 0, 1, 1},
                                           NearCase{"ANIMAL_CHANGE_NEAR, Deer, Elk, 50", 0, 0, 1, 1},
                                           NearCase{"ANIMAL_VISIBLE_NEAR, Deer, 50, 0", 0, 0, 0, 1},
                                           NearCase{"ANIMAL_VISIBLE_NEAR, DEER, 10, 0", 0, 0, 1, 1},
                                           NearCase{"ANIMAL_VISIBLE_NEAR, Deer, 50, 0.9", 0, 0, 0, 1},
                                           NearCase{"ANIMAL_VISIBLE_NEAR, Deer, 50, 1", 0, 0, 1, 0, 0},
                                           // 10 units off along the ground, 12.8 through the air
                                           NearCase{"ANIMAL_CHANGE_NEAR, Deer, Hare, 11", 0, 0, 1, 1, 1, 8}));

// A solid platform 3 x 3 and 1 high on flat ground at the owner's feet: no animal is put
// on it or under it.
class AnimalPlatformTest : public WorldModelTest {
  protected:
    void SetUp() override {
        WorldModelTest::SetUp();
        for (int32_t i = 0; i < MapWidth * MapHeight; ++i) ResetGroundCell(GroundCellGrid[i]);
        MakePlayer("Hero", Vector3(0, 0, 0));
        AddNamedRow(GroundAnimalList, "Deer");
        const int32_t platform =
            SolidType(LoadModel("platform", {{"Top", Box({-1.5f, 0, -1.5f}, {1.5f, 1, 1.5f}), {}}}));
        GroundObjectList[size_t(platform)].SurfaceFlag = true;  // one can stand on it
        AddMapObject(platform, 0, 0);
        RebuildObjectGrid();
    }
    ScriptTestReset Reset;  // first: the recorder below installs itself on the reset tables
    EventRecorder Events;
};

TEST_F(AnimalPlatformTest, NoAnimalIsPutOnOrUnderAnObject) {
    TestScript("ANIMAL_ADD, Deer, 20, -1, 1, 0, 0, 3").Run();
    ASSERT_EQ(MapAnimalList.size(), 20u);
    for (const MapAnimalItemType& a : MapAnimalList) {
        const Vector3Type& p = a.Pose.Position;
        EXPECT_TRUE(std::abs(p.x) > 1.5f || std::abs(p.z) > 1.5f)
            << "a deer on the platform at " << p.x << ", " << p.y << ", " << p.z;
    }
}

TEST_F(AnimalWorld, AddCharacterMakesOneCloneForEachTemplateAndKey) {
    const int32_t guard = AddNamedCharacter("Guard");
    CharacterList[size_t(guard)].CharacterId = 7;
    PlaceCharacter(guard, Vector3(3, 0, 3));
    TestScript("ADD_CHARACTER, 7, 1\nADD_CHARACTER, 7, 1\nADD_CHARACTER, 7, 2\nADD_CHARACTER, 8, 1").Run();
    ASSERT_EQ(CharacterList.size(), 4u);
    EXPECT_EQ(CharacterList[2].CharacterId, 102);
    EXPECT_EQ(CharacterList[2].Name, "102");
    EXPECT_EQ(CharacterList[2].ScriptedAction, ClonedScriptedAction);
    EXPECT_EQ(CharacterList[3].CharacterId, 103);
    EXPECT_EQ(MapCharacterList.size(), 4u);
    EXPECT_EQ(MapCharacterList[2].Pose.Position.x, 3);
}

}  // namespace
