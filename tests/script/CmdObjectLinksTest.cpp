// Linking objects to a parent object in the parent's frame, and releasing links of objects
// and of the characters fixed to them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ObjectWorldTestSupport.h"
#include "world/UnitObjectLinks.h"

namespace {

// Walls A (0, 0, 10) facing +z and B (0, 0, 3) facing +x; carts C (0, 0, 5) facing +x,
// D (3, 0, 4) facing -x and E (0, 0, 7), already linked to A. Seen from the origin (the
// global owner) C and D tie at 5 and B is the nearest wall; the cart type keeps the two
// link parameters.
class LinkWorld : public ObjectWorldTest {
  protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        A = PlaceAt(Wall, Vector3(0, 0, 10), 0, Vector3(0, 0, 1));
        B = PlaceAt(Wall, Vector3(0, 0, 3), 0, Vector3(1, 0, 0));
        C = PlaceAt(Cart, Vector3(0, 0, 5), 0, Vector3(1, 0, 0));
        D = PlaceAt(Cart, Vector3(3, 0, 4), 0, Vector3(-1, 0, 0));
        E = PlaceAt(Cart, Vector3(0, 0, 7));
        Object(E).LinkKind = LinkToObject;
        Object(E).LinkIndex = A;
        GroundObjectList[size_t(Cart)].Vars = MakeScriptVars({{"PARAMETER0"}, {"PARAMETER1"}});
    }
    int32_t A = -1, B = -1, C = -1, D = -1, E = -1;
};

struct LinkSeen {
    int32_t Child = -1;
    float Parameter0 = 0, Parameter1 = 0;
};
LinkSeen& Seen() {
    static LinkSeen seen;
    return seen;
}
void SeeLink(const RaisedEventType& e) {
    if (e.Event != ObjectEventLink) return;
    const ScriptVarType& vars = *GroundObjectList[1].Vars;  // the cart type
    Seen() = {e.OwnerIndex, vars[0].Value, vars[1].Value};
}

struct LinkCase {
    const char* Line;
    char Owner;           // 'g' global, or the object letter
    char Child, Parent;   // '-' no link made
    Vector3Type Offset, Direction;
    float Distance;
    float Parameter1;     // the dot product of the two directions
};
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.Line << " for " << c.Owner; }
class ObjectLinkTest : public LinkWorld, public ::testing::WithParamInterface<LinkCase> {
  protected:
    int32_t Row(char letter) const { return letter == '-' || letter == 'g' ? -1 : letter - 'A'; }
};

TEST_P(ObjectLinkTest, LinksTheChildInTheParentsFrame) {
    const LinkCase& c = GetParam();
    Seen() = {};
    EventRecorder::Answer() = &SeeLink;
    TestScript(c.Line).Run(c.Owner == 'g' ? OwnerGlobal : OwnerObject, Row(c.Owner));
    int32_t linked = 0;
    for (int32_t row : {A, B, C, D}) linked += Object(row).LinkKind == LinkToObject;
    if (c.Child == '-') {
        EXPECT_EQ(linked, 0);
        EXPECT_TRUE(ActiveObjectList.empty());
        EXPECT_EQ(Seen().Child, -1);
        return;
    }
    const MapObjectItemType& o = Object(Row(c.Child));
    EXPECT_EQ(linked, 1);
    EXPECT_EQ(o.LinkKind, LinkToObject);
    EXPECT_EQ(o.LinkIndex, Row(c.Parent));
    EXPECT_NEAR(o.LinkOffset.x, c.Offset.x, 1e-5f);
    EXPECT_NEAR(o.LinkOffset.y, c.Offset.y, 1e-5f);
    EXPECT_NEAR(o.LinkOffset.z, c.Offset.z, 1e-5f);
    EXPECT_NEAR(o.LinkDirection.x, c.Direction.x, 1e-5f);
    EXPECT_NEAR(o.LinkDirection.z, c.Direction.z, 1e-5f);
    EXPECT_NEAR(o.LinkUp.y, 1, 1e-5f);
    EXPECT_NEAR(o.LinkDistance, c.Distance, 1e-5f);
    ASSERT_EQ(ActiveObjectList.size(), 1u);
    EXPECT_EQ(ActiveObjectList[0].ObjectIndex, Row(c.Child));
    // The child's link handler saw the parent type's Id and the two directions' product.
    EXPECT_EQ(Seen().Child, Row(c.Child));
    EXPECT_EQ(Seen().Parameter0, float(GroundObjectList[size_t(Object(Row(c.Parent)).ObjectType)].TypeNumber));
    EXPECT_NEAR(Seen().Parameter1, c.Parameter1, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Links, ObjectLinkTest,
    ::testing::Values(
        // The nearest wall and the nearest cart (a later one on a tie, a linked one too):
        // D's offset (3, 0, 1) from B facing +x is 1 to B's right... in B's frame (-1, 0, 3).
        LinkCase{"OBJECT_LINK_OBJ_NEAR, Wall, Cart, 100", 'g', 'D', 'B', {-1, 0, 3}, {0, 0, -1}, std::sqrt(10.0f), -1},
        LinkCase{"OBJECT_LINK_OBJ_NEAR, Wall, Cart, 0", 'g', 'D', 'B', {-1, 0, 3}, {0, 0, -1}, std::sqrt(10.0f), -1},
        LinkCase{"OBJECT_LINK_OBJ_NEAR, 7, 8", 'g', 'D', 'B', {-1, 0, 3}, {0, 0, -1}, std::sqrt(10.0f), -1},
        // One type for both: the nearest object is linked to itself.
        LinkCase{"OBJECT_LINK_OBJ_NEAR, Cart, Cart", 'g', 'D', 'D', {0, 0, 0}, {0, 0, 1}, 0, 1},
        LinkCase{"OBJECT_LINK_OBJ_NEAR, Wall, Gate", 'g', '-', '-', {}, {}, 0, 0},
        // The owner's nearest free cart: E, nearer but linked, is skipped; a parent facing +z
        // keeps the offset and axes as they are.
        LinkCase{"OBJECT_LINK_OBJ_NEAR_OWNER, Cart, 1", 'A', 'C', 'A', {0, 0, -5}, {1, 0, 0}, 5, 0},
        LinkCase{"OBJECT_LINK_OBJ_NEAR_OWNER, Cart, 1", 'C', 'C', 'C', {0, 0, 0}, {0, 0, 1}, 0, 1},
        LinkCase{"OBJECT_LINK_OBJ_NEAR_OWNER, Cart, 1", 'g', '-', '-', {}, {}, 0, 0}));

// The offset runs between the two locations, each with its height offset.
TEST_F(LinkWorld, TheOffsetIsMeasuredBetweenTheLocations) {
    Object(B).HeightOffset = 2;
    Object(C).HeightOffset = Object(D).HeightOffset = 1;  // C and D still tie
    TestScript("OBJECT_LINK_OBJ_NEAR, Wall, Cart").Run();
    EXPECT_EQ(Object(D).LinkIndex, B);
    EXPECT_NEAR(Object(D).LinkOffset.y, -1, 1e-5f);
    EXPECT_NEAR(Object(D).LinkDistance, std::sqrt(11.0f), 1e-5f);
}

TEST(ParentFrameTest, AVectorAheadOfAParentFacingXIsAheadInItsFrame) {
    const Vector3Type v = InParentFrame(Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(2, 0, 0));
    EXPECT_NEAR(v.x, 0, 1e-6f);
    EXPECT_NEAR(v.z, 2, 1e-6f);
    // An up not perpendicular to the direction is made so first.
    const Vector3Type w = InParentFrame(Vector3(0, 0, 2), Vector3(0, 1, 1), Vector3(0, 3, 0));
    EXPECT_NEAR(w.y, 3, 1e-5f);
}

struct FreeCase {
    const char* Line;
    char Owner;
    const char* Linked;  // B, C, D and the smith: 'L' linked, '-' free
};
void PrintTo(const FreeCase& c, std::ostream* os) { *os << c.Line << " for " << c.Owner; }
class ObjectLinkFreeTest : public LinkWorld, public ::testing::WithParamInterface<FreeCase> {};

TEST_P(ObjectLinkFreeTest, ReleasesTheObjectOrWhatIsLinkedToIt) {
    const FreeCase& c = GetParam();
    // B on A; C and the smith on B; D on C.
    const auto link = [](MapObjectItemType& o, int32_t parent) {
        o.LinkKind = LinkToObject;
        o.LinkIndex = parent;
        o.LinkOffset = Vector3(1, 2, 3);
        o.LinkDirection = o.LinkUp = Vector3(1, 0, 0);
        o.LinkDistance = 4;
    };
    link(Object(B), A);
    link(Object(C), B);
    link(Object(D), C);
    const int32_t smith = AddNamedCharacter("Smith");
    CharacterList[size_t(smith)].Attached = LinkToObject;
    CharacterList[size_t(smith)].LinkParent = B;
    CharacterList[size_t(smith)].LinkOffset = Vector3(1, 2, 3);
    ActiveObjectList = {{1, C}};
    TestScript(c.Line).Run(c.Owner == 'g' ? OwnerGlobal : OwnerObject, c.Owner == 'g' ? -1 : c.Owner - 'A');
    std::string linked;
    for (int32_t row : {B, C, D}) {
        const MapObjectItemType& o = Object(row);
        linked += o.LinkKind == LinkToObject ? 'L' : '-';
        if (o.LinkKind == 0) {
            EXPECT_EQ(o.LinkIndex, -1);
            EXPECT_EQ(o.LinkOffset.x, 0);
            EXPECT_EQ(o.LinkDirection.z, 1);
            EXPECT_EQ(o.LinkUp.y, 1);
            EXPECT_EQ(o.LinkDistance, 0);
        }
    }
    const CharacterItemType& s = CharacterList[size_t(smith)];
    linked += s.Attached == LinkToObject ? 'L' : '-';
    if (s.Attached == 0) {
        EXPECT_EQ(s.LinkParent, -1);
        EXPECT_EQ(s.LinkOffset.x, 0);
    }
    EXPECT_EQ(linked, c.Linked) << c.Line;
    ASSERT_EQ(ActiveObjectList.size(), 1u);
    EXPECT_EQ(ActiveObjectList[0].Active, 1);  // releases leave the motion list alone
}

INSTANTIATE_TEST_SUITE_P(Frees, ObjectLinkFreeTest,
                         ::testing::Values(FreeCase{"OBJECT_LINK_FREE_OWNER, 1", 'B', "-LLL"},
                                           FreeCase{"OBJECT_LINK_FREE_OWNER, 0", 'B', "L-L-"},
                                           FreeCase{"OBJECT_LINK_FREE_OWNER, 5", 'B', "L-L-"},
                                           FreeCase{"OBJECT_LINK_FREE_OWNER, 1", 'g', "LLLL"},
                                           // The nearest wall is B, whatever the radius.
                                           FreeCase{"OBJECT_LINK_FREE_NEAR, Wall, 0, 0", 'g', "-LLL"},
                                           FreeCase{"OBJECT_LINK_FREE_NEAR, Wall, 1, 0", 'g', "L-L-"},
                                           FreeCase{"OBJECT_LINK_FREE_NEAR, 7, 2", 'g', "--L-"},
                                           FreeCase{"OBJECT_LINK_FREE_NEAR, Wall, -1", 'g', "LLLL"},
                                           FreeCase{"OBJECT_LINK_FREE_NEAR, Gate, 2", 'g', "LLLL"}));

// Two parents with their own children: A carries B, C, E, F and the smith; B carries D, the
// miller and the baker; the tanner is fixed to nothing. F, at (0, 0, 1), is the object
// nearest the origin but hangs on A. Each link has its own pose, so a link left whole is
// seen to be.
struct OwnLinksCase {
    const char* Line;
    char Owner;
    const char* Linked;  // B, C, D, E, F, smith, miller, baker, tanner: 'L' linked, '-' free
};
void PrintTo(const OwnLinksCase& c, std::ostream* os) { *os << c.Line << " for " << c.Owner; }
class ObjectLinkFreeOwnTest : public LinkWorld, public ::testing::WithParamInterface<OwnLinksCase> {};

TEST_P(ObjectLinkFreeOwnTest, ReleasesOnlyTheLinksOfThatObject) {
    const OwnLinksCase& c = GetParam();
    const int32_t F = PlaceAt(Cart, Vector3(0, 0, 1));
    const std::pair<int32_t, int32_t> objectLinks[] = {{B, A}, {C, A}, {D, B}, {E, A}, {F, A}};
    for (const auto& [child, parent] : objectLinks) {
        MapObjectItemType& o = Object(child);
        o.LinkKind = LinkToObject;
        o.LinkIndex = parent;
        o.LinkOffset = Vector3(float(child), 2, 3);
        o.LinkDirection = Vector3(1, 0, 0);
        o.LinkUp = Vector3(0, 0, 1);
        o.LinkDistance = float(child) + 4;
    }
    const struct {
        const char* Name;
        int32_t Parent;  // -1: fixed to nothing
    } people[] = {{"Smith", A}, {"Miller", B}, {"Baker", B}, {"Tanner", -1}};
    std::vector<int32_t> characters;
    for (const auto& p : people) {
        const int32_t row = AddNamedCharacter(p.Name);
        characters.push_back(row);
        if (p.Parent < 0) continue;
        CharacterItemType& ch = CharacterList[size_t(row)];
        ch.Attached = LinkToObject;
        ch.LinkParent = p.Parent;
        ch.LinkOffset = Vector3(float(row), 5, 6);
        ch.LinkDirection = Vector3(-1, 0, 0);
        ch.LinkUp = Vector3(0, 0, -1);
    }
    TestScript(c.Line).Run(c.Owner == 'g' ? OwnerGlobal : OwnerObject, c.Owner == 'g' ? -1 : c.Owner - 'A');

    std::string linked;
    for (const auto& [child, parent] : objectLinks) {
        SCOPED_TRACE(std::string("object ") + char('A' + child));
        const MapObjectItemType& o = Object(child);
        const bool kept = o.LinkKind == LinkToObject;
        linked += kept ? 'L' : '-';
        // A kept link is whole; a released one is cleared throughout.
        EXPECT_EQ(o.LinkIndex, kept ? parent : -1);
        EXPECT_EQ(o.LinkOffset.x, kept ? float(child) : 0);
        EXPECT_EQ(o.LinkOffset.y, kept ? 2 : 0);
        EXPECT_EQ(o.LinkDirection.x, kept ? 1 : 0);
        EXPECT_EQ(o.LinkDirection.z, kept ? 0 : 1);
        EXPECT_EQ(o.LinkUp.y, kept ? 0 : 1);
        EXPECT_EQ(o.LinkDistance, kept ? float(child) + 4 : 0);
    }
    for (size_t i = 0; i < characters.size(); ++i) {
        SCOPED_TRACE(people[i].Name);
        const CharacterItemType& ch = CharacterList[size_t(characters[i])];
        const bool kept = ch.Attached == LinkToObject;
        linked += kept ? 'L' : '-';
        EXPECT_EQ(ch.LinkParent, kept ? people[i].Parent : -1);
        EXPECT_EQ(ch.LinkOffset.x, kept ? float(characters[i]) : 0);
        EXPECT_EQ(ch.LinkOffset.y, kept ? 5 : 0);
        EXPECT_EQ(ch.LinkDirection.x, kept ? -1 : 0);
        EXPECT_EQ(ch.LinkDirection.z, kept ? 0 : 1);
        EXPECT_EQ(ch.LinkUp.y, kept ? 0 : 1);
    }
    EXPECT_EQ(linked, c.Linked) << c.Line;
}

INSTANTIATE_TEST_SUITE_P(
    OwnLinks, ObjectLinkFreeOwnTest,
    ::testing::Values(
        // A's children go, B's stay on B, though B itself is one of A's.
        OwnLinksCase{"OBJECT_LINK_FREE_OWNER, 0", 'A', "--L---LL-"},
        OwnLinksCase{"OBJECT_LINK_FREE_OWNER, 0", 'B', "LL-LLL---"},
        // Seen from the origin the nearest wall is B, whatever the radius: F, nearer still but
        // a cart hanging on A, keeps its link, as do A's other children.
        OwnLinksCase{"OBJECT_LINK_FREE_NEAR, Wall, 1, 100", 'g', "LL-LLL---"},
        OwnLinksCase{"OBJECT_LINK_FREE_NEAR, Wall, 2, 0", 'g', "-L-LLL---"},
        OwnLinksCase{"OBJECT_LINK_FREE_NEAR, Wall, 0, 100", 'g', "-LLLLLLL-"},
        // Seen from E, at (0, 0, 7), the nearest wall is A: E frees itself with the rest of A's.
        OwnLinksCase{"OBJECT_LINK_FREE_NEAR, Wall, 1, 0", 'E', "--L---LL-"}));

}  // namespace
