// The graphics core on the recording device: models and texture rows built in memory,
// and the device state replayed from the log at each draw, so a test can ask what the
// device held when a part was drawn.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "base/UnitGlobal.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitLight.h"
#include "graphics/UnitMesh.h"
#include "graphics/UnitMeshDevice.h"
#include "graphics/UnitMeshDrawDevice.h"
#include "platform/DrawDevice.h"
#include "tests/support/DeviceTestSupport.h"
#include "tests/support/LibraryModel.h"

// The device as it stood when one draw was made.
struct DrawSnapshot {
    std::map<int32_t, uint32_t> Render;
    std::map<std::pair<int32_t, int32_t>, uint32_t> Stage;
    int32_t Texture[2] = {0, 0};
    int32_t Stream = 0;
    DrawMatrixType World;
    int32_t WorldSets = 0;  // world transforms set since the previous draw
    DrawRecordType Draw;
    uint32_t R(RenderStateId id) const {
        auto it = Render.find(int32_t(id));
        return it == Render.end() ? 0xDEADu : it->second;
    }
    uint32_t S(int32_t stage, TextureStageStateId id) const {
        auto it = Stage.find({stage, int32_t(id)});
        return it == Stage.end() ? 0xDEADu : it->second;
    }
};

inline std::vector<DrawSnapshot> Snapshots(const std::vector<DrawRecordType>& log) {
    std::vector<DrawSnapshot> out;
    DrawSnapshot now;
    for (const DrawRecordType& r : log) {
        switch (r.kind) {
        case DrawRecordKind::RenderState:
            now.Render[r.state] = r.value;
            break;
        case DrawRecordKind::StageState:
            now.Stage[{r.stage, r.state}] = r.value;
            break;
        case DrawRecordKind::Texture:
            if (r.stage >= 0 && r.stage < 2) now.Texture[r.stage] = int32_t(r.value);
            break;
        case DrawRecordKind::StreamSource:
            now.Stream = int32_t(r.value);
            break;
        case DrawRecordKind::Transform:
            if (r.stage == int32_t(TransformId::World)) {
                now.World = r.matrix;
                ++now.WorldSets;
            }
            break;
        case DrawRecordKind::Draw:
            now.Draw = r;
            out.push_back(now);
            now.WorldSets = 0;
            break;
        default:
            break;
        }
    }
    return out;
}

// The state left after the whole log.
inline DrawSnapshot FinalState(const std::vector<DrawRecordType>& log) {
    std::vector<DrawRecordType> withEnd = log;
    withEnd.push_back(DrawRecordType());
    return Snapshots(withEnd).back();
}

inline int32_t CountRecords(const std::vector<DrawRecordType>& log, DrawRecordKind kind) {
    int32_t n = 0;
    for (const DrawRecordType& r : log) n += r.kind == kind;
    return n;
}

template <typename Vertex> std::vector<Vertex> DrawnVertices(const DrawRecordType& draw) {
    std::vector<Vertex> v(draw.vertices.size() / sizeof(Vertex));
    if (!v.empty()) std::memcpy(v.data(), draw.vertices.data(), v.size() * sizeof(Vertex));
    return v;
}

// Triangles of a flat strip in the x-z plane at height y, facing up, coloured.
inline std::vector<MeshVertex> FlatTriangles(int32_t count, uint32_t colour = 0xFF102030u, float y = 0) {
    std::vector<MeshVertex> v;
    for (int32_t t = 0; t < count; ++t) {
        const float x = float(t);
        const float corners[3][2] = {{x, 0}, {x, 1}, {x + 1, 0}};
        for (const auto& c : corners) {
            MeshVertex m;
            m.X = c[0], m.Y = y, m.Z = c[1];
            m.NY = 1;
            m.Diffuse = colour;
            m.U = c[0], m.V = c[1];
            v.push_back(m);
        }
    }
    return v;
}

inline MeshType PlainPart(int32_t row, int32_t triangles = 2) {
    MeshType p;
    p.Name = "Part";
    p.Parent = 0;
    p.Direction = Vector3(0, 0, 1);
    p.Up = Vector3(0, 1, 0);
    p.TextureRow = p.BaseTexture = row;
    p.ShadeMode = 1;
    p.ModelVertices = FlatTriangles(triangles);
    p.Vertices = p.ModelVertices;
    return p;
}

inline MeshType BlendPart(int32_t mode, int32_t base, int32_t overlay, int32_t triangles = 2) {
    MeshType p = PlainPart(base, 0);
    p.BlendMode = mode;
    p.BaseTexture = base;
    p.OverlayTexture = overlay;
    for (const MeshVertex& v : FlatTriangles(triangles)) {
        MeshBlendVertex b;
        b.X = v.X, b.Y = v.Y, b.Z = v.Z, b.NX = v.NX, b.NY = v.NY, b.NZ = v.NZ;
        b.Diffuse = v.Diffuse, b.U = v.U, b.V = v.V;
        b.U2 = v.U * 2, b.V2 = v.V * 2;
        p.BlendModelVertices.push_back(b);
    }
    p.BlendVertices = p.BlendModelVertices;
    return p;
}

class DrawTest : public ::testing::Test {
  protected:
    InstalledDevice Device;  // D3DDevice while the test runs

    void SetUp() override {
        ProgramMode = ProgramModeRunning;
        Device = MakeRecordingDevice();
        ASSERT_TRUE(Device);
        Mesh.InitTextures("/nonexistent-texture-root/", 800, 600, 8);
        Light.InitLights();
        Device->ClearRecordLog();
    }
    void TearDown() override {
        ResetMesh();  // the device's buffers and images go back while it lives
        Device.reset();
        ProgramMode = 0;
    }

    const std::vector<DrawRecordType>& Log() const { return Device->RecordLog(); }

    // A texture row with a device image; an Off image when asked.
    int32_t AddTexture(const char* name, bool translucent, bool dds, bool withOff = false) {
        TextureDataType t;
        t.Name = name;
        t.Translucent = translucent;
        t.FromDds = dds;
        t.FrameNames = {name};
        t.FrameSettled = {1};
        t.Frames = {uint32_t(Device->CreateTexture(8, 8, 1, FormatA8R8G8B8))};
        if (withOff) {
            t.OffTexture = uint32_t(Device->CreateTexture(8, 8, 1, FormatA8R8G8B8));
            t.OffSettled = true;
        }
        Mesh.TextureList.push_back(t);
        return int32_t(Mesh.TextureList.size()) - 1;
    }
    int32_t Image(int32_t row) const { return int32_t(Mesh.TextureList[size_t(row)].Frames[0]); }

    // A resident, unswappable model of a root and the parts; buffers come at first use.
    int32_t AddModel(std::vector<MeshType> parts) {
        MeshDataType m = ModelWithRoot("test" + std::to_string(Mesh.ModelLibrary.size()));
        m.UseCounter = -MeshTimeToLive;
        for (MeshType& p : parts) m.Parts.Parts.push_back(std::move(p));
        return AddLibraryModel(std::move(m));
    }
    MeshType& Part(int32_t model, int32_t part) {
        return Mesh.ModelLibrary[size_t(model)].Parts.Parts[size_t(part)];
    }

    // DrawMesh with the arguments most calls use, light mode and colour given.
    void Draw(int32_t model, int32_t part, int32_t lightMode = 2, uint32_t colour = 0xFFFFFFFFu,
              int32_t pass = 0) {
        Mesh.DrawMesh(model, {.Part = part, .LightMode = lightMode, .LightColor = colour, .Pass = pass});
    }
};
