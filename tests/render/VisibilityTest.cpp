// The visibility tests: placed objects (with the per-frame cache and the shadow box),
// models at a point, animals and characters, from an eye at (0, 2, 0) looking north.
#include <gtest/gtest.h>

#include <cmath>

#include "base/UnitObjectKinds.h"
#include "render/UnitVisibility.h"
#include "tests/support/TerrainTestSupport.h"
#include "world/UnitGuide.h"

namespace {

const Vector3Type Eye{0, 2, 0}, North{0, 0, 1}, Up{0, 1, 0};

class VisibilityTest : public TerrainTest {
  protected:
    void SetUp() override {
        TerrainTest::SetUp();
        ScreenWidth = 800, ScreenHeight = 600;
        ViewDistance = 448;
        ShadowLevel = 8;
        ShadowVolumesOn = true;
        LightCamera.Direction = VectorNormalize(Vector3(0, -0.2f, 1));  // a low sun ahead
        LookFrom(Eye, North);
        SetupFrameEye();
        FrameCounter = 10;
    }
    void TearDown() override {
        ProgramMode = 0;
        HelpInstance = -1;
        PlayerCharacter = 0;
        TerrainTest::TearDown();
    }
    // A model whose root carries the given bounds (min x, max x, min y, max y, min z, max z).
    static int32_t BoxModel(std::initializer_list<float> bounds) {
        MeshDataType m;
        m.Name = "box";
        m.Parts.Parts.resize(1);
        std::copy(bounds.begin(), bounds.end(), m.Bounds);
        Mesh.ModelLibrary.push_back(m);
        return int32_t(Mesh.ModelLibrary.size()) - 1;
    }
    static int32_t Object(int32_t model, Vector3Type at, uint8_t castShadow = 0, float heightOffset = 0) {
        const int32_t type = AddObjectType(100, ObjectKindPlain, model);
        GroundObjectList[size_t(type)].CastShadow = castShadow;
        const int32_t o = AddMapObject(type, at.x, at.z, at.y);
        MapObjectList[size_t(o)].HeightOffset = heightOffset;
        return o;
    }
    static uint8_t ClassOf(int32_t object, bool underWater = false, const Vector3Type& direction = North) {
        ++FrameCounter;  // a new frame: nothing cached
        return GetMapObjectViewClass(Eye, direction, Up, object, /*shadowView=*/false, underWater);
    }
};

TEST_F(VisibilityTest, ObjectBoxEdges) {
    const int32_t small = BoxModel({-1, 1, 0, 2, -1, 1});
    const int32_t wide = BoxModel({-90, 90, 0, 2, -1, 1});
    const int32_t narrow = BoxModel({-10, 10, 0, 2, -1, 1});
    const struct {
        const char* what;
        int32_t model;
        Vector3Type at;
        float heightOffset;
        Vector3Type direction;
        bool underWater;
        uint8_t expected;
    } cases[] = {
        {"ahead", small, {0, 0, 20}, 0, North, false, 1},
        {"behind: fails the cone before projecting", small, {0, 0, -20}, 0, North, false, 0},
        {"eye inside the radius, looking away", small, {0.5f, 0, 0.5f}, 0, Vector3(0, 0, -1), false, 1},
        {"past the view distance", small, {0, 0, 460}, 0, North, false, 0},
        {"0.3 of the view distance above water", small, {0, 0, 134.4f}, 0, North, false, 1},
        {"0.3 of the view distance under water: counts four times", small, {0, 0, 134.4f}, 0, North, true, 0},
        {"high above the view, straddling it left and right", wide, {0, 0, 100}, 80, North, false, 1},
        {"high above the view, narrow", narrow, {0, 0, 100}, 80, North, false, 0},
        {"a type without a model: the centre alone", -1, {0, 0, 30}, 0, North, false, 1},
        // The whole-box rejection must leave these to their points.
        {"centre outside the cone, a corner on the screen", BoxModel({-45, 45, 0, 2, -1, 1}), {60, 0, 30}, 0,
         North, false, 1},
        {"centre past the view distance, its near end within", BoxModel({-1, 1, 0, 2, -20, 20}), {0, 0, 460}, 0,
         North, false, 1},
        {"its near end under water past a quarter of the view distance", BoxModel({-1, 1, 0, 2, -20, 20}),
         {0, 0, 133}, 0, North, true, 0},
        {"its near end under water within a quarter of the view distance", BoxModel({-1, 1, 0, 2, -20, 20}),
         {0, 0, 131}, 0, North, true, 1},
    };
    for (const auto& k : cases) {
        const int32_t o = Object(k.model, k.at, 0, k.heightOffset);
        EXPECT_EQ(ClassOf(o, k.underWater, k.direction), k.expected) << k.what;
    }
}

// Boxes within the cone that project beside, above or below the screen are refused before
// their points are projected. The refusal must never take a box the points would show: a flat
// box (no height, so its shadow-lengthened box is its own box) is shown exactly when its
// uncached shadow-box test, which projects every point, finds it on the screen. Swept across
// every edge of the screen, from several eyes, at two screen sizes and x scales.
TEST_F(VisibilityTest, ABoxIsRefusedBeforeItsPointsOnlyWhereTheyWouldRefuseIt) {
    std::vector<int32_t> types;
    for (const int32_t model : {BoxModel({-1, 1, 0, 0, -1, 1}), BoxModel({-6, 6, 0, 0, -0.5f, 0.5f})}) {
        types.push_back(AddObjectType(100, ObjectKindPlain, model));
        GroundObjectList[size_t(types.back())].CastShadow = 2;
    }
    const struct {
        int32_t Width, Height;
        float ScaleX;
        Vector3Type Direction;
    } views[] = {{800, 600, 1, North},
                 {1024, 768, 1.3f, North},
                 {800, 600, 1, VectorNormalize(Vector3(0.6f, 0.5f, 1))},
                 {640, 480, 0.8f, VectorNormalize(Vector3(-1, -0.7f, 0.2f))}};
    for (const auto& view : views) {
        ScreenWidth = view.Width, ScreenHeight = view.Height;
        ProjectionScaleX = view.ScaleX;
        LookFrom(Eye, view.Direction);
        SetupFrameEye();
        int32_t shown = 0, refused = 0;
        for (const int32_t type : types)
            for (float depth = 3; depth < 300; depth *= 1.6f)
                for (float across = -2; across <= 2; across += 0.05f)
                    for (const float up : {-1.2f, -0.6f, -0.3f, 0.0f, 0.3f, 0.6f, 1.2f}) {
                        // Around the eye's own axes, so every edge of the screen is crossed.
                        const Vector3Type d = view.Direction;
                        const Vector3Type side = VectorNormalize(VectorCross(Vector3(0, 1, 0), d));
                        const Vector3Type upward = VectorCross(d, side);
                        const Vector3Type at = VectorAdd(
                            Eye, VectorAdd(VectorScale(d, depth),
                                           VectorAdd(VectorScale(side, across * depth), VectorScale(upward, up * depth))));
                        const int32_t o = AddMapObject(type, at.x, at.z, at.y);
                        const uint8_t points = TestMapObjectView(Eye, d, Up, o, false, false);
                        ++FrameCounter;
                        const uint8_t shownClass = GetMapObjectViewClass(Eye, d, Up, o, false, false);
                        ASSERT_EQ(shownClass, points == 2 ? 3 : 0)
                            << view.Width << "x" << view.Height << " depth " << depth << " across " << across
                            << " up " << up << " type " << type;
                        (shownClass ? shown : refused)++;
                        MapObjectList.pop_back();
                    }
        EXPECT_GT(shown, 100);
        EXPECT_GT(refused, 100);
    }
}

TEST_F(VisibilityTest, ShadowLengthenedBoxAndTheLightsElevation) {
    const int32_t model = BoxModel({-1, 1, 0, 2, -1, 1});
    // Just behind the eye: its own box is not in view, the box stretched by its shadow is.
    const int32_t caster = Object(model, {0, 0, -5}, /*castShadow=*/3);
    EXPECT_EQ(ClassOf(caster), 2);
    EXPECT_EQ(TestMapObjectView(Eye, North, Up, caster, false, false), 2);
    const int32_t plain = Object(model, {0, 0, -5}, /*castShadow=*/1);
    EXPECT_EQ(ClassOf(plain), 0);
    ShadowVolumesOn = false;
    EXPECT_EQ(ClassOf(caster), 0);
    ShadowVolumesOn = true;
    // In view itself and by its shadow: 3.
    EXPECT_EQ(ClassOf(Object(model, {0, 0, 20}, 4)), 3);
    // At the view distance's edge, its near end (447.5) within it: the shadow stretches the
    // far end away and keeps the near end, so the stretched box is in view too.
    EXPECT_EQ(ClassOf(Object(model, {0, 0, 448.5f}, 3)), 3);

    // A light looking up or level stretches by the smallest elevation: forward, finite.
    LightCamera.Direction = VectorNormalize(Vector3(0, 0.2f, 1));
    EXPECT_EQ(ClassOf(caster), 2);
    LightCamera.Direction = Vector3(0, 0, 1);
    const int32_t aside = Object(model, {100, 0, -100}, 3);
    EXPECT_EQ(ClassOf(aside), 0);  // an endless box would take the eye inside its radius
}

// What the tests keep between calls (the light's stretch, the view axis, each object's
// turn) follows the light, the eye and the object when they change in a later frame.
TEST_F(VisibilityTest, KeptTermsFollowTheLightTheEyeAndTheObject) {
    const int32_t model = BoxModel({-1, 1, 0, 2, -1, 1});
    const int32_t caster = Object(model, {0, 0, -5}, /*castShadow=*/3);  // behind: seen by its shadow
    const struct {
        Vector3Type Light;
        uint8_t Class;
    } lights[] = {
        {VectorNormalize(Vector3(0, -0.2f, 1)), 2},  // a low sun: a long shadow forward
        {Vector3(0, -1, 0), 0},                      // the sun overhead: no shadow to speak of
        {VectorNormalize(Vector3(0, -0.2f, 1)), 2},  // and back
        {Vector3(0, 0, 1), 2},                       // level: the smallest elevation
        {VectorNormalize(Vector3(0, -1, 1)), 0},     // 45 degrees: too short to reach the eye's cone
    };
    for (const auto& l : lights) {
        LightCamera.Direction = l.Light;
        EXPECT_EQ(ClassOf(caster), l.Class) << l.Light.y;
        EXPECT_EQ(TestMapObjectView(Eye, North, Up, caster, false, false), l.Class) << l.Light.y;
    }

    const int32_t ahead = Object(model, {0, 0, 20});
    EXPECT_EQ(ClassOf(ahead), 1);
    EXPECT_EQ(ClassOf(ahead, false, Vector3(0, 0, -1)), 0);  // the eye turned round
    EXPECT_EQ(ClassOf(ahead), 1);

    // A long box behind the eye reaches round it while it lies flat, not once stood up.
    const int32_t beam = Object(BoxModel({-1, 1, 0, 2, -13, 13}), {0, 0, -12});
    MapObjectItemType& o = MapObjectList[size_t(beam)];
    EXPECT_EQ(ClassOf(beam), 1);
    o.Direction = Vector3(0, 1, 0), o.Up = Vector3(0, 0, 1);
    EXPECT_EQ(ClassOf(beam), 0);
    o.Direction = Vector3(0, 0, 1), o.Up = Vector3(0, 1, 0);
    EXPECT_EQ(ClassOf(beam), 1);
}

TEST_F(VisibilityTest, ClassIsCachedPerFrameAndViewKind) {
    const int32_t model = BoxModel({-1, 1, 0, 2, -1, 1});
    const int32_t o = Object(model, {0, 0, 20});
    EXPECT_EQ(ClassOf(o), 1);
    MapObjectList[size_t(o)].Position = Vector3(0, 0, -20);                // moved behind the eye
    EXPECT_EQ(GetMapObjectViewClass(Eye, North, Up, o, false, false), 1);  // the same frame: cached
    EXPECT_EQ(GetMapObjectViewClass(Eye, North, Up, o, /*shadowView=*/true, false), 0);  // its own kind
    ++FrameCounter;
    EXPECT_EQ(GetMapObjectViewClass(Eye, North, Up, o, false, false), 0);
    EXPECT_EQ(MapObjectList[size_t(o)].ViewFrame[0], FrameCounter);

    GroundObjectList[size_t(MapObjectList[size_t(o)].DisplayType)].AlwaysVisible = true;
    ++FrameCounter;
    EXPECT_EQ(GetMapObjectViewClass(Eye, North, Up, o, false, false), 3);
    EXPECT_NE(MapObjectList[size_t(o)].ViewFrame[0], FrameCounter);  // nothing cached
    EXPECT_EQ(GetMapObjectViewClass(Eye, North, Up, 99, false, false), 0);
}

// The screen coordinates cut the projected place toward zero, plainly: a point within a
// millionth short of the first column's left edge lies in that column, and one within a
// millionth short of the last row's lower edge lies below the screen. Both are a lone point
// (a model without extent), seen through unit matrices on a screen of 2 x 2 pixels.
TEST_F(VisibilityTest, ScreenPlacesAreCutTowardZeroWithoutRounding) {
    const int32_t point = BoxModel({0, 0, 0, 0, 0, 0});
    EyeMatrices[EyeViewInverse] = MatrixIdentity();
    EyeMatrices[EyeProjection] = MatrixIdentity();
    ProjectionScaleX = 1;
    EyeFieldOfView = 1.2f;  // a cone wide enough for the left edge
    ScreenWidth = ScreenHeight = 2;
    const struct {
        const char* what;
        Vector3Type offset;  // from the eye: the screen place is ((x / z + 1), 2 - (y / z + 1))
        uint8_t expected;
    } cases[] = {
        {"x -0.999999: column 0", {-1.999999f, 0, 1}, 1},
        {"y 0.999999 from the bottom: below the last row", {0, -1e-6f, 1}, 0},
        {"in the middle", {0, 0, 1}, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(ClassOf(Object(point, VectorAdd(Eye, k.offset))), k.expected);
    }
}

// A row past the int32 range below the screen is held at the range's end and still lies
// below it: with a point above the screen the box straddles it and is in view. The points
// stand almost in the eye's plane (z 1e-7 ahead), right of the screen, 400 units above and
// below, seen through unit matrices on a screen of 2 x 2 pixels with a cone wide enough.
TEST_F(VisibilityTest, ARowHeldAtTheRangesEndStillLiesBelowTheScreen) {
    const int32_t tall = BoxModel({0, 0, -400, 400, 0, 0});
    EyeMatrices[EyeViewInverse] = MatrixIdentity();
    EyeMatrices[EyeProjection] = MatrixIdentity();
    ProjectionScaleX = 1;
    EyeFieldOfView = 2.0f;
    ScreenWidth = ScreenHeight = 2;
    EXPECT_EQ(ClassOf(Object(tall, VectorAdd(Eye, Vector3(1, 0, 1e-7f)))), 1);
}

TEST_F(VisibilityTest, DistanceModeOneCentresOnTheCell) {
    const int32_t model = BoxModel({4, 6, 0, 2, 4, 6});  // off the origin: mode 1 centres it
    const int32_t o = Object(model, {0, 0, 0});
    GroundObjectList[size_t(MapObjectList[size_t(o)].ObjectType)].DistanceMode = 1;
    MapObjectList[size_t(o)].CellX = 8, MapObjectList[size_t(o)].CellY = 5;  // centre (4, 20)
    EXPECT_EQ(ClassOf(o), 1);
    MapObjectList[size_t(o)].CellY = 10;  // centre (4, -20): behind
    EXPECT_EQ(ClassOf(o), 0);
}

TEST_F(VisibilityTest, ModelsAtAPoint) {
    const int32_t model = BoxModel({-2, 2, 0, 1, -2, 2});  // R = 1.5 x 2 + 1 = 4
    const struct {
        const char* what;
        Vector3Type at;
        float scale;
        bool visible;
    } cases[] = {{"ahead", {0, 0, 50}, 1, true},
                 {"behind", {0, 0, -50}, 1, false},
                 {"behind, eye inside the sphere", {0, 2, -3.5f}, 1, true},
                 {"too far by more than the radius", {0, 0, 453}, 1, false},
                 {"far but within the radius", {0, 0, 450}, 1, true},
                 {"centre outside the cone, sphere reaching into it", {30, 2, 10}, 4, true},
                 {"centre outside the cone, small", {30, 2, 10}, 1, false}};
    for (const auto& k : cases) EXPECT_EQ(IsSphereInView(model, k.at, k.scale), k.visible) << k.what;
    EXPECT_TRUE(IsEffectInView(model, Vector3(0, 0, -50), 1));  // effects are never culled
}

TEST_F(VisibilityTest, Animals) {
    const struct {
        const char* what;
        Vector3Type at;
        bool visible;
    } cases[] = {{"closer than 3 units, behind", {0, 0, -2.9f}, true},
                 {"behind", {0, 0, -10}, false},
                 {"ahead", {1, 0, 40}, true},
                 {"past the view distance", {0, 0, 452}, false},
                 {"aside, its sphere reaching the cone", {7, 2, 7}, true},
                 {"far aside", {30, 2, 5}, false}};
    for (const auto& k : cases) {
        MapAnimalItemType a;
        a.Pose.Position = k.at;
        MapAnimalList = {a};
        EXPECT_EQ(IsAnimalInView(Eye, North, Up, 0), k.visible) << k.what;
    }
    EXPECT_FALSE(IsAnimalInView(Eye, North, Up, 1));
}

TEST_F(VisibilityTest, CharactersAndTheirScreenBand) {
    CharacterItemType c;
    CharacterList = {c, c};
    CharacterInstanceType placed;
    placed.Character = 0;
    placed.Pose.Position = Vector3(0, 0, 20);
    MapCharacterList = {placed, placed};
    MapCharacterList[1].Character = 1;
    EXPECT_TRUE(IsCharacterInView(Eye, North, Up, 0));

    // While the game runs: the dead and the guide (while the player has a character) are hidden.
    ProgramMode = ProgramModeRunning;
    CharacterList[0].AliveState = 0;
    EXPECT_FALSE(IsCharacterInView(Eye, North, Up, 0));
    ProgramMode = 0;
    EXPECT_TRUE(IsCharacterInView(Eye, North, Up, 0));
    ProgramMode = ProgramModeRunning;
    HelpInstance = 1, PlayerCharacter = 1;
    EXPECT_FALSE(IsCharacterInView(Eye, North, Up, 1));
    PlayerCharacter = 0;
    EXPECT_TRUE(IsCharacterInView(Eye, North, Up, 1));
    ProgramMode = 0;

    // Under water distances do not count four times for characters.
    MapCharacterList[1].Pose.Position = Vector3(0, 0, 200);
    EXPECT_TRUE(IsCharacterInView(Eye, North, Up, 1));

    // Across the screen's width, a character counts as seen on a narrower screen than an
    // object of its box: the outer band is off screen for it, never the other way round.
    const int32_t model = BoxModel({-1, 1, 0, 2, -1, 1});
    int32_t objectOnly = 0, characterOnly = 0;
    for (float x = 0; x < 120; x += 0.5f) {
        MapCharacterList[0].Pose.Position = Vector3(x, 0, 100);
        CharacterList[0].AliveState = 1;
        const int32_t o = Object(model, Vector3(x, 0, 100));
        const bool object = ClassOf(o) != 0, character = IsCharacterInView(Eye, North, Up, 0);
        objectOnly += object && !character;
        characterOnly += character && !object;
    }
    EXPECT_GT(objectOnly, 0);
    EXPECT_EQ(characterOnly, 0);
}

}  // namespace
