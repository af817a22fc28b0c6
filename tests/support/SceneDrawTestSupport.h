// The scene passes on the recording device: a small map, the eye camera, object types
// and placed objects with models built in memory, and the model draws recorded at the
// call level. Every placed object gets a stamped view class, so the passes read the
// cached class (as the object test does for the rest of a frame) and tests say which.
#pragma once

#include <vector>

#include "base/UnitGlobal.h"
#include "base/UnitSettings.h"
#include "game/UnitPlayer.h"
#include "graphics/UnitModel.h"
#include "render/UnitCharacterDraw.h"
#include "render/UnitInterface.h"
#include "render/UnitObjectDraw.h"
#include "render/UnitRender.h"
#include "render/UnitSceneObjects.h"
#include "render/UnitVisibility.h"
#include "render/UnitWater.h"
#include "tests/graphics/DrawTestSupport.h"
#include "tests/support/MeshCallRecorder.h"
#include "tests/support/WorldTestSupport.h"
#include "world/UnitCameraControl.h"
#include "world/UnitGrid.h"

class SceneDrawTest : public DrawTest {
  protected:
    static constexpr int32_t MapCells = 32;
    int32_t Texture = -1;

    void SetUp() override {
        DrawTest::SetUp();
        ShadowVolumesOn = true;
        ScreenWidth = 800, ScreenHeight = 600;  // the recording device's back buffer
        ProgramMode = ProgramModeRunning;
        FrameCounter = 7;
        UseMap(MapCells, MapCells);
        BuildViewRings();
        Camera.InitCameras(1, /*apply=*/true, /*far=*/1000);
        Eye(0, 0, 0);
        Texture = AddTexture("Plain", /*translucent=*/false, /*dds=*/false);
    }
    void TearDown() override {
        MeshCallObserver = nullptr;
        DrawTest::TearDown();
    }

    // The frame's eye (and the eye camera) at a point, looking along +z unless told: the
    // frame's first step, so the eye matrices the view tests read are the camera's.
    void Eye(float x, float y, float z, Vector3Type direction = Vector3(0, 0, 1)) {
        Camera.SetCameraPosition({x, y, z});
        Camera.SetCameraDirection(direction, {0, 1, 0});
        SetupFrameEye();
    }

    // A model of `parts` textured parts (part 1 writes depth unless told).
    int32_t ObjectModel(int32_t parts, bool partOneWritesDepth = true) {
        std::vector<MeshType> list;
        for (int32_t p = 0; p < parts; ++p) list.push_back(PlainPart(Texture));
        const int32_t model = AddModel(std::move(list));
        Part(model, 1).ZWrite = partOneWritesDepth;
        return model;
    }

    // An object type of a kind with one model per level distance.
    int32_t ObjectType(uint8_t kind, std::vector<float> lods, std::vector<int32_t> models) {
        ObjectItemType t;
        t.Kind = kind;
        t.LodDistances = std::move(lods);
        t.Models = std::move(models);
        t.FrontModes.assign(t.Models.size(), 0);
        t.ShadowPart.assign(t.Models.size(), -1);
        t.TintMemo.assign(t.Models.size(), 255);
        GroundObjectList.push_back(t);
        return int32_t(GroundObjectList.size()) - 1;
    }
    ObjectItemType& TypeRow(int32_t type) { return GroundObjectList[size_t(type)]; }

    // A placed object; call Files() after the last one.
    int32_t Place(int32_t type, float x, float z, uint8_t viewClass = 1) {
        const int32_t o = AddMapObject(type, x, z);
        MapObjectList[size_t(o)].ViewFrame.fill(FrameCounter);
        MapObjectList[size_t(o)].ViewClass.fill(viewClass);
        return o;
    }
    MapObjectItemType& Object(int32_t o) { return MapObjectList[size_t(o)]; }
    void Files() {
        RebuildObjectGrid();
        SystemSettings.OBJECTREGIONALWAYSVISIBLE = true;  // the region test is the frame's
    }
    int32_t CellOf(int32_t o) const {
        return CellIndex(MapObjectList[size_t(o)].CellX, MapObjectList[size_t(o)].CellY);
    }
    int32_t RegionOf(int32_t o) const {
        return RegionIndex(MapObjectList[size_t(o)].RegionX, MapObjectList[size_t(o)].RegionY);
    }
};
