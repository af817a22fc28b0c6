/*
 * Lays out text as font glyph quads, flat on the screen or standing in the scene, and keeps the
 * short list of messages. Screen text takes one path: WriteText compares the call with last
 * frame's row at the same place in the queue, wraps the text and hands the lines to DrawTextLine,
 * which adds a quad per drawable glyph to a batch. DrawTextLayer draws the batches and asks for an
 * upload only when the queue differs. StartFrameText must come before a frame's first WriteText,
 * and DrawTextLayer(1) after its last. Scene labels bypass the queue and are drawn at once.
 */
#include "render/UnitText.h"

#include <algorithm>
#include <cmath>

#include "base/UnitGlobal_Menus.h"
#include "base/UnitGlobal_Messages.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Screen.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitUtils.h"
#include "graphics/UnitMesh.h"
#include "render/UnitFont.h"
#include "render/UnitInterface.h"
#include "render/UnitMeshSlots.h"
#include "world/UnitWorldClocks.h"

std::vector<WriteTextItemType> WriteTextList;
int32_t WriteTextCount = 0;
int32_t WriteTextLastCount = 0;
bool WriteTextChanged = false;
CaretType Caret;

namespace {

WrapTextType WrapScratch;  // the lines of the text being queued; reused from call to call

// The cast to uint8_t at the callers keeps bytes above 127 from indexing the table with a negative
// number.
int32_t GlyphAdvance(uint8_t c) { return FontGlyphs[c].right - FontGlyphs[c].left; }

// The advance of the characters from at up to the next space or the end of the text.
int32_t WordAdvance(std::string_view text, size_t at) {
    int32_t sum = 0;
    for (size_t i = at; i < text.size() && text[i] != ' '; ++i)
        sum += std::max(0, GlyphAdvance(uint8_t(text[i])));
    return sum;
}

// The caret flag is left out on purpose of the comparison: it moves the caret record but changes
// no quad.
bool SameItem(const WriteTextItemType& row, int32_t x, int32_t y, std::string_view text,
              const TextWriteType& how) {
    // The wrap width and the batch decide which glyphs land where, so they count too.
    return row.X == x && row.Y == y && row.Text == text && row.Align == how.Align &&
           row.Colour == how.Colour && row.Scale == how.Scale && row.StyleA == how.StyleA &&
           row.Width == how.Width && row.StyleB == how.StyleB && row.Batch == how.Batch;
}

}  // namespace

int32_t TextPixelWidth(std::string_view text) {
    int32_t sum = 0;
    for (char c : text) sum += std::max(0, GlyphAdvance(uint8_t(c)));
    return sum;
}

// Greedy wrap: at each character the rest of its word must still end short of width. With advances
// of 10, scale 1 and width 60, "aaa bbb" reaches pen 40 at the first b; 40 + 30 is not below 60,
// so "bbb" starts a new line. Entries of lines past the returned count are leftovers of earlier
// calls and must not be read.
int32_t WrapTextInto(std::string_view text, int32_t width, float scale, WrapTextType& lines) {
    int32_t count = 1;
    if (lines.empty()) lines.emplace_back();
    lines[0].clear();
    if (FontTexture == -1) return count;
    int32_t pen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t c = uint8_t(text[i]);
        const int32_t advance = GlyphAdvance(c);
        if (advance <= 0) continue;
        const int32_t pos = RoundHalfEven(scale * float(pen));
        // A space weighs nothing here, so it stays at the end of the line it follows, where it
        // still counts towards that line's width when aligned.
        const int32_t word = c == ' ' ? 0 : WordAdvance(text, i);
        if (width <= pos + RoundHalfEven(scale * float(word))) {
            if (int32_t(lines.size()) <= count) lines.emplace_back();
            lines[size_t(count)].clear();
            ++count;
            pen = 0;
        }
        lines[size_t(count - 1)].push_back(char(c));
        pen += advance;
    }
    return count;
}

WrapTextType WrapText(std::string_view text, int32_t width, float scale) {
    WrapTextType lines;
    const int32_t count = WrapTextInto(text, width, scale, lines);
    lines.resize(size_t(count));
    return lines;
}

void DrawTextLine(int32_t x, int32_t y, std::string_view text, uint8_t align, uint32_t colour, float scale,
                  int32_t batch, bool caret) {
    if (text.empty()) return;
    // Recorded before the font check, so the look is kept even when no glyph can be drawn; X moves
    // only with drawn glyphs.
    if (caret) {
        Caret.Y = y;
        Caret.Colour = colour;
        Caret.Scale = scale;
    }
    if (FontTexture == -1) return;
    float start = float(x);
    // Centring halves the texel width in whole numbers before scaling: 101 texels at scale 2 shift
    // the start by 50 x 2 = 100 pixels.
    if (align == 1)
        start -= float(RoundHalfEven(float(TextPixelWidth(text) / 2) * scale));
    else if (align == 2)
        start -= float(RoundHalfEven(float(TextPixelWidth(text)) * scale));
    if (start < 0) start = 0;
    const int32_t x0 = RoundHalfEven(start);
    // The pen stays in unscaled texels and is rounded afresh for each glyph, so rounding errors
    // don't add up along the line.
    int32_t pen = 0;
    for (char ch : text) {
        const FontGlyphType& g = FontGlyphs[uint8_t(ch)];
        if (g.right - g.left <= 0) continue;
        Mesh.AddGlyph(batch, {.Source = {g.left, g.top, g.right, g.bottom},
                              .X = float(x0 + RoundHalfEven(scale * float(pen))),
                              .Y = float(y),
                              .Colour = colour,
                              .ScaleX = scale,
                              .ScaleY = scale});
        pen += g.right - g.left;
        if (caret) Caret.X = x0 + RoundHalfEven(scale * float(pen));
    }
}

int32_t WriteText(int32_t x, int32_t y, std::string_view text, const TextWriteType& how) {
    if (text.empty()) return 0;
    if (WriteTextCount >= int32_t(WriteTextList.size())) {
        WriteTextList.emplace_back();
        WriteTextChanged = true;
    }
    WriteTextItemType& row = WriteTextList[size_t(WriteTextCount)];
    if (!SameItem(row, x, y, text, how)) WriteTextChanged = true;
    // Once one text differs, the rest of the frame's rows are rewritten too; for equal rows this
    // changes nothing.
    if (WriteTextChanged) {
        row.X = x, row.Y = y;
        row.Text.assign(text);
        row.Align = how.Align, row.Colour = how.Colour, row.Scale = how.Scale;
        row.StyleA = how.StyleA, row.Width = how.Width, row.StyleB = how.StyleB, row.Batch = how.Batch;
    }
    ++WriteTextCount;
    const int32_t lines = WrapTextInto(text, how.Width, how.Scale, WrapScratch);
    const int32_t lineHeight = RoundHalfEven(how.Scale * float(TextLineHeight));
    for (int32_t i = 0; i < lines; ++i)
        DrawTextLine(x, y + i * lineHeight, WrapScratch[size_t(i)], how.Align, how.Colour, how.Scale,
                     how.Batch, how.Caret);
    return lines;
}

// Up and forward must not be parallel, or their cross product gives no writing direction. With up
// along y and forward along z the text runs along x.
void DrawText3D(const Vector3Type& position, const Vector3Type& forward, const Vector3Type& up,
                std::string_view text, uint32_t colour, float size) {
    if (text.empty() || Text3DBatchSlot < 0) return;
    const float s = size * 10.0f;
    const Vector3Type u = VectorNormalize(up);
    const Vector3Type a = VectorNormalize(VectorCross(u, VectorNormalize(forward)));
    float total = 0, height = 0;
    for (char ch : text) {
        const FontGlyphType& g = FontGlyphs[uint8_t(ch)];
        if (g.right - g.left <= 0) continue;
        // Glyph edges count as inclusive here, hence the + 1: at size 1 a glyph with right - left
        // = 31 is 32 x 10 / 512 = 0.625 units wide.
        total += float(g.right - g.left + 1) * s / 512.0f;
        height = std::max(height, float(g.bottom - g.top + 1) * s / 512.0f);
    }
    // The pen starts half the total width back, on the line through the glyphs' middles. The lift
    // is along world y, so with an upright up the tallest glyph's lower edge rests at position's
    // height.
    Vector3Type pen =
        VectorSubtract(VectorAdd(position, Vector3(0, height / 2, 0)), VectorScale(a, total / 2));
    Mesh.ResetBatch(Text3DBatchSlot);
    for (char ch : text) {
        const FontGlyphType& g = FontGlyphs[uint8_t(ch)];
        if (g.right - g.left <= 0) continue;
        const float w = float(g.right - g.left + 1) * s / 512.0f,
                    h = float(g.bottom - g.top + 1) * s / 512.0f;
        const float uL = float(g.left) / 511.0f, uR = float(g.right) / 511.0f;
        const float vT = float(g.top) / 511.0f, vB = float(g.bottom) / 511.0f;
        const Vector3Type halfUp = VectorScale(u, h / 2), along = VectorScale(a, w);
        const Vector3Type topLeft = VectorAdd(pen, halfUp), bottomLeft = VectorSubtract(pen, halfUp);
        const Vector3Type bottomRight = VectorSubtract(VectorAdd(pen, along), halfUp);
        const Vector3Type topRight = VectorAdd(VectorAdd(pen, along), halfUp);
        // Two triangles sharing the diagonal from top left to bottom right.
        const struct {
            Vector3Type P;
            float U, V;
        } corners[6] = {{topLeft, uL, vT}, {bottomLeft, uL, vB},  {bottomRight, uR, vB},
                        {topLeft, uL, vT}, {bottomRight, uR, vB}, {topRight, uR, vT}};
        MeshVertex quad[6];
        for (int i = 0; i < 6; ++i) {
            quad[i].X = corners[i].P.x, quad[i].Y = corners[i].P.y, quad[i].Z = corners[i].P.z;
            quad[i].NX = u.x, quad[i].NY = u.y, quad[i].NZ = u.z;
            quad[i].Diffuse = colour;
            quad[i].U = corners[i].U, quad[i].V = corners[i].V;
        }
        Mesh.AddBatchPart(Text3DBatchSlot, PlaneMesh, /*part=*/1, quad, {.Colour = colour});
        pen = VectorAdd(pen, along);
    }
    Mesh.CommitBatch(Text3DBatchSlot);
    Mesh.SetBatchTexture(Text3DBatchSlot, FontTexture);
    // The corners are already in world space, so the batch is drawn at the origin with plain axes.
    Mesh.DrawBatch(Text3DBatchSlot, Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 0), /*upload=*/false,
                   /*textureObject=*/0);
}

void AddMessageLine(const std::string& text, uint8_t colour) {
    for (int32_t i = 0; i + 1 < MessageLineCount; ++i) MessageList[i] = MessageList[i + 1];
    MessageList[MessageLineCount - 1] = MessageLineType{text.substr(0, 255), colour};
    MessageFade = 1.0f;
}

uint32_t MessageColour(uint8_t code) { return code == 1 ? 0xFFFF0000u : 0xFFFFFFFFu; }

void ClearMessages() {
    for (MessageLineType& line : MessageList) line = MessageLineType{};
}

// For example 0.5 gives 127.5, cut to 127, and so 0x7FFFFFFF.
uint32_t AlphaToWhite(float a) {
    // Clamped: an alpha outside 0..1 would otherwise spill into the colour bits.
    const int32_t alpha = std::clamp(TruncFloat(a * 255.0f), 0, 255);
    return (uint32_t(alpha) << 24) | 0x00FFFFFFu;
}

// The rows of WriteTextList stay, since this frame's calls are compared with them.
void StartFrameText() {
    Mesh.ClearGlyphs();
    Mesh.SetFontTexture(FontTexture);
    WriteTextCount = 0;
}

// Drawn every frame, over whatever panel or menu is open: a line added meanwhile is read
// before it scrolls away.
void DrawMessages() {
    const int32_t w = ScreenWidth, h = ScreenHeight;
    // A new line sets the fade to 1, which pushes the rows down 32 pixels, exactly one row: a line
    // just moved from row 5 to row 4 is still drawn where it stood, and slides up as the fade
    // falls.
    const int32_t fade = RoundHalfEven(32.0f * MessageFade);
    for (int32_t i = 0; i < MessageLineCount; ++i) {
        const MessageLineType& line = MessageList[i];
        if (line.Colour == 2) continue;
        WriteText(w / 2, h / 2 - 320 + 32 * i + fade, line.Text,
                  {.Align = 1, .Colour = MessageColour(line.Colour), .StyleA = 1, .Width = w - 64});
    }
    // Code 2 lines were skipped above, leaving their row blank; only the newest of them is shown,
    // in the strip near the bottom.
    for (int32_t i = MessageLineCount - 1; i >= 0; --i) {
        if (MessageList[i].Colour != 2) continue;
        WriteText(w / 2, h - 128, MessageList[i].Text,
                  {.Align = 1, .Colour = MessageColour(2), .StyleA = 1, .Width = w - 64});
        break;
    }
}

// The count catches a frame that merely drops its last texts: the remaining rows still match, so
// the flag alone would stay false.
static bool QueueChanged() { return WriteTextCount != WriteTextLastCount || WriteTextChanged; }

void DrawTextLayer(int32_t layer) {
    if (layer != 0 && layer != 1) return;
    Mesh.DrawGlyphs(QueueChanged(), layer);
    // Layer 1 needs the same answer as layer 0, so the queue is handed over only after it.
    if (layer == 0) return;
    WriteTextLastCount = WriteTextCount;
    WriteTextChanged = false;
}

// Must run after the typed text was written with its caret flag, whose end it reads, and before
// layer 1, whose batch it joins. Each blink changes the queue's count and so causes an upload.
void DrawInputCaret() {
    if (InputVariable < 0 || FastCycle <= 0.5f) return;
    WriteText(Caret.X, Caret.Y, "_", {.Colour = Caret.Colour, .Scale = Caret.Scale, .Batch = 1});
}

void ResetTextQueue() {
    WrapScratch = WrapTextType{};
    WriteTextList.clear();
    WriteTextCount = WriteTextLastCount = 0;
    WriteTextChanged = false;
    Caret = CaretType{};
}
