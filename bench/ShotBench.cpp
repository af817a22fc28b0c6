// Thrown objects and shots among placed solid objects: 1,000 thrown objects each stepped
// once (one frame of the object update) with TestMapObjectMove, and single TraceShot calls
// over the terrain, the objects and a few characters. The world is a 64 x 64 map of 8-unit
// cells with 600 solid boxes (12 triangles each) scattered over it, about the density of
// the sample world's village.
#include <benchmark/benchmark.h>

#include <random>

#include "base/UnitGlobal.h"
#include "base/UnitSettings.h"
#include "bench/BenchDevice.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitMesh.h"
#include "world/UnitCollision.h"
#include "world/UnitEffects.h"
#include "world/UnitGrid.h"
#include "world/UnitShots.h"
#include "tests/support/LibraryModel.h"

namespace {

// Builds one random world of solid boxes, characters and thrown objects, then times two kinds of
// collision query against it. Both benchmarks go through SetUpWorld, which fills the global map
// tables on its first call and returns the thrown objects' starts and steps. The shot benchmark
// needs just the tables and draws its own rays. Neither benchmark advances a position, so each
// round repeats the same queries.
constexpr int32_t ThrownCount = 1000, SolidCount = 600;

MeshVertex Corner(float x, float y, float z) {
    MeshVertex v;
    v.X = x, v.Y = y, v.Z = z;
    v.Diffuse = 0xFFFFFFFFu;
    return v;
}

// A closed box of 12 triangles, each wound so that a ray from outside hits it.
int32_t AddBoxModel() {
    MeshDataType m = ModelWithRoot("box");
    // The body starts as a copy of the root part, keeping the fields not set here, and is then
    // hung under that root as parent 0.
    MeshType body = m.Parts.Parts[0];
    body.Name = "Body";
    body.Parent = 0;
    body.TextureRow = 2;
    const float h = 1.0f;
    const Vector3Type faces[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3Type& n : faces) {
        // Two axes across the face.
        const Vector3Type a = n.x != 0 ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
        Vector3Type b = VectorCross(n, a);
        const Vector3Type c = VectorScale(n, h);
        auto at = [&](float s, float t) {
            const Vector3Type p = VectorAdd(c, VectorAdd(VectorScale(a, s * h), VectorScale(b, t * h)));
            // Raising y by h puts the box's base at its origin: y runs from 0 to 2 instead of -1
            // to 1, matching the bounds below.
            return Corner(p.x, p.y + h, p.z);
        };
        MeshVertex q[4] = {at(-1, -1), at(1, -1), at(1, 1), at(-1, 1)};
        static const int32_t triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (const auto& tri : triangles) {
            MeshVertex v0 = q[tri[0]], v1 = q[tri[1]], v2 = q[tri[2]];
            const Vector3Type e1 = Vector3(v1.X - v0.X, v1.Y - v0.Y, v1.Z - v0.Z);
            const Vector3Type e2 = Vector3(v2.X - v0.X, v2.Y - v0.Y, v2.Z - v0.Z);
            // For n = (1, 0, 0), a is (0, 1, 0) and b is (0, 0, 1), so the first triangle is (1,
            // 0, -1), (1, 2, -1), (1, 2, 1). Its edges (0, 2, 0) and (0, 2, 2) have the cross
            // product (4, 0, 0), which points along n, so the last two corners are swapped and the
            // product turns inward.
            if (VectorDot(VectorCross(e1, e2), n) > 0) std::swap(v1, v2);
            body.Vertices.insert(body.Vertices.end(), {v0, v1, v2});
        }
    }
    body.ModelVertices = body.Vertices;
    const float bounds[6] = {-h, h, 0, 2 * h, -h, h};
    std::copy(bounds, bounds + 6, body.Bounds);
    std::copy(bounds, bounds + 6, m.Bounds);
    m.Parts.Parts.push_back(std::move(body));
    return AddLibraryModel(std::move(m));
}

struct WorldType {
    std::vector<Vector3Type> Thrown, Steps;
};

// The library may call a benchmark function several times while settling its iteration count, so
// the world is built once and kept in statics. Callers must leave the map tables as they found
// them, or later calls measure a different world.
const WorldType& SetUpWorld() {
    static WorldType world;
    static bool made = false;
    if (made) return world;
    made = true;
    ResetMesh();
    UseBenchRecordingDevice();
    ResetWorldTables();
    ResetCatalogues();
    ResetSystemSettings();
    ResetEffects();
    MapWidth = MapHeight = 64;
    for (int32_t i = 0; i < MapWidth * MapHeight; ++i) ResetGroundCell(GroundCellGrid[i]);
    Camera.InitCameras(1, /*apply=*/false, /*far=*/1000);
    PlayerCharacter = -1;
    // Everything else is scattered within 250 units of the origin, which keeps the player far from
    // every query.
    PlayerPose.Position = Vector3(5000, -5000, 5000);

    const int32_t model = AddBoxModel();
    ObjectItemType t;
    t.SolidFlag = true;
    // Both detail levels name the same box, so the triangles do not depend on the level chosen.
    t.Models = {model, model};
    t.LodDistances = {500, 1000};
    t.FrontModes = {0, 0};
    GroundObjectList.push_back(t);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(-250.0f, 250.0f), unit(-1.0f, 1.0f);
    for (int32_t i = 0; i < SolidCount; ++i) {
        MapObjectItemType o;
        o.ObjectType = o.DisplayType = 0;
        o.Position = Vector3(coordinate(random), 0, coordinate(random));
        o.Direction = Vector3(0, 0, 1);
        o.Up = Vector3(0, 1, 0);
        MapObjectList.push_back(o);
    }
    // Objects went straight into the list, so the grid is rebuilt once the last one is in.
    RebuildObjectGrid();
    for (int32_t i = 0; i < 20; ++i) {
        CharacterList.emplace_back();
        CharacterInstanceType c;
        c.Character = i;
        c.Pose.Position = Vector3(coordinate(random), 0, coordinate(random));
        c.CellX = GetCellX(c.Pose.Position.x, c.Pose.Position.z);
        c.CellY = GetCellY(c.Pose.Position.x, c.Pose.Position.z);
        MapCharacterList.push_back(c);
        // Characters are entered in their cells by hand. The number i is both the catalogue row
        // and the placed row, because both lists grow in step from empty.
        MapCharacterCells[CellIndex(c.CellX, c.CellY)].Add(i);
    }
    // Thrown objects flying at 15 units a second: one frame's step at 30 frames a second.
    for (int32_t i = 0; i < ThrownCount; ++i) {
        // Starting heights lie between 0.5 and 1.5, within the boxes' height of 2, and each step
        // is 15 / 30 = 0.5 units long. Thrown and Steps are parallel: entry i of one belongs to
        // entry i of the other.
        world.Thrown.push_back(Vector3(coordinate(random), 1 + unit(random) * 0.5f, coordinate(random)));
        world.Steps.push_back(VectorScale(
            VectorNormalize(Vector3(unit(random), unit(random) * 0.3f, unit(random))), 15.0f / 30.0f));
    }
    return world;
}

void BM_ThrownObjectsFrame(benchmark::State& state) {
    const WorldType& world = SetUpWorld();
    int64_t blocked = 0;
    for (auto _ : state) {
        for (int32_t i = 0; i < ThrownCount; ++i) {
            bool b = false;
            Vector3Type at;
            TestMapObjectMove(world.Thrown[size_t(i)], world.Steps[size_t(i)], /*clipSlot=*/1,
                              /*radius=*/0.01f, b, at);
            blocked += b;
            benchmark::DoNotOptimize(at);
        }
    }
    state.counters["blocked/frame"] = double(blocked) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * ThrownCount);
}
BENCHMARK(BM_ThrownObjectsFrame)->Unit(benchmark::kMillisecond);

void BM_TraceShot(benchmark::State& state) {
    SetUpWorld();
    std::mt19937 random(3);
    std::uniform_real_distribution<float> coordinate(-200.0f, 200.0f), unit(-1.0f, 1.0f);
    std::vector<Vector3Type> starts, directions;
    for (int32_t i = 0; i < 256; ++i) {
        starts.push_back(Vector3(coordinate(random), 1.5f, coordinate(random)));
        // The slight fall makes shots descend: with a horizontal part of length 1 before
        // normalising, a shot loses its 1.5 units of height over 30 units.
        directions.push_back(VectorNormalize(Vector3(unit(random), -0.05f, unit(random))));
    }
    size_t i = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        const ShotHitType hit = TraceShot(
            {.Start = starts[i], .Direction = directions[i], .Damage = 10, .ClipSlot = 2, .NoDamage = true});
        hits += hit.Kind != ShotHitNothing;
        i = (i + 1) % starts.size();
        // Clearing each round stops the effects from piling up over the iterations; its cost is
        // part of the measured time.
        MapFXList.clear();  // the sparks of terrain hits
    }
    state.counters["hits/shot"] = double(hits) / double(state.iterations());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TraceShot)->Unit(benchmark::kMicrosecond);

}  // namespace
