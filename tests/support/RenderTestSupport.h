// A fixture for the renderer's passes: the catalogue fixture's data folder, mesh engine and
// recording device, plus the system models the passes draw with (the water planes, the sky
// models, rain and snow), the fixed batch slots, an applying camera and clean renderer state.
// Everything is written by the project's writers into the test's own folder.
#pragma once

#include "tests/support/CatalogueTestSupport.h"

#include <algorithm>
#include <cstring>

#include "base/UnitGlobal_Flags.h"
#include "base/UnitGlobal_Folders.h"
#include "base/UnitSettings.h"
#include "core/UnitFrame.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitLight.h"
#include "render/UnitInterface.h"
#include "render/UnitMeshSlots.h"
#include "render/UnitObjectDraw.h"
#include "render/UnitRender.h"
#include "render/UnitRenderTargets.h"
#include "render/UnitShadowMap.h"
#include "render/UnitShadowPass.h"
#include "render/UnitSky.h"
#include "render/UnitVisibility.h"
#include "render/UnitWater.h"
#include "render/UnitWeather.h"
#include "world/UnitDayTime.h"

class RenderTest : public CatalogueTest {
  protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        if (GlSize[0] > 0) {
            // Drawn for real: the mesh engine starts again on a GL device.
            Mesh.DeleteSwapFile();
            ResetMesh();
            std::string error;
            Device = MakeGlDevice(error);
            if (!Device) GTEST_SKIP() << error;
            Mesh.InitTextures((Dir / "Textures").string() + "/", GlSize[0], GlSize[1], 8);
            Mesh.CreateSwapFile();
        }
        ResetRendererUnits();
        // The frame's step as a frame at the nominal rate has it: a test before may have
        // stopped the clock (TimeScale 0) or sped it, and weather and effects move by it.
        TimeScale = 1.0f;
        MeshSystemFolder = MeshFolder + "System/";
        Camera.InitCameras(1, /*apply=*/true, /*far=*/1000);
        Light.InitLights();
        ClearRegionCacheAndSlots();
        WriteSystemModel("Plane", {TestPartType("Plane", 0.5f)});
        WriteSystemModel("PlaneMulti", {TestPartType("Plane", 0.5f), TestPartType("Plane-B", 0.5f)});
        PlaneMesh = Mesh.LoadMeshFile(MeshSystemFolder + "Plane.fmx", TextFileSeed, /*loadAnew=*/true);
        PlaneMultiMesh =
            Mesh.LoadMeshFile(MeshSystemFolder + "PlaneMulti.fmx", TextFileSeed, /*loadAnew=*/true);
        Mesh.UseMesh(PlaneMesh, /*build=*/false);
        Mesh.UseMesh(PlaneMultiMesh, /*build=*/false);
        const Vector3Type origin{0, 0, 0}, forward{0, 0, 1}, up{0, 1, 0};
        Mesh.PrepareBatchPart(PlaneMesh, 1, origin, forward, up);
        Mesh.PrepareMultiBatchPart(PlaneMultiMesh, 2, origin, forward, up);
        TakeFixedBatchSlots();
        ShadowLevel = 8;  // as start-up sets it
        Device->ClearRecordLog();
    }
    void TearDown() override {
        ResetRendererUnits();
        CatalogueTest::TearDown();
    }
    static void ResetRendererUnits() {
        ResetRenderState();  // the frame's context, matrices and view state
        ResetObjectDraw();   // the volume lists, the fog switch and the volume switches
        ShadowVolumesOn = true;
        ShadowVolumeSecondBuffer = ShadowVolumeRelease = false;
        ShadowMapDrawn = false;
        ResetWater();
        Weather.Reset();
        WeatherKind = 0;
        WeatherMinDistance = 0;
        ResetSky();
        ResetInterface();
        ResetCamera();
        ResetLight();
        ResetFrame();
        ResetDayTime();
        ResetSystemSettings();
        ClearRegionCacheAndSlots();
    }
    // A GL device of this size for the drawing tests; 0 keeps the recording device.
    int32_t GlSize[2] = {0, 0};
    virtual std::unique_ptr<TDrawDevice> MakeGlDevice(std::string& error) {
        error = "no GL device here";
        return nullptr;
    }
    // A model in the system mesh folder, its parts hanging from the root.
    void WriteSystemModel(const std::string& name, const std::vector<TestPartType>& parts) const {
        WriteModel("System/" + name, parts);
    }
    // The records of one kind in the device's log since it was last cleared.
    std::vector<DrawRecordType> Records(DrawRecordKind kind) const {
        std::vector<DrawRecordType> out;
        for (const DrawRecordType& r : Device->RecordLog())
            if (r.kind == kind) out.push_back(r);
        return out;
    }
    std::vector<DrawRecordType> Draws() const { return Records(DrawRecordKind::Draw); }
    // The value a render state was last set to in the log, or `none` when it was not set.
    uint32_t LastRenderState(RenderStateId id, uint32_t none = 0xDEADBEEFu) const {
        uint32_t value = none;
        for (const DrawRecordType& r : Device->RecordLog())
            if (r.kind == DrawRecordKind::RenderState && r.state == int32_t(id)) value = r.value;
        return value;
    }
    // The vertices of a draw, read as the given layout.
    template <typename Vertex> static std::vector<Vertex> DrawVertices(const DrawRecordType& draw) {
        std::vector<Vertex> out(draw.vertices.size() / sizeof(Vertex));
        if (!out.empty()) std::memcpy(out.data(), draw.vertices.data(), out.size() * sizeof(Vertex));
        return out;
    }
};
