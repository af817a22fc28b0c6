// The village's own shapes, ground and sounds as the sample-data maker makes them (its
// pictures are tried with the other tiles in SampleShapesTest.cpp): every face is wound to
// face its normal's way as Box's are, the pitched roof meets the wall tops, the ground is level over
// the village and eases back into the hills, and each ambient loop is audible, unclipped and
// joins itself without a click.
#include "tools/sample_data/SampleVillage.h"
#include "tools/sample_data/SampleVillageShapes.h"
#include "tools/sample_data/SampleVillageSounds.h"
#include "tools/sample_data/SampleWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Every triangle of the village's shapes faces its normal's way the way Box's do (the
// drawing and the rays are one-sided), with unit normals and no flat triangle.
TEST(SampleVillageShapes, EveryFaceIsWoundLikeBoxs) {
    const struct {
        const char* Name;
        std::vector<PartFileVertexType> Shape;
    } cases[] = {
        {"box", Box(1, 2, 3)},
        {"face",
         [] {
             std::vector<PartFileVertexType> v;
             AddFace(v, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {0, 0, -1});
             AddFace(v, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, -1});  // either way round
             return v;
         }()},
        {"cylinder", Cylinder(0.9f, 0.8f, 12, 1.5f)},
        {"wheel", TurnedOntoX(Cylinder(0.4f, 0.1f, 12, 0.6f))},
        {"turned", TurnedAboutY(Box(1, 2, 3, 0.5f), 3)},
        {"roof", PitchedRoof(5, 4, 2.5f, 1.5f, 0.4f)},
        {"gables", Gables(5, 4, 2.5f, 1.5f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<PartFileVertexType>& v = c.Shape;
        ASSERT_FALSE(v.empty());
        ASSERT_EQ(v.size() % 3, 0u);
        for (size_t t = 0; t < v.size(); t += 3) {
            const PartFileVertexType &a = v[t], &b = v[t + 1], &d = v[t + 2];
            const Vector3Type e1{b.X - a.X, b.Y - a.Y, b.Z - a.Z}, e2{d.X - a.X, d.Y - a.Y, d.Z - a.Z};
            const Vector3Type n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z,
                                e1.x * e2.y - e1.y * e2.x};
            const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
            ASSERT_GT(length, 1e-6f) << "triangle " << t / 3;
            EXPECT_LT((n.x * a.NX + n.y * a.NY + n.z * a.NZ) / length, -0.99f) << "triangle " << t / 3;
            EXPECT_NEAR(std::hypot(a.NX, a.NY, a.NZ), 1, 1e-4f);
        }
    }
}

// The pitched roof's slopes pass through the wall tops, so no gap opens between walls and
// roof, and its eaves hang lower, outside the walls; the gables close the walls' ends.
TEST(SampleVillageShapes, ThePitchedRoofSitsOnTheWallTops) {
    const float width = 5, depth = 4, wall = 2.5f, rise = 1.5f, overhang = 0.4f;
    const std::vector<PartFileVertexType> roof = PitchedRoof(width, depth, wall, rise, overhang);
    float lowest = 1e9f, highest = -1e9f;
    for (const PartFileVertexType& p : roof) {
        lowest = std::min(lowest, p.Y), highest = std::max(highest, p.Y);
        EXPECT_LE(std::fabs(p.X), width / 2 + overhang + 1e-4f);
        // Along a slope the height falls from the ridge at the rate that reaches the wall top
        // at the wall's line.
        EXPECT_NEAR(p.Y, wall + rise - rise * std::fabs(p.Z) / (depth / 2), 1e-4f);
    }
    EXPECT_NEAR(highest, wall + rise, 1e-4f);
    EXPECT_LT(lowest, wall);
    for (const PartFileVertexType& p : Gables(width, depth, wall, rise)) {
        EXPECT_NEAR(std::fabs(p.X), width / 2, 1e-4f);
        EXPECT_NEAR(p.Y, wall + rise - rise * std::fabs(p.Z) / (depth / 2), 1e-4f);
    }
}

// The ground is the village's height inside its area and through the blend's start, eases
// back to the hills' own height within the blend's width, and never steps on the way.
TEST(SampleVillageGround, LevelInsideEasingBackOutside) {
    const float hills = 4.0f;
    const struct {
        float X, Z, Expected;
    } cases[] = {{VillageWest, VillageSouth, VillageGround},
                 {64, 11, VillageGround},
                 {VillageEast, VillageNorth, VillageGround},
                 {VillageEast + VillageBlendWidth, 10, hills},
                 {VillageWest - VillageBlendWidth - 1, VillageNorth + 5, hills},
                 {60, VillageNorth + 2 * VillageBlendWidth, hills}};
    for (const auto& c : cases)
        EXPECT_NEAR(SampleVillageLevel(c.X, c.Z, hills), c.Expected, 1e-4f) << c.X << ", " << c.Z;
    float previous = SampleVillageLevel(VillageEast, 10, hills);
    for (float x = VillageEast; x <= VillageEast + VillageBlendWidth + 2; x += 0.1f) {
        const float h = SampleVillageLevel(x, 10, hills);
        EXPECT_LE(std::fabs(h - previous), 0.05f) << x;
        EXPECT_GE(h, previous - 1e-5f) << x;  // rising steadily toward the higher hills
        previous = h;
    }
}

// Each loop is a few seconds long, heard (not near silence), never clipped, and its last
// sample leads into its first as smoothly as its samples follow each other inside.
TEST(SampleVillageSounds, EachLoopIsAudibleUnclippedAndJoinsWithoutAClick) {
    const auto loops = VillageLoops();
    ASSERT_EQ(loops.size(), 3u);
    for (const auto& [name, s] : loops) {
        SCOPED_TRACE(name);
        ASSERT_GT(s.size(), size_t(VillageSoundRate));
        EXPECT_LT(s.size(), size_t(5 * VillageSoundRate));
        double power = 0, steps = 0;
        int32_t peak = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            power += double(s[i]) * s[i];
            peak = std::max(peak, std::abs(int32_t(s[i])));
            if (i > 0) steps += std::abs(int32_t(s[i]) - s[i - 1]);
        }
        const double rms = std::sqrt(power / double(s.size())), meanStep = steps / double(s.size() - 1);
        EXPECT_GT(rms, 600) << "audible";
        EXPECT_LT(peak, 32000) << "unclipped";
        EXPECT_LE(std::abs(int32_t(s.front()) - s.back()), 4 * meanStep + 64) << "the join";
    }
}

}  // namespace
