// World tests on placed models: a fresh mesh engine (written model files loaded as the game
// loads them), empty world tables, a 32 x 32 map, one camera at the origin, the effect
// units reset; helpers for boxes and quads, solid object types, characters and animals.
#pragma once

#include <string>
#include <vector>

#include "game/UnitPlayer.h"
#include "graphics/UnitCamera.h"
#include "render/UnitFXDraw.h"
#include "tests/graphics/MeshTestSupport.h"
#include "tests/support/WorldTestSupport.h"
#include "world/UnitEffects.h"

// One part of a placed test model: its name, geometry and position in the model.
struct PlacedPartType {
    std::string Name;
    std::vector<PartFileVertexType> Vertices;  // empty: a part without geometry
    Vector3Type Position;
};

class WorldModelTest : public MeshTest {
  protected:
    void SetUp() override {
        MeshTest::SetUp();
        UseMap(32, 32);
        Camera.InitCameras(1, /*apply=*/false, /*far=*/1000);
        // No player unless a test makes one; its pose far from everything tested.
        PlayerCharacter = -1;
        ResetPlayerControllerState();
        PlayerPose.Position = Vector3(5000, -5000, 5000);
    }
    void TearDown() override {
        MeshTest::TearDown();
    }

    int32_t LoadModel(const std::string& name, const std::vector<PlacedPartType>& parts) {
        ModelFileType f;
        f.Parts = {RootRecord()};
        for (size_t i = 0; i < parts.size(); ++i) {
            const std::string base = parts[i].Vertices.empty() ? "" : name + std::to_string(i);
            ModelFilePartType p = PartRecord(parts[i].Name, base);
            p.Position = parts[i].Position;
            f.Parts.push_back(p);
            if (!base.empty()) WritePart(base, "", parts[i].Vertices);
        }
        WriteModel(name + ".fmx", f);
        return Mesh.LoadMeshFile(ModelPath(name + ".fmx"), TextFileSeed, false);
    }

    // The two triangles of a quad, wound so that a ray against `facing` (a ray travelling
    // along -facing) hits it.
    static void AddFace(std::vector<PartFileVertexType>& v, Vector3Type a, Vector3Type b, Vector3Type c,
                        Vector3Type d, Vector3Type facing) {
        const auto vertex = [&](Vector3Type p) {
            PartFileVertexType x;
            x.X = p.x, x.Y = p.y, x.Z = p.z;
            x.NX = facing.x, x.NY = facing.y, x.NZ = facing.z;
            return x;
        };
        auto triangle = [&](Vector3Type p, Vector3Type q, Vector3Type r) {
            // The picker hits a triangle whose (q - p) x (r - p) points along the ray.
            const Vector3Type n = VectorCross(VectorSubtract(q, p), VectorSubtract(r, p));
            if (VectorDot(n, facing) > 0) std::swap(q, r);
            v.push_back(vertex(p)), v.push_back(vertex(q)), v.push_back(vertex(r));
        };
        triangle(a, b, c);
        triangle(a, c, d);
    }
    // A closed box from lo to hi, hit from outside.
    static std::vector<PartFileVertexType> Box(Vector3Type lo, Vector3Type hi) {
        std::vector<PartFileVertexType> v;
        const float x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
        AddFace(v, {x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1}, {-1, 0, 0});
        AddFace(v, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}, {1, 0, 0});
        AddFace(v, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}, {0, -1, 0});
        AddFace(v, {x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}, {0, 1, 0});
        AddFace(v, {x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}, {0, 0, -1});
        AddFace(v, {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, {0, 0, 1});
        return v;
    }
    // A unit quad in the x-y plane facing -z, as the effect models are made.
    static std::vector<PartFileVertexType> Quad(float half = 0.5f) {
        std::vector<PartFileVertexType> v;
        AddFace(v, {-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}, {0, 0, -1});
        for (PartFileVertexType& p : v) {  // the whole picture across the quad, upright
            p.U = (p.X + half) / (2 * half);
            p.V = (half - p.Y) / (2 * half);
        }
        return v;
    }
    // A solid object type whose only model is `model`, seen out to 1000 units.
    int32_t SolidType(int32_t model, uint8_t kind = 0) {
        const int32_t t = AddObjectType(1000, kind, model);
        GroundObjectList[size_t(t)].SolidFlag = true;
        GroundObjectList[size_t(t)].Models = {model, model};
        GroundObjectList[size_t(t)].FrontModes = {0, 0};
        return t;
    }
    // A living character placed at p and filed in its cell; returns the instance.
    int32_t AddCharacter(Vector3Type p, int32_t character = -1) {
        if (character < 0) {
            CharacterList.emplace_back();
            character = int32_t(CharacterList.size()) - 1;
        }
        CharacterInstanceType m;
        m.Character = character;
        m.Pose.Position = p;
        m.Pose.Forward = Vector3(0, 0, 1);
        m.Pose.Up = Vector3(0, 1, 0);
        m.CellX = GetCellX(p.x, p.z);
        m.CellY = GetCellY(p.x, p.z);
        MapCharacterList.push_back(m);
        const int32_t instance = int32_t(MapCharacterList.size()) - 1;
        MapCharacterCells[CellIndex(m.CellX, m.CellY)].Add(instance);
        return instance;
    }
    void PlaceCamera(Vector3Type p, Vector3Type direction = {0, 0, 1}, Vector3Type up = {0, 1, 0}) {
        Camera.SetCameraPosition(p);
        Camera.SetCameraDirection(direction, up);
    }
};
