// The choosing rules of the object commands: a type by name or reference, the first, the
// nearest and the owner object, each read through a run as a command would read them.
#include <gtest/gtest.h>

#include "script/ObjectChoice.h"
#include "tests/support/ScriptTestSupport.h"

namespace {

// What the probe saw: argument 1 read as a type name and as a type reference.
struct SeenType {
    int32_t ByName = -2, ByRef = -2, Owner = -2;
};
SeenType& Seen() {
    static SeenType seen;
    return seen;
}
void ReadTypes(ScriptRun& run) {
    Seen() = {ArgObjectType(run, 1), ArgObjectTypeRef(run, 1), OwnerObjectRow(run)};
}

// Three types: "Wall" (Id 7), "Cart" (Id 12), "12" (Id 3), "Gate" (Id 7 again).
class ObjectChoiceWorld : public ScriptTest {
  protected:
    void SetUp() override {
        Wall = AddNamedObjectType("Wall");
        Cart = AddNamedObjectType("Cart");
        Twelve = AddNamedObjectType("12");
        Gate = AddNamedObjectType("Gate");
        GroundObjectList[size_t(Wall)].TypeNumber = 7;
        GroundObjectList[size_t(Cart)].TypeNumber = 12;
        GroundObjectList[size_t(Twelve)].TypeNumber = 3;
        GroundObjectList[size_t(Gate)].TypeNumber = 7;
        Seen() = {};
    }
    int32_t Wall = -1, Cart = -1, Twelve = -1, Gate = -1;
};

struct TypeCase {
    const char* Argument;
    int32_t ByName, ByRef;  // indices into {Wall, Cart, "12", Gate}, -1 none
};
void PrintTo(const TypeCase& c, std::ostream* os) { *os << '"' << c.Argument << '"'; }

class ObjectTypeChoiceTest : public ObjectChoiceWorld, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(ObjectTypeChoiceTest, ReadsTheTypeByNameOrReference) {
    const TypeCase& c = GetParam();
    const ProbeCommand probe(ScriptCode("MOUSE_SPEED"), &ReadTypes);
    const TestScript script(std::string("#276#PROBE, ") + c.Argument,
                            {{"T7", 6.5f}, {"TNEG", -1}, {"TNONE", 40}, {"WALL", 12}});
    script.Run();
    const int32_t rows[] = {Wall, Cart, Twelve, Gate};
    EXPECT_EQ(Seen().ByName, c.ByName < 0 ? -1 : rows[c.ByName]);
    EXPECT_EQ(Seen().ByRef, c.ByRef < 0 ? -1 : rows[c.ByRef]);
}

INSTANTIATE_TEST_SUITE_P(
    Types, ObjectTypeChoiceTest,
    ::testing::Values(
        // Names, upper-cased; a name beats the variable and the Id of the same text.
        TypeCase{"Wall", 0, 0}, TypeCase{"cart", 1, 1}, TypeCase{"wall", 0, 0},
        TypeCase{"12", 2, 2},
        // Ids: the first row with the Id; the whole argument must be an integer.
        TypeCase{"7", -1, 0}, TypeCase{"$C", -1, 1}, TypeCase{"7x", -1, -1}, TypeCase{"-7", -1, -1},
        TypeCase{"99", -1, -1},
        // Owner variables, rounded by RoundFloat (6.5 gives 7); a negative Id gives none.
        TypeCase{"T7", -1, 0}, TypeCase{"TNEG", -1, -1}, TypeCase{"TNONE", -1, -1},
        TypeCase{"NOPE", -1, -1}, TypeCase{"", -1, -1}));

// First and nearest: rows of Wall and Cart around the origin.
class ObjectChoiceTest : public ObjectChoiceWorld {};

TEST_F(ObjectChoiceTest, FirstIsTheLowestRowOfTheType) {
    PlaceObject(Cart, Vector3(0, 0, 0));
    const int32_t firstWall = PlaceObject(Wall, Vector3(9, 0, 0));
    PlaceObject(Wall, Vector3(1, 0, 0));
    EXPECT_EQ(FirstObjectOfType(Wall), firstWall);
    EXPECT_EQ(FirstObjectOfType(Gate), -1);
    EXPECT_EQ(FirstObjectOfType(-1), -1);
}

struct NearCase {
    const char* What;
    Vector3Type From;
    float Within;
    int32_t Expected;  // row, -1 none
};
void PrintTo(const NearCase& c, std::ostream* os) { *os << c.What; }
class NearObjectChoiceTest : public ObjectChoiceWorld, public ::testing::WithParamInterface<NearCase> {};

TEST_P(NearObjectChoiceTest, TakesTheStrictlyNearestWithinTheDistance) {
    // Rows: 0 a cart at the origin, 1 a wall 5 off, 2 a wall 5 off the other way (a tie),
    // 3 a wall at the origin raised by 4 (its location is 4 up).
    PlaceObject(Cart, Vector3(0, 0, 0));
    PlaceObject(Wall, Vector3(5, 0, 0));
    PlaceObject(Wall, Vector3(-5, 0, 0));
    PlaceObject(Wall, Vector3(0, 0, 0), /*heightOffset=*/4);
    const NearCase& c = GetParam();
    EXPECT_EQ(NearObjectOfType(Wall, c.From, c.Within), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Near, NearObjectChoiceTest,
    ::testing::Values(NearCase{"height offset counts", Vector3(0, 4, 0), 1, 3},
                      NearCase{"raised one is 4 off", Vector3(0, 0, 0), 4.5f, 3},
                      NearCase{"distance equal to the limit fails", Vector3(0, 0, 0), 4, -1},
                      NearCase{"tie goes to the lower row", Vector3(0, -10, 0), 100, 1},
                      NearCase{"nearer later row wins", Vector3(-4, 0, 0), 2, 2},
                      NearCase{"zero distance never acts", Vector3(5, 0, 0), 0, -1}));

TEST_F(ObjectChoiceTest, NearestReportsItsDistanceAndNothingForAnEmptyType) {
    PlaceObject(Wall, Vector3(3, 0, 4));
    const NearestObjectType wall = NearestObjectOfType(Wall, Vector3(0, 0, 0));
    EXPECT_EQ(wall.Row, 0);
    EXPECT_FLOAT_EQ(wall.Distance, 5);
    EXPECT_EQ(NearestObjectOfType(Cart, Vector3(0, 0, 0)).Row, -1);
    EXPECT_EQ(NearObjectOfType(Cart, Vector3(0, 0, 0), 1e9f), -1);
}

TEST_F(ObjectChoiceTest, OnlyAPlacedObjectOwnerIsAnOwnerObject) {
    const ProbeCommand probe(ScriptCode("MOUSE_SPEED"), &ReadTypes);
    const TestScript script("#276#PROBE, Wall");
    PlaceObject(Wall, Vector3(0, 0, 0));
    const int32_t second = PlaceObject(Wall, Vector3(1, 0, 0));
    MakePlayer("Hero", Vector3(0, 0, 0));
    struct {
        uint8_t Kind;
        int32_t Index, Expected;
    } cases[] = {{OwnerObject, second, second}, {OwnerObject, 2, -1},          {OwnerGlobal, -1, -1},
                 {OwnerCharacter, PlayerInstance, -1}, {OwnerObject, -1, -1}, {OwnerItem, 0, -1}};
    for (const auto& c : cases) {
        Seen() = {};
        script.Run(c.Kind, c.Index);
        EXPECT_EQ(Seen().Owner, c.Expected) << int(c.Kind) << "/" << c.Index;
    }
}

}  // namespace
