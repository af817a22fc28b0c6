// The reflection draws the reflecting objects near the eye as the near walk's first loop
// draws them (its tests by kind, its level with the view-distance ratio, the parts through
// the part drawing, marked objects red) and the double-sided objects as its second loop does.
#include <gtest/gtest.h>

#include "base/UnitObjectKinds.h"
#include "render/UnitRenderTargets.h"
#include "tests/support/SceneDrawTestSupport.h"

namespace {

// Draws the reflection of a single object per case and checks which of its two level models was
// drawn, and in what state. The fixture sets the switches and the eye once; each case then
// rebuilds the object lists, places its object ahead of the eye and records the mesh calls of
// DrawReflection. The calls are sorted by model, so the model that received calls tells the level
// chosen.
constexpr uint32_t Red = 0xFFFF0000u;

class ReflectionTest : public SceneDrawTest {
  protected:
    // The eye goes to its place before SetupFrameTarget, which works out the cell rectangles for
    // that position. The targets are created first, since the reflection is drawn into one of
    // them.
    void SetUp() override {
        SceneDrawTest::SetUp();
        CreateRenderTargets();
        MirrorEnabled = true;
        WaterInView = true;
        WaterQuality = 3;  // the sky and the world
        std::fill(std::begin(RenderGroup), std::end(RenderGroup), true);
        Eye(CellCentreX(MapCells / 2), 2, CellCentreZ(MapCells / 2));
        SetupFrameTarget();  // the frame's cell rectangles
    }
};

TEST_F(ReflectionTest, ObjectsAreDrawnAsTheNearWalkDrawsThem) {
    const struct {
        const char* Name;
        uint8_t Kind;
        bool Reflects;
        float Ahead;
        void (*Change)(MapObjectItemType& o);
        int32_t Level;  // the level drawn, -1 none
        bool Red;
    } cases[] = {
        {"a reflecting object", ObjectKindPlain, true, 5, nullptr, 0, false},
        {"a type that does not reflect", ObjectKindPlain, false, 5, nullptr, -1, false},
        {"the level takes the view-distance ratio", ObjectKindPlain, true, 14, nullptr, 0, false},
        {"beyond every level", ObjectKindPlain, true, 40, nullptr, -1, false},
        {"a marked object is red", ObjectKindPlain, true, 5, [](MapObjectItemType& o) { o.Marked = true; }, 0,
         true},
        {"a deleted object", ObjectKindPlain, true, 5, [](MapObjectItemType& o) { o.Visible = false; }, -1,
         false},
        {"kind 1 lit whole", ObjectKindRootAtHeight, true, 5, nullptr, 0, false},
        {"a water glint is left to the second loop", ObjectKindWaterGlint, true, 5, nullptr, -1, false},
        {"a fade-in object is left to the second loop", ObjectKindFadeIn, true, 5, nullptr, -1, false},
        {"an always-visible kind", ObjectKindAlwaysVisible, true, 5, nullptr, -1, false},
        {"kind 3 in the fog", ObjectKindFogged, true, 5, nullptr, -1, false},
        {"kind 12 near the eye", ObjectKindSwayStrong, true, 5, nullptr, 0, false},
        {"kind 12 beyond the near distance", ObjectKindSwayStrong, true, 20, nullptr, -1, false},
        {"a double-sided object, reflecting or not", ObjectKindDoubleSided, false, 5, nullptr, 0, false},
    };
    // The level ranges 10 and 20 times the ratio 1.5 give 15 and 30. At 14 the object is past the
    // plain 10 but within 15, so it keeps level 0; at 40 it is past both. Kind 12 at 20 would
    // still be within level 1, but the near distance, 10 x 1.5 = 15, leaves it out.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        MapObjectList.clear();
        GroundObjectList.clear();
        FogEnabled = true;
        ViewDistanceRatio = 1.5f;  // level 0 reaches 15, level 1 30, the near distance 15
        NearObjectDistance = 10;
        // Each level gets a model of its own, so that a recorded call can be traced back to its
        // level.
        const int32_t near = ObjectModel(2), far = ObjectModel(2);
        const int32_t type = ObjectType(c.Kind, {10, 20}, {near, far});
        // The double-sided case leaves this false and is still drawn, so the flag does not decide
        // for that kind.
        TypeRow(type).WaterReflection = c.Reflects;
        const int32_t object = Place(type, FrameContext.Eye.x, FrameContext.Eye.z + c.Ahead);
        // Null means the object stays as placed. A change is made before Files and the draw, so
        // that both run on the changed object.
        if (c.Change) c.Change(Object(object));
        Files();
        MeshCallRecorder r;
        DrawReflection();
        const std::vector<RecordedMeshCall> nearCalls = r.Of(near), farCalls = r.Of(far);
        // For level -1 this picks the far calls, which are expected to be empty, so the loop below
        // then has nothing to check.
        const std::vector<RecordedMeshCall>& drawn = c.Level == 0 ? nearCalls : farCalls;
        EXPECT_EQ(nearCalls.empty(), c.Level != 0);
        EXPECT_EQ(farCalls.empty(), c.Level != 1);
        for (const RecordedMeshCall& call : drawn) {
            // Comparing the two truth values also fails an unmarked object that is drawn red.
            EXPECT_EQ(call.LightColor == Red, c.Red);
            // Double-sided objects show both faces and leave the depth buffer unwritten, as in the
            // second loop of the near walk.
            if (c.Kind == ObjectKindDoubleSided) {
                EXPECT_EQ(call.CullMode, CullModeType::None);
                EXPECT_EQ(call.ZWrite, 0u);
            }
        }
    }
}

}  // namespace
