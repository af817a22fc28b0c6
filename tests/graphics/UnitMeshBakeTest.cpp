/*
 * Bakes a two-bone character's animation into per-group vertex samples and checks how those
 * samples are made, played back, cached on disk and stored as numbered poses. The fixture loads a
 * body and a skeleton bound to it. The skeleton holds the vertex groups and samples, while
 * playback and welding write into the body's vertices. Baking has to come before sampled playback
 * or writing a cache, and a cache is read back into a newly loaded skeleton. Two of the tests
 * build small models in memory to check grouping and welding without a bake.
 */
#include <cmath>
#include <functional>

#include "tests/graphics/RigTestSupport.h"
#include "tests/support/MathTestSupport.h"

namespace {

class BakeTest : public MeshTest {
  protected:
    // Library indices; -1 until Load has run, which the helpers below need first.
    int32_t Body = -1, Skeleton = -1;
    // The two-bone character with "Turn" of the given length, loop as given.
    void Load(float length, bool loop) {
        WritePart("Body", "NONE", TwoBoneBody());
        WriteModel("c.fmx", TwoBoneCharacter({TurnSet("Turn", length)}));
        Body = Mesh.LoadMeshFile(ModelPath("c.fmx"), TextFileSeed, false);
        Mesh.SetMeshSwappable(Body, false);
        // The body must be loaded by now, because LoadSkeleton binds the new skeleton to part 1 of
        // Body.
        Skeleton = LoadSkeleton();
        Mesh.SetAnimationLoop(Skeleton, 0, loop);
        Mesh.SetAnimation(Skeleton, 0, true);
    }
    // Loads the same file again as a further skeleton without touching the member, so a test can
    // have a second one that has no samples yet.
    int32_t LoadSkeleton() {
        const int32_t s = Mesh.LoadSkeletonFile(ModelPath("c.fmx"), TextFileSeed, -1);
        Mesh.BindSkeleton(s, Body, 1);
        return s;
    }
    void Bake() { Mesh.BakeShadowAnimation(Skeleton, 1); }
    const AnimationSetType& Set() const { return Mesh.ModelLibrary[Skeleton].Animations[0]; }
    // Sample k of the group of vertex 5 (group 3: the groups are {0}, {1,4}, {2,3}, {5}).
    Vector3Type Sample(size_t k) const { return Set().BakedPositions[k * 4 + 3]; }
};

TEST_F(BakeTest, GroupsJoinVerticesCloserThanTheTolerance) {
    // Vertex 1 is about 0.00007 from vertex 0 and joins it. Vertex 2 is equally close to vertex 1
    // but a full 0.0001 from vertex 0, so it opens its own group: distance counts from a group's
    // first vertex, and groups do not chain through their members.
    const int32_t m = MemoryModel(
        {At(0, 0, 0), At(0.00005f, 0, 0.00005f), At(0.0001f, 0, 0), At(0, 0, -0.0001f), At(0.00015f, 0, 0)});
    Mesh.BuildVertexGroups(m, Part(m, 1), 0.0001f);
    const MeshDataType& d = Mesh.ModelLibrary[m];
    ASSERT_EQ(d.VertexGroups.size(), 3u);
    EXPECT_EQ(d.VertexGroups[0].Vertices, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(d.VertexGroups[1].Vertices, (std::vector<int32_t>{2, 4}));  // 0.00005 from vertex 2
    EXPECT_EQ(d.VertexGroups[2].Vertices, (std::vector<int32_t>{3}));
    // One entry per vertex, naming the first vertex of its group: vertex 4 is in {2, 4} and so
    // gets 2.
    EXPECT_EQ(d.GroupBase, (std::vector<int32_t>{0, 0, 2, 3, 2}));
}

TEST_F(BakeTest, SamplesCoverTheSetAndPastItsEndWrapOrStop) {
    for (bool loop : {true, false}) {
        ResetMesh();
        // The device is replaced before InitTextures, so that the textures are set up on the
        // device this round uses.
        Device = MakeRecordingDevice();
        Mesh.InitTextures((Dir / "Textures").string() + "/", 800, 600, 8);
        Load(2.5f, loop);
        Bake();
        ASSERT_EQ(Mesh.ModelLibrary[Skeleton].VertexGroups.size(), 4u);
        // With a length of 2.5 and a step of 1, the last sample lies past the end, so a time such
        // as 2.25 still has a sample on either side to blend.
        ASSERT_EQ(Set().BakedPositions.size(), 4u * 4u);  // samples at 0, 1, 2 and 3
        EXPECT_FLOAT_EQ(Set().BakeStep, 1);
        // Flags are kept per vertex, 6 here, while positions are kept per group.
        EXPECT_EQ(Set().VertexFlags, std::vector<uint8_t>(6, 1));
        ExpectNear(Sample(0), Vector3(0, 2, 1));
        ExpectNear(Sample(1), Vector3(1, 2, 0));
        // An eighth turn gives about 0.7071 on both axes. The bake poses the bones at the exact
        // time, so it lands on the arc and not on the straight line between two samples.
        const float c = std::sqrt(0.5f);
        // Time 3 wraps to 0.5 (an eighth turn) for a looping set, stops at 2.5 otherwise.
        ExpectNear(Sample(3), loop ? Vector3(c, 2, c) : Vector3(1, 2, 0));
        ExpectNear(Mesh.ModelLibrary[Skeleton].Parts.Parts[0].RootMotion, Vector3(0, 0, 0));  // back at 0
    }
}

TEST_F(BakeTest, SampledSetsWriteTheirSamplesIntoTheDrawnVertices) {
    Load(2, false);
    Bake();
    // Vertex 5 is alone in its group, so it can be read straight after ApplyAnimation without a
    // weld.
    auto drawn = [&](float time, bool interpolate) {
        Mesh.ApplyAnimation(Skeleton, time, {.InterpolateSamples = interpolate});
        const MeshVertex& v = Part(Body, 1).Vertices[5];
        return Vector3(v.X, v.Y, v.Z);
    };
    // Blending mixes positions in a straight line: (0, 2, 1) and (1, 2, 0) give 0.5 on both axes,
    // not the 0.7071 of a true turn.
    ExpectNear(drawn(0.5f, true), Vector3(0.5f, 2, 0.5f));  // halfway between samples 0 and 1
    ExpectNear(drawn(0.5f, false), Vector3(0, 2, 1));       // 0.5 rounds to even: sample 0
    ExpectNear(drawn(1.5f, false), Vector3(1, 2, 0));       // 1.5 rounds to 2
    // Only representatives are written; the weld copies them onto the other members.
    Mesh.ModelLibrary[Body].Parts.Parts[1].Vertices[3].X = 42;
    EXPECT_EQ(Mesh.StorePose(Skeleton, false), -1);
    // Vertex 2 represents the group {2, 3}, so its value replaces the 42. The weld happens
    // although StorePose returned -1.
    EXPECT_FLOAT_EQ(Part(Body, 1).Vertices[3].X, Part(Body, 1).Vertices[2].X);
}

// A sampled set that wraps: the root goes on from the set's end, so the body moves by the
// travel across the wrap, and the root stands (and its root motion reads) the whole set's
// travel past the new time's key position.
TEST_F(BakeTest, ASampledRootGoesOnFromTheEndAfterAWrap) {
    Load(2, true);
    Bake();
    // This sets the starting point without moving the body: the final position of 2 holds just the
    // travel from time 1.5 on.
    Mesh.SetAnimationTime(Skeleton, 1.5f);  // the hip at (0, 0, 3)
    Mesh.ApplyAnimation(Skeleton, 2.5f);    // wraps to 0.5: the hip's keys give (0, 0, 1)
    const MeshDataType& s = Mesh.ModelLibrary[Skeleton];
    EXPECT_FLOAT_EQ(s.CurrentTime, 0.5f);
    // The step is 1 - 3 + 4 = 2; without the set's travel of 4 the body would jump back by 2 at
    // the wrap.
    ExpectNear(s.Parts.Parts[0].Position, Vector3(0, 0, 2));  // from 3 on to the end's 4, then 1 more
    ExpectNear(s.Parts.Parts[1].Position, Vector3(0, 0, 5));  // 1 - 0 + 4
    ExpectNear(s.Parts.Parts[0].RootMotion, Vector3(0, 0, 5));
    ExpectNear(Part(Body, 0).Position, Vector3(0, 0, 2));      // the bound model follows
}

TEST_F(BakeTest, CacheWrittenAndReadGivesTheSameSamples) {
    Load(2.5f, true);
    Bake();
    ASSERT_TRUE(Mesh.WriteShadowAnimation(Skeleton, ModelPath("c.mrp")));
    // Copies are needed, because Set() follows Skeleton, which is about to name another model.
    const AnimationSetType baked = Set();
    const auto groups = Mesh.ModelLibrary[Skeleton].VertexGroups;

    Skeleton = LoadSkeleton();
    ASSERT_TRUE(Mesh.ReadShadowAnimation(Skeleton, ModelPath("c.mrp")));
    EXPECT_FLOAT_EQ(Set().BakeStep, baked.BakeStep);
    EXPECT_EQ(Set().VertexFlags, baked.VertexFlags);
    ASSERT_EQ(Set().BakedPositions.size(), baked.BakedPositions.size());
    // A tolerance of 0 asks for the same floats back, with no rounding in the cache.
    for (size_t i = 0; i < baked.BakedPositions.size(); ++i)
        ExpectNear(Set().BakedPositions[i], baked.BakedPositions[i], 0);
    ASSERT_EQ(Mesh.ModelLibrary[Skeleton].VertexGroups.size(), groups.size());
    EXPECT_EQ(Mesh.ModelLibrary[Skeleton].GroupBase, (std::vector<int32_t>{0, 1, 2, 2, 1, 5}));
}

TEST_F(BakeTest, CachesThatDoNotFitTheModelAreNotUsed) {
    Load(2.5f, true);
    Bake();
    ShadowCacheType good;
    good.Groups = Mesh.ModelLibrary[Skeleton].VertexGroups;
    good.Sets = {{Set().BakeStep, Set().VertexFlags, Set().BakedPositions}};
    const std::vector<uint8_t> goodBytes = BuildShadowCache(good);
    // Each case changes one thing in a valid cache, so a rejection can be put down to that change.
    struct Case {
        const char* Name;
        std::function<std::vector<uint8_t>()> Make;
    } cases[] = {
        {"cut short", [&] { return std::vector<uint8_t>(goodBytes.begin(), goodBytes.end() - 5); }},
        {"group count lies",
         [&] {
             auto b = goodBytes;
             // Read as a little-endian 32-bit number, the first bytes become huge but stay
             // positive, so a test for negative counts would not catch them.
             b[0] = 0xFF, b[3] = 0x7F;
             return b;
         }},
        {"vertex outside",
         [&] {
             auto c = good;
             // The body has vertices 0 to 5, so 6 is the first index outside.
             c.Groups[0].Vertices[0] = 6;
             return BuildShadowCache(c);
         }},
        {"vertex twice",
         [&] {
             auto c = good;
             // Vertex 5 is now listed twice and vertex 0 not at all, while the total stays 6;
             // counting the entries would not reveal it.
             c.Groups[0].Vertices[0] = 5;
             return BuildShadowCache(c);
         }},
        {"a vertex missing",
         [&] {
             auto c = good;
             c.Groups.pop_back();
             return BuildShadowCache(c);
         }},
        {"two sets",
         [&] {
             auto c = good;
             c.Sets.push_back(c.Sets[0]);
             return BuildShadowCache(c);
         }},
        {"no sets",
         [&] {
             auto c = good;
             c.Sets.clear();
             return BuildShadowCache(c);
         }},
        {"samples short",
         [&] {
             auto c = good;
             // Twelve positions are three whole samples of 4 groups, but a length of 2.5 at step 1
             // needs four.
             c.Sets[0].BakedPositions.resize(12);
             return BuildShadowCache(c);
         }},
        {"flags short",
         [&] {
             auto c = good;
             c.Sets[0].VertexFlags.resize(5);
             return BuildShadowCache(c);
         }},
        {"other step",
         [&] {
             auto c = good;
             // At a step of 0.5 the set would need 6 samples, or 24 positions, and the cache holds
             // 16.
             c.Sets[0].BakeStep = 0.5f;
             return BuildShadowCache(c);
         }},
        {"negative step",
         [&] {
             auto c = good;
             c.Sets[0].BakeStep = -1;
             return BuildShadowCache(c);
         }},
        {"empty", [&] { return std::vector<uint8_t>(); }},
    };
    for (const Case& c : cases) {
        Write(ModelPath("bad.mrp"), c.Make());
        // A new skeleton for each case shows that a refused cache leaves nothing behind: no
        // groups, and a step of 0.
        const int32_t s = LoadSkeleton();
        EXPECT_FALSE(Mesh.ReadShadowAnimation(s, ModelPath("bad.mrp"))) << c.Name;
        EXPECT_TRUE(Mesh.ModelLibrary[s].VertexGroups.empty()) << c.Name;
        EXPECT_FLOAT_EQ(Mesh.ModelLibrary[s].Animations[0].BakeStep, 0) << c.Name;
    }
    Write(ModelPath("good.mrp"), goodBytes);
    // The unchanged bytes are accepted, which shows that the refusals above come from the changes.
    EXPECT_TRUE(Mesh.ReadShadowAnimation(LoadSkeleton(), ModelPath("good.mrp")));
    EXPECT_FALSE(Mesh.ReadShadowAnimation(LoadSkeleton(), ModelPath("none.mrp")));
}

TEST_F(BakeTest, StoredPosesAreNumberedAndKeepTheSkeletonPose) {
    Load(2, false);
    Bake();
    // Counted after the bake, so the difference of 3 at the end comes from the three stored poses
    // alone.
    const int32_t before = DeviceVertexBufferCount();
    EXPECT_EQ(Part(Body, 1).Index, 1);  // as loaded: the part's place in the model
    for (int32_t k = 0; k < 3; ++k) {
        Mesh.ApplyAnimation(Skeleton, float(k));
        EXPECT_EQ(Mesh.StorePose(Skeleton, true), k);
        EXPECT_EQ(Part(Body, 1).Index, k);  // the bound part names the last frame stored
    }
    EXPECT_EQ(Mesh.StorePose(Skeleton, false), -1);  // a weld alone stores nothing
    EXPECT_EQ(Part(Body, 1).Index, 2);
    EXPECT_EQ(DeviceVertexBufferCount(), before + 3);
    const MeshType& bound = Part(Body, 1);
    ASSERT_EQ(bound.MemoPoses.size(), 3u);
    ExpectNear(bound.MemoPoses[1].Directions[2], Vector3(1, 0, 0));  // the arm at time 1
    // A memo frame poses the parts from the frame.
    Mesh.ApplyAnimation(Skeleton, 0, {.UseSamples = false, .MemoFrame = 2});
    ExpectNear(Part(Skeleton, 2).Direction, Vector3(1, 0, 0));
    // Without a bound part there is nothing to store.
    Mesh.ModelLibrary[Skeleton].BoundPart = 0;
    EXPECT_EQ(Mesh.StorePose(Skeleton, true), -1);
}

TEST_F(BakeTest, WeldWithoutBufferOnlyWelds) {
    const int32_t m = MemoryModel({At(0, 0, 0), At(0, 0, 0), At(1, 0, 0)});
    const int32_t s = MemoryModel({}, "skeleton");
    Mesh.BindSkeleton(s, m, 1);
    // The groups go to the skeleton although the vertices belong to the body's part, because
    // StorePose is called with the skeleton and finds them there.
    Mesh.BuildVertexGroups(s, Part(m, 1), 0.0001f);
    Mesh.ModelLibrary[m].Parts.Parts[1].Vertices[0].Y = 3;
    const int32_t buffers = DeviceVertexBufferCount();
    EXPECT_EQ(Mesh.StorePose(s, false), -1);
    // Vertices 0 and 1 coincide and form one group, so the 3 written to vertex 0 reaches vertex 1.
    EXPECT_FLOAT_EQ(Part(m, 1).Vertices[1].Y, 3);
    EXPECT_EQ(DeviceVertexBufferCount(), buffers);
}

}  // namespace
