// The 2D layer's vertex data and draws: screen quads, glyphs, panels, the fixed quads,
// the letterbox bars and sprites.
#include "tests/graphics/DrawTestSupport.h"

#include <functional>
#include <string>

#include "platform/DrawStates.h"

namespace {

using Mesh2DTest = DrawTest;

// Source corners are inclusive pixel positions, so a quad from 0 to 63 is 64 wide. The Expect
// fields are the screen corners after scaling and any stretch to the screen.
struct QuadCase {
    const char* What;
    int32_t Left, Top, Right, Bottom;
    float X, Y, ScaleX, ScaleY;
    float ExpectLeft, ExpectTop, ExpectRight, ExpectBottom;
};

TEST_F(Mesh2DTest, ScreenQuadVerticesFollowTheSourceRectangle) {
    // Each expected far corner is the position plus (last - first + 1) times the scale. In
    // "scaled", 767 - 512 + 1 = 256 pixels, so 100 + 256 x 0.5 = 228 across and 50 + 256 x 2 = 562
    // down. In the last two rows, 1024 source pixels exceed the 800 by 600 screen. That axis then
    // ignores its position and runs from 0 to 599 or 799, while the other axis keeps the plain
    // rule.
    const QuadCase cases[] = {
        {"plain", 0, 0, 63, 31, 10, 20, 1, 1, 10, 20, 74, 52},
        {"scaled", 512, 256, 767, 511, 100, 50, 0.5f, 2, 100, 50, 228, 562},
        {"taller than the screen", 0, 0, 63, 1023, 10, 20, 1, 1, 10, 0, 74, 599},
        {"wider than the screen", 0, 0, 1023, 15, 10, 20, 1, 1, 0, 20, 799, 36},
    };
    for (const QuadCase& c : cases) {
        SCOPED_TRACE(c.What);
        // List 0 is reused by every case, so without the clear the second case would find four
        // triangles and read the first case's vertices.
        Mesh.ClearScreenQuads(0);
        Mesh.AddScreenQuad(0, 2,
                           {.Source = {c.Left, c.Top, c.Right, c.Bottom},
                            .X = c.X,
                            .Y = c.Y,
                            .Colour = 0x80112233u,
                            .ScaleX = c.ScaleX,
                            .ScaleY = c.ScaleY});
        const MeshMenuItemType& l = Mesh.ScreenQuadLists[0];
        ASSERT_EQ(l.TriangleCount, 2);
        // Colours are held one per quad, not one per vertex. The draw needs them that way because
        // it sets the texture factor separately for each quad.
        ASSERT_EQ(l.Colors, std::vector<uint32_t>{0x80112233u});
        const ScreenVertexType* v = l.Vertices.data();
        // The corners run top left, bottom left, bottom right, then bottom right, top right, top
        // left: two triangles sharing the diagonal. Vertex 2 is therefore the bottom right corner,
        // which the other tests in this file read to check a quad's size.
        const float xs[6] = {c.ExpectLeft,  c.ExpectLeft,  c.ExpectRight,
                             c.ExpectRight, c.ExpectRight, c.ExpectLeft};
        const float ys[6] = {c.ExpectTop,    c.ExpectBottom, c.ExpectBottom,
                             c.ExpectBottom, c.ExpectTop,    c.ExpectTop};
        // The position counts the last pixel in, but the texture coordinate does not: "plain" is
        // 64 pixels wide on screen, yet its u1 is 63 / 1024. Clamping to the screen leaves the
        // coordinates alone, so an oversized source is squeezed rather than cropped.
        const float u0 = float(c.Left) / 1024, u1 = float(c.Right) / 1024;  // right / 1024, as glyphs
        const float v0 = float(c.Top) / 1024, v1 = float(c.Bottom) / 1024;
        const float us[6] = {u0, u0, u1, u1, u1, u0}, vs[6] = {v0, v1, v1, v1, v0, v0};
        for (int i = 0; i < 6; ++i) {
            EXPECT_FLOAT_EQ(v[i].X, xs[i]) << i;
            EXPECT_FLOAT_EQ(v[i].Y, ys[i]) << i;
            EXPECT_FLOAT_EQ(v[i].U, us[i]) << i;
            EXPECT_FLOAT_EQ(v[i].V, vs[i]) << i;
            EXPECT_EQ(v[i].Z, 0.0f);
            EXPECT_EQ(v[i].Rhw, 1.0f);
            EXPECT_EQ(v[i].Diffuse, 0xFFFFFFFFu);  // the colour goes to the texture factor
        }
    }
}

TEST_F(Mesh2DTest, ScreenQuadListsHoldFiveHundredAndTwelveQuads) {
    // One quad more than the list holds. The 513th must be dropped whole, with neither its
    // triangles nor its texture row stored, or the two would stop matching.
    for (int i = 0; i < 513; ++i) Mesh.AddScreenQuad(1, 2, {.Source = {0, 0, 1, 1}, .X = float(i)});
    EXPECT_EQ(Mesh.ScreenQuadLists[1].TriangleCount, ScreenQuadTriangles);
    EXPECT_EQ(Mesh.ScreenQuadLists[1].TextureRows.size(), 512u);
    Mesh.AddScreenQuad(2, 2, {.Source = {0, 0, 1, 1}, .Colour = 0});  // no list 2
    Mesh.AddScreenQuad(-1, 2, {.Source = {0, 0, 1, 1}, .Colour = 0});
    // List 0 is the neighbour that a bad index of -1 or 2 might have been turned into, so it must
    // still be empty.
    EXPECT_EQ(Mesh.ScreenQuadLists[0].TriangleCount, 0);
}

TEST_F(Mesh2DTest, ScreenQuadDrawsFadeTheFactorAndSkipRowZero) {
    const int32_t picture = AddTexture("PICTURE", /*translucent=*/false, /*dds=*/false);
    Mesh.AddScreenQuad(0, picture, {.Source = {0, 0, 9, 9}, .Colour = 0xFF405060u});
    // This quad keeps its place in the list although it is skipped when drawing. That is why the
    // third quad's vertices start at 12 (two quads of six) and not at 6.
    Mesh.AddScreenQuad(0, 0, {.Source = {0, 0, 9, 9}});  // row 0 ("NONE"): stored, not drawn
    Mesh.AddScreenQuad(0, picture, {.Source = {0, 0, 9, 9}, .X = 50, .Colour = 0x80FFFFFFu});
    struct Case {
        float Fade;
        uint32_t First, Third;
    };
    // Only the alpha byte fades, and the product is cut off, not rounded: 255 x 0.5 = 127.5 gives
    // 0x7F, and 128 x 0.5 gives 0x40. A fade of 2 counts as 1. The fade itself is limited, not the
    // resulting alpha, since otherwise 0x80 would come out as 0xFF.
    const Case cases[] = {{1, 0xFF405060u, 0x80FFFFFFu},
                          {0.5f, 0x7F405060u, 0x40FFFFFFu},
                          {0, 0x00405060u, 0x00FFFFFFu},
                          {2, 0xFF405060u, 0x80FFFFFFu}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Fade);
        Device->ClearRecordLog();
        Mesh.DrawScreenQuads(0, true, c.Fade);
        const auto snaps = Snapshots(Log());
        ASSERT_EQ(snaps.size(), 2u);
        EXPECT_EQ(snaps[0].R(RenderStateId::TextureFactor), c.First);
        EXPECT_EQ(snaps[1].R(RenderStateId::TextureFactor), c.Third);
        EXPECT_EQ(snaps[0].Draw.state, 0);   // from vertex 0
        EXPECT_EQ(snaps[1].Draw.state, 12);  // the third quad's vertices
        EXPECT_EQ(snaps[1].Draw.value, 2u);
        const auto drawn = DrawnVertices<ScreenVertexType>(snaps[1].Draw);
        ASSERT_EQ(drawn.size(), 6u);
        // Vertex 2 is the bottom right corner: x 50 plus the 10 pixels from 0 to 9.
        EXPECT_EQ(drawn[2].X, 60.0f);
        for (const DrawSnapshot& s : snaps) {
            EXPECT_EQ(s.Texture[0], Image(picture));
            EXPECT_EQ(s.Texture[1], 0);
            EXPECT_EQ(s.Draw.format, FormatScreenVertex);
            EXPECT_EQ(s.Draw.stride, 28);
            // Quads are painted in list order over whatever is there: the depth test lets them all
            // through, and they write no depth that could hide later draws.
            EXPECT_EQ(s.R(RenderStateId::ZFunc), CompareFunc::Always);
            EXPECT_EQ(s.R(RenderStateId::ZWriteEnable), 0u);
            EXPECT_EQ(s.R(RenderStateId::AlphaBlendEnable), 1u);
            EXPECT_EQ(s.R(RenderStateId::BlendOp), BlendOperation::Add);
            EXPECT_EQ(s.R(RenderStateId::FogEnable), 0u);
            EXPECT_EQ(s.R(RenderStateId::Lighting), 0u);
            // The stored vertices are white, so the quad's colour and its fade reach the picture
            // only through the texture factor.
            EXPECT_EQ(s.S(0, TextureStageStateId::ColorArg2), TextureArg::TFactor);
            EXPECT_EQ(s.S(0, TextureStageStateId::AlphaOp), TextureOp::Modulate);
        }
    }
    Mesh.ClearScreenQuads(0);
    Device->ClearRecordLog();
    // An empty list sends nothing at all, not even the state changes that come before a draw.
    Mesh.DrawScreenQuads(0, true, 1);
    EXPECT_TRUE(Log().empty());
}

TEST_F(Mesh2DTest, GlyphsCarryTheirColourAndFontCoordinates) {
    const int32_t font = AddTexture("FONT", /*translucent=*/false, /*dds=*/false);
    Mesh.SetFontTexture(font);
    Mesh.AddGlyph(1, {.Source = {0, 0, 16, 16}, .X = 100, .Y = 200, .Colour = 0xFFFF0000u});
    // Glyph rectangles exclude their right and bottom edges, unlike those of screen quads. This
    // one is (24 - 16) x 2 = 16 wide and (48 - 32) x 0.5 = 8 high, so it ends at x 132 and y 208.
    // Its texture coordinates are divided by 512, not 1024.
    Mesh.AddGlyph(
        1,
        {.Source = {16, 32, 24, 48}, .X = 116, .Y = 200, .Colour = 0xFF00FF00u, .ScaleX = 2, .ScaleY = 0.5f});
    EXPECT_EQ(Mesh.Font.TriangleCount[1], 4);
    const ScreenVertexType* v = Mesh.Font.Vertices[1].data();
    EXPECT_EQ(v[0].X, 100.0f);
    EXPECT_EQ(v[2].X, 116.0f);  // 16 wide: no "+ 1"
    EXPECT_EQ(v[2].Y, 216.0f);
    EXPECT_FLOAT_EQ(v[2].U, 0.03125f);
    EXPECT_FLOAT_EQ(v[2].V, 0.03125f);
    EXPECT_EQ(v[0].Diffuse, 0xFFFF0000u);
    // The second glyph starts at vertex 6, so 8 is its bottom right corner, and 6 and 7 are its
    // top left and bottom left.
    EXPECT_EQ(v[8].X, 116.0f + 16);
    EXPECT_EQ(v[8].Y, 208.0f);
    EXPECT_FLOAT_EQ(v[6].U, 16.0f / 512);
    EXPECT_FLOAT_EQ(v[7].V, 48.0f / 512);

    // The glyphs above went to batch 1. Each batch is drawn by itself, so batch 0 has nothing to
    // send.
    Mesh.DrawGlyphs(true, 0);  // empty batch
    EXPECT_TRUE(Log().empty());
    Mesh.DrawGlyphs(true, 1);
    const auto snaps = Snapshots(Log());
    ASSERT_EQ(snaps.size(), 1u);
    EXPECT_EQ(snaps[0].Draw.value, 4u);
    EXPECT_EQ(snaps[0].Texture[0], Image(font));
    // Glyph colour comes from the vertices, not from the texture factor, so one draw call can show
    // both the red and the green glyph.
    EXPECT_EQ(snaps[0].S(0, TextureStageStateId::ColorArg2), TextureArg::Diffuse);
    EXPECT_EQ(snaps[0].S(1, TextureStageStateId::AlphaArg2), TextureArg::Diffuse);
    EXPECT_EQ(DrawnVertices<ScreenVertexType>(snaps[0].Draw)[6].Diffuse, 0xFF00FF00u);

    // 4100 glyphs ask for 8200 triangles, but the count stops at GlyphTriangles and further glyphs
    // are ignored.
    for (int i = 0; i < 4100; ++i) Mesh.AddGlyph(0, {.Source = {0, 0, 1, 1}});
    EXPECT_EQ(Mesh.Font.TriangleCount[0], GlyphTriangles);
    Mesh.ClearGlyphs();
    EXPECT_EQ(Mesh.Font.TriangleCount[0] + Mesh.Font.TriangleCount[1], 0);
    // Clearing forgets the font row as well as the vertices of both batches.
    EXPECT_EQ(Mesh.Font.TextureRow, -1);
}

TEST_F(Mesh2DTest, PanelsNeedTheEngineAndDrawTheirQuad) {
    const int32_t row = AddTexture("PANEL", /*translucent=*/false, /*dds=*/false);
    // The engine flag is a global, so it must be set back before the rest of the test. The refused
    // panel takes no slot: the next one still gets index 0.
    MeshEngineReady = false;
    EXPECT_EQ(Mesh.AddPanel(0, 0, 799, 255, row, 0xFFFFFFFFu), -1);
    MeshEngineReady = true;
    const int32_t panel =
        Mesh.AddPanel(/*left=*/0, /*top=*/0, /*right=*/799, /*bottom=*/255, row, /*colour=*/0xC0FFFFFFu);
    ASSERT_EQ(panel, 0);
    Mesh.DrawPanel(1);
    Mesh.DrawPanel(-1);
    EXPECT_TRUE(Log().empty());
    Mesh.DrawPanel(panel);
    const auto snaps = Snapshots(Log());
    ASSERT_EQ(snaps.size(), 1u);
    EXPECT_EQ(snaps[0].Texture[0], Image(row));
    const auto drawn = DrawnVertices<ScreenVertexType>(snaps[0].Draw);
    ASSERT_EQ(drawn.size(), 6u);
    // A panel uses its corners exactly as given, with no added pixel, and its texture spans the
    // whole 0 to 1 range whatever the panel's size.
    EXPECT_EQ(drawn[2].X, 799.0f);
    EXPECT_EQ(drawn[2].Y, 255.0f);
    EXPECT_EQ(drawn[2].U, 1.0f);
    EXPECT_EQ(drawn[0].Diffuse, 0xC0FFFFFFu);
}

TEST_F(Mesh2DTest, FixedQuadsAndBars) {
    const int32_t row = AddTexture("GLOW", /*translucent=*/false, /*dds=*/false);
    // With neither a texture row nor a texture object there is nothing to show, so each call must
    // leave the device untouched. For the combine quad, naming only a second row is not enough.
    Mesh.DrawFullScreenQuad(-1, 0);
    Mesh.DrawOverlayQuad(-1, 0);
    Mesh.DrawCombineQuad(-1, 2, 0, 0);
    Mesh.DrawShadowMapQuad(-1, 0);
    Mesh.DrawMovieBars(-1);
    EXPECT_TRUE(Log().empty());

    Mesh.DrawFullScreenQuad(row, 0);
    auto snaps = Snapshots(Log());
    ASSERT_EQ(snaps.size(), 1u);
    // This quad sets no render states of its own, so its caller must have set up depth and
    // blending beforehand.
    EXPECT_EQ(CountRecords(Log(), DrawRecordKind::RenderState), 0);  // no state changed
    EXPECT_EQ(DrawnVertices<ScreenVertexType>(snaps[0].Draw)[2].X, 256.0f);

    Device->ClearRecordLog();
    Mesh.DrawOverlayQuad(row, 0);
    snaps = Snapshots(Log());
    ASSERT_EQ(snaps.size(), 1u);
    EXPECT_EQ(snaps[0].R(RenderStateId::ZFunc), CompareFunc::Always);
    EXPECT_EQ(snaps[0].R(RenderStateId::Lighting), 0u);
    auto v = DrawnVertices<ScreenVertexType>(snaps[0].Draw);
    // The overlay starts one pixel outside the top left corner and ends at the full 800 by 600, so
    // it covers the screen edges.
    EXPECT_EQ(v[0].X, -1.0f);
    EXPECT_EQ(v[0].Y, -1.0f);
    EXPECT_EQ(v[2].X, 800.0f);
    EXPECT_EQ(v[2].Y, 600.0f);

    Device->ClearRecordLog();
    const TextureId object = Device->CreateTexture(4, 4, 1, FormatA8R8G8B8);
    // Each of the two pictures can come from a row or directly from a texture object. Here stage 0
    // takes the row's image, and stage 1 takes the object because its row is -1.
    Mesh.DrawCombineQuad(row, -1, 0, object);
    snaps = Snapshots(Log());
    ASSERT_EQ(snaps.size(), 1u);
    EXPECT_EQ(snaps[0].Texture[0], Image(row));
    EXPECT_EQ(snaps[0].Texture[1], object);
    EXPECT_EQ(snaps[0].Draw.format, FormatScreenVertex2);
    EXPECT_EQ(DrawnVertices<ScreenVertex2Type>(snaps[0].Draw)[2].V2, 1.0f);

    Device->ClearRecordLog();
    Mesh.DrawShadowMapQuad(-1, object);
    snaps = Snapshots(Log());
    ASSERT_EQ(snaps.size(), 1u);
    EXPECT_EQ(DrawnVertices<ScreenVertexType>(snaps[0].Draw)[2].X, 1024.0f);
    EXPECT_EQ(DrawnVertices<ScreenVertexType>(snaps[0].Draw)[2].Y, 512.0f);

    Device->ClearRecordLog();
    Mesh.DrawMovieBars(1);
    snaps = Snapshots(Log());
    ASSERT_EQ(snaps.size(), 1u);
    EXPECT_EQ(snaps[0].Draw.value, 4u);
    v = DrawnVertices<ScreenVertexType>(snaps[0].Draw);
    ASSERT_EQ(v.size(), 12u);
    // The bars frame a picture 480 high. Vertices 0 to 5 are the top bar, from 0 to 60, and 6 to
    // 11 the bottom bar, from 600 - 60 = 540 down to 600.
    EXPECT_EQ(v[1].Y, 60.0f);  // (600 - 480) div 2
    EXPECT_EQ(v[6].Y, 540.0f);
    EXPECT_EQ(v[8].Y, 600.0f);
    EXPECT_EQ(v[8].X, 800.0f);
    // After the bars, the depth test is back at Less with depth writes on, so a later draw in the
    // world is not left with the 2D settings.
    EXPECT_EQ(Device->GetRenderState(RenderStateId::ZFunc), CompareFunc::Less);
    EXPECT_EQ(Device->GetRenderState(RenderStateId::ZWriteEnable), 1u);
}

// The overlays (the views' pictures and the mask over the whole screen), the letterbox bars
// and the shadow map's copy show their picture as it is, whatever texture stages the draw
// before them left. The world's last pass before the overlays may be the water, whose bump
// layer leaves stage 0 passing the vertex colour through without its texels: the fallen
// player's dark veil came out white, at the mask picture's alpha, over a pond at night.
TEST_F(Mesh2DTest, TheFixedQuadsShowTheirPictureWhateverStagesTheDrawBeforeLeft) {
    using TSS = TextureStageStateId;
    const int32_t row = AddTexture("MASK00", /*translucent=*/false, /*dds=*/true);
    // A leftover texture for stage 1. Some of the setups bind it, so the quad has to unbind that
    // stage as well as switch it off.
    const TextureId other = Device->CreateTexture(4, 4, 1, FormatA8R8G8B8);
    const struct {
        const char* Left;
        std::function<void(TDrawDevice&)> Leave;
    } before[] = {
        {"the water's bump layer",
         [other](TDrawDevice& d) {
             ApplyDeviceStates(d, std::array{StageState(0, TSS::ColorOp, TextureOp::BumpEnvMapLuminance),
                                             StageState(0, TSS::ColorArg2, TextureArg::Current),
                                             StageState(0, TSS::AlphaOp, TextureOp::SelectArg1),
                                             StageState(1, TSS::ColorOp, TextureOp::AddSigned2x),
                                             StageState(1, TSS::TexCoordIndex, 1)});
             d.SetTexture(1, other);
         }},
        {"the volumes' shade, its colour alone",
         [](TDrawDevice& d) {
             ApplyDeviceStates(d, std::array{StageState(0, TSS::ColorOp, TextureOp::SelectArg2),
                                             StageState(0, TSS::AlphaOp, TextureOp::SelectArg2),
                                             StageState(1, TSS::ColorOp, TextureOp::Disable)});
         }},
        {"a two-texture part adding its overlay",
         [other](TDrawDevice& d) {
             ApplyDeviceStates(d, StageOps(0, TextureOp::Modulate2x, TextureArg::Diffuse, TextureOp::SelectArg1,
                                           TextureArg::Diffuse));
             ApplyDeviceStates(d, StageOps(1, TextureOp::Add, TextureArg::Current, TextureOp::SelectArg1,
                                           TextureArg::Diffuse));
             d.SetTexture(1, other);
         }},
        {"a screen quad faded out by its factor",
         [](TDrawDevice& d) {
             // The operations here are already the ones the quads need; only the second arguments
             // differ. A quad that reset just its operations would be multiplied by a factor with
             // alpha 0 and vanish.
             ApplyDeviceStates(d, StageOps(0, TextureOp::Modulate, TextureArg::TFactor, TextureOp::Modulate,
                                           TextureArg::TFactor));
             d.SetRenderState(RenderStateId::TextureFactor, 0x00FFFFFFu);
         }},
    };
    // The combine quad could not join this table, as it binds a second picture and the checks
    // below demand a single active stage.
    const struct {
        const char* What;
        std::function<void()> Draw;
    } quads[] = {
        {"overlay", [row] { Mesh.DrawOverlayQuad(row, 0); }},
        {"letterbox bars", [row] { Mesh.DrawMovieBars(row); }},
        {"shadow map copy", [row] { Mesh.DrawShadowMapQuad(row, 0); }},
    };
    for (const auto& b : before)
        for (const auto& q : quads) {
            SCOPED_TRACE(std::string(q.What) + " after " + b.Left);
            b.Leave(*Device);
            // Cleared after the leftover states are set, so the log holds only what the quad
            // itself sends.
            Device->ClearRecordLog();
            q.Draw();
            const auto snaps = Snapshots(Log());
            ASSERT_EQ(snaps.size(), 1u);
            // One stage: the picture times the quad's white, in colour and in alpha.
            EXPECT_EQ(snaps[0].Draw.activeStages, 1);
            // These reads ask the device after the call, so they also fix what the quad leaves
            // behind for the next draw.
            EXPECT_EQ(Device->GetTexture(0), Image(row));
            EXPECT_EQ(Device->GetTexture(1), 0);
            EXPECT_EQ(Device->GetTextureStageState(0, TSS::TexCoordIndex), 0u);
            EXPECT_EQ(Device->GetTextureStageState(0, TSS::ColorOp), TextureOp::Modulate);
            EXPECT_EQ(Device->GetTextureStageState(0, TSS::ColorArg1), TextureArg::Texture);
            EXPECT_EQ(Device->GetTextureStageState(0, TSS::ColorArg2), TextureArg::Diffuse);
            EXPECT_EQ(Device->GetTextureStageState(0, TSS::AlphaOp), TextureOp::Modulate);
            EXPECT_EQ(Device->GetTextureStageState(0, TSS::AlphaArg1), TextureArg::Texture);
            EXPECT_EQ(Device->GetTextureStageState(0, TSS::AlphaArg2), TextureArg::Diffuse);
        }
}

TEST_F(Mesh2DTest, SpritesDrawTheRowsImageAndRestoreStates) {
    const int32_t row = AddTexture("ICON", /*translucent=*/false, /*dds=*/false);
    // A row of -1 and a texture object of 0 both mean no picture, and the call returns without
    // touching the device.
    Mesh.DrawSprite(/*row=*/-1, /*source=*/nullptr, /*x=*/0, /*y=*/0, /*colour=*/0xFFFFFFFFu);
    Mesh.DrawSpriteTexture(/*textureObject=*/0, /*source=*/nullptr, /*x=*/0, /*y=*/0, /*colour=*/0xFFFFFFFFu);
    EXPECT_TRUE(Log().empty());
    // Set to a known value first, so that the check after the draw can tell that the sprite put
    // the depth setting back.
    Device->SetRenderState(RenderStateId::ZEnable, 1);
    const ScreenRectType source{0, 0, 4, 4};
    Mesh.DrawSprite(row, &source, 10, 20, 0xFFFFFFFFu);
    const auto snaps = Snapshots(Log());
    ASSERT_EQ(snaps.size(), 1u);
    EXPECT_EQ(snaps[0].Texture[0], Image(row));
    EXPECT_EQ(Device->GetRenderState(RenderStateId::ZEnable), 1u);
    // Drawing by row counts as a use of that texture.
    EXPECT_GT(Mesh.TextureList[size_t(row)].UseCounter, 0);
}

// Every sprite draw goes through the one sprite object of the device: made at the first
// draw (or by program start), kept for the next, released with the mesh engine's drawing.
TEST_F(Mesh2DTest, SpriteDrawsShareTheOneSpriteObject) {
    const int32_t row = AddTexture("ICON", /*translucent=*/false, /*dds=*/false);
    // The test depends on no sprite object existing yet; otherwise it could not show that the
    // first draw makes one.
    ASSERT_EQ(SpriteObject, nullptr);
    Mesh.DrawSprite(row, nullptr, 10, 20, 0xFFFFFFFFu);
    TDrawSprite* const first = SpriteObject;
    ASSERT_NE(first, nullptr);
    Mesh.DrawSprite(row, nullptr, 30, 20, 0xFFFFFFFFu);
    EXPECT_EQ(SpriteObject, first);
    // Asking for the sprite directly must return the existing object, not a second one.
    EXPECT_EQ(DeviceSprite(), first);
    // Its buffer lives on the device until the engine's drawing is released.
    ResetMesh();
    EXPECT_EQ(SpriteObject, nullptr);
    EXPECT_EQ(Device->VertexBufferCount(), 0);
}

}  // namespace
