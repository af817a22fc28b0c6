// Object commands run by a conversation: bound to the partner (its position when the
// command runs, its character's variables), some measuring to objects' bases and naming
// types only by name, OBJECT_DESC taking only its first three arguments.
#include <gtest/gtest.h>

#include "tests/support/ScriptTestSupport.h"

namespace {

// The partner stands at (4, 0, 4); a wall stands 2.5 from it with its height offset 2 (3.2
// to its raised location), another 10 off; the player is far away.
class TalkObjectWorld : public ScriptTest {
  protected:
    void SetUp() override {
        MapWidth = MapHeight = 64;
        Wall = AddNamedObjectType("Wall");
        Gate = AddNamedObjectType("Gate");
        GroundObjectList[size_t(Wall)].TypeNumber = 7;
        PlaceObject(Wall, Vector3(6.5f, 0, 4), /*heightOffset=*/2);
        PlaceObject(Wall, Vector3(14, 0, 4));
        MakePlayer("Hero", Vector3(100, 0, 100));
        const int32_t smith = AddNamedCharacter("Smith");
        CharacterList[size_t(smith)].Vars = MakeScriptVars({{"ID", 7}, {"V", 7.6f}});
        Partner = PlaceCharacter(smith, Vector3(4, 0, 4));
    }
    int32_t Wall = -1, Gate = -1, Partner = -1;
};

struct TalkCase {
    const char* Line;
    const char* InTalk;   // what the conversation form leaves, as Check reads it
    const char* General;  // what the general form leaves, run for an object owner at the partner's place
};
void PrintTo(const TalkCase& c, std::ostream* os) { *os << c.Line; }
class ObjectTalkTest : public TalkObjectWorld, public ::testing::WithParamInterface<TalkCase> {
  protected:
    // The first wall's switches and animation, the wall type's switch and description, the
    // use events raised, the object count.
    std::string Check() const {
        const MapObjectItemType& o = MapObjectList[0];
        const ObjectItemType& t = GroundObjectList[size_t(Wall)];
        return std::string(o.ObjectType == Wall ? "W" : "G") + (o.Enabled ? "e" : "-") +
               (o.AnimationLoop ? "l" : "-") + (t.VisibleSwitch ? "v" : "-") + "/" + t.DescText + "/" +
               std::to_string(Events.Count(OwnerObject, ObjectEventUse)) + "/" + std::to_string(MapObjectList.size());
    }
};

TEST_P(ObjectTalkTest, DiffersFromTheGeneralFormOnlyWhereItSays) {
    const TalkCase& c = GetParam();
    RunLineInTalk(c.Line, Partner, CharacterList[size_t(MapCharacterList[size_t(Partner)].Character)].Vars);
    EXPECT_EQ(Check(), c.InTalk) << "in a conversation";

    MapObjectList.clear();
    GroundObjectList.clear();
    CharacterList.clear();
    MapCharacterList.clear();
    Events.Clear();
    SetUp();
    const int32_t owner = PlaceObject(Gate, Vector3(4, 0, 4));
    TestScript(c.Line, {{"ID", 7}, {"V", 7.6f}}).Run(OwnerObject, owner);
    MapObjectList.pop_back();
    EXPECT_EQ(Check(), c.General) << "in a general run";
}

INSTANTIATE_TEST_SUITE_P(
    Talk, ObjectTalkTest,
    ::testing::Values(
        TalkCase{"OBJECT_USE_NEAR, Wall, 1, 3, 0", "We-v//1/2", "We-v//0/2"},
        TalkCase{"OBJECT_USE_NEAR, 7, 1, 9, 0", "We-v//0/2", "We-v//1/2"},
        TalkCase{"OBJECT_VISIBLE, ID, 0", "We-v//0/2", "We--//0/2"},
        TalkCase{"OBJECT_DESC, Wall, V, 1, 10", "We-v/8/0/2", "We-v/8/10/0/2"},
        TalkCase{"OBJECT_ENABLED_NEAR, Wall, 0, 3", "W--v//0/2", "We-v//0/2"},
        TalkCase{"OBJECT_CHANGE_NEAR, Wall, Gate, 3, 0", "Ge-v//0/2", "We-v//0/2"},
        TalkCase{"OBJECT_SET_ANIMATION_NEAR, Wall, Open, 0, 3, 1, 1", "Welv//0/2", "We-v//0/2"},
        TalkCase{"OBJECT_DELETE, Wall", "We-v//0/1", "We-v//0/1"}));

TEST_F(TalkObjectWorld, AddPlacesAroundWhereThePartnerStandsNow) {
    MapCharacterList[size_t(Partner)].Pose.Position = Vector3(-8, 0, 12);  // moved since any run began
    RunLineInTalk("OBJECT_ADD, Gate, 1, -10, 10, 0, 0, 0, 100", Partner,
                  CharacterList[size_t(MapCharacterList[size_t(Partner)].Character)].Vars);
    ASSERT_EQ(MapObjectList.size(), 3u);
    EXPECT_EQ(MapObjectList[2].Position.x, -8);
    EXPECT_EQ(MapObjectList[2].Position.z, 12);
}

// A conversation with the player's own placement measures from that placement's pose, not
// from where the player controller stands.
TEST_F(TalkObjectWorld, ThePlayersOwnPlacementMeasuresFromItsPose) {
    const int32_t own = PlayerInstance;
    MapCharacterList[size_t(own)].Pose.Position = Vector3(4, 0, 4);
    ASSERT_EQ(PlayerPose.Position.x, 100);  // the player controller stands far away
    RunLineInTalk("OBJECT_ENABLED_NEAR, Wall, 0, 3", own,
                  CharacterList[size_t(MapCharacterList[size_t(own)].Character)].Vars);
    EXPECT_FALSE(MapObjectList[0].Enabled);  // 2.5 from the placement
    RunLineInTalk("OBJECT_ADD, Gate, 1, -10, 10, 0, 0, 0, 100", own,
                  CharacterList[size_t(MapCharacterList[size_t(own)].Character)].Vars);
    ASSERT_EQ(MapObjectList.size(), 3u);
    EXPECT_EQ(MapObjectList[2].Position.x, 4);
    EXPECT_EQ(MapObjectList[2].Position.z, 4);
}

}  // namespace
