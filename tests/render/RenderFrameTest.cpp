// The frame pipeline on the recording device: the order and gates of its passes (the later
// passes seen as markers through the pass observer), the eye and light cameras, the main
// target, clear and fog, the wobble post effect, the overlays and ResetRenderStates.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <set>

#include "base/UnitGlobal_Player.h"
#include "core/UnitFrame.h"
#include "render/UnitRenderTargets.h"
#include "render/UnitWater.h"
#include "tests/support/TerrainTestSupport.h"
#include "world/UnitCameraControl.h"
#include "world/UnitTerrain.h"
#include "world/UnitWorldClocks.h"

namespace {

struct PassMark {
    int32_t Pass;
    size_t LogAt;  // the device log's length when the pass began
};
std::vector<PassMark> Marks;
void NotePass(int32_t pass) { Marks.push_back({pass, D3DDevice ? D3DDevice->RecordLog().size() : 0}); }

class RenderFrameTest : public TerrainTest {
  protected:
    void SetUp() override {
        TerrainTest::SetUp();
        ScreenWidth = 800, ScreenHeight = 600;
        Device.reset();
        Device = MakeRecordingDevice(800, 600);
        Camera.InitCameras(1, /*apply=*/true, /*far=*/1000);
        CreateRenderTargets();
        SetTimeOfDay(/*force=*/true, 12);
        LookFrom(Vector3(0, 10, 0), Vector3(0, -0.2f, 1));
        Marks.clear();
        SetFramePassObserver(NotePass);
    }
    void TearDown() override {
        SetFramePassObserver(nullptr);
        Menu2DShown = false;
        ViewMode = 0;
        MirrorEnabled = GroundEnabled = true;
        RenderGroup[0] = RenderGroup[1] = true;
        TerrainTest::TearDown();
    }
    static std::vector<int32_t> Passes() {
        std::vector<int32_t> p;
        for (const PassMark& m : Marks)
            if (m.Pass != 25) p.push_back(m.Pass);  // the lens flare answers for itself
        return p;
    }
    // The device log of one pass (from its mark to the next).
    std::vector<DrawRecordType> LogOfPass(int32_t pass) const {
        const std::vector<DrawRecordType>& log = Device->RecordLog();
        for (size_t i = 0; i < Marks.size(); ++i)
            if (Marks[i].Pass == pass) {
                const size_t end = i + 1 < Marks.size() ? Marks[i + 1].LogAt : log.size();
                return {log.begin() + ptrdiff_t(Marks[i].LogAt), log.begin() + ptrdiff_t(end)};
            }
        return {};
    }
};

struct GateCase {
    const char* what;
    std::function<void()> setup;
    std::vector<int32_t> passes;
};

// The passes in the order a frame runs them. The stencil shade (30) follows the world's
// passes, before the scene texture is shown and before anything is drawn over the scene:
// laid after the panels and the HUD, it darkened them wherever a shadow lay behind.
const std::vector<int32_t> FrameOrder = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                         17, 18, 19, 20, 21, 22, 23, 30, 24, 25, 26, 27, 28, 29, 31};
const std::vector<int32_t> NormalPasses = {1,  2,  3,  4,  6,  7,  8,  9,  10, 11, 14, 15, 16,
                                           17, 18, 19, 21, 22, 23, 30, 26, 27, 28, 29, 31};

class FrameGates : public RenderFrameTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(FrameGates, PassesInOrder) {
    GetParam().setup();
    RenderFrame();
    EXPECT_EQ(Passes(), GetParam().passes);
}

std::vector<int32_t> With(std::vector<int32_t> passes, std::initializer_list<int32_t> add,
                          std::initializer_list<int32_t> remove = {}) {
    for (int32_t p : add) passes.push_back(p);
    for (int32_t p : remove) std::erase(passes, p);
    const auto rank = [](int32_t pass) { return std::find(FrameOrder.begin(), FrameOrder.end(), pass); };
    std::sort(passes.begin(), passes.end(), [&](int32_t a, int32_t b) { return rank(a) < rank(b); });
    return passes;
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FrameGates,
    ::testing::Values(
        GateCase{"normal", [] {}, NormalPasses},
        GateCase{"2D menu: no world passes",
                 [] { Menu2DShown = true; },
                 {1, 2, 3, 4, 6, 7, 11, 14, 27, 28, 29, 31}},
        GateCase{"eye exactly at the water level: not under water",
                 [] { TerrainTest::LookFrom(Vector3(0, WaterLevel, 0), Vector3(0, 0, 1)); }, NormalPasses},
        GateCase{"under water: caustics and the wobble",
                 [] { TerrainTest::LookFrom(Vector3(0, WaterLevel - 0.01f, 0), Vector3(0, 0, 1)); },
                 With(NormalPasses, {13, 24})},
        GateCase{"under water without the scene texture",
                 [] {
                     ReleaseRenderTargets();
                     TerrainTest::LookFrom(Vector3(0, WaterLevel - 1, 0), Vector3(0, 0, 1));
                 },
                 With(NormalPasses, {13})},
        GateCase{"wobble view", [] { ViewMode = 1; }, With(NormalPasses, {24})},
        GateCase{"wobble view under a 2D menu",
                 [] { ViewMode = 1, Menu2DShown = true; },
                 {1, 2, 3, 4, 6, 7, 11, 14, 27, 28, 29, 31}},
        GateCase{"ground off", [] { GroundEnabled = false; }, With(NormalPasses, {}, {9, 10})},
        GateCase{"no shadow casters", [] { ShadowGroupAny = false; }, With(NormalPasses, {}, {9, 10})},
        GateCase{"shadow map off, shade layer kept", [] { SystemSettings.SHADOWON = false; },
                 With(NormalPasses, {}, {9})},
        GateCase{"mirrors off", [] { MirrorEnabled = false; }, With(NormalPasses, {}, {8})},
        GateCase{"water in view: reflection and water surface",
                 [] { GroundHeightGrid[CornerIndex(8, 7)] = -4; }, With(NormalPasses, {12, 20})},
        GateCase{"always-visible objects", [] { AlwaysVisibleObjectList.Add(0); }, With(NormalPasses, {5})},
        GateCase{"characters and animals off", [] { RenderGroup[0] = RenderGroup[1] = false; },
                 With(NormalPasses, {}, {15, 19})}),
    [](const auto& info) {
        std::string s = info.param.what;
        for (char& ch : s)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return s;
    });

TEST_F(RenderFrameTest, MainTargetClearAndFog) {
    const struct {
        const char* what;
        float eyeY;
        uint8_t viewMode;
        bool sceneTarget;
        uint32_t clear;
        float fogEnd, density;
    } cases[] = {
        {"above water", 10, 0, false, DayDiffuseColor(SystemSettings.FOGCOLOR), 0.85f * 448, 0.025f},
        {"exactly at the water level", -1, 0, false, DayDiffuseColor(SystemSettings.FOGCOLOR), 0.85f * 448,
         0.025f},
        {"under water", -1.5f, 0, true, UnderWaterColor, 0.1f * 448, 0.15f},
        {"wobble view above water", 10, 1, true, DayDiffuseColor(SystemSettings.FOGCOLOR), 0.85f * 448,
         0.025f},
    };
    for (const auto& k : cases) {
        ViewMode = k.viewMode;
        LookFrom(Vector3(0, k.eyeY, 0), Vector3(0, 0, 1));
        Device->ClearRecordLog();
        Marks.clear();
        RenderFrame();
        EXPECT_EQ(FrameContext.SceneTarget, k.sceneTarget) << k.what;
        EXPECT_EQ(FrameContext.FogColor, k.clear) << k.what;
        const std::vector<DrawRecordType> setup = LogOfPass(3);
        bool cleared = false;
        for (const DrawRecordType& r : setup) {
            if (r.kind == DrawRecordKind::RenderTarget) {
                EXPECT_EQ(r.value, uint32_t(k.sceneTarget ? SceneSurface : Device->GetBackBuffer()))
                    << k.what;
            }
            if (r.kind == DrawRecordKind::Clear) {
                cleared = true;
                EXPECT_EQ(r.value, k.clear) << k.what;
                EXPECT_EQ(r.z, 1.0f);
            }
        }
        EXPECT_TRUE(cleared) << k.what;
        EXPECT_FLOAT_EQ(Camera.FogEnd, k.fogEnd) << k.what;
        EXPECT_FLOAT_EQ(Camera.FogDensity, k.density) << k.what;
        EXPECT_FLOAT_EQ(Camera.FogStart, k.eyeY < WaterLevel ? 0 : 0.6f * 448) << k.what;
        EXPECT_EQ(Device->GetRenderTarget(), Device->GetBackBuffer())
            << k.what;  // the frame ends on the screen
    }
}

// Over ground the sky goes behind the ground's first layer (its layers pinned to the far
// end of the depth range while the ground passes run); an object drawn always, before the
// ground, keeps the sky first and over it, so that a blended one lies over the sky. Drawn
// first, the sky ends in its own depth clear in the sky pass; behind, it pins the depth
// range and gives it back in the ground passes.
TEST_F(RenderFrameTest, TheSkyGoesBehindTheGroundOnlyWithNothingDrawnAlways) {
    GroundSkyList = {SkyItemType{}};
    SkyObject.ObjectType = 0;
    const struct {
        const char* What;
        bool AlwaysVisible, Ground, SkyFirst;
    } cases[] = {
        {"nothing drawn always: behind the ground", false, true, false},
        {"an always-visible object listed: first", true, true, true},
        {"no ground: first", false, false, true},
    };
    const auto count = [](const std::vector<DrawRecordType>& log, auto is) {
        return std::count_if(log.begin(), log.end(), is);
    };
    const auto depthClear = [](const DrawRecordType& r) {
        return r.kind == DrawRecordKind::Clear && r.state == int32_t(ClearFlag::ZBuffer);
    };
    const auto viewport = [](const DrawRecordType& r) { return r.kind == DrawRecordKind::Viewport; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        AlwaysVisibleObjectList.Clear();
        if (c.AlwaysVisible) AlwaysVisibleObjectList.Add(0);
        GroundEnabled = c.Ground;
        Device->ClearRecordLog();
        Marks.clear();
        RenderFrame();
        EXPECT_EQ(count(LogOfPass(4), depthClear), c.SkyFirst ? 1 : 0);
        EXPECT_EQ(count(LogOfPass(7), viewport), c.SkyFirst ? 0 : 2);
    }
    AlwaysVisibleObjectList.Clear();
    GroundSkyList.clear();
}

// An eye far off the map (a damaged saved game's camera) is far off in cells and regions;
// the frame's rectangles stay within the map and the whole frame is drawn.
TEST_F(RenderFrameTest, AFarEyeStaysOffTheMap) {
    for (const Vector3Type eye : {Vector3(-1e12f, 10, -1e12f), Vector3(1e12f, 10, 1e12f)}) {
        SCOPED_TRACE(eye.x);
        LookFrom(eye, Vector3(0, 0, 1));
        RenderFrame();
        const int32_t sign = eye.x < 0 ? -1 : 1;
        EXPECT_EQ(FrameContext.EyeCellX, sign * (1 << 30));
        EXPECT_EQ(FrameContext.EyeCellY, -sign * (1 << 30));
        EXPECT_EQ(FrameContext.EyeRegionY, -sign * (1 << 30));
        for (const GridRectType& r : {FrameContext.NearCells[0], FrameContext.Cells8, FrameContext.WalkRegions}) {
            EXPECT_GE(r.Left, 0);
            EXPECT_GE(r.Top, 0);
            EXPECT_LE(r.Right, 127);
            EXPECT_LE(r.Bottom, 127);
        }
    }
}

TEST_F(RenderFrameTest, EyeCellRegionAndRectangles) {
    LookFrom(Vector3(-60, 10, 60), Vector3(0, 0, 1));  // cell (0, 0) of the 16 x 16 map
    RenderFrame();
    EXPECT_EQ(FrameContext.EyeCellX, 0);
    EXPECT_EQ(FrameContext.EyeCellY, 0);
    EXPECT_EQ(FrameContext.EyeRegionX, 63);  // by position, through the map's place in the region grid
    EXPECT_EQ(FrameContext.EyeRegionY, 63);
    EXPECT_EQ(FrameContext.NearCells[0].Left, 0);
    EXPECT_EQ(FrameContext.NearCells[0].Right, 6);
    EXPECT_EQ(FrameContext.Cells8.Right, 8);
    EXPECT_EQ(FrameContext.ViewCells.Bottom, 4);
    EXPECT_EQ(FrameContext.WalkRegions.Left, 57);
    EXPECT_EQ(FrameContext.WalkRegions.Right, 69);
    EXPECT_EQ(FrameContext.NearRegions[1].Top, 62);
    // The up vector is made square to the direction.
    LookFrom(Vector3(0, 10, 0), Vector3(0, -1, 1));
    RenderFrame();
    EXPECT_NEAR(VectorDot(FrameContext.Up, VectorNormalize(FrameContext.Direction)), 0, 1e-6);
    EXPECT_GT(FrameContext.Up.y, 0);
}

// The light vector the frame should take: the higher of sun and moon, at least 20 high.
Vector3Type ExpectedLight() {
    Vector3Type sun, moon;
    GetSunPosition(sun);
    GetMoonPosition(moon);
    Vector3Type l = moon.y > sun.y ? moon : sun;
    l.y = std::max(l.y, 20.0f);
    return l;
}

void ExpectNear(const Vector3Type& a, const Vector3Type& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3) << what;
}

TEST_F(RenderFrameTest, LightCameraFollowsTheHigherBody) {
    // Noon: the sun; midnight: the moon is higher; dawn: the light is raised to 20.
    for (float time : {0.5f, 0.0f, 0.27f}) {
        LightTime = time;
        SunUpdateTimer = 0;
        Vector3Type sun, moon;
        GetSunPosition(sun);
        GetMoonPosition(moon);
        RenderFrame();
        const Vector3Type l = ExpectedLight();
        const Vector3Type anchor = Vector3(0, GetGroundHeight(0, 0), 0);
        ExpectNear(LightCamera.Position, VectorAdd(anchor, l), "light camera");
        ExpectNear(LightCamera.Direction, VectorNormalize(VectorNegate(l)), "look");
        EXPECT_GE(LightCamera.Position.y - anchor.y, 20.0f);
        ExpectNear(SunPosition, sun, "kept sun");
        ExpectNear(MoonPosition, moon, "kept moon");
    }
    LightTime = 0;
    Vector3Type sun, moon;
    GetSunPosition(sun);
    GetMoonPosition(moon);
    EXPECT_GT(moon.y, sun.y);  // the case above took the moon
}

TEST_F(RenderFrameTest, LightCameraAnchorsAndTheLightSourceObject) {
    ProgramMode = ProgramModeRunning;
    PlayerPose.Position = Vector3(5, 2, 7);
    RenderFrame();
    ExpectNear(LightCamera.Position, VectorAdd(PlayerPose.Position, ExpectedLight()), "at the player");

    // A free camera mode: the anchor is the ground under the eye, led ahead of the eye.
    CameraPositionMode = 6;
    SunUpdateTimer = 0;
    RenderFrame();
    ExpectNear(LightCamera.Position, VectorAdd(Vector3(0, 0, 24), ExpectedLight()), "led ahead");

    // A light-source object past the list counts as none: pi/24 of view.
    CameraPositionMode = 0;
    LightSourceObject = 0;
    SunUpdateTimer = 0;
    RenderFrame();
    ExpectNear(LightCamera.Position, VectorAdd(PlayerPose.Position, ExpectedLight()), "no such object");
    EXPECT_NEAR(EyeMatrices[LightProjection].m[1][1], 1 / std::tan(DefaultLightFieldOfView / 2), 1e-2);

    // A real one: the camera at the object, looking at the eye, with its own field of view.
    const int32_t type = AddObjectType(100);
    const int32_t object = AddMapObject(type, 10, 20, 3);
    MapObjectList[size_t(object)].HeightOffset = 2;
    LightSourceObject = object;
    LightSourceFieldOfView = 1.0f;
    SunUpdateTimer = 0;
    RenderFrame();
    ExpectNear(LightCamera.Position, Vector3(10, 5, 20), "light object");
    ExpectNear(LightCamera.Direction, VectorNormalize(VectorSubtract(Vector3(0, 10, 0), Vector3(10, 5, 20))),
               "toward the eye");
    EXPECT_NEAR(EyeMatrices[LightProjection].m[1][1], 1 / std::tan(0.5f), 1e-4);
    LightSourceObject = -1;
}

TEST_F(RenderFrameTest, SunIsRecomputedEveryFrameWhileTimeStands) {
    ProgramMode = ProgramModeRunning;
    const struct {
        const char* what;
        bool timeFlows, scriptMenu, recomputed;
    } cases[] = {{"time flows", true, false, false},
                 {"time stands", false, false, true},
                 {"a script menu shows", true, true, true}};
    for (const auto& k : cases) {
        SystemSettings.TIMEFLOW = k.timeFlows;
        ScriptMenuShown = k.scriptMenu;
        SunUpdateTimer = 0;
        PlayerPose.Position = Vector3(0, 0, 0);
        RenderFrame();  // due: recomputed
        PlayerPose.Position = Vector3(3, 0, 0);
        RenderFrame();  // 1/30 s later
        EXPECT_EQ(LightCamera.Position.x == ExpectedLight().x + 3, k.recomputed) << k.what;
    }
    ScriptMenuShown = false;
    SystemSettings.TIMEFLOW = false;
}

TEST_F(RenderFrameTest, WobbleQuadFollowsTheSlowCycle) {
    ViewMode = 1;
    SlowCycle = 0.125f;
    ProjectionScaleX = 1.3f;
    RenderFrame();
    const float a = 600.0f / 800.0f, s = 0.04f * std::sin(3.14159265f / 4),
                c = 0.04f * std::cos(3.14159265f / 4);
    const float xy[6][2] = {{-1 + s, -a + s}, {-1 + c, a + c}, {1 - c, a - c},
                            {1 - c, a - c},   {1 - s, -a - s}, {-1 + s, -a + s}};
    const auto buffer = DeviceVertexBuffer(uint32_t(WobbleQuad));
    ASSERT_TRUE(buffer.has_value());
    ASSERT_EQ(buffer->Bytes.size(), sizeof WobbleQuadTemplate);
    MeshVertex v[6];
    std::memcpy(v, buffer->Bytes.data(), sizeof v);
    const float uv[6][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(v[i].X, xy[i][0], 1e-6) << i;
        EXPECT_NEAR(v[i].Y, xy[i][1], 1e-6) << i;
        EXPECT_EQ(v[i].Z, 0);
        EXPECT_EQ(v[i].U, uv[i][0]);
        EXPECT_EQ(v[i].V, uv[i][1]);
        EXPECT_EQ(v[i].Diffuse, 0xFFFFFFFFu);
    }
    // The quad is drawn opaque from the scene texture onto the back buffer, then the
    // depth, cull and projection states of the world come back.
    const std::vector<DrawRecordType> log = LogOfPass(24);
    bool drawn = false;
    for (const DrawRecordType& r : log) {
        if (r.kind == DrawRecordKind::Draw) {
            drawn = true;
            EXPECT_EQ(r.value, 2u);
            EXPECT_EQ(r.format, FormatMeshVertex);
        }
        if (r.kind == DrawRecordKind::Texture && r.stage == 0) {
            EXPECT_EQ(r.value, uint32_t(SceneTexture));
        }
        if (r.kind == DrawRecordKind::RenderState && r.state == int32_t(RenderStateId::AlphaBlendEnable)) {
            EXPECT_EQ(r.value, 0u);
        }
    }
    EXPECT_TRUE(drawn);
    EXPECT_EQ(Device->GetRenderState(RenderStateId::ZFunc), CompareFunc::Less);
    EXPECT_EQ(Device->GetRenderState(RenderStateId::ZWriteEnable), 1u);
    EXPECT_EQ(Device->GetRenderState(RenderStateId::CullMode), CullModeType::CW);
    EXPECT_EQ(ProjectionScaleX, 1.3f);
    ProjectionScaleX = DefaultProjectionScaleX;
}

// The volumes' shade is laid over the scene on the target the volumes marked, and before
// anything is drawn over the scene: the back buffer in a plain frame, the scene texture under
// the wobble view (whose quad then shows it). Laid after the panels, the HUD and the menus,
// it darkened them wherever a shadow lay behind.
TEST_F(RenderFrameTest, TheStencilShadeDarkensTheSceneBeforeAnythingIsDrawnOverIt) {
    const int32_t level = Mesh.ShadowLevel;
    Mesh.ShadowLevel = 8;
    for (int32_t view : {0, 1}) {
        SCOPED_TRACE(view);
        ViewMode = view;
        Device->ClearRecordLog();
        Marks.clear();
        Mesh.ShadowVolumeCount = 12;  // as when a volume marked the stencil this frame
        RenderFrame();
        const std::vector<DrawRecordType>& log = Device->RecordLog();
        uint32_t target = 0, stencil = 0;
        size_t shade = log.size();
        for (size_t i = 0; i < log.size() && shade == log.size(); ++i) {
            const DrawRecordType& r = log[i];
            if (r.kind == DrawRecordKind::RenderTarget) target = r.value;
            if (r.kind == DrawRecordKind::RenderState && r.state == int32_t(RenderStateId::StencilEnable))
                stencil = r.value;
            if (r.kind == DrawRecordKind::Draw && r.format == FormatScreenColorVertex && stencil == 1) {
                shade = i;
                EXPECT_EQ(target, uint32_t(view == 1 ? SceneSurface : Device->GetBackBuffer()));
            }
        }
        ASSERT_LT(shade, log.size()) << "no shade drawn";
        for (const PassMark& m : Marks)
            if (m.Pass >= 24 && m.Pass != 30) {
                EXPECT_LT(shade, m.LogAt) << "the shade follows pass " << m.Pass;
            }
        // The shade is the stencil's last reader in the frame: the lens flare clears it with
        // the depth (a plain fill), which would wipe out what a later stencil test wanted.
        for (size_t i = shade + 1; i < log.size(); ++i) {
            const DrawRecordType& r = log[i];
            if (r.kind == DrawRecordKind::RenderState && r.state == int32_t(RenderStateId::StencilEnable))
                stencil = r.value;
            if (r.kind == DrawRecordKind::Draw) {
                EXPECT_EQ(stencil, 0u) << "a draw tests the stencil after the shade, at record " << i;
            }
        }
    }
    Mesh.ShadowLevel = level;
}

TEST_F(RenderFrameTest, OverlaysByViewModeAndMask) {
    WaveTexture = 5, CameraTexture = 6;
    ZoomTextures[1] = 7, ZoomTextures[2] = 0;  // "Zoom02" not found
    MaskTextures[3] = 9;
    const struct {
        const char* what;
        uint8_t viewMode;
        int32_t zoom, mask, draws;
    } cases[] = {{"normal", 0, 0, -1, 0},
                 {"wobble: Wave", 1, 0, -1, 1},
                 {"camera", 2, 0, -1, 1},
                 {"zoom 1", 3, 1, -1, 1},
                 {"zoom 2 not loaded", 3, 2, -1, 0},
                 {"zoom 4", 3, 4, -1, 0},
                 {"mask 3 over the camera", 2, 0, 3, 2},
                 {"mask 4", 0, 0, 4, 0}};
    for (const auto& k : cases) {
        ViewMode = k.viewMode, ZoomLevel = k.zoom, MaskIndex = k.mask;
        Device->ClearRecordLog();
        Marks.clear();
        RenderFrame();
        int32_t draws = 0;
        for (const DrawRecordType& r : LogOfPass(26)) draws += r.kind == DrawRecordKind::Draw;
        EXPECT_EQ(draws, k.draws) << k.what;
    }
}

// A field of view the VIEW command narrowed holds for the whole scene: the passes that
// borrow the camera (the shadow map, the water reflection and its caustics) hand the eye back
// with it, not with the default one, so everything drawn after them is zoomed too.
std::map<int32_t, float> PassVerticalScale;
void NoteProjection(int32_t pass) {
    if (D3DDevice) PassVerticalScale[pass] = D3DDevice->GetTransform(TransformId::Projection).m[1][1];
}

TEST_F(RenderFrameTest, ANarrowedFieldOfViewHoldsThroughTheBorrowedCameras) {
    SetFramePassObserver(NoteProjection);
    const struct {
        const char* what;
        std::function<void()> setup;
    } cases[] = {{"shadow map", [] {}},
                 {"water in view", [] { GroundHeightGrid[CornerIndex(8, 7)] = -4; }},
                 {"under water", [] { TerrainTest::LookFrom(Vector3(0, WaterLevel - 1, 0), Vector3(0, 0, 1)); }}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        k.setup();
        EyeFieldOfView = 0.4f;
        PassVerticalScale.clear();
        RenderFrame();
        const float zoomed = 1 / std::tan(0.2f);
        for (const auto& [pass, scale] : PassVerticalScale) {
            if (pass >= 10 && pass <= 23) {
                EXPECT_NEAR(scale, zoomed, 1e-3) << "pass " << pass;
            }
        }
    }
    EyeFieldOfView = DefaultEyeFieldOfView;
}

TEST_F(RenderFrameTest, DepthClearBeforeThe2DPasses) {
    RenderFrame();
    const std::vector<DrawRecordType> log = LogOfPass(27);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].kind, DrawRecordKind::Clear);
    EXPECT_EQ(log[0].state, int32_t(ClearFlag::ZBuffer));
    EXPECT_EQ(log[0].z, 1.0f);
}

TEST_F(RenderFrameTest, ResetRenderStatesPutsBackTheFrameDriversSet) {
    auto reference = MakeRecordingDevice(64, 64);
    SetFixedDeviceStates(reference.get());
    RenderFrame();  // leaves states of its own
    Mesh.SetShadingLimit(2);
    Device->ClearRecordLog();
    ResetRenderStates();
    const std::vector<DrawRecordType>& got = Device->RecordLog();
    const std::vector<DrawRecordType>& want = reference->RecordLog();
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].kind, want[i].kind) << i;
        EXPECT_EQ(got[i].stage, want[i].stage) << i;
        EXPECT_EQ(got[i].state, want[i].state) << i;
        EXPECT_EQ(got[i].value, want[i].value) << i;
    }
    EXPECT_EQ(Mesh.ShadingLimit, 1);
}

}  // namespace
