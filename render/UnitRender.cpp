// RenderFrame and the passes of the frame that are more than a call: the eye and light
// cameras, the main target and its clear, the fog, the lights, the wobble post effect, the
// overlays and the depth clear. Every other pass is a function of its own unit.
#include "render/UnitRender.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Device.h"
#include "base/UnitGlobal_Flags.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Menus.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Screen.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitLight.h"
#include "graphics/UnitMesh.h"
#include "platform/DrawStates.h"
#include "render/UnitCharacterDraw.h"
#include "render/UnitFont.h"
#include "render/UnitHud.h"
#include "render/UnitInterface.h"
#include "render/UnitItemDraw.h"
#include "render/UnitObjectDraw.h"
#include "render/UnitQuestLog.h"
#include "render/UnitRenderTargets.h"
#include "render/UnitScreens.h"
#include "render/UnitShadowMap.h"
#include "render/UnitShadowPass.h"
#include "render/UnitSky.h"
#include "render/UnitTerrainDraw.h"
#include "render/UnitText.h"
#include "render/UnitWater.h"
#include "render/UnitWeather.h"
#include "world/UnitCameraControl.h"
#include "world/UnitDayTime.h"
#include "world/UnitGrid.h"
#include "world/UnitTerrain.h"
#include "world/UnitWorldClocks.h"

namespace {

constexpr DeviceStateType SamplerLinear(int32_t sampler, SamplerStateId state) {
    return SamplerState(sampler, state, TextureFilter::Linear);
}

}  // namespace

bool SkyBehindGround = true;

const DeviceStateType FixedDeviceStates[FixedDeviceStateCount] = {
    SamplerLinear(0, SamplerStateId::MinFilter),
    SamplerLinear(0, SamplerStateId::MagFilter),
    SamplerLinear(0, SamplerStateId::MipFilter),
    SamplerLinear(1, SamplerStateId::MinFilter),
    SamplerLinear(1, SamplerStateId::MagFilter),
    SamplerLinear(1, SamplerStateId::MipFilter),
    RenderState(RenderStateId::ZEnable, DepthBufferMode::UseW),
    RenderState(RenderStateId::ZFunc, CompareFunc::Less),
    RenderState(RenderStateId::AlphaRef, 0),
    RenderState(RenderStateId::AlphaFunc, CompareFunc::Greater),
    RenderState(RenderStateId::AlphaTestEnable, 1),
    RenderState(RenderStateId::FillMode, FillModeType::Solid),
    RenderState(RenderStateId::ShadeMode, ShadeModeType::Gouraud),
    {DeviceStateKind::Owner, 0, 0, 1},  // the mesh engine's shading limit
    RenderState(RenderStateId::CullMode, CullModeType::CW),
    RenderState(RenderStateId::AlphaBlendEnable, 0),
    RenderState(RenderStateId::SrcBlend, BlendFactor::SrcColor),
    RenderState(RenderStateId::DestBlend, BlendFactor::InvSrcColor),
    RenderState(RenderStateId::SpecularEnable, 0),
    RenderState(RenderStateId::BlendFactor, 0xFFFFFFFFu),
};

void SetFixedDeviceStates(TDrawDevice* device) {
    if (device) ApplyDeviceStates(*device, FixedDeviceStates);
    for (const DeviceStateType& fixed : FixedDeviceStates)
        if (fixed.Kind == DeviceStateKind::Owner) Mesh.SetShadingLimit(static_cast<int32_t>(fixed.Value));
}

void ResetRenderStates() { SetFixedDeviceStates(D3DDevice); }

void RestoreFrameDevice() {
    if (D3DDevice) {
        D3DDevice->SetRenderTarget(D3DDevice->GetBackBuffer());
        D3DDevice->SetDepthStencilSurface(D3DDevice->GetBackBufferDepthSurface());
        D3DDevice->SetRenderState(RenderStateId::ScissorTestEnable, 0);
        D3DDevice->SetRenderState(RenderStateId::StencilEnable, 0);
        D3DDevice->SetRenderState(RenderStateId::ZWriteEnable, 1);
    }
    SetFixedDeviceStates(D3DDevice);
}

namespace {

// normalize(normalize(d x (0,1,0)) x d): the up vector square to a direction.
Vector3Type UpFor(const Vector3Type& direction) {
    return VectorNormalize(VectorCross(VectorNormalize(VectorCross(direction, Vector3(0, 1, 0))), direction));
}

MatrixType AffineInverse(const MatrixType& m) {
    MatrixType out = MatrixIdentity();
    MatrixInvertAffine(m, out);
    return out;
}

// The camera's view and projection as the device gets them, with their inverses.
void StoreCameraMatrices(int32_t first) {
    EyeMatrices[first] = Camera.ViewMatrix();
    EyeMatrices[first + 1] = Camera.ProjectionMatrix();
    EyeMatrices[first + 2] = AffineInverse(EyeMatrices[first]);
    EyeMatrices[first + 3] = AffineInverse(EyeMatrices[first + 1]);
}

void SetCameraPose(const Vector3Type& position, const Vector3Type& direction, const Vector3Type& up) {
    Camera.SetCameraPosition(position);
    Camera.SetCameraDirection(direction, up);
}

void SetRender(RenderStateId state, uint32_t value) {
    if (D3DDevice) D3DDevice->SetRenderState(state, value);
}

uint32_t FrameFogColor() {
    return FrameContext.UnderWater ? UnderWaterColor : DayDiffuseColor(SystemSettings.FOGCOLOR);
}

bool LightSourceObjectValid() {
    return LightSourceObject >= 0 && LightSourceObject < int32_t(MapObjectList.size());
}

}  // namespace

void SetupFrameEye() {
    FrameContextType& f = FrameContext;
    f.Step = FrameStep();
    f.Eye = Camera.GetCameraPosition();
    Vector3Type up;
    Camera.GetCameraDirection(f.Direction, up);
    f.Up = UpFor(f.Direction);
    SetCameraPose(f.Eye, f.Direction, f.Up);
    Camera.SetCameraFov(EyeFieldOfView, ScreenAspect());
    StoreCameraMatrices(EyeView);
    f.UnderWater = f.Eye.y < WaterLevel;
    MirrorObject = -1;

    Mesh.SelectMaterial(0);
    StartFrameText();  // clears the glyphs and sets the font
    for (ObjectItemType& type : GroundObjectList) type.DrawCount = type.DrawCount2 = type.DrawCount3 = 0;
}

void UpdateLightCamera() {
    const FrameContextType& f = FrameContext;
    SunUpdateTimer -= f.Step;
    const bool due = !(SunUpdateTimer > 0 && ProgramMode == ProgramModeRunning && SystemSettings.TIMEFLOW &&
                       !ScriptMenuShown);
    if (due) {
        SunUpdateTimer = SunUpdatePeriod;
        GetSunPosition(SunPosition);
        GetMoonPosition(MoonPosition);
        Vector3Type light = MoonPosition.y > SunPosition.y ? MoonPosition : SunPosition;
        if (light.y < LightVectorMinHeight) light.y = LightVectorMinHeight;

        const uint8_t mode = CameraPositionMode;
        Vector3Type anchor;
        if (ProgramMode == ProgramModeRunning && (mode == 0 || (mode >= 2 && mode <= 5)))
            anchor = PlayerPose.Position;
        else
            anchor = Vector3(f.Eye.x, GetGroundHeight(f.Eye.x, f.Eye.z), f.Eye.z);
        LightCamera.Position = VectorAdd(anchor, light);
        LightCamera.Direction = VectorNormalize(VectorNegate(light));

        if (LightSourceObjectValid()) {
            const MapObjectItemType& o = MapObjectList[size_t(LightSourceObject)];
            LightCamera.Position = Vector3(o.Position.x, o.Position.y + o.HeightOffset, o.Position.z);
            LightCamera.Direction = VectorNormalize(VectorSubtract(f.Eye, LightCamera.Position));
        } else if (mode == 1 || mode >= 6) {
            const Vector3Type flat = VectorNormalize(Vector3(f.Direction.x, 0, f.Direction.z));
            LightCamera.Position = VectorAdd(LightCamera.Position,
                                             VectorScale(flat, 24.0f * SystemSettings.VIEWDISTMAX / 448.0f));
        }
        LightCamera.Up = UpFor(LightCamera.Direction);
    }

    SetCameraPose(LightCamera.Position, LightCamera.Direction, LightCamera.Up);
    Camera.SetCameraFov(LightSourceObjectValid() ? LightSourceFieldOfView : DefaultLightFieldOfView,
                        LightCameraAspect);
    StoreCameraMatrices(LightView);
    RestoreEyeCamera();
}

void SetupFrameTarget() {
    FrameContextType& f = FrameContext;
    f.SceneTarget = SceneTexture != 0 && !Menu2DShown && (f.UnderWater || ViewMode == 1);
    if (D3DDevice) {
        // The back buffer is taken by name, not as whatever target is bound, so a frame cut
        // short while drawing into the scene texture does not leave the next one there.
        BackBufferSurface = D3DDevice->GetBackBuffer();
        BackBufferDepthSurface = D3DDevice->GetBackBufferDepthSurface();
        D3DDevice->SetRenderTarget(f.SceneTarget ? SceneSurface : BackBufferSurface);
        D3DDevice->SetDepthStencilSurface(f.SceneTarget ? SceneDepthSurface : BackBufferDepthSurface);
    }
    f.FogColor = FrameFogColor();
    // The stencil too: the shadow volumes' shade clears only the part their counts can reach,
    // so the frame starts from a stencil known to be 0 (a new surface's is undefined).
    if (D3DDevice) D3DDevice->Clear(ClearFlag::Target | ClearFlag::ZBuffer | ClearFlag::Stencil, f.FogColor, 1.0f, 0);
    SetRender(RenderStateId::CullMode, CullModeType::CW);
    FogColorBytes[0] = uint8_t(f.FogColor >> 16);
    FogColorBytes[1] = uint8_t(f.FogColor >> 8);
    FogColorBytes[2] = uint8_t(f.FogColor);
    Camera.SetFogColor(FogColorBytes[0], FogColorBytes[1], FogColorBytes[2]);

    f.EyeCellX = GetCellX(f.Eye.x, f.Eye.z);
    f.EyeCellY = GetCellY(f.Eye.x, f.Eye.z);
    f.EyeRegionX = GetRegionX(f.Eye.x, f.Eye.z);
    f.EyeRegionY = GetRegionY(f.Eye.x, f.Eye.z);
    const int32_t seeDist = SystemSettings.MAPSEEDIST;
    for (GridRectType& r : f.NearCells)
        r = GridRectAround(f.EyeCellX, f.EyeCellY, seeDist, seeDist, MapWidth - 1, MapHeight - 1);
    f.Cells8 = GridRectAround(f.EyeCellX, f.EyeCellY, 8, 8, MapWidth - 1, MapHeight - 1);
    f.ViewCells = GridRectAround(f.EyeCellX, f.EyeCellY, ViewRegionRadiusX, ViewRegionRadiusZ, MapWidth - 1,
                                 MapHeight - 1);
    f.WalkRegions = GridRectAround(f.EyeRegionX, f.EyeRegionY, RegionWalkRadius, RegionWalkRadius,
                                   RegionCountX - 1, RegionCountY - 1);
    for (GridRectType& r : f.NearRegions)
        r = GridRectAround(f.EyeRegionX, f.EyeRegionY, 1, 1, RegionCountX - 1, RegionCountY - 1);
}

void ApplyFrameFog() {
    ViewDistance = SystemSettings.VIEWDISTMAX;
    float start = 0, end = UnderWaterFogEndFraction * ViewDistance, density = UnderWaterFogDensity;
    if (!FrameContext.UnderWater) {
        start = FogStartFraction * ViewDistance;
        end = FogEndFraction * ViewDistance;
        density = SystemSettings.FOGDENSITYMIN;
    }
    FogDensity = density;
    Camera.SetFogRange(start, end, density);
    SetRender(RenderStateId::FogEnable, 1);
}

void SetFrameLights() {
    Mesh.SelectMaterial(0);
    Light.EnableLighting();
    Light.SetLightLevels({.Colour = DayDiffuseColor(0xFFFFFFFFu),
                          .DiffuseFactor = SystemSettings.LIGHTFACTOR[0],
                          .AmbientFactor = SystemSettings.LIGHTFACTOR[1]});
}

namespace {

using TSS = TextureStageStateId;

// The wobble quad: the scene texture as it is, opaque, over the whole screen.
constexpr auto WobbleStates = JoinStates(
    std::array{RenderState(RenderStateId::ZFunc, CompareFunc::Always),
               RenderState(RenderStateId::ZWriteEnable, 0), RenderState(RenderStateId::AlphaBlendEnable, 0),
               RenderState(RenderStateId::AlphaTestEnable, 0), StageState(0, TSS::TexCoordIndex, 0)},
    StageOps(0, TextureOp::Modulate, TextureArg::Diffuse, TextureOp::SelectArg1, TextureArg::Diffuse),
    std::array{RenderState(RenderStateId::CullMode, CullModeType::None)});

constexpr std::array WobbleEndStates{RenderState(RenderStateId::CullMode, CullModeType::CW),
                                     RenderState(RenderStateId::ZFunc, CompareFunc::Less),
                                     RenderState(RenderStateId::ZWriteEnable, 1)};

DrawMatrixType ToDrawMatrix(const MatrixType& m) {
    DrawMatrixType d;
    std::memcpy(d.m, m.m, sizeof d.m);
    return d;
}

}  // namespace

void DrawWobble() {
    const FrameContextType& f = FrameContext;
    if (D3DDevice) {
        D3DDevice->SetRenderTarget(BackBufferSurface);
        D3DDevice->SetDepthStencilSurface(BackBufferDepthSurface);
        D3DDevice->Clear(ClearFlag::Target | ClearFlag::ZBuffer, FrameFogColor(), 1.0f, 0);
    }
    SetCameraPose(Vector3(0, 0, WobbleCameraZ), Vector3(0, 0, 1), Vector3(0, 1, 0));
    MatrixType look = MatrixIdentity();
    MatrixLookAt(Vector3(0, 0, 0), Vector3(0, 0, -1), Vector3(0, -1, 0), look);
    const MatrixType world = MatrixMultiply(AffineInverse(look), MatrixScaling(1, 1, 1));

    const float a = ScreenAspect();
    const float turn = 2.0f * 3.14159265f * SlowCycle;
    const float s = WobbleAmplitude * std::sin(turn), c = WobbleAmplitude * std::cos(turn);
    const float xy[WobbleQuadVertices][2] = {{-1 + s, -a + s}, {-1 + c, a + c}, {1 - c, a - c},
                                             {1 - c, a - c},   {1 - s, -a - s}, {-1 + s, -a + s}};
    for (int32_t i = 0; i < WobbleQuadVertices; ++i) {
        WobbleQuadTemplate[i].X = xy[i][0];
        WobbleQuadTemplate[i].Y = xy[i][1];
    }

    const float savedScale = ProjectionScaleX;
    ProjectionScaleX = 1.0f;
    Camera.SetCameraFov(DefaultEyeFieldOfView, a);
    Light.DisableLighting();
    if (D3DDevice) {
        D3DDevice->SetTransform(TransformId::World, ToDrawMatrix(world));
        if (uint8_t* bytes = D3DDevice->LockVertexBuffer(WobbleQuad)) {
            std::memcpy(bytes, WobbleQuadTemplate, sizeof WobbleQuadTemplate);
            D3DDevice->UnlockVertexBuffer(WobbleQuad);
        }
        ApplyDeviceStates(*D3DDevice, WobbleStates);
        D3DDevice->SetTexture(0, SceneTexture);
        D3DDevice->SetTexture(1, 0);
        D3DDevice->SetVertexFormat(FormatMeshVertex);
        D3DDevice->SetStreamSource(WobbleQuad, int32_t(sizeof(MeshVertex)));
        D3DDevice->DrawPrimitive(0, 2);
        ApplyDeviceStates(*D3DDevice, WobbleEndStates);
    }
    ProjectionScaleX = savedScale;
    SetCameraPose(f.Eye, f.Direction, f.Up);
    Camera.SetCameraFov(EyeFieldOfView, a);
}

void DrawViewOverlays() {
    int32_t view = 0;
    if (ViewMode == 1) view = WaveTexture;
    if (ViewMode == 2) view = CameraTexture;
    if (ViewMode == 3 && ZoomLevel >= 1 && ZoomLevel <= 3) view = ZoomTextures[ZoomLevel];
    if (view > 0) Mesh.DrawOverlayQuad(view, 0);
    if (MaskIndex >= 0 && MaskIndex < MaskOverlayCount && MaskTextures[MaskIndex] > 0)
        Mesh.DrawOverlayQuad(MaskTextures[MaskIndex], 0);
}

namespace {

FramePassObserver PassObserver = nullptr;

void Pass(int32_t number) {
    if (PassObserver) PassObserver(number);
}

}  // namespace

void SetFramePassObserver(FramePassObserver observer) { PassObserver = observer; }

void ResetRenderPasses() {
    SkyBehindGround = true;
    PassObserver = nullptr;
}

namespace {

// Passes 1 to 3: the eye, the light camera, the main target with its clear and the frame's
// rectangles.
void SetUpFrame() {
    Pass(1);
    SetupFrameEye();
    Pass(2);
    UpdateLightCamera();
    Pass(3);
    SetupFrameTarget();
}

// Passes 4 to 7: the sky, the fog, the objects drawn before everything, the lights and the
// ground's regions.
void DrawSkyAndGround() {
    const FrameContextType& f = FrameContext;
    Pass(4);
    // Over ground the sky goes in after the ground's opaque layer, into what that layer left
    // uncovered, so the screen-filling blended sky layers are shaded only where they show
    // (the pixels come out the same). Objects drawn always before the ground keep the sky
    // first: a blended one must lie over it.
    const bool skyBehindGround =
        SkyBehindGround && !Menu2DShown && GroundEnabled && AlwaysVisibleObjectList.Count() == 0;
    if (skyBehindGround)
        SetSkyFarPlane();
    else if (!Menu2DShown)
        DrawSky(f.Eye, f.Direction, f.Up, /*underWaterTest=*/true);
    ApplyFrameFog();
    if (!Menu2DShown && AlwaysVisibleObjectList.Count() > 0) {
        Pass(5);
        DrawAlwaysVisibleObjects();
    }
    Pass(6);
    SetFrameLights();
    Pass(7);
    UpdateRegionsInView();
    if (skyBehindGround) {
        DrawGroundPass(0);
        DrawSkyBehind(f.Eye, f.Direction, f.Up);
        ApplyFrameFog();
        SetFrameLights();
        DrawGroundPass(1);
        Light.DisableLighting();
    } else {
        DrawGroundPasses();
    }
}

// Passes 8 to 13: the mirror search, the shadow map and its shade, the reflection and the
// caustics under water.
void DrawShadowsAndReflection() {
    const FrameContextType& f = FrameContext;
    if (MirrorEnabled && !Menu2DShown) {
        Pass(8);
        FindMirrorObject();
    }
    const bool lightUp = LightCamera.Position.y > 0;
    if (SystemSettings.SHADOWON && GroundEnabled && ShadowGroupAny && lightUp && MirrorObject < 0 &&
        !Menu2DShown) {
        Pass(9);
        DrawShadowMap();
    }
    if (ShadowGroupAny && lightUp && !Menu2DShown && GroundEnabled) {
        Pass(10);
        DrawShadeLayer();
    }
    Pass(11);
    SetRender(RenderStateId::FogEnable, 1);
    if (MirrorEnabled && !Menu2DShown && (MirrorObject >= 0 || WaterInView)) {
        Pass(12);
        DrawReflection();
    }
    if (f.UnderWater && GroundEnabled && !Menu2DShown) {
        Pass(13);
        DrawCausticPass();
    }
}

// Passes 14 to 24 and 30: characters, objects, items, animals, water, weather, the volumes'
// shade and the wobble, while no 2D menu covers the scene.
void DrawWorldPasses() {
    const FrameContextType& f = FrameContext;
    Pass(14);
    SetRender(RenderStateId::ZFunc, CompareFunc::Less);
    SetRender(RenderStateId::ZWriteEnable, 1);
    if (!Menu2DShown) {  // the world passes
        HighlightedCharacterName.clear();
        if (RenderGroup[0]) {
            Pass(15);
            DrawCharacters(f.Eye, f.Direction, f.Up);
            DrawMainCharacter(f.Eye, f.Direction, f.Up, /*shadowPass=*/false, /*reflectionPass=*/false);
        }
        Pass(16);
        RegionWalk();
        Pass(17);
        DrawShadowVolumes();  // the volume switches are tested inside
        Pass(18);
        DrawNearItems();
        if (RenderGroup[1]) {
            Pass(19);
            DrawAnimals();
        }
        if (WaterInView) {
            Pass(20);
            DrawWaterSurface();
        }
        Pass(21);
        Weather.RenderWeather();
        Pass(22);
        CellWalk();
        Pass(23);
        DrawSecondCharacterPass();
        // The volumes' shade belongs to the world: laid now, into the target the volumes
        // marked, it darkens the scene only. Laid later it would darken the panels, the HUD
        // and the menus drawn over the scene wherever a shadow lies behind them (and through
        // the scene texture's own stencil it would never reach the screen at all).
        Pass(30);
        DrawStencilShade();
        if (f.SceneTarget) {
            Pass(24);
            DrawWobble();
        }
    }
}

// Passes 25 to 27: the lens flare, the view overlays and the depth clear the 2D layer
// starts from.
void DrawPostEffects() {
    if (!Menu2DShown && IsSunFlareVisible()) {
        Pass(25);
        DrawLensFlare();
    }
    if (!Menu2DShown) {
        Pass(26);
        DrawViewOverlays();
    }
    Pass(27);
    if (D3DDevice) D3DDevice->Clear(ClearFlag::ZBuffer, 0, 1.0f, 0);
}

// Passes 28, 29 and 31: the interaction screens, the HUD and menus, and the 2D layer with
// the cursor on top.
void DrawInterface() {
    Pass(28);
    DrawTalkScreen();
    DrawUseLabel();
    DrawInventoryScreen();
    DrawCharacterSheet();
    DrawQuestPanel();
    Pass(29);
    DrawHud();
    DrawMessages();
    DrawMainMenu();
    DrawQuestText();
    DrawGuideArrow();
    DrawScheduleCounter();
    DrawScriptMenus();
    Pass(31);
    DrawMenu2DTexts();
    DrawTextLayer(0);
    ClearMenu2D();
    DrawMenu2DPictures();
    DrawInputCaret();
    DrawTextLayer(1);
    DrawCursor();
    DrawFrameMovieBars();
}

}  // namespace

void RenderFrame() {
    SetUpFrame();
    DrawSkyAndGround();
    DrawShadowsAndReflection();
    DrawWorldPasses();
    DrawPostEffects();
    DrawInterface();
}
