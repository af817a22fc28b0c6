/*
 * Checks how a line of the object catalogue becomes an object type, and what the load does to the
 * models that the type names. The tests write small model files, load one or more lines through
 * the fixture, and then look at both the type and the mesh rows it refers to. Much of this depends
 * on the kind column, which can recolour parts, hide them from picking or pick out animation sets.
 * Global settings such as the view distance scale and the camera distance are read during the
 * load, so the tests set them beforehand. Types may share a mesh row, which is why edits made for
 * one of them are checked against the others.
 */
#include "data/UnitObjectCatalogue.h"

#include "base/UnitLoadError.h"
#include "tests/support/CameraTestSupport.h"
#include "tests/support/CatalogueTestSupport.h"
#include "tests/support/MathTestSupport.h"

#include <cmath>

namespace {

// Loads object lines and measures the meshes behind them. The types live in the global list, so a
// reference to one must not be used after the next Load.
class ObjectCatalogue : public CatalogueTest {
  protected:
    // Writes and loads the lines, then returns the first type; the types of later lines are read
    // from GroundObjectList by index.
    const ObjectItemType& Load(const std::vector<std::string>& lines) {
        WriteCatalogue("GroundObjectList.dat", lines);
        LoadGroundObjectList(DataFolder + "GroundObjectList.dat");
        EXPECT_FALSE(GroundObjectList.empty());
        return GroundObjectList.front();
    }
    // Entry 1 of the bounds is the size given to WriteModel, times a scale that the load has
    // worked into the mesh.
    float HalfWidth(int32_t row) const {
        float b[6];
        Mesh.GetMeshBounds(row, /*transformed=*/false, b);
        return b[1];
    }
};

// name, script, id, description, scale, kind, first flag, shadow, blended, light mode, rays,
// visible, enabled, collision mode, model count, {model, distance, facing}..., red, green, blue
TEST_F(ObjectCatalogue, EveryColumn) {
    WriteModel("Barrel", {{"Body", 2}});
    // Has to be set before the load, which multiplies the distances once: 100 * 1.5 = 150 and 300
    // * 1.5 = 450.
    SystemSettings.VIEWDISTSCALE = 1.5f;
    SystemSettings.DESCCOLOR = 0xFF112233u;
    const ObjectItemType& t =
        Load({"Barrel, BarrelScript, 12, An old barrel, 1.0, 5, 1, 259, 1, 2, 3, -1, 0, 1, "
              "2, Barrel, 100, 2, -, 300, 1, 10, 20, 30"});
    EXPECT_EQ(t.Name, "Barrel");
    EXPECT_EQ(t.ScriptName, "BarrelScript");
    EXPECT_EQ(t.TypeNumber, 12);
    EXPECT_EQ(t.DescText, "An old barrel");
    EXPECT_EQ(t.Kind, 5);
    EXPECT_TRUE(t.FirstFlag);
    EXPECT_TRUE(t.CastsShadow);
    EXPECT_EQ(t.CastShadow, 3);  // the low byte of 259
    EXPECT_TRUE(t.CastShadowForcible);
    EXPECT_TRUE(t.PartByPart);
    EXPECT_EQ(t.PartLightModes, 2);
    EXPECT_TRUE(t.Overburn);
    // A visible column of -1 counts as on, and the same value goes to the current switch and to
    // its default.
    EXPECT_TRUE(t.VisibleSwitch && t.VisibleSwitchDefault);
    EXPECT_FALSE(t.EnabledSwitch || t.EnabledSwitchDefault);
    EXPECT_EQ(t.DistanceMode, 1);
    EXPECT_EQ(t.ModelNames, (std::vector<std::string>{"Barrel", "-"}));
    EXPECT_EQ(t.LodDistances, (std::vector<float>{150, 450}));
    EXPECT_EQ(t.FrontModes, (std::vector<FrontModeByte>{2, 1}));
    ASSERT_EQ(t.Models.size(), 2u);
    EXPECT_GE(t.Models[0], 0);
    // The name "-" stands for a level without a model; the level keeps its distance and facing.
    EXPECT_EQ(t.Models[1], -1);
    // The colour follows the last model group: 10, 20, 30 are 0x0A, 0x14, 0x1E, with alpha 0.
    EXPECT_EQ(t.Color, 0x000A141Eu);
    EXPECT_EQ(t.TintMemo, (std::vector<uint8_t>{255, 255}));
    EXPECT_EQ(t.Radius, 2.0f);
    EXPECT_EQ(t.Scale, 1.0f);
    // The ordinary layer; kinds 8 and 10 get 4 instead.
    EXPECT_EQ(t.ClipLayer, 1);
    EXPECT_EQ(t.DescColor, 0xFF112233u);
    EXPECT_EQ(t.SelectionDist, 1.0f);
    EXPECT_EQ(t.HealthMax, 100.0f);
    EXPECT_EQ(t.GravityFactor, 1.0f);
    EXPECT_EQ(t.NewScale, 1.0f);
    EXPECT_EQ(t.NewPart, 1);
    EXPECT_EQ(t.SoundStep, -1);
    EXPECT_EQ(t.MoveSounds, (std::array<int32_t, 4>{-1, -1, -1, -1}));
    EXPECT_EQ(t.EventLine, NoEventLines<ObjectEventCount>());
    EXPECT_EQ(t.OverPartLine, (std::vector<int32_t>{-1, -1}));  // root and Body
    EXPECT_EQ(t.StepOutPartLine.size(), 2u);
    EXPECT_GE(t.FrameModel, 0);  // the first model's file read as a skeleton
    // The model went to the swap file and was released until it is next used.
    EXPECT_FALSE(Model(t.Models[0]).Resident);
    EXPECT_GE(Model(t.Models[0]).SwapOffset, 0);
}

TEST_F(ObjectCatalogue, SwitchColumns) {
    struct Case {
        const char* columns;  // rays, visible, enabled
        bool solid, surface, visible, enabled;
    };
    const Case cases[] = {
        {"3, 1, 1", true, true, true, true},    {"2, -1, 0", false, true, true, false},
        {"1, 0, -1", true, false, false, true}, {"0, 0, 0", false, false, false, false},
        {"$FF, 2, x", true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        const ObjectItemType& t = Load({std::string("Box,,1,,1,0,0,0,0,0,") + c.columns + ",0,0"});
        // Rays is a set of bits: 1 makes the type solid and 2 gives it a surface, so $FF sets
        // both.
        EXPECT_EQ(t.SolidFlag, c.solid);
        EXPECT_EQ(t.SurfaceFlag, c.surface);
        // Any number but 0 switches a type on, while the unreadable "x" in the last row counts as
        // 0.
        EXPECT_EQ(t.VisibleSwitch, c.visible);
        EXPECT_EQ(t.VisibleSwitchDefault, c.visible);
        EXPECT_EQ(t.EnabledSwitch, c.enabled);
    }
    EXPECT_EQ(Load({"Crate,   ,1"}).ScriptName, "Crate");  // an empty script name is the type's own
}

TEST_F(ObjectCatalogue, ShadowPartsMakeTheTypeBlendedWithGreyAlpha) {
    // A part is taken as a shadow when its name contains "shadow" in any letter case, at the end
    // of a longer name too. Both shadow parts are number 2, after the root and Walls.
    WriteModel("Hut", {{"Walls", 1}, {"HutShadow", 1, std::vector<uint32_t>(6, 0xFF306090u)}});
    WriteModel("Shed", {{"Walls", 1}, {"shed_SHADOW", 1, std::vector<uint32_t>(6, 0x00FFFFFFu)}});
    WriteModel("Tent", {{"Walls", 1}});
    Load({"Hut,,1,,1,0,0,0,0,0,0,1,1,0,1,Hut,10,0", "Shed,,2,,1,0,0,0,0,0,0,1,1,0,1,Shed,10,0",
          "Tent,,3,,1,0,0,0,0,0,0,1,1,0,1,Tent,10,0"});
    const ObjectItemType& hut = GroundObjectList[0];
    EXPECT_EQ(hut.ShadowPart, (std::vector<int32_t>{2}));
    // The blended column is 0 in this line; the shadow part alone turned blending on.
    EXPECT_TRUE(hut.PartByPart);
    const MeshDiffuseType colours = Mesh.GetPartDiffuse(hut.Models[0], 2);
    ASSERT_EQ(colours.size(), 6u);
    EXPECT_EQ(colours[0], 0x60306090u);  // (0x30 + 0x60 + 0x90) / 3 = 0x60
    EXPECT_EQ(GroundObjectList[1].ShadowPart, (std::vector<int32_t>{2}));
    // The alpha of 0 in the file is replaced by the grey value of white: (255 + 255 + 255) / 3 =
    // 255.
    EXPECT_EQ(Mesh.GetPartDiffuse(GroundObjectList[1].Models[0], 2)[0], 0xFFFFFFFFu);
    EXPECT_EQ(GroundObjectList[2].ShadowPart, (std::vector<int32_t>{-1}));
    EXPECT_FALSE(GroundObjectList[2].PartByPart);
}

TEST_F(ObjectCatalogue, ClipPartsUpToTheFirstGap) {
    WriteModel("Gate", {{"Body", 1}, {"Clip_01", 1}, {"Clip_02", 1}, {"Clip_04", 1}});
    WriteModel("Door", {{"Body", 1}, {"Clip_02", 1}});
    Load({"Gate,,1,,1,0,0,0,0,0,0,1,1,0,1,Gate,10,0", "Door,,2,,1,0,0,0,0,0,0,1,1,0,1,Door,10,0"});
    const ObjectItemType& gate = GroundObjectList[0];
    // The index is the number in the part's name and the value is the part: Clip_01 is part 2 and
    // Clip_02 is part 3. Slot 0 has no clip part and stays -1.
    EXPECT_EQ(gate.ClipParts, (std::vector<int32_t>{-1, 2, 3}));
    for (int32_t part : {2, 3}) {
        EXPECT_FALSE(Model(gate.Models[0]).Parts.Parts[size_t(part)].Visible);
        EXPECT_FALSE(Model(gate.Models[0]).Parts.Parts[size_t(part)].Pickable);
    }
    // The search ends at the missing Clip_03, so Clip_04 is treated as an ordinary part and stays
    // visible.
    EXPECT_TRUE(Model(gate.Models[0]).Parts.Parts[4].Visible);
    // Without a Clip_01 the search ends at once, even though a Clip_02 exists.
    EXPECT_EQ(GroundObjectList[1].ClipParts, (std::vector<int32_t>{-1}));
    EXPECT_TRUE(Model(GroundObjectList[1].Models[0]).Parts.Parts[2].Visible);
}

TEST_F(ObjectCatalogue, KindsThatChangeModelsAtLoad) {
    std::vector<ModelFileSetType> drives;
    for (const char* name : {"Idle", "DriveS", "DriveF", "DriveB", "DriveR", "DriveFL", "DriveFR", "DriveBL",
                             "DriveBR", "Use", "Work"})
        drives.push_back(AnimationSet(name));
    WriteModel("Cart", {{"Body", 1}, {"Wheel", 1}}, drives);
    WriteModel("Lamp", {{"Base", 1, std::vector<uint32_t>(6, 0xFF000000u)},
                        {"Glow", 1, std::vector<uint32_t>(6, 0x80306090u)}});
    WriteModel("Reed", {{"Stem", 1}, {"Top", 1}});
    WriteModel("Mist", {{"A", 1}, {"B", 1}});
    WriteModel("Pane", {{"Glass", 1}, {"Frame", 1}});
    WriteModel("Bare", {{"Empty", 0}, {"Solid", 1}});
    // Set before the load because the cart, a vehicle, takes four times this value: 4 * 6 = 24.
    CameraDistance = 6;
    // The sixth column is the kind, and each of the six lines uses a different one; the numbers 8,
    // 16, 2, 3, 13 and 10 select the edits checked below.
    Load({"Cart,,1,,1,8,0,0,0,0,0,1,1,0,1,Cart,10,0", "Lamp,,2,,1,16,0,0,0,0,0,1,1,0,1,Lamp,10,0",
          "Reed,,3,,1,2,0,0,0,0,0,1,1,0,1,Reed,10,0", "Mist,,4,,1,3,0,0,0,0,0,1,1,0,1,Mist,10,0",
          "Pane,,5,,1,13,0,0,0,0,0,1,1,0,1,Pane,10,0", "Bare,,6,,1,10,0,0,0,3,0,1,1,0,1,Bare,10,0"});
    const ObjectItemType& cart = GroundObjectList[0];
    // The slots have a fixed order, S, F, B, L, R, FL, FR, BL, BR, whatever the file holds. A
    // missing set leaves -1 in its slot, so the later ones do not move up.
    const std::array<int32_t, 9> driveSets = {1, 2, 3, -1, 4, 5, 6, 7, 8};  // no "DriveL"
    EXPECT_EQ(cart.DriveAnimations, driveSets);
    EXPECT_EQ(cart.UseAnimation, 1);
    EXPECT_EQ(cart.WorkAnimation, 2);
    EXPECT_EQ(Model(cart.Models[0]).CurrentSet, 1);  // starts in "DriveS"
    EXPECT_EQ(cart.ClipLayer, 4);
    EXPECT_EQ(cart.DeepLimit, -3.0f);
    EXPECT_EQ(cart.InsideCameraDistance, 24.0f);

    const ObjectItemType& lamp = GroundObjectList[1];
    EXPECT_EQ(Mesh.GetPartDiffuse(lamp.Models[0], 1)[0], 0xFF000000u);  // part 1 keeps its colours
    // Kind 16 turns part 2 white and puts the old brightness in alpha: (0x30 + 0x60 + 0x90) / 3 =
    // 0x60. The file's own alpha of 0x80 is dropped.
    EXPECT_EQ(Mesh.GetPartDiffuse(lamp.Models[0], 2)[0], 0x60FFFFFFu);
    EXPECT_EQ(lamp.UseAnimation, -1);
    EXPECT_EQ(lamp.DeepLimit, 0.0f);

    const ObjectItemType& reed = GroundObjectList[2];
    // Kind 2 takes only its first part out of picking.
    EXPECT_FALSE(Model(reed.Models[0]).Parts.Parts[1].Pickable);
    EXPECT_TRUE(Model(reed.Models[0]).Parts.Parts[2].Pickable);

    const ObjectItemType& mist = GroundObjectList[3];
    // Kind 3 turns depth writing off for both of its parts, whereas kind 13 below does so for the
    // first part only.
    EXPECT_FALSE(Model(mist.Models[0]).Parts.Parts[1].ZWrite);
    EXPECT_FALSE(Model(mist.Models[0]).Parts.Parts[2].ZWrite);

    const ObjectItemType& pane = GroundObjectList[4];
    EXPECT_FALSE(Model(pane.Models[0]).Parts.Parts[1].ZWrite);
    EXPECT_TRUE(Model(pane.Models[0]).Parts.Parts[2].ZWrite);
    // The blended column is 0 here as well; kind 13 turns blending on.
    EXPECT_TRUE(pane.PartByPart);
    EXPECT_FALSE(Model(pane.Models[0]).Parts.Parts[1].Pickable);

    const ObjectItemType& bare = GroundObjectList[5];
    EXPECT_EQ(bare.ClipLayer, 4);
    // The line part is the first one that has vertices, so an empty part is passed over.
    EXPECT_EQ(bare.LinePart, (std::vector<int32_t>{2}));  // part 1 has no vertices
    EXPECT_EQ(Model(bare.Models[0]).Parts.Parts[2].LightMode, 3);
    EXPECT_EQ(GroundObjectList[0].LinePart, (std::vector<int32_t>{1}));
}

// A vehicle's own camera distance is four times the controller's distance as the catalogue
// is read; every other kind gets 0. The camera of a player in such an object stands at that
// distance (twice it in position mode 2), whatever the controller's distance is by then, and
// at 0 it sits at the followed point: the data's choice.
TEST_F(ObjectCatalogue, ATypesCameraDistanceIsWhereTheCameraStandsInIt) {
    WriteModel("Cart", {{"Body", 1}});
    WriteModel("Hut", {{"Body", 1}});
    CameraDistance = 6;
    Load({"Cart,,1,,1,8,0,0,0,0,0,1,1,0,1,Cart,10,0", "Hut,,2,,1,0,0,0,0,0,0,1,1,0,1,Hut,10,0",
          "Boat,,3,,1,10,0,0,0,0,0,1,1,0,1,Hut,10,0"});
    CameraDistance = 1.5f;  // the walk's distance, once the settings are read again
    struct Case {
        const char* What;
        int32_t Type;
        uint8_t Mode;
        // TypeDistance is the value stored in the type, and R is how far the eye should stand from
        // the followed point; in mode 2 a vehicle's 24 becomes 48.
        float TypeDistance, R;
    };
    const Case cases[] = {
        {"a vehicle", 0, 0, 24, 24},
        {"a vehicle, mode 2", 0, 2, 24, 48},
        {"a plain object", 1, 0, 0, 0},
        {"a plain object, mode 2", 1, 2, 0, 0},
        {"a steered object (kind 10) is no vehicle", 2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The stored distance has to be the one from load time: working it out again from the
        // present 1.5 would give 6 and not 24.
        EXPECT_EQ(GroundObjectList[size_t(c.Type)].InsideCameraDistance, c.TypeDistance);
        ExpectNear(EyeSeatedIn(c.Type, c.Mode, CameraDistance), FollowEye(Vector3(0, 0, 0), c.R, c.Mode),
                   1e-3f);
    }
}

TEST_F(ObjectCatalogue, TypesWithoutModels) {
    // Ends just before the model count, so each tested count is followed directly by the colour
    // columns.
    const std::string head = "Ghost,,1,,1,0,0,0,0,0,0,1,1,0,";
    // Zero, a negative number, an empty field and an unreadable one all have to mean no levels.
    for (const std::string count : {"0", "-3", "", "x"}) {
        SCOPED_TRACE(count);
        const ObjectItemType& t = Load({head + count + ",7,8,9"});
        EXPECT_TRUE(t.Models.empty());
        EXPECT_TRUE(t.ModelNames.empty());
        EXPECT_EQ(t.Radius, 0.0f);
        EXPECT_EQ(t.FrameModel, -1);
        EXPECT_EQ(t.UseAnimation, -1);
        EXPECT_EQ(t.WorkAnimation, -1);
        EXPECT_TRUE(t.OverPartLine.empty());
        // Slot 0 is there even without a model, so this list is never empty while the others are.
        EXPECT_EQ(t.ClipParts, (std::vector<int32_t>{-1}));
        EXPECT_EQ(t.Color, 0x00070809u);  // without model groups the colour follows the count
    }
}

TEST_F(ObjectCatalogue, ModelCountGivesThatManyLevels) {
    const std::string head = "Ghost,,1,,1,0,0,0,0,0,0,1,1,0,";
    for (const LevelCountCase& c : LevelCountCases()) {
        SCOPED_TRACE(c.What);
        const ObjectItemType& t = Load({head + c.Groups});
        ExpectLevels(c, t.ModelNames, t.LodDistances, t.FrontModes, t.Models);
        // These three lists are indexed by level like the models, so they need an entry for each
        // level, including one without a model.
        EXPECT_EQ(t.TintMemo.size(), c.Levels);
        EXPECT_EQ(t.ShadowPart.size(), c.Levels);
        EXPECT_EQ(t.LinePart.size(), c.Levels);
    }
}

// Types that share a model file edit it apart: a scale or a glow recolour goes to a copy.
TEST_F(ObjectCatalogue, SharedModelsAreEditedPerType) {
    WriteModel("Rock", {{"Body", 1, std::vector<uint32_t>(6, 0xFF306090u)},
                        {"Moss", 1, std::vector<uint32_t>(6, 0xFF306090u)}});
    const std::string tail = ",0,0,0,0,0,1,1,0,1,Rock,10,0";  // after the kind column
    const auto row = [](size_t i) { return GroundObjectList.at(i).Models.at(0); };
    // A scaled type first: the later unedited type still gets an unscaled row.
    Load({"Big,,2,,2,0" + tail, "Plain,,1,,1,0" + tail});
    // The scaled type must not leave its enlarged mesh behind as the shared one, or Plain would
    // also measure 2.
    EXPECT_NE(row(0), row(1));
    EXPECT_EQ(HalfWidth(row(0)), 2.0f);
    EXPECT_EQ(HalfWidth(row(1)), 1.0f);

    // Rows 0 to 6 are in line order; Plain, Same and Again need no edit, while the other four
    // change the mesh.
    Load({"Plain,,1,,1,0" + tail, "Big,,2,,2,0" + tail, "Same,,3,,1,0" + tail, "Huge,,4,,2,0" + tail,
          "GlowA,,5,,1,16" + tail, "GlowB,,6,,1,16" + tail, "Again,,7,,1,0" + tail});
    EXPECT_EQ(row(0), row(2));  // unedited types share one row
    EXPECT_EQ(row(0), row(6));
    EXPECT_NE(row(1), row(0));
    // Two types with the same scale still get a copy each.
    EXPECT_NE(row(3), row(1));
    EXPECT_EQ(HalfWidth(row(0)), 1.0f);
    EXPECT_EQ(HalfWidth(row(1)), 2.0f);  // scaled once, not twice
    EXPECT_EQ(HalfWidth(row(3)), 2.0f);
    EXPECT_EQ(GroundObjectList[1].Radius, 2.0f);
    EXPECT_NE(row(4), row(5));
    EXPECT_NE(row(4), row(0));
    // An alpha of 0x60 shows a single recolouring: doing it again on the white result would give
    // (255 * 3) / 3 = 0xFF.
    EXPECT_EQ(Mesh.GetPartDiffuse(row(4), 2), MeshDiffuseType(6, 0x60FFFFFFu));
    EXPECT_EQ(Mesh.GetPartDiffuse(row(5), 2), MeshDiffuseType(6, 0x60FFFFFFu));  // recoloured once
    EXPECT_EQ(Mesh.GetPartDiffuse(row(0), 2), MeshDiffuseType(6, 0xFF306090u));  // the shared row untouched
}

TEST_F(ObjectCatalogue, AMissingModelFileLeavesTheLevelEmpty) {
    WriteModel("Tree", {{"Trunk", 3}});
    const ObjectItemType& t = Load({"Tree,,1,,1,0,0,0,0,0,0,1,1,0,2,NoSuch,10,0,Tree,40,0"});
    EXPECT_EQ(t.Models[0], -1);
    EXPECT_GE(t.Models[1], 0);
    // Tree's body has a size of 3, so a radius taken from the second level would not be 0.
    EXPECT_EQ(t.Radius, 0.0f);  // measured on the first level only
    EXPECT_EQ(t.FrameModel, -1);

    // Names stay inside the mesh folder: a file beside it is not reached.
    WriteFile(Dir / "Data" / "Outside.fmx", BuildModelFile(ModelFileType{}));
    const std::string outside = (Dir / "Data" / "Outside").string();
    // Tries three ways out of the mesh folder: a step up, an absolute path, and a step into a
    // subfolder followed by two steps up. Each is refused like a missing file, and the levels stay
    // in place as -1.
    const ObjectItemType& climbing =
        Load({"Tree,,1,,1,0,0,0,0,0,0,1,1,0,3,../Outside,10,0," + outside + ",20,0,Sub/../../Outside,30,0"});
    EXPECT_EQ(climbing.Models, (std::vector<int32_t>{-1, -1, -1}));
}

}  // namespace
