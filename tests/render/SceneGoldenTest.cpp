// A golden image of the sample world's objects, characters and animals on a real GL
// context (offscreen llvmpipe under ctest): the world as start-up loads it, seen from a
// fixed eye by the camp, drawn by the object, item, character and animal passes alone (the
// sky, terrain and water are other passes), so the picture changes only with these.
// In view: boulders near, in their cross-fade band and far, the fitted mounds, the
// statue, the knight with his mail legs in the second pass, the hare and the apple.
// A second picture has the player standing just before the statue, seen from behind.
#include <gtest/gtest.h>

#include "base/UnitGlobal_Player.h"
#include "render/UnitCharacterDraw.h"
#include "render/UnitItemDraw.h"
#include "render/UnitObjectDraw.h"
#include "render/UnitRender.h"
#include "tests/support/GlTestSupport.h"
#include "tests/support/StartupTestSupport.h"
#include "world/UnitTerrain.h"

namespace {

constexpr int32_t Width = 400, Height = 300;

class SceneGoldenTest : public StartupTest {
  protected:
    int32_t DeviceWidth() const override { return Width; }
    int32_t DeviceHeight() const override { return Height; }
    void SetUp() override {
        StartupTest::SetUp();
        UseSampleWorld();
        std::string error;
        std::unique_ptr<TDrawDevice> gl = CreateTestGlDevice("Scene golden", Width, Height, error);
        if (!gl) GTEST_SKIP() << error;
        Device = std::move(gl);
    }

    // The object, item, character and animal passes of one frame, in the frame's order,
    // the player's own character among them when asked.
    static void DrawScenePasses(bool withPlayer) {
        TDrawDevice& d = *D3DDevice;
        d.BeginScene();
        SetupFrameEye();
        SetupFrameTarget();
        ApplyFrameFog();
        const FrameContextType& f = FrameContext;
        DrawAlwaysVisibleObjects();
        SetFrameLights();
        d.SetRenderState(RenderStateId::ZFunc, CompareFunc::Less);
        d.SetRenderState(RenderStateId::ZWriteEnable, 1);
        HighlightedCharacterName.clear();
        DrawCharacters(f.Eye, f.Direction, f.Up);
        if (withPlayer)
            DrawMainCharacter(f.Eye, f.Direction, f.Up, /*shadowPass=*/false, /*reflectionPass=*/false);
        RegionWalk();
        DrawNearItems();
        DrawAnimals();
        CellWalk();
        DrawSecondCharacterPass();
        d.EndScene();
    }
};

TEST_F(SceneGoldenTest, SampleWorldObjectsCharactersAndAnimals) {
    LoadGameData();
    ClearSampleOpening();
    ASSERT_TRUE(WorldLoaded);
    TDrawDevice& d = *D3DDevice;
    const float ground = GetGroundHeight(0, 0);
    Camera.SetCameraPosition({0, ground + 2.2f, 0});
    Camera.SetCameraDirection({0, -0.12f, 1}, {0, 1, 0});
    FrameCounter = 1;
    SystemSettings.OBJECTREGIONALWAYSVISIBLE = true;  // the region test is the terrain pass's

    DrawScenePasses(/*withPlayer=*/false);

    std::vector<uint32_t> pixels;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(d.ReadTargetPixels(d.GetBackBuffer(), pixels, w, h));
    ASSERT_EQ(w, Width);
    ASSERT_EQ(h, Height);
    // Something besides the clear colour was drawn.
    int32_t drawn = 0;
    for (const uint32_t p : pixels) drawn += (p & 0xFFFFFF) != (FrameContext.FogColor & 0xFFFFFF);
    EXPECT_GT(drawn, Width * Height / 50);
    ExpectMatchesGoldenImage("render", "sample_scene_objects", pixels, w, h);
}

// The player stands a step south of the statue, the camera behind him as it follows him:
// the plinth and the figure lie behind him and he is drawn whole over them. The frame before
// looks at the knight, whose mail legs are drawn with the player's own rigs.
TEST_F(SceneGoldenTest, ThePlayerStandsInFrontOfTheStatue) {
    LoadGameData();
    ClearSampleOpening();
    ASSERT_TRUE(WorldLoaded);
    TDrawDevice& d = *D3DDevice;
    SystemSettings.OBJECTREGIONALWAYSVISIBLE = true;
    TalkState.Partner = -1;
    const float ground = GetGroundHeight(0, 0);
    Camera.SetCameraPosition({0, ground + 2.2f, 0});
    Camera.SetCameraDirection({0, -0.12f, 1}, {0, 1, 0});
    FrameCounter = 1;
    DrawScenePasses(/*withPlayer=*/true);

    constexpr float PlayerZ = 22.9f;
    const float feet = GetGroundHeight(0, PlayerZ);
    PlayerPose.Position = {0, feet, PlayerZ};
    PlayerPose.Forward = {0, 0, 1};
    PlayerPose.Up = {0, 1, 0};
    PlayerPose.Action = 0;
    Camera.SetCameraPosition({0, feet + 2.8f, PlayerZ - 3.8f});
    Camera.SetCameraDirection({0, -0.25f, 1}, {0, 1, 0});
    FrameCounter = 2;
    DrawScenePasses(/*withPlayer=*/true);

    std::vector<uint32_t> pixels;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(d.ReadTargetPixels(d.GetBackBuffer(), pixels, w, h));
    ASSERT_EQ(w, Width);
    ASSERT_EQ(h, Height);
    ExpectMatchesGoldenImage("render", "player_before_statue", pixels, w, h);
}

}  // namespace
