// The object passes: levels and cross-fades by distance, which kind each walk draws, the
// fade-in kind, fog, marked objects, view classes, menu objects, the stacked kinds' part
// order, the shadow part, the depth tint and the shadow-volume queue, checked at the
// model-draw call level on the recording device.
#include <gtest/gtest.h>

#include "base/UnitObjectKinds.h"
#include "tests/support/SceneDrawTestSupport.h"

namespace {

// Colours are ARGB with the alpha in the top byte. White stands both for full light and for a draw
// with no fading, so a fade colour that differs from it means a cross-fade is running.
constexpr uint32_t White = 0xFFFFFFFFu, Red = 0xFFFF0000u;

// The tests create models and types, put objects on the map with Place, call Files() and then run
// a pass while a MeshCallRecorder listens. AlwaysRender has to be set before Files(), and changing
// it later needs another Files() call. An object's Visible, a type's VisibleSwitch and FogEnabled
// are changed after Files() and still take effect in the next pass.
class SceneObjectsTest : public SceneDrawTest {
  protected:
    // One object of the type d north of the eye, the only one on the map, at a distance ratio.
    void PlaceAlone(int32_t type, float d, float ratio) {
        // Only the placements are emptied, so a type and its models made once by a test serve all
        // of its cases.
        MapObjectList.clear();
        ViewDistanceRatio = ratio;
        Place(type, 0, d);
        Files();
    }
};

// The colours of the whole-model draws of one model.
std::vector<uint32_t> FadesOf(const MeshCallRecorder& r, int32_t model) {
    // The colours keep the order of the draws, because callers compare the whole vector and so
    // check both the number of draws and their sequence. Draws of other kinds, such as Textured or
    // Blended, are left out.
    std::vector<uint32_t> out;
    for (const RecordedMeshCall& c : r.Of(model))
        if (c.Kind == MeshCallKind::Mesh) out.push_back(c.FadeColor);
    return out;
}

// The alpha becomes the top byte over white. It is cut off, not rounded: 0.5 x 255 = 127.5 gives
// 0x7F and 0.999 x 255 = 254.7 gives 0xFE. Values outside 0..1 are held to 0x00 and 0xFF instead
// of wrapping round in the byte.
TEST(AlphaToWhiteTest, TruncatesTheAlphaAndClampsIt) {
    const struct {
        float A;
        uint32_t Colour;
    } cases[] = {{0, 0x00FFFFFFu},      {0.5f, 0x7FFFFFFFu}, {1, 0xFFFFFFFFu},
                 {0.999f, 0xFEFFFFFFu}, {1.5f, 0xFFFFFFFFu}, {-1, 0x00FFFFFFu}};
    for (const auto& c : cases) EXPECT_EQ(AlphaToWhite(c.A), c.Colour) << c.A;
}

// The tint's share is -HeightOffset / Depth, held to at most 1 but not held from below. Offset -2
// with depth 4 gives 0.5. With depth -4 the share is -0.5, so a grey of 128 over black becomes 128
// x 1.5 = 192, or 0xC0. The alpha comes from the light, not from the tint.
TEST(DepthTintTest, MixesTheTintByDepth) {
    const struct {
        uint32_t Light, Tint;
        float HeightOffset, Depth;
        uint32_t Colour;
    } cases[] = {
        {White, 0xFF000000u, -2, 4, 0xFF808080u},        // black at half depth: 127.5 rounds to 128
        {0x80FFFFFFu, 0xFF000000u, -2, 4, 0x80808080u},  // the light's alpha stays
        {White, 0xFF204060u, -8, 4, 0xFF204060u},        // deeper than the depth: the tint alone
        {White, 0xFF000000u, 0, 4, White},               // at the surface: the light alone
        {White, 0xFF000000u, -1, 0, 0xFF000000u},        // no depth given: full tint, no division
        {0xFF808080u, 0xFF000000u, -2, -4, 0xFFC0C0C0u}, // a negative depth mixes away from the tint
    };
    for (const auto& c : cases)
        EXPECT_EQ(DepthTint(c.Light, c.Tint, c.HeightOffset, c.Depth), c.Colour)
            << c.HeightOffset << " " << c.Depth;
}

// L = 100, f = 0.15: the level alone up to 85, both levels crossing at 92.5, the next one
// opaque at 100; the level changes just past L x ratio.
TEST_F(SceneObjectsTest, LevelsCrossFadeOverTheLastFractionOfTheirRange) {
    // Each level has its own model, so the model number in a recorded call tells which level was
    // drawn.
    const int32_t near = ObjectModel(2), far = ObjectModel(2);
    const int32_t type = ObjectType(ObjectKindPlain, {100, 200}, {near, far});
    // The outgoing level's alpha is (L - d) / (0.15 x L). At 92.5 that is 7.5 / 15 = 0.5, cut to
    // 0x7F. At exactly 100 it is 0, yet the level is still drawn, with 0x00FFFFFF; only beyond 100
    // does the draw disappear. A ratio of 2 moves the same change to 200.
    const struct {
        float Ratio, D;
        std::vector<uint32_t> Near, Far;  // DrawMesh fade colours, cross-fade first
    } cases[] = {
        {1, 85, {White}, {}},
        {1, 92.5f, {0x7FFFFFFFu}, {0x7FFFFFFFu}},
        {1, 100, {0x00FFFFFFu}, {White}},
        {1, 100.01f, {}, {White}},
        {2, 200, {0x00FFFFFFu}, {White}},
        {2, 200.02f, {}, {White}},
        {1, 200, {}, {0x00FFFFFFu}},  // the last level fades out with nothing after it
        {1, 200.01f, {}, {}},
    };
    for (const auto& c : cases) {
        PlaceAlone(type, c.D, c.Ratio);
        MeshCallRecorder r;
        RegionWalk();
        EXPECT_EQ(FadesOf(r, near), c.Near) << "d " << c.D << " ratio " << c.Ratio;
        EXPECT_EQ(FadesOf(r, far), c.Far) << "d " << c.D << " ratio " << c.Ratio;
        // The far level has a fade colour other than White in two situations: fading in around
        // 92.5 and fading out at 200. The limit of 150 keeps the second one out, since the depth
        // rule checked here is about fading in.
        for (const RecordedMeshCall& call : r.Calls())
            if (call.Model == far && call.FadeColor != White && c.D < 150) {
                EXPECT_EQ(call.ZWrite, 0u) << "the fading-in level writes no depth";
            }
    }
}

// Which walk draws which kind, for a part 1 that writes depth and one that does not, near
// the eye (d = 20, below the near distance of 40).
TEST_F(SceneObjectsTest, EachKindGoesToItsWalk) {
    // The first two flags are the walks expected to draw a model whose part 1 writes depth, the
    // last two those for a model whose part 1 does not. Both flags of a pair may be true, as for
    // kind 7 when writing depth and kinds 13 and 14 when not.
    struct Route {
        uint8_t Kind;
        bool RegionWrites, CellWrites, RegionTranslucent, CellTranslucent;
    };
    // Kind 15 has no walk in either case because the always-visible list draws it.
    const Route routes[] = {
        {0, true, false, false, true},    {1, true, false, false, true},
        {2, true, false, false, true},    {3, false, false, false, false},  // hidden while FogEnabled
        {4, true, false, false, true},    {5, true, false, false, true},
        {6, false, true, false, true},    {7, true, true, false, true},
        {8, true, false, false, true},    {9, false, true, false, true},
        {10, true, false, false, true},   {11, true, false, false, true},
        {12, false, false, false, true},  // near kind 12 writing depth: neither walk (kept as is)
        {13, true, false, true, true},    {14, true, false, true, true},
        {15, false, false, false, false}, {16, false, false, false, true},
    };
    for (const bool writes : {true, false}) {
        MapObjectList.clear();
        GroundObjectList.clear();
        std::vector<int32_t> models;
        for (const Route& route : routes) {
            // Every kind gets a model of its own, used for both levels, so a model number found in
            // the calls identifies the kind.
            const int32_t model = ObjectModel(3, writes);
            models.push_back(model);
            // At 20 the objects are well inside the first level, whose cross-fade starts at 50 x
            // 0.85 = 42.5, so no second level takes part.
            Place(ObjectType(route.Kind, {50, 100}, {model, model}), 0, 20);
        }
        Files();
        MeshCallRecorder region;
        RegionWalk();
        // The calls are copied before Clear() because the same recorder goes on to record the cell
        // walk. From there on, region.Calls() holds the cell walk's draws in spite of the name.
        const std::vector<RecordedMeshCall> regionCalls = region.Calls();
        region.Clear();
        CellWalk();
        for (size_t k = 0; k < std::size(routes); ++k) {
            const Route& route = routes[k];
            // Only presence counts here, since a kind may be drawn in several calls, part by part.
            bool inRegion = false, inCell = false;
            for (const RecordedMeshCall& c : regionCalls) inRegion |= c.Model == models[k];
            for (const RecordedMeshCall& c : region.Calls()) inCell |= c.Model == models[k];
            EXPECT_EQ(inRegion, writes ? route.RegionWrites : route.RegionTranslucent)
                << "kind " << int(route.Kind) << (writes ? " writing" : " translucent");
            EXPECT_EQ(inCell, writes ? route.CellWrites : route.CellTranslucent)
                << "kind " << int(route.Kind) << (writes ? " writing" : " translucent");
        }
    }
}

// The always-visible list draws every kind it holds (ALWAYSRENDER types and kind 15),
// without distance ratio, view test or fog; the walks leave those objects to it.
TEST_F(SceneObjectsTest, AlwaysVisibleListDrawsEveryKindItHolds) {
    std::vector<int32_t> models;
    // The loop covers the same kinds, 0 to 16, as the routing test, including those that neither
    // walk draws there.
    for (uint8_t kind = 0; kind <= 16; ++kind) {
        const int32_t model = ObjectModel(3);
        models.push_back(model);
        const int32_t type = ObjectType(kind, {50, 100}, {model, model});
        TypeRow(type).AlwaysRender = kind != 15;  // kind 15 is listed by its kind
        // With the ratio of 0.5 set below, the last level would end at 100 x 0.5 = 50 and an
        // object at 90 would vanish. It is drawn only because the list measures against the plain
        // 100.
        Place(type, 0, 90, /*viewClass=*/0);
    }
    Files();
    ViewDistanceRatio = 0.5f;  // not applied to this list
    MeshCallRecorder r;
    DrawAlwaysVisibleObjects();
    for (size_t k = 0; k < models.size(); ++k) EXPECT_FALSE(r.Of(models[k]).empty()) << "kind " << k;
    r.Clear();
    RegionWalk();
    for (size_t k = 0; k < models.size(); ++k) EXPECT_TRUE(r.Of(models[k]).empty()) << "kind " << k;
}

TEST_F(SceneObjectsTest, NearSplitKindGoesToTheRegionWalkBeyondTheNearDistance) {
    const int32_t model = ObjectModel(2);
    const int32_t type = ObjectType(ObjectKindSwayStrong, {100}, {model});
    // The two distances lie on either side of the near distance of 40. Both are below 85, where
    // the only level starts to fade, so one object gives at most one draw. Only the region walk is
    // checked here.
    for (const float d : {39.0f, 41.0f}) {
        MapObjectList.clear();
        Place(type, 0, d);
        Files();
        MeshCallRecorder r;
        RegionWalk();
        EXPECT_EQ(r.Of(model).size(), d <= 40 ? 0u : 1u) << d;
    }
}

// Exactly one walk draws a kind-12 object around the near distance (40 x the ratio): the
// cell walk up to it, the region walk beyond; at the distance itself only the cell walk.
TEST_F(SceneObjectsTest, EachNearSplitObjectIsDrawnByOneWalk) {
    // Part 1 must not write depth: a near kind 12 that does is drawn by neither walk, as the
    // routing table shows, and the cell column could then never be true.
    const int32_t model = ObjectModel(2, /*partOneWritesDepth=*/false);
    // A level of 200 still reaches 100 at a ratio of 0.5, so all the distances tested stay short
    // of the level's own fade.
    const int32_t type = ObjectType(12, {200}, {model});
    const struct {
        float Ratio, D;
        bool Region, Cell;
    } cases[] = {
        {1, 39, false, true}, {1, 40, false, true}, {1, 41, true, false},
        {0.5f, 19, false, true}, {0.5f, 20, false, true}, {0.5f, 21, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "d " << c.D << " ratio " << c.Ratio);
        PlaceAlone(type, c.D, c.Ratio);
        MeshCallRecorder r;
        RegionWalk();
        EXPECT_EQ(!r.Of(model).empty(), c.Region);
        // Without this the region walk's draws would be counted as the cell walk's.
        r.Clear();
        CellWalk();
        EXPECT_EQ(!r.Of(model).empty(), c.Cell);
    }
}

// Fade-in kind: nothing below 0.2 of its first level's distance, half at 0.25, full from 0.3;
// a first level at distance 0 leaves every distance past the fade.
TEST_F(SceneObjectsTest, FadeInKindByItsDistanceRatio) {
    // The alpha rises over a tenth of the first level's distance: (d / L - 0.2) / 0.1. For d = 25
    // and L = 100 that is 0.5, cut to 127, and from d = 30 it is held at 255.
    const int32_t model = ObjectModel(2);
    const int32_t type = ObjectType(ObjectKindFadeIn, {100, 200}, {model, model});
    const struct {
        float First, D;
        bool Drawn;
        uint32_t Alpha;
    } cases[] = {{100, 15, false, 0}, {100, 25, true, 127}, {100, 30, true, 255}, {100, 60, true, 255},
                 {0, 60, true, 255}};
    for (const auto& c : cases) {
        // The type is shared by all cases, so its first distance is written anew each time. With 0
        // there, the object at 60 is in the second level, which reaches 200.
        TypeRow(type).LodDistances[0] = c.First;
        MapObjectList.clear();
        Place(type, 0, c.D);
        Files();
        MeshCallRecorder r;
        RegionWalk();
        const std::vector<RecordedMeshCall> calls = r.Of(model);
        // An ASSERT is used because calls[0] is read below and must exist.
        ASSERT_EQ(calls.size(), c.Drawn ? 1u : 0u) << c.First << " " << c.D;
        if (!c.Drawn) continue;
        EXPECT_EQ(calls[0].Part, 1);
        // The fade is carried twice, in the alpha of the light colour and in the fade colour, and
        // the two must agree.
        EXPECT_EQ(calls[0].LightColor >> 24, c.Alpha) << c.First << " " << c.D;
        EXPECT_EQ(calls[0].FadeColor, AlphaToWhite(float(c.Alpha) / 255)) << c.D;
        EXPECT_EQ(calls[0].Material, 1) << "drawn with the second material";
    }
}

TEST_F(SceneObjectsTest, FogHidesTheFoggedKindInTheWalksButNotInTheAlwaysVisibleList) {
    // Both types are of the same kind and differ only in AlwaysRender. Separate models show which
    // of the two objects a draw belongs to.
    const int32_t walked = ObjectModel(2), always = ObjectModel(2);
    const int32_t walkedType = ObjectType(ObjectKindFogged, {100}, {walked});
    const int32_t alwaysType = ObjectType(ObjectKindFogged, {100}, {always});
    TypeRow(alwaysType).AlwaysRender = true;
    Place(walkedType, 0, 20);
    Place(alwaysType, 0, 20);
    Files();
    for (const bool fog : {false, true}) {
        // The flag is switched between passes without another Files() call, so fog is tested when
        // drawing and not when the objects are listed.
        FogEnabled = fog;
        MeshCallRecorder r;
        RegionWalk();
        DrawAlwaysVisibleObjects();
        EXPECT_EQ(r.Of(walked).empty(), fog);
        EXPECT_EQ(r.Of(always).size(), 1u);
    }
}

TEST_F(SceneObjectsTest, MarkedObjectsAreRedAndViewClassTwoDrawsNothingMarked) {
    const int32_t model = ObjectModel(2), alwaysModel = ObjectModel(2);
    const int32_t type = ObjectType(ObjectKindPlain, {100}, {model});
    const int32_t alwaysType = ObjectType(ObjectKindPlain, {100}, {alwaysModel});
    TypeRow(alwaysType).AlwaysRender = true;
    // Two objects share one type and model and differ in place and view class. Exactly one draw of
    // the model therefore means that the object of view class 2 was left out.
    const int32_t seen = Place(type, 0, 20, /*viewClass=*/1);
    const int32_t shadowOnly = Place(type, 5, 20, /*viewClass=*/2);
    const int32_t always = Place(alwaysType, 0, 30);
    for (const int32_t o : {seen, shadowOnly, always}) Object(o).Marked = true;
    Files();
    MeshCallRecorder r;
    RegionWalk();
    DrawAlwaysVisibleObjects();
    ASSERT_EQ(r.Of(model).size(), 1u) << "the object of view class 2 draws nothing";
    ASSERT_EQ(r.Of(alwaysModel).size(), 1u);
    // The braces hold copies of the two calls, one from the region walk and one from the
    // always-visible list, so both paths must treat the mark alike.
    for (const RecordedMeshCall& c : {r.Of(model)[0], r.Of(alwaysModel)[0]}) {
        EXPECT_EQ(c.Part, -1) << "one draw of the whole model";
        EXPECT_EQ(c.LightColor, Red);
        EXPECT_EQ(c.LightMode, 0) << "unlit";
        EXPECT_TRUE(c.Recolour);
    }
    EXPECT_TRUE(ShadowVolumeList.empty());
}

// Part 1 would be recorded as a Mesh draw, so a single Textured draw of part 2 shows that the
// visible body was left out. The distance of 20 and level 0 also meet the conditions of CastShadow
// 2, which puts the object in the volume queue.
TEST_F(SceneObjectsTest, ViewClassTwoDrawsOnlyTheShadowPartAndTheVolume) {
    const int32_t model = ObjectModel(2);
    const int32_t type = ObjectType(ObjectKindPlain, {100}, {model});
    TypeRow(type).PartByPart = true;
    TypeRow(type).ShadowPart = {2};
    TypeRow(type).CastShadow = 2;
    const int32_t o = Place(type, 0, 20, /*viewClass=*/2);
    Files();
    MeshCallRecorder r;
    RegionWalk();
    const std::vector<RecordedMeshCall> calls = r.Of(model);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Kind, MeshCallKind::Textured);
    EXPECT_EQ(calls[0].Part, 2);
    EXPECT_EQ(ShadowVolumeList, std::vector<int32_t>{o});
}

TEST_F(SceneObjectsTest, ShadowPartDrawnWithTheShadowMapOnlyWithoutAMirror) {
    const int32_t model = ObjectModel(2);
    const int32_t type = ObjectType(ObjectKindPlain, {100}, {model});
    TypeRow(type).PartByPart = true;
    TypeRow(type).ShadowPart = {2};
    const int32_t o = Place(type, 0, 20);
    Files();
    // A MirrorObject of -1 means no mirror. The other value, 5, belongs to no object placed here:
    // having a mirror set is enough to drop the shadow part, whichever object is being drawn.
    for (const int32_t mirror : {-1, 5}) {
        MirrorObject = mirror;
        MeshCallRecorder r;
        // DrawObjectParts is called directly here, without a walk, so the test sets the model's
        // place itself first.
        PlaceObjectModel(o, 0);
        DrawObjectParts(o, 0, ObjectDrawMode::Main, White, 20, 1);
        std::vector<std::pair<MeshCallKind, int32_t>> drawn;
        for (const RecordedMeshCall& c : r.Of(model)) drawn.push_back({c.Kind, c.Part});
        // The order matters too: the shadow part comes after the body's part 1.
        std::vector<std::pair<MeshCallKind, int32_t>> expected = {{MeshCallKind::Mesh, 1}};
        if (mirror < 0) expected.push_back({MeshCallKind::Textured, 2});
        EXPECT_EQ(drawn, expected) << "mirror " << mirror;
    }
}

TEST_F(SceneObjectsTest, ShadowForceSetsTheShadowPartsAlphaOperation) {
    const int32_t model = ObjectModel(3);
    const int32_t type = ObjectType(ObjectKindPlain, {100}, {model});
    const int32_t o = Place(type, 0, 20);
    // Only 1 and 2 strengthen the shadow. A value outside the known ones, here 7, falls back to
    // plain Modulate, the same as 0.
    const struct {
        int32_t Force;
        uint32_t Op;
    } cases[] = {{0, TextureOp::Modulate},
                 {1, TextureOp::Modulate2x},
                 {2, TextureOp::Modulate4x},
                 {7, TextureOp::Modulate}};
    for (const auto& c : cases) {
        SystemSettings.SHADOWFORCE = c.Force;
        // 90 is 0x5A, which is the alpha byte expected in the part's vertices below. The colour
        // bytes stay white.
        ShadowAlpha = 90;
        MeshCallRecorder r;
        DrawShadowPart(o, 0, 2);
        ASSERT_EQ(r.Calls().size(), 1u);
        EXPECT_EQ(r.Calls()[0].StageAlphaOp, c.Op) << c.Force;
        EXPECT_EQ(TypeRow(type).TintMemo[0], 90) << "the tint memo follows the shadow alpha";
        EXPECT_EQ(Part(model, 2).Vertices[0].Diffuse, 0x5AFFFFFFu);
        // The texture coordinate index must be back at 0 after the draw, since a device state left
        // changed would carry over to the draws that follow.
        EXPECT_EQ(D3DDevice->GetTextureStageState(0, TextureStageStateId::TexCoordIndex), 0u) << "restored";
    }
}

TEST_F(SceneObjectsTest, DepthTintDarkensAnObjectBelowTheSurface) {
    const int32_t model = ObjectModel(2);
    // With white light the result shows the tint alone: the share is 2 / 4 = 0.5 and 255 x 0.5 =
    // 127.5 rounds to 128, or 0x80 in each colour byte.
    Part(model, 1).LightMode = 2;  // lit white
    const int32_t type = ObjectType(ObjectKindPlain, {100}, {model});
    TypeRow(type).DeepTintOn = true;
    TypeRow(type).DeepTintDepth = 4;
    TypeRow(type).DeepTintColor = 0xFF000000u;
    const int32_t o = Place(type, 0, 20);
    Object(o).HeightOffset = -2;
    Files();
    MeshCallRecorder r;
    RegionWalk();
    ASSERT_EQ(r.Of(model).size(), 1u);
    EXPECT_EQ(r.Of(model)[0].LightColor, 0xFF808080u);
    // The part's own mode was 2. With the tint on it is drawn in mode 0, and the mixed colour is
    // passed as the light colour.
    EXPECT_EQ(r.Of(model)[0].LightMode, 0);
}

// Stacked kinds: the last part first and part 1 left out near the eye in the main mode;
// the near mode draws part 1 alone.
TEST_F(SceneObjectsTest, StackedKindPartOrder) {
    const int32_t model = ObjectModel(5);
    const int32_t type = ObjectType(ObjectKindSplitSway, {100}, {model});
    TypeRow(type).PartByPart = true;
    const int32_t o = Place(type, 0, 20);
    Files();
    // Taken together the two modes cover all five parts once each, so a near object drawn in both
    // modes is complete and no part is doubled.
    const struct {
        ObjectDrawMode Mode;
        std::vector<int32_t> Parts;
    } cases[] = {{ObjectDrawMode::Main, {5, 4, 3, 2}}, {ObjectDrawMode::Near, {1}}};
    for (const auto& c : cases) {
        MeshCallRecorder r;
        DrawObjectParts(o, 0, c.Mode, White, 20, 1);
        std::vector<int32_t> parts;
        for (const RecordedMeshCall& call : r.Of(model)) parts.push_back(call.Part);
        EXPECT_EQ(parts, c.Parts);
        // Part 1 appears only in the Near case, so the light mode is checked there and the loop
        // finds nothing to check in the Main case.
        for (const RecordedMeshCall& call : r.Of(model))
            if (call.Part == 1) {
                EXPECT_EQ(call.LightMode, 1) << "part 1 of a stacked kind: flat levels";
            }
    }
}

TEST_F(SceneObjectsTest, MenuObjectIsDrawnByTheCellWalkEvenWhenDeleted) {
    const int32_t model = ObjectModel(2);
    const int32_t type = ObjectType(ObjectKindPlain, {100}, {model});
    const int32_t o = Place(type, 0, 20);
    // The mark both moves the object from the region walk to the cell walk and overrides its own
    // Visible flag. It does not override the type's VisibleSwitch, which is checked last.
    Object(o).MenuObject = 1;
    Object(o).Visible = false;
    Files();
    MeshCallRecorder r;
    RegionWalk();
    EXPECT_TRUE(r.Of(model).empty()) << "menu objects are not the region walk's";
    CellWalk();
    EXPECT_EQ(r.Of(model).size(), 1u);
    TypeRow(type).VisibleSwitch = false;
    r.Clear();
    CellWalk();
    EXPECT_TRUE(r.Of(model).empty()) << "the type's switch still hides it";
}

// Deleted objects of the special kinds are skipped by the cell walk's second loop too.
TEST_F(SceneObjectsTest, SpecialKindsSkipDeletedObjects) {
    for (const uint8_t kind : {6, 7, 9, 11}) {
        MapObjectList.clear();
        const int32_t model = ObjectModel(2);
        const int32_t type = ObjectType(kind, {60}, {model});
        const int32_t o = Place(type, 0, 20);
        MirrorObject = o;
        MirrorEnabled = true;
        Files();
        MeshCallRecorder r;
        CellWalk();
        // The count is taken while the object still exists, since an empty result after deletion
        // proves something only if the object was drawn before. Kind 11 is exempt from that check:
        // with a part 1 that writes depth, the routing table gives it to the region walk alone.
        const size_t shown = r.Of(model).size();
        // The object is deleted after Files(), so it is still in the lists and the walk itself has
        // to test the flag.
        Object(o).Visible = false;
        r.Clear();
        CellWalk();
        EXPECT_TRUE(r.Of(model).empty()) << "kind " << int(kind);
        if (kind != 11) {
            EXPECT_GT(shown, 0u) << "kind " << int(kind) << " is drawn while it exists";
        }
    }
}

// A type without levels leaves out its own objects only; the rest of the list is drawn.
TEST_F(SceneObjectsTest, TypeWithoutLevelsSkipsOnlyItsObjects) {
    const int32_t model = ObjectModel(2, /*partOneWritesDepth=*/true), clear = ObjectModel(2, false);
    const int32_t empty = ObjectType(ObjectKindPlain, {}, {});
    const int32_t opaque = ObjectType(ObjectKindPlain, {100}, {model});
    const int32_t translucent = ObjectType(ObjectKindPlain, {100}, {clear});
    TypeRow(empty).AlwaysRender = false;
    // An object without levels stands before each drawable one. A loop that stopped at such an
    // object, instead of passing over it, would lose the one behind it.
    Place(empty, 0, 20);
    Place(opaque, 0, 20);
    Place(empty, 0, 20);
    Place(translucent, 0, 20);
    Files();
    MeshCallRecorder r;
    RegionWalk();
    CellWalk();
    // Both walks feed one recorder, so a count of 1 also shows that neither object is drawn by
    // both walks.
    EXPECT_EQ(r.Of(model).size(), 1u);
    EXPECT_EQ(r.Of(clear).size(), 1u);

    // The same order is now checked in the always-visible list. Files() has to run again for the
    // changed AlwaysRender to count.
    TypeRow(empty).AlwaysRender = true;
    TypeRow(opaque).AlwaysRender = true;
    Files();
    r.Clear();
    DrawAlwaysVisibleObjects();
    EXPECT_EQ(r.Of(model).size(), 1u);
}

TEST_F(SceneObjectsTest, CastShadowBoxRuleQueuesOnlyWithTheEyeOutside) {
    const int32_t model = ObjectModel(2);
    const int32_t type = ObjectType(ObjectKindPlain, {100}, {model});
    TypeRow(type).CastShadow = 3;
    const int32_t o = Place(type, 0, 0);
    Files();
    // The transformed bounds read next depend on where the model stands, so it has to be placed
    // before they are taken.
    PlaceObjectModel(o, 0);
    // The bounds come in pairs, lowest then highest: x in 0 and 1, y in 2 and 3, z in 4 and 5.
    float b[6];
    Mesh.GetMeshBounds(model, /*transformed=*/true, b);
    // The far z side is pushed out by 1.75 x the top, then every side grows by the margin.
    const float farZ = b[5] + 1.75f * b[3] + 0.25f, rightX = b[1] + 0.25f, midX = (b[0] + b[1]) / 2,
                midY = (b[2] + b[3]) / 2, midZ = (b[4] + b[5]) / 2;
    // The eye is moved 0.05 to either side of the grown box's far z and right x faces, with the
    // other coordinates in the middle of the model's bounds so that one face decides. The last eye
    // is 0.3 above the top, just past the margin of 0.25.
    const struct {
        Vector3Type Eye;
        bool Queued;
    } cases[] = {{{midX, midY, farZ - 0.05f}, false},
                 {{midX, midY, farZ + 0.05f}, true},
                 {{rightX - 0.05f, midY, midZ}, false},
                 {{rightX + 0.05f, midY, midZ}, true},
                 {{midX, b[3] + 0.3f, midZ}, true}};
    for (const auto& c : cases) {
        ShadowVolumeList.clear();
        Eye(c.Eye.x, c.Eye.y, c.Eye.z);
        // Level 0 and the distance of 10 are the same for every case, so only the eye's position
        // can change the result.
        QueueShadowVolume(o, 0, 10);
        EXPECT_EQ(!ShadowVolumeList.empty(), c.Queued) << c.Eye.x << " " << c.Eye.y << " " << c.Eye.z;
    }
}

TEST_F(SceneObjectsTest, ShadowVolumeQueueByModeForceDistanceAndLevel) {
    const int32_t model = ObjectModel(2);
    const int32_t type = ObjectType(ObjectKindPlain, {100, 200}, {model, model});
    const int32_t o = Place(type, 0, 20);
    Files();
    // Mode 2 queues up to and including 96 and only for level 0. Modes 0 and 1 queue nothing here,
    // and mode 5 is tried with both the type's forcible flag and the global force on.
    const struct {
        uint8_t Mode;
        bool Forcible, Force;
        float D;
        int32_t Level;
        bool Queued;
    } cases[] = {
        {2, false, false, 96, 0, true},  {2, false, false, 96.5f, 0, false}, {2, false, false, 10, 1, false},
        {4, false, false, 10, 0, true},  {5, true, true, 10, 0, true},       {1, false, false, 10, 0, false},
        {0, false, false, 10, 0, false},
    };
    for (const auto& c : cases) {
        ShadowVolumeList.clear();
        TypeRow(type).CastShadow = c.Mode;
        TypeRow(type).CastShadowForcible = c.Forcible;
        ShadowVolumeForce = c.Force;
        // The distance and level are taken from the arguments: the object stays at 20 throughout,
        // yet 96.5 keeps it out.
        QueueShadowVolume(o, c.Level, c.D);
        EXPECT_EQ(!ShadowVolumeList.empty(), c.Queued) << int(c.Mode) << " d " << c.D << " level " << c.Level;
    }
    // The values that follow, mode 2 at level 0 and distance 10, would queue the object, so only
    // the global switch can keep the list empty.
    ShadowVolumesOn = false;
    TypeRow(type).CastShadow = 2;
    ShadowVolumeList.clear();
    QueueShadowVolume(o, 0, 10);
    EXPECT_TRUE(ShadowVolumeList.empty());
}

TEST_F(SceneObjectsTest, RegionWalkKeepsLastFramesVolumes) {
    const int32_t model = ObjectModel(2);
    const int32_t type = ObjectType(ObjectKindPlain, {100}, {model});
    TypeRow(type).CastShadow = 2;
    const int32_t o = Place(type, 0, 20);
    Files();
    RegionWalk();
    EXPECT_EQ(ShadowVolumeList, std::vector<int32_t>{o});
    // The walk moves the current list to the previous one and then builds a new one. After the
    // second walk the deleted object is therefore only in the previous list, which is how a volume
    // no longer wanted can be told from one still in use.
    Object(o).Visible = false;
    RegionWalk();
    EXPECT_TRUE(ShadowVolumeList.empty());
    EXPECT_EQ(PreviousShadowVolumeList, std::vector<int32_t>{o});
}

TEST_F(SceneObjectsTest, GlowObjectDrawsPartOneThenBlendsTheRestAndSetsTheFarPlane) {
    const int32_t model = ObjectModel(4);
    const int32_t type = ObjectType(ObjectKindGlow, {100}, {model});
    TypeRow(type).AlwaysRender = true;
    Place(type, 0, 20);
    Files();
    MeshCallRecorder r;
    DrawAlwaysVisibleObjects();
    std::vector<std::pair<MeshCallKind, int32_t>> drawn;
    for (const RecordedMeshCall& c : r.Of(model)) drawn.push_back({c.Kind, c.Part});
    // Part 1 comes first as an ordinary mesh and the other parts are blended over it in rising
    // order.
    const std::vector<std::pair<MeshCallKind, int32_t>> expected = {{MeshCallKind::Mesh, 1},
                                                                    {MeshCallKind::Blended, 2},
                                                                    {MeshCallKind::Blended, 3},
                                                                    {MeshCallKind::Blended, 4}};
    EXPECT_EQ(drawn, expected);
    // The far plane is read after the pass has ended, so the glow object's setting is still in
    // force for whatever is drawn next.
    EXPECT_FLOAT_EQ(Camera.GetCameraFar(), GlowFarPlane);
}

TEST_F(SceneObjectsTest, TwoDMenuSkipsEveryObjectPass) {
    const int32_t model = ObjectModel(2, false);
    const int32_t type = ObjectType(ObjectKindPlain, {100}, {model});
    TypeRow(type).AlwaysRender = true;
    Place(type, 0, 20);
    // The second type lacks AlwaysRender and its part 1 writes no depth, so it is work for the
    // cell walk, while the first type is work for the always-visible list. Without the menu both
    // would be drawn.
    Place(ObjectType(ObjectKindPlain, {100}, {model}), 0, 20);
    Files();
    Menu2DShown = true;
    MeshCallRecorder r;
    DrawAlwaysVisibleObjects();
    RegionWalk();
    CellWalk();
    EXPECT_TRUE(r.Calls().empty());
}

// The region walk does not run at all under a 2D menu: the volume lists stay as the last
// walk left them, so the frame after the menu releases what left the list before it.
TEST_F(SceneObjectsTest, TwoDMenuLeavesTheVolumeListsAsTheyWere) {
    const int32_t model = ObjectModel(2);
    const int32_t type = ObjectType(ObjectKindPlain, {100}, {model});
    TypeRow(type).CastShadow = 2;
    const int32_t o = Place(type, 0, 20);
    Files();
    RegionWalk();
    ASSERT_EQ(ShadowVolumeList, std::vector<int32_t>{o});
    // The 7 is a marker that no walk over this map could produce. A walk that ran under the menu
    // would replace it with the object's own number.
    PreviousShadowVolumeList = {7};
    Menu2DShown = true;
    RegionWalk();
    EXPECT_EQ(ShadowVolumeList, std::vector<int32_t>{o});
    EXPECT_EQ(PreviousShadowVolumeList, std::vector<int32_t>{7});
}

}  // namespace
