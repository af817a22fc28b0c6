// Terrain tests: a small map (16 x 16 cells of 8 units, so region (63, 63) holds cells 0..7
// by rows 0..7 and region (64, 64) cells 8..15 by rows 8..15), two ground textures, the
// batch pools sized without a texture folder, one camera and a recording device.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base/UnitGlobal.h"
#include "base/UnitSettings.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitLight.h"
#include "graphics/UnitMesh.h"
#include "render/UnitGroundBuilder.h"
#include "render/UnitInterface.h"
#include "render/UnitMeshSlots.h"
#include "render/UnitRegionCache.h"
#include "render/UnitRender.h"
#include "render/UnitTerrainDraw.h"
#include "tests/support/DeviceTestSupport.h"
#include "tests/support/WorldTestSupport.h"
#include "world/UnitDayTime.h"

// Builds a flat, fully lit map for each test and gives tests the means to shape it and read back
// what was drawn from it. The setters write straight into the ground grids and the patch list, so
// a test shapes the ground first and then runs the code that builds a region. The readers follow
// that region's cached entries to their batch slots in Mesh.
constexpr int32_t TerrainMapSize = 16;
constexpr int32_t FirstRegion = 63;  // region of cells 0..7 on the 16 x 16 map

class TerrainTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Device = MakeRecordingDevice();
        Mesh.BatchList.assign(BatchCount, MeshParticleItemType{});
        Camera.InitCameras(1, /*apply=*/true, /*far=*/1000);
        UseMap(TerrainMapSize, TerrainMapSize);
        // The rows are appended, and a row's place in the list differs from its TextureRow: on an
        // empty list, Grass is index 0 with row 10 and Sand index 1 with row 11.
        for (int32_t t = 0; t < 2; ++t) {
            GroundTextureItemType g;
            g.Name = t == 0 ? "Grass" : "Sand";
            g.TextureRow = 10 + t;
            GroundTextureList.push_back(g);
        }
        for (int32_t r = 0; r < TerrainMapSize; ++r)
            for (int32_t c = 0; c < TerrainMapSize; ++c) {
                GroundCellType& g = GroundCellGrid[CellIndex(c, r)];
                ResetGroundCell(g);
                // Set after the reset, so both layers are unrotated whatever ResetGroundCell put
                // there.
                g.Layer1Rotation = g.Layer2Rotation = 0;
            }
        // Corners run one past the cells on both axes: 16 cells need 17 corners, hence <= here.
        for (int32_t r = 0; r <= TerrainMapSize; ++r)
            for (int32_t c = 0; c <= TerrainMapSize; ++c) {
                GroundHeightGrid[CornerIndex(c, r)] = 0;
                GroundAlphaGrid[CornerIndex(c, r)] = 0;
                GroundColorGrid[CornerIndex(c, r)] = 0xFFFFFFFFu;
            }
        for (float& f : DayLightFactors) f = 1;
        // Below the ground, which lies at height 0.
        WaterLevel = -1;
        WhiteTexture = 2;
        ShadowAlpha = 128;
    }
    void TearDown() override {
        Device.reset();
    }

  public:
    static GroundCellType& Cell(int32_t c, int32_t r) { return GroundCellGrid[CellIndex(c, r)]; }
    static void SetCorner(int32_t c, int32_t r, float height) {
        GroundHeightGrid[CornerIndex(c, r)] = height;
    }
    // Corners are shared with the neighbouring cells: SetWeights(2, 3, w) writes (2, 3), (3, 3),
    // (2, 4) and (3, 4), so a later call for cell (3, 3) overwrites two of them.
    static void SetWeights(int32_t c, int32_t r, uint8_t w) {
        for (int32_t dr = 0; dr <= 1; ++dr)
            for (int32_t dc = 0; dc <= 1; ++dc) GroundAlphaGrid[CornerIndex(c + dc, r + dr)] = w;
    }
    // Takes region numbers, such as FirstRegion, while Cell and AddPatch take cell numbers.
    static const MapRegionItemType& Region(int32_t column, int32_t row) {
        return MapRegionCache[RegionRecord(column, row)];
    }
    // The triangles of every entry of a pass (and texture, -1 any) of a region, in order.
    static std::vector<MeshVertex> Triangles(int32_t column, int32_t row, int32_t pass,
                                             int32_t texture = -1) {
        std::vector<MeshVertex> out;
        for (const RegionBatchEntry& e : Region(column, row).Entries) {
            if (e.Pass != pass || (texture >= 0 && e.Texture != texture)) continue;
            const MeshParticleItemType& b = Mesh.BatchList[size_t(e.Slot)];
            // Only the first TriangleCount * 3 vertices are copied; a batch's vector may hold more
            // than its triangles use.
            out.insert(out.end(), b.Vertices.begin(), b.Vertices.begin() + b.TriangleCount * 3);
        }
        return out;
    }
    // Counts entries, not triangles: one pass has several entries when its triangles are spread
    // over several batches.
    static int32_t EntryCount(int32_t column, int32_t row, int32_t pass) {
        const auto& e = Region(column, row).Entries;
        return int32_t(
            std::count_if(e.begin(), e.end(), [pass](const RegionBatchEntry& x) { return x.Pass == pass; }));
    }
    // A patch of c x r interior points, evenly spread, all heights h, weights w, white.
    static int32_t AddPatch(int32_t column, int32_t row, int8_t c, int8_t r, float h = 0.5f, uint8_t w = 0) {
        // The edge lists include both cell borders, so c = 2 gives 0, 1/3, 2/3, 1. With c = 2 and
        // r = 1 there are 4 * 3 = 12 heights, alphas and colours.
        MapGrounDensityItemType p;
        p.Columns = c, p.Rows = r;
        for (int32_t i = 0; i < c + 2; ++i) {
            p.TopX.push_back(float(i) / float(c + 1));
            p.BottomX.push_back(float(i) / float(c + 1));
        }
        for (int32_t j = 0; j < r + 2; ++j) {
            p.LeftZ.push_back(float(j) / float(r + 1));
            p.RightZ.push_back(float(j) / float(r + 1));
        }
        const size_t points = size_t((c + 2) * (r + 2));
        p.Heights.assign(points, h);
        p.Alphas.assign(points, w);
        p.Colors.assign(points, 0xFFFFFFFFu);
        // Offsets exist for interior points only, c * r of them; zero keeps the even spread.
        p.OffsetX.assign(size_t(c * r), 0);
        p.OffsetZ.assign(size_t(c * r), 0);
        MapGroundDensityList.push_back(p);
        const int32_t index = int32_t(MapGroundDensityList.size()) - 1;
        // The cell refers to its patch by list index, so the patch must stay at that place in the
        // list.
        Cell(column, row).DensityPatch = index;
        return index;
    }
    // Points the camera from a position along a direction.
    static void LookFrom(const Vector3Type& eye, const Vector3Type& direction) {
        Camera.SetCameraPosition(eye);
        Camera.SetCameraDirection(direction, {0, 1, 0});
    }

  protected:
    InstalledDevice Device;
};
