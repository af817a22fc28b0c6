// The text queue: wrapping, one line of glyphs, the caret, the upload decision, the
// message area, the labels in the scene and the start-up screens.
#include "tests/support/InterfaceTestSupport.h"

#include <cstring>

#include "base/UnitUtils.h"
#include "render/UnitLoadingScreen.h"
#include "render/UnitMeshSlots.h"
#include "world/UnitWorldClocks.h"

namespace {

using TextTest = InterfaceTest;

// The width in pixels at scale 1, taken from the glyph table. The tests write their expected
// positions as multiples of it, so the numbers follow whatever font the fixture sets up.
int32_t Advance(const char* text) { return TextPixelWidth(text); }

// A line has to stay below the width: text that reaches it exactly is already too wide. With
// letters and space all a wide, "ab cd" is 5a, so at width 5a "cd" moves down and the space stays
// behind on "ab ".
TEST_F(TextTest, WrapTextBreaksBeforeTheWordThatReachesTheWidth) {
    const int32_t a = Advance("a");
    ASSERT_GT(a, 0);
    ASSERT_EQ(Advance(" "), a);  // the space is as wide as a letter
    struct Case {
        const char* What;
        const char* Text;
        int32_t Width;
        float Scale;
        std::vector<std::string> Lines;
    };
    // A word too wide for a whole line first leaves the line it is on, even an empty one, hence
    // the leading "". It is then cut by characters until the rest fits: at 2a + 1, "a" is cut off
    // and "bc" (2a) stays below the width, while at 2a the rest "bc" reaches it and is cut again.
    const Case cases[] = {
        {"fits", "ab cd", 100 * a, 1, {"ab cd"}},
        {"the next word reaches the width exactly", "ab cd", 5 * a, 1, {"ab ", "cd"}},
        {"one pixel more keeps it", "ab cd", 5 * a + 1, 1, {"ab cd"}},
        {"narrower than the word: empty first line, then a character a line",
         "abc",
         2 * a,
         1,
         {"", "a", "b", "c"}},
        {"until the rest fits", "abc", 2 * a + 1, 1, {"", "a", "bc"}},
        {"half scale fits twice as much", "ab cd", 5 * a / 2 + 1, 0.5f, {"ab cd"}},
        {"empty text", "", 100, 1, {""}},
        // Rounding takes halves to even; "x" is 7 wide, "y" and "z" 8 ("xyz" 23), "w" 5.
        {"the word: 1.5 x 23 = 34.5 gives 34, below the width 35", "xyz", 35, 1.5f, {"xyz"}},
        {"34 reaches the width 34: the word moves on", "xyz", 34, 1.5f, {"", "x", "yz"}},
        {"the pen: 1.5 x 7 = 10.5 gives 10, and 10 + 8 stays below 19", "xw", 19, 1.5f, {"xw"}},
    };
    // A glyph's width here is right minus left, so these are 7, 8, 8 and 5 wide. The widths in the
    // table above were worked out from "a" and the space, which these lines leave alone.
    FontGlyphs[uint8_t('x')] = FontGlyphType{0, 0, 7, 12};
    FontGlyphs[uint8_t('y')] = FontGlyphType{10, 0, 18, 12};
    FontGlyphs[uint8_t('z')] = FontGlyphType{20, 0, 28, 12};
    FontGlyphs[uint8_t('w')] = FontGlyphType{30, 0, 35, 12};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(WrapText(c.Text, c.Width, c.Scale), c.Lines);
    }
}

// The layout's "round" takes halves to the even integer (the wrapping's rows are with the
// wrapping). Each row puts one quantity on an exact half with glyphs of known widths: "a" 7,
// "d" 5.
TEST_F(TextTest, LayoutRoundsHalvesToEven) {
    FontGlyphs[uint8_t('a')] = FontGlyphType{0, 0, 7, 12};
    FontGlyphs[uint8_t('d')] = FontGlyphType{30, 0, 35, 12};
    // One direct call of DrawTextLine with the positions it must give. X is the left edge, the
    // centre or the right edge of the text, for Align 0, 1 and 2.
    struct DrawCase {
        const char* What;
        const char* Text;
        int32_t X;
        uint8_t Align;
        float Scale;
        std::vector<float> GlyphX;  // each glyph's left edge
        int32_t CaretX;
    };
    // The caret is placed from the rounded width of the whole text, not from the last glyph's pen.
    // For "dd" at half scale the second glyph stands at 100 + 2, but the caret at 100 + round(10 x
    // 0.5) = 105; adding up rounded glyph widths would give 104. The centred "d" starts at 98 and
    // its caret follows at 98 + round(6.25) = 104.
    const DrawCase draws[] = {
        {"the pen: 0.5 x 5 = 2.5 gives 2", "dd", 100, 0, 0.5f, {100, 102}, 105},
        {"centred: (5 div 2) x 1.25 = 2.5 gives 2", "d", 100, 1, 1.25f, {98}, 104},
        {"right-aligned: 5 x 0.5 = 2.5 gives 2", "d", 100, 2, 0.5f, {98}, 100},
        {"right-aligned: 7 x 1.5 = 10.5 gives 10", "a", 100, 2, 1.5f, {90}, 100},
    };
    for (const DrawCase& c : draws) {
        SCOPED_TRACE(c.What);
        FreshFrame();
        DrawTextLine(c.X, 40, c.Text, c.Align, 0xFFFFFFFFu, c.Scale, /*batch=*/0, /*caret=*/true);
        // Each glyph is a quad of two triangles with six vertices of its own, so vertex 6 * i is
        // the first one of glyph i and carries its left edge.
        ASSERT_EQ(Mesh.Font.TriangleCount[0], int32_t(2 * c.GlyphX.size()));
        for (size_t i = 0; i < c.GlyphX.size(); ++i) EXPECT_FLOAT_EQ(Mesh.Font.Vertices[0][6 * i].X, c.GlyphX[i]);
        EXPECT_EQ(Caret.X, c.CaretX);
    }

    // Wrapped lines go down by round(20 x scale): 12.5 gives 12, 22.5 gives 22, 17.5 gives 18.
    for (const auto& [scale, pitch] : {std::pair{0.625f, 12}, std::pair{1.125f, 22}, std::pair{0.875f, 18}}) {
        SCOPED_TRACE(scale);
        FreshFrame();
        // Width 1 pushes "a" off the first line, so the only glyph queued belongs to the second
        // line and its Y shows the line pitch directly.
        ASSERT_EQ(WriteText(0, 100, "a", {.Scale = scale, .Width = 1}), 2);  // "", "a"
        ASSERT_EQ(Mesh.Font.TriangleCount[0], 2);
        EXPECT_FLOAT_EQ(Mesh.Font.Vertices[0][0].Y, float(100 + pitch));
    }

    // The message area's scroll: round(32 x 1/64) = round(0.5) gives 0.
    ClearMessages();
    AddMessageLine("last", 0);
    // Set after the line is added, since MessageFade stands at 1 once a message has come in. The
    // newest row rests at 300 - 320 + 32 x 7 = 204; rounding the half up would give 205.
    MessageFade = 1.0f / 64;
    FreshFrame();
    DrawMessages();
    ASSERT_EQ(WriteTextCount, 1);
    EXPECT_EQ(WriteTextList[0].Y, 300 - 320 + 32 * 7);
}

TEST_F(TextTest, CharactersWithoutAGlyphDisappearFromLinesAndCaret) {
    FontGlyphs[1] = FontGlyphType{40, 40, 40, 52};  // no width
    // The literal is split because a hex escape takes every hex digit that follows: "\x01b" would
    // be the single character 0x1B, not character 1 and then "b".
    EXPECT_EQ(WrapText("a\x01"
                       "b",
                       1000, 1),
              std::vector<std::string>{"ab"});
    WriteText(100, 50,
              "a\x01"
              "b",
              {.Width = 1000, .Caret = true});
    // Two glyphs of two triangles each: the character without width adds neither a quad nor any
    // distance to the caret.
    EXPECT_EQ(Mesh.Font.TriangleCount[0], 4);
    EXPECT_EQ(Caret.X, 100 + Advance("ab"));

    FontTexture = -1;  // no font: one empty line, nothing queued, the caret keeps its place
    EXPECT_EQ(WrapText("abc", 1000, 1), std::vector<std::string>{""});
    FreshFrame();
    // A marker value, so that the checks below can tell a caret left in place from one set to the
    // text's start at 300.
    Caret.X = 7;
    WriteText(300, 60, "abc", {.Colour = 0xFF00FF00u, .Scale = 0.5f, .Width = 1000, .Caret = true});
    EXPECT_EQ(Caret.Y, 0);  // the queued text wraps to one empty line: nothing to draw
    // Called directly, the line function still takes over the caret's Y, colour and scale when
    // there is no font; only X is left as it was, because no text was laid out to stand behind.
    DrawTextLine(300, 60, "abc", 0, 0xFF00FF00u, 0.5f, 0, /*caret=*/true);
    EXPECT_EQ(Mesh.Font.TriangleCount[0], 0);
    EXPECT_EQ(Caret.X, 7);
    EXPECT_EQ(Caret.Y, 60);
    EXPECT_EQ(Caret.Colour, 0xFF00FF00u);
    EXPECT_EQ(Caret.Scale, 0.5f);
}

TEST_F(TextTest, AlignmentMovesTheStartAndStopsAtTheLeftEdge) {
    const int32_t w = Advance("abcd");
    struct Case {
        const char* What;
        int32_t X;
        uint8_t Align;
        float Scale;
        float FirstX;
    };
    // The start is x less the full scaled width for right-aligned text and x less half of it for
    // centred text, and a negative result becomes 0. The last two rows rely on "abcd" being wider
    // than 10 pixels; otherwise the limit would not come into play.
    const Case cases[] = {
        {"left", 30, 0, 1, 30},
        {"centred", 300, 1, 1, float(300 - w / 2)},
        {"right", 300, 2, 1, float(300 - w)},
        {"right at half scale", 300, 2, 0.5f, float(300 - RoundHalfEven(w * 0.5))},
        {"right-aligned wider than its x starts at 0", 10, 2, 1, 0},
        {"centred past the edge starts at 0", 5, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        FreshFrame();
        EXPECT_EQ(WriteText(c.X, 40, "abcd", {.Align = c.Align, .Scale = c.Scale, .Width = 1000}), 1);
        ASSERT_EQ(Mesh.Font.TriangleCount[0], 8);
        EXPECT_FLOAT_EQ(Mesh.Font.Vertices[0][0].X, c.FirstX);
        EXPECT_FLOAT_EQ(Mesh.Font.Vertices[0][0].Y, 40);
    }
}

TEST_F(TextTest, WrappedLinesGoDownByTheScaledLineHeight) {
    const int32_t a = Advance("a");
    // The width is the scaled width of "ab cd" rounded down, 5a x 0.75, so the text reaches it and
    // "cd" has to move to the second line.
    EXPECT_EQ(WriteText(0, 100, "ab cd", {.Scale = 0.75f, .Width = 5 * a * 3 / 4, .Batch = 1}), 2);
    ASSERT_EQ(Mesh.Font.TriangleCount[1], 10);                  // "ab " and "cd" in batch 1
    // The space is queued as a glyph too, so "ab " fills 18 vertices and number 18 is the first of
    // "cd".
    EXPECT_FLOAT_EQ(Mesh.Font.Vertices[1][6 * 3].Y, 100 + 15);  // round(20 x 0.75)
    EXPECT_EQ(Mesh.Font.TriangleCount[0], 0);
    // Wrapping an empty text gives one empty line, yet WriteText reports 0 lines for it and adds
    // nothing to the queue.
    EXPECT_EQ(WriteText(0, 0, "", {.Width = 100}), 0);
    EXPECT_EQ(WriteTextCount, 1);  // the empty text is not queued
}

// Frame 1 queues two texts; frame 2 queues them again with one change. The glyph buffers
// are blanked on the device in between, so only an upload brings the glyphs back.
TEST_F(TextTest, GlyphBuffersAreUploadedOnlyWhenTheQueueChanged) {
    // The arguments of the one text that differs between the two frames. The defaults are the
    // first frame's text, and each variant below changes a single field, so a wrong result points
    // to that field.
    struct Call {
        int32_t X = 20, Y = 30;
        std::string Text = "abc def";
        uint32_t Colour = 0xFFFFFFFFu;
        int32_t Width = 512, Batch = 0;
        bool Caret = false;
        bool Extra = false;
    };
    struct Case {
        const char* What;
        Call Second;
        bool Upload;
    };
    Call base;
    Call colour = base, width = base, batch = base, caret = base, extra = base, text = base;
    colour.Colour = 0xFFFF0000u;
    width.Width = Advance("abc d");  // re-wrapped: "def" moves to a second line
    batch.Batch = 1;
    caret.Caret = true;
    extra.Extra = true;
    text.Text = "abc deg";
    // The caret flag changes no glyph vertex, so it must not cause an upload. The other changes
    // alter the vertices or the batch they go to.
    const Case cases[] = {
        {"the same texts", base, false},   {"the caret flag only", caret, false},
        {"a new colour", colour, true},    {"a new wrap width", width, true},
        {"another batch", batch, true},    {"one more text", extra, true},
        {"another character", text, true},
    };
    // One whole frame in the order the queue needs: start it, write the texts, then draw both
    // layers, which is where changed glyphs go to the device. The title is the same in both
    // frames, so an unchanged text stands beside the changed one.
    auto frame = [](const Call& c) {
        StartFrameText();
        WriteText(400, 500, "title", {.Align = 1, .Colour = 0xFFFFFF00u});
        WriteText(c.X, c.Y, c.Text,
                  {.Colour = c.Colour, .Width = c.Width, .Batch = c.Batch, .Caret = c.Caret});
        if (c.Extra) WriteText(5, 5, "x");
        DrawTextLayer(0);
        DrawTextLayer(1);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Forgets the texts of the previous case, so that the first frame below is not compared
        // with them.
        ResetTextQueue();
        frame(base);
        for (int b = 0; b < 2; ++b) {  // blank whatever the device holds
            const uint32_t buffer = Mesh.Font.VertexBuffer[b];
            // The first frame puts nothing in batch 1, so that batch may have no buffer yet, and
            // there is nothing to blank.
            if (!buffer) continue;
            uint8_t* bytes = Device->LockVertexBuffer(VertexBufferId(buffer));
            std::memset(bytes, 0, size_t(Device->VertexBufferSize(VertexBufferId(buffer))));
            Device->UnlockVertexBuffer(VertexBufferId(buffer));
        }
        frame(c.Second);
        // The batch the changed text went to. For the "another batch" row this is batch 1, where
        // the first frame had no glyphs at all.
        const int32_t b = c.Second.Batch;
        const std::optional<DeviceBufferType> held = DeviceVertexBuffer(Mesh.Font.VertexBuffer[b]);
        ASSERT_TRUE(held);
        const size_t bytes = size_t(Mesh.Font.TriangleCount[b]) * 3 * sizeof(ScreenVertexType);
        ASSERT_GE(held->Bytes.size(), bytes);
        // The buffer was zeroed, so it matches the vertices in memory only if the second frame
        // uploaded them. Only the triangles in use are compared, as the buffer may be larger.
        const bool uploaded = std::memcmp(held->Bytes.data(), Mesh.Font.Vertices[b].data(), bytes) == 0;
        EXPECT_EQ(uploaded, c.Upload);
        // Drawing the layers has to settle both: the changed flag is down and the last count has
        // caught up, ready for the next frame's comparison.
        EXPECT_FALSE(WriteTextChanged);
        EXPECT_EQ(WriteTextLastCount, WriteTextCount);
    }
}

TEST_F(TextTest, InputCaretBlinksAfterTheTypedText) {
    GlobalVars.push_back(ScriptDialogVarType{"NAME", 1, 0, "AB"});
    InputVariable = 0;
    // Writing with the caret flag records where the text ends and its colour, scale and batch.
    // DrawInputCaret takes them from there, so this call has to come first.
    WriteText(100, 200, "AB", {.Colour = 0xFF00FF00u, .Scale = 0.5f, .Batch = 1, .Caret = true});
    // The caret is lit above 0.5 of the cycle; exactly 0.5 already counts as dark, as the second
    // call shows.
    FastCycle = 0.75f;
    DrawInputCaret();
    ASSERT_EQ(WriteTextCount, 2);
    const WriteTextItemType& caret = WriteTextList[1];
    EXPECT_EQ(caret.Text, "_");
    EXPECT_EQ(caret.X, 100 + RoundHalfEven(Advance("AB") * 0.5));
    EXPECT_EQ(caret.Y, 200);
    EXPECT_EQ(caret.Colour, 0xFF00FF00u);
    EXPECT_EQ(caret.Scale, 0.5f);
    EXPECT_EQ(caret.Batch, 1);
    FastCycle = 0.5f;  // the dark half
    DrawInputCaret();
    InputVariable = -1;
    // Back in the lit half, so that only the missing input variable can keep the caret away.
    FastCycle = 0.75f;
    DrawInputCaret();
    EXPECT_EQ(WriteTextCount, 2);
    InputVariable = -1;
}

// New lines enter at row 7 and push the older ones up, so the five land in rows 3 to 7: "first" in
// 3, the long red one in 5, "last" in 7. Code 2 lines are left out of the list, and only the
// newest of them goes to the centre strip.
TEST_F(TextTest, MessagesScrollAndTheCentreStripShowsTheNewestCodeTwo) {
    AddMessageLine("first", 0);
    AddMessageLine("centre old", 2);
    AddMessageLine(std::string(300, 'x'), 1);
    AddMessageLine("centre new", 2);
    AddMessageLine("last", 0);
    EXPECT_EQ(MessageList[7].Text, "last");
    // The 300 characters are cut to 255 when the line is stored, not when it is drawn.
    EXPECT_EQ(MessageList[5].Text.size(), 255u);
    EXPECT_EQ(MessageFade, 1.0f);
    MessageFade = 0.5f;
    FreshFrame();
    DrawMessages();
    const std::vector<QueuedText> texts = Texts();
    ASSERT_EQ(texts.size(), 4u);  // three list lines (empty rows queue nothing) and the strip
    EXPECT_EQ(texts[0].Text, "first");
    // Row r stands at 300 - 320 + 32r, plus 32 x MessageFade, which sinks to 0 as the line scrolls
    // up into place. Row 3 at half fade gives -20 + 96 + 16 = 92.
    EXPECT_EQ(texts[0].Y, 300 - 320 + 32 * 3 + 16);
    EXPECT_EQ(texts[0].X, 400);
    EXPECT_EQ(texts[0].Align, 1);
    EXPECT_EQ(texts[1].Colour, 0xFFFF0000u);  // code 1
    EXPECT_EQ(texts[2].Text, "last");
    EXPECT_EQ(texts[2].Y, 300 - 320 + 32 * 7 + 16);
    EXPECT_EQ(texts[3].Text, "centre new");
    // The strip has a fixed place, 128 above the bottom of the 600 high screen, without the scroll
    // term of the list.
    EXPECT_EQ(texts[3].Y, 600 - 128);
    EXPECT_EQ(texts[3].Colour, 0xFFFFFFFFu);
    EXPECT_EQ(WriteTextList[0].Width, 800 - 64);
}

// The message lines (and the centre strip) are drawn every frame, whatever panel, menu or
// conversation is open: a line added meanwhile is seen before it scrolls away.
TEST_F(TextTest, TheMessagesAreDrawnOverEveryPanelAndMenu) {
    AddMessageLine("You have fallen.", 0);
    AddMessageLine("centre", 2);
    const struct {
        const char* What;
        bool* Flag;
        bool Shown;
    } cases[] = {{"nothing open", nullptr, true},
                 {"inventory", &PlayerPanels.InventoryShown, true},
                 {"exchange", &PlayerPanels.ExchangeShown, true},
                 {"character sheet", &PlayerPanels.StatisticsShown, true},
                 {"quest log", &PlayerPanels.QuestShown, true},
                 {"built-in menu", &MainMenuShown, true},
                 {"script menu", &ScriptMenuShown, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        if (c.Flag) *c.Flag = true;
        FreshFrame();
        DrawMessages();
        // One text from the list and one from the centre strip, so a panel that hid either of them
        // would show up here.
        EXPECT_EQ(WriteTextCount, c.Shown ? 2 : 0);
        if (c.Flag) *c.Flag = false;
    }
    TalkState.Partner = 0;  // a conversation runs
    FreshFrame();
    DrawMessages();
    EXPECT_EQ(WriteTextCount, 2) << "conversation";
    TalkState.Partner = -1;
}

// The alpha is limited to 0..1 and then cut, not rounded: 0.5 x 255 = 127.5 gives 127 (0x7F), and
// 0.999 x 255 = 254.7 gives 254 (0xFE). Without the limit, 2 would give 510 and run out of the
// byte.
TEST_F(TextTest, AlphaToWhiteTruncatesAndStaysInTheAlphaByte) {
    const struct {
        float A;
        uint32_t Colour;
    } cases[] = {{0, 0x00FFFFFFu},      {1, 0xFFFFFFFFu}, {0.5f, 0x7FFFFFFFu},
                 {0.999f, 0xFEFFFFFFu}, {2, 0xFFFFFFFFu}, {-1, 0x00FFFFFFu}};
    for (const auto& c : cases) EXPECT_EQ(AlphaToWhite(c.A), c.Colour) << c.A;
}

TEST_F(TextTest, Text3DStandsCentredAndFacesAlongTheView) {
    // The batch slot is prepared from a model part, here a plain one of two triangles, and
    // DrawText3D then writes its quads into the slot that Text3DBatchSlot names. Both must be set
    // before the call.
    PlaneMesh = AddModel({PlainPart(/*row=*/-1, /*triangles=*/2)});
    Mesh.PrepareBatchPart(PlaneMesh, 1, Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 0));
    Text3DBatchSlot = 1;
    FontGlyphs[1] = FontGlyphType{};
    DrawText3D(Vector3(10, 2, 5), Vector3(0, 0, 1), Vector3(0, 1, 0),
               "a\x01"
               "b",
               0xFF112233u, 0.5f);
    const MeshParticleItemType& b = Mesh.BatchList[1];
    ASSERT_EQ(b.TriangleCount, 4);  // the glyph without width is left out
    EXPECT_EQ(b.TextureRow, FontTexture);
    const FontGlyphType& g = FontGlyphs[uint8_t('a')];
    // In the scene a glyph counts both its edge pixels (right - left + 1), unlike the width on
    // screen, and s / 512 turns pixels into world units.
    const float s = 5, w = float(g.right - g.left + 1) * s / 512, h = float(g.bottom - g.top + 1) * s / 512;
    const float total =
        w + float(FontGlyphs[uint8_t('b')].right - FontGlyphs[uint8_t('b')].left + 1) * s / 512;
    const MeshVertex& topLeft = b.Vertices[0];
    EXPECT_FLOAT_EQ(topLeft.X, 10 - total / 2);
    // The two halves add up to one full glyph height: the top edge lies h above the given point,
    // so the text stands on it, while across it is centred on x = 10.
    EXPECT_FLOAT_EQ(topLeft.Y, 2 + h / 2 + h / 2);
    EXPECT_FLOAT_EQ(topLeft.Z, 5);
    // Divided by 511, the last pixel coordinate, so that 0 to 511 maps onto 0 to 1.
    EXPECT_FLOAT_EQ(topLeft.U, float(g.left) / 511);
    EXPECT_FLOAT_EQ(topLeft.V, float(g.top) / 511);
    EXPECT_EQ(topLeft.Diffuse, 0xFF112233u);
    EXPECT_FLOAT_EQ(topLeft.NY, 1);
    EXPECT_FLOAT_EQ(b.Vertices[5].X, 10 - total / 2 + w);  // top right
    EXPECT_FLOAT_EQ(b.Vertices[6].X, 10 - total / 2 + w);  // the second glyph starts there
    Text3DBatchSlot = -1;
    PlaneMesh = -1;
}

// ---- Start-up screens ----------------------------------------------------------------------------

std::vector<std::pair<int32_t, float>> ScreensSeen;
// The observer is a plain function, so it stores its calls in a vector outside the tests, which
// has to be emptied before use. A logo screen reports -1 as its percentage.
void SeeScreen(int32_t logo, float percent) { ScreensSeen.push_back({logo, percent}); }

using StartupScreenTest = InterfaceTest;

TEST_F(StartupScreenTest, LogoIsScaledToTheScreenWidth) {
    // Logos are numbered from 1, so slot 0 holds logo 1. Logo 2 is left without a picture.
    LogoPictures[0] = Device->CreateTexture(1024, 512, 1, FormatA8R8G8B8);
    SetLoadingScreenObserver(SeeScreen);
    ScreensSeen.clear();
    DrawLogoScreen(7);  // clamped to logo 2, which is missing: cleared white, presented
    DrawLogoScreen(1);
    // Removed before the checks, because a failed ASSERT leaves the test at once and would keep
    // the observer installed.
    SetLoadingScreenObserver(nullptr);
    EXPECT_EQ(ScreensSeen, (std::vector<std::pair<int32_t, float>>{{2, -1.0f}, {1, -1.0f}}));
    std::vector<uint32_t> clears;
    for (const DrawRecordType& r : Log())
        if (r.kind == DrawRecordKind::Clear) clears.push_back(r.value);
    // White for the missing logo 2, black behind logo 1, in the order of the two calls.
    EXPECT_EQ(clears, (std::vector<uint32_t>{0xFFFFFFFFu, 0xFF000000u}));
    const std::vector<SpriteDraw> sprites = Sprites();
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].Image, LogoPictures[0]);
    EXPECT_FLOAT_EQ(sprites[0].X, 0);  // (800 - round(1024 x 0.78125)) div 2
    EXPECT_NEAR(sprites[0].Y, 44 * 0.78125f, 0.5f);
    // 800 / 1024 = 0.78125 scales both sides, so 1024 x 512 becomes 800 x 400.
    EXPECT_FLOAT_EQ(sprites[0].Width, 800);
    EXPECT_FLOAT_EQ(sprites[0].Height, 400);
    Device->ReleaseTexture(LogoPictures[0]);
    LogoPictures[0] = 0;
}

TEST_F(StartupScreenTest, LoadingBarShowsOnlyBetweenZeroAndHundred) {
    LoadingPicture = Device->CreateTexture(1024, 512, 1, FormatA8R8G8B8);
    LoadingBarFrame = Device->CreateTexture(1024, 64, 1, FormatA8R8G8B8);
    LoadingBarFill = Device->CreateTexture(1024, 64, 1, FormatA8R8G8B8);
    ScreenWidth = 1024;
    ScreenHeight = 768;
    SystemSettings.BACKCOLOR = 0xFF203040u;
    // Outside 0 to 100 only the picture is drawn. Inside, the frame is added, and then the fill at
    // that share of the 1024 wide bar: 50 gives 512.
    const struct {
        float Percent;
        size_t Sprites;
        float FillWidth;
    } cases[] = {{-1, 1, 0}, {101, 1, 0}, {100, 3, 1024}, {0, 2, 0}, {50, 3, 512}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Percent);
        Device->ClearRecordLog();
        DrawLoadingScreen(c.Percent);
        const std::vector<SpriteDraw> sprites = Sprites();
        ASSERT_EQ(sprites.size(), c.Sprites);  // a fill of width 0 draws nothing
        EXPECT_EQ(sprites[0].Image, LoadingPicture);
        EXPECT_FLOAT_EQ(sprites[0].Y + 0.5f, float((768 - 512) / 4) + 0.5f);
        // The sprites come in drawing order, picture, frame, fill, so the fill is number 2 and
        // exists only when all three were drawn.
        if (c.Sprites == 3) {
            EXPECT_FLOAT_EQ(sprites[2].Width, c.FillWidth);
            EXPECT_FLOAT_EQ(sprites[2].Y, float(768 - 96));
        }
        bool cleared = false;
        for (const DrawRecordType& r : Log())
            cleared |= r.kind == DrawRecordKind::Clear && r.value == 0xFF203040u;
        EXPECT_TRUE(cleared);
    }
    // Pointers, so that the globals themselves go back to 0 and no later drawing uses a released
    // texture.
    for (TextureId* p : {&LoadingPicture, &LoadingBarFrame, &LoadingBarFill}) {
        Device->ReleaseTexture(*p);
        *p = 0;
    }
}

}  // namespace
