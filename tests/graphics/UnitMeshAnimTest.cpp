#include <cmath>
#include <cstring>

#include "graphics/UnitMesh_local.h"
#include "tests/graphics/RigTestSupport.h"
#include "tests/support/MathTestSupport.h"

namespace {

class AnimTest : public MeshTest {
  protected:
    // A one-part model whose single set drives part 1 with the given keys.
    int32_t KeyedModel(float length, bool loop, std::vector<AnimationKeyType> keys) {
        const int32_t m = MemoryModel({At(0, 0, 0)});
        AnimationSetType s;
        s.Name = "Move";
        s.Length = length;
        s.Speed = 1;
        s.Loop = loop;
        AnimationType t;
        t.PartIndex = 1;
        t.Keys = std::move(keys);
        s.Tracks.push_back(t);
        Mesh.ModelLibrary[m].Animations.push_back(s);
        Mesh.SetAnimation(m, 0, false);
        return m;
    }
    static AnimationKeyType K(float time, Vector3Type p, Vector3Type d = {0, 0, 1},
                              Vector3Type u = {0, 1, 0}) {
        AnimationKeyType k;
        k.Time = time, k.Position = p, k.Direction = d, k.Up = u;
        return k;
    }
    void Eval(int32_t m, float time) { Mesh.ApplyAnimation(m, time, TracksOnlyPose); }
};

TEST_F(AnimTest, TimeWrapsOnceStopsAtTheEndAndSnapsTinyTimesToZero) {
    struct Case {
        float Length;
        bool Loop;
        float Time;
        float Expected;
    } cases[] = {
        {2, true, 2.5f, 0.5f},    // wrapped
        {2, true, 4.5f, 2.0f},    // wrapped once, then clamped
        {2, false, 2.5f, 2.0f},   // holds the end
        {2, false, 150, 2.0f},    // 100 first, then the end
        {2, true, 150, 2.0f},     // 50, wrapped to 48, clamped
        {2, true, 101.5f, 1.5f},  // past 100 a looping set loses 100
        {2, true, 0.0005f, 0},    // below 0.001
        {2, true, -3, 0},         // negative times start at 0
        {0, true, 1.5f, 0},       // a set of length 0 stays at 0
    };
    for (const Case& c : cases) {
        const int32_t m = KeyedModel(c.Length, c.Loop, {K(0, {0, 0, 0}), K(c.Length, {0, 0, 0})});
        Eval(m, c.Time);
        EXPECT_NEAR(Mesh.GetAnimationTime(m), c.Expected, 1e-5f)
            << c.Length << " " << c.Loop << " " << c.Time;
        EXPECT_FLOAT_EQ(Mesh.ModelLibrary[m].PreviousTime, Mesh.GetAnimationTime(m));
    }
}

TEST_F(AnimTest, KeysInterpolatePositionAndTurnDirections) {
    const int32_t m = KeyedModel(1, false, {K(0, {0, 0, 0}, {1, 0, 0}), K(1, {2, 4, 6}, {0, 0, 1})});
    Mesh.ModelLibrary[m].Parts.Parts[1].Scale = Vector3(1, 2, 3);
    Eval(m, 0.5f);
    const MeshType& p = Part(m, 1);
    ExpectNear(p.Position, Vector3(1, 4, 9));  // (1, 2, 3) scaled per axis
    const float h = std::sqrt(0.5f);
    ExpectNear(p.Direction, Vector3(h, 0, h));  // 45 degrees between the keys
    ExpectNear(p.Up, Vector3(0, 1, 0));

    Eval(m, 0.25f);
    ExpectNear(Part(m, 1).Direction, Vector3(std::cos(0.3926991f), 0, std::sin(0.3926991f)));

    // Opposite directions give the second key's direction.
    const int32_t o = KeyedModel(1, false, {K(0, {0, 0, 0}, {1, 0, 0}), K(1, {0, 0, 0}, {-1, 0, 0})});
    Eval(o, 0.5f);
    ExpectNear(Part(o, 1).Direction, Vector3(-1, 0, 0));
}

TEST_F(AnimTest, TrackWithoutKeyBeforeTheTimeLeavesItsPartAndBadIndicesDoNothing) {
    const int32_t m = KeyedModel(4, false, {K(2, {5, 5, 5}), K(3, {6, 6, 6})});
    Mesh.SetPartPosition(m, 1, 7, 8, 9);
    Mesh.ApplyAnimation(m, 1,
                        {.PoseParts = false,
                         .MarkMoved = false,
                         .InterpolateSamples = false,
                         .ExtractRootMotion = false,
                         .UseSamples = false});
    ExpectNear(Part(m, 1).Position, Vector3(7, 8, 9));
    // A track naming a part the model lacks, a set index past the sets, a bad row.
    Mesh.ModelLibrary[m].Animations[0].Tracks[0].PartIndex = 40;
    Mesh.ApplyAnimation(m, 2.5f, {.MemoFrame = 3});
    Mesh.SetAnimation(m, 5, true);
    EXPECT_EQ(Mesh.ModelLibrary[m].CurrentSet, 0);
    Mesh.ApplyAnimation(99, 1);
    EXPECT_EQ(Mesh.FindAnimation(m, "  move "), 0);
    EXPECT_EQ(Mesh.FindAnimation(m, "Other"), -1);
    EXPECT_EQ(Mesh.FindAnimationTrack(m, 40), 0);
    EXPECT_EQ(Mesh.GetAnimationLength(m, 1), 0);
}

TEST_F(AnimTest, AdvanceMovesBySpeedTimesStep) {
    const int32_t m = KeyedModel(10, false, {K(0, {0, 0, 0}), K(10, {10, 0, 0})});
    Mesh.ModelLibrary[m].Animations[0].Speed = 2;
    Mesh.SetAnimationTime(m, 1);
    Mesh.AdvanceAnimation(m, 1.5f, TracksOnlyPose);
    EXPECT_FLOAT_EQ(Mesh.GetAnimationTime(m), 4);
    ExpectNear(Part(m, 1).Position, Vector3(4, 0, 0));
    ExpectNear(Part(m, 1).PreviousPosition, Vector3(1, 0, 0));  // at the time before
}

// The position at the previous time is taken before the search at the new time: a track
// with no key at or before the new time leaves its part's pose, not a stale previous position.
TEST_F(AnimTest, PreviousPositionIsTakenEvenWhenNoKeyComesBeforeTheNewTime) {
    const int32_t m = KeyedModel(2, true, {K(0.5f, {3, 0, 0}), K(1.5f, {7, 0, 0})});
    Mesh.SetPartPosition(m, 1, 9, 9, 9);
    Mesh.ModelLibrary[m].Parts.Parts[1].PreviousPosition = Vector3(-3, 0, 0);
    Mesh.SetAnimationTime(m, 1.8f);
    Mesh.ApplyAnimation(m, 0.2f, {.PoseParts = false, .MarkMoved = false, .InterpolateSamples = false,
                                  .ExtractRootMotion = false, .UseSamples = false});
    ExpectNear(Part(m, 1).PreviousPosition, Vector3(7, 0, 0));  // the last key at or before 1.8
    ExpectNear(Part(m, 1).Position, Vector3(9, 9, 9));           // no key at or before 0.2
}

// An evaluation uses its model without buffers: the counter reads as released, so ageing,
// which acts only when the counter comes down to -400, keeps the buffers a drawing built.
TEST_F(AnimTest, AnEvaluationIsAUseWithoutBuffers) {
    const int32_t m = KeyedModel(1, false, {K(0, {0, 0, 0}), K(1, {2, 0, 0})});
    Mesh.ModelLibrary[m].Parts.Parts[1].Vertices = {At(0, 0, 0), At(1, 0, 0), At(0, 1, 0)};
    Mesh.ModelLibrary[m].UseCounter = -MeshTimeToLive;  // no buffers yet
    Mesh.UseMesh(m, true);
    ASSERT_NE(Part(m, 1).VertexBuffer, 0u);
    EXPECT_EQ(Mesh.ModelLibrary[m].UseCounter, 1);
    Eval(m, 0.5f);
    EXPECT_EQ(Mesh.ModelLibrary[m].UseCounter, -MeshTimeToLive);
    for (int i = 0; i < 1000; ++i) Mesh.AgeMeshes();
    EXPECT_NE(Part(m, 1).VertexBuffer, 0u);
}

class SkinTest : public MeshTest {
  protected:
    int32_t Body = -1, Skeleton = -1;
    void SetUp() override {
        MeshTest::SetUp();
        WritePart("Body", "NONE", TwoBoneBody());
        ModelFileType f = TwoBoneCharacter();
        f.Bones[2].BoneVertices.push_back(99);  // names no vertex of the body
        WriteModel("c.fmx", f);
        Body = Mesh.LoadMeshFile(ModelPath("c.fmx"), TextFileSeed, false);
        Mesh.SetMeshSwappable(Body, false);
        Skeleton = Mesh.LoadSkeletonFile(ModelPath("c.fmx"), TextFileSeed, -1);
        Mesh.BindSkeleton(Skeleton, Body, 1);
        Mesh.SetAnimation(Skeleton, 0, true);
    }
    const std::vector<Vector3Type>& Skin() const { return Part(Body, 1).SkinPositions; }
};

TEST_F(SkinTest, TwoBonesMoveTheirVerticesAndTheRootMotionIsTakenOut) {
    EXPECT_EQ(Part(Skeleton, 2).BoneVertices.size(), 3u);  // the stray index was dropped
    Mesh.ApplyAnimation(Skeleton, 1, {.UseSamples = false});
    // The arm turned a quarter about y round its joint (0, 1, 0).
    ExpectNear(Skin()[2], Vector3(1, 1, 0));
    ExpectNear(Skin()[3], Vector3(1, 1, 0));
    ExpectNear(Skin()[5], Vector3(1, 2, 0));
    // The hip's walk became root motion; its vertices stay.
    ExpectNear(Skin()[0], Vector3(0, 0, 0));
    ExpectNear(Skin()[1], Vector3(1, 0, 0));
    ExpectNear(Mesh.GetRootMotion(Skeleton, 0), Vector3(0, 0, 2));
    ExpectNear(Part(Skeleton, 1).Position, Vector3(0, 0, 0));
    const std::vector<uint8_t>& flags = Mesh.ModelLibrary[Skeleton].Animations[0].VertexFlags;
    EXPECT_TRUE(flags.empty());  // nothing sampled yet: no flags to mark

    // Back at time 0 the skin is the model again.
    Mesh.ApplyAnimation(Skeleton, 0, {.UseSamples = false});
    ExpectNear(Skin()[5], Vector3(0, 2, 1));
}

TEST_F(SkinTest, HalfWeightTurnsHalfWay) {
    Mesh.ModelLibrary[Skeleton].Parts.Parts[2].BoneWeights = {1, 1, 0.5f};
    Mesh.ApplyAnimation(Skeleton, 1, {.UseSamples = false});
    // (0, 1, 1) from the joint, turned by 45 degrees about y, keeps its length sqrt 2.
    const float c = std::sqrt(0.5f);
    ExpectNear(Skin()[5], Vector3(c, 2, c));
    ExpectNear(Skin()[2], Vector3(1, 1, 0));  // full weight: the whole quarter turn
}

class SwayTest : public MeshTest {};

TEST_F(SwayTest, StrongAndPlainSwayAtKnownPhases) {
    const float pi = 3.14159265f;
    struct Case {
        bool Strong;
        float Time;
        float X, Z;
    } cases[] = {
        {true, 0, 0, 0.05f},        // phase 0
        {false, 0, 0, 0.02f},       // plain: smaller amplitude
        {true, 2 * pi, 0.05f, 0},   // phase pi / 2
        {false, 4 * pi, 0.02f, 0},  // halved phase pi / 2
    };
    for (const Case& c : cases) {
        const int32_t m = MemoryModel({At(0, 1, 0), At(0, 0, 0), At(0, 0, 0)});
        if (c.Strong)
            Mesh.SwayPartStrong(m, 1, c.Time);
        else
            Mesh.SwayPart(m, 1, c.Time);
        EXPECT_NEAR(Part(m, 1).Vertices[0].X, c.X, 1e-5f);
        EXPECT_NEAR(Part(m, 1).Vertices[0].Z, c.Z, 1e-5f);
        EXPECT_FLOAT_EQ(Part(m, 1).Vertices[0].Y, 1);
    }
    // A flat part (height 0) keeps its place: the amplitude is scaled by the height.
    const int32_t flat = MemoryModel({At(0, 1, 0), At(1, 1, 0), At(0, 1, 1)});
    Mesh.SwayPartStrong(flat, 1, 0);
    EXPECT_FLOAT_EQ(Part(flat, 1).Vertices[0].Z, 0);
}

TEST_F(SwayTest, DrawnVerticesFollowTheirModelVertexAndRefillTheBuffer) {
    // The first triangle went to a blend overlay: drawn vertex 0 shows model vertex 3.
    const int32_t m =
        MemoryModel({At(5, 0, 5), At(5, 0, 5), At(5, 0, 5), At(0, 1, 0), At(1, 0, 0), At(0, 0, 1)});
    MeshType& p = Mesh.ModelLibrary[m].Parts.Parts[1];
    p.Vertices.erase(p.Vertices.begin(), p.Vertices.begin() + 3);
    p.VertexSource = {3, 4, 5};
    p.VertexBuffer =
        CreateMeshVertexBuffer(p.Vertices.data(), int32_t(3 * sizeof(MeshVertex)), MeshVertexFormat);
    Mesh.SwayPartStrong(m, 1, 0);
    EXPECT_NEAR(Part(m, 1).Vertices[0].X, 0, 1e-6f);
    EXPECT_NEAR(Part(m, 1).Vertices[0].Z, 0.05f, 1e-6f);
    const std::optional<DeviceBufferType> b = DeviceVertexBuffer(Part(m, 1).VertexBuffer);
    ASSERT_TRUE(b);
    MeshVertex first;
    std::memcpy(&first, b->Bytes.data(), sizeof first);
    EXPECT_NEAR(first.Z, 0.05f, 1e-6f);

    // A blend part divides the amplitude by its height (2 here).
    const int32_t bl = MemoryModel({At(0, 2, 0), At(0, 0, 0), At(0, 0, 0)});
    MeshType& q = Mesh.ModelLibrary[bl].Parts.Parts[1];
    q.BlendMode = 1;
    q.BlendVertices.resize(3);
    Mesh.SwayPartStrong(bl, 1, 0);
    EXPECT_NEAR(Part(bl, 1).BlendVertices[0].Z, 0.05f / 2 * 2, 1e-6f);
    // A drawn vertex whose source is outside the model is left alone.
    q.VertexSource = {7, 1, 2};
    q.BlendVertices[0].Z = 9;
    Mesh.SwayPartStrong(bl, 1, 0);
    EXPECT_FLOAT_EQ(Part(bl, 1).BlendVertices[0].Z, 9);
}

}  // namespace
