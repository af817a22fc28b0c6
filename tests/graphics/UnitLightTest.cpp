// Lights as the device sees them: the directional pair, levels applied only on change,
// and pair operations that never reach past the list.
#include "tests/graphics/DrawTestSupport.h"

namespace {

using LightTest = DrawTest;

TEST_F(LightTest, InitMakesTheDirectionalPair) {
    ResetLight();
    Device->ClearRecordLog();
    Device->SetRenderState(RenderStateId::Lighting, 0);
    SystemSettings.LIGHTFACTOR[0] = 0.8f;
    Light.InitLights();
    EXPECT_EQ(Device->GetRenderState(RenderStateId::Lighting), 1u);
    EXPECT_EQ(MainLight, 0);
    ASSERT_EQ(Light.LightList.size(), 2u);
    for (const LightItemType& l : Light.LightList) {
        EXPECT_EQ(l.Name, "Directional");
        EXPECT_EQ(l.Kind, 3);
        EXPECT_FLOAT_EQ(l.Color[1], 0.8f);
        EXPECT_EQ(l.ColorBytes[1], 204);
        EXPECT_FLOAT_EQ(l.Block.ambient.r, 0.08f);
        EXPECT_FLOAT_EQ(l.Block.direction[1], -0.26f);
        EXPECT_FLOAT_EQ(l.Second[1], 0.97f);
        EXPECT_FLOAT_EQ(l.Phi, 3.14159265f / 3);
        EXPECT_FLOAT_EQ(l.Attenuation[1], 1.0f);
    }
    EXPECT_EQ(CountRecords(Log(), DrawRecordKind::Light), 0);  // the device gets them at the next levels
}

TEST_F(LightTest, LevelsScaleTheLightColourAndAreAppliedOnlyOnChange) {
    Light.SetLightColor(MainLight, 0.8f, 0.6f, 0.4f);
    Device->ClearRecordLog();
    Light.SetLightLevels({.Colour = 0xFF808080u, .DiffuseFactor = 0.5f, .AmbientFactor = 0.3f});
    Light.SetLightLevels({.Colour = 0xFF808080u, .DiffuseFactor = 0.5f, .AmbientFactor = 0.3f});
    EXPECT_EQ(CountRecords(Log(), DrawRecordKind::Light), 2);
    const float level = 128.0f / 255;
    for (int i = 0; i < 2; ++i) {
        const LightType l = Device->GetLight(i);
        EXPECT_NEAR(l.diffuse.r, 0.5f * level * 0.8f, 1e-6);
        EXPECT_NEAR(l.specular.b, 0.5f * level * 0.4f, 1e-6);
        EXPECT_NEAR(l.ambient.g, 0.3f * level * 0.6f, 1e-6);
    }
    EXPECT_EQ(Device->GetRenderState(RenderStateId::Ambient), 0u);
    Light.SetLightLevels(
        {.Colour = 0xFF808080u, .DiffuseFactor = 0.5f, .AmbientFactor = 0.3f, .Force = true});  // forced
    EXPECT_EQ(CountRecords(Log(), DrawRecordKind::Light), 4);
    // Factors are clamped; the ambient one goes through the gamma first.
    LightGamma = 2;
    Light.SetLightLevels({.DiffuseFactor = 3.0f, .AmbientFactor = 0.75f});
    EXPECT_NEAR(Device->GetLight(0).diffuse.r, 0.8f, 1e-6);
    EXPECT_NEAR(Device->GetLight(0).ambient.r, 0.8f, 1e-6);
    Light.SetLightLevels(
        {.Flat = true, .DiffuseFactor = 3.0f, .AmbientFactor = 0.75f});  // flat: no diffuse, half ambient
    EXPECT_NEAR(Device->GetLight(1).diffuse.g, 0.0f, 1e-6);
    EXPECT_NEAR(Device->GetLight(1).ambient.g, 0.3f, 1e-6);
}

TEST_F(LightTest, LevelsBeforeTheLightsOnlyRememberTheColour) {
    ResetLight();
    Device->ClearRecordLog();
    Light.SetLightLevels({.Colour = 0xFF112233u, .Flat = true, .DiffuseFactor = 0.5f, .AmbientFactor = 0.3f});
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(Light.LastLevelColor, 0xFF112233u);
    EXPECT_TRUE(Light.LastLevelFlat);
}

TEST_F(LightTest, PairOperationsOnTheLastIndexDoNothing) {
    Light.AddLight("Lamp", /*kind=*/4, /*red=*/1, /*green=*/1, /*blue=*/1, /*phi=*/-1, /*theta=*/-1,
                   /*range=*/5);
    ASSERT_EQ(Light.LightList.size(), 3u);
    EXPECT_EQ(Light.LightList[2].Kind, 1);  // a requested 4 is a point light
    EXPECT_EQ(Light.LightList[2].Block.kind, LightKind::Point);
    EXPECT_FLOAT_EQ(Light.LightList[2].Range, 5.0f);
    const std::vector<LightItemType> before = Light.LightList;
    Device->ClearRecordLog();
    for (int32_t index : {2, 3, -1, 100}) {
        Light.SetLightDirection(index, /*dx=*/1, /*dy=*/0, /*dz=*/0, /*sx=*/0, /*sy=*/0, /*sz=*/1);
        Light.SetLightColor(index, 0.1f, 0.2f, 0.3f);
        Light.ApplyLights(index, /*red=*/1, /*green=*/1, /*blue=*/1, /*diffuseFactor=*/1,
                          /*ambientFactor=*/1);
    }
    EXPECT_TRUE(Log().empty());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_FLOAT_EQ(Light.LightList[i].Direction[0], before[i].Direction[0]);
        EXPECT_FLOAT_EQ(Light.LightList[i].Color[0], before[i].Color[0]);
    }
    // Index 1 with index 2 present is a pair, and moves both.
    Light.SetLightDirection(/*index=*/1, /*dx=*/1, /*dy=*/0, /*dz=*/0, /*sx=*/0, /*sy=*/0, /*sz=*/1);
    EXPECT_FLOAT_EQ(Light.LightList[2].Direction[0], 1.0f);
    EXPECT_FLOAT_EQ(Light.LightList[0].Direction[0], 0.0f);
}

TEST_F(LightTest, ColourChangesLightTheAmbientInFull) {
    Light.SetLightColor(MainLight, 0.5f, 1.5f, -0.2f);
    const LightItemType& l = Light.LightList[1];
    EXPECT_FLOAT_EQ(l.Block.ambient.r, 0.5f);
    EXPECT_FLOAT_EQ(l.Block.diffuse.g, 1.5f);
    EXPECT_EQ(l.ColorBytes[0], 128);  // 127.5 rounds to even
    EXPECT_EQ(l.ColorBytes[1], 255);  // outside 0..255
    EXPECT_EQ(l.ColorBytes[2], 255);
}

TEST_F(LightTest, EnableAndDisable) {
    Light.EnableLighting();
    EXPECT_EQ(Device->GetRenderState(RenderStateId::Lighting), 1u);
    EXPECT_TRUE(Device->GetLightEnable(0) && Device->GetLightEnable(1));
    Device->LightEnable(3, true);
    Light.DisableLighting();
    EXPECT_EQ(Device->GetRenderState(RenderStateId::Lighting), 0u);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(Device->GetLightEnable(i));
}

}  // namespace
