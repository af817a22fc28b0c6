// The player's targets: which character, object or item the searches find and which one
// becomes the use target with its label; talking, using (key items, running animations,
// CANUSE, the toggle forward and back, vehicles), picking up (stacking, CANGET, the guide's
// item, handlers that delete rows), the right button and the ladders.
#include <cmath>
#include <cstdint>

#include "base/UnitObjectKinds.h"
#include "game/UnitPlayer_local.h"
#include "game/UnitTargets.h"
#include "script/ObjectRows.h"
#include "tests/game/PlayerTestSupport.h"
#include "tests/support/ScriptTestSupport.h"
#include "world/UnitGrid.h"

namespace {

constexpr int32_t TestPickUp = 21;  // the fixture bank's "PickUp"

// Fixture for the tests that call the use step directly. The helpers append rows to the game's
// global tables and refile the cell grids, because the searches walk the cells and not the tables.
// A test then sets up the player, optionally presses a button, calls UpdatePlayerTargets once for
// each frame it wants, and reads the outcome from the same globals and from the recorded events.
class TargetsTest : public PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        BuildViewRings();
        FixedSounds.PickUp = TestPickUp;
        // The player at the centre of a cell, facing +z: the probe lies at (4, 0, 5).
        PlayerPose.Position = PlayerPose.PreviousPosition = Vector3(4, 0, 4);
        Hero().Description = "Hero";
        // Mode 2 is one of the modes in which the right button frees a player who is not in
        // control; modes 1 and 6 are not, as the test of the right button shows.
        CameraPositionMode = 2;
    }
    // The answer hook is reached through a static accessor and so outlives the fixture. It is
    // dropped here, since a handler left in it would go on answering events in the next test.
    void TearDown() override {
        EventRecorder::Answer() = nullptr;
        PlayerTest::TearDown();
    }
    // One unit ahead of the start position along +z. This is a fixed point, so a test that moves
    // or turns the player has to work out its own probe.
    static Vector3Type Probe() { return Vector3(4, 0, 5); }

    // A character to talk to, filed in its cell.
    int32_t AddTalker(Vector3Type at, const std::string& description = "Villager", float selection = 2) {
        // The character gets a catalogue row of its own on each call, so CharacterList.back() is
        // the new one and a test can change it without touching others. The value returned is the
        // row of the placed character, which is what UseTarget holds, not the catalogue row.
        // Growing CharacterList can move its elements, so a reference into it must not be kept
        // across this call.
        CharacterItemType c;
        c.Name = description;
        c.ScriptName = description;
        c.Description = description;
        c.SelectionDist = selection;
        c.DescHeight = 1.5f;
        // The catalogue row has to exist before the character is placed, because AddCharacter is
        // given its index, the size less one.
        CharacterList.push_back(c);
        return AddCharacter(at, int32_t(CharacterList.size()) - 1);
    }
    // A lever's model: one part and its "Use" animation, set 0, of UseLength frames.
    int32_t LeverModel() {
        // The model is written and loaded once per test and its handle is kept in Lever. Google
        // Test builds a new fixture object for each test, so the handle starts at -1 again every
        // time and never points at a model of an earlier test.
        if (Lever >= 0) return Lever;
        ModelFileType f;
        f.Parts = {RootRecord(), PartRecord("Handle", "")};
        ModelFileSetType use;
        use.Name = "Use";
        use.Length = UseLength;
        // The second key stands at the set's last frame, so the motion fills the whole length. The
        // toggle test relies on that length: a time of 20 is the end and 10 is half way.
        use.Tracks = {{"Handle", 1, {Key(0, {0, 0, 0}), Key(UseLength, {0, 0, 0}, {0, 1, 0}, {0, 0, -1})}}};
        f.Animations = {use};
        WriteModel("lever.fmx", f);
        Lever = Mesh.LoadMeshFile(ModelPath("lever.fmx"), TextFileSeed, false);
        return Lever;
    }
    // A usable object type of a kind (a use animation on the lever's model), and one placed
    // object of it.
    int32_t AddUsableType(uint8_t kind = ObjectKindPlain, float selection = 2) {
        const int32_t t = AddObjectType(1000, kind, LeverModel());
        // The reference points into GroundObjectList and holds only until the next type is added,
        // so the index is returned instead.
        ObjectItemType& type = GroundObjectList[size_t(t)];
        type.UseAnimation = 0;
        type.SelectionDist = selection;
        type.DescText = "Lever";
        type.DescHeight = 0.75f;
        return t;
    }
    // AddMapObject takes x, then z, and the height last, so the vector is taken apart in that
    // order. The rebuild files the new row; without it the searches would not meet the object.
    int32_t PlaceObjectAt(int32_t type, Vector3Type at) {
        const int32_t o = AddMapObject(type, at.x, at.z, at.y);
        RebuildObjectGrid();
        return o;
    }
    // An item type and its placed items, filed as a world load leaves them.
    int32_t AddItemType(const std::string& name, float selection = 2, bool flat = false, float descHeight = 0.5f) {
        // The description differs from the name on purpose: a label reading "Coin shown" proves
        // that it was taken from Description and not from Name.
        ItemItemType t;
        t.Name = name;
        t.Description = name + " shown";
        t.Enabled = true;
        t.SelectionDist = selection;
        t.Selection2D = flat ? 1 : 0;
        t.DescHeight = descHeight;
        GroundItemList.push_back(t);
        return int32_t(GroundItemList.size()) - 1;
    }
    int32_t PlaceItemAt(int32_t type, Vector3Type at, float heightOffset = 0) {
        MapItemItemType i;
        i.Item = type;
        i.Position = at;
        i.HeightOffset = heightOffset;
        // The item stores the cell it lies in, worked out from x and z only; the height plays no
        // part. A test that later changes Position by hand must stay inside that cell or refile
        // the item, or the search will look for it in the old cell.
        i.CellX = GetCellX(at.x, at.z);
        i.CellY = GetCellY(at.x, at.z);
        MapItemList.push_back(i);
        RebuildItemGrid();
        return int32_t(MapItemList.size()) - 1;
    }
    // This only marks the button as down. The use step clears the flag when it spends the click
    // and leaves it set when it does not, so a test in which the click may be refused lets go of
    // the button itself.
    static void ClickLeft() { KeyDownTable[KeyMouseLeft] = true; }
    // Gives the count of the first inventory row with this item type in catalogue row 0, and 0
    // when there is no such row. A type split over two rows would be counted from the first alone,
    // so the stacking test also checks the number of rows.
    static int32_t Carried(int32_t itemType) {
        for (const InventoryItemType& row : CharacterList[0].Inventory)
            if (row.Item == itemType) return row.Count;
        return 0;
    }
    // Counts the event over all objects, whichever row raised it; a test that cares about the row
    // has to look at the object itself.
    int32_t ObjectEvents(int32_t event) const { return Events->Count(OwnerObject, event); }
    static constexpr float UseLength = 20;
    // The handle of the loaded lever model, -1 until LeverModel has run.
    int32_t Lever = -1;
};

// ---- The searches and the target -------------------------------------------------------------------

TEST_F(TargetsTest, ACharacterIsATalkTargetOnlyWithinItsReachAndNotAtThePlayersFeet) {
    // Distances run from the probe at (4, 0, 5). The talker at z 6.9 is 1.9 away and found, the
    // one at z 7 is exactly 2 away and not, so the reach is a strict limit. At z 4.45 it is 0.55
    // from the probe but 0.45 from the player, which rules it out. At x 28 it is 24 away, well
    // inside a reach of 30, yet three cells off and so not looked at.
    const struct {
        const char* What;
        Vector3Type At;
        bool Enabled;
        bool Found;
        float Selection = 2;
    } cases[] = {
        {"at the probe", Vector3(4, 0, 5), true, true},
        {"just inside its SELECTIONDIST", Vector3(4, 0, 6.9f), true, true},
        {"at its SELECTIONDIST", Vector3(4, 0, 7), true, false},
        {"within 0.5 of the player, though near the probe", Vector3(4, 0, 4.45f), true, false},
        {"disabled", Vector3(4, 0, 5), false, false},
        // The search looks two cells (of 8) each way from the player's cell, whatever the reach.
        {"two cells east, with a long reach", Vector3(20, 0, 5), true, true, 30},
        {"three cells east, with a long reach", Vector3(28, 0, 5), true, false, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // Keeps row 0, the player's own character, and drops the talker of the case before. The
        // grid is rebuilt straight after, because its cells would still list the dropped row.
        MapCharacterList.resize(1);
        RebuildCharacterGrid();
        const int32_t talker = AddTalker(c.At, "Villager", c.Selection);
        CharacterList.back().Enabled = c.Enabled;
        // The start value -2 is neither a row nor the -1 for none, so the checks below also prove
        // that the search writes its result when it finds nothing.
        int32_t index = -2;
        float distance = -1;
        FindNearCharacter(index, distance);
        EXPECT_EQ(index, c.Found ? talker : -1);
        UpdatePlayerTargets();
        // The kinds are 0 for no target, 1 for a character, 2 for an object and 3 for an item;
        // UseTarget is a row in the table that the kind selects.
        EXPECT_EQ(PlayerPointer.UseTargetKind, c.Found ? 1 : 0);
        if (c.Found) {
            EXPECT_EQ(UseTarget, talker);
            EXPECT_EQ(PlayerPointer.UseTargetName, "Villager");
            EXPECT_NEAR(PlayerPointer.UseTargetPoint.y, c.At.y + 1.5f, 1e-5f);
        }
    }
}

TEST_F(TargetsTest, ThePlayersOwnCharacterAndTheGuideAreNoTalkTargets) {
    // The player's own row, wherever it is filed, is never a target.
    MapCharacterList[0].Pose.Position = Probe();
    // The position was changed in place, so the row has to be filed again; otherwise the search
    // might miss it for the wrong reason, by not meeting it at the probe's cell.
    RebuildCharacterGrid();
    int32_t index = -2;
    float distance = 0;
    FindNearCharacter(index, distance);
    EXPECT_EQ(index, -1);

    // The guide is left out while the player's character is not catalogue row 0.
    const int32_t guide = AddTalker(Probe(), "Guide");
    // The guide is known by two numbers: HelpCharacter is its catalogue row and HelpInstance its
    // placed row. Both are set here so that they name the same character.
    HelpCharacter = MapCharacterList[size_t(guide)].Character;
    HelpInstance = guide;
    FindNearCharacter(index, distance);
    EXPECT_EQ(index, guide);
    // The player becomes a copy of row 0, so nothing about the character changes except its row
    // number, and that alone must hide the guide. Pushing an element of the same vector is well
    // defined even when the vector grows.
    CharacterList.push_back(CharacterList[0]);
    PlayerCharacter = int32_t(CharacterList.size()) - 1;
    // The placed row has to name the same catalogue row as PlayerCharacter, or the two would
    // disagree on who the player is.
    MapCharacterList[0].Character = PlayerCharacter;
    FindNearCharacter(index, distance);
    EXPECT_EQ(index, -1);
}

TEST_F(TargetsTest, OnEqualDistancesTheCharacterWinsOverTheObjectAndTheObjectOverTheItem) {
    // The three candidates lie 1 unit from the probe in different directions: the lever at (5, 0,
    // 5), the coin at (4, 0, 6) and the talker at (3, 0, 5). With equal distances only the order
    // of precedence can decide. The talker is added last, so that the object is first seen winning
    // over the item.
    const int32_t lever = PlaceObjectAt(AddUsableType(), VectorAdd(Probe(), Vector3(1, 0, 0)));
    const int32_t coin = PlaceItemAt(AddItemType("Coin"), VectorAdd(Probe(), Vector3(0, 0, 1)));
    UpdatePlayerTargets();
    EXPECT_EQ(PlayerPointer.UseTargetKind, 2);
    EXPECT_EQ(UseTarget, lever);
    EXPECT_EQ(PlayerPointer.UseTargetName, "Lever");
    EXPECT_NEAR(PlayerPointer.UseTargetPoint.y, 0.75f, 1e-5f);

    const int32_t talker = AddTalker(VectorAdd(Probe(), Vector3(-1, 0, 0)));
    UpdatePlayerTargets();
    EXPECT_EQ(PlayerPointer.UseTargetKind, 1);
    EXPECT_EQ(UseTarget, talker);

    // A nearer item takes over from both.
    MapItemList[size_t(coin)].Position = VectorAdd(Probe(), Vector3(0, 0, 0.5f));
    UpdatePlayerTargets();
    EXPECT_EQ(PlayerPointer.UseTargetKind, 3);
    EXPECT_EQ(UseTarget, coin);
    EXPECT_EQ(PlayerPointer.UseTargetName, "Coin shown");
}

// An object is a target only while it and its type are shown and enabled and it lies within
// its type's SELECTIONDIST of the probe, measured to its point: its location raised by its
// elevation. An item only while its type is enabled.
TEST_F(TargetsTest, OnlyAShownAndEnabledThingWithinItsReachIsATarget) {
    // Each case changes one thing and leaves the rest usable, so a failure names the condition
    // that was missed. The switches on the type and the flags on the placed object are separate,
    // and either being off is enough to rule the object out.
    enum ChangeId { None, TypeHidden, TypeDisabled, ObjectHidden, ObjectDisabled, BeyondReach, Raised, ItemTypeDisabled };
    const struct {
        const char* What;
        uint8_t Kind;
        ChangeId Change;
        bool Found;
    } cases[] = {
        {"a lever at the probe", ObjectKindPlain, None, true},
        {"its type hidden", ObjectKindPlain, TypeHidden, false},
        {"its type disabled", ObjectKindPlain, TypeDisabled, false},
        {"the object hidden", ObjectKindPlain, ObjectHidden, false},
        {"the object disabled", ObjectKindPlain, ObjectDisabled, false},
        {"beyond its SELECTIONDIST", ObjectKindPlain, BeyondReach, false},
        {"2.5 below, raised 2.5 by its elevation", ObjectKindPlain, Raised, true},
        {"a steered object 2.5 below, raised 2.5 by its elevation", ObjectKindSteered, Raised, true},
        {"an item whose type is disabled", ObjectKindPlain, ItemTypeDisabled, false},
    };
    // With a reach of 2, the object at z 7.1 is 2.1 from the probe and fails. The raised ones lie
    // at y -2.5, which alone would be 2.5 away; their elevation of 2.5 brings the measured point
    // to y 0, right at the probe. The label then stands at 0 + 0.75, which shows that the
    // elevation goes into it as well.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MapObjectList.clear();
        MapItemList.clear();
        GroundItemList.clear();
        RebuildItemGrid();
        const int32_t type = AddUsableType(c.Kind);
        // Stays -1 in the item case, where no object is placed and no target is expected.
        int32_t expected = -1;
        if (c.Change == ItemTypeDisabled) {
            PlaceItemAt(AddItemType("Coin"), Probe());
            // The type is disabled after its item was filed: the item is still in its cell, so the
            // search meets it and has to turn it down by the type's flag.
            GroundItemList.back().Enabled = false;
        } else {
            const Vector3Type at = c.Change == BeyondReach ? Vector3(4, 0, 7.1f)
                                   : c.Change == Raised     ? Vector3(4, -2.5f, 5)
                                                            : Probe();
            expected = PlaceObjectAt(type, at);
            MapObjectItemType& o = MapObjectList[size_t(expected)];
            ObjectItemType& t = GroundObjectList[size_t(type)];
            if (c.Change == Raised) o.HeightOffset = 2.5f;
            if (c.Change == TypeHidden) t.VisibleSwitch = false;
            if (c.Change == TypeDisabled) t.EnabledSwitch = false;
            if (c.Change == ObjectHidden) o.Visible = 0;
            if (c.Change == ObjectDisabled) o.Enabled = 0;
        }
        UpdatePlayerTargets();
        EXPECT_EQ(UseTarget, c.Found ? expected : -1);
        EXPECT_EQ(PlayerPointer.UseTargetKind, c.Found ? 2 : 0);
        if (c.Found) {
            // The label stands over the point measured to, by the type's DESCHEIGHT.
            EXPECT_NEAR(PlayerPointer.UseTargetPoint.y, 0.75f, 1e-5f);
        }
    }
}

TEST_F(TargetsTest, AWeaponInHandAVehicleOrTheRodLeaveNoTargetAndNoLabel) {
    // The coin lies at the probe itself while the talker and the lever are 0.5 away, so the coin
    // is the target whenever there is one. Having one of each kind nearby makes sure that the
    // blocked states leave no kind of target behind.
    const int32_t coinType = AddItemType("Coin");
    PlaceItemAt(coinType, Probe());
    AddTalker(VectorAdd(Probe(), Vector3(0.5f, 0, 0)));
    PlaceObjectAt(AddUsableType(), VectorAdd(Probe(), Vector3(-0.5f, 0, 0)));
    // Stands far off so that it never competes as a target. It is there to give the vehicle cases
    // a real object row, since a row outside the table counts as no vehicle.
    const int32_t car = PlaceObjectAt(AddUsableType(ObjectKindSteered), Vector3(-60, 0, -60));
    const struct {
        const char* What;
        // The lambdas capture nothing and so convert to a plain function pointer; the car's row
        // has to be passed in as an argument.
        void (*Set)(int32_t car);
    } cases[] = {
        {"a weapon drawn", [](int32_t) { CharacterList[0].WeaponDrawn = true; }},
        {"in a vehicle", [](int32_t car) { PlayerVehicle.MainObject = car; }},
        {"on a steered object", [](int32_t car) { PlayerVehicle.MovedObject = car; }},
        {"the rod in hand", [](int32_t) { PlayerFishing.RodEquipped = true; }},
    };
    // Each round first clears all the blocking states and asserts that the coin is the target
    // again. Only then does the loss of the target say something about the state just set, and the
    // step must wipe the old kind, row and name instead of keeping them from the update before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        CharacterList[0].WeaponDrawn = false;
        PlayerVehicle.MainObject = PlayerVehicle.MovedObject = -1;
        PlayerFishing.RodEquipped = false;
        UpdatePlayerTargets();
        ASSERT_EQ(PlayerPointer.UseTargetKind, 3);
        c.Set(car);
        UpdatePlayerTargets();
        EXPECT_EQ(PlayerPointer.UseTargetKind, 0);
        EXPECT_EQ(UseTarget, -1);
        EXPECT_EQ(PlayerPointer.UseTargetName, "");
        ClickLeft();
        UpdatePlayerTargets();
        EXPECT_EQ(Carried(coinType), 0);
        KeyDownTable[KeyMouseLeft] = false;  // let go (with a weapon drawn the step leaves it held)
    }
    // A stale vehicle row (a saved game's) counts as none.
    CharacterList[0].WeaponDrawn = false;
    PlayerFishing.RodEquipped = false;
    PlayerVehicle.MovedObject = -1;
    // Far beyond the two objects placed here. If the row were believed, the player would be taken
    // to be driving and the coin would not be offered.
    PlayerVehicle.MainObject = 99;
    UpdatePlayerTargets();
    EXPECT_EQ(PlayerPointer.UseTargetKind, 3);
}

TEST_F(TargetsTest, AFlatItemIsFoundByItsGroundDistanceAndLabelledAtItsBarePosition) {
    const struct {
        const char* What;
        bool Flat;
        bool Found;
        float LabelY;
    } cases[] = {
        {"SELECTION2D: found 20 above, label at its position + DESCHEIGHT", true, true, 20.5f},
        {"in 3D: out of reach 20 above", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MapItemList.clear();
        GroundItemList.clear();
        // The item lies straight above the probe: its ground distance is 0, its distance in space
        // at least 20. The height offset of 3 is there to be ignored by the label, which is
        // expected at 20 + 0.5 = 20.5 and not at 23.5.
        const int32_t item = PlaceItemAt(AddItemType("Feather", 2, c.Flat, 0.5f), Vector3(4, 20, 5), 3);
        UpdatePlayerTargets();
        EXPECT_EQ(UseTarget, c.Found ? item : -1);
        if (c.Found) {
            EXPECT_NEAR(PlayerPointer.UseTargetPoint.y, c.LabelY, 1e-5f);
        }
    }
    // Without DESCHEIGHT the label sits on the model's part 1, scaled with the item, over its location.
    MapItemList.clear();
    GroundItemList.clear();
    const int32_t model = LoadModel("pebble", {{"Body", Box({-0.1f, 0, -0.1f}, {0.1f, 0.25f, 0.1f}), {}}});
    // A description height of 0 selects the other way of placing the label. The item's position
    // gives 0, its height offset 0.5, and the model's 0.25 doubled by the scale gives 0.5, so the
    // label is expected at y 1. Here, unlike with a set description height, the offset does count.
    const int32_t pebble = AddItemType("Pebble", 2, false, 0);
    GroundItemList[size_t(pebble)].ItemModels = {model};
    PlaceItemAt(pebble, Probe(), 0.5f);
    MapItemList[0].Scale = 2;
    UpdatePlayerTargets();
    ASSERT_EQ(PlayerPointer.UseTargetKind, 3);
    EXPECT_NEAR(PlayerPointer.UseTargetPoint.y, 0.5f + 0.25f * 2, 1e-5f);
}

TEST_F(TargetsTest, OfTwoItemsAtOneDistanceTheFirstInItsCellListStays) {
    const int32_t type = AddItemType("Coin");
    // The two coins lie 0.5 to either side of the probe in the same cell. The later one is no
    // nearer, and a candidate has to be strictly nearer to replace the one already found, so the
    // choice does not flip between equal items.
    const int32_t first = PlaceItemAt(type, VectorAdd(Probe(), Vector3(0.5f, 0, 0)));
    PlaceItemAt(type, VectorAdd(Probe(), Vector3(-0.5f, 0, 0)));
    int32_t index = -2;
    float distance = 0;
    FindNearItem(index, distance);
    EXPECT_EQ(index, first);
    EXPECT_NEAR(distance, 0.5f, 1e-5f);
}

TEST_F(TargetsTest, TheSearchesSkipHolesAndRowsOutsideTheirTables) {
    // The bad entries go into the cell of the probe, which the searches are sure to visit. A value
    // of -1 stands for a hole, and 7, 9 and 11 lie past the ends of the small tables used here;
    // reading any of them as a row would reach outside the table.
    const int32_t cell = CellIndex(GetCellX(4, 5), GetCellY(4, 5));
    MapItemCells[cell].Add(-1);
    MapItemCells[cell].Add(7);
    MapCharacterCells[cell].Add(-1);
    MapCharacterCells[cell].Add(9);
    MapObjectCells[cell].Add(-1);
    MapObjectCells[cell].Add(11);
    const int32_t coin = PlaceItemAt(AddItemType("Coin"), Probe());
    MapItemCells[cell].Add(-1);  // the rebuild emptied the list; a hole after the row
    int32_t index = -2;
    float distance = 0;
    Vector3Type point;
    FindNearItem(index, distance);
    EXPECT_EQ(index, coin);
    FindNearCharacter(index, distance);
    EXPECT_EQ(index, -1);
    FindNearObject(index, distance, point);
    EXPECT_EQ(index, -1);
    Vector3Type bottom, top;
    // The ladder search goes through object rows too, so it has to pass over the same bad entries
    // and then report that there is no ladder.
    EXPECT_FALSE(FindLadder(bottom, top));
}

TEST_F(TargetsTest, AnObjectIsATargetOnlyWhenTheLineOfReachGetsToIt) {
    SystemSettings.CANTOUCH = true;
    // The lever is 0.5 from the probe and stays within its reach for the whole test, so each
    // change of result below comes from the line between the player and the lever.
    const int32_t lever = PlaceObjectAt(AddUsableType(), Vector3(4, 0, 5.5f));
    UpdatePlayerTargets();
    EXPECT_EQ(UseTarget, lever) << "a usable object that is not solid is reached";
    const int32_t wallModel = LoadModel("wall", {{"Wall", Box({-2, 0, -0.05f}, {2, 3, 0.05f}), {}}});
    // The wall stands at z 4.8 with the player at z 4 and the lever at z 5.5, so any straight line
    // between them crosses it. It is 3 high and cannot be looked over.
    const int32_t wall = PlaceObjectAt(SolidType(wallModel), Vector3(4, 0, 4.8f));
    UpdatePlayerTargets();
    EXPECT_EQ(PlayerPointer.UseTargetKind, 0) << "a wall between the player and the lever";
    // The line of reach starts at the player's chest height: it passes over a low kerb.
    const int32_t kerbModel = LoadModel("kerb", {{"Kerb", Box({-2, 0, -0.05f}, {2, 0.3f, 0.05f}), {}}});
    // The same placed object is given the kerb's type, 0.3 high in place of 3. The grid is rebuilt
    // because the object now has another model.
    MapObjectList[size_t(wall)].ObjectType = SolidType(kerbModel);
    RebuildObjectGrid();
    UpdatePlayerTargets();
    EXPECT_EQ(UseTarget, lever) << "a kerb between the player and the lever";
}

// ---- Using objects ---------------------------------------------------------------------------------

TEST_F(TargetsTest, UsingPlaysTheAnimationForwardThenBackAndARunningOneRefusesTheUse) {
    // The steps form one sequence. AnimationDirection is not reset between them, as the choice
    // rests on it together with the time: at time 0 the lever goes forward, at 10 it is still
    // under way and refuses, at 20 it turns back, and at 0 again it goes forward once more.
    const int32_t type = AddUsableType();
    const int32_t lever = PlaceObjectAt(type, Probe());
    const float length = UseLength;
    const struct {
        const char* What;
        float TimeBefore;
        int32_t Event;      // raised after EVENT_USECLICK, 0 none
        float Direction;    // afterwards
    } steps[] = {
        {"first use: forward", 0, ObjectEventUse, 1},
        {"half way: refused", length / 2, 0, 1},
        {"at the end: back", length, ObjectEventUseBack, -1},
        {"back at the start: forward again", 0, ObjectEventUse, 1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.What);
        Events->Clear();
        MapObjectList[size_t(lever)].AnimationTime = s.TimeBefore;
        // The animation, loop and speed are set to values that a started use has to overwrite. A
        // refused use must leave the animation at -1, which is how the checks below tell the two
        // apart.
        MapObjectList[size_t(lever)].Animation = -1;
        MapObjectList[size_t(lever)].AnimationLoop = 1;  // a script's earlier loop
        MapObjectList[size_t(lever)].AnimationSpeed = 0.25f;
        ClickLeft();
        UpdatePlayerTargets();
        // The click is spent even when the use is refused; if it stayed down, the use would be
        // tried again in the next frame.
        EXPECT_FALSE(KeyDownTable[KeyMouseLeft]);
        // EVENT_USECLICK is raised for the click itself, before it is known whether the object can
        // move, so a refused use raises it as well.
        EXPECT_EQ(ObjectEvents(ObjectEventUseClick), 1);
        EXPECT_EQ(ObjectEvents(ObjectEventUse), s.Event == ObjectEventUse ? 1 : 0);
        EXPECT_EQ(ObjectEvents(ObjectEventUseBack), s.Event == ObjectEventUseBack ? 1 : 0);
        const MapObjectItemType& o = MapObjectList[size_t(lever)];
        EXPECT_EQ(o.AnimationDirection, s.Direction);
        EXPECT_EQ(o.Animation, s.Event ? 0 : -1);
        if (s.Event) {
            EXPECT_EQ(o.AnimationLoop, 0);
            EXPECT_EQ(o.AnimationSpeed, 1);
        }
    }
}

TEST_F(TargetsTest, AKeyItemMustBeCarriedAndCanuseStopsTheUse) {
    // The key is a requirement on the placed object and not on its type, so two doors of one type
    // can need different keys.
    const int32_t key = AddItemType("Key");
    const int32_t door = PlaceObjectAt(AddUsableType(), Probe());
    MapObjectList[size_t(door)].Item = key;
    ClickLeft();
    UpdatePlayerTargets();
    // The key is checked before the first event, so the scripts do not even hear of the click
    // through EVENT_USECLICK.
    EXPECT_TRUE(Events->Raised().empty()) << "without the key nothing is raised";
    EXPECT_EQ(MapObjectList[size_t(door)].AnimationDirection, 0);

    CharacterList[0].Inventory.push_back({key, 1, false, 0});
    // The handler refuses during EVENT_USE, so the event is counted although the door stays still:
    // the permission is read after the handler has run, and the animation starts only after that.
    EventRecorder::Answer() = [](const RaisedEventType& e) {
        if (e.OwnerKind == OwnerObject && e.Event == ObjectEventUse) UseAllowed = false;  // CANUSE, 0
    };
    ClickLeft();
    UpdatePlayerTargets();
    EXPECT_EQ(ObjectEvents(ObjectEventUse), 1);
    EXPECT_EQ(MapObjectList[size_t(door)].AnimationDirection, 0) << "the handler refused the use";

    // UseAllowed is not put back by the test. The next click can succeed only because the step
    // allows the use afresh before it raises the event; otherwise one refusal would block all
    // later uses.
    EventRecorder::Answer() = nullptr;
    ClickLeft();
    UpdatePlayerTargets();
    EXPECT_EQ(MapObjectList[size_t(door)].AnimationDirection, 1);
}

TEST_F(TargetsTest, AHandlerThatDeletesTheUsedObjectEndsTheUse) {
    const int32_t type = AddUsableType();
    // The gate is row 0 and the second object row 1. When the handler removes row 0, the other
    // moves down into it, so the row the use started with is still valid but names another object.
    // A check of the range or of the type would not notice, since both objects share one type.
    const int32_t gate = PlaceObjectAt(type, Probe());
    PlaceObjectAt(type, Vector3(40, 0, 40));  // moves into the gate's row
    EventRecorder::Answer() = [](const RaisedEventType& e) {
        if (e.OwnerKind == OwnerObject && e.Event == ObjectEventUseClick) {
            // The rows shift on removal, so the handler also refiles the grid, whose cells would
            // otherwise hold the old numbers.
            RemoveMapObjectRow(e.OwnerIndex);
            RebuildObjectGrid();
        }
    };
    ClickLeft();
    UpdatePlayerTargets();
    ASSERT_EQ(MapObjectList.size(), 1u);
    EXPECT_EQ(ObjectEvents(ObjectEventUse), 0);
    EXPECT_EQ(MapObjectList[size_t(gate)].Position.x, 40) << "the object now in the gate's row";
    EXPECT_EQ(MapObjectList[size_t(gate)].AnimationDirection, 0);
}

TEST_F(TargetsTest, AVehicleIsEnteredAtItsSeatAndLeftWithEitherButton) {
    // The seat is a part at (0, 1, -0.5) in the model. With the cart at (4, 0, 5.5) it comes to
    // (4, 1, 5), straight above the probe at a distance of 1. Measured to the cart's own position
    // the distance would be 0.5, so the expected values show that the seat is used.
    const int32_t frame = LoadModel("cart", {{"Seat", {}, {0, 1, -0.5f}}, {"Wheel", {}, {0, 0.3f, 1}}});
    const int32_t type = AddUsableType(ObjectKindVehicle);
    GroundObjectList[size_t(type)].FrameModel = frame;
    const int32_t cart = PlaceObjectAt(type, Vector3(4, 0, 5.5f));
    int32_t index = -2;
    float distance = 0;
    Vector3Type seat;
    FindNearObject(index, distance, seat);
    ASSERT_EQ(index, cart);
    EXPECT_NEAR(seat.y, 1, 1e-5f);
    EXPECT_NEAR(seat.z, 5, 1e-5f);
    EXPECT_NEAR(distance, 1, 1e-5f);

    // The player is put in a walk so that the change to standing on entry can be seen; left
    // walking, the action would run on while seated.
    PlayerPose.Action = ActionWalkF;
    ClickLeft();
    UpdatePlayerTargets();
    EXPECT_EQ(ObjectEvents(ObjectEventUse), 1);
    EXPECT_EQ(PlayerVehicle.MainObject, cart);
    EXPECT_EQ(PlayerPose.Action, ActionStand);
    EXPECT_EQ(MapObjectList[size_t(cart)].AnimationDirection, 0) << "a vehicle plays no use animation";

    const struct {
        const char* What;
        int32_t Key;
    } buttons[] = {{"the right button", KeyMouseRight}, {"the left button", KeyMouseLeft}};
    // The cart is still within reach when the player gets out, so a left click could count twice
    // and put the player straight back in. The absence of EVENT_USE proves that leaving ends the
    // step. The speed is set beforehand to show that it does not carry over to the next ride.
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.What);
        PlayerVehicle.MainObject = cart;
        PlayerVehicle.Speed = 0.3f;
        Events->Clear();
        KeyDownTable[b.Key] = true;
        UpdatePlayerTargets();
        EXPECT_EQ(PlayerVehicle.MainObject, -1);
        EXPECT_EQ(PlayerVehicle.Speed, 0);
        EXPECT_EQ(ObjectEvents(ObjectEventUseBack), 1);
        EXPECT_EQ(ObjectEvents(ObjectEventUse), 0) << "leaving uses no target in the same frame";
    }
}

TEST_F(TargetsTest, AClickOnASteeredObjectRaisesItsUseAndRidesIt) {
    // A steered object is ridden through MovedObject, not through the MainObject of a vehicle, and
    // the two must not be mixed up.
    const int32_t lift = PlaceObjectAt(AddUsableType(ObjectKindSteered), Probe());
    ClickLeft();
    UpdatePlayerTargets();
    EXPECT_EQ(ObjectEvents(ObjectEventUseClick), 1);
    EXPECT_EQ(ObjectEvents(ObjectEventUse), 1);
    EXPECT_EQ(PlayerVehicle.MovedObject, lift);
    EXPECT_EQ(MapObjectList[size_t(lift)].AnimationDirection, 0) << "a steered object plays no use animation";
}

TEST_F(TargetsTest, TheRightButtonFreesAPlayerWhoIsNotInControlInTheFollowingCameraModes) {
    // InterfaceShown at 0 is the state in which the player is not in control. The button is spent
    // in each of the seven modes, but modes 1 and 6 raise no event.
    CharacterList[0].InterfaceShown = 0;
    for (uint8_t mode = 0; mode <= 6; ++mode) {
        SCOPED_TRACE(int(mode));
        CameraPositionMode = mode;
        Events->Clear();
        KeyDownTable[KeyMouseRight] = true;
        UpdatePlayerTargets();
        EXPECT_FALSE(KeyDownTable[KeyMouseRight]);
        EXPECT_EQ(Events->Count(OwnerGlobal, GlobalEventFree), mode == 1 || mode == 6 ? 0 : 1);
    }
    CharacterList[0].InterfaceShown = 1;
    CameraPositionMode = 2;
    Events->Clear();
    KeyDownTable[KeyMouseRight] = true;
    UpdatePlayerTargets();
    EXPECT_EQ(Events->Count(OwnerGlobal, GlobalEventFree), 0);
    // Not in control but carried (attached to something): no freeing either.
    CharacterList[0].InterfaceShown = 0;
    CharacterList[0].Attached = 1;
    KeyDownTable[KeyMouseRight] = true;
    UpdatePlayerTargets();
    EXPECT_EQ(Events->Count(OwnerGlobal, GlobalEventFree), 0);
    CharacterList[0].Attached = 0;
}

// ---- Talking ---------------------------------------------------------------------------------------

TEST_F(TargetsTest, ALeftClickOnACharacterOpensTheConversation) {
    // TalkState.Partner takes the row of the placed character, the same number that UseTarget
    // holds, and not its catalogue row.
    const int32_t talker = AddTalker(Probe());
    SetTalkScript(talker, "SAY, Good day");
    ClickLeft();
    UpdatePlayerTargets();
    EXPECT_EQ(TalkState.Partner, talker);
    EXPECT_EQ(TalkState.VoiceState, 0);
    // No use while the conversation runs.
    const int32_t coinType = AddItemType("Coin");
    PlaceItemAt(coinType, VectorAdd(Probe(), Vector3(0, 0, 0.2f)));
    // This click is left held, unlike one that the use step has spent: while there is a
    // conversation partner, the step does not touch the button.
    ClickLeft();
    UpdatePlayerTargets();
    EXPECT_EQ(Carried(coinType), 0);
    EXPECT_TRUE(KeyDownTable[KeyMouseLeft]);
}

TEST_F(TargetsTest, NoUseDuringAJumpOrWhileTheCharacterIsOutOfControlOrCarried) {
    const int32_t coinType = AddItemType("Coin");
    PlaceItemAt(coinType, Probe());
    const struct {
        const char* What;
        uint8_t Action;
        uint8_t Shown;
        uint8_t Attached;
        bool Taken;
    } cases[] = {
        {"standing", ActionStand, 1, 0, true},       {"jumping", ActionJump, 1, 0, false},
        {"attacking (73)", 73, 1, 0, false},         {"talking (74)", ActionTalk, 1, 0, true},
        {"not in control", ActionStand, 0, 0, false}, {"carried by an object", ActionStand, 1, 3, false},
    };
    // One condition is changed per case against a standing player in control. Action 73 still
    // blocks while 74, talking, does not. A click that comes at a blocked moment is not spent, so
    // the flag stays set and the test has to clear it before the next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        CharacterList[0].Inventory.clear();
        PlayerPose.Action = c.Action;
        CharacterList[0].InterfaceShown = c.Shown;
        CharacterList[0].Attached = c.Attached;
        // The coin is placed again only after a case that took it, so there is one coin in reach
        // in every round; the cleared inventory makes the count speak for the current case alone.
        if (MapItemList.empty()) PlaceItemAt(coinType, Probe());
        ClickLeft();
        UpdatePlayerTargets();
        EXPECT_EQ(Carried(coinType), c.Taken ? 1 : 0);
        EXPECT_EQ(KeyDownTable[KeyMouseLeft], !c.Taken);
        KeyDownTable[KeyMouseLeft] = false;
    }
}

// The left button held with a weapon drawn is the fire button: on foot the use step leaves
// it held (a burst goes on), in a vehicle it still gets the player out.
TEST_F(TargetsTest, WithAWeaponDrawnTheLeftButtonStaysHeldOnFoot) {
    const int32_t coinType = AddItemType("Coin");
    PlaceItemAt(coinType, Probe());
    // Far outside the reach, so it is no target on foot; it only supplies a real object row for
    // the driving case.
    const int32_t cart = PlaceObjectAt(AddUsableType(ObjectKindVehicle), Vector3(40, 0, 40));
    const struct {
        const char* What;
        uint8_t Drawn;
        bool Driving;
        bool KeyKept;
    } cases[] = {
        {"on foot, weapon drawn", 1, false, true},
        {"on foot, unarmed", 0, false, false},
        {"driving, weapon drawn", 1, true, false},
    };
    // The unarmed case picks up the coin, so the case after it has none. That does not matter, as
    // these cases judge only the state of the button and, when driving, whether the player is out.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        CharacterList[0].WeaponDrawn = c.Drawn;
        PlayerVehicle.MainObject = c.Driving ? cart : -1;
        ClickLeft();
        UpdatePlayerTargets();
        EXPECT_EQ(KeyDownTable[KeyMouseLeft], c.KeyKept);
        if (c.Driving) {
            EXPECT_EQ(PlayerVehicle.MainObject, -1) << "the button still gets the player out";
        }
        KeyDownTable[KeyMouseLeft] = false;
        PlayerVehicle.MainObject = -1;
    }
    CharacterList[0].WeaponDrawn = 0;
}

// ---- Picking up ------------------------------------------------------------------------------------

TEST_F(TargetsTest, TwoItemsOfATypeStackOnOneRowAndLeaveTheMapForTheStore) {
    const int32_t coinType = AddItemType("Coin");
    const int32_t other = AddItemType("Apple");
    // The apples already take inventory row 0, so the coins must find or make a row of their own,
    // and both end up in row 1.
    CharacterList[0].Inventory.push_back({other, 3, false, 0});
    PlaceItemAt(coinType, Probe());
    PlaceItemAt(coinType, VectorAdd(Probe(), Vector3(0, 0, 0.5f)));
    // The apple is map row 2. Each coin taken moves it up by one, to row 0 in the end, and its
    // cell must then list 0. If the grid were not refiled, the cell would still name row 2,
    // outside the table.
    PlaceItemAt(other, Vector3(-60, 0, -60));
    for (int32_t n = 1; n <= 2; ++n) {
        ClickLeft();
        UpdatePlayerTargets();
        EXPECT_EQ(Carried(coinType), n);
        // The second coin is within reach after the first pick-up, 0.5 from the probe, and still
        // there is no target: the taken item's target is dropped at once and the next one is
        // chosen in the following update.
        EXPECT_EQ(PlayerPointer.UseTargetKind, 0) << "the target goes with its item";
    }
    ASSERT_EQ(CharacterList[0].Inventory.size(), 2u);
    EXPECT_EQ(CharacterList[0].Inventory[1].Count, 2);
    EXPECT_FALSE(CharacterList[0].Inventory[1].InUse);
    // Picked items are appended to the store in the order of the pick-ups, each with the position
    // it lay at: first the nearer coin at z 5, then the one at z 5.5.
    ASSERT_EQ(StoredItemList.size(), 2u);
    EXPECT_EQ(StoredItemList[0].Position.z, 5);
    EXPECT_EQ(StoredItemList[1].Position.z, 5.5f);
    ASSERT_EQ(MapItemList.size(), 1u);
    EXPECT_EQ(MapItemList[0].Item, other);
    EXPECT_TRUE(MapItemCells[CellIndex(GetCellX(4, 5), GetCellY(4, 5))].Empty());
    EXPECT_EQ(ListOf(MapItemCells[CellIndex(GetCellX(-60, -60), GetCellY(-60, -60))]), std::vector<int32_t>{0});
    EXPECT_EQ(Sounds->Count(FXBank, TestPickUp), 2);
    EXPECT_EQ(Events->Count(OwnerGlobal, GlobalEventGet), 2);
    EXPECT_EQ(Events->Count(OwnerItem, ItemEventGet), 2);
}

// A pick-up onto a full stack keeps it at the count's limit (it wrapped to the most negative
// count); the item still leaves the map.
TEST_F(TargetsTest, AFullStackStaysFullWhenAnotherIsPickedUp) {
    const int32_t coinType = AddItemType("Coin");
    CharacterList[0].Inventory.push_back({coinType, INT32_MAX, false, 0});
    PlaceItemAt(coinType, Probe());
    ClickLeft();
    UpdatePlayerTargets();
    ASSERT_EQ(CharacterList[0].Inventory.size(), 1u);
    EXPECT_EQ(CharacterList[0].Inventory[0].Count, INT32_MAX);
    EXPECT_TRUE(MapItemList.empty());
}

// Kept outside the test so that the handler, which captures nothing, can read it; the loop changes
// it to move the refusal from one event to the other.
RaisedEventType Refuser;  // the event whose handler answers CANGET, 0

TEST_F(TargetsTest, CangetRefusesThePickUpWholly) {
    const int32_t coinType = AddItemType("Coin");
    // The coin is also made the guide's goal, so the test can see that a refused pick-up does not
    // end the guidance.
    HelpTargetIsItem = true;
    HelpTargetRow = PlaceItemAt(coinType, Probe());
    HelpGuiding = true;
    const struct {
        const char* What;
        uint8_t OwnerKind;
        int32_t Event;
    } refusers[] = {{"the global EVENT_GET", OwnerGlobal, GlobalEventGet}, {"the item's EVENT_GET", OwnerItem, ItemEventGet}};
    EventRecorder::Answer() = [](const RaisedEventType& e) {
        if (e.OwnerKind == Refuser.OwnerKind && e.Event == Refuser.Event) CanGet = false;
    };
    for (const auto& r : refusers) {
        SCOPED_TRACE(r.What);
        Refuser.OwnerKind = r.OwnerKind;
        Refuser.Event = r.Event;
        Sounds->Clear();
        ClickLeft();
        // Either handler can refuse on its own, and nothing may have been changed by then: the
        // inventory, the map, the store and the sound all come after both events.
        UpdatePlayerTargets();
        EXPECT_EQ(Carried(coinType), 0);
        EXPECT_EQ(MapItemList.size(), 1u);
        EXPECT_TRUE(StoredItemList.empty());
        EXPECT_EQ(Sounds->Count(FXBank, TestPickUp), 0);
        EXPECT_TRUE(HelpGuiding) << "the guidance goes on";
    }
}

TEST_F(TargetsTest, PickingUpTheGuidesItemEndsTheGuidanceAndTheGuideFollowsItsItemsRow) {
    const int32_t coinType = AddItemType("Coin");
    PlaceItemAt(coinType, Probe());
    // The goal is row 1. Taking row 0 moves it to row 0, and HelpTargetRow has to be lowered with
    // it, or the guide would point past the end of the table.
    const int32_t far = PlaceItemAt(coinType, Vector3(-60, 0, -60));
    HelpTargetIsItem = true;
    HelpTargetRow = far;
    HelpGuiding = HelpCalled = true;
    HelpSuppressed = false;
    ClickLeft();
    UpdatePlayerTargets();
    EXPECT_EQ(Carried(coinType), 1);
    EXPECT_TRUE(HelpGuiding) << "another item";
    EXPECT_EQ(HelpTargetRow, 0) << "the guide's item moved up a row";

    // The player still faces +z, so from z -61 the probe falls on the goal at (-60, 0, -60).
    PlayerPose.Position = Vector3(-60, 0, -61);
    ClickLeft();
    UpdatePlayerTargets();
    EXPECT_EQ(Carried(coinType), 2);
    // Picking up the goal changes three flags together: the guidance and the call end, and the
    // suppression is switched on.
    EXPECT_FALSE(HelpGuiding);
    EXPECT_FALSE(HelpCalled);
    EXPECT_TRUE(HelpSuppressed);
}

TEST_F(TargetsTest, AHandlerThatDeletesTheItemEndsThePickUp) {
    const int32_t coinType = AddItemType("Coin");
    PlaceItemAt(coinType, Probe());
    PlaceItemAt(coinType, Vector3(4, 0, 60));  // moves into the taken row, a coin of the same type
    // The handler runs on the global event, which comes before the item's own. After it, row 0
    // holds the far coin, valid and of the same type. Going on with the row number would take that
    // coin from 60 units away, so the pick-up has to notice that its item is gone and stop before
    // EVENT_GET of the item.
    EventRecorder::Answer() = [](const RaisedEventType& e) {
        if (e.OwnerKind == OwnerGlobal && e.Event == GlobalEventGet) {
            MapItemList.erase(MapItemList.begin());
            RebuildItemGrid();
        }
    };
    ClickLeft();
    UpdatePlayerTargets();
    EXPECT_EQ(Events->Count(OwnerItem, ItemEventGet), 0);
    EXPECT_EQ(Carried(coinType), 0);
    ASSERT_EQ(MapItemList.size(), 1u);
    EXPECT_EQ(MapItemList[0].Position.z, 60);
    EXPECT_TRUE(StoredItemList.empty());
}

TEST_F(TargetsTest, AStaleUseTargetFromASavedGameCountsAsNone) {
    // Row 42 with kind 3 claims an item while the map has none. The click comes in the same frame,
    // so the old target has to be dropped before the use is handled, or the row would be read
    // outside the table.
    UseTarget = 42;
    PlayerPointer.UseTargetKind = 3;
    PlayerPointer.UseTargetName = "stale";
    ClickLeft();
    UpdatePlayerTargets();
    EXPECT_EQ(UseTarget, -1);
    EXPECT_EQ(PlayerPointer.UseTargetKind, 0);
    EXPECT_EQ(PlayerPointer.UseTargetName, "");
    EXPECT_TRUE(Events->Raised().empty());
}

// ---- Ladders ---------------------------------------------------------------------------------------

class LadderTest : public TargetsTest {
  protected:
    void SetUp() override {
        TargetsTest::SetUp();
        Ladder = AddLadder(Vector3(4, 0, 4.6f), 3);  // its top 3 units up
    }
    int32_t Ladder = -1;
};

// The cases bracket each limit from both sides: between 0.19 and 0.21 from the foot on the ground,
// between 0.19 and 0.21 below it, the top at 3, and a turn between 35 and 40 degrees. The ground
// limit is round: 0.15 aside and 0.15 past is about 0.212 away and fails, although each part alone
// would pass.
TEST_F(LadderTest, TheLadderIsFoundWhenItsFootIsCloseAndThePlayerFacesAlongIt) {
    const Vector3Type foot = Vector3(4, 0, 4.6f);
    // Gives a level unit vector turned from +z towards +x, so 0 degrees is (0, 0, 1), facing along
    // the ladder.
    const auto turned = [](float degrees) {
        const float a = degrees * 3.14159265f / 180;
        return Vector3(std::sin(a), 0, std::cos(a));
    };
    const struct {
        const char* What;
        Vector3Type ProbeFromFoot, Forward;
        bool Found;
        int32_t Setting = 0;  // 1 the rod in hand, 2 the ladder's type hidden, 3 the ladder hidden
    } cases[] = {
        {"the foot at the probe", Vector3(0, 0, 0), Vector3(0, 0, 1), true},
        {"the rod in hand does not stop the climb", Vector3(0, 0, 0), Vector3(0, 0, 1), true, 1},
        {"the ladder's type hidden", Vector3(0, 0, 0), Vector3(0, 0, 1), false, 2},
        {"the ladder hidden", Vector3(0, 0, 0), Vector3(0, 0, 1), false, 3},
        {"the foot 0.19 aside", Vector3(0.19f, 0, 0), Vector3(0, 0, 1), true},

        {"turned 35 degrees", Vector3(0, 0, 0), turned(35), true},
        {"turned 40 degrees", Vector3(0, 0, 0), turned(40), false},
        {"facing away", Vector3(0, 0, 0), Vector3(0, 0, -1), false},
        {"0.19 below the foot", Vector3(0, -0.19f, 0), Vector3(0, 0, 1), true},
        {"0.21 below the foot", Vector3(0, -0.21f, 0), Vector3(0, 0, 1), false},
        {"just under the top", Vector3(0, 2.99f, 0), Vector3(0, 0, 1), true},
        {"above the top", Vector3(0, 3.01f, 0), Vector3(0, 0, 1), false},
        // Only the probe counts, on every side of the foot: past it, short of it or aside.
        {"the probe 0.19 past the foot", Vector3(0, 0, 0.19f), Vector3(0, 0, 1), true},
        {"the probe 0.21 past the foot", Vector3(0, 0, 0.21f), Vector3(0, 0, 1), false},
        {"the player past the foot", Vector3(0, 0, 0.99f), Vector3(0, 0, 1), false},
        {"the probe 0.21 short of the foot", Vector3(0, 0, -0.21f), Vector3(0, 0, 1), false},
        {"0.15 aside and 0.15 past", Vector3(0.15f, 0, 0.15f), Vector3(0, 0, 1), false},
        {"the player right before the foot, 0.3 aside", Vector3(0.3f, 0, 0), Vector3(0, 0, 1), false},
        {"aslant, the player right before the foot", Vector3(0.287f, 0, 0.01f), turned(35), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        PlayerPose.Forward = c.Forward;
        // Works backwards from the wanted probe: the player stands LadderProbeAhead behind it
        // against the facing. In this way a case for a turned player changes the angle and leaves
        // the probe where the table puts it.
        PlayerPose.Position =
            VectorSubtract(VectorAdd(foot, c.ProbeFromFoot), VectorScale(c.Forward, LadderProbeAhead));
        // All three settings are written in every case, so what one case hides or equips does not
        // carry over into the next.
        PlayerFishing.RodEquipped = c.Setting == 1;
        MapObjectItemType& ladder = MapObjectList[size_t(Ladder)];
        GroundObjectList[size_t(ladder.ObjectType)].VisibleSwitch = c.Setting != 2;
        ladder.Visible = c.Setting != 3;
        Vector3Type bottom, top;
        EXPECT_EQ(FindLadder(bottom, top), c.Found);
        if (c.Found) {
            EXPECT_NEAR(bottom.z, foot.z, 1e-5f);
            EXPECT_NEAR(top.y, 3, 1e-5f);
        }
    }
}

TEST_F(LadderTest, UpAtTheFootStartsTheClimbAndWalkingOffTheTopPutsThePlayerAheadOfIt) {
    UseRig({Still("Stand"), Still("JumpLand")});
    // Stands short of the foot by about the length of the ladder probe, so the ladder is already
    // found here and the Up arrow alone is missing.
    PlayerPose.Position = Vector3(4, 0, 4.1f);
    UpdatePlayerTargets();
    EXPECT_EQ(Hero().OnLadder, 0) << "not without the Up arrow";
    KeyDownTable[KeyUp] = true;
    UpdatePlayerTargets();
    EXPECT_EQ(Hero().OnLadder, 1);
    EXPECT_EQ(PlayerPose.Action, ActionLadderUp);
    EXPECT_NEAR(Hero().LadderTop.y, 3, 1e-5f);

    PlayerPose.Position.y = 2;  // climbing: the ladder is still there
    UpdatePlayerTargets();
    EXPECT_EQ(Hero().OnLadder, 1);

    PlayerPose.Position.y = 3.2f;  // past the top
    // At 3.2 the player is above the top and the ladder is no longer found, which ends the climb.
    // The player is set to the height of the top, 3, and 0.5 ahead of it, at z 5.1.
    UpdatePlayerTargets();
    EXPECT_EQ(Hero().OnLadder, 0);
    EXPECT_EQ(PlayerPose.Action, ActionJumpLand);
    EXPECT_FALSE(KeyDownTable[KeyUp]) << "the input is cleared";
    EXPECT_NEAR(PlayerPose.Position.x, 4, 1e-5f);
    EXPECT_NEAR(PlayerPose.Position.y, 3, 1e-5f);
    EXPECT_NEAR(PlayerPose.Position.z, 4.6f + 0.5f, 1e-5f);
    // The previous position is moved along with the current one, so the step off does not look
    // like a distance covered in one frame.
    EXPECT_EQ(PlayerPose.PreviousPosition.z, PlayerPose.Position.z);
}

// Leaving the ladder lands in the landing pose only when the rig has one: an action without
// its animation never ends, and the arrows would stay dead (a player frozen on a roof).
TEST_F(LadderTest, LeavingTheLadderLandsOrStandsByTheRigsAnimations) {
    // Two questions are crossed: where the ladder is lost and whether the rig can land. Lost above
    // the top, the player is put at y 3 and z 5.1; lost at height 1, the player stays at z 4.1.
    // The rig decides the action only, not the place.
    const struct {
        const char* What;
        bool RigLands;
        float LeftAt;  // the height the ladder is lost at
        uint8_t Action;
        float Y, Z;  // where the player is put: ahead of the top, or left where it was
    } cases[] = {
        {"off the top, a rig with the landing", true, 3.2f, ActionJumpLand, 3, 5.1f},
        {"off the top, a rig without it", false, 3.2f, ActionStand, 3, 5.1f},
        {"half way, a rig with the landing", true, 1, ActionJumpLand, 1, 4.1f},
        {"half way, a rig without it", false, 1, ActionStand, 1, 4.1f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        if (c.RigLands)
            UseRig({Still("Stand"), Still("JumpLand")});
        else
            UseRig({Still("Stand")});
        Hero().OnLadder = 0;
        Hero().WeaponDrawn = false;
        PlayerPose.Forward = Vector3(0, 0, 1);
        PlayerPose.Position = Vector3(4, 0, 4.1f);
        // Pressed in every round, because leaving the ladder at the end of the round before has
        // cleared the key.
        KeyDownTable[KeyUp] = true;
        UpdatePlayerTargets();
        ASSERT_EQ(Hero().OnLadder, 1);
        if (c.LeftAt < 3) Hero().WeaponDrawn = true;  // no ladder is found with a weapon in hand
        PlayerPose.Position.y = c.LeftAt;
        UpdatePlayerTargets();
        EXPECT_EQ(Hero().OnLadder, 0);
        EXPECT_EQ(PlayerPose.Action, c.Action);
        EXPECT_NEAR(PlayerPose.Position.y, c.Y, 1e-5f);
        EXPECT_NEAR(PlayerPose.Position.z, c.Z, 1e-5f);
    }
}

// Through the controller's frames, Up held from before the foot: the walk brings the probe
// to the foot and the climb starts, the height rises a unit a second to the top, and the
// player steps off onto the roof behind it, Up let go. Pressed again, Up walks on over the
// roof (the ladder behind the player is not found again). A rig without the landing's clip
// stands instead of landing: an action without its animation never ends, and the arrows
// would stay dead on the roof.
TEST_F(LadderTest, TheClimbTakesThePlayerOntoTheRoofAndUpWalksOnFromThere) {
    const struct {
        const char* What;
        bool RigLands;
    } cases[] = {{"a rig with the landing", true}, {"a rig without it", false}};
    // The roof's centre is at z 6.7 and its near edge at 4.7. Stepping off at z 5.1 therefore
    // lands on it, and the player has ground at height 3 to stand and walk on.
    AddSlab(4, 4.6f + 0.1f + 2, 3);  // the roof, its edge 0.1 beyond the foot
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<RigMotionType> rig = {Still("Stand"), {"WalkF", 30, {0, 0, 1.5f}}, Still("LadderUp")};
        if (c.RigLands) rig.push_back(Still("JumpLand", 5));
        UseRig(rig);
        Hero().OnLadder = 0;
        PlayerMove.Running = false;
        PlayerPose.Action = ActionStand;
        PlayerPose.Position = PlayerPose.PreviousPosition = Vector3(4, 0, 3.8f);
        CameraPositionMode = 0;  // the player faces where the camera looks
        LookAlong(Vector3(0, 0, 1));
        Press(KeyUp);
        bool climbed = false;
        // The limit on frames keeps a climb that never starts from looping for ever; the test then
        // fails at the assertion below.
        for (int32_t frame = 0; frame < 150 && PlayerPose.Position.y < 3; ++frame) {
            Frames(1);
            // Remembered as it happens, since by the end of the loop the player has stepped off
            // and the action is no longer the climb.
            climbed = climbed || PlayerPose.Action == ActionLadderUp;
        }
        ASSERT_TRUE(climbed);
        EXPECT_EQ(Hero().OnLadder, 0);
        EXPECT_FALSE(KeyDownTable[KeyUp]) << "the step off lets go of the arrow";
        EXPECT_NEAR(PlayerPose.Position.y, 3, 1e-4f);
        EXPECT_NEAR(PlayerPose.Position.z, 4.6f + LadderStepOff, 1e-4f);
        // Leaves time for the landing to finish before Up is pressed again, as the arrows do
        // nothing while it lasts.
        Frames(10);
        const float edge = PlayerPose.Position.z;
        Press(KeyUp);
        Frames(30);
        EXPECT_GT(PlayerPose.Position.z, edge + 1) << "walked on over the roof";
        EXPECT_NEAR(PlayerPose.Position.y, 3, 1e-4f);
        EXPECT_EQ(Hero().OnLadder, 0);
        Release(KeyUp);
    }
}

TEST_F(LadderTest, ALadderFootThatIsTheLastPartHasNoTopAndIsNoLadder) {
    // The top is taken from the part after "ladderbottom". Here no part follows it, so looking for
    // the top must not read beyond the model's parts. The player stands where the complete ladder
    // of the other tests is found, so only the missing top can be the reason.
    const int32_t frame = LoadModel("stub", {{"Body", {}, {}}, {"ladderbottom", {}, {}}});
    GroundObjectList[size_t(MapObjectList[size_t(Ladder)].ObjectType)].FrameModel = frame;
    PlayerPose.Position = Vector3(4, 0, 4.1f);
    Vector3Type bottom, top;
    EXPECT_FALSE(FindLadder(bottom, top));
}

// ---- Through the controller --------------------------------------------------------------------------

TEST_F(TargetsTest, TheControllersFrameChoosesTheTargetAndPicksUp) {
    const int32_t coinType = AddItemType("Coin");
    Frames(1);  // the controller settles the player's pose first
    // One unit ahead along the settled facing is where the probe lies, so the coin is placed from
    // the pose the controller left and not from fixed numbers.
    PlaceItemAt(coinType, VectorAdd(PlayerPose.Position, PlayerPose.Forward));
    Frames(1);
    EXPECT_EQ(PlayerPointer.UseTargetKind, 3);
    EXPECT_EQ(PlayerPointer.UseTargetName, "Coin shown");
    ClickLeft();
    Frames(1);
    EXPECT_EQ(Carried(coinType), 1);
    EXPECT_TRUE(MapItemList.empty());
}

}  // namespace
