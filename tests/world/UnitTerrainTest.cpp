// Terrain and surface heights: the two triangles of a cell, holes and the map's edges; the
// surfaces of placed models (written by the model writers and loaded as the game loads
// them); the test radius; and the fitting of kind-5 objects to the ground.
#include "world/UnitTerrain.h"

#include <cmath>

#include "base/UnitObjectKinds.h"
#include "graphics/UnitCamera.h"
#include "tests/graphics/MeshTestSupport.h"
#include "tests/support/WorldTestSupport.h"
#include "world/UnitTerrain_local.h"

namespace {

using HeightTest = WorldTest;

void SetCorner(int32_t column, int32_t row, float height) {
    GroundHeightGrid[CornerIndex(column, row)] = height;
}

// A 2 x 2 map: cell (row 0, column 0) splits along top-right to bottom-left, cell (0, 1)
// along top-left to bottom-right. Cells 10 wide and 20 deep slope along z over their depth
// and split corner to corner: a point is in the first triangle when u / 10 + v / 20 <= 1.
TEST_F(HeightTest, EachCellSplitsAlongItsDiagonal) {
    UseMap(2, 2);
    SetCorner(0, 0, 0), SetCorner(1, 0, 8), SetCorner(2, 0, 0);
    SetCorner(0, 1, 4), SetCorner(1, 1, 20), SetCorner(2, 1, 12);
    struct Case {
        const char* What;
        int32_t SizeX, SizeZ;
        float X, Z, Height;
    };
    const Case cases[] = {
        {"even cell, top-left triangle", 8, 8, -6, 6, 3},
        {"even cell, bottom-right triangle", 8, 8, -2, 2, 13},
        {"even cell, on the diagonal", 8, 8, -4, 4, 6},
        {"odd cell, bottom-left triangle", 8, 8, 2, 2, 15},
        {"odd cell, top-right triangle", 8, 8, 6, 6, 5},
        {"odd cell, on the diagonal", 8, 8, 4, 4, 10},
        {"a corner", 8, 8, 0, 0, 20},
        {"10 x 20, even cell, top-left triangle", 10, 20, -8, 16, 2.4f},
        {"10 x 20, even cell, bottom-right triangle", 10, 20, -2, 4, 14.4f},
        {"10 x 20, even cell, u + v above the width but in the first triangle", 10, 20, -4, 14, 6},
        {"10 x 20, even cell, on the diagonal", 10, 20, -5, 10, 6},
        {"10 x 20, odd cell, bottom-left triangle", 10, 20, 2, 4, 16},
        {"10 x 20, odd cell, top-right triangle", 10, 20, 8, 16, 4},
        {"10 x 20, odd cell, v above u but in the top-right triangle", 10, 20, 6, 12, 8},
        {"10 x 20, odd cell, on the diagonal", 10, 20, 5, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        CellSizeX = c.SizeX, CellSizeZ = c.SizeZ;
        EXPECT_NEAR(GetGroundHeight(c.X, c.Z), c.Height, 1e-4);
    }
    // Both triangles give the same height all along a diagonal.
    CellSizeX = CellSizeZ = 8;
    for (float s = 0; s <= 8; s += 0.37f) {
        EXPECT_NEAR(GetGroundHeight(-8 + s, 0 + s), 4 + s * (8 - 4) / 8, 1e-5);  // even: (0, 4) to (8, 8)
        EXPECT_NEAR(GetGroundHeight(0 + s, 8 - s), 8 + s * (12 - 8) / 8, 1e-5);  // odd: (8, 8) to (12, ...)
    }
    // A 10 x 20 cell sloping from 0 at its top edge to 10 at its bottom edge: 9.5 at 19 of its 20.
    CellSizeX = 10, CellSizeZ = 20;
    SetCorner(0, 0, 0), SetCorner(1, 0, 0), SetCorner(0, 1, 10), SetCorner(1, 1, 10);
    EXPECT_NEAR(GetGroundHeight(-1, 1), 9.5f, 1e-4);
    EXPECT_NEAR(GetGroundHeight(-9, 19), 0.5f, 1e-4);
}

TEST_F(HeightTest, HolesAndPointsOffTheMapHaveNoGround) {
    UseMap(2, 2);
    for (int32_t i = 0; i < 9; ++i) GroundHeightGrid[i] = 5;
    GroundCellGrid[CellIndex(0, 1)].Layer1 = -1;
    EXPECT_FLOAT_EQ(GetGroundHeight(-4, -4), NoGroundHeight);  // the hole
    EXPECT_FLOAT_EQ(GetGroundHeight(4, -4), 5);
    EXPECT_FLOAT_EQ(GetGroundHeight(-8.5f, 4), 5);  // less than a cell left of the map: cut toward zero
    EXPECT_FLOAT_EQ(GetGroundHeight(16.5f, 0), NoGroundHeight);
    EXPECT_FLOAT_EQ(GetGroundHeight(0, -8), NoGroundHeight);
}

TEST_F(HeightTest, JustLeftOfTheDefaultMapTheEdgeCellsPlaneGoesOn) {
    SetCorner(0, 0, 0), SetCorner(1, 0, 8), SetCorner(0, 1, 4);
    // u = -4, v = 6: 0 + (-4) x 8 / 8 + 6 x 4 / 8.
    EXPECT_FLOAT_EQ(GetGroundHeight(-4100, 4090), -1);
}

// Models for the surface tests are written with the model writers and loaded.
class SurfaceTest : public MeshTest {
  protected:
    void SetUp() override {
        MeshTest::SetUp();
        UseMap(16, 16);
    }
    // A flat square facing up of the given half size about x = centreX, at height y.
    static std::vector<PartFileVertexType> Square(float half, float y = 0, float centreX = 0) {
        const float a = centreX - half, b = centreX + half;
        return {{a, y, -half, 0, 1, 0, 0, 0}, {b, y, -half, 0, 1, 0, 1, 0}, {a, y, half, 0, 1, 0, 0, 1},
                {b, y, -half, 0, 1, 0, 1, 0}, {b, y, half, 0, 1, 0, 1, 1},  {a, y, half, 0, 1, 0, 0, 1}};
    }
    int32_t LoadModel(const std::string& name, const std::vector<std::vector<PartFileVertexType>>& parts) {
        ModelFileType f;
        f.Parts = {RootRecord()};
        for (size_t i = 0; i < parts.size(); ++i) {
            const std::string base = name + std::to_string(i);
            f.Parts.push_back(PartRecord("Part" + std::to_string(i), base));
            WritePart(base, "", parts[i]);
        }
        WriteModel(name + ".fmx", f);
        return Mesh.LoadMeshFile(ModelPath(name + ".fmx"), TextFileSeed, false);
    }
    int32_t SurfaceType(int32_t model, uint8_t kind = 0) {
        const int32_t t = AddObjectType(10, kind, model);
        GroundObjectList[size_t(t)].SurfaceFlag = true;
        return t;
    }
    float Surface(float x, float z, float y, float above, int32_t exclude = -1) {
        SurfaceHitsType found;
        found.Object = found.AboveObject = 0;  // not the defaults: the search writes both
        const float h =
            GetObjectSurfaceHeight({.X = x, .Z = z, .Y = y, .Above = above, .ExcludeIndex = exclude}, found);
        HitObject = found.Object, AboveObject = found.AboveObject, Hit = found.Hit, AboveHit = found.AboveHit;
        return h;
    }
    int32_t HitObject = 0, AboveObject = 0;
    RayHitType Hit, AboveHit;
};

TEST_F(SurfaceTest, FloorAndCeilingUnderAPoint) {
    const int32_t floorType = SurfaceType(LoadModel("floor", {Square(2)}));
    const int32_t floor = AddMapObject(floorType, 1, 1, 0);
    const int32_t ceiling = AddMapObject(floorType, 1, 1, 3);
    RebuildObjectGrid();

    // Both within reach: the best below the ray's start is the ceiling, which is also the
    // lowest surface above y.
    EXPECT_NEAR(Surface(1.5f, 1.5f, 1, 5), 3, 1e-4);
    EXPECT_EQ(HitObject, ceiling);
    EXPECT_EQ(AboveObject, ceiling);
    EXPECT_NEAR(AboveHit.Y, 3, 1e-4);
    // The ray starts below the ceiling: only the floor, nothing above.
    EXPECT_NEAR(Surface(1.5f, 1.5f, 1, 1), 0, 1e-4);
    EXPECT_EQ(HitObject, floor);
    EXPECT_EQ(Hit.Model, GroundObjectList[size_t(floorType)].Models[0]);
    EXPECT_EQ(AboveObject, -1);
    EXPECT_FLOAT_EQ(AboveHit.Y, 1000);
    // Left out, invisible or switched off, an object is not a surface.
    EXPECT_NEAR(Surface(1.5f, 1.5f, 1, 5, ceiling), 0, 1e-4);
    MapObjectList[size_t(ceiling)].Visible = false;
    EXPECT_NEAR(Surface(1.5f, 1.5f, 1, 5), 0, 1e-4);
    GroundObjectList[size_t(floorType)].VisibleSwitch = false;
    EXPECT_FLOAT_EQ(Surface(1.5f, 1.5f, 1, 5), NoGroundHeight);
}

TEST_F(SurfaceTest, NothingNearGivesTheEmptyAnswer) {
    const int32_t t = SurfaceType(LoadModel("floor", {Square(2)}));
    AddMapObject(t, 40, 40, 0);
    const int32_t kind3 = SurfaceType(LoadModel("fog", {Square(2)}), 3);  // takes no part in surface tests
    AddMapObject(kind3, 1, 1, 0);
    RebuildObjectGrid();
    EXPECT_FLOAT_EQ(Surface(1, 1, 0, 10), NoGroundHeight);
    EXPECT_EQ(HitObject, -1);
    EXPECT_EQ(AboveObject, -1);
    EXPECT_FLOAT_EQ(Hit.Y, -1000);
    EXPECT_EQ(Hit.Triangle, -1);
    EXPECT_FLOAT_EQ(AboveHit.Y, 1000);
    EXPECT_FLOAT_EQ(GetMapObjectSurfaceHeight(0, {.X = 1, .Z = 1, .Y = 0, .Above = 10}),
                    NoGroundHeight);  // outside its radius
    EXPECT_NEAR(GetMapObjectSurfaceHeight(0, {.X = 40, .Z = 40, .Y = 0, .Above = 10}), 0, 1e-4);
    EXPECT_FLOAT_EQ(GetMapObjectSurfaceHeight(7, {.X = 40, .Z = 40, .Y = 0, .Above = 10}), NoGroundHeight);
}

// A surface test poses the model at the object's own animation time: part 1 rises by 2
// over the set, so an object at time 1 carries its floor 2 higher.
TEST_F(SurfaceTest, SurfacesArePosedAtTheObjectsAnimationTime) {
    const int32_t m = LoadModel("lift", {Square(2)});
    AnimationSetType set;
    set.Name = "Rise";
    set.Length = 1;
    set.Speed = 1;
    set.Loop = false;
    AnimationType track;
    track.PartIndex = 1;
    for (const float time : {0.0f, 1.0f}) {
        AnimationKeyType k;
        k.Time = time;
        k.Position = Vector3(0, 2 * time, 0);
        k.Direction = Vector3(0, 0, 1);
        k.Up = Vector3(0, 1, 0);
        track.Keys.push_back(k);
    }
    set.Tracks.push_back(track);
    Mesh.ModelLibrary[size_t(m)].Animations.push_back(set);
    Mesh.SetAnimation(m, 0, /*restart=*/true);
    const int32_t t = SurfaceType(m);
    const int32_t resting = AddMapObject(t, 1, 1, 0), raised = AddMapObject(t, 30, 30, 0);
    MapObjectList[size_t(raised)].AnimationTime = 1;
    RebuildObjectGrid();
    EXPECT_NEAR(GetMapObjectSurfaceHeight(resting, {.X = 1, .Z = 1, .Y = 0, .Above = 10}), 0, 1e-4);
    EXPECT_NEAR(GetMapObjectSurfaceHeight(raised, {.X = 30, .Z = 30, .Y = 0, .Above = 10}), 2, 1e-4);
    EXPECT_NEAR(Surface(30, 30, 0, 10), 2, 1e-4);
    EXPECT_EQ(HitObject, raised);
}

// A point is near an object when its distance from the test centre is at most the test
// radius. A mirrored object (a negative scale) can have a radius below zero, which no
// distance is within: it offers no surface, although a ray would meet its turned model.
TEST_F(SurfaceTest, OnlyAPointWithinTheTestRadiusMeetsTheSurface) {
    const int32_t t = SurfaceType(LoadModel("floor", {Square(2, 1)}));  // share 2: radius 3 x scale + 1
    const int32_t o = AddMapObject(t, 1, 1, 0);
    RebuildObjectGrid();
    struct Case {
        float Scale, X, Height;
    };
    const Case cases[] = {
        {1, 1.5f, 1},                   // radius 4
        {-0.2f, 1.2f, -0.2f},           // radius 0.4, the square turned over and shrunk
        {-0.2f, 1.5f, NoGroundHeight},  // 0.5 off: outside the radius
        {-1, 1.5f, NoGroundHeight},     // radius -2
        {-1, 1, NoGroundHeight},        // even at the centre
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.Scale << " at x " << c.X);
        MapObjectList[size_t(o)].Scale = c.Scale;
        EXPECT_NEAR(Surface(c.X, 1, 0, 5), c.Height, 1e-4);
        EXPECT_NEAR(GetMapObjectSurfaceHeight(o, {.X = c.X, .Z = 1, .Y = 0, .Above = 5}), c.Height, 1e-4);
    }
}

// A probe with a clip slot tests that slot's clip part alone, and as it is: clip parts are
// hidden and not pickable by design, so a probe for pickable parts only (a walker's) still
// meets it, where the whole model's test passes it over. A slot the type has no part for
// tests the whole model, pickable parts only when asked. The model: a floor at 0 and, as
// its clip part, a floor at 1.
TEST_F(SurfaceTest, AClipSlotTestsItsClipPartWhetherOrNotOnlyPickablePartsCount) {
    const int32_t model = LoadModel("clipped", {Square(2, 0), Square(2, 1)});
    const int32_t t = SurfaceType(model);
    constexpr int32_t ClipPart = 2;  // the root, the floor, the clip part
    GroundObjectList[size_t(t)].ClipParts = {-1, ClipPart};
    Mesh.SetPartVisible(model, ClipPart, false);
    Mesh.SetPartPickable(model, ClipPart, false);
    const int32_t o = AddMapObject(t, 1, 1, 0);
    RebuildObjectGrid();
    const struct {
        int32_t ClipSlot;
        bool PickableOnly;
        float Height;
    } cases[] = {
        {1, true, 1},    // a walker's probe: the clip part
        {1, false, 1},
        {-1, true, 0},   // the whole model's pickable parts: the floor alone
        {-1, false, 1},  // every part, the clip part the highest below
        {2, true, 0},    // no part for that slot: the whole model
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.ClipSlot << (c.PickableOnly ? ", pickable only" : ""));
        SurfaceHitsType found;
        EXPECT_NEAR(GetObjectSurfaceHeight(
                        {.X = 1.5f, .Z = 1.5f, .Y = 0.5f, .Above = 5, .ClipSlot = c.ClipSlot, .PickableOnly = c.PickableOnly},
                        found),
                    c.Height, 1e-4);
        EXPECT_NEAR(GetMapObjectSurfaceHeight(
                        o, {.X = 1.5f, .Z = 1.5f, .Y = 0.5f, .Above = 5, .ClipSlot = c.ClipSlot, .PickableOnly = c.PickableOnly}),
                    c.Height, 1e-4);
    }
}

// The ray never returns a hit at its own start, so the edge of the rule is checked on the
// rule itself: a hit exactly at y + above is not below, and alone it still answers.
TEST(SurfaceRuleTest, AHitExactlyAtTheRaysStartIsNotBelow) {
    SurfaceSearchType s = NewSurfaceSearch();
    RayHitType top = NoSurfaceHit(7);
    top.Model = 4;
    TakeSurfaceHit(s, 2, top, 5, 2);
    int32_t object = -1;
    RayHitType hit;
    EXPECT_FLOAT_EQ(SurfaceResult(s, object, hit), 7);
    EXPECT_EQ(object, 2);
    EXPECT_EQ(hit.Model, 4);
    EXPECT_FALSE(s.FoundBelow);
    TakeSurfaceHit(s, 3, NoSurfaceHit(6), 5, 2);
    EXPECT_FLOAT_EQ(SurfaceResult(s, object, hit), 6);
    EXPECT_EQ(object, 3);
    EXPECT_EQ(s.AboveObject, 3);  // the lowest surface above y = 5
}

TEST_F(SurfaceTest, TestRadiusAboutThePositionOrTheCellCentre) {
    const int32_t m = LoadModel("off", {Square(1, 0.5f, 2)});  // x 1..3, y 0.5, z -1..1
    const int32_t t = AddObjectType(10, ObjectKindPlain, m);
    const int32_t o = AddMapObject(t, 5, -3, 2);
    MapObjectList[size_t(o)].Scale = 2;
    MapObjectList[size_t(o)].HeightOffset = 1;
    RebuildObjectGrid();
    ASSERT_TRUE(PlaceObjectForTest(o, t));
    Vector3Type c;
    EXPECT_FLOAT_EQ(ObjectTestRadius(o, t, c), 3 * 1.5f * 2 + 1);
    EXPECT_FLOAT_EQ(c.x, 5);
    EXPECT_FLOAT_EQ(c.y, 3);
    EXPECT_FLOAT_EQ(c.z, -3);
    GroundObjectList[size_t(t)].DistanceMode = 1;
    EXPECT_FLOAT_EQ(ObjectTestRadius(o, t, c), 1 * 1.5f * 2 + 1);
    EXPECT_FLOAT_EQ(c.x, 4);  // cell (8, 8) of the 16 x 16 map
    EXPECT_FLOAT_EQ(c.z, -4);
    EXPECT_FALSE(PlaceObjectForTest(o, 99));
    EXPECT_FALSE(PlaceObjectForTest(5, t));

    // Inside a scope the type's share is kept, whatever its model does meanwhile; the
    // scope's end forgets it, and each object still takes its own scale.
    GroundObjectList[size_t(t)].DistanceMode = 0;
    {
        const TestRadiusScope outer;
        EXPECT_FLOAT_EQ(ObjectTestRadius(o, t, c), 3 * 1.5f * 2 + 1);
        Mesh.ScaleMesh(m, Vector3(2, 2, 2), {.Mode = 1});  // the bounds double
        const TestRadiusScope inner;
        EXPECT_FLOAT_EQ(ObjectTestRadius(o, t, c), 3 * 1.5f * 2 + 1);
        MapObjectList[size_t(o)].Scale = 1;
        EXPECT_FLOAT_EQ(ObjectTestRadius(o, t, c), 3 * 1.5f + 1);
    }
    EXPECT_FLOAT_EQ(ObjectTestRadius(o, t, c), 6 * 1.5f + 1);
    const TestRadiusScope next;
    EXPECT_FLOAT_EQ(ObjectTestRadius(o, t, c), 6 * 1.5f + 1);
}

// Two kind-5 objects of one type stand on ground that slopes along x under the first and
// along z under the second: each is placed with its own fitting.
class FitTest : public SurfaceTest {
  protected:
    static float Slope(float x, float z) { return x < 0 ? 0.25f * x : 0.5f * z; }
    void SetUp() override {
        SurfaceTest::SetUp();
        for (int32_t r = 0; r <= MapHeight; ++r)
            for (int32_t c = 0; c <= MapWidth; ++c) {
                const float x = float(-(MapWidth / 2) * CellSizeX + c * CellSizeX);
                const float z = float((MapHeight / 2) * CellSizeZ - r * CellSizeZ);
                SetCorner(c, r, x <= 0 ? 0.25f * x : 0.5f * z);
            }
        Model = LoadModel("decal", {Square(2, 0.1f), Square(1, 0.2f)});
        Type = AddObjectType(10, ObjectKindFitted, Model);
        GroundObjectList[size_t(Type)].Models = {Model, Model};  // two levels of one model
        First = AddMapObject(Type, -36, 20, Slope(-36, 20));
        Second = AddMapObject(Type, 20, -36, Slope(20, -36));
        MapObjectList[size_t(Second)].Direction = VectorNormalize(Vector3(1, 0, 1));
        MapObjectList[size_t(Second)].Scale = 2;
    }
    // Every vertex the placed model is drawn and tested with lies its own model height above
    // the ground.
    void ExpectFollowsTheGround(int32_t object) {
        const MapObjectItemType& o = MapObjectList[size_t(object)];
        ASSERT_TRUE(PlaceObjectForTest(object, Type));
        MatrixType turn = MatrixIdentity();
        MatrixLookAt(Vector3(0, 0, 0), o.Direction, o.Up, turn);
        for (int32_t part = 1; part <= 2; ++part) {
            const float lift = part == 1 ? 0.1f : 0.2f;
            const MeshType& p = Mesh.ModelLibrary[size_t(Model)].Parts.Parts[size_t(part)];
            ASSERT_TRUE(p.PlacedOn);
            for (const MeshVertex& v : p.PlacedVertices) {
                const Vector3Type w =
                    VectorTransformCoord(VectorScale(Vector3(v.X, v.Y, v.Z), o.Scale), turn);
                const float x = o.Position.x + w.x, z = o.Position.z + w.z;
                EXPECT_NEAR(o.Position.y + w.y, Slope(x, z) + lift * o.Scale, 1e-4) << x << ", " << z;
            }
        }
    }
    int32_t Model = -1, Type = -1, First = -1, Second = -1;
};

TEST_F(FitTest, EachObjectFollowsItsOwnGroundAndASecondFitChangesNothing) {
    RebuildObjectGrid();
    FitObjectsToGround();
    ASSERT_EQ(MapObjectList[size_t(First)].GroundOffsets.size(), 2u * 12u);
    const std::vector<Vector3Type> firstFit = MapObjectList[size_t(First)].GroundOffsets;
    ExpectFollowsTheGround(First);
    ExpectFollowsTheGround(Second);
    ExpectFollowsTheGround(First);
    FitObjectsToGround();
    const std::vector<Vector3Type>& again = MapObjectList[size_t(First)].GroundOffsets;
    ASSERT_EQ(again.size(), firstFit.size());
    for (size_t i = 0; i < again.size(); ++i) EXPECT_FLOAT_EQ(again[i].y, firstFit[i].y);
    ExpectFollowsTheGround(Second);
    // The model's loaded vertices were never touched.
    EXPECT_FLOAT_EQ(Mesh.GetVertexPosition(Model, 1, 0).y, 0.1f);
}

// The shared model stays as loaded: each fitted object answers the surface test with its own
// fit, whichever object was placed before it, and a type of another kind showing the same
// model stands on the model's own flat vertices.
TEST_F(FitTest, TheSharedModelStaysAsLoaded) {
    const int32_t flatType = AddObjectType(10, 0, Model);
    GroundObjectList[size_t(flatType)].SurfaceFlag = GroundObjectList[size_t(Type)].SurfaceFlag = true;
    const int32_t flat = AddMapObject(flatType, -36, -36, 7);
    RebuildObjectGrid();
    FitObjectsToGround();
    const struct {
        const char* What;
        int32_t Object;
        float X, Z, Height;
    } cases[] = {
        {"the first object, on its x slope", First, -36.5f, 20.5f, Slope(-36.5f, 20.5f) + 0.2f},
        {"the second object, on its z slope", Second, 20.5f, -36.5f, Slope(20.5f, -36.5f) + 0.2f * 2},
        {"the first again, after the second", First, -35.5f, 19.5f, Slope(-35.5f, 19.5f) + 0.2f},
        {"the flat type, after both", flat, -36.5f, -36.5f, 7 + 0.2f},
        {"the second again, after the flat type", Second, 19.5f, -35.5f, Slope(19.5f, -35.5f) + 0.2f * 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_NEAR(GetMapObjectSurfaceHeight(c.Object, {.X = c.X, .Z = c.Z, .Y = 50, .Above = 100}),
                    c.Height, 1e-3);
        for (int32_t part = 1; part <= 2; ++part) {
            const MeshType& p = Mesh.ModelLibrary[size_t(Model)].Parts.Parts[size_t(part)];
            for (size_t i = 0; i < p.Vertices.size(); ++i)
                EXPECT_FLOAT_EQ(p.Vertices[i].Y, p.ModelVertices[i].Y) << "part " << part << ", vertex " << i;
        }
    }
}

// The fit follows what is drawn: an object drawn with the fitted type's models is fitted
// whatever its own type, and one of the fitted type drawn with another type's is not.
TEST_F(FitTest, TheTypeAnObjectIsDrawnAsDecidesItsFit) {
    const int32_t flatType = AddObjectType(10, 0, Model);
    MapObjectList[size_t(First)].ObjectType = flatType;  // drawn as the fitted type
    MapObjectList[size_t(Second)].DisplayType = flatType;
    RebuildObjectGrid();
    FitObjectsToGround();
    EXPECT_EQ(MapObjectList[size_t(First)].GroundOffsets.size(), 2u * 12u);
    ExpectFollowsTheGround(First);
    EXPECT_TRUE(MapObjectList[size_t(Second)].GroundOffsets.empty());
}

TEST_F(FitTest, HolesAndTheMapsEdgeKeepTheUnfittedHeight) {
    GroundCellGrid[CellIndex(GetCellX(-36, 20), GetCellY(-36, 20))].Layer1 = -1;  // under the first object
    const int32_t edge = AddMapObject(Type, 63, 20, Slope(63, 20));  // half its square off the map
    RebuildObjectGrid();
    FitObjectsToGround();
    EXPECT_TRUE(MapObjectList[size_t(First)].GroundOffsets.empty());
    // Placed after the second object, the unfitted one is drawn with the loaded vertices.
    ExpectFollowsTheGround(Second);
    ASSERT_TRUE(PlaceObjectForTest(First, Type));
    EXPECT_FALSE(Mesh.ModelLibrary[size_t(Model)].Parts.Parts[1].PlacedOn);
    for (const MeshVertex& v : Mesh.ModelLibrary[size_t(Model)].Parts.Parts[1].Vertices)
        EXPECT_FLOAT_EQ(v.Y, 0.1f);

    const MapObjectItemType& e = MapObjectList[size_t(edge)];
    ASSERT_EQ(e.GroundOffsets.size(), 24u);
    for (size_t i = 0; i < 6; ++i) {
        const Vector3Type& v = e.GroundOffsets[i];
        if (e.Position.x + v.x >= 64)
            EXPECT_FLOAT_EQ(v.y, 0.1f);  // off the map: unfitted, not 1000 below
        else
            EXPECT_NEAR(e.Position.y + v.y, Slope(e.Position.x + v.x, e.Position.z + v.z) + 0.1f, 1e-4);
    }
}

}  // namespace
