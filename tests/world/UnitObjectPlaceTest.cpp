// Placing an object's model: the level's front mode turns the root toward the viewer (or along
// the light), fully or about the vertical alone, or leaves the object's own turn.
#include "world/UnitObjectPlace.h"

#include <optional>

#include "graphics/UnitMesh.h"
#include "tests/support/MathTestSupport.h"
#include "tests/support/WorldModelTestSupport.h"

namespace {

class PlacedModelTest : public WorldModelTest {
  protected:
    void SetUp() override {
        WorldModelTest::SetUp();
        Sign = LoadModel("sign", {{"Body", Quad(), {}}});
        SignType = AddObjectType(1000, 0, Sign);
        GroundObjectList[size_t(SignType)].Models = {Sign, Sign};
        SignObject = AddMapObject(SignType, 10, 20);
        MapObjectItemType& o = MapObjectList[size_t(SignObject)];
        o.HeightOffset = 1;  // the root at (10, 1, 20)
        o.Direction = Vector3(1, 0, 0);
        o.Up = Vector3(0, 0.6f, 0.8f);
    }
    int32_t Sign = -1, SignType = -1, SignObject = -1;
};

// Each level's own front mode: level 0 keeps the object's turn, level 1 takes the case's. A
// horizontal mode stays upright whether the viewer stands above or below the object.
TEST_F(PlacedModelTest, TheLevelsFrontModeTurnsTheRoot) {
    const Vector3Type above = {4, 30, 12}, below = {4, -50, 12};  // (6, 8) short of the object across
    const struct {
        const char* What;
        FrontModeByte Mode;
        Vector3Type Viewer;
        std::optional<Vector3Type> Along;
        Vector3Type Direction, Up;
    } cases[] = {
        {"none: the object's own turn", mfNone, above, {}, {1, 0, 0}, {0, 0.6f, 0.8f}},
        {"full, from above", mfFull, above, {}, VectorNormalize(Vector3(6, -29, 8)), {0, 1, 0}},
        {"full, from below", mfFull, below, {}, VectorNormalize(Vector3(6, 51, 8)), {0, 1, 0}},
        {"horizontal, from above", mfHorizontal, above, {}, {0.6f, 0, 0.8f}, {0, 1, 0}},
        {"horizontal, from below", mfHorizontal, below, {}, {0.6f, 0, 0.8f}, {0, 1, 0}},
        {"horizontal, from beside", mfHorizontal, {4, 1, 12}, {}, {0.6f, 0, 0.8f}, {0, 1, 0}},
        {"full, along a light", mfFull, above, Vector3(0, -3, 4), {0, -0.6f, 0.8f}, {0, 1, 0}},
        {"horizontal, along a light", mfHorizontal, above, Vector3(0, -3, 4), {0, 0, 1}, {0, 1, 0}},
        {"none, along a light", mfNone, above, Vector3(0, -3, 4), {1, 0, 0}, {0, 0.6f, 0.8f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        GroundObjectList[size_t(SignType)].FrontModes = {mfNone, c.Mode};
        ObjectPlacementType how;
        how.Viewer = c.Viewer;
        how.Along = c.Along;
        ASSERT_EQ(PlaceObjectAtLevel(SignObject, SignType, 1, how), Sign);
        Vector3Type direction, up;
        Mesh.GetPartOrientation(Sign, 0, direction, up);
        ExpectNear(direction, c.Direction, 1e-5f);
        ExpectNear(up, c.Up, 1e-5f);
        // The same object at level 0 keeps its own turn.
        ASSERT_EQ(PlaceObjectAtLevel(SignObject, SignType, 0, how), Sign);
        Mesh.GetPartOrientation(Sign, 0, direction, up);
        ExpectNear(direction, Vector3(1, 0, 0), 1e-5f);
    }
}

}  // namespace
