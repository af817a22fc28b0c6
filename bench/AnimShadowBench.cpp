// Skinning throughput (vertices per second through the bones of an unsampled set), the
// shadow-volume build of a closed 5,000-triangle model, and one AnimateModel of a rig of
// 18 bones over a 3,000-vertex body with sampled sets.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "base/UnitGlobal.h"
#include "base/UnitRecords.h"
#include "graphics/UnitMesh.h"
#include "bench/BenchDevice.h"
#include "graphics/UnitModel.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/MeshWriter.h"

namespace {

// The initial and current axes are equal, so the part starts unturned, facing +z with +y up. Its
// position is left to the caller.
MeshType PlainPart(const std::string& name, int32_t parent) {
    MeshType p;
    p.Name = name;
    p.Parent = parent;
    p.InitialDirection = p.Direction = Vector3(0, 0, 1);
    p.InitialUp = p.Up = Vector3(0, 1, 0);
    return p;
}

// A key turned about the y axis by `angle` radians. Angle 0 gives +z, the rest direction of
// PlainPart; angle 1 gives about (0.84, 0, 0.54).
AnimationKeyType TurnKey(float time, float angle) {
    AnimationKeyType k;
    k.Time = time;
    k.Direction = Vector3(std::sin(angle), 0, std::cos(angle));
    k.Up = Vector3(0, 1, 0);
    return k;
}

// A body of n vertices and a skeleton of four bones, each holding a quarter of them.
struct SkinRig {
    // Rows in Mesh.ModelLibrary, -1 until the constructor has filled the library.
    int32_t Body = -1, Skeleton = -1;
    // The library is emptied first, so the body lands in row 0 and the skeleton in row 1. The
    // device is made after ResetMesh and before any model work, and binding waits until both rows
    // exist.
    explicit SkinRig(int32_t n) {
        ResetMesh();
        UseBenchRecordingDevice();
        MeshDataType body;
        body.Name = "body";
        body.Resident = true;
        body.Parts.Parts = {PlainPart("Root", -1), PlainPart("Body", 0)};
        MeshType& b = body.Parts.Parts[1];
        for (int32_t i = 0; i < n; ++i) {
            MeshVertex v;
            // The periods 97, 31 and 13 share no factor, so a position repeats only after 39,091
            // vertices; the 20,000 of the benchmark are all different.
            v.X = float(i % 97) * 0.01f, v.Y = float(i % 31) * 0.1f, v.Z = float(i % 13) * 0.05f;
            b.ModelVertices.push_back(v);
        }
        b.Vertices = b.ModelVertices;
        b.SkinPositions.resize(size_t(n));
        Mesh.ModelLibrary.push_back(body);
        MeshDataType sk;
        sk.Name = "skeleton";
        sk.Resident = true;
        sk.Parts.Parts = {PlainPart("Root", -1)};
        AnimationSetType set;
        set.Length = 2;
        set.Speed = 1;
        // Part 0 is the root, so bone b sits in part b + 1 and its parent index b is the part
        // before it: the four bones form one chain, and a turn of the first carries the others.
        // Bone b takes vertices b, b + 4, b + 8 and so on with weight 1, so each vertex hangs on
        // exactly one bone.
        for (int32_t bone = 0; bone < 4; ++bone) {
            MeshType p = PlainPart("Bone" + std::to_string(bone), bone);
            p.InitialPosition = p.Position = Vector3(0, 0.5f, 0);
            for (int32_t i = bone; i < n; i += 4) {
                p.BoneVertices.push_back(i);
                p.BoneWeights.push_back(1);
            }
            sk.Parts.Parts.push_back(p);
            AnimationType t;
            t.PartIndex = bone + 1;
            // The two keys lie at the ends of the set's length of 2, so a time between them has to
            // be interpolated.
            t.Keys = {TurnKey(0, 0), TurnKey(2, 1.0f)};
            set.Tracks.push_back(t);
        }
        sk.Animations.push_back(set);
        Mesh.ModelLibrary.push_back(sk);
        Body = 0, Skeleton = 1;
        Mesh.BindSkeleton(Skeleton, Body, 1);
        Mesh.SetAnimation(Skeleton, 0, false);
    }
};

// Only ApplyAnimation and the step of the time are measured; the rig is built before the loop.
// Items are iterations times n, which makes the reported rate vertices per second.
void BM_Skinning(benchmark::State& state) {
    const int32_t n = int32_t(state.range(0));
    SkinRig rig(n);
    float t = 0.1f;
    for (auto _ : state) {
        Mesh.ApplyAnimation(rig.Skeleton, t,
                            {.MarkMoved = false, .InterpolateSamples = false, .UseSamples = false});
        // The time moves on by 0.01 and returns to 0.1 once past 1.8, so it stays between the keys
        // at 0 and 2 and differs from one call to the next.
        t = t > 1.8f ? 0.1f : t + 0.01f;
        benchmark::DoNotOptimize(Mesh.ModelLibrary[0].Parts.Parts[1].SkinPositions.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
    ResetMesh();
}
BENCHMARK(BM_Skinning)->Arg(20000);

// A closed sphere of 50 rings of 50 segments: 5,000 triangles.
void BM_ShadowVolumeBuild(benchmark::State& state) {
    ResetMesh();
    UseBenchRecordingDevice();
    Mesh.ShadowLevel = 8;
    MeshDataType m;
    m.Name = "sphere";
    m.Resident = true;
    m.Parts.Parts = {PlainPart("Root", -1), PlainPart("Ball", 0)};
    MeshType& p = m.Parts.Parts[1];
    const int rings = 50, segments = 50;
    // Ring r runs from the pole at y = 1 (r = 0) to the one at y = -1 (r = 50), and s goes once
    // around the y axis.
    auto at = [&](int r, int s) {
        const float a = 3.14159265f * float(r) / rings, b = 6.2831853f * float(s) / segments;
        MeshVertex v;
        v.X = std::sin(a) * std::cos(b), v.Y = std::cos(a), v.Z = std::sin(a) * std::sin(b);
        return v;
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // Each quad gives the triangles a-b-c and a-c-d, 50 * 50 * 2 = 5,000 in all. In the
            // first ring a and d meet at the pole, in the last b and c do, so one triangle of each
            // quad there has practically no area.
            const MeshVertex a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
            for (const MeshVertex& v : {a, b, c, a, c, d}) p.ModelVertices.push_back(v);
        }
    p.Vertices = p.ModelVertices;
    // No vertex is shared between triangles, so each one is its own source.
    for (size_t i = 0; i < p.Vertices.size(); ++i) p.VertexSource.push_back(int32_t(i));
    Mesh.ModelLibrary.push_back(m);
    MapObjectList.assign(1, MapObjectItemType());
    Mesh.ResetShadowVolumes();
    Mesh.BuildShadowVolume(0, 0, {.Light = Vector3(0.3f, -1, 0.2f)});  // the vertex groups, once
    for (auto _ : state) {
        // Dropping the old volume keeps an iteration from starting with the result of the one
        // before. The reset is part of the measured time.
        Mesh.ResetShadowVolumes();
        Mesh.BuildShadowVolume(0, 0, {.Light = Vector3(0.3f, -1, 0.2f)});
        benchmark::DoNotOptimize(MapObjectList[0].ShadowVolumeSize);
    }
    state.counters["volume_triangles"] = double(MapObjectList[0].ShadowVolumeSize);
    MapObjectList.clear();
    ResetMesh();
}
BENCHMARK(BM_ShadowVolumeBuild)->Unit(benchmark::kMicrosecond);

// Writes a small model to a temporary folder of this process and removes the folder when
// destroyed, so the object must outlive all reading from it.
struct RigFiles {
    std::filesystem::path Dir;
    RigFiles() {
        Dir = std::filesystem::temp_directory_path() / ("qm_rig_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(Dir / "Model");
        std::filesystem::create_directories(Dir / "Textures");
        ModelFileType f;
        ModelFilePartType root, body;
        root.Name = "Root";
        body.Name = "Body";
        body.FileName = "HeroBody";
        body.Parent = 0;
        f.Parts = {root, body};
        f.AnimationSection = true;
        const char* bones[18] = {"Main",  "BodyH",     "Head",   "ShoulderL", "ArmLa", "ArmLb",
                                 "HandL", "ShoulderR", "ArmRa",  "ArmRb",     "HandR", "LegLa",
                                 "LegLb", "FootLa",    "FootLb", "LegRa",     "LegRb", "FootRa"};
        // The root takes row 0 of the bones, which puts bones[i] in row i + 1; the tracks below
        // count the same way.
        f.Bones = {root};
        const int32_t vertices = 3000;
        for (int32_t i = 0; i < 18; ++i) {
            ModelFilePartType b;
            b.Name = bones[i];
            // "Main" hangs on the root and the other 17 bones directly on "Main" (row 1), so the
            // hierarchy is only three levels deep.
            b.Parent = i == 0 ? 0 : 1;
            b.Position = Vector3(0, i == 0 ? 1.0f : 0.1f * float(i), 0);
            // Every 18th vertex goes to the same bone: bones 0 to 11 get 167 and the rest 166. The
            // count of 3,000 has to match the 1,000 triangles written as HeroBody below.
            for (int32_t v = i; v < vertices; v += 18) b.BoneVertices.push_back(v);
            f.Bones.push_back(b);
        }
        for (const char* name : {"Stand", "WalkF", "RunF"}) {
            ModelFileSetType s;
            s.Name = name;
            s.Length = 2;
            s.Speed = 1;
            for (int32_t i = 0; i < 18; ++i) {
                ModelFileTrackType t;
                t.Name = bones[i];
                t.PartIndex = i + 1;
                ModelFileKeyType a, b, c;
                // The keys repeat the bone's rest position, so apart from "Main" the bones turn
                // but do not shift.
                a.Position = b.Position = c.Position = Vector3(0, i == 0 ? 1.0f : 0.1f * float(i), 0);
                // Only "Main" travels: 2 units along z by the last key, at time 2.
                if (i == 0) c.Position.z = 2;
                b.Time = 1, c.Time = 2;
                b.Direction = Vector3(0.3f, 0, 1);
                t.Keys = {a, b, c};
                s.Tracks.push_back(t);
            }
            f.Motions.push_back(s);
        }
        WriteModelFile((Dir / "Model" / "Hero.fmx").string(), f);
        WriteFileBytes((Dir / "Model" / "HeroBody.fmp").string(),
                       BuildPartGeometry("NONE", StripTriangles(1000)));
    }
    ~RigFiles() { std::filesystem::remove_all(Dir); }
};

// Argument 0 walks from samples and argument 1 stands from frames. The same argument goes to
// AddModel and AnimateModel, so the model is set up for the way it is then animated.
void BM_AnimateModel(benchmark::State& state) {
    RigFiles files;
    ResetMesh();
    ResetModel();
    UseBenchRecordingDevice();
    UserFolder = files.Dir.string() + "/";
    MeshFolder = files.Dir.string() + "/";
    Mesh.InitTextures((files.Dir / "Textures").string() + "/", 800, 600, 8);
    Mesh.CreateSwapFile();
    Model.AddModel("Hero", "", state.range(0) != 0);
    Model.LoadModels();
    PoseStateType pose;
    pose.Action = state.range(0) != 0 ? 0 : 4;  // stand from frames, or walk from samples
    pose.Forward = Vector3(0, 0, 1);
    // One pose goes through all the iterations and is not reset between them.
    for (auto _ : state) {
        Model.AnimateModel(0, pose, state.range(0) != 0, 1, 0.1f);
        benchmark::DoNotOptimize(pose.Position);
    }
    // The swap file goes before the model and mesh tables are reset; the folder itself is removed
    // last, when `files` goes out of scope.
    Mesh.DeleteSwapFile();
    ResetModel();
    ResetMesh();
}
BENCHMARK(BM_AnimateModel)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
